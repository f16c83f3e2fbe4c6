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

// The segment's points are (ax + t·dx, ay + t·dy), t from 0 to 1; it ends at (bx, by).
struct Segmento {
    double ax, ay, dx, dy, bx, by;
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

// The part [tmin, tmax] of the segment inside a triangle, by a clip against its three edges.
//
// An edge's line meets the segment at τ = −num / den. Where that crossing is known to about
// 1e−9 of the segment (the bound from the rounding of num and den), or lies clearly off the
// segment, τ is used as it is. Otherwise the edge runs nearly along the segment, and τ is the
// quotient of two rounding-sized numbers: the two triangles of the edge would cut at unrelated
// places, leaving a gap, or let a piece run on along the edge's line past its triangle. Such an
// edge is decided by its ends' sides of the segment's line instead, exactly, with the
// triangulation's predicate:
//   - both ends on one side: the line stays on one side of the edge over the edge's extent, and
//     the third vertex's side says whether that is inside (no cut) or outside (no piece);
//   - on opposite sides (or one on the line): the line crosses the edge there, at a ratio of the
//     two ends' distances from it (well conditioned, as they have opposite signs), worked from
//     the edge's ends in (x, y) order, so that both triangles of the edge cut at the same double;
//   - both within the point query's tolerance of the line (1e−9 of the third vertex's height) or
//     within the coordinates' rounding, so along the edge: the edge's extent, from either
//     triangle (emendarTrechos keeps one). A rim edge that the segment follows just outside is
//     covered as the query covers it.
class LadosDaReta {
public:
    LadosDaReta(const Segmento& s, const Triangulo& tri, double w) : tri_(tri), w_(std::fabs(w))
    {
        const QPointF a(s.ax, s.ay), b(s.bx, s.by);
        double maior
            = std::max({std::fabs(s.ax), std::fabs(s.ay), std::fabs(s.bx), std::fabs(s.by)});
        for (const Ponto3& v : tri.v) {
            maior = std::max({maior, std::fabs(v.x), std::fabs(v.y)});
        }
        comprimento_ = std::hypot(s.dx, s.dy);
        resolucao_ = 4.0 * DBL_EPSILON * maior;
        const double dd = s.dx * s.dx + s.dy * s.dy;
        for (int i = 0; i < 3; ++i) {
            const Ponto3& v = tri.v[i];
            lado_[i] = orientacao(a, b, QPointF(v.x, v.y));
            afastamento_[i] = lado_[i] == 0 ? 0.0 : s.dx * (v.y - s.ay) - s.dy * (v.x - s.ax);
            t_[i] = ((v.x - s.ax) * s.dx + (v.y - s.ay) * s.dy) / dd;
        }
    }

    // Whether the segment's line runs along edge e within the point query's tolerance, 1e−9 of
    // the opposite vertex's height |w| / |edge|, or within the coordinates' own rounding, which
    // places the segment's points no nearer than that: both ends of the edge that near the line.
    bool aoLongo(int e) const
    {
        const Ponto3 &U = tri_.v[e], &W = tri_.v[(e + 1) % 3];
        const double aresta = std::hypot(W.x - U.x, W.y - U.y);
        const double limite = comprimento_ * (kToleranciaDosPesos * w_ + resolucao_ * aresta);
        return std::fabs(afastamento_[e]) * aresta <= limite
            && std::fabs(afastamento_[(e + 1) % 3]) * aresta <= limite;
    }

    // Edge e's cut of [tmin, tmax] by its ends' sides, sigma the triangle's turn; false when
    // nothing is left.
    bool recortar(int e, double sigma, double* tmin, double* tmax) const
    {
        const int u = e, w = (e + 1) % 3, oposto = (e + 2) % 3;
        const Ponto3 &U = tri_.v[u], &W = tri_.v[w];
        if (aoLongo(e)) { // the edge's extent
            *tmin = std::max(*tmin, std::min(t_[u], t_[w]));
            *tmax = std::min(*tmax, std::max(t_[u], t_[w]));
            return true;
        }
        if (lado_[u] == lado_[w]) {
            return lado_[oposto] != lado_[u];
        }
        double tx;
        if (lado_[u] == 0 || lado_[w] == 0) {
            tx = lado_[u] == 0 ? t_[u] : t_[w];
        } else {
            const bool troca = std::tie(W.x, W.y) < std::tie(U.x, U.y);
            const int p = troca ? w : u, q = troca ? u : w;
            const double f
                = std::clamp(afastamento_[p] / (afastamento_[p] - afastamento_[q]), 0.0, 1.0);
            tx = t_[p] + f * (t_[q] - t_[p]);
        }
        // Past the crossing, the line runs to the side of the edge that u lies on relative to the
        // line: inside when that is the triangle's turn.
        if ((lado_[u] > lado_[w] ? 1.0 : -1.0) == sigma) {
            *tmin = std::max(*tmin, tx);
        } else {
            *tmax = std::min(*tmax, tx);
        }
        return true;
    }

private:
    const Triangulo& tri_;
    double w_, comprimento_, resolucao_;
    int lado_[3];
    double afastamento_[3], t_[3];
};

// What is left of [de, ate] after one edge's cut; feito false when τ serves after all.
struct Corte {
    double de, ate;
    bool feito;
};

// Edge e's cut of [de, ate] where τ, off by up to erro, is not to be trusted: by the sides when
// the crossing may lie on the segment or the segment runs along the edge. Out of line, so that
// the common clip stays small.
[[gnu::noinline]] Corte cortarPelosLados(const Segmento& s, const Triangulo& tri, double w,
    double sigma, int e, double tau, double erro, double de, double ate)
{
    const LadosDaReta lados(s, tri, w);
    const bool foraDoSegmento = tau + erro < 0.0 || tau - erro > 1.0; // false for NaN
    if (foraDoSegmento && !lados.aoLongo(e)) {
        return {de, ate, false};
    }
    if (!lados.recortar(e, sigma, &de, &ate)) {
        return {INFINITY, -INFINITY, true};
    }
    return {de, ate, true};
}

// w is the triangle's wDoTeste, one that holds points.
bool recortarNoTriangulo(
    const Segmento& s, const Triangulo& tri, double w, double* tmin, double* tmax)
{
    // τ's error stays below 8·ε·kCondicao, about 1e−9, of the segment, where τ is used.
    constexpr double kCondicao = 1048576.0;
    const Ponto3* v = tri.v;
    const double sigma = w > 0 ? 1.0 : -1.0;
    double de = 0.0, ate = 1.0;
    for (int e = 0; e < 3; ++e) {
        const Ponto3& u = v[e];
        const Ponto3& q = v[(e + 1) % 3];
        const double nx = sigma * -(q.y - u.y);
        const double ny = sigma * (q.x - u.x);
        const double qx = nx * (s.ax - u.x), qy = ny * (s.ay - u.y);
        const double px = nx * s.dx, py = ny * s.dy;
        const double num = qx + qy;
        const double den = px + py;
        const double tau = -num / den;
        // The rounding of num and den moves τ by up to 4·ε·(|qx| + |qy| + |τ|·(|px| + |py|)) /
        // |den|; here times den², so as not to wait for the division (strictly below, so that a
        // den of 0 never passes).
        const double escala = (std::fabs(qx) + std::fabs(qy)) * std::fabs(den)
            + std::fabs(num) * (std::fabs(px) + std::fabs(py));
        bool feito = false;
        if (!(escala < kCondicao * (den * den))) {
            const Corte c = cortarPelosLados(
                s, tri, w, sigma, e, tau, 4.0 * DBL_EPSILON * escala / (den * den), de, ate);
            de = c.de;
            ate = c.ate;
            feito = c.feito;
        }
        if (!feito) {
            if (den > 0) {
                de = std::max(de, tau);
            } else {
                ate = std::min(ate, tau);
            }
        }
        if (de > ate + 1e-12) {
            return false;
        }
    }
    *tmin = de;
    *tmax = ate;
    return ate - de > 1e-12;
}

// The parts of a bounded triangle's piece p that no other piece covers, as the point query reads
// a bounded triangle only where no other triangle holds the point: its plane can be far off.
// cobertos is the union of the other pieces, sorted and apart.
void pedacosDescobertos(const TrechoLinha& p,
    const std::vector<std::pair<double, double>>& cobertos, double minimo,
    std::vector<TrechoLinha>* trechos)
{
    const auto cota = [&](double d) {
        return p.d1 > p.d0 ? p.z0 + (d - p.d0) / (p.d1 - p.d0) * (p.z1 - p.z0) : p.z0;
    };
    const auto emitir = [&](double de, double ate) {
        if (ate - de > minimo) {
            trechos->push_back(
                {de, de == p.d0 ? p.z0 : cota(de), ate, ate == p.d1 ? p.z1 : cota(ate)});
        }
    };
    double de = p.d0;
    for (const auto& [c0, c1] : cobertos) {
        if (c1 <= de) {
            continue;
        }
        if (c0 >= p.d1) {
            break;
        }
        emitir(de, std::min(c0, p.d1));
        de = std::max(de, c1);
    }
    if (de < p.d1) {
        emitir(de, p.d1);
    }
}

// The piece of the segment, of length L, in each triangle it crosses, by d0 (then d1, then the
// elevations, so that two triangles along one edge come in one order whatever the walk). The
// elevations are the point query's: its plane of the triangle, from the same weights, and like
// the query, a bounded triangle gives only what no other triangle covers.
std::vector<TrechoLinha> trechosNosTriangulos(
    const std::vector<Triangulo>& triangulos, const Segmento& s, double L)
{
    std::vector<TrechoLinha> trechos, limitados;
    for (const Triangulo& tri : triangulos) {
        const Ponto3 &A = tri.v[0], &B = tri.v[1], &C = tri.v[2];
        const double w = wDoTeste(A, B, C);
        double tmin, tmax;
        if (!wSeguraPontos(w) || !recortarNoTriangulo(s, tri, w, &tmin, &tmax)) {
            continue; // no point query answers from it
        }
        const auto cota = [&](double t) {
            const double x = s.ax + t * s.dx, y = s.ay + t * s.dy;
            return cotaPelosPesos(
                A, B, C, numeradorL1(A, B, C, x, y) / w, numeradorL2(A, B, C, x, y) / w);
        };
        (caixaDoTriangulo(A, B, C).limitado ? limitados : trechos)
            .push_back({L * tmin, cota(tmin), L * tmax, cota(tmax)});
    }
    const auto ordenar = [&] {
        std::sort(trechos.begin(), trechos.end(), [](const TrechoLinha& p, const TrechoLinha& q) {
            return std::tie(p.d0, p.d1, p.z0, p.z1) < std::tie(q.d0, q.d1, q.z0, q.z1);
        });
    };
    ordenar();
    if (!limitados.empty()) {
        std::vector<std::pair<double, double>> cobertos;
        for (const TrechoLinha& t : trechos) {
            if (!cobertos.empty() && t.d0 <= cobertos.back().second) {
                cobertos.back().second = std::max(cobertos.back().second, t.d1);
            } else {
                cobertos.emplace_back(t.d0, t.d1);
            }
        }
        for (const TrechoLinha& p : limitados) {
            pedacosDescobertos(p, cobertos, 1e-12 * L, &trechos);
        }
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
    const Segmento s{a.x(), a.y(), b.x() - a.x(), b.y() - a.y(), b.x(), b.y()};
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
