#pragma once

// Terrain model: a triangulated irregular network built from surveyed points, with its elevation
// query, vertical sections and contour lines.

#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Terreno {

// One surveyed point, metres: x east, y north, z elevation.
struct Ponto3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Options of the model build. Zero-initialised: no edge limit, every triangle kept.
struct OpcoesMdt {
    // Longest plan edge of a kept triangle, metres; 0 or less: no limit.
    double arestaMaxima = 0.0;
    // Boundary polygons (odd-even rule on the triangle's centroid); those with fewer than three
    // vertices are ignored, and with none usable every triangle is kept.
    std::vector<std::vector<QPointF>> poligonos;
};

// Uniform grid of triangle lists over the model's triangles; a cache built on first use.
struct IndiceMdt {
    double x0 = 0.0;
    double y0 = 0.0;
    double celula = 1.0;
    // 0 × 0 cells: the model has no triangles, or is too large or malformed to index (a triangle
    // index out of range, a non-finite vertex); every query then answers false.
    int32_t nx = 0;
    int32_t ny = 0;
    // Stamps of the model the index was built from: its counts and where its two lists live. A
    // copy of a model has lists of its own, so its first query builds its own index; a model is
    // not edited in place once queried (or its `indice` is reset after the edit).
    int64_t nPontos = 0;
    int64_t nTriangulos = 0;
    const void* dadosPontos = nullptr;
    const void* dadosTriangulos = nullptr;
    // nx * ny + 1 offsets into ids; cell = row * nx + column, row 0 south, column 0 west.
    std::vector<int> inicio;
    // Triangle numbers, ascending within each cell.
    std::vector<int> ids;
    // The fast path of a query. Per cell, up to kNaCelula of the triangles its list holds, in
    // list order, leaving out those that no point of the cell could lie in (tested with a margin
    // far above rounding); their vertices as positions in `vizinhos`, a copy of the points laid
    // out tile by tile of 16 × 16 cells, so that the points of one query sit together; and where
    // in ids the list goes on past them. A random query then reads its cell's block and a few
    // nearby points instead of the offsets, the list, and each triangle and its points wherever
    // the model keeps them.
    static constexpr int kNaCelula = 10;
    struct alignas(64) Celula {
        int32_t n = 0;
        int32_t resto = 0;
        int32_t vertices[kNaCelula][3] = {};
    };
    std::vector<Celula> celulas;
    std::vector<Ponto3> vizinhos;
};

// The terrain model. A model with no triangles counts as no model.
struct Mdt {
    // Unique points in order of first occurrence.
    std::vector<Ponto3> pontos;
    // Three indices into pontos per triangle, each triangle clockwise in plan.
    std::vector<int> triangulos;
    // Elevation range over the vertices of the triangles; both 0 without triangles.
    double zmin = 0.0;
    double zmax = 0.0;
    // Input points dropped because an earlier one had the same millimetre key.
    int32_t duplicados = 0;
    // Spatial index cache; rebuilt when the lists it was built from change size or place.
    mutable std::shared_ptr<IndiceMdt> indice;
};

Mdt gerarMdt(const std::vector<Ponto3>& pontos, const OpcoesMdt& opcoes);

// Elevation at a plan point, linear inside the first triangle of its index cell that holds it.
// z is written only when the answer is true and z is not null.
bool cotaEm(const Mdt& mdt, const QPointF& p, double* z);

// One piece of a vertical section: distances from the segment's start and elevations there.
struct TrechoLinha {
    double d0 = 0.0;
    double z0 = 0.0;
    double d1 = 0.0;
    double z1 = 0.0;
};

// The section of the model along the segment a-b, one piece per crossed triangle, sorted by d0.
std::vector<TrechoLinha> cortarLinha(const Mdt& mdt, const QPointF& a, const QPointF& b);

// Joins sorted pieces into (distance, elevation) polylines, breaking where a gap exceeds folga.
std::vector<std::vector<QPointF>> emendarTrechos(
    const std::vector<TrechoLinha>& trechos, double folga);

// Options of contour tracing.
struct OpcoesCurvas {
    // Interval in metres, used when cotas is empty.
    double intervalo = 0.0;
    // Every mestraCada-th level counted from elevation 0 is a master contour; 0 or less: none.
    int32_t mestraCada = 0;
    // Chaikin passes per line; 0 or less: none.
    int32_t suavizacao = 0;
    // Explicit levels; when not empty they replace the interval and no level is master.
    std::vector<double> cotas;
};

struct Curva {
    double cota = 0.0;
    bool mestra = false;
    // Closed loop: the last point repeats the first.
    bool fechada = false;
    std::vector<QPointF> pontos;
};

struct RotuloCurva {
    double x = 0.0;
    double y = 0.0;
    // Degrees counter-clockwise from east, folded into (-90, 90].
    double angulo = 0.0;
    QString texto;
};

std::vector<Curva> gerarCurvas(const Mdt& mdt, const OpcoesCurvas& opcoes);

std::vector<RotuloCurva> rotularCurvas(
    const std::vector<Curva>& curvas, double espacamento, int decimais);

// The elevation as people read it in Brazil: fixed notation, decimal comma, "." grouping.
QString formatarCota(double cota, int decimais);

} // namespace Terreno
