#pragma once

// Shared by the files of the road library; not for other subsystems.

#include "Perfil.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Perfil {

// Longest list of stations, or of points sampled along the axis, that the road code builds; a
// list that would be longer is returned empty, so that a value stored in a drawing (an interval
// of 1e-9, a vertex at 1e300) cannot freeze the host or exhaust its memory.
inline constexpr std::size_t kMaxEstacas = 1000000;

// Ascending order of stations that stays a strict weak ordering when a value is NaN: NaN after
// every number, NaNs equivalent.
inline bool antesDe(double a, double b)
{
    return std::isnan(b) ? !std::isnan(a) : a < b;
}

// A width stretch's ends in ascending order and its transition length (a negative one counts as
// 0); false for a stretch with an end that is not a number, which has no place on the axis.
inline bool extremosDoTrecho(const TrechoLargura& t, double* lo, double* hi, double* transicao)
{
    if (std::isnan(t.de) || std::isnan(t.ate))
        return false;
    *lo = std::min(t.de, t.ate);
    *hi = std::max(t.de, t.ate);
    *transicao = t.transicao > 0.0 ? t.transicao : 0.0;
    return true;
}

// The elevation at offset x of a section line of (offset, elevation) points with ascending
// offsets, by linear interpolation between the first point i >= 1 with x <= offset(i) + 1e-9
// and the one before it (the later one's elevation where they are within 1e-12); the last
// elevation when no point qualifies. False with fewer than two points or when x lies more than
// 1e-9 beyond either end.
bool zEm(const std::vector<QPointF>& linha, double x, double* z);

// zEm over one line for positions that mostly ascend: the same answers, each search resumed
// from the previous one, so that a sweep over n positions costs O(n + points). A position below
// the previous one starts the search again from the line's start.
class CursorLinha {
public:
    explicit CursorLinha(const std::vector<QPointF>& linha) : linha_(linha) { }
    bool zEm(double x, double* z);

private:
    const std::vector<QPointF>& linha_;
    std::size_t i_ = 1;
    double anterior_ = -HUGE_VAL;
};

// Linear interpolation in a speed table of ten values at 30, 40, …, 120 km/h, held at the end
// values beyond; a speed on a node gives that node's value, and NaN gives NaN.
double interpVel(const double* tabela, double velocidade);

} // namespace Perfil
