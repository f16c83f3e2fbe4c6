#include "TerrenoInterno.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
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

// A hash of a triangle's plan coordinates.
size_t espalhar(const Ponto3& a, const Ponto3& b, const Ponto3& c)
{
    uint64_t h = 0x243f6a8885a308d3ull;
    for (const double v : {a.x, a.y, b.x, b.y, c.x, c.y}) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 32;
    }
    return static_cast<size_t>(h);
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
    // that every cell the segment passes through, and its neighbours, is read, each once; each
    // triangle once, at its first sighting. The work follows the cells crossed, not the model's
    // size.
    struct Celula {
        bool limitados;
        int nivel;
        int64_t coluna, linha;
        bool operator<(const Celula& o) const
        {
            return std::tie(limitados, nivel, linha, coluna)
                < std::tie(o.limitados, o.nivel, o.linha, o.coluna);
        }
        bool operator==(const Celula& o) const
        {
            return limitados == o.limitados && nivel == o.nivel && coluna == o.coluna
                && linha == o.linha;
        }
    };
    std::vector<Celula> celulas;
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
    for (const bool limitados : {false, true}) {
        for (const int nivel : limitados ? ind.limitados.ocupados : ind.ocupados) {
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
                        celulas.push_back({limitados, nivel, c, r});
                    }
                }
            }
        }
    }
    std::sort(celulas.begin(), celulas.end());
    celulas.erase(std::unique(celulas.begin(), celulas.end()), celulas.end());

    // A triangle is known by its vertices' plan coordinates (unique points have unique ones):
    // the same triangle appears in several cells, and in the copies of several tiles.
    struct Candidato {
        Ponto3 v[3];
        bool mesmo(const Ponto3& A, const Ponto3& B, const Ponto3& C) const
        {
            return v[0].x == A.x && v[0].y == A.y && v[1].x == B.x && v[1].y == B.y
                && v[2].x == C.x && v[2].y == C.y;
        }
    };
    std::vector<Candidato> candidatos;
    std::vector<int32_t> vistos(256, -1);
    auto juntar = [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
        if (2 * candidatos.size() >= vistos.size()) {
            std::vector<int32_t> maior(2 * vistos.size(), -1);
            vistos.swap(maior);
            for (size_t k = 0; k < candidatos.size(); ++k) {
                const Candidato& q = candidatos[k];
                size_t h = espalhar(q.v[0], q.v[1], q.v[2]) & (vistos.size() - 1);
                while (vistos[h] >= 0) {
                    h = (h + 1) & (vistos.size() - 1);
                }
                vistos[h] = static_cast<int32_t>(k);
            }
        }
        size_t h = espalhar(A, B, C) & (vistos.size() - 1);
        for (; vistos[h] >= 0; h = (h + 1) & (vistos.size() - 1)) {
            if (candidatos[static_cast<size_t>(vistos[h])].mesmo(A, B, C)) {
                return false;
            }
        }
        vistos[h] = static_cast<int32_t>(candidatos.size());
        candidatos.push_back({{A, B, C}});
        return false;
    };
    for (const Celula& cel : celulas) {
        if (cel.limitados) {
            if (const uint32_t* o = ind.limitados.celula(cel.nivel, cel.coluna, cel.linha)) {
                for (uint32_t k = o[0]; k < o[1]; ++k) {
                    const size_t t = ind.limitados.numeros[k];
                    const int* v = &mdt.triangulos[3 * t];
                    juntar(mdt.pontos[static_cast<size_t>(v[0])],
                        mdt.pontos[static_cast<size_t>(v[1])], mdt.pontos[static_cast<size_t>(v[2])]);
                }
            }
        } else {
            const IndiceMdt::Ladrilho* l;
            if (const IndiceMdt::Celula* c = ind.celula(cel.nivel, cel.coluna, cel.linha, &l)) {
                ind.paraCada(*l, *c, -1, -1, juntar);
            }
        }
    }

    // Parametric clip of the segment against each candidate triangle.
    for (const Candidato& tri : candidatos) {
        const Ponto3* v[3] = {&tri.v[0], &tri.v[1], &tri.v[2]};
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
