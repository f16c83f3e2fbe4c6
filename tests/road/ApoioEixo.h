#pragma once

// Fixtures and oracles shared by the road tests.

#include "TopoCalculo.h"

#include <QPointF>

#include <cmath>
#include <vector>

namespace apoio {

inline double radianos(double graus)
{
    return graus * kPi / 180.0;
}

inline QPointF rumo(double graus)
{
    return QPointF(std::cos(radianos(graus)), std::sin(radianos(graus)));
}

inline double norma(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

inline double distancia(const QPointF& a, const QPointF& b)
{
    return norma(b - a);
}

// Signed angle from a to b, radians, > 0 counter-clockwise.
inline double anguloEntre(const QPointF& a, const QPointF& b)
{
    return std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
}

// > 0 when p lies to the left of the line a→b.
inline double lado(const QPointF& a, const QPointF& b, const QPointF& p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// One side of a traverse: its length, then the deflection in degrees at its end (> 0 left).
struct Lado {
    double comprimento;
    double deflexao;
};

// The vertices of a traverse from `origem` heading `rumoGraus` (degrees from east); the last
// side's deflection is ignored.
inline std::vector<QPointF> poligonal(
    const QPointF& origem, double rumoGraus, const std::vector<Lado>& lados)
{
    std::vector<QPointF> v{origem};
    double r = rumoGraus;
    for (const Lado& l : lados) {
        v.push_back(v.back() + l.comprimento * rumo(r));
        r += l.deflexao;
    }
    return v;
}

// The clothoid by numerical quadrature of the Fresnel integrals, x = ∫ cos(u²/2A²),
// y = ∫ sin(u²/2A²) over [0, s] with A² = R·Ls (composite Simpson, 20,000 panels): an oracle
// that shares nothing with the series of the code.
inline void fresnel(double s, double R, double Ls, double* x, double* y)
{
    const int n = 20000;
    const double h = s / n;
    const double a2 = 2.0 * R * Ls;
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double u = i * h;
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sx += w * std::cos(u * u / a2);
        sy += w * std::sin(u * u / a2);
    }
    *x = sx * h / 3.0;
    *y = sy * h / 3.0;
}

} // namespace apoio
