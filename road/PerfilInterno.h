#pragma once

// Shared by the files of the road library; not for other subsystems.

#include "Perfil.h"

#include <cmath>
#include <cstddef>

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

// Linear interpolation in a speed table of ten values at 30, 40, …, 120 km/h, held at the end
// values beyond; a speed on a node gives that node's value, and NaN gives NaN.
double interpVel(const double* tabela, double velocidade);

} // namespace Perfil
