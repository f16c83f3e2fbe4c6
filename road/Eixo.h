#pragma once

// The horizontal alignment: circular curves and clothoid spirals fitted at the vertices of a
// polyline of intersection points (PIs), the radius and spiral rules that go with them, the point
// and direction at a station, and the axis drawn as a polyline.
//
// Conventions: metres; angles in radians; points are drawing coordinates, x east, y north;
// "left" is counter-clockwise seen from above. A station is a distance along the built axis from
// its first vertex.

#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Perfil {

// One applied horizontal curve: tangent – spiral – arc – spiral – tangent, or a simple circular
// curve when ls is 0 (then thetaS, p, k, xs and ys are 0, SC = TS and CS = ST).
struct CurvaHorizontal {
    // Index of the curve's vertex in Eixo::vertices.
    int32_t pi = 0;
    QPointF pontoPi;
    // TS (PC without spiral) and ST (PT).
    QPointF pontoTs;
    QPointF pontoSt;
    QPointF centro;
    double raio = 0.0;
    // Signed deflection I, > 0 turns left.
    double deflexao = 0.0;
    // T, from the PI to TS and to ST.
    double tangente = 0.0;
    // D = 2·Ls + Dc.
    double desenvolvimento = 0.0;
    // E = (R + p) / cos(I/2) − R.
    double externa = 0.0;
    double estacaTs = 0.0;
    double estacaSt = 0.0;
    // Spiral length Ls.
    double ls = 0.0;
    // θs = Ls / (2R).
    double thetaS = 0.0;
    // Shift of the arc, Ys − R·(1 − cos θs).
    double p = 0.0;
    // Xs − R·sin θs.
    double k = 0.0;
    // Length Dc of the circular arc.
    double dc = 0.0;
    // Clothoid coordinates of SC relative to TS.
    double xs = 0.0;
    double ys = 0.0;
    QPointF pontoSc;
    QPointF pontoCs;
    // Without spiral: TS's station, and TS's station + Dc.
    double estacaSc = 0.0;
    double estacaCs = 0.0;
};

// One geometric element of the axis, in travel order. Neither flag: a straight tangent.
struct ElementoEixo {
    bool arco = false;
    bool espiral = false;
    QPointF inicio;
    QPointF fim;
    // Arcs only.
    QPointF centro;
    // Arcs and spirals.
    double raio = 0.0;
    // Arcs: polar angle of inicio seen from centro.
    double anguloInicial = 0.0;
    // +1 left turn, −1 right turn; tangents carry +1.
    double sentido = 1.0;
    // Spirals only: unit tangent, in travel order, at the spiral's straight end (TS for the entry
    // spiral, ST for the exit spiral).
    QPointF direcao;
    // The zero-curvature end is the start: false only for exit spirals (CS→ST).
    bool doInicio = true;
    double estacaInicial = 0.0;
    double comprimento = 0.0;
};

// The built alignment; a plain value, read only once built.
struct Eixo {
    // Kept vertices (consecutive ones within 1 µm dropped); an index here is a PI number.
    std::vector<QPointF> vertices;
    // Cumulative chord length up to each kept vertex.
    std::vector<double> distancias;
    // Sum of the elements; 0 with fewer than two vertices.
    double comprimento = 0.0;
    // Per kept vertex, clamped to at least 0, the ends forced to 0; they keep the input value
    // where a curve was simplified or dropped.
    std::vector<double> raios;
    std::vector<double> espirais;
    std::vector<CurvaHorizontal> curvas;
    // Consecutive elements join end to start.
    std::vector<ElementoEixo> elementos;
    // Spiral warnings first, then fit warnings.
    QList<QString> avisos;
};

// raios[i] and espirais[i] belong to input vertex i; missing entries count 0. A curve whose
// spirals would use up its deflection is built without them, and one that does not fit between
// its tangents is left out; both leave a warning.
Eixo montarEixo(const std::vector<QPointF>& vertices, const std::vector<double>& raios,
    const std::vector<double>& espirais);

// The point at arc length s on a clothoid that starts straight and reaches radius R at length
// Ls, in the frame of its start (x along the start tangent, y towards the curve), and its
// tangent angle t; series to τ⁷, with τ = s² / (2·R·Ls). Any out-pointer may be null.
void clotoide(double s, double R, double Ls, double* x, double* y, double* t);

// The largest radius that fits at interior kept vertex i, with that vertex's spiral, between the
// tangents of the neighbouring curves; 0 when none fits or i is not interior.
double raioMaximo(const Eixo& eixo, int i);

// Minimum spiral length for a radius (m) and a design speed (km/h): at least 30 m, rounded up
// to a multiple of 5 m; 0 for a radius <= 0.
double espiralMinima(double raio, double velocidade);

// The point of the axis at station d, clamped to the axis; direcao (may be null) receives the
// unit tangent there, in travel order. At a station shared by two elements the earlier answers.
// Without elements: the first vertex (or the origin) and the direction of the first side. A NaN
// station has no place: the point is NaN.
QPointF pontoEm(const Eixo& eixo, double d, QPointF* direcao);
QPointF pontoEm(const Eixo& eixo, double d);

// The axis as a polyline, curved elements sampled about every passo metres (at least 0.05 m,
// at least 4 points each). Empty past 1,000,000 points.
std::vector<QPointF> desenhoDoEixo(const Eixo& eixo, double passo);

} // namespace Perfil
