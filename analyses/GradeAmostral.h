#pragma once

// The grid box, the cell cap, the clip test and the pieces that the slope and the hypsometric
// grids share; not for other subsystems.

#include "AmostragemMdt.h"
#include "Terreno.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace GradeAmostral {

// Cells of one slope or hypsometric grid at most (limitarCelula's cap).
inline constexpr double kMaxCelulas = 3000000.0;

// The box of the area a grid covers, the clip polygons or without them the whole terrain:
// largura × altura from (x0, y0), which the grid's cells round up (the map tools' CaixaDasCelulas
// is the cells' box).
struct CaixaDaArea {
    double x0 = 0.0;
    double y0 = 0.0;
    double largura = 0.0;
    double altura = 0.0;
};

// The box of every vertex of recortes and, when none of them has more than two vertices, of every
// point of the model; the polygons of more than two vertices go to *poligonos. False when there is
// no point, a coordinate is not finite, or the box has no width or no height.
bool caixaDaArea(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    CaixaDaArea* caixa, std::vector<QPolygonF>* poligonos);

// The grid of a slope or elevation computation: its box, clip polygons, cell and counts.
struct Grade {
    CaixaDaArea caixa;
    std::vector<QPolygonF> poligonos;
    double celula = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
};

// The box of caixaDaArea and the cell under the cap: celula when it is positive and finite,
// otherwise √(width × height) / divisor kept within [minima, 25]. False without a box.
bool montarGrade(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    double celula, double divisor, double minima, Grade* grade);

// Copies the grid's box, cell and counts into a result with the fields of both grids.
template <class R> void copiarGrade(const Grade& g, R& r)
{
    r.x0 = g.caixa.x0;
    r.y0 = g.caixa.y0;
    r.largura = g.caixa.largura;
    r.altura = g.caixa.altura;
    r.celula = g.celula;
    r.nx = g.nx;
    r.ny = g.ny;
}

// The map of an nx × ny grid before its cells are painted: max(1, nx) × max(1, ny) pixels,
// ARGB32, transparent.
QImage imagemDaGrade(int32_t nx, int32_t ny);

// Cells along a side: max(1, ⌈lado / celula⌉); needs a cell held under the cap.
int32_t celulasAoLongo(double lado, double celula);

// The odd-even test of QPolygonF::containsPoint, a row at a time: the same crossings, computed
// by the same expressions, so every answer equals containsPoint's.
class Recorte {
public:
    explicit Recorte(std::vector<QPolygonF> poligonos);
    bool vazio() const { return poligonos_.empty(); }
    // dentro[c] = 1 when (xs[c], y) lies inside one of the polygons, else 0; xs ascending. (0 and
    // 1 are kIgnorar and kProcurar, so a sample set's states can be marked directly.)
    void linha(double y, const std::vector<double>& xs, unsigned char* dentro);

private:
    std::vector<QPolygonF> poligonos_;
    std::vector<double> cortes_;
};

// Cells sampled together. A piece's buffers stay small whatever the grid's shape, and the
// terrain index is walked once per piece.
inline constexpr size_t kCelulasPorPedaco = 65536;

// Columns [i0, i1) of rows [j0, j1).
struct Pedaco {
    size_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
};

// Rows of grid cells per piece of emPedacos for a grid nx columns wide.
inline size_t linhasPorPedaco(size_t nx)
{
    return std::max<size_t>(1, kCelulasPorPedaco / std::max<size_t>(1, nx));
}

// Visits the nx × ny grid in pieces of at most kCelulasPorPedaco cells, in the row-major order
// of its cells: several whole rows at a time when a row fits in a piece, else one row at a time
// in runs of columns, west to east.
template <class F> void emPedacos(size_t nx, size_t ny, F&& visitar)
{
    if (nx == 0 || ny == 0) {
        return;
    }
    const size_t linhas = linhasPorPedaco(nx);
    const size_t colunas = std::min(nx, kCelulasPorPedaco);
    for (size_t j0 = 0; j0 < ny; j0 += linhas) {
        const size_t j1 = std::min(ny, j0 + linhas);
        for (size_t i0 = 0; i0 < nx; i0 += colunas) {
            visitar(Pedaco{i0, std::min(nx, i0 + colunas), j0, j1});
        }
    }
}

// The terrain sampler of an nx × ny grid of side celula from y0: one band for each row of pieces
// of emPedacos, the piece's band given by faixaDoPedaco.
inline Terreno::Amostrador amostradorDaGrade(
    const Terreno::Mdt& mdt, double y0, double celula, size_t nx, size_t ny)
{
    const size_t linhas = linhasPorPedaco(nx);
    return Terreno::Amostrador(
        mdt, y0, static_cast<double>(linhas) * celula, (ny + linhas - 1) / linhas);
}

inline size_t faixaDoPedaco(const Pedaco& p, size_t nx)
{
    return p.j0 / linhasPorPedaco(nx);
}

// The double as a float, values beyond the float range becoming infinities (the plain
// conversion of such a value is undefined).
inline float comoFloat(double v)
{
    constexpr double kMaior = 3.4028234663852886e38;
    if (v > kMaior) {
        return std::numeric_limits<float>::infinity();
    }
    if (v < -kMaior) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(v);
}

} // namespace GradeAmostral
