// Triangle index and elevation query.

#include "Apoio.h"
#include "GradeAscii.h"
#include "IndiceMdt.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>

using Terreno::Mdt;
using Terreno::OpcoesMdt;
using Terreno::Ponto3;

namespace {

// y
// 1 3 ---- 2     triangles 0 = (0, 2, 1) south-east, 1 = (0, 3, 2) north-west
//   |    / |
// 0 0 ---- 1
//   0      1 x
Mdt quadrado()
{
    return Terreno::gerarMdt({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, OpcoesMdt{});
}

// What the index holds, read back: for every cell of every level that lists a triangle, the
// numbers of its triangles in list order; `limitados` marks the cells of the bounded triangles
// (those whose box is part of their rule).
struct Listagens {
    struct Celula {
        bool limitados;
        int nivel;
        int64_t coluna, linha;
        std::vector<int64_t> triangulos;
    };
    std::vector<Celula> celulas;
    size_t maior = 0;
};

Listagens lerListagens(const Mdt& m)
{
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    // Unique points have unique plan coordinates: a vertex copy names its point.
    std::map<std::pair<double, double>, int> ponto;
    for (size_t i = 0; i < m.pontos.size(); ++i) {
        ponto[{m.pontos[i].x, m.pontos[i].y}] = static_cast<int>(i);
    }
    std::map<std::array<int, 3>, int64_t> triangulo;
    for (size_t t = 0; t < m.triangulos.size() / 3; ++t) {
        triangulo[{m.triangulos[3 * t], m.triangulos[3 * t + 1], m.triangulos[3 * t + 2]}]
            = static_cast<int64_t>(t);
    }
    Listagens r;
    auto ler = [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
        return triangulo.at({ponto.at({A.x, A.y}), ponto.at({B.x, B.y}), ponto.at({C.x, C.y})});
    };
    // Every cell of every tile, read through the index's own lookup.
    const auto celulasDoLadrilho = [](uint64_t chave, auto&& f) {
        const Terreno::IndiceMdt::LugarDoLadrilho t = Terreno::IndiceMdt::lugarDaChave(chave);
        for (int k = 0; k < Terreno::kCelulasPorLadrilho; ++k) {
            f(t.nivel, static_cast<int64_t>(t.coluna) * Terreno::kLadoDoLadrilho
                    + k % Terreno::kLadoDoLadrilho,
                static_cast<int64_t>(t.linha) * Terreno::kLadoDoLadrilho
                    + k / Terreno::kLadoDoLadrilho);
        }
    };
    ind.ladrilhosPorChave.paraCadaEntrada([&](const auto& e) {
        celulasDoLadrilho(e.chave, [&](int nivel, int64_t coluna, int64_t linha) {
            const Terreno::IndiceMdt::Ladrilho* l;
            const Terreno::IndiceMdt::Celula* cel = ind.celula(nivel, coluna, linha, &l);
            if (!cel) {
                return;
            }
            EXPECT_GT(cel->n, 0u);
            Listagens::Celula c{false, nivel, coluna, linha, {}};
            ind.paraCada(*l, *cel, -1, -1, [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
                c.triangulos.push_back(ler(A, B, C));
                return false;
            });
            r.maior = std::max(r.maior, c.triangulos.size());
            r.celulas.push_back(std::move(c));
        });
    });
    const Terreno::IndiceMdt::CelulasLimitadas& g = ind.limitados;
    g.ladrilhosPorChave.paraCadaEntrada([&](const auto& e) {
        celulasDoLadrilho(e.chave, [&](int nivel, int64_t coluna, int64_t linha) {
            const uint32_t* o = g.celula(nivel, coluna, linha);
            if (!o) {
                return;
            }
            EXPECT_LT(o[0], o[1]);
            Listagens::Celula c{true, nivel, coluna, linha, {}};
            for (uint32_t j = o[0]; j < o[1]; ++j) {
                c.triangulos.push_back(g.numeros[j]);
            }
            r.maior = std::max(r.maior, c.triangulos.size());
            r.celulas.push_back(std::move(c));
        });
    });
    return r;
}

// The answer the index promises, by a scan of every triangle: the lowest-numbered whose test
// holds the point, or else the lowest-numbered bounded triangle that holds it within its box.
bool primeiroQueContem(const Mdt& m, double px, double py, double* z)
{
    for (const bool limitados : {false, true}) {
        for (size_t t = 0; t < m.triangulos.size() / 3; ++t) {
            const Ponto3& A = m.pontos[size_t(m.triangulos[3 * t])];
            const Ponto3& B = m.pontos[size_t(m.triangulos[3 * t + 1])];
            const Ponto3& C = m.pontos[size_t(m.triangulos[3 * t + 2])];
            const Terreno::CaixaDoTriangulo caixa = Terreno::caixaDoTriangulo(A, B, C);
            if (caixa.valido && caixa.limitado == limitados
                && (!limitados
                    || (px >= caixa.x0 && px <= caixa.x1 && py >= caixa.y0 && py <= caixa.y1))
                && Terreno::cotaNoTriangulo(A, B, C, px, py, z)) {
                return true;
            }
        }
    }
    return false;
}

TEST(CotaEm, ModelWithoutTrianglesAnswersFalseAndBuildsNoCells)
{
    const Mdt m = Terreno::gerarMdt({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}, OpcoesMdt{});
    double z = 99;
    EXPECT_FALSE(Terreno::cotaEm(m, QPointF(1, 1), &z));
    EXPECT_EQ(z, 99);
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    EXPECT_FALSE(ind.valido);
    EXPECT_TRUE(ind.celulas.empty());
    EXPECT_TRUE(ind.limitados.numeros.empty());
}

TEST(CotaEm, EdgeCasesOfTheSquare)
{
    const Mdt m = quadrado();
    ASSERT_EQ(m.triangulos.size(), 6u);
    struct Caso {
        const char* nome;
        QPointF p;
        bool dentro;
        double z;
    };
    const double fora = 1e-10;
    const std::vector<Caso> casos = {
        {"vertex", {1, 1}, true, 3},
        {"east edge of the grid", {1, 0.5}, true, 2.5},
        {"north edge of the grid", {0.5, 1}, true, 3.5},
        {"north-east corner", {1, 1}, true, 3},
        {"a hair outside the east edge", {1 + fora, 0.5}, true, 2.5},
        {"clearly outside the east edge", {1 + 1e-6, 0.5}, false, 0},
        {"west of the grid", {-0.5, 0.5}, false, 0},
        {"centre, on the shared diagonal", {0.5, 0.5}, true, 2.0},
        {"NaN", {std::numeric_limits<double>::quiet_NaN(), 0.5}, false, 0},
        {"infinite", {0.5, std::numeric_limits<double>::infinity()}, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        double z = -1;
        EXPECT_EQ(Terreno::cotaEm(m, c.p, &z), c.dentro);
        if (c.dentro) {
            EXPECT_NEAR(z, c.z, 1e-9);
        } else {
            EXPECT_EQ(z, -1);
        }
        EXPECT_EQ(Terreno::cotaEm(m, c.p, nullptr), c.dentro);
    }
}

TEST(CotaEm, BarycentricToleranceAndHullGaps)
{
    // A lone triangle leaves half of its bounding box empty.
    const Mdt m = Terreno::gerarMdt({{0, 0, 10}, {1, 0, 20}, {0, 1, 30}}, OpcoesMdt{});
    EXPECT_FALSE(Terreno::cotaEm(m, QPointF(0.9, 0.9), nullptr));
    double z = 0;
    EXPECT_TRUE(Terreno::cotaEm(m, QPointF(0.5, -1e-10), &z));
    EXPECT_NEAR(z, 15, 1e-8);
    EXPECT_FALSE(Terreno::cotaEm(m, QPointF(0.5, -1e-8), &z));
}

TEST(CotaEm, PlanesAreReproducedInsideAndRefusedOutside)
{
    struct Caso {
        const char* nome;
        double x0, y0;
    };
    for (const Caso& c : {Caso{"local", 0, 0}, Caso{"survey coordinates", 512345, 7498765}}) {
        SCOPED_TRACE(c.nome);
        auto plano = [&](double x, double y) { return 0.25 * (x - c.x0) - 0.5 * (y - c.y0) + 700; };
        // Points inside the disc of radius 100 around the origin, so the hull is nearly round.
        std::mt19937 g(11);
        std::uniform_real_distribution<double> u(-100, 100);
        std::vector<Ponto3> p;
        while (p.size() < 2000) {
            const double x = u(g), y = u(g);
            if (x * x + y * y < 1e4) {
                p.push_back({c.x0 + x, c.y0 + y, plano(c.x0 + x, c.y0 + y)});
            }
        }
        const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
        int dentro = 0;
        for (int k = 0; k < 4000; ++k) {
            const double x = u(g) * 1.2, y = u(g) * 1.2;
            const double r2 = x * x + y * y;
            double z = 0;
            const bool achou = Terreno::cotaEm(m, QPointF(c.x0 + x, c.y0 + y), &z);
            if (r2 < 90.0 * 90.0) {
                ASSERT_TRUE(achou) << x << " " << y;
                EXPECT_NEAR(z, plano(c.x0 + x, c.y0 + y), 1e-7);
                ++dentro;
            } else if (r2 > 100.0 * 100.0) {
                EXPECT_FALSE(achou) << x << " " << y;
            }
        }
        EXPECT_GT(dentro, 1000);
    }
}

TEST(CotaEm, FlatTrianglesGiveTheirElevationExactly)
{
    std::vector<Ponto3> p;
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(0, 50);
    for (int i = 0; i < 300; ++i) {
        p.push_back({500000 + u(g), 4400000 + u(g), 812.37});
    }
    const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
    for (int k = 0; k < 1000; ++k) {
        double z = 0;
        if (Terreno::cotaEm(m, QPointF(500000 + u(g), 4400000 + u(g)), &z)) {
            ASSERT_EQ(z, 812.37);
        }
    }
}

// Every cell lists its triangles in ascending number, and the lowest level whose cell at a point
// lists anything lists every triangle that holds the point: points in and around every triangle
// find it there, and the query gives the lowest-numbered triangle that holds them.
TEST(IndiceMdt, EveryTriangleIsListedWhereverItCanHoldAPoint)
{
    struct Caso {
        const char* nome;
        Mdt mdt;
    };
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(0, 1000);
    std::vector<Ponto3> faixa, espalhados;
    for (int i = 0; i < 800; ++i) {
        faixa.push_back({u(g), u(g) * 0.3, 0});
        espalhados.push_back({512000 + u(g), 7480000 + u(g), u(g)});
    }
    espalhados.push_back({0, 0, 1}); // a stray point far away, with its fan of slivers
    const Caso casos[] = {{"strip", Terreno::gerarMdt(faixa, OpcoesMdt{})},
        {"survey with a stray point", Terreno::gerarMdt(espalhados, OpcoesMdt{})},
        {"integer grid", teste::gradeRegular(0, 0, 1, 30, [](double x, double y) { return x * y; })}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Mdt& m = c.mdt;
        const Listagens l = lerListagens(m);
        const int64_t T = static_cast<int64_t>(m.triangulos.size() / 3);
        std::map<std::tuple<bool, int, int64_t, int64_t>, std::set<int64_t>> listas;
        std::set<int64_t> listados;
        for (const Listagens::Celula& cel : l.celulas) {
            for (size_t k = 0; k < cel.triangulos.size(); ++k) {
                if (k > 0) {
                    ASSERT_LT(cel.triangulos[k - 1], cel.triangulos[k]);
                }
                listas[{cel.limitados, cel.nivel, cel.coluna, cel.linha}].insert(
                    cel.triangulos[k]);
                listados.insert(cel.triangulos[k]);
            }
        }
        EXPECT_EQ(static_cast<int64_t>(listados.size()), T);

        const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
        std::uniform_real_distribution<double> peso(-0.01, 1.01);
        for (int64_t t = 0; t < T; ++t) {
            const Ponto3* v[3];
            for (int e = 0; e < 3; ++e) {
                v[e] = &m.pontos[size_t(m.triangulos[size_t(3 * t + e)])];
            }
            // Its vertices, edge midpoints and points a hair inside and outside.
            std::vector<QPointF> amostras;
            for (int k = 0; k < 12; ++k) {
                const double a = peso(g), b = peso(g) * (1 - a);
                amostras.emplace_back(v[2]->x + a * (v[0]->x - v[2]->x) + b * (v[1]->x - v[2]->x),
                    v[2]->y + a * (v[0]->y - v[2]->y) + b * (v[1]->y - v[2]->y));
            }
            for (int e = 0; e < 3; ++e) {
                amostras.emplace_back(v[e]->x, v[e]->y);
                amostras.emplace_back(
                    0.5 * (v[e]->x + v[(e + 1) % 3]->x), 0.5 * (v[e]->y + v[(e + 1) % 3]->y));
            }
            for (const QPointF& q : amostras) {
                double z;
                if (!Terreno::cotaNoTriangulo(*v[0], *v[1], *v[2], q.x(), q.y(), &z)) {
                    continue;
                }
                // The lowest level whose cell here lists anything lists this triangle; a bounded
                // triangle, the cell of its own level in its own cells.
                const Terreno::CaixaDoTriangulo caixa
                    = Terreno::caixaDoTriangulo(*v[0], *v[1], *v[2]);
                if (caixa.limitado) {
                    if (!(q.x() >= caixa.x0 && q.x() <= caixa.x1 && q.y() >= caixa.y0
                            && q.y() <= caixa.y1)) {
                        continue;
                    }
                    const int nivel = Terreno::nivelDaCaixa(caixa, ind.celula0);
                    int64_t coluna, linha;
                    ASSERT_TRUE(ind.celulaDe(nivel, q.x(), q.y(), &coluna, &linha));
                    ASSERT_TRUE((listas[{true, nivel, coluna, linha}].count(t)));
                }
                bool visto = caixa.limitado;
                for (int nivel = 0; nivel < Terreno::kMaxNiveis && !visto; ++nivel) {
                    int64_t coluna, linha;
                    if (!ind.celulaDe(nivel, q.x(), q.y(), &coluna, &linha)) {
                        continue;
                    }
                    const auto cel = listas.find({false, nivel, coluna, linha});
                    if (cel != listas.end()) {
                        ASSERT_TRUE(cel->second.count(t))
                            << "triangle " << t << " at " << q.x() << " " << q.y() << ", level "
                            << nivel;
                        visto = true;
                    }
                }
                ASSERT_TRUE(visto);
                double esperado = 0, obtido = 0;
                ASSERT_TRUE(primeiroQueContem(m, q.x(), q.y(), &esperado));
                ASSERT_TRUE(Terreno::cotaEm(m, q, &obtido));
                ASSERT_EQ(obtido, esperado);
            }
        }
    }
}

TEST(IndiceMdt, AnyChangeOfSizeOrPlaceRebuildsTheCache)
{
    Mdt m = quadrado();
    ASSERT_TRUE(Terreno::cotaEm(m, QPointF(0.2, 0.8), nullptr));
    const std::shared_ptr<Terreno::IndiceMdt> primeiro = m.indice;

    m.triangulos.resize(3); // drops the north-west triangle
    EXPECT_FALSE(Terreno::cotaEm(m, QPointF(0.2, 0.8), nullptr));
    EXPECT_EQ(m.indice->nTriangulos, 1);
    EXPECT_NE(m.indice, primeiro);

    // A copy holds the index it was copied with until its first query, which finds its own
    // lists elsewhere and builds its own index: moving the copy's points moves its answers.
    Mdt copia = quadrado();
    ASSERT_TRUE(Terreno::cotaEm(copia, QPointF(0.5, 0.5), nullptr));
    Mdt movida = copia;
    EXPECT_EQ(movida.indice, copia.indice);
    for (Ponto3& p : movida.pontos) {
        p.x += 1000;
        p.z += 10;
    }
    double z = 0;
    ASSERT_TRUE(Terreno::cotaEm(movida, QPointF(1000.5, 0.25), &z));
    EXPECT_NEAR(z, 11.75, 1e-12); // the south-east triangle's plane 1 + x + y, 10 m up
    EXPECT_FALSE(Terreno::cotaEm(movida, QPointF(0.5, 0.25), nullptr));
    EXPECT_TRUE(Terreno::cotaEm(copia, QPointF(0.5, 0.25), nullptr));
    EXPECT_NE(movida.indice, copia.indice);

    // A move keeps the lists where they are, and so the index.
    const Terreno::IndiceMdt* antes = copia.indice.get();
    const Mdt levada = std::move(copia);
    ASSERT_TRUE(Terreno::cotaEm(levada, QPointF(0.5, 0.25), nullptr));
    EXPECT_EQ(levada.indice.get(), antes);
}

TEST(IndiceMdt, MalformedModelsAnswerFalse)
{
    struct Caso {
        const char* nome;
        Mdt mdt;
    };
    Mdt foraDoAlcance = quadrado();
    foraDoAlcance.triangulos[4] = 7;
    Mdt negativo = quadrado();
    negativo.triangulos[0] = -1;
    Mdt naoFinito = quadrado();
    naoFinito.pontos[3].y = std::numeric_limits<double>::quiet_NaN();
    Mdt infinito = quadrado();
    infinito.pontos[2].z = std::numeric_limits<double>::infinity();
    const Caso casos[] = {{"index past the points", foraDoAlcance}, {"negative index", negativo},
        {"NaN vertex", naoFinito}, {"infinite elevation", infinito}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        double z = 99;
        EXPECT_FALSE(Terreno::cotaEm(c.mdt, QPointF(0.6, 0.3), &z));
        EXPECT_EQ(z, 99);
        EXPECT_FALSE(Terreno::indiceDe(c.mdt).valido);
        EXPECT_TRUE(Terreno::cortarLinha(c.mdt, QPointF(-1, 0.5), QPointF(2, 0.5)).empty());
    }
}

// Two survey lines 1,000 km apart, 5,000 points each: every triangle is a sliver that spans the
// gap, and cells the size of the triangles' area would list each in thousands of cells. The
// listings stay within a few per triangle, and the answers agree with a scan of every triangle.
TEST(IndiceMdt, LongSliversAreListedWithinABound)
{
    std::vector<Ponto3> p;
    for (int i = 0; i < 5000; ++i) {
        p.push_back({i * 0.02, 0.0, 100.0 + i * 1e-4});
        p.push_back({i * 0.02 + 0.01, 1e6, 200.0});
    }
    const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
    const int64_t T = static_cast<int64_t>(m.triangulos.size() / 3);
    ASSERT_GT(T, 9000);
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    EXPECT_TRUE(ind.valido);
    const Listagens l = lerListagens(m);
    size_t listagens = 0;
    for (const Listagens::Celula& c : l.celulas) {
        listagens += c.triangulos.size();
    }
    EXPECT_LE(static_cast<int64_t>(listagens), 16 * T);
    EXPECT_LE(static_cast<int64_t>(l.celulas.size()), 16 * T);

    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> ux(0.0, 100.0), uy(0.0, 1e6);
    for (int k = 0; k < 200; ++k) {
        const QPointF q(ux(g), uy(g));
        double z = 0, esperado = 0;
        const bool achou = Terreno::cotaEm(m, q, &z);
        SCOPED_TRACE(testing::Message() << "query " << k);
        ASSERT_EQ(achou, primeiroQueContem(m, q.x(), q.y(), &esperado));
        if (achou) {
            EXPECT_EQ(z, esperado);
        }
    }
}

// One point at (0, 0) added to a survey at UTM coordinates joins the survey's hull by a fan of
// slivers 7,500 km long. The survey's own cells stay as small as its triangles: no cell lists
// more triangles than the survey alone gives, and the answers inside the survey stay the same
// (up to rounding: the two triangulations number their triangles apart).
TEST(IndiceMdt, AStrayPointFarAwayLeavesTheSurveysCellsSmall)
{
    const std::vector<Ponto3> levantamento = [] {
        std::mt19937 g(21);
        std::uniform_real_distribution<double> u(0, 300);
        std::vector<Ponto3> v;
        for (int i = 0; i < 20000; ++i) {
            v.push_back({512000 + u(g), 7480000 + u(g), 700 + u(g) * 0.1});
        }
        return v;
    }();
    std::vector<Ponto3> comOrigem = levantamento;
    comOrigem.push_back({0, 0, 0});
    const Mdt so = Terreno::gerarMdt(levantamento, OpcoesMdt{});
    const Mdt com = Terreno::gerarMdt(comOrigem, OpcoesMdt{});
    ASSERT_GT(com.triangulos.size(), so.triangulos.size());
    const Listagens ls = lerListagens(so), lc = lerListagens(com);
    EXPECT_LE(lc.maior, std::max<size_t>(ls.maior, 64));
    EXPECT_LE(lc.maior, 64u);

    std::mt19937 g(4);
    std::uniform_real_distribution<double> u(10, 290);
    for (int k = 0; k < 2000; ++k) {
        const QPointF q(512000 + u(g), 7480000 + u(g));
        double a = 0, b = 1;
        ASSERT_TRUE(Terreno::cotaEm(so, q, &a));
        ASSERT_TRUE(Terreno::cotaEm(com, q, &b));
        ASSERT_NEAR(a, b, 1e-9);
    }
}

// A triangle 10^12 m long and 10^-6 m wide: cells by area would give 10^9 columns. The cells
// stay few, and the triangle still answers.
TEST(IndiceMdt, AThinBoxGetsBoundedCounts)
{
    const Mdt m = teste::malha({{0, 0, 1}, {1e12, 0, 3}, {5e11, 1e-6, 2}}, {0, 1, 2});
    double z = 0;
    ASSERT_TRUE(Terreno::cotaEm(m, QPointF(5e11, 1e-7), &z));
    EXPECT_NEAR(z, 2.0, 1e-9); // the elevation runs from 1 to 3 along the base
    const Listagens l = lerListagens(m);
    EXPECT_LE(l.celulas.size(), 16u);
}

// A tile is found by its key: every tile of every level, down to the last of a level of 2^31
// cells a side, has a key of its own, shared by all its cells.
TEST(IndiceMdt, EveryTileHasAKeyOfItsOwn)
{
    const int64_t ultima = (int64_t{1} << 31) - 1; // the last cell along a side
    std::map<uint64_t, std::tuple<int, int64_t, int64_t>> ladrilhoDa;
    for (const int nivel : {0, 1, 30, Terreno::kMaxNiveis - 1}) {
        for (const int64_t coluna : {int64_t{0}, int64_t{15}, int64_t{16}, ultima - 16, ultima}) {
            for (const int64_t linha : {int64_t{0}, int64_t{17}, ultima}) {
                const std::tuple<int, int64_t, int64_t> ladrilho{nivel,
                    coluna / Terreno::kLadoDoLadrilho, linha / Terreno::kLadoDoLadrilho};
                const uint64_t chave = Terreno::IndiceMdt::chave(nivel, coluna, linha);
                const auto [onde, nova] = ladrilhoDa.emplace(chave, ladrilho);
                EXPECT_TRUE(nova || onde->second == ladrilho)
                    << "level " << nivel << ", cell " << coluna << " " << linha;
                const Terreno::IndiceMdt::LugarDoLadrilho lugar
                    = Terreno::IndiceMdt::lugarDaChave(chave);
                EXPECT_EQ(std::make_tuple(lugar.nivel, static_cast<int64_t>(lugar.coluna),
                              static_cast<int64_t>(lugar.linha)),
                    ladrilho);
            }
        }
    }
    EXPECT_EQ(ladrilhoDa.size(), 4u * 4u * 3u); // columns 0 and 15 share their tiles
}

// A dense patch at the origin and three points 10,000 km away: the levels run from centimetre
// cells to the whole square, and level 0 has hundreds of millions of cells a side. Queries
// everywhere, and west and south of the grid (where a tile's column or row would be negative),
// answer as a scan of every triangle does.
TEST(IndiceMdt, FarAndNegativeTilesAnswerAsAScan)
{
    std::mt19937 g(17);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Ponto3> p;
    for (int i = 0; i < 1500; ++i) {
        p.push_back({u(g), u(g), u(g)});
    }
    for (const auto& [x, y] : {std::pair{1e7, 0.0}, {0.0, 1e7}, {1e7, 1e7}}) {
        p.push_back({x, y, 50});
    }
    const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    ASSERT_TRUE(ind.valido);
    ASSERT_GT(ind.niveis[0].colunas, int64_t{1} << 27);

    std::vector<QPointF> consultas;
    for (int k = 0; k < 400; ++k) {
        consultas.emplace_back(u(g), u(g));                     // the patch
        consultas.emplace_back(u(g) * 1e7, u(g) * 1e7);         // the square
        consultas.emplace_back(1e7 - u(g) * 10, u(g) * 1e7);    // along the far east edge
        consultas.emplace_back(-u(g) * 1e7, u(g) * 1e7);        // west of the grid
        consultas.emplace_back(u(g) * 1e7, -1e-3 - u(g));       // just south of it
        consultas.emplace_back(1e7 + u(g) * 1e6, 1e7 + u(g));   // beyond the north-east corner
    }
    int dentro = 0;
    for (const QPointF& q : consultas) {
        SCOPED_TRACE(testing::Message() << q.x() << " " << q.y());
        double z = 0, esperado = 0;
        const bool achou = Terreno::cotaEm(m, q, &z);
        ASSERT_EQ(achou, primeiroQueContem(m, q.x(), q.y(), &esperado));
        if (achou) {
            EXPECT_EQ(z, esperado);
            ++dentro;
        }
    }
    EXPECT_GT(dentro, 900);
}

// 22,500 triangles of about a metre, each with three vertices of its own, overlapping as they
// move east across 20 m: the cells of one tile use 67,500 vertices, past the 16-bit numbers, so
// the tile lists 32-bit ones. Each point lies in about a thousand triangles; the east of the strip
// is held only by the last-numbered, whose vertices are numbered beyond 65,536 in the tile.
TEST(IndiceMdt, AWideTileAnswersAsAScan)
{
    constexpr int kTriangulos = 22500;
    std::mt19937 g(8);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Ponto3> p;
    std::vector<int> tri;
    for (int t = 0; t < kTriangulos; ++t) {
        const double x = 20.0 * t / kTriangulos + 0.1 * u(g), y = 0.1 * u(g);
        const int v = static_cast<int>(p.size());
        p.push_back({x, y, u(g)});
        p.push_back({x + 1 + 0.1 * u(g), y + 0.1 * u(g), u(g)});
        p.push_back({x + 0.1 * u(g), y + 1 + 0.1 * u(g), u(g)});
        tri.insert(tri.end(), {v, v + 1, v + 2});
    }
    const Mdt m = teste::malha(p, tri);
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    ASSERT_TRUE(ind.valido);
    ASSERT_TRUE(std::any_of(ind.ladrilhos.begin(), ind.ladrilhos.end(),
        [](const Terreno::IndiceMdt::Ladrilho& l) { return l.largo; }));
    ASSERT_FALSE(ind.largas.empty());

    int dentro = 0;
    for (int k = 0; k < 2000; ++k) {
        const QPointF q(-0.5 + 22.0 * u(g), -0.2 + 1.5 * u(g));
        SCOPED_TRACE(testing::Message() << q.x() << " " << q.y());
        double z = 0, esperado = 0;
        const bool achou = Terreno::cotaEm(m, q, &z);
        ASSERT_EQ(achou, primeiroQueContem(m, q.x(), q.y(), &esperado));
        if (achou) {
            EXPECT_EQ(z, esperado);
            ++dentro;
        }
    }
    EXPECT_GT(dentro, 800);
}

TEST(CotaEm, AgreesWithABruteForceScan)
{
    std::mt19937 g(9);
    std::uniform_real_distribution<double> u(0, 100);
    std::vector<Ponto3> p;
    for (int i = 0; i < 500; ++i) {
        const double x = u(g), y = u(g);
        p.push_back({x, y, std::sin(x / 7) * 10 + y});
    }
    OpcoesMdt o;
    o.arestaMaxima = 9; // leaves holes inside the hull
    const Mdt m = Terreno::gerarMdt(p, o);
    for (int k = 0; k < 3000; ++k) {
        const double px = u(g) * 1.1 - 5, py = u(g) * 1.1 - 5;
        bool algum = false;
        for (size_t t = 0; t < m.triangulos.size() && !algum; t += 3) {
            const Ponto3 &a = m.pontos[m.triangulos[t]], &b = m.pontos[m.triangulos[t + 1]],
                         &c = m.pontos[m.triangulos[t + 2]];
            auto lado = [&](const Ponto3& q, const Ponto3& r) {
                return (r.x - q.x) * (py - q.y) - (r.y - q.y) * (px - q.x);
            };
            algum = lado(a, b) <= 1e-9 && lado(b, c) <= 1e-9 && lado(c, a) <= 1e-9; // clockwise
        }
        EXPECT_EQ(Terreno::cotaEm(m, QPointF(px, py), nullptr), algum) << px << " " << py;
    }
}

TEST(CotaEm, RealGridsAnswerTheirValuesAtCellCentres)
{
    for (const char* arquivo : {"hugo_site.asc", "west_bijou_gully.asc", "pre_runout_dem.asc"}) {
        SCOPED_TRACE(arquivo);
        const teste::Grade g = teste::lerGrade(teste::arquivoDeDados(arquivo));
        ASSERT_GT(g.pontos.size(), 1000u);
        const Mdt m = Terreno::gerarMdt(g.pontos, OpcoesMdt{});
        ASSERT_EQ(m.pontos.size(), g.pontos.size());
        for (const Ponto3& q : g.pontos) {
            double z = 0;
            ASSERT_TRUE(Terreno::cotaEm(m, QPointF(q.x, q.y), &z));
            ASSERT_NEAR(z, q.z, 1e-6 * (1 + std::fabs(q.z)));
        }
    }
}

} // namespace
