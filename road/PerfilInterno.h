#pragma once

// Shared by the files of the road library; not for other subsystems.

#include "Perfil.h"
#include "TopoCalculo.h"

#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Perfil {

// Degrees in one radian, for the angles of the drawings and the report tables.
inline constexpr double kGrausPorRadiano = 180.0 / kPi;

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

// Calls visitar(k) for every index k of `estacas`, in ascending order of the stations (antesDe;
// equal ones in list order): what a pass along the road needs.
template <typename Visita>
void emOrdemDasEstacas(const std::vector<double>& estacas, Visita&& visitar)
{
    if (std::is_sorted(estacas.begin(), estacas.end(), antesDe)) {
        for (std::size_t k = 0; k < estacas.size(); ++k)
            visitar(k);
        return;
    }
    std::vector<std::size_t> ordem(estacas.size());
    for (std::size_t k = 0; k < ordem.size(); ++k)
        ordem[k] = k;
    std::stable_sort(ordem.begin(), ordem.end(),
        [&estacas](std::size_t a, std::size_t b) { return antesDe(estacas[a], estacas[b]); });
    for (const std::size_t k : ordem)
        visitar(k);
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

// The step of a scale: the smallest of 1, 2, 5 and 10 times a power of ten that is not below
// faixa / partes (a part count below 1 counts as 1; the quotient is taken as at least 1e-9).
double passoBonito(double faixa, int partes);

// Most values of one grid or scale; more would be lines no one can read.
inline constexpr int kMaxValoresGrade = 1000;

// The values primeiro, primeiro + passo, … while at most limite, each computed as
// primeiro + i·passo so that no error accumulates; none for a start or step that is not finite
// or a step that is not positive, and at most kMaxValoresGrade.
std::vector<double> valoresDeGrade(double primeiro, double limite, double passo);

inline bool finito(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The smallest and the greatest of the finite values given to it; empty (lo > hi) until one is.
struct Faixa {
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    void incluir(double v)
    {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    bool vazia() const { return lo > hi; }
};

// The range of the notes' Brückner ordinates and zero, so that the zero line is always inside.
Faixa faixaDeBruckner(const std::vector<Nota>& notas);

// Drawings (Desenhos.h).

// An interval below this counts as this where a drawing divides by it.
inline constexpr double kIntervaloMinimo = 1e-9;
// Station counts of the mass diagram's lines and of the previews' ticks stay below 2³¹: a
// count past that draws none.
inline constexpr double kMaxContagemEstacas = 2147483648.0;

// Anchor codes of Texto: horizontally, then vertically.
inline constexpr int32_t kEsquerda = 0;
inline constexpr int32_t kCentro = 1;
inline constexpr int32_t kDireita = 2;
inline constexpr int32_t kBase = 0;
inline constexpr int32_t kMeio = 1;
inline constexpr int32_t kTopo = 2;

// The text of a value that a drawing or image has not got.
QString semValor();

// The value in pt-BR with that many decimals, or semValor() when it is not finite.
QString numeroOuTraco(double valor, int casas);

// The points of a line with those inside [de, ate] kept and, where a segment crosses de or ate
// (its ends strictly on either side), the crossing inserted with its elevation interpolated
// (de's before ate's). Points that are not finite are passed over.
std::vector<QPointF> recortarFaixa(const std::vector<QPointF>& linha, double de, double ate);

// A segment into the list, when both ends are finite.
void segmento(std::vector<std::vector<QPointF>>& lista, const QPointF& a, const QPointF& b);

// A text into the drawing, when its place and angle are finite.
void escrever(Desenho& d, const QPointF& posicao, const QString& texto, double altura,
    int32_t alinhamentoH, int32_t alinhamentoV, double angulo = 0.0);

// Preview images (Imagens.h).

// A label of the cross-section preview at a point (offset, elevation) of the section.
struct RotuloSecao {
    // Where its box stands: above the point (the box's bottom 8 px above it), below it (the
    // box's top 8 px below it), or the wider grade-and-pavement box above the axis.
    enum class Lugar { acima, abaixo, pavimento };
    QPointF ponto;
    QString texto;
    Lugar lugar = Lugar::acima;
};

// The labels of the cross-section preview in the order they are drawn: the design line's two
// ends, its points on the axis, the grade and pavement, then the platform edges with terrain.
std::vector<RotuloSecao> rotulosDaSecao(const Secao& s);

// The header, the duplication note (empty for an ordinary section) and the footer of the
// cross-section preview, whose grid has the step `grade`.
struct LegendasSecao {
    QString titulo;
    QString areas;
    QString duplicacao;
    QString rodape;
};
LegendasSecao legendasDaSecao(const Secao& s, double grade);

// Builds polylines from points that may not be finite: such a point ends the current piece,
// leaving a gap; pieces of fewer than two points are dropped.
class Traco {
public:
    explicit Traco(std::vector<std::vector<QPointF>>& destino) : destino_(destino) { }
    void ponto(const QPointF& p);
    // Ends the current piece.
    void fechar();

private:
    std::vector<std::vector<QPointF>>& destino_;
    std::vector<QPointF> atual_;
};

} // namespace Perfil
