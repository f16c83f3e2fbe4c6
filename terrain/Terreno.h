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

// The triangle index of a model, built on its first query (internal to the terrain library).
struct IndiceMdt;

// The terrain model. A model with no triangles counts as no model.
struct Mdt {
    // Unique points in order of first occurrence.
    std::vector<Ponto3> pontos;
    // Three indices into pontos per triangle, each triangle clockwise in plan, as decided
    // exactly on each point's offset from pontos[0] rounded to doubles, (fl(x − x0),
    // fl(y − y0)), the coordinates the triangulation works on. Where those offsets are exact
    // (every x within a factor of two of x0 and every y of y0, as at survey coordinates of one
    // region; integer coordinates below 2^52) that is the orientation in the coordinates as
    // given. Elsewhere a nearly flat triangle can turn the other way in the given coordinates,
    // by about the rounding of the offsets.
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

// Elevation at a plan point, linear inside the lowest-numbered triangle that holds it (slivers
// too thin for their test to be trusted count only inside their box, and only where no other
// triangle holds the point). z is written only when the answer is true and z is not null.
bool cotaEm(const Mdt& mdt, const QPointF& p, double* z);

// The exact sign of the turn from a through b to c: +1 counter-clockwise (c left of the line
// from a to b), -1 clockwise, 0 on one line. The triangulation's own predicate, exact while the
// coordinates' products neither overflow nor underflow.
int orientacao(const QPointF& a, const QPointF& b, const QPointF& c);

// One piece of a vertical section: distances from the segment's start and elevations there.
struct TrechoLinha {
    double d0 = 0.0;
    double z0 = 0.0;
    double d1 = 0.0;
    double z1 = 0.0;
};

// The section of the model along the segment a-b, sorted by d0: the pieces of the triangles it
// crosses, each inside its triangle (to the point query's tolerance) and at the query's
// elevations, covering wherever the query answers.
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
