#include "AmostragemMdt.h"
#include "TerrenoInterno.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Terreno {

// A bucket's entry. No initialisers: the buckets are laid out first and filled once, without
// being cleared before.
struct Amostrador::Entrada {
    uint32_t v[3]; // in `vertices_`
};

namespace {

using Vertice = Ponto3;

void amostrarUmAUm(const Mdt& mdt, Amostras* conjuntos, int n)
{
    for (int q = 0; q < n; ++q) {
        Amostras& a = conjuntos[q];
        const size_t nxs = a.xs.size();
        for (size_t r = 0; r < a.ys.size(); ++r) {
            for (size_t c = 0; c < nxs; ++c) {
                const size_t k = c + nxs * r;
                double z = 0.0;
                if (a.estado[k] == kProcurar && cotaEm(mdt, QPointF(a.xs[c], a.ys[r]), &z)) {
                    a.z[k] = z;
                    a.estado[k] = kAchado;
                }
            }
        }
    }
}

// Ascending, evenly spaced coordinates with the inverse of their spacing, for placing a value
// among them in constant time.
struct Eixo {
    const double* v = nullptr;
    size_t n = 0;
    double inversoPasso = 0.0;

    explicit Eixo(const std::vector<double>& valores) : v(valores.data()), n(valores.size())
    {
        if (n > 1) {
            inversoPasso = static_cast<double>(n - 1) / (v[n - 1] - v[0]);
        }
    }

    // The first index whose value is at least lo (acima false) or above lo (acima true); n when
    // there is none. A guess from the spacing, then a step or two to the exact place.
    template <bool acima> size_t primeiro(double lo) const
    {
        const auto antes = [&](size_t i) { return acima ? v[i] <= lo : v[i] < lo; };
        if (n == 0) {
            return 0;
        }
        const double estimativa
            = std::clamp((lo - v[0]) * inversoPasso, 0.0, static_cast<double>(n));
        size_t i = estimativa == estimativa ? static_cast<size_t>(estimativa) : 0;
        while (i > 0 && !antes(i - 1)) {
            --i;
        }
        while (i < n && antes(i)) {
            ++i;
        }
        return i;
    }
    size_t primeiroAoMenos(double lo) const { return primeiro<false>(lo); }
    size_t primeiroAcima(double hi) const { return primeiro<true>(hi); }
};

// One triangle as the sampler meets it.
struct Triangulo {
    const Vertice* A = nullptr;
    const Vertice* B = nullptr;
    const Vertice* C = nullptr;
    double w = 0.0;
    // Every point that the triangle holds lies in this box (for a sliver whose box is part of
    // its rule, every point it holds is one of the box's).
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    // Well shaped and finite: a numerator may reject a point before its division (limiar), and
    // faixaEm narrows each row to the triangle's span.
    bool descarteRapido = false;
    double folga = 0.0;
    double margemFaixa = 0.0; // rounding of the edge crossings
    // Rows are narrowed only for triangles wider than a few columns; for smaller ones the box's
    // columns cost less than finding the spans.
    bool estreitar = false;
    double sinalW = 1.0;
    double limiar = -INFINITY; // limiarDe(w) when descarteRapido
};

// The x span [*lo, *hi] of the row y that can hold points the triangle accepts: the x range of
// the triangle within the slab y ± folga (the pieces of its edges in the slab reach every corner
// of that part), widened by the folga and the rounding of the crossings. False when the slab
// misses the triangle.
inline bool faixaEm(const Triangulo& t, double y, double* lo, double* hi)
{
    const double ya = y - t.folga;
    const double yb = y + t.folga;
    double menor = INFINITY;
    double maior = -INFINITY;
    const Vertice* v[4] = {t.A, t.B, t.C, t.A};
    for (int e = 0; e < 3; ++e) {
        const Vertice& P = *v[e];
        const Vertice& Q = *v[e + 1];
        const double y0 = std::min(P.y, Q.y);
        const double y1 = std::max(P.y, Q.y);
        if (y1 < ya || y0 > yb) {
            continue;
        }
        const double dy = Q.y - P.y;
        const double dx = Q.x - P.x;
        if (std::fabs(dx) >= 1e6 * std::fabs(dy)) {
            menor = std::min({menor, P.x, Q.x});
            maior = std::max({maior, P.x, Q.x});
            continue;
        }
        const double k = dx / dy;
        const double xa = P.x + (std::max(y0, ya) - P.y) * k;
        const double xb = P.x + (std::min(y1, yb) - P.y) * k;
        menor = std::min({menor, xa, xb});
        maior = std::max({maior, xa, xb});
    }
    if (!(menor <= maior)) {
        return false;
    }
    *lo = menor - t.folga - t.margemFaixa;
    *hi = maior + t.folga + t.margemFaixa;
    return true;
}

// False for a triangle that holds no point (|w| < 1e-15).
bool prepararTriangulo(
    const Vertice& A, const Vertice& B, const Vertice& C, double larguraEstreita, Triangulo* tri)
{
    const CaixaDoTriangulo caixa = caixaDoTriangulo(A, B, C);
    if (!caixa.valido) {
        return false;
    }
    tri->A = &A;
    tri->B = &B;
    tri->C = &C;
    tri->w = caixa.w;
    tri->x0 = caixa.x0;
    tri->x1 = caixa.x1;
    tri->y0 = caixa.y0;
    tri->y1 = caixa.y1;
    tri->folga = caixa.folga;
    tri->sinalW = caixa.w > 0.0 ? 1.0 : -1.0;
    tri->descarteRapido = !caixa.limitado && std::isfinite(caixa.w);
    // An edge crossing x = Px + (y − Py)·(Qx − Px)/(Qy − Py) is off by a few ulps of the
    // coordinates, times the edge's run over rise; spans of edges flatter than 1:1e6 are taken
    // whole instead.
    const double escala = std::max({std::fabs(tri->x0), std::fabs(tri->x1), std::fabs(tri->y0),
        std::fabs(tri->y1)});
    tri->margemFaixa = 64.0 * DBL_EPSILON * escala * 1e6;
    tri->estreitar = tri->descarteRapido && tri->x1 - tri->x0 > larguraEstreita;
    tri->limiar = tri->descarteRapido ? limiarDe(caixa.w) : -INFINITY;
    return true;
}

} // namespace

Amostrador::~Amostrador()
{
    if (entradas_) {
        AlocadorGrande<Entrada>().deallocate(entradas_, nEntradas_);
    }
}

Amostrador::Amostrador(const Mdt& mdt, double y0, double alturaFaixa, size_t nFaixas)
    : mdt_(mdt)
{
    if (!indexavel(mdt) || nFaixas == 0 || !(alturaFaixa > 0.0)) {
        return;
    }
    indexavel_ = true;
    const size_t nTriangulos = mdt.triangulos.size() / 3;

    // Band b holds [y0 + b·alturaFaixa, y0 + (b + 1)·alturaFaixa); its points lie within its
    // edges, up to the rounding of their coordinates.
    const double margem = 1e-6 * alturaFaixa
        + 64.0 * DBL_EPSILON * (std::fabs(y0) + static_cast<double>(nFaixas) * alturaFaixa);
    const double ultima = static_cast<double>(nFaixas - 1);
    const double porFaixa = 1.0 / alturaFaixa;
    // The bands ⌊a⌋ … ⌊b⌋ clamped to the grid's, a and b in bands from y0 (the margin covers the
    // rounding of the product).
    const auto faixas = [&](const CaixaDoTriangulo& c, uint32_t* b0, uint32_t* b1) {
        const double a = (c.y0 - y0 - margem) * porFaixa;
        const double b = (c.y1 - y0 + margem) * porFaixa;
        if (!(b >= 0.0) || !(a < static_cast<double>(nFaixas))) {
            return false;
        }
        *b0 = a > 0.0 ? static_cast<uint32_t>(a) : 0;
        *b1 = b < ultima ? static_cast<uint32_t>(b) : static_cast<uint32_t>(ultima);
        return true;
    };

    // The triangles' vertices in order of first use, so that the passes read nearby memory
    // rather than all over the model's points, and the entries name them in 32 bits.
    VetorGrande<uint32_t> novo(mdt.pontos.size(), UINT32_MAX);
    reservarGrande(vertices_, mdt.pontos.size());
    VetorGrande<uint32_t> locais(3 * nTriangulos);
    for (size_t k = 0; k < 3 * nTriangulos; ++k) {
        const size_t v = static_cast<size_t>(mdt.triangulos[k]);
        if (novo[v] == UINT32_MAX) {
            novo[v] = static_cast<uint32_t>(vertices_.size());
            vertices_.push_back(mdt.pontos[v]);
        }
        locais[k] = novo[v];
    }
    novo = {};

    // Counting pass, then the buckets filled in the order of the query: ascending number, the
    // slivers whose box is part of their rule after every other triangle. An entry takes 12
    // bytes, and a triangle usually reaches one band, sometimes two. A model whose triangles
    // would fill more than 4 entries each on average (huge triangles over a grid of many bands)
    // is sampled one query per point instead, with no buckets at all.
    struct Alcance {
        uint32_t b0, b1;
        bool limitado;
    };
    constexpr uint32_t kFora = UINT32_MAX;
    VetorGrande<Alcance> alcances(nTriangulos, Alcance{kFora, 0, false});
    inicioFaixa_.assign(nFaixas + 1, 0);
    int64_t total = 0;
    for (size_t t = 0; t < nTriangulos; ++t) {
        const CaixaDoTriangulo caixa = caixaDoTriangulo(vertices_[locais[3 * t]],
            vertices_[locais[3 * t + 1]], vertices_[locais[3 * t + 2]]);
        Alcance& a = alcances[t];
        if (caixa.valido && faixas(caixa, &a.b0, &a.b1)) {
            a.limitado = caixa.limitado;
            for (size_t b = a.b0; b <= a.b1; ++b) {
                ++inicioFaixa_[b + 1];
            }
            total += static_cast<int64_t>(a.b1 - a.b0 + 1);
        } else {
            a.b0 = kFora;
        }
    }
    if (total > 4 * static_cast<int64_t>(nTriangulos) + static_cast<int64_t>(nFaixas)) {
        inicioFaixa_.clear();
        umAUm_ = true;
        return;
    }
    for (size_t b = 0; b < nFaixas; ++b) {
        inicioFaixa_[b + 1] += inicioFaixa_[b];
    }
    nEntradas_ = static_cast<size_t>(total);
    entradas_ = AlocadorGrande<Entrada>().allocate(nEntradas_);
    std::vector<int64_t> livre(inicioFaixa_.begin(), inicioFaixa_.end() - 1);
    for (const bool slivers : {false, true}) {
        for (size_t t = 0; t < nTriangulos; ++t) {
            const Alcance& a = alcances[t];
            if (a.b0 == kFora || a.limitado != slivers) {
                continue;
            }
            const Entrada e{{locais[3 * t], locais[3 * t + 1], locais[3 * t + 2]}};
            for (size_t b = a.b0; b <= a.b1; ++b) {
                entradas_[static_cast<size_t>(livre[b]++)] = e;
            }
        }
    }
}

void Amostrador::amostrar(size_t faixa, Amostras* conjuntos, int n) const
{
    if (!indexavel_) {
        return;
    }
    if (umAUm_) {
        amostrarUmAUm(mdt_, conjuntos, n);
        return;
    }
    if (faixa + 1 >= inicioFaixa_.size()) {
        return;
    }
    int64_t faltam = 0;
    for (int q = 0; q < n; ++q) {
        for (const unsigned char e : conjuntos[q].estado) {
            faltam += e == kProcurar;
        }
    }

    // Sets that share their xs or ys with an earlier one share its ranges and spans.
    const size_t nq = static_cast<size_t>(n);
    std::vector<size_t> mesmasXs(nq), mesmasYs(nq);
    std::vector<Eixo> eixosX, eixosY;
    for (size_t q = 0; q < nq; ++q) {
        eixosX.emplace_back(conjuntos[q].xs);
        eixosY.emplace_back(conjuntos[q].ys);
        mesmasXs[q] = mesmasYs[q] = q;
        for (size_t p = q; p-- > 0;) {
            if (conjuntos[p].xs == conjuntos[q].xs) {
                mesmasXs[q] = mesmasXs[p];
            }
            if (conjuntos[p].ys == conjuntos[q].ys) {
                mesmasYs[q] = mesmasYs[p];
            }
        }
    }
    struct Linhas {
        int64_t de = -1; // the bucket entry they were found for
        size_t r0 = 0, r1 = 0;
        std::vector<double> lo, hi; // span of each row, when the triangle narrows rows
        std::vector<char> tem;
    };
    std::vector<Linhas> porLinhas(nq);
    std::vector<int64_t> colunasDe(nq, -1);
    std::vector<size_t> c0s(nq), c1s(nq);

    // Four spacings of the coarsest set's columns.
    double larguraEstreita = 0.0;
    for (const Eixo& e : eixosX) {
        larguraEstreita
            = std::max(larguraEstreita, e.inversoPasso > 0.0 ? 4.0 / e.inversoPasso : INFINITY);
    }
    Triangulo tri;
    for (int64_t k = inicioFaixa_[faixa]; k < inicioFaixa_[faixa + 1] && faltam > 0; ++k) {
        const Entrada& e = entradas_[static_cast<size_t>(k)];
        const Vertice& A = vertices_[e.v[0]];
        const Vertice& B = vertices_[e.v[1]];
        const Vertice& C = vertices_[e.v[2]];
        // A triangle whose box, widened by the largest folga a box can have, holds no point of
        // any set is passed over before its box is taken (which divides): on a model denser
        // than the grid, most are.
        {
            const double xmin = std::min({A.x, B.x, C.x}), xmax = std::max({A.x, B.x, C.x});
            const double ymin = std::min({A.y, B.y, C.y}), ymax = std::max({A.y, B.y, C.y});
            const double lado = std::max(xmax - xmin, ymax - ymin);
            const double escala
                = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
            const double folga = 8e-9 * lado + 128.0 * DBL_EPSILON * 1e6 * (lado + escala);
            bool algum = false;
            for (size_t q = 0; q < nq && !algum; ++q) {
                const Eixo& ey = eixosY[mesmasYs[q]];
                const Eixo& ex = eixosX[mesmasXs[q]];
                algum = ey.primeiroAoMenos(ymin - folga) < ey.primeiroAcima(ymax + folga)
                    && ex.primeiroAoMenos(xmin - folga) < ex.primeiroAcima(xmax + folga);
            }
            if (!algum) {
                continue;
            }
        }
        if (!prepararTriangulo(A, B, C, larguraEstreita, &tri)) {
            continue;
        }
        for (size_t q = 0; q < nq; ++q) {
            Amostras& a = conjuntos[q];
            Linhas& L = porLinhas[mesmasYs[q]];
            if (L.de != k) {
                const Eixo& ey = eixosY[mesmasYs[q]];
                L.de = k;
                L.r0 = ey.primeiroAoMenos(tri.y0);
                L.r1 = std::max(L.r0, ey.primeiroAcima(tri.y1));
                if (tri.estreitar) {
                    L.lo.resize(L.r1 - L.r0);
                    L.hi.resize(L.r1 - L.r0);
                    L.tem.resize(L.r1 - L.r0);
                    for (size_t r = L.r0; r < L.r1; ++r) {
                        L.tem[r - L.r0] = faixaEm(tri, ey.v[r], &L.lo[r - L.r0], &L.hi[r - L.r0]);
                    }
                }
            }
            if (L.r0 >= L.r1) {
                continue;
            }
            const size_t mx = mesmasXs[q];
            if (colunasDe[mx] != k) {
                colunasDe[mx] = k;
                c0s[mx] = eixosX[mx].primeiroAoMenos(tri.x0);
                c1s[mx] = std::max(c0s[mx], eixosX[mx].primeiroAcima(tri.x1));
            }
            if (c0s[mx] >= c1s[mx]) {
                continue;
            }
            const Eixo& ex = eixosX[mx];
            const size_t nxs = a.xs.size();
            for (size_t r = L.r0; r < L.r1; ++r) {
                size_t c0 = c0s[mx];
                size_t c1 = c1s[mx];
                if (tri.estreitar) {
                    if (!L.tem[r - L.r0]) {
                        continue;
                    }
                    c0 = std::max(c0, ex.primeiroAoMenos(L.lo[r - L.r0]));
                    c1 = std::min(c1, ex.primeiroAcima(L.hi[r - L.r0]));
                }
                const double py = a.ys[r];
                const size_t base = nxs * r;
                for (size_t c = c0; c < c1; ++c) {
                    const size_t idx = base + c;
                    if (a.estado[idx] != kProcurar) {
                        continue;
                    }
                    double z;
                    if (cotaNoTriangulo(*tri.A, *tri.B, *tri.C, tri.w, tri.sinalW, tri.limiar,
                            a.xs[c], py, &z)) {
                        a.z[idx] = z;
                        a.estado[idx] = kAchado;
                        --faltam;
                    }
                }
            }
        }
    }
}

} // namespace Terreno
