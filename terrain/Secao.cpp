#include "IndiceMdt.h"
#include "TabelaAberta.h"
#include "TesteDoTriangulo.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace Terreno {

namespace {

// How near the segment, in cells, a cell is read. A triangle is listed in every cell of its
// level where it could hold a point, so the cells the segment crosses would do; the margin covers
// the rounding of the walk and of the clip many times over.
constexpr double kMargem = 0.125;

// The segment's points are (ax + t·dx, ay + t·dy), t from 0 to 1.
struct Segmento {
    double ax, ay, dx, dy;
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

// The part [tmin, tmax] of the segment inside the triangle, by a parametric clip against its
// three edges; false when the segment misses it or only touches it.
bool recortarNoTriangulo(const Segmento& s, const Triangulo& tri, double* tmin, double* tmax)
{
    const Ponto3* v = tri.v;
    const double S = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (std::fabs(S) < 1e-15) {
        return false;
    }
    const double sigma = S > 0 ? 1.0 : -1.0;
    *tmin = 0.0;
    *tmax = 1.0;
    for (int e = 0; e < 3; ++e) {
        const Ponto3& u = v[e];
        const Ponto3& w = v[(e + 1) % 3];
        const double nx = sigma * -(w.y - u.y);
        const double ny = sigma * (w.x - u.x);
        const double num = nx * (s.ax - u.x) + ny * (s.ay - u.y);
        const double den = nx * s.dx + ny * s.dy;
        if (std::fabs(den) < 1e-15) {
            if (num < -1e-9) {
                return false;
            }
            continue;
        }
        const double tau = -num / den;
        if (den > 0) {
            *tmin = std::max(*tmin, tau);
        } else {
            *tmax = std::min(*tmax, tau);
        }
        if (*tmin > *tmax + 1e-12) {
            return false;
        }
    }
    return *tmax - *tmin > 1e-12;
}

// The piece of the segment, of length L, in each triangle it crosses, by d0 (then d1, then the
// elevations, so that two triangles along one edge come in one order whatever the walk). The
// elevations are the point query's: its plane of the triangle, from the same weights.
std::vector<TrechoLinha> trechosNosTriangulos(
    const std::vector<Triangulo>& triangulos, const Segmento& s, double L)
{
    std::vector<TrechoLinha> trechos;
    for (const Triangulo& tri : triangulos) {
        const Ponto3 &A = tri.v[0], &B = tri.v[1], &C = tri.v[2];
        const double w = caixaDoTriangulo(A, B, C).w;
        double tmin, tmax;
        if (!(std::fabs(w) >= 1e-15) || !recortarNoTriangulo(s, tri, &tmin, &tmax)) {
            continue; // no point query answers from it
        }
        const auto cota = [&](double t) {
            const double x = s.ax + t * s.dx, y = s.ay + t * s.dy;
            return cotaPelosPesos(
                A, B, C, numeradorL1(A, B, C, x, y) / w, numeradorL2(A, B, C, x, y) / w);
        };
        trechos.push_back({L * tmin, cota(tmin), L * tmax, cota(tmax)});
    }
    std::sort(trechos.begin(), trechos.end(), [](const TrechoLinha& p, const TrechoLinha& q) {
        return std::tie(p.d0, p.d1, p.z0, p.z1) < std::tie(q.d0, q.d1, q.z0, q.z1);
    });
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
    const Segmento s{a.x(), a.y(), b.x() - a.x(), b.y() - a.y()};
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
