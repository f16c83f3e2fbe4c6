#include "TerrenoInterno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terreno {

namespace {

constexpr int64_t kMaxCelulas = 4000000;
// Listings (one triangle in one cell) per triangle. Ordinary models need about 2 + r + 1/r,
// r² being their triangles' aspect ratio (4 for even ones); long slivers, such as the triangles
// between two survey lines far apart, would need thousands, so past this the cells are coarsened
// until the listings fit.
constexpr int64_t kListagensPorTriangulo = 16;
// Past this many triangles the index is not built, and every query answers false.
constexpr int64_t kMaxTriangulos = int64_t{1} << 27;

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

// Cells along a side: ⌈lado / celula⌉, at least 1. The caller keeps lado / celula within twice
// the target cell count, far inside int32.
int32_t celulasEm(double lado, double celula)
{
    return std::max<int32_t>(1, static_cast<int32_t>(std::ceil(lado / celula)));
}

struct Faixa {
    int32_t c0, c1, r0, r1;
    int64_t celulas() const { return int64_t{c1 - c0 + 1} * (r1 - r0 + 1); }
};

// Whether a point that a query maps to a box [x0, x1] × [y0, y1] could pass the triangle's
// barycentric test: false when one of its three coordinates stays below −1e−9 over the whole box,
// by a margin that covers the rounding of the query's arithmetic many times over. Each coordinate
// is affine in the point, λ = (a·(px − xC) + b·(py − yC) + k) / w, so its largest value over the
// box is found term by term at the corners.
class FiltroTriangulo {
public:
    FiltroTriangulo(const Ponto3& A, const Ponto3& B, const Ponto3& C)
        : xc(C.x), yc(C.y), a{B.y - C.y, C.y - A.y, A.y - B.y}, b{C.x - B.x, A.x - C.x, B.x - A.x}
    {
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        valido = std::fabs(w) >= 1e-15; // the query skips the others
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
            const double folga = 1e-9 + 1e-10 * (1.0 + escala) * (1.0 + cancelamento);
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

} // namespace

const IndiceMdt& indiceDe(const Mdt& mdt)
{
    const int64_t nPontos = static_cast<int64_t>(mdt.pontos.size());
    const int64_t nTriangulos = static_cast<int64_t>(mdt.triangulos.size() / 3);
    const void* dadosPontos = mdt.pontos.data();
    const void* dadosTriangulos = mdt.triangulos.data();
    if (mdt.indice && mdt.indice->nPontos == nPontos && mdt.indice->nTriangulos == nTriangulos
        && mdt.indice->dadosPontos == dadosPontos
        && mdt.indice->dadosTriangulos == dadosTriangulos) {
        return *mdt.indice;
    }

    auto indice = std::make_shared<IndiceMdt>();
    indice->nPontos = nPontos;
    indice->nTriangulos = nTriangulos;
    indice->dadosPontos = dadosPontos;
    indice->dadosTriangulos = dadosTriangulos;
    mdt.indice = indice;
    if (nTriangulos <= 0 || nTriangulos > kMaxTriangulos
        || nPontos > std::numeric_limits<int32_t>::max()) {
        return *indice;
    }

    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    const size_t nEntradas = static_cast<size_t>(nTriangulos) * 3;
    // The vertices are marked first and then read in point order, for the box and the check:
    // a pass over the triangles would fetch the points at random. 0 marks a vertex, −1 a point
    // of no triangle; the marks become positions in the tiled copy further on.
    std::vector<int32_t> posicao(static_cast<size_t>(nPontos), -1);
    for (size_t k = 0; k < nEntradas; ++k) {
        if (tri[k] < 0 || tri[k] >= nPontos) {
            return *indice;
        }
        posicao[static_cast<size_t>(tri[k])] = 0;
    }
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (size_t i = 0; i < posicao.size(); ++i) {
        if (posicao[i] < 0) {
            continue;
        }
        const Ponto3& v = p[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return *indice;
        }
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // Both sides are finite: a difference of two finite doubles only overflows past 1.8e308.
    const double largura = std::max(maxX - minX, 1e-6);
    const double altura = std::max(maxY - minY, 1e-6);
    if (!std::isfinite(largura) || !std::isfinite(altura)) {
        return *indice;
    }
    const double alvo = std::min(
        static_cast<double>(kMaxCelulas), std::max(1.0, static_cast<double>(nTriangulos) * 0.5));
    double celula = std::max(1e-6, std::sqrt(largura * altura / alvo));
    // About two triangles per cell bounds the product of the counts, not each count: a box far
    // longer than wide would get more columns than triangles (more than int32 holds, for one
    // sliver). Neither count passes twice the target, so the product stays below five times the
    // target, plus one; no ordinary model's box is that elongated.
    const double maxPorEixo = 2.0 * alvo;
    celula = std::max({celula, largura / maxPorEixo, altura / maxPorEixo});

    auto faixaDe = [&](int64_t t, double inverso, int32_t nx, int32_t ny) {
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

    // The listings are counted in 64 bits, into the cell counts, before the lists are allocated;
    // while they pass the bound the cell side doubles, which ends at one cell, where each
    // triangle is listed once. A pass stops one triangle past the bound, so it counts at most
    // the bound and one triangle's cells.
    const int64_t maxListagens
        = std::min<int64_t>(kListagensPorTriangulo * nTriangulos, std::numeric_limits<int>::max());
    std::vector<int>& inicio = indice->inicio;
    int32_t nx = 0, ny = 0;
    double inverso = 0.0;
    for (;;) {
        nx = celulasEm(largura, celula);
        ny = celulasEm(altura, celula);
        inverso = 1.0 / celula;
        const size_t nCelulas = static_cast<size_t>(nx) * static_cast<size_t>(ny);
        if (inicio.capacity() < nCelulas + 1) {
            std::vector<int>().swap(inicio);
            reservarGrande(inicio, nCelulas + 1);
        }
        inicio.assign(nCelulas + 1, 0);
        int64_t listagens = 0;
        for (int64_t t = 0; t < nTriangulos && listagens <= maxListagens; ++t) {
            const Faixa f = faixaDe(t, inverso, nx, ny);
            listagens += f.celulas();
            for (int32_t r = f.r0; r <= f.r1; ++r) {
                for (int32_t c = f.c0; c <= f.c1; ++c) {
                    ++inicio[static_cast<size_t>(r) * static_cast<size_t>(nx)
                        + static_cast<size_t>(c) + 1];
                }
            }
        }
        if (listagens <= maxListagens || (nx == 1 && ny == 1)) {
            break;
        }
        celula *= 2.0;
    }
    indice->x0 = minX;
    indice->y0 = minY;
    indice->celula = celula;
    indice->nx = nx;
    indice->ny = ny;

    const size_t nCelulas = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    for (size_t c = 0; c < nCelulas; ++c) {
        inicio[c + 1] += inicio[c];
    }
    std::vector<IndiceMdt::Celula>& celulas = indice->celulas;
    reservarGrande(celulas, nCelulas);
    celulas.resize(nCelulas);
    for (size_t c = 0; c < nCelulas; ++c) {
        celulas[c].resto = inicio[c + 1];
    }

    // The copy of the points, laid out by tiles of 16 × 16 cells (a counting sort on the tile of
    // each point's own cell), so that the vertices of one cell's triangles lie close together.
    constexpr int32_t kLado = 16;
    const size_t colunasDeBlocos = static_cast<size_t>(nx + kLado - 1) / kLado;
    const size_t nBlocos = colunasDeBlocos * static_cast<size_t>((ny + kLado - 1) / kLado);
    auto blocoDe = [&](const Ponto3& v) {
        const size_t c = static_cast<size_t>(celulaLimitada((v.x - minX) * inverso, nx) / kLado);
        const size_t r = static_cast<size_t>(celulaLimitada((v.y - minY) * inverso, ny) / kLado);
        return r * colunasDeBlocos + c;
    };
    std::vector<int32_t> porBloco(nBlocos + 1, 0);
    for (size_t v = 0; v < posicao.size(); ++v) {
        if (posicao[v] == 0) {
            ++porBloco[blocoDe(p[v]) + 1];
        }
    }
    for (size_t b = 0; b < nBlocos; ++b) {
        porBloco[b + 1] += porBloco[b];
    }
    std::vector<Ponto3>& vizinhos = indice->vizinhos;
    reservarGrande(vizinhos, static_cast<size_t>(porBloco[nBlocos]));
    vizinhos.resize(static_cast<size_t>(porBloco[nBlocos]));
    for (size_t v = 0; v < posicao.size(); ++v) {
        if (posicao[v] == 0) {
            posicao[v] = porBloco[blocoDe(p[v])]++;
            vizinhos[static_cast<size_t>(posicao[v])] = p[v];
        }
    }

    // Lists and blocks in one pass: triangles in ascending number fill each cell's list in
    // order, and the first kNaCelula of them that could hold a point of the cell its block.
    // Points that a query maps to a cell lie within 1e−9 cells of it (more at the grid's east and
    // north edges, which the clamp folds in) and within the rounding of (p − x0) / celula.
    const double margem = 1e-6 * celula
        + 1e-12 * (std::fabs(minX) + std::fabs(minY) + (double(nx) + double(ny)) * celula);
    reservarGrande(indice->ids, static_cast<size_t>(inicio[nCelulas]));
    indice->ids.assign(static_cast<size_t>(inicio[nCelulas]), 0);
    std::vector<int> livre;
    reservarGrande(livre, nCelulas);
    livre.assign(inicio.begin(), inicio.end() - 1);
    for (int64_t t = 0; t < nTriangulos; ++t) {
        const Faixa f = faixaDe(t, inverso, nx, ny);
        const int* v = &tri[3 * t];
        const FiltroTriangulo filtro(p[static_cast<size_t>(v[0])], p[static_cast<size_t>(v[1])],
            p[static_cast<size_t>(v[2])]);
        for (int32_t r = f.r0; r <= f.r1; ++r) {
            const double ya = minY + r * celula - margem, yb = minY + (r + 1) * celula + margem;
            for (int32_t c = f.c0; c <= f.c1; ++c) {
                const size_t id
                    = static_cast<size_t>(r) * static_cast<size_t>(nx) + static_cast<size_t>(c);
                const int onde = livre[id]++;
                indice->ids[static_cast<size_t>(onde)] = static_cast<int>(t);
                IndiceMdt::Celula& bloco = celulas[id];
                if (bloco.n < IndiceMdt::kNaCelula
                    && filtro.podeConter(
                        minX + c * celula - margem, minX + (c + 1) * celula + margem, ya, yb)) {
                    for (int j = 0; j < 3; ++j) {
                        bloco.vertices[bloco.n][j] = posicao[static_cast<size_t>(v[j])];
                    }
                    if (++bloco.n == IndiceMdt::kNaCelula) {
                        bloco.resto = onde + 1;
                    }
                }
            }
        }
    }
    return *indice;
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
    if (ind.nx == 0) {
        return false;
    }
    const double c = (px - ind.x0) / ind.celula;
    const double r = (py - ind.y0) / ind.celula;
    if (c < -1e-9 || r < -1e-9 || c > ind.nx + 1e-9 || r > ind.ny + 1e-9) {
        return false;
    }
    const size_t celula
        = static_cast<size_t>(celulaLimitada(r, ind.ny)) * static_cast<size_t>(ind.nx)
        + static_cast<size_t>(celulaLimitada(c, ind.nx));
    const IndiceMdt::Celula& bloco = ind.celulas[celula];
    auto contem = [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        if (std::fabs(w) < 1e-15) {
            return false;
        }
        const double l1 = ((B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y)) / w;
        if (l1 < -1e-9) {
            return false;
        }
        const double l2 = ((C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y)) / w;
        if (l2 < -1e-9) {
            return false;
        }
        if (1.0 - l1 - l2 < -1e-9) {
            return false;
        }
        if (z) {
            // λ1·zA + λ2·zB + λ3·zC with λ3 = 1 − λ1 − λ2, written around zC so that a flat
            // triangle gives its elevation exactly.
            *z = C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
        }
        return true;
    };
    const Ponto3* vizinhos = ind.vizinhos.data();
    for (int k = 0; k < bloco.n; ++k) {
        const int32_t* v = bloco.vertices[k];
        if (contem(vizinhos[v[0]], vizinhos[v[1]], vizinhos[v[2]])) {
            return true;
        }
    }
    // The rest of a crowded cell, from its list.
    const Ponto3* pts = mdt.pontos.data();
    const int* tri = mdt.triangulos.data();
    for (int k = bloco.resto, fim = ind.inicio[celula + 1]; k < fim; ++k) {
        const int* v = &tri[3 * static_cast<size_t>(ind.ids[static_cast<size_t>(k)])];
        if (contem(pts[v[0]], pts[v[1]], pts[v[2]])) {
            return true;
        }
    }
    return false;
}

} // namespace Terreno
