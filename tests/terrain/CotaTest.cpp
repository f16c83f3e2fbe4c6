// Triangle index and elevation query.

#include "Apoio.h"
#include "GradeAscii.h"
#include "TerrenoInterno.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

TEST(CotaEm, ModelWithoutTrianglesAnswersFalseAndBuildsNoCells)
{
    const Mdt m = Terreno::gerarMdt({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}, OpcoesMdt{});
    double z = 99;
    EXPECT_FALSE(Terreno::cotaEm(m, QPointF(1, 1), &z));
    EXPECT_EQ(z, 99);
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    EXPECT_EQ(ind.nx, 0);
    EXPECT_EQ(ind.ny, 0);
    EXPECT_EQ(ind.celula, 1.0);
    EXPECT_TRUE(ind.ids.empty());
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

TEST(IndiceMdt, CellsListEveryTriangleOfTheirBoxInAscendingOrder)
{
    const std::vector<Ponto3> p = [] {
        std::mt19937 g(3);
        std::uniform_real_distribution<double> u(0, 1000);
        std::vector<Ponto3> v;
        for (int i = 0; i < 800; ++i) {
            v.push_back({u(g), u(g) * 0.3, 0});
        }
        return v;
    }();
    const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    const int T = static_cast<int>(m.triangulos.size() / 3);
    EXPECT_EQ(ind.nTriangulos, T);
    EXPECT_EQ(ind.nPontos, static_cast<int64_t>(m.pontos.size()));
    ASSERT_EQ(ind.inicio.size(), static_cast<size_t>(ind.nx) * ind.ny + 1);
    EXPECT_LE(static_cast<int64_t>(ind.nx) * ind.ny, T); // about two triangles per cell
    std::vector<int> vezes(static_cast<size_t>(T), 0);
    for (int c = 0; c < ind.nx * ind.ny; ++c) {
        for (int k = ind.inicio[c]; k < ind.inicio[c + 1]; ++k) {
            if (k > ind.inicio[c]) {
                ASSERT_LT(ind.ids[k - 1], ind.ids[k]);
            }
            ++vezes[static_cast<size_t>(ind.ids[k])];
        }
    }
    for (int t = 0; t < T; ++t) {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (int j = 0; j < 3; ++j) {
            const Ponto3& v = m.pontos[m.triangulos[3 * t + j]];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y),
            y1 = std::max(y1, v.y);
        }
        auto col
            = [&](double x) { return std::clamp(int((x - ind.x0) / ind.celula), 0, ind.nx - 1); };
        auto lin
            = [&](double y) { return std::clamp(int((y - ind.y0) / ind.celula), 0, ind.ny - 1); };
        EXPECT_EQ(vezes[t], (col(x1) - col(x0) + 1) * (lin(y1) - lin(y0) + 1));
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
        EXPECT_EQ(Terreno::indiceDe(c.mdt).nx, 0);
        EXPECT_TRUE(Terreno::cortarLinha(c.mdt, QPointF(-1, 0.5), QPointF(2, 0.5)).empty());
    }
}

// Two survey lines 1,000 km apart, 5,000 points each: every triangle is a sliver that spans the
// gap, and the model's cell size would list each in 7,000 cells (7·10^7 listings, 280 MB). The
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
    EXPECT_GT(ind.nx, 0);
    EXPECT_LE(static_cast<int64_t>(ind.ids.size()), 16 * T);
    EXPECT_LE(static_cast<int64_t>(ind.nx) * ind.ny, 5 * T / 2 + 1);

    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> ux(0.0, 100.0), uy(0.0, 1e6);
    for (int k = 0; k < 200; ++k) {
        const QPointF q(ux(g), uy(g));
        double z = 0, esperado = 0;
        const bool achou = Terreno::cotaEm(m, q, &z);
        bool dentro = false;
        for (int64_t t = 0; t < T && !dentro; ++t) {
            const Ponto3& A = m.pontos[size_t(m.triangulos[3 * t])];
            const Ponto3& B = m.pontos[size_t(m.triangulos[3 * t + 1])];
            const Ponto3& C = m.pontos[size_t(m.triangulos[3 * t + 2])];
            const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
            const double l1 = ((B.y - C.y) * (q.x() - C.x) + (C.x - B.x) * (q.y() - C.y)) / w;
            const double l2 = ((C.y - A.y) * (q.x() - C.x) + (A.x - C.x) * (q.y() - C.y)) / w;
            if (std::fabs(w) >= 1e-15 && l1 >= -1e-9 && l2 >= -1e-9 && 1 - l1 - l2 >= -1e-9) {
                dentro = true;
                esperado = C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
            }
        }
        SCOPED_TRACE(testing::Message() << "query " << k);
        ASSERT_EQ(achou, dentro);
        if (achou) {
            EXPECT_EQ(z, esperado);
        }
    }
}

// A triangle 10^12 m long and 10^-6 m wide: two triangles per cell by area would give 10^9
// columns. The cells stay few, and the triangle still answers.
TEST(IndiceMdt, AThinBoxGetsBoundedCounts)
{
    const Mdt m = teste::malha({{0, 0, 1}, {1e12, 0, 3}, {5e11, 1e-6, 2}}, {0, 1, 2});
    double z = 0;
    ASSERT_TRUE(Terreno::cotaEm(m, QPointF(5e11, 1e-7), &z));
    EXPECT_NEAR(z, 2.0, 1e-9); // the elevation runs from 1 to 3 along the base
    const Terreno::IndiceMdt& ind = Terreno::indiceDe(m);
    EXPECT_LE(int64_t{ind.nx} * ind.ny, 6);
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
