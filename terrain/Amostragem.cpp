#include "AmostragemMdt.h"
#include "IndiceMdt.h"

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

void amostrarUmAUm(const Mdt& mdt, Amostras& a)
{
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
    // Every point that the triangle holds lies in this box (for a bounded triangle, every point
    // it holds is one of the box's).
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    double folga = 0.0;
    // Rows are narrowed to the triangle's span (vaoNaLinha) only for triangles wider than a few
    // columns; for smaller ones the box's columns cost less than finding the spans.
    bool estreitar = false;
    double margemDoVao = 0.0; // rounding of the edge crossings, where rows are narrowed
    double sinalW = 1.0;
    double limiar = -INFINITY; // the numerators' early rejection, or none
};

// The x span [*lo, *hi] of the row y that can hold points the triangle accepts: the x range of
// the triangle within the slab y ± folga (the pieces of its edges in the slab reach every corner
// of that part), widened by the folga and the rounding of the crossings. False when the slab
// misses the triangle.
inline bool vaoNaLinha(const Triangulo& t, double y, double* lo, double* hi)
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
    *lo = menor - t.folga - t.margemDoVao;
    *hi = maior + t.folga + t.margemDoVao;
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
    // Well shaped and finite: a numerator may reject a point before its division, and vaoNaLinha
    // may narrow the rows to the triangle's span.
    const bool descarteRapido = !caixa.limitado && std::isfinite(caixa.w);
    tri->limiar = descarteRapido ? limiarDe(caixa.w) : -INFINITY;
    tri->estreitar = descarteRapido && tri->x1 - tri->x0 > larguraEstreita;
    if (tri->estreitar) {
        // An edge crossing x = Px + (y − Py)·(Qx − Px)/(Qy − Py) is off by a few ulps of the
        // coordinates, times the edge's run over rise; spans of edges flatter than 1:1e6 are
        // taken whole instead.
        const double escala = std::max(
            {std::fabs(tri->x0), std::fabs(tri->x1), std::fabs(tri->y0), std::fabs(tri->y1)});
        tri->margemDoVao = 64.0 * DBL_EPSILON * escala * 1e6;
    }
    return true;
}

constexpr uint32_t kLimitado = uint32_t{1} << 31; // in an Alcance's b1: a bounded triangle
constexpr uint32_t kFora = UINT32_MAX;            // an Alcance's b0: no band

// The bands a triangle reaches, b0 … b1, with the kLimitado bit of b1 set for a bounded
// triangle; b0 is kFora for a triangle that reaches none or holds no point.
struct Alcance {
    uint32_t b0, b1;
};

// The bands of a sampler: band b holds [y0 + b·alturaFaixa, y0 + (b + 1)·alturaFaixa); its
// points lie within its edges, up to the rounding of their coordinates.
class Faixas {
public:
    Faixas(double y0, double altura, size_t n)
        : y0_(y0), porFaixa_(1.0 / altura), ultima_(static_cast<double>(n - 1)),
          n_(static_cast<double>(n)),
          margem_(1e-6 * altura + 64.0 * DBL_EPSILON * (std::fabs(y0) + n_ * altura))
    {
    }

    size_t quantas() const { return static_cast<size_t>(n_); }

    // Clamped to the grid's bands; the margin covers the rounding of the product.
    Alcance alcance(const CaixaDoTriangulo& c) const
    {
        const double a = (c.y0 - y0_ - margem_) * porFaixa_;
        const double b = (c.y1 - y0_ + margem_) * porFaixa_;
        if (!c.valido || !(b >= 0.0) || !(a < n_)) {
            return Alcance{kFora, 0};
        }
        const uint32_t b0 = a > 0.0 ? static_cast<uint32_t>(a) : 0;
        const uint32_t b1 = b < ultima_ ? static_cast<uint32_t>(b) : static_cast<uint32_t>(ultima_);
        return Alcance{b0, b1 | (c.limitado ? kLimitado : 0)};
    }

private:
    double y0_, porFaixa_, ultima_, n_, margem_;
};

// One pass over the triangles checks the model as the index does (every index in range, every
// vertex finite: false otherwise), copies each vertex at its first use into `vertices` (`novo`
// its number there), so that the sampling reads nearby memory rather than all over the model's
// points and names vertices in 32 bits, and counts each band's triangles one place after it in
// `inicioFaixa`; `total` the bands' entries in all.
bool copiarEContar(const Mdt& mdt, const Faixas& faixas, VetorGrande<uint32_t>& novo,
    std::vector<Ponto3>& vertices, VetorGrande<Alcance>& alcances,
    std::vector<int64_t>& inicioFaixa, int64_t* total)
{
    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    const size_t nTriangulos = tri.size() / 3;
    const int64_t nPontos = static_cast<int64_t>(p.size());
    novo.assign(p.size(), UINT32_MAX);
    reservarGrande(vertices, p.size());
    alcances.resize(nTriangulos);
    inicioFaixa.assign(faixas.quantas() + 1, 0);
    // The points are read at random: fetched a few triangles ahead.
    constexpr size_t kAdiante = 8;
    for (size_t t = 0; t < nTriangulos; ++t) {
        if (t + kAdiante < nTriangulos) {
            for (size_t k = 3 * (t + kAdiante); k < 3 * (t + kAdiante) + 3; ++k) {
                const size_t i = std::min<size_t>(static_cast<uint32_t>(tri[k]), p.size() - 1);
                __builtin_prefetch(&novo[i]);
                __builtin_prefetch(&p[i]);
            }
        }
        for (size_t k = 3 * t; k < 3 * t + 3; ++k) {
            const int i = tri[k];
            if (i < 0 || i >= nPontos) {
                return false;
            }
            uint32_t& n = novo[static_cast<size_t>(i)];
            if (n == UINT32_MAX) {
                const Ponto3& q = p[static_cast<size_t>(i)];
                if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
                    return false;
                }
                n = static_cast<uint32_t>(vertices.size());
                vertices.push_back(q);
            }
        }
        Alcance& a = alcances[t];
        a = faixas.alcance(caixaDoTriangulo(p[static_cast<size_t>(tri[3 * t])],
            p[static_cast<size_t>(tri[3 * t + 1])], p[static_cast<size_t>(tri[3 * t + 2])]));
        if (a.b0 != kFora) {
            const uint32_t b1 = a.b1 & ~kLimitado;
            for (size_t b = a.b0; b <= b1; ++b) {
                ++inicioFaixa[b + 1];
            }
            *total += static_cast<int64_t>(b1 - a.b0 + 1);
        }
    }
    return true;
}

// Calls f(triangle, band) for every band each triangle reaches, in the order of the query:
// ascending number, the bounded triangles after every other.
template <class F> void emOrdemDaConsulta(const VetorGrande<Alcance>& alcances, F&& f)
{
    for (const uint32_t limitados : {uint32_t{0}, kLimitado}) {
        for (size_t t = 0; t < alcances.size(); ++t) {
            const Alcance& a = alcances[t];
            if (a.b0 == kFora || (a.b1 & kLimitado) != limitados) {
                continue;
            }
            for (size_t b = a.b0; b <= (a.b1 & ~kLimitado); ++b) {
                f(t, b);
            }
        }
    }
}

} // namespace

Amostrador::~Amostrador()
{
    if (entradas_) {
        AlocadorGrande<Entrada>().deallocate(entradas_, nEntradas_);
    }
}

Amostrador::Amostrador(const Mdt& mdt, double y0, double alturaFaixa, size_t nFaixas) : mdt_(mdt)
{
    if (!tamanhoIndexavel(mdt) || nFaixas == 0 || nFaixas >= kLimitado || !(alturaFaixa > 0.0)) {
        return;
    }
    const size_t nTriangulos = mdt.triangulos.size() / 3;
    const Faixas faixas(y0, alturaFaixa, nFaixas);
    VetorGrande<uint32_t> novo;
    VetorGrande<Alcance> alcances;
    int64_t total = 0;
    if (!copiarEContar(mdt, faixas, novo, vertices_, alcances, inicioFaixa_, &total)) {
        vertices_ = {};
        inicioFaixa_.clear();
        return;
    }
    indexavel_ = true;

    // An entry takes 12 bytes, and a triangle usually reaches one band, sometimes two. A model
    // whose triangles would fill more than 4 entries each on average (huge triangles over a grid
    // of many bands) is sampled one query per point instead, with no buckets at all.
    if (total > 4 * static_cast<int64_t>(nTriangulos) + static_cast<int64_t>(nFaixas)) {
        inicioFaixa_.clear();
        vertices_ = {};
        umAUm_ = true;
        return;
    }
    for (size_t b = 0; b < nFaixas; ++b) {
        inicioFaixa_[b + 1] += inicioFaixa_[b];
    }
    nEntradas_ = static_cast<size_t>(total);
    entradas_ = AlocadorGrande<Entrada>().allocate(nEntradas_);
    std::vector<int64_t> livre(inicioFaixa_.begin(), inicioFaixa_.end() - 1);
    const std::vector<int>& tri = mdt.triangulos;
    emOrdemDaConsulta(alcances, [&](size_t t, size_t b) {
        entradas_[static_cast<size_t>(livre[b]++)] = Entrada{
            {novo[static_cast<size_t>(tri[3 * t])], novo[static_cast<size_t>(tri[3 * t + 1])],
                novo[static_cast<size_t>(tri[3 * t + 2])]}};
    });
}

namespace {

// The points of one set that the triangles of a band have not yet answered, rasterised one
// triangle at a time.
//
//           y ▲
//             │      ┌───────────C───────────┐
//    r1 − 1 ─ │ ·   ·│  ·   ·   / \  ·   ·   │·   ·
//             │      │         /   \         │
//             │ ·   ·│  ·   · /  ·  \  ·   · │·   ·
//             │      │       /       \       │
//        r0 ─ │ ·   ·│  ·   A┄┄┄┄┄┄┄┄┄B  ·   │·   ·
//             │      └───────────────────────┘
//             └──────┬───────────────────────┬────▶ x
//                    c0                      c1 − 1
//
// · a point of the set (xs × ys). The box: the triangle's, widened by its folga, where every
// point its test accepts lies; its points are those of rows r0 … r1 − 1 and columns c0 … c1 − 1.
// A┄┄B on a row: the triangle's x span within the slab y ± folga, widened by the folga and the
// crossings' rounding (lo … hi), taken only for triangles wider than a few columns, whose box
// holds many points the triangle does not.
//
// Each point still sought in a row's columns is tested by the triangle: the first triangle, in
// the band's order, whose test holds a point gives its elevation, as cotaEm would.
class Varredura {
public:
    explicit Varredura(Amostras& a) : a_(a), xs_(a.xs), ys_(a.ys)
    {
        for (const unsigned char e : a.estado) {
            faltam_ += e == kProcurar;
        }
        // Sixteen column spacings: narrowing a row to the triangle costs about what testing
        // that many of its points does.
        larguraEstreita_ = xs_.inversoPasso > 0.0 ? 16 / xs_.inversoPasso : INFINITY;
    }

    bool terminada() const { return faltam_ == 0; }
    double larguraEstreita() const { return larguraEstreita_; }

    void rasterizar(const Triangulo& t)
    {
        const size_t r0 = ys_.primeiroAoMenos(t.y0);
        const size_t r1 = std::max(r0, ys_.primeiroAcima(t.y1));
        if (r0 >= r1) {
            return;
        }
        const size_t c0 = xs_.primeiroAoMenos(t.x0);
        const size_t c1 = std::max(c0, xs_.primeiroAcima(t.x1));
        if (c0 >= c1) {
            return;
        }
        for (size_t r = r0; r < r1; ++r) {
            size_t de = c0, ate = c1;
            if (t.estreitar) {
                double lo, hi;
                if (!vaoNaLinha(t, ys_.v[r], &lo, &hi)) {
                    continue;
                }
                de = std::max(de, xs_.primeiroAoMenos(lo));
                ate = std::min(ate, xs_.primeiroAcima(hi));
            }
            rasterizarLinha(t, r, de, ate);
        }
    }

private:
    void rasterizarLinha(const Triangulo& t, size_t r, size_t c0, size_t c1)
    {
        const double py = ys_.v[r];
        const size_t base = xs_.n * r;
        unsigned char* estado = a_.estado.data() + base;
        double* z = a_.z.data() + base;
        for (size_t c = c0; c < c1; ++c) {
            if (estado[c] == kProcurar
                && cotaNoTriangulo(
                    *t.A, *t.B, *t.C, t.w, t.sinalW, t.limiar, xs_.v[c], py, &z[c])) {
                estado[c] = kAchado;
                --faltam_;
            }
        }
    }

    Amostras& a_;
    Eixo xs_, ys_;
    int64_t faltam_ = 0;
    double larguraEstreita_ = INFINITY;
};

} // namespace

void Amostrador::amostrar(size_t faixa, Amostras& amostras) const
{
    if (!indexavel_) {
        return;
    }
    if (umAUm_) {
        amostrarUmAUm(mdt_, amostras);
        return;
    }
    if (faixa + 1 >= inicioFaixa_.size()) {
        return;
    }
    Varredura varredura(amostras);
    Triangulo tri;
    // A band's triangles come from all along the model: their vertices are fetched a few
    // triangles ahead.
    constexpr int64_t kAdiante = 8;
    const int64_t fim = inicioFaixa_[faixa + 1];
    for (int64_t k = inicioFaixa_[faixa]; k < fim && !varredura.terminada(); ++k) {
        if (k + kAdiante < fim) {
            for (const uint32_t v : entradas_[static_cast<size_t>(k + kAdiante)].v) {
                __builtin_prefetch(&vertices_[v]);
            }
        }
        const Entrada& e = entradas_[static_cast<size_t>(k)];
        if (prepararTriangulo(vertices_[e.v[0]], vertices_[e.v[1]], vertices_[e.v[2]],
                varredura.larguraEstreita(), &tri)) {
            varredura.rasterizar(tri);
        }
    }
}

} // namespace Terreno
