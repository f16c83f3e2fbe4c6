#include "IndiceMdt.h"
#include "TabelaAberta.h"
#include "TesteDoTriangulo.h"

#include <QLineF>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <tuple>

namespace Terreno {

namespace {

// How near the segment, in cells, a cell is read. A triangle is listed in every cell of its
// level where it could hold a point, so the cells the segment crosses would do; the margin covers
// the rounding of the walk and of the clip many times over.
constexpr double kMargem = 0.125;

// The segment's points are (ax + t·dx, ay + t·dy), t from 0 to 1; it ends at (bx, by). A point
// of it worked in doubles may lie up to `arredondamento` off its line: a caller's plan point rounds
// by about ε of its coordinates, which far from the origin is much more than the query's tolerance
// across a thin triangle.
struct Segmento {
    double ax, ay, dx, dy, bx, by;
    double arredondamento;
};

// The part [t0, t1] of the segment inside the box; false when it misses the box.
bool recortarNaCaixa(
    const Segmento& s, double x0, double x1, double y0, double y1, double* t0, double* t1)
{
    double de = 0.0, ate = 1.0;
    // The points with p·t ≤ q.
    const auto semiplano = [&](double p, double q) {
        if (p == 0.0) {
            return q >= 0.0;
        }
        const double t = q / p;
        if (p < 0.0) {
            de = std::max(de, t);
        } else {
            ate = std::min(ate, t);
        }
        return de <= ate;
    };
    if (semiplano(-s.dx, s.ax - x0) && semiplano(s.dx, x1 - s.ax) && semiplano(-s.dy, s.ay - y0)
        && semiplano(s.dy, y1 - s.ay)) {
        *t0 = de;
        *t1 = ate;
        return true;
    }
    return false;
}

// Columns c0 … c1 and rows r0 … r1 of a grid of unit cells [c, c + 1) × [r, r + 1).
struct Bloco {
    int64_t c0, c1, r0, r1;
};

// [⌊de⌋, ⌊ate⌋] within [menor, maior], clamped in doubles so that a coordinate far beyond the
// grid converts in range; false when empty.
bool inteiros(double de, double ate, int64_t menor, int64_t maior, int64_t* a, int64_t* b)
{
    const double x = std::max(std::floor(de), static_cast<double>(menor));
    const double y = std::min(std::floor(ate), static_cast<double>(maior));
    if (!(x <= y)) {
        return false;
    }
    *a = static_cast<int64_t>(x);
    *b = static_cast<int64_t>(y);
    return true;
}

// f(c, r), once each, for the cells of the block that the segment from (u0, v0) to (u1, v1), in
// cell units, passes within `margem` of: step by step along its longer axis, the cells across
// that the step's stretch spans, at most three with a margin below a quarter.
template <class F>
void percorrerCelulas(double u0, double v0, double u1, double v1, double margem, Bloco b, F&& f)
{
    const bool trocado = std::fabs(v1 - v0) > std::fabs(u1 - u0);
    if (trocado) {
        std::swap(u0, v0);
        std::swap(u1, v1);
        b = {b.r0, b.r1, b.c0, b.c1};
    }
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double inclinacao = u1 > u0 ? (v1 - v0) / (u1 - u0) : 0.0;
    int64_t primeira, ultima;
    if (!inteiros(u0 - margem, u1 + margem, b.c0, b.c1, &primeira, &ultima)) {
        return;
    }
    for (int64_t c = primeira; c <= ultima; ++c) {
        const double de = std::max(u0, static_cast<double>(c) - margem);
        const double ate = std::min(u1, static_cast<double>(c + 1) + margem);
        const double va = v0 + (de - u0) * inclinacao, vb = v0 + (ate - u0) * inclinacao;
        int64_t r0, r1;
        if (!inteiros(std::min(va, vb) - margem, std::max(va, vb) + margem, b.r0, b.r1, &r0, &r1)) {
            continue;
        }
        for (int64_t r = r0; r <= r1; ++r) {
            if (trocado) {
                f(r, c);
            } else {
                f(c, r);
            }
        }
    }
}

// f(coluna, linha) for the cells of a level near the segment, in the tiles that exist: the
// segment is clipped to the level's extent, and it walks the groups of tiles it crosses, in each
// group that holds a tile the tiles, and in each tile that exists the cells. The work follows
// the groups, tiles and cells crossed.
template <class F>
void celulasDoNivel(const IndiceMdt& ind, int nivel, const IndiceMdt::Extensao& e,
    const IndiceMdt::TabelaDeGrupos& grupos, const IndiceMdt::TabelaDeLadrilhos& ladrilhos,
    const Segmento& s, F&& f)
{
    if (e.c0 > e.c1 || e.r0 > e.r1) {
        return;
    }
    constexpr int64_t K = kLadoDoLadrilho;
    const IndiceMdt::Nivel& n = ind.niveis[nivel];
    const double lado = std::ldexp(ind.celula0, nivel);
    const auto borda = [&](double origem, int64_t celula) {
        return origem + static_cast<double>(celula) * lado;
    };
    const double folga = 2.0 * kMargem * lado;
    double t0, t1;
    if (!recortarNaCaixa(s, borda(ind.x0, K * e.c0) - folga, borda(ind.x0, K * (e.c1 + 1)) + folga,
            borda(ind.y0, K * e.r0) - folga, borda(ind.y0, K * (e.r1 + 1)) + folga, &t0, &t1)) {
        return;
    }
    const IndiceMdt::EmCelulas a = ind.emCelulas(nivel, s.ax + t0 * s.dx, s.ay + t0 * s.dy);
    const IndiceMdt::EmCelulas b = ind.emCelulas(nivel, s.ax + t1 * s.dx, s.ay + t1 * s.dy);
    constexpr int64_t G = IndiceMdt::kLadoDoGrupo;
    const auto ladrilhosDoGrupo = [&](int64_t gc, int64_t gr) {
        if (!grupos.procurar(IndiceMdt::chaveDoLadrilho(
                nivel, static_cast<uint64_t>(gc), static_cast<uint64_t>(gr)))) {
            return;
        }
        const double k = static_cast<double>(K);
        const Bloco doGrupo{std::max(e.c0, G * gc), std::min(e.c1, G * gc + G - 1),
            std::max(e.r0, G * gr), std::min(e.r1, G * gr + G - 1)};
        percorrerCelulas(a.u / k, a.v / k, b.u / k, b.v / k, kMargem / k, doGrupo,
            [&](int64_t lc, int64_t lr) {
                if (!ladrilhos.procurar(IndiceMdt::chave(nivel, K * lc, K * lr))) {
                    return;
                }
                const Bloco celulas{K * lc, std::min(K * lc + K - 1, n.colunas - 1), K * lr,
                    std::min(K * lr + K - 1, n.linhas - 1)};
                percorrerCelulas(a.u, a.v, b.u, b.v, kMargem, celulas, f);
            });
    };
    const double g = static_cast<double>(K * G);
    percorrerCelulas(a.u / g, a.v / g, b.u / g, b.v / g, kMargem / g,
        Bloco{e.c0 / G, e.c1 / G, e.r0 / G, e.r1 / G}, ladrilhosDoGrupo);
}

// A triangle, its vertices in the model's order.
struct Triangulo {
    Ponto3 v[3];
};

// A triangle's plan coordinates: unique points have unique ones, so they name the triangle.
struct PlantaDoTriangulo {
    double x[3], y[3];
    bool operator==(const PlantaDoTriangulo& o) const
    {
        return x[0] == o.x[0] && y[0] == o.y[0] && x[1] == o.x[1] && y[1] == o.y[1]
            && x[2] == o.x[2] && y[2] == o.y[2];
    }
};

struct RegrasDaPlanta {
    // No vertex of a model is infinite.
    static PlantaDoTriangulo vazia()
    {
        constexpr double inf = INFINITY;
        return {{inf, inf, inf}, {inf, inf, inf}};
    }
    static uint64_t espalhar(const PlantaDoTriangulo& p)
    {
        uint64_t h = 0x243f6a8885a308d3ull;
        for (int i = 0; i < 3; ++i) {
            for (const double v : {p.x[i], p.y[i]}) {
                uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
                h ^= h >> 32;
            }
        }
        return h;
    }
};

// The triangles met, each once: a triangle is listed in several cells, and copied into several
// tiles.
class Candidatos {
public:
    void juntar(const Ponto3& A, const Ponto3& B, const Ponto3& C)
    {
        if (vistos_.incluir({{A.x, B.x, C.x}, {A.y, B.y, C.y}}).second) {
            lista_.push_back({{A, B, C}});
        }
    }

    const std::vector<Triangulo>& lista() const { return lista_; }

private:
    std::vector<Triangulo> lista_;
    TabelaAberta<PlantaDoTriangulo, void, RegrasDaPlanta> vistos_;
};

// The triangles listed in the cells near the segment, level by level, in both grids.
Candidatos candidatosPerto(const Mdt& mdt, const IndiceMdt& ind, const Segmento& s)
{
    Candidatos candidatos;
    const auto juntar = [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
        candidatos.juntar(A, B, C);
        return false; // every triangle of the cell
    };
    for (const int nivel : ind.ocupados) {
        celulasDoNivel(ind, nivel, ind.extensoes[nivel], ind.grupos, ind.ladrilhosPorChave, s,
            [&](int64_t c, int64_t r) {
                const IndiceMdt::Ladrilho* l;
                if (const IndiceMdt::Celula* cel = ind.celula(nivel, c, r, &l)) {
                    ind.paraCada(*l, *cel, -1, -1, juntar);
                }
            });
    }
    const IndiceMdt::CelulasLimitadas& finos = ind.limitados;
    for (const int nivel : finos.ocupados) {
        celulasDoNivel(ind, nivel, finos.extensoes[nivel], finos.grupos, finos.ladrilhosPorChave, s,
            [&](int64_t c, int64_t r) {
                if (const uint32_t* o = finos.celula(nivel, c, r)) {
                    for (uint32_t k = o[0]; k < o[1]; ++k) {
                        const int* v = &mdt.triangulos[3 * size_t{finos.numeros[k]}];
                        juntar(mdt.pontos[static_cast<size_t>(v[0])],
                            mdt.pontos[static_cast<size_t>(v[1])],
                            mdt.pontos[static_cast<size_t>(v[2])]);
                    }
                }
            });
    }
    return candidatos;
}

// A triangle's part of the segment, and the elevations at its ends.
//
// The point query holds a point where each of the triangle's weights is at least
// −kToleranciaDosPesos: inside the triangle scaled by 1 + 3·kToleranciaDosPesos about its
// centroid, its held region, whose edges lie outside the triangle's by that share of their
// heights. Each edge's line meets the segment's at τ = −num / den. Where τ is known to about 1e−9
// of the segment (the bound from the rounding of num and den) and the segment crosses the edge at
// more than 2^−20 rad, τ is used as it is: the clip of the triangle itself, the held region
// reaching past it by no more than 2^20 times its own width. Otherwise the segment runs nearly
// along the edge: τ is the quotient of two rounding-sized numbers, or the held region reaches far
// along the segment past the triangle (on the model's rim no other triangle covers that), and the
// edge is decided on the held region's vertices across the segment's line instead (Vista), a
// vertex within the plan points' rounding of the line counting as on it. A bounded triangle, a
// sliver, is decided so on every edge.
//
// A piece's end reads the triangle's plane, as the query does, where that agrees with the edge
// that cuts it there. On a steep triangle (a sliver whose third vertex stands off the line of the
// other two) the rounding of the plan point throws the plane far off; the end then reads the
// edge, linearly between its vertices, which is what the plane gives on the edge and never lies
// past the triangle's own elevations.

// τ's error stays below 8·ε·kCondicao, about 1e−9, of the segment where τ is used.
constexpr double kCondicao = 1048576.0;
// The sine of the smallest crossing angle at which τ is used, squared: 2^−40.
constexpr double kSenoMinimo2 = 1.0 / 1099511627776.0;
// How far the plane's elevation at a piece's end may stray from its edge's, in metres, and still be
// read: half the micrometre to which the pieces of a section meet the query.
constexpr double kErroDaCota = 5e-7;

// One end of a triangle's part of the segment: its t, and the edge that cuts there (from vertex
// `aresta` to the next), −1 where the segment itself ends; f, where the sides decide it, is the
// place along that edge from its first vertex (0 at a vertex, where the part ends at its
// triangle's extent).
struct Ponta {
    double t;
    int aresta;
    double f;
};

struct Parte {
    Ponta de, ate;
};

// The held region seen from the segment (a + t·D): for each vertex, its t and its offset across
// the segment's line times |D| (D × (v − a), positive to the left), and a bound on the rounding of
// the offsets and of the segment's plan points; and the t of the triangle's own vertices.
struct Vista {
    double t[3], o[3];
    double erro;
    double tVertice[3];

    // −1, 0 or 1: vertex i's side of the segment's line, 0 within rounding: the query, asked at
    // the segment's points, may find them on either side.
    int lado(int i) const { return o[i] > erro ? 1 : o[i] < -erro ? -1 : 0; }
};

Vista vistaDaRegiao(const Segmento& s, const Triangulo& tri)
{
    const double dd = s.dx * s.dx + s.dy * s.dy;
    double t[3], o[3], maior = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double x = tri.v[i].x - s.ax, y = tri.v[i].y - s.ay;
        t[i] = (x * s.dx + y * s.dy) / dd;
        o[i] = s.dx * y - s.dy * x;
        maior = std::max(maior, std::fabs(s.dx * y) + std::fabs(s.dy * x));
    }
    // Scaled about the centroid, in these coordinates as in the plan.
    const double escala = 1.0 + 3.0 * kToleranciaDosPesos;
    const double tg = (t[0] + t[1] + t[2]) / 3.0, og = (o[0] + o[1] + o[2]) / 3.0;
    Vista v;
    for (int i = 0; i < 3; ++i) {
        v.tVertice[i] = t[i];
        v.t[i] = tg + escala * (t[i] - tg);
        v.o[i] = og + escala * (o[i] - og);
    }
    // The differences, the products and the scaling each round by a few ε of `maior`.
    v.erro = 16.0 * DBL_EPSILON * maior + s.arredondamento * std::sqrt(dd);
    return v;
}

// Edge e's cut of the part by the held region's vertices across the segment's line, sigma the
// triangle's turn; false when nothing is left:
//   - both ends of the region's edge on the line, to rounding: the segment runs along the edge,
//     held; no cut (the other edges, or the region's extent along the segment, end the part);
//   - both on one side: over the edge's extent the line passes it on that side, inside (no cut)
//     when the third vertex lies across the line from them, else missing the region;
//   - otherwise the line crosses the edge, at the ratio of its ends' offsets (well conditioned,
//     as they have opposite signs), or at the end that lies on the line; or, where the offsets
//     as they are cross further out, there: between the two, the query, asked at rounded points,
//     may answer either way.
bool cortarPelosLados(const Vista& vista, double sigma, int e, Parte* p)
{
    const int u = e, w = (e + 1) % 3;
    const int lu = vista.lado(u), lw = vista.lado(w);
    if (lu == lw) {
        return lu == 0 || vista.lado((e + 2) % 3) != lu;
    }
    const double ou = vista.o[u], ow = vista.o[w];
    const double cruza = ou * ow < 0.0 ? std::clamp(ou / (ou - ow), 0.0, 1.0) : NAN;
    const double f = lu == 0 ? 0.0 : lw == 0 ? 1.0 : cruza;
    const auto em = [&](double g) {
        return g == 1.0 ? vista.t[w] : vista.t[u] + g * (vista.t[w] - vista.t[u]);
    };
    const double t = em(f), tCruza = std::isnan(cruza) ? t : em(cruza);
    // Past the crossing, the line runs to the side of the edge that u lies on relative to the
    // line: inside when that is the triangle's turn.
    if ((lu > lw ? 1.0 : -1.0) == sigma) {
        const Ponta de = tCruza < t ? Ponta{tCruza, e, cruza} : Ponta{t, e, f};
        if (de.t > p->de.t) {
            p->de = de;
        }
    } else {
        const Ponta ate = tCruza > t ? Ponta{tCruza, e, cruza} : Ponta{t, e, f};
        if (ate.t < p->ate.t) {
            p->ate = ate;
        }
    }
    return true;
}

// The part within the triangle's extent along the segment, ending at a vertex where that is nearer
// than its cut. (Along a sliver the held region reaches past its vertices by 3·kToleranciaDosPesos
// of the sliver's length, which no query asked at a rounded point can tell from outside.)
void naExtensao(const Vista& vista, Parte* p)
{
    const double* t = vista.tVertice;
    int primeiro = 0, ultimo = 0;
    for (int i = 1; i < 3; ++i) {
        primeiro = t[i] < t[primeiro] ? i : primeiro;
        ultimo = t[i] > t[ultimo] ? i : ultimo;
    }
    if (t[primeiro] > p->de.t) {
        p->de = {t[primeiro], primeiro, 0.0};
    }
    if (t[ultimo] < p->ate.t) {
        p->ate = {t[ultimo], ultimo, 0.0};
    }
}

// What recortarNoTriangulo clips to where τ decides: the triangle itself, or its held region; or
// its held region by the sides on every edge, as for a sliver, across whose height the plan points'
// rounding moves the crossings far along the segment and a vertex within that rounding of the line
// is on it.
enum class Recorte { triangulo, regiao, lados };

// Edge e's inward normal N (sigma the triangle's turn), and N·(a − u) and N·D in their two parts
// (x and y), a the segment's start, D its direction, u the edge's first vertex: N·(P(t) − u) =
// num + t·den.
struct Normal {
    double nx, ny, numX, numY, denX, denY, num, den;
};

Normal normalDaAresta(const Segmento& s, const Triangulo& tri, double sigma, int e)
{
    const Ponto3& ini = tri.v[e];
    const Ponto3& fim = tri.v[(e + 1) % 3];
    Normal n;
    n.nx = sigma * -(fim.y - ini.y);
    n.ny = sigma * (fim.x - ini.x);
    n.numX = n.nx * (s.ax - ini.x);
    n.numY = n.ny * (s.ay - ini.y);
    n.denX = n.nx * s.dx;
    n.denY = n.ny * s.dy;
    n.num = n.numX + n.numY;
    n.den = n.denX + n.denY;
    return n;
}

// The part [de, ate] that τ left, cut by the sides at the edges of `pelosLados` (a bit per edge);
// out of line, so that the common clip stays small. False when nothing is left. num and den are
// each within a few ε of their parts: an edge certainly held at both ends of the segment, corte
// included, cuts nothing; one certainly outside the band (faixa) at both ends, by more than the
// plan points' rounding, leaves nothing; the sides decide the others.
[[gnu::noinline]] bool cortarPelosLados(const Segmento& s, const Triangulo& tri, double sigma,
    unsigned pelosLados, double corte, double faixa, Parte* p)
{
    Vista vista;
    bool visto = false;
    Parte lados{{-INFINITY, -1, NAN}, {INFINITY, -1, NAN}};
    for (int e = 0; e < 3; ++e) {
        if (!(pelosLados & (1u << e))) {
            continue;
        }
        const Normal n = normalDaAresta(s, tri, sigma, e);
        const double erroA = 4.0 * DBL_EPSILON * (std::fabs(n.numX) + std::fabs(n.numY));
        const double erroB = erroA + 4.0 * DBL_EPSILON * (std::fabs(n.denX) + std::fabs(n.denY));
        if (n.num + corte > erroA && n.num + n.den + corte > erroB) {
            continue;
        }
        const double alem = faixa + s.arredondamento * (std::fabs(n.nx) + std::fabs(n.ny));
        if (n.num + alem < -erroA && n.num + n.den + alem < -erroB) {
            return false;
        }
        if (!visto) {
            vista = vistaDaRegiao(s, tri);
            visto = true;
        }
        if (!cortarPelosLados(vista, sigma, e, &lados)) {
            return false;
        }
    }
    if (visto) {
        if (lados.de.t > p->de.t) {
            p->de = lados.de;
        }
        if (lados.ate.t < p->ate.t) {
            p->ate = lados.ate;
        }
        // An edge along the segment cuts nothing: the part ends where the region does.
        naExtensao(vista, p);
    }
    return p->ate.t - p->de.t > 1e-12;
}

// The part of the segment in a triangle of the test's w, one that holds points: as `recorte` says
// where τ decides, in the held region where the sides do. False when it is empty or no longer than
// 1e−12 of the segment.
[[gnu::always_inline]] inline bool recortarNoTriangulo(
    const Segmento& s, const Triangulo& tri, double w, Recorte recorte, Parte* p)
{
    const double sigma = w > 0 ? 1.0 : -1.0;
    // An edge's held side is N·(P − u) ≥ −faixa: N·(v − u) = |w| for the third vertex v.
    const double faixa = kToleranciaDosPesos * std::fabs(w);
    const double corte = recorte == Recorte::triangulo ? 0.0 : faixa;
    const double senoMinimo2 = kSenoMinimo2 * (s.dx * s.dx + s.dy * s.dy);
    double de = 0.0, ate = 1.0;
    int arestaDe = -1, arestaAte = -1;
    unsigned pelosLados = 0;
    for (int e = 0; e < 3; ++e) {
        const Normal n = normalDaAresta(s, tri, sigma, e);
        // The rounding of num and den moves τ by up to 4·ε·(|numX| + |numY| + |τ|·(|denX| +
        // |denY|)) / |den|; here times den², so as not to wait for the division (strictly below,
        // so that a den of 0 never passes).
        const double escala = (std::fabs(n.numX) + std::fabs(n.numY)) * std::fabs(n.den)
            + std::fabs(n.num) * (std::fabs(n.denX) + std::fabs(n.denY));
        if (recorte == Recorte::lados || !(escala < kCondicao * (n.den * n.den))
            || n.den * n.den < senoMinimo2 * (n.nx * n.nx + n.ny * n.ny)) {
            pelosLados |= 1u << e;
            continue;
        }
        const double tau = -(n.num + corte) / n.den;
        if (n.den > 0) {
            if (tau > de) {
                de = tau;
                arestaDe = e;
            }
        } else if (tau < ate) {
            ate = tau;
            arestaAte = e;
        }
        if (de > ate + 1e-12) {
            return false;
        }
    }
    p->de = {de, arestaDe, NAN};
    p->ate = {ate, arestaAte, NAN};
    if (pelosLados != 0) {
        return cortarPelosLados(s, tri, sigma, pelosLados, corte, faixa, p);
    }
    return ate - de > 1e-12;
}

// Edge i's elevation, linearly between its vertices, at the place along it nearest (x, y), and in
// *d2 that place's squared distance from the point (x, y being relative to the segment's start,
// as the edge's vertices are made here).
double cotaNaAresta(const Segmento& s, const Triangulo& tri, int i, double x, double y, double* d2)
{
    const Ponto3& U = tri.v[i];
    const Ponto3& W = tri.v[(i + 1) % 3];
    const double ux = U.x - s.ax, uy = U.y - s.ay;
    const double ex = W.x - U.x, ey = W.y - U.y;
    const double px = x - ux, py = y - uy;
    const double f = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    const double rx = px - f * ex, ry = py - f * ey;
    *d2 = rx * rx + ry * ry;
    return f == 1.0 ? W.z : U.z + f * (W.z - U.z);
}

// The elevation at an end of a triangle's part where its plane, z there, strays from the edge that
// cuts there: the plane where it agrees to within kErroDaCota with that edge or with the edge
// nearest the end (at a corner of a sliver, the one the segment runs along); else that nearest
// edge's.
[[gnu::noinline]] double cotaPelaAresta(
    const Segmento& s, const Triangulo& tri, const Ponta& p, double z)
{
    const double px = p.t * s.dx, py = p.t * s.dy;
    const Ponto3& U = tri.v[p.aresta];
    const Ponto3& W = tri.v[(p.aresta + 1) % 3];
    double d2[3], cota[3];
    const double naCortante = std::isnan(p.f) // a cut by τ, on the edge's line
        ? cotaNaAresta(s, tri, p.aresta, px, py, &d2[0])
        : p.f == 1.0 ? W.z : U.z + p.f * (W.z - U.z);
    if (std::fabs(z - naCortante) <= kErroDaCota) {
        return z;
    }
    for (int i = 0; i < 3; ++i) {
        cota[i] = cotaNaAresta(s, tri, i, px, py, &d2[i]);
    }
    const int maisPerto = d2[0] <= d2[1] && d2[0] <= d2[2] ? 0 : d2[1] <= d2[2] ? 1 : 2;
    return std::fabs(z - cota[maisPerto]) <= kErroDaCota ? z : cota[maisPerto];
}

// The elevation at an end of a triangle's part: its plane there, by the query's weights, where
// that agrees to within kErroDaCota with the edge that cuts there (cotaPelaAresta otherwise); where
// the segment itself ends, or a box, the plane, within kErroDaCota of the triangle's elevations.
[[gnu::always_inline]] inline double cotaNaPonta(
    const Segmento& s, const Triangulo& tri, double w, const Ponta& p)
{
    const Ponto3 &A = tri.v[0], &B = tri.v[1], &C = tri.v[2];
    const double x = s.ax + p.t * s.dx, y = s.ay + p.t * s.dy;
    const double l1 = numeradorL1(A, B, C, x, y) / w, l2 = numeradorL2(A, B, C, x, y) / w;
    const double z = cotaPelosPesos(A, B, C, l1, l2);
    if (p.aresta < 0) {
        const double zmin = std::min({A.z, B.z, C.z}), zmax = std::max({A.z, B.z, C.z});
        return z < zmin - kErroDaCota ? zmin : z > zmax + kErroDaCota ? zmax : z;
    }
    // The plane less the edge's elevation where the line from the third vertex through the end
    // meets the edge is the third vertex's weight times its height over that: within the edge,
    // no more than the weight times the triangle's span of elevations, itself no more than
    // |zA − zC| + |zB − zC|.
    const double peso[3] = {l1, l2, 1.0 - l1 - l2};
    constexpr int kSeguinte[3] = {1, 2, 0}, kOposto[3] = {2, 0, 1};
    if (peso[p.aresta] >= 0.0 && peso[kSeguinte[p.aresta]] >= 0.0
        && std::fabs(peso[kOposto[p.aresta]]) * (std::fabs(A.z - C.z) + std::fabs(B.z - C.z))
            <= kErroDaCota) {
        return z;
    }
    return cotaPelaAresta(s, tri, p, z);
}

// A piece no longer than the plan points' rounding has no length the query can tell: one
// elevation, its ends' mean, rather than a steep triangle's rise across it.
TrechoLinha semSalto(const Segmento& s, TrechoLinha t)
{
    if (t.d1 - t.d0 <= s.arredondamento) {
        t.z0 = t.z1 = 0.5 * (t.z0 + t.z1);
    }
    return t;
}

// The intervals, sorted, joined where they overlap or touch.
std::vector<std::pair<double, double>> unidos(std::vector<std::pair<double, double>> v)
{
    std::sort(v.begin(), v.end());
    std::vector<std::pair<double, double>> r;
    for (const auto& [d0, d1] : v) {
        if (!r.empty() && d0 <= r.back().second) {
            r.back().second = std::max(r.back().second, d1);
        } else {
            r.emplace_back(d0, d1);
        }
    }
    return r;
}

// The stretches of [d0, d1] outside the intervals of `fora`, sorted and apart, each longer than
// minimo.
std::vector<std::pair<double, double>> descobertos(
    double d0, double d1, const std::vector<std::pair<double, double>>& fora, double minimo)
{
    std::vector<std::pair<double, double>> r;
    const auto emitir = [&](double de, double ate) {
        if (ate - de > minimo) {
            r.emplace_back(de, ate);
        }
    };
    double de = d0;
    for (const auto& [c0, c1] : fora) {
        if (c1 <= de) {
            continue;
        }
        if (c0 >= d1) {
            break;
        }
        emitir(de, std::min(c0, d1));
        de = std::max(de, c1);
    }
    if (de < d1) {
        emitir(de, d1);
    }
    return r;
}

// Where a normal triangle holds the segment's points by the query's own test, tolerance included:
// [d0, d1], in its held region.
struct Retido {
    double d0, d1;
    const Triangulo* tri;
    double w;
};

// Whether triangle tri's extent along the segment, widened by its held region's reach past its
// vertices, meets a stretch of `buracos` (in the segment's t, `buracos` in d, L the length).
bool pertoDosBuracos(const Segmento& s, const Triangulo& tri, double L,
    const std::vector<std::pair<double, double>>& buracos)
{
    const double dd = s.dx * s.dx + s.dy * s.dy;
    double t0 = INFINITY, t1 = -INFINITY;
    for (const Ponto3& v : tri.v) {
        const double t = ((v.x - s.ax) * s.dx + (v.y - s.ay) * s.dy) / dd;
        t0 = std::min(t0, t);
        t1 = std::max(t1, t);
    }
    const double folga = 1e-8 * (t1 - t0);
    return std::any_of(buracos.begin(), buracos.end(),
        [&](const auto& b) { return L * (t0 - folga) <= b.second && L * (t1 + folga) >= b.first; });
}

// What the normal triangles' pieces leave of the segment, `buracos`, filled where the query
// answers. Where a normal triangle's held region reaches there (past its piece, at a low angle to
// the model's rim, it can reach some way along the segment), the query answers from that
// triangle: its plane runs on, over the bounded triangles' pieces and over a hole that held
// regions and bounded triangles close whole (where the segment leaves the model, the pieces end
// where their triangles do). Only what no held region covers is a
// bounded triangle's, as its plane can be far off. A stretch of that no longer than the plan
// points' rounding is a piece of no length: across it a sliver's plane can swing by its whole
// range, and the query, asked at points rounded by as much, answers from what lies next to it
// where something does.
void preencherBuracos(const std::vector<Triangulo>& triangulos,
    const std::vector<TrechoLinha>& limitados,
    const std::vector<std::pair<double, double>>& buracos, const Segmento& s, double L,
    std::vector<TrechoLinha>* trechos)
{
    std::vector<Retido> retidos;
    std::vector<std::pair<double, double>> regioes;
    for (const Triangulo& tri : triangulos) {
        const double w = wDoTeste(tri.v[0], tri.v[1], tri.v[2]);
        Parte p;
        if (wSeguraPontos(w) && pertoDosBuracos(s, tri, L, buracos)
            && !caixaDoTriangulo(tri.v[0], tri.v[1], tri.v[2]).limitado
            && recortarNoTriangulo(s, tri, w, Recorte::regiao, &p)) {
            retidos.push_back({L * p.de.t, L * p.ate.t, &tri, w});
            regioes.emplace_back(L * p.de.t, L * p.ate.t);
        }
    }
    if (retidos.empty() && limitados.empty()) {
        return;
    }
    regioes = unidos(std::move(regioes));
    const double minimo = 1e-12 * L;
    // The part of hole b in the bounded triangle's piece q.
    const auto emComum = [&](const std::pair<double, double>& b, const TrechoLinha& q) {
        return std::make_pair(std::max(b.first, q.d0), std::min(b.second, q.d1));
    };
    std::vector<std::pair<double, double>> retem = regioes, alvos;
    for (const TrechoLinha& q : limitados) {
        retem.emplace_back(q.d0, q.d1);
    }
    retem = unidos(std::move(retem));
    for (const auto& b : buracos) {
        if (descobertos(b.first, b.second, retem, minimo).empty()) {
            alvos.push_back(b);
            continue;
        }
        for (const TrechoLinha& q : limitados) {
            const auto r = emComum(b, q);
            if (r.second - r.first > minimo) {
                alvos.push_back(r);
            }
        }
    }
    for (const auto& [a0, a1] : unidos(std::move(alvos))) {
        for (const Retido& h : retidos) {
            const double de = std::max(a0, h.d0), ate = std::min(a1, h.d1);
            if (ate - de > minimo) {
                trechos->push_back(semSalto(s,
                    {de, cotaNaPonta(s, *h.tri, h.w, {de / L, -1, NAN}), ate,
                        cotaNaPonta(s, *h.tri, h.w, {ate / L, -1, NAN})}));
            }
        }
    }
    // Whether a held region, or another bounded triangle's piece of some length, comes within the
    // plan points' rounding of [d0, d1].
    const auto vizinho = [&](double d0, double d1, const TrechoLinha& q) {
        const auto perto = [&](double c0, double c1) {
            return c0 <= d1 + s.arredondamento && c1 >= d0 - s.arredondamento;
        };
        return std::any_of(regioes.begin(), regioes.end(), [&](const auto& r) {
            return perto(r.first, r.second);
        }) || std::any_of(limitados.begin(), limitados.end(), [&](const TrechoLinha& o) {
            return &o != &q && o.d1 - o.d0 > s.arredondamento && perto(o.d0, o.d1);
        });
    };
    for (const TrechoLinha& q : limitados) {
        const auto cota = [&](double d) {
            return d == q.d0 ? q.z0
                : d == q.d1  ? q.z1
                             : q.z0 + (d - q.d0) / (q.d1 - q.d0) * (q.z1 - q.z0);
        };
        for (const auto& b : buracos) {
            const auto [r0, r1] = emComum(b, q);
            if (!(r1 - r0 > minimo)) {
                continue;
            }
            for (const auto& [d0, d1] : descobertos(r0, r1, regioes, minimo)) {
                if (d1 - d0 > s.arredondamento || !vizinho(d0, d1, q)) {
                    trechos->push_back(semSalto(s, {d0, cota(d0), d1, cota(d1)}));
                }
            }
        }
    }
}

// A bounded triangle's piece. It holds points only inside its box, as the query reads it: the
// part there, and within its held region's extent along the segment (its τ may meet far from it).
// Where all three vertices lie on the segment's line, to rounding, its plane says nothing along the
// segment (across a height below the plan points' rounding the query's answer swings with that
// rounding): the piece follows its edges, through the middle vertex.
void pecasDoLimitado(const Segmento& s, const Triangulo& tri, double w,
    const CaixaDoTriangulo& caixa, double L, std::vector<TrechoLinha>* limitados)
{
    Parte p;
    if (!recortarNoTriangulo(s, tri, w, Recorte::lados, &p)) {
        return;
    }
    const Vista vista = vistaDaRegiao(s, tri);
    naExtensao(vista, &p);
    double t0, t1;
    if (!recortarNaCaixa(s, caixa.x0, caixa.x1, caixa.y0, caixa.y1, &t0, &t1)) {
        return;
    }
    if (t0 > p.de.t) {
        p.de = {t0, -1, NAN};
    }
    if (t1 < p.ate.t) {
        p.ate = {t1, -1, NAN};
    }
    const double de = p.de.t, ate = p.ate.t;
    if (!(ate - de > 1e-12)) {
        return;
    }
    if (vista.lado(0) != 0 || vista.lado(1) != 0 || vista.lado(2) != 0) {
        limitados->push_back(
            {L * de, cotaNaPonta(s, tri, w, p.de), L * ate, cotaNaPonta(s, tri, w, p.ate)});
        return;
    }
    const double* t = vista.tVertice;
    int ordem[3] = {0, 1, 2};
    std::sort(ordem, ordem + 3, [&](int i, int j) { return t[i] < t[j]; });
    // Edge (i, j)'s elevation at the segment's t.
    const auto cota = [&](int i, int j, double x) {
        const double f = t[j] > t[i] ? std::clamp((x - t[i]) / (t[j] - t[i]), 0.0, 1.0) : 0.0;
        return f == 1.0 ? tri.v[j].z : tri.v[i].z + f * (tri.v[j].z - tri.v[i].z);
    };
    const int i = ordem[0], m = ordem[1], j = ordem[2];
    const double meio = t[m];
    if (meio - de > 1e-12) {
        const double fim = std::min(meio, ate);
        limitados->push_back({L * de, cota(i, m, de), L * fim, cota(i, m, fim)});
    }
    if (ate - meio > 1e-12) {
        const double ini = std::max(meio, de);
        limitados->push_back({L * ini, cota(m, j, ini), L * ate, cota(m, j, ate)});
    }
}

// The piece of the segment, of length L, in each triangle it crosses, by d0 (then d1, then the
// elevations, so that two triangles along one edge come in one order whatever the walk). Like the
// query, a bounded triangle gives only what no other triangle holds, tolerance included: the
// stretches that the normal triangles' pieces leave are filled afterwards (preencherBuracos).
std::vector<TrechoLinha> trechosNosTriangulos(
    const std::vector<Triangulo>& triangulos, const Segmento& s, double L)
{
    std::vector<TrechoLinha> trechos, limitados;
    for (const Triangulo& tri : triangulos) {
        const double w = wDoTeste(tri.v[0], tri.v[1], tri.v[2]);
        Parte p;
        if (!wSeguraPontos(w) || !recortarNoTriangulo(s, tri, w, Recorte::triangulo, &p)) {
            continue; // no point query answers from it
        }
        const CaixaDoTriangulo caixa = caixaDoTriangulo(tri.v[0], tri.v[1], tri.v[2]);
        if (caixa.limitado) {
            pecasDoLimitado(s, tri, w, caixa, L, &limitados);
        } else {
            trechos.push_back(semSalto(s,
                {L * p.de.t, cotaNaPonta(s, tri, w, p.de), L * p.ate.t,
                    cotaNaPonta(s, tri, w, p.ate)}));
        }
    }
    const auto ordenar = [&] {
        std::sort(trechos.begin(), trechos.end(), [](const TrechoLinha& p, const TrechoLinha& q) {
            return std::tie(p.d0, p.d1, p.z0, p.z1) < std::tie(q.d0, q.d1, q.z0, q.z1);
        });
    };
    ordenar();
    std::vector<std::pair<double, double>> buracos;
    const double minimo = 1e-12 * L;
    double coberto = 0.0;
    for (const TrechoLinha& t : trechos) {
        if (t.d0 - coberto > minimo) {
            buracos.emplace_back(coberto, t.d0);
        }
        coberto = std::max(coberto, t.d1);
    }
    if (L - coberto > minimo) {
        buracos.emplace_back(coberto, L);
    }
    const size_t antes = trechos.size();
    if (!buracos.empty()) {
        preencherBuracos(triangulos, limitados, buracos, s, L, &trechos);
    }
    if (trechos.size() > antes) {
        ordenar();
    }
    return trechos;
}

} // namespace

std::vector<TrechoLinha> cortarLinha(const Mdt& mdt, const QPointF& a, const QPointF& b)
{
    const double L = QLineF(a, b).length();
    if (mdt.triangulos.size() < 3 || !(L > 0.0) || !std::isfinite(L)) {
        return {};
    }
    const IndiceMdt& ind = indiceDe(mdt);
    if (!ind.valido) {
        return {};
    }
    const double ax = a.x(), ay = a.y(), dx = b.x() - ax, dy = b.y() - ay;
    const Segmento s{ax, ay, dx, dy, b.x(), b.y(),
        2.0 * DBL_EPSILON * (std::fabs(ax) + std::fabs(ay) + std::fabs(dx) + std::fabs(dy))};
    return trechosNosTriangulos(candidatosPerto(mdt, ind, s).lista(), s, L);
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
