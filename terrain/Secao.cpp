#include "TerrenoInterno.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace Terreno {

namespace {

// Sampling bound: a segment needing more samples than this (a section thousands of index cells
// long) gives an empty result rather than an unbounded loop.
constexpr double kMaxAmostras = 50000000.0;

// Elevation at q by barycentric interpolation on a, b, c (not clamped).
double cotaBaricentrica(const Ponto3& a, const Ponto3& b, const Ponto3& c, double qx, double qy)
{
    const double w = (a.x - c.x) * (b.y - c.y) + (a.y - c.y) * (c.x - b.x);
    const double la = ((b.y - c.y) * (qx - c.x) + (c.x - b.x) * (qy - c.y)) / w;
    const double lb = ((c.y - a.y) * (qx - c.x) + (a.x - c.x) * (qy - c.y)) / w;
    return la * a.z + lb * b.z + (1.0 - la - lb) * c.z;
}

} // namespace

std::vector<TrechoLinha> cortarLinha(const Mdt& mdt, const QPointF& a, const QPointF& b)
{
    std::vector<TrechoLinha> trechos;
    const double L = QLineF(a, b).length();
    if (mdt.triangulos.size() < 3 || !(L > 0.0) || !std::isfinite(L)) {
        return trechos;
    }
    const IndiceMdt& ind = indiceDe(mdt);
    const double amostras = std::ceil(L / (0.25 * ind.celula));
    if (!(amostras <= kMaxAmostras)) {
        return trechos;
    }
    const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(amostras));
    const double ax = a.x(), ay = a.y();
    const double dx = b.x() - ax, dy = b.y() - ay;

    // Candidates: the 3 × 3 cells around every sample, each triangle once at its first sighting.
    const size_t nTri = mdt.triangulos.size() / 3;
    std::vector<unsigned char> visto(nTri, 0);
    std::vector<int> candidatos;
    const double inverso = 1.0 / ind.celula;
    // The 3 × 3 block around a sample, as integer ranges clamped to the grid: the sample's cell
    // is taken in doubles (a point far from the grid lies beyond any int) and only the part of
    // the block inside [0, nx) × [0, ny) is converted.
    auto faixa = [](double centro, int32_t n, int32_t& de, int32_t& ate) {
        const double menor = std::max(centro - 1.0, 0.0);
        const double maior = std::min(centro + 1.0, static_cast<double>(n) - 1.0);
        if (!(menor <= maior)) {
            return false;
        }
        de = static_cast<int32_t>(menor);
        ate = static_cast<int32_t>(maior);
        return true;
    };
    for (int64_t s = 0; s <= n; ++s) {
        const double t = static_cast<double>(s) / static_cast<double>(n);
        int32_t c0, c1, r0, r1;
        if (!faixa(std::floor((ax + t * dx - ind.x0) * inverso), ind.nx, c0, c1)
            || !faixa(std::floor((ay + t * dy - ind.y0) * inverso), ind.ny, r0, r1)) {
            continue;
        }
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                const size_t celula
                    = static_cast<size_t>(r) * static_cast<size_t>(ind.nx) + static_cast<size_t>(c);
                for (int k = ind.inicio[celula]; k < ind.inicio[celula + 1]; ++k) {
                    const int tri = ind.ids[static_cast<size_t>(k)];
                    if (!visto[static_cast<size_t>(tri)]) {
                        visto[static_cast<size_t>(tri)] = 1;
                        candidatos.push_back(tri);
                    }
                }
            }
        }
    }

    // Parametric clip of the segment against each candidate triangle.
    const Ponto3* pts = mdt.pontos.data();
    for (int tri : candidatos) {
        const Ponto3* v[3] = {&pts[mdt.triangulos[3 * static_cast<size_t>(tri)]],
            &pts[mdt.triangulos[3 * static_cast<size_t>(tri) + 1]],
            &pts[mdt.triangulos[3 * static_cast<size_t>(tri) + 2]]};
        const double S
            = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
        if (std::fabs(S) < 1e-15) {
            continue;
        }
        const double sigma = S > 0 ? 1.0 : -1.0;
        double tmin = 0.0, tmax = 1.0;
        bool rejeitado = false;
        for (int e = 0; e < 3 && !rejeitado; ++e) {
            const Ponto3& u = *v[e];
            const Ponto3& w = *v[(e + 1) % 3];
            const double nx = sigma * -(w.y - u.y);
            const double ny = sigma * (w.x - u.x);
            const double num = nx * (ax - u.x) + ny * (ay - u.y);
            const double den = nx * dx + ny * dy;
            if (std::fabs(den) < 1e-15) {
                rejeitado = num < -1e-9;
                continue;
            }
            const double tau = -num / den;
            if (den > 0) {
                tmin = std::max(tmin, tau);
            } else {
                tmax = std::min(tmax, tau);
            }
            rejeitado = tmin > tmax + 1e-12;
        }
        if (rejeitado || tmax - tmin <= 1e-12) {
            continue;
        }
        TrechoLinha t;
        t.d0 = L * tmin;
        t.d1 = L * tmax;
        t.z0 = cotaBaricentrica(*v[0], *v[1], *v[2], ax + tmin * dx, ay + tmin * dy);
        t.z1 = cotaBaricentrica(*v[0], *v[1], *v[2], ax + tmax * dx, ay + tmax * dy);
        trechos.push_back(t);
    }
    std::sort(trechos.begin(), trechos.end(),
        [](const TrechoLinha& p, const TrechoLinha& q) { return p.d0 < q.d0; });
    return trechos;
}

std::vector<std::vector<QPointF>> emendarTrechos(
    const std::vector<TrechoLinha>& trechos, double folga)
{
    std::vector<std::vector<QPointF>> linhas;
    double ultimo = -1e300;
    for (const TrechoLinha& t : trechos) {
        if (t.d1 <= ultimo + 1e-12) {
            continue;
        }
        if (linhas.empty() || t.d0 > ultimo + folga) {
            linhas.push_back({QPointF(t.d0, t.z0), QPointF(t.d1, t.z1)});
        } else {
            linhas.back().push_back(QPointF(t.d1, t.z1));
        }
        ultimo = t.d1;
    }
    return linhas;
}

} // namespace Terreno
