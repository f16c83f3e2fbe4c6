#include "TerrenoInterno.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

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
    if (!ind.valido) {
        return trechos;
    }
    const double ax = a.x(), ay = a.y();
    const double dx = b.x() - ax, dy = b.y() - ay;

    // Candidates, level by level: the 3 × 3 cells around samples a quarter of a cell apart, so
    // that every cell the segment passes through, and its neighbours, is read; each triangle
    // once. The work follows the cells crossed, not the model's size.
    std::vector<IndiceMdt::Lista> candidatos;
    // The 3 × 3 block around a sample, as integer ranges clamped to the level's cells: the
    // sample's cell is taken in doubles (a point far from the grid lies beyond any integer) and
    // only the part of the block inside the cells is converted.
    auto faixa = [](double centro, int64_t n, int64_t& de, int64_t& ate) {
        const double menor = std::max(centro - 1.0, 0.0);
        const double maior = std::min(centro + 1.0, static_cast<double>(n) - 1.0);
        if (!(menor <= maior)) {
            return false;
        }
        de = static_cast<int64_t>(menor);
        ate = static_cast<int64_t>(maior);
        return true;
    };
    for (const int nivel : ind.ocupados) {
        const IndiceMdt::Nivel& nv = ind.niveis[nivel];
        const double amostras = std::ceil(L * nv.inverso * 4.0);
        if (!(amostras <= kMaxAmostras)) {
            return {};
        }
        const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(amostras));
        double cAnterior = std::numeric_limits<double>::quiet_NaN(), rAnterior = cAnterior;
        for (int64_t s = 0; s <= n; ++s) {
            const double t = static_cast<double>(s) / static_cast<double>(n);
            const double cs = std::floor((ax + t * dx - ind.x0) * nv.inverso);
            const double rs = std::floor((ay + t * dy - ind.y0) * nv.inverso);
            if (cs == cAnterior && rs == rAnterior) {
                continue; // the same block as the sample before
            }
            cAnterior = cs;
            rAnterior = rs;
            int64_t c0, c1, r0, r1;
            if (!faixa(cs, nv.colunas, c0, c1) || !faixa(rs, nv.linhas, r0, r1)) {
                continue;
            }
            for (int64_t r = r0; r <= r1; ++r) {
                for (int64_t c = c0; c <= c1; ++c) {
                    if (const uint32_t* o = ind.celula(nivel, c, r)) {
                        candidatos.insert(candidatos.end(), ind.listas.begin() + o[0],
                            ind.listas.begin() + o[1]);
                    }
                }
            }
        }
    }
    for (IndiceMdt::Lista& l : candidatos) {
        l.v[0] &= ~IndiceMdt::kLimitado;
    }
    const auto menor = [](const IndiceMdt::Lista& p, const IndiceMdt::Lista& q) {
        return std::lexicographical_compare(p.v, p.v + 3, q.v, q.v + 3);
    };
    const auto igual = [](const IndiceMdt::Lista& p, const IndiceMdt::Lista& q) {
        return std::equal(p.v, p.v + 3, q.v);
    };
    std::sort(candidatos.begin(), candidatos.end(), menor);
    candidatos.erase(std::unique(candidatos.begin(), candidatos.end(), igual), candidatos.end());

    // Parametric clip of the segment against each candidate triangle.
    for (const IndiceMdt::Lista& tri : candidatos) {
        const Ponto3* v[3] = {&ind.vizinhos[tri.v[0]], &ind.vizinhos[tri.v[1]],
            &ind.vizinhos[tri.v[2]]};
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
