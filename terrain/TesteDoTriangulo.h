#pragma once

// The triangle test of the terrain library, and what follows from it: where a triangle can hold
// points.

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Terreno {

// The triangle test of an elevation query. The index, the query, the vertical section and the
// grid sampler all apply it, so that they answer alike to the bit. For triangle A, B, C:
//   w  = (yA − yC)(xC − xB) + (yB − yC)(xA − xC)             (|w| < 1e−15: holds nothing)
//   λ1 = ((yB − yC)(px − xC) + (xC − xB)(py − yC)) / w
//   λ2 = ((yC − yA)(px − xC) + (xA − xC)(py − yC)) / w
// P is held when λ1, λ2 and 1 − λ1 − λ2 are all ≥ −1e−9, and its elevation is then
// zC + λ1(zA − zC) + λ2(zB − zC), written around zC so that a flat triangle gives its elevation
// exactly. V is any vertex type with x, y and z.
//
// This form takes w, known not to be below 1e−15 in size, and its sign. limiar (0 or below)
// lets a numerator reject its point before the division: λ = n / w < −1e−9 follows from
// n·sign(w) < −(1e−9 + 1e−6)·|w| with room to spare for the division's rounding; points nearer
// the edges take the division. A limiar of −infinity turns that off; either way the answer and
// the elevation are the same.
//
// Its parts, λ1·w, λ2·w and the elevation from λ1 and λ2, are also how the vertical section reads
// a triangle's plane at the ends of its pieces (on a sliver these can lie just past the test's
// tolerance).

// How far below 0 a weight may fall with its point still held: the query's tolerance outside a
// triangle, as a share of its height.
constexpr double kToleranciaDosPesos = 1e-9;

// The test's w, and whether a triangle of that w holds any point: the one rule for both.
template <class V> inline double wDoTeste(const V& A, const V& B, const V& C)
{
    return (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
}

inline bool wSeguraPontos(double w)
{
    return std::fabs(w) >= 1e-15;
}

template <class V> inline double numeradorL1(const V&, const V& B, const V& C, double px, double py)
{
    return (B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y);
}

template <class V> inline double numeradorL2(const V& A, const V&, const V& C, double px, double py)
{
    return (C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y);
}

template <class V>
inline double cotaPelosPesos(const V& A, const V& B, const V& C, double l1, double l2)
{
    return C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
}

template <class V>
inline bool cotaNoTriangulo(const V& A, const V& B, const V& C, double w, double sinalW,
    double limiar, double px, double py, double* z)
{
    const double n1 = numeradorL1(A, B, C, px, py);
    if (n1 * sinalW < limiar) {
        return false;
    }
    const double l1 = n1 / w;
    if (l1 < -kToleranciaDosPesos) {
        return false;
    }
    const double n2 = numeradorL2(A, B, C, px, py);
    if (n2 * sinalW < limiar) {
        return false;
    }
    const double l2 = n2 / w;
    if (l2 < -kToleranciaDosPesos) {
        return false;
    }
    if (1.0 - l1 - l2 < -kToleranciaDosPesos) {
        return false;
    }
    if (z) {
        *z = cotaPelosPesos(A, B, C, l1, l2);
    }
    return true;
}

// The limiar of a triangle's w: the early rejection needs a finite w.
inline double limiarDe(double w)
{
    return std::isfinite(w) ? -(kToleranciaDosPesos + 1e-6) * std::fabs(w) : -INFINITY;
}

template <class V>
inline bool cotaNoTriangulo(const V& A, const V& B, const V& C, double px, double py, double* z)
{
    const double w = wDoTeste(A, B, C);
    if (!wSeguraPontos(w)) {
        return false;
    }
    return cotaNoTriangulo(A, B, C, w, w > 0.0 ? 1.0 : -1.0, limiarDe(w), px, py, z);
}

// Where a triangle can hold points. Every point that its test accepts lies within `folga` of
// its own box: 1e−9 of a height from the barycentric tolerance, and the rounding of the
// barycentric expressions, which grows with the triangle's aspect (razao bounds its longest side
// over its lowest height). For a sliver beyond razao 1e6, or a triangle with a coordinate that
// is not finite, rounding can make the test accept points anywhere: such a triangle is bounded
// (`limitado`), its box part of its rule, and it holds only the points that its test accepts
// inside the box.
struct CaixaDoTriangulo {
    bool valido = false; // |w| ≥ 1e−15: the test can accept a point
    bool limitado = false;
    double w = 0.0;
    double folga = 0.0;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0; // the box, widened by folga
    double lado() const { return std::max(x1 - x0, y1 - y0); }
};

template <class V> CaixaDoTriangulo caixaDoTriangulo(const V& A, const V& B, const V& C)
{
    CaixaDoTriangulo c;
    c.w = wDoTeste(A, B, C);
    if (!wSeguraPontos(c.w)) {
        return c;
    }
    const double xmin = std::min({A.x, B.x, C.x});
    const double xmax = std::max({A.x, B.x, C.x});
    const double ymin = std::min({A.y, B.y, C.y});
    const double ymax = std::max({A.y, B.y, C.y});
    const double lado = std::max(xmax - xmin, ymax - ymin);
    const double escala
        = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
    const double razao = 1.5 * lado * lado / std::fabs(c.w);
    c.valido = true;
    c.limitado = !(razao <= 1e6) || !std::isfinite(escala);
    c.folga = 4e-9 * lado + 64.0 * DBL_EPSILON * std::min(razao, 1e6) * (lado + escala);
    c.x0 = xmin - c.folga;
    c.x1 = xmax + c.folga;
    c.y0 = ymin - c.folga;
    c.y1 = ymax + c.folga;
    return c;
}

// Whether a point that a query maps to the box [x0, x1] × [y0, y1] could pass the triangle's
// test: false when one of its three coordinates stays below −1e−9 over the whole box, by a
// margin that covers the rounding of the query's arithmetic many times over. Each coordinate is
// affine in the point, λ = (a·(px − xC) + b·(py − yC) + k) / w, so its largest value over the box
// is found term by term at the corners.
class FiltroTriangulo {
public:
    template <class V> FiltroTriangulo(const V& A, const V& B, const V& C)
        : xc(C.x), yc(C.y), a{B.y - C.y, C.y - A.y, A.y - B.y}, b{C.x - B.x, A.x - C.x, B.x - A.x}
    {
        const double w = wDoTeste(A, B, C);
        valido = wSeguraPontos(w);
        sinal = w > 0 ? 1.0 : -1.0;
        inverso = 1.0 / std::fabs(w);
        k[0] = k[1] = 0.0;
        k[2] = sinal * w;
        cancelamento = (std::fabs((A.y - C.y) * (C.x - B.x)) + std::fabs((B.y - C.y) * (A.x - C.x)))
            * inverso;
    }

    bool podeConter(double x0, double x1, double y0, double y1) const
    {
        if (!valido) {
            return false;
        }
        const double dx0 = x0 - xc, dx1 = x1 - xc, dy0 = y0 - yc, dy1 = y1 - yc;
        const double alcance = std::max(std::fabs(dx0), std::fabs(dx1))
            + std::max(std::fabs(dy0), std::fabs(dy1)) + std::fabs(xc) + std::fabs(yc);
        for (int i = 0; i < 3; ++i) {
            const double sa = sinal * a[i], sb = sinal * b[i];
            const double maior = std::max(sa * dx0, sa * dx1) + std::max(sb * dy0, sb * dy1) + k[i];
            const double escala = (std::fabs(a[i]) + std::fabs(b[i])) * alcance * inverso;
            const double folga
                = kToleranciaDosPesos + 1e-10 * (1.0 + escala) * (1.0 + cancelamento);
            if (!(maior * inverso >= -folga)) {
                return false;
            }
        }
        return true;
    }

private:
    double xc, yc;
    double a[3], b[3], k[3];
    double sinal = 1.0, inverso = 0.0, cancelamento = 0.0;
    bool valido = false;
};

} // namespace Terreno
