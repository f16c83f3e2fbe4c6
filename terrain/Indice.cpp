#include "TerrenoInterno.h"

#include <algorithm>
#include <cmath>

namespace Terreno {

namespace {

constexpr int64_t kMaxCelulas = 4000000;

// Truncates toward zero and clamps into [0, n - 1]; NaN lands on 0.
int32_t celulaLimitada(double v, int32_t n)
{
    if (!(v > 0.0)) {
        return 0;
    }
    if (v >= static_cast<double>(n - 1)) {
        return n - 1;
    }
    return static_cast<int32_t>(v);
}

} // namespace

const IndiceMdt& indiceDe(const Mdt& mdt)
{
    const int64_t nPontos = static_cast<int64_t>(mdt.pontos.size());
    const int32_t nTriangulos = static_cast<int32_t>(mdt.triangulos.size() / 3);
    if (mdt.indice && mdt.indice->nPontos == nPontos && mdt.indice->nTriangulos == nTriangulos) {
        return *mdt.indice;
    }

    auto indice = std::make_shared<IndiceMdt>();
    indice->nPontos = nPontos;
    indice->nTriangulos = nTriangulos;
    if (nTriangulos <= 0) {
        mdt.indice = indice;
        return *mdt.indice;
    }

    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (size_t k = 0; k < static_cast<size_t>(nTriangulos) * 3; ++k) {
        const Ponto3& v = p[static_cast<size_t>(tri[k])];
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    const double largura = std::max(maxX - minX, 1e-6);
    const double altura = std::max(maxY - minY, 1e-6);
    const double alvo = std::min(
        static_cast<double>(kMaxCelulas), std::max(1.0, static_cast<double>(nTriangulos) * 0.5));
    const double celula = std::max(1e-6, std::sqrt(largura * altura / alvo));
    // The product of the two rounded-up counts can pass the cap by one row and one column at most,
    // so int32 holds every count and every cell number.
    const int32_t nx = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(largura / celula)));
    const int32_t ny = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(altura / celula)));
    indice->x0 = minX;
    indice->y0 = minY;
    indice->celula = celula;
    indice->nx = nx;
    indice->ny = ny;

    const double inverso = 1.0 / celula;
    struct Faixa {
        int32_t c0, c1, r0, r1;
    };
    auto faixaDe = [&](int32_t t) {
        const Ponto3& a = p[static_cast<size_t>(tri[3 * t])];
        const Ponto3& b = p[static_cast<size_t>(tri[3 * t + 1])];
        const Ponto3& c = p[static_cast<size_t>(tri[3 * t + 2])];
        Faixa f;
        f.c0 = celulaLimitada((std::min({a.x, b.x, c.x}) - minX) * inverso, nx);
        f.c1 = celulaLimitada((std::max({a.x, b.x, c.x}) - minX) * inverso, nx);
        f.r0 = celulaLimitada((std::min({a.y, b.y, c.y}) - minY) * inverso, ny);
        f.r1 = celulaLimitada((std::max({a.y, b.y, c.y}) - minY) * inverso, ny);
        return f;
    };

    const size_t nCelulas = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    std::vector<int>& inicio = indice->inicio;
    reservarGrande(inicio, nCelulas + 1);
    inicio.assign(nCelulas + 1, 0);
    for (int32_t t = 0; t < nTriangulos; ++t) {
        const Faixa f = faixaDe(t);
        for (int32_t r = f.r0; r <= f.r1; ++r) {
            for (int32_t c = f.c0; c <= f.c1; ++c) {
                ++inicio[static_cast<size_t>(r) * static_cast<size_t>(nx) + static_cast<size_t>(c)
                    + 1];
            }
        }
    }
    for (size_t c = 0; c < nCelulas; ++c) {
        inicio[c + 1] += inicio[c];
    }
    reservarGrande(indice->ids, static_cast<size_t>(inicio[nCelulas]));
    indice->ids.assign(static_cast<size_t>(inicio[nCelulas]), 0);
    std::vector<int> livre;
    reservarGrande(livre, nCelulas);
    livre.assign(inicio.begin(), inicio.end() - 1);
    for (int32_t t = 0; t < nTriangulos; ++t) {
        const Faixa f = faixaDe(t);
        for (int32_t r = f.r0; r <= f.r1; ++r) {
            for (int32_t c = f.c0; c <= f.c1; ++c) {
                const size_t celulaId
                    = static_cast<size_t>(r) * static_cast<size_t>(nx) + static_cast<size_t>(c);
                indice->ids[static_cast<size_t>(livre[celulaId]++)] = t;
            }
        }
    }
    mdt.indice = indice;
    return *mdt.indice;
}

bool cotaEm(const Mdt& mdt, const QPointF& p, double* z)
{
    if (mdt.triangulos.size() < 3) {
        return false;
    }
    const double px = p.x();
    const double py = p.y();
    if (!std::isfinite(px) || !std::isfinite(py)) {
        return false;
    }
    const IndiceMdt& ind = indiceDe(mdt);
    const double c = (px - ind.x0) / ind.celula;
    const double r = (py - ind.y0) / ind.celula;
    if (c < -1e-9 || r < -1e-9 || c > ind.nx + 1e-9 || r > ind.ny + 1e-9) {
        return false;
    }
    const size_t celula
        = static_cast<size_t>(celulaLimitada(r, ind.ny)) * static_cast<size_t>(ind.nx)
        + static_cast<size_t>(celulaLimitada(c, ind.nx));
    const int fim = ind.inicio[celula + 1];
    const Ponto3* pts = mdt.pontos.data();
    const int* tri = mdt.triangulos.data();
    for (int k = ind.inicio[celula]; k < fim; ++k) {
        const int t = ind.ids[static_cast<size_t>(k)];
        const Ponto3& A = pts[tri[3 * t]];
        const Ponto3& B = pts[tri[3 * t + 1]];
        const Ponto3& C = pts[tri[3 * t + 2]];
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        if (std::fabs(w) < 1e-15) {
            continue;
        }
        const double l1 = ((B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y)) / w;
        if (l1 < -1e-9) {
            continue;
        }
        const double l2 = ((C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y)) / w;
        if (l2 < -1e-9) {
            continue;
        }
        if (1.0 - l1 - l2 < -1e-9) {
            continue;
        }
        if (z) {
            // λ1·zA + λ2·zB + λ3·zC with λ3 = 1 − λ1 − λ2, written around zC so that a flat
            // triangle gives its elevation exactly.
            *z = C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
        }
        return true;
    }
    return false;
}

} // namespace Terreno
