#include "GradeAmostral.h"

#include <QtGlobal>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace GradeAmostral {

namespace {

// West, east, south and north of a sequence of points: the first makes the zero-size box at
// itself, each further one widens it.
struct Limites {
    bool vazio = true;
    bool finito = true;
    double oeste = 0.0;
    double leste = 0.0;
    double sul = 0.0;
    double norte = 0.0;

    void incluir(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            finito = false;
            return;
        }
        if (vazio) {
            oeste = leste = x;
            sul = norte = y;
            vazio = false;
            return;
        }
        oeste = std::min(oeste, x);
        leste = std::max(leste, x);
        sul = std::min(sul, y);
        norte = std::max(norte, y);
    }
};

// The column (or row) of the terrain index that Terreno::cotaEm looks in for the coordinate v,
// by its own expressions; −1 where cotaEm answers false before looking.
int32_t celulaDoIndice(double v, double origem, double celula, int32_t n)
{
    if (!std::isfinite(v)) {
        return -1;
    }
    const double c = (v - origem) / celula;
    if (c < -1e-9 || c > n + 1e-9) {
        return -1;
    }
    if (!(c > 0.0)) {
        return 0;
    }
    if (c >= static_cast<double>(n - 1)) {
        return n - 1;
    }
    return static_cast<int32_t>(c);
}

// Terreno::cotaEm's test and interpolation in one triangle, the same expressions in the same
// order, so that the elevation is the same to the bit. limiar (0 or below) lets a numerator
// reject its point before the division: λ = n / w < −1e-9 follows from n·sign(w) <
// −(1e-9 + 1e-6)·|w| with room to spare for the division's rounding; points nearer the edges
// take the division. A limiar of −infinity turns that off.
inline bool cotaNoTriangulo(const Vertice& A, const Vertice& B, const Vertice& C, double w,
    double sinalW, double limiar, double px, double py, double* z)
{
    const double n1 = (B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y);
    if (n1 * sinalW < limiar) {
        return false;
    }
    const double l1 = n1 / w;
    if (l1 < -1e-9) {
        return false;
    }
    const double n2 = (C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y);
    if (n2 * sinalW < limiar) {
        return false;
    }
    const double l2 = n2 / w;
    if (l2 < -1e-9) {
        return false;
    }
    if (1.0 - l1 - l2 < -1e-9) {
        return false;
    }
    *z = C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
    return true;
}

void amostrarUmAUm(const Terreno::Mdt& mdt, Amostras* conjuntos, int n)
{
    for (int q = 0; q < n; ++q) {
        Amostras& a = conjuntos[q];
        const size_t nxs = a.xs.size();
        for (size_t r = 0; r < a.ys.size(); ++r) {
            for (size_t c = 0; c < nxs; ++c) {
                const size_t k = c + nxs * r;
                double z = 0.0;
                if (a.estado[k] == kProcurar
                    && Terreno::cotaEm(mdt, QPointF(a.xs[c], a.ys[r]), &z)) {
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

// Whether cell index k lies in a triangle's range of index cells whose first and last cells are
// known only within [lo0, hi0] and [lo1, hi1]: yes, no, or ask the cell's list.
enum Pertence { kNao, kSim, kTalvez };

inline Pertence pertence(int32_t k, int32_t lo0, int32_t hi0, int32_t lo1, int32_t hi1)
{
    if (k < lo0 || k > hi1) {
        return kNao;
    }
    return k >= hi0 && k <= lo1 ? kSim : kTalvez;
}

// Truncation toward zero clamped into [0, n − 1], as the index maps a box to its cells.
int32_t limitada(double v, int32_t n)
{
    if (!(v > 0.0)) {
        return 0;
    }
    if (v >= static_cast<double>(n - 1)) {
        return n - 1;
    }
    return static_cast<int32_t>(v);
}

// One triangle as the sampler meets it.
struct Triangulo {
    const Vertice* A = nullptr;
    const Vertice* B = nullptr;
    const Vertice* C = nullptr;
    double w = 0.0;
    // Every point that the triangle's test accepts and whose index cell lists the triangle lies
    // in this box.
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    // The index cells that list the triangle: first and last column, first and last row, each
    // known within two values (the index maps the box by multiplying by the inverse of its cell
    // or by dividing by the cell; they differ only on a cell boundary).
    int32_t c0lo = 0, c0hi = 0, c1lo = 0, c1hi = 0;
    int32_t r0lo = 0, r0hi = 0, r1lo = 0, r1hi = 0;
    // Well shaped and finite: a numerator may reject a point before its division (limiar), and
    // faixaEm narrows each row to the triangle's span.
    bool descarteRapido = false;
    double folga = 0.0;
    double margemFaixa = 0.0; // rounding of the edge crossings
    // Rows are narrowed only for triangles wider than a few cells; for smaller ones the box's
    // columns cost less than finding the spans.
    bool estreitar = false;
    double sinalW = 1.0;
    double limiar = -INFINITY; // −(1e-9 + 1e-6)·|w| when descarteRapido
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

// False for a triangle that cotaEm passes over (|w| < 1e-15).
bool prepararTriangulo(const Vertice* v, const Terreno::IndiceMdt& ind, double inverso,
    double larguraEstreita, Triangulo* tri)
{
    const Vertice& A = v[0];
    const Vertice& B = v[1];
    const Vertice& C = v[2];
    const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
    if (std::fabs(w) < 1e-15) {
        return false;
    }
    tri->A = &A;
    tri->B = &B;
    tri->C = &C;
    tri->w = w;
    tri->descarteRapido = false;
    tri->estreitar = false;
    tri->sinalW = w > 0.0 ? 1.0 : -1.0;
    tri->limiar = -INFINITY;

    const double xmin = std::min({A.x, B.x, C.x});
    const double xmax = std::max({A.x, B.x, C.x});
    const double ymin = std::min({A.y, B.y, C.y});
    const double ymax = std::max({A.y, B.y, C.y});
    const auto faixa = [&](double v, double origem, int32_t n, int32_t* lo, int32_t* hi) {
        const double q = (v - origem) * inverso;
        const int32_t a = limitada(q, n);
        // The two mappings can only disagree next to a whole number of cells (or out of range).
        const bool perto = !(std::fabs(q) < 1e9)
            || std::fabs(q - static_cast<double>(static_cast<int64_t>(q + 0.5))) < 1e-6;
        const int32_t b = perto ? limitada((v - origem) / ind.celula, n) : a;
        *lo = std::min(a, b);
        *hi = std::max(a, b);
    };
    faixa(xmin, ind.x0, ind.nx, &tri->c0lo, &tri->c0hi);
    faixa(xmax, ind.x0, ind.nx, &tri->c1lo, &tri->c1hi);
    faixa(ymin, ind.y0, ind.ny, &tri->r0lo, &tri->r0hi);
    faixa(ymax, ind.y0, ind.ny, &tri->r1lo, &tri->r1hi);

    // The box of those index cells. A query maps a point to column k when (x − x0) / celula lies
    // in [k, k + 1), down to −1e-9 for the first column and up to nx + 1e-9 for the last; the
    // margin covers the rounding of the coordinates.
    const double margemX
        = 1e-9 * ind.celula + 64.0 * DBL_EPSILON * (std::fabs(ind.x0) + ind.nx * ind.celula);
    const double margemY
        = 1e-9 * ind.celula + 64.0 * DBL_EPSILON * (std::fabs(ind.y0) + ind.ny * ind.celula);
    tri->x0 = ind.x0 + (tri->c0lo - 2e-9) * ind.celula - margemX;
    tri->x1 = ind.x0 + (tri->c1hi + 1 + 2e-9) * ind.celula + margemX;
    tri->y0 = ind.y0 + (tri->r0lo - 2e-9) * ind.celula - margemY;
    tri->y1 = ind.y0 + (tri->r1hi + 1 + 2e-9) * ind.celula + margemY;

    // Points that the test accepts lie within `folga` of the triangle's own box: 1e-9 of a
    // height from the barycentric tolerance, and the rounding of the barycentric expressions,
    // which grows with the triangle's aspect (razao bounds its longest side over its lowest
    // height). A sliver beyond 1e6, or a triangle with a non-finite coordinate (whose NaN test
    // accepts every point), keeps the box of its index cells.
    const double lado = std::max(xmax - xmin, ymax - ymin);
    const double escala
        = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
    if (1.5 * lado * lado <= 1e6 * std::fabs(w)) {
        const double razao = 1.5 * lado * lado / std::fabs(w);
        const double folga = 4e-9 * lado + 64.0 * DBL_EPSILON * razao * (lado + escala);
        tri->descarteRapido = std::isfinite(escala) && std::isfinite(w);
        tri->folga = folga;
        // An edge crossing x = Px + (y − Py)·(Qx − Px)/(Qy − Py) is off by a few ulps of the
        // coordinates, times the edge's run over rise; spans of edges flatter than 1:1e6 are
        // taken whole instead.
        tri->margemFaixa = 64.0 * DBL_EPSILON * escala * 1e6;
        tri->estreitar = tri->descarteRapido && xmax - xmin > larguraEstreita;
        if (tri->descarteRapido) {
            tri->limiar = -(1e-9 + 1e-6) * std::fabs(w);
        }
        tri->x0 = std::max(tri->x0, xmin - folga);
        tri->x1 = std::min(tri->x1, xmax + folga);
        tri->y0 = std::max(tri->y0, ymin - folga);
        tri->y1 = std::min(tri->y1, ymax + folga);
    }
    return true;
}

// Whether the index cell (coluna, linha) lists triangle t: a search in its ascending list.
bool listado(const Terreno::IndiceMdt& ind, int32_t coluna, int32_t linha, int32_t t)
{
    const size_t celula
        = static_cast<size_t>(linha) * static_cast<size_t>(ind.nx) + static_cast<size_t>(coluna);
    const auto inicio = ind.ids.begin() + ind.inicio[celula];
    const auto fim = ind.ids.begin() + ind.inicio[celula + 1];
    return std::binary_search(inicio, fim, t);
}

} // namespace

bool caixaDaGrade(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    Caixa* caixa, std::vector<QPolygonF>* poligonos)
{
    poligonos->clear();
    Limites b;
    for (const std::vector<QPointF>& pol : recortes) {
        for (const QPointF& v : pol) {
            b.incluir(v.x(), v.y());
        }
        if (pol.size() > 2) {
            QPolygonF p;
            p.reserve(static_cast<qsizetype>(pol.size()));
            for (const QPointF& v : pol) {
                p.append(v);
            }
            poligonos->push_back(std::move(p));
        }
    }
    if (poligonos->empty()) {
        for (const Terreno::Ponto3& p : mdt.pontos) {
            b.incluir(p.x, p.y);
        }
    }
    if (b.vazio || !b.finito) {
        return false;
    }
    caixa->x0 = b.oeste;
    caixa->y0 = b.sul;
    caixa->largura = b.leste - b.oeste;
    caixa->altura = b.norte - b.sul;
    return caixa->largura > 0.0 && caixa->altura > 0.0 && std::isfinite(caixa->largura)
        && std::isfinite(caixa->altura);
}

bool montarGrade(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    double celula, double divisor, double minima, Grade* grade)
{
    if (!caixaDaGrade(mdt, recortes, &grade->caixa, &grade->poligonos)) {
        return false;
    }
    const Caixa& b = grade->caixa;
    double c = celula;
    if (!(c > 0.0) || !std::isfinite(c)) {
        c = std::clamp(std::sqrt(b.largura * b.altura) / divisor, minima, 25.0);
    }
    grade->celula = limitarCelula(b.largura, b.altura, c);
    grade->nx = celulasAoLongo(b.largura, grade->celula);
    grade->ny = celulasAoLongo(b.altura, grade->celula);
    return true;
}

QImage imagemDaGrade(int32_t nx, int32_t ny)
{
    QImage img(std::max(1, nx), std::max(1, ny), QImage::Format_ARGB32);
    if (!img.isNull()) {
        img.fill(Qt::transparent);
    }
    return img;
}

double limitarCelula(double largura, double altura, double celula)
{
    double c = celula;
    while ((largura / c) * (altura / c) > kMaxCelulas) {
        c *= kFatorCelula;
    }
    const auto ao = [&](double lado) { return std::max(1.0, std::ceil(lado / c)); };
    while (ao(largura) * ao(altura) > 2.0 * kMaxCelulas) {
        c *= kFatorCelula;
    }
    return c;
}

int32_t celulasAoLongo(double lado, double celula)
{
    const double n = std::ceil(lado / celula);
    return n > 1.0 ? static_cast<int32_t>(n) : 1;
}

Recorte::Recorte(std::vector<QPolygonF> poligonos) : poligonos_(std::move(poligonos)) { }

void Recorte::linha(double y, const std::vector<double>& xs, unsigned char* dentro)
{
    std::fill(dentro, dentro + xs.size(), static_cast<unsigned char>(0));
    // containsPoint counts, for every edge that is not horizontal (fuzzy) and whose half-open
    // span [low y, high y) holds y, one crossing at x when x <= the point's x; odd is inside.
    // A NaN crossing never counts, so it is left out of the sorted list.
    const auto aresta = [&](const QPointF& p1, const QPointF& p2) {
        double x1 = p1.x();
        double y1 = p1.y();
        double x2 = p2.x();
        double y2 = p2.y();
        if (qFuzzyCompare(y1, y2)) {
            return;
        }
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (y >= y1 && y < y2) {
            const double x = x1 + ((x2 - x1) / (y2 - y1)) * (y - y1);
            if (!std::isnan(x)) {
                cortes_.push_back(x);
            }
        }
    };
    for (const QPolygonF& pol : poligonos_) {
        cortes_.clear();
        for (qsizetype i = 1; i < pol.size(); ++i) {
            aresta(pol[i - 1], pol[i]);
        }
        // The implicit closing edge, skipped when the last vertex equals the first (Qt's fuzzy
        // point equality, as containsPoint uses).
        if (pol.last() != pol.first()) {
            aresta(pol.last(), pol.first());
        }
        if (cortes_.empty()) {
            continue;
        }
        std::sort(cortes_.begin(), cortes_.end());
        size_t k = 0;
        for (size_t c = 0; c < xs.size(); ++c) {
            while (k < cortes_.size() && cortes_[k] <= xs[c]) {
                ++k;
            }
            if (k % 2 == 1) {
                dentro[c] = 1;
            }
        }
    }
}

Amostrador::Amostrador(const Terreno::Mdt& mdt, double y0, double celula, size_t nx, size_t ny)
    : mdt_(mdt), linhas_(linhasPorPedaco(nx))
{
    if (mdt.triangulos.size() < 3 || ny == 0) {
        return;
    }
    // A query builds (or refreshes) the model's index; the rasteriser reads that same index.
    Terreno::cotaEm(mdt, QPointF(0.0, 0.0), nullptr);
    const std::shared_ptr<const Terreno::IndiceMdt> indice = mdt.indice;
    const Terreno::IndiceMdt* ind = indice.get();
    const size_t nTriangulos = mdt.triangulos.size() / 3;
    if (!ind || ind->nx <= 0 || ind->ny <= 0
        || ind->nPontos != static_cast<int64_t>(mdt.pontos.size())
        || ind->nTriangulos != static_cast<int64_t>(nTriangulos)) {
        return;
    }

    // Band b holds rows [b·linhas, (b + 1)·linhas); its points lie within its rows' edges, up to
    // the rounding of their coordinates.
    const size_t nFaixas = (ny + linhas_ - 1) / linhas_;
    const double alturaFaixa = static_cast<double>(linhas_) * celula;
    const double margem
        = 1e-6 * celula + 64.0 * DBL_EPSILON * (std::fabs(y0) + static_cast<double>(ny) * celula);
    const double ultima = static_cast<double>(nFaixas - 1);
    const double porFaixa = 1.0 / alturaFaixa;
    // The bands ⌊a⌋ … ⌊b⌋ clamped to the grid's, a and b in bands from y0 (the margin covers the
    // rounding of the product).
    const auto faixas = [&](const Triangulo& tri, size_t* b0, size_t* b1) {
        const double a = (tri.y0 - y0 - margem) * porFaixa;
        const double b = (tri.y1 - y0 + margem) * porFaixa;
        if (!(b >= 0.0) || !(a < static_cast<double>(nFaixas))) {
            return false;
        }
        *b0 = a > 0.0 ? static_cast<size_t>(a) : 0;
        *b1 = b < ultima ? static_cast<size_t>(b) : static_cast<size_t>(ultima);
        return true;
    };

    // The triangles' vertices in order of first use, so that the passes below read nearby
    // memory rather than all over the model's points; the buckets then hold copies of the
    // vertices, so that a piece reads its triangles in one sweep.
    std::vector<int32_t> novo(mdt.pontos.size(), -1);
    std::vector<int32_t> vertices(3 * nTriangulos);
    std::vector<Vertice> pontos;
    pontos.reserve(std::min(mdt.pontos.size(), 3 * nTriangulos));
    for (size_t k = 0; k < 3 * nTriangulos; ++k) {
        const size_t v = static_cast<size_t>(mdt.triangulos[k]);
        if (novo[v] < 0) {
            novo[v] = static_cast<int32_t>(pontos.size());
            const Terreno::Ponto3& p = mdt.pontos[v];
            pontos.push_back({p.x, p.y, p.z});
        }
        vertices[k] = novo[v];
    }
    novo = {};
    const auto verticesDe = [&](size_t t, Vertice* v) {
        for (size_t i = 0; i < 3; ++i) {
            v[i] = pontos[static_cast<size_t>(vertices[3 * t + i])];
        }
    };

    // Counting pass, then the buckets filled in ascending triangle number; an entry takes 80
    // bytes, and a triangle usually reaches one band, sometimes two. A model whose triangles
    // would fill more than 4 entries each on average (huge triangles over a grid of many bands)
    // is sampled one query per point instead, with no buckets at all.
    const double inverso = 1.0 / ind->celula;
    constexpr uint32_t kFora = UINT32_MAX;
    std::vector<uint32_t> primeira(nTriangulos, kFora);
    std::vector<uint32_t> ultimaFaixa(nTriangulos, 0);
    inicioFaixa_.assign(nFaixas + 1, 0);
    Triangulo tri;
    Vertice v[3];
    int64_t total = 0;
    for (size_t t = 0; t < nTriangulos; ++t) {
        size_t b0, b1;
        verticesDe(t, v);
        if (prepararTriangulo(v, *ind, inverso, INFINITY, &tri) && faixas(tri, &b0, &b1)) {
            primeira[t] = static_cast<uint32_t>(b0);
            ultimaFaixa[t] = static_cast<uint32_t>(b1);
            for (size_t b = b0; b <= b1; ++b) {
                ++inicioFaixa_[b + 1];
            }
            total += static_cast<int64_t>(b1 - b0 + 1);
        }
    }
    if (total > 4 * static_cast<int64_t>(nTriangulos) + static_cast<int64_t>(nFaixas)) {
        inicioFaixa_.clear();
        return;
    }
    for (size_t b = 0; b < nFaixas; ++b) {
        inicioFaixa_[b + 1] += inicioFaixa_[b];
    }
    entradas_.reset(new Entrada[static_cast<size_t>(total)]);
    std::vector<int64_t> livre(inicioFaixa_.begin(), inicioFaixa_.end() - 1);
    for (size_t t = 0; t < nTriangulos; ++t) {
        if (primeira[t] == kFora) {
            continue;
        }
        verticesDe(t, v);
        for (size_t b = primeira[t]; b <= ultimaFaixa[t]; ++b) {
            Entrada& e = entradas_[static_cast<size_t>(livre[b]++)];
            e.t = static_cast<int32_t>(t);
            std::copy(v, v + 3, e.v);
        }
    }
    indice_ = indice;
}

void Amostrador::amostrar(size_t j0, Amostras* conjuntos, int n) const
{
    if (mdt_.triangulos.size() < 3) {
        return;
    }
    if (!indice_) {
        amostrarUmAUm(mdt_, conjuntos, n);
        return;
    }
    const Terreno::IndiceMdt& ind = *indice_;
    const size_t faixa = j0 / linhas_;
    if (faixa + 1 >= inicioFaixa_.size()) {
        return;
    }

    // The index column and row of every point's coordinates, by the query's own expressions.
    std::vector<std::vector<int32_t>> colunas(static_cast<size_t>(n));
    std::vector<std::vector<int32_t>> linhas(static_cast<size_t>(n));
    // (Sets sharing coordinates share these too; computing them again costs little.)
    int64_t faltam = 0;
    for (int q = 0; q < n; ++q) {
        const Amostras& a = conjuntos[q];
        std::vector<int32_t>& cq = colunas[static_cast<size_t>(q)];
        std::vector<int32_t>& lq = linhas[static_cast<size_t>(q)];
        cq.resize(a.xs.size());
        lq.resize(a.ys.size());
        for (size_t c = 0; c < a.xs.size(); ++c) {
            cq[c] = celulaDoIndice(a.xs[c], ind.x0, ind.celula, ind.nx);
        }
        for (size_t r = 0; r < a.ys.size(); ++r) {
            lq[r] = celulaDoIndice(a.ys[r], ind.y0, ind.celula, ind.ny);
        }
        for (const unsigned char e : a.estado) {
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
    std::vector<char> colunaIncerta(nq, 0);

    const double inverso = 1.0 / ind.celula;
    // Four spacings of the coarsest set's columns.
    double larguraEstreita = 0.0;
    for (const Eixo& e : eixosX) {
        larguraEstreita
            = std::max(larguraEstreita, e.inversoPasso > 0.0 ? 4.0 / e.inversoPasso : INFINITY);
    }
    Triangulo tri;
    for (int64_t k = inicioFaixa_[faixa]; k < inicioFaixa_[faixa + 1] && faltam > 0; ++k) {
        const Entrada& e = entradas_[static_cast<size_t>(k)];
        const int32_t t = e.t;
        if (!prepararTriangulo(e.v, ind, inverso, larguraEstreita, &tri)) {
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
            const std::vector<int32_t>& cq = colunas[mx];
            if (colunasDe[mx] != k) {
                colunasDe[mx] = k;
                size_t c0 = eixosX[mx].primeiroAoMenos(tri.x0);
                size_t c1 = eixosX[mx].primeiroAcima(tri.x1);
                // The columns are in index order: leave out those of index columns that do not
                // list the triangle, and note whether any left may or may not be listed.
                while (c0 < c1 && cq[c0] < tri.c0lo) {
                    ++c0;
                }
                while (c1 > c0 && (cq[c1 - 1] > tri.c1hi || cq[c1 - 1] < 0)) {
                    --c1;
                }
                c0s[mx] = c0;
                c1s[mx] = c1;
                colunaIncerta[mx] = c0 < c1
                    && (pertence(cq[c0], tri.c0lo, tri.c0hi, tri.c1lo, tri.c1hi) != kSim
                        || pertence(cq[c1 - 1], tri.c0lo, tri.c0hi, tri.c1lo, tri.c1hi) != kSim);
            }
            if (c0s[mx] >= c1s[mx]) {
                continue;
            }
            const Eixo& ex = eixosX[mx];
            const std::vector<int32_t>& lq = linhas[q];
            const size_t nxs = a.xs.size();
            for (size_t r = L.r0; r < L.r1; ++r) {
                const Pertence naLinha = pertence(lq[r], tri.r0lo, tri.r0hi, tri.r1lo, tri.r1hi);
                if (naLinha == kNao) {
                    continue;
                }
                size_t c0 = c0s[mx];
                size_t c1 = c1s[mx];
                if (tri.estreitar) {
                    if (!L.tem[r - L.r0]) {
                        continue;
                    }
                    c0 = std::max(c0, ex.primeiroAoMenos(L.lo[r - L.r0]));
                    c1 = std::min(c1, ex.primeiroAcima(L.hi[r - L.r0]));
                }
                const bool incerta = naLinha == kTalvez || colunaIncerta[mx];
                const double py = a.ys[r];
                const size_t base = nxs * r;
                for (size_t c = c0; c < c1; ++c) {
                    const size_t idx = base + c;
                    if (a.estado[idx] != kProcurar) {
                        continue;
                    }
                    if (incerta) {
                        const Pertence naColuna
                            = pertence(cq[c], tri.c0lo, tri.c0hi, tri.c1lo, tri.c1hi);
                        if (naColuna == kNao
                            || ((naLinha == kTalvez || naColuna == kTalvez)
                                && !listado(ind, cq[c], lq[r], t))) {
                            continue;
                        }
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

} // namespace GradeAmostral
