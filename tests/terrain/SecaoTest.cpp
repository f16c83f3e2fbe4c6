// Vertical sections through the terrain and the joining of their pieces.

#include "Terreno.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>
#include <functional>

using Terreno::Mdt;
using Terreno::OpcoesMdt;
using Terreno::Ponto3;
using Terreno::TrechoLinha;

namespace {

// A (n + 1) × (n + 1) lattice of spacing h starting at (x0, y0), elevations from f.
Mdt grade(int n, double h, double x0, double y0, const std::function<double(double, double)>& f,
    const OpcoesMdt& o = OpcoesMdt{})
{
    std::vector<Ponto3> p;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + i * h, y = y0 + j * h;
            p.push_back({x, y, f(x, y)});
        }
    }
    return Terreno::gerarMdt(p, o);
}

void esperarContinuo(const std::vector<TrechoLinha>& t)
{
    for (size_t k = 0; k < t.size(); ++k) {
        EXPECT_GT(t[k].d1 - t[k].d0, 1e-12);
        if (k > 0) {
            EXPECT_LE(t[k - 1].d0, t[k].d0);
        }
    }
}

TEST(CortarLinha, EmptyForAPointOrNoModel)
{
    const Mdt m = grade(4, 1, 0, 0, [](double, double) { return 1.0; });
    EXPECT_TRUE(Terreno::cortarLinha(m, QPointF(1, 1), QPointF(1, 1)).empty());
    EXPECT_TRUE(Terreno::cortarLinha(m, QPointF(10, 10), QPointF(20, 12)).empty());
    EXPECT_TRUE(Terreno::cortarLinha(m, QPointF(std::nan(""), 1), QPointF(2, 2)).empty());
    const Mdt semTriangulos = Terreno::gerarMdt({{0, 0, 0}, {1, 1, 1}}, OpcoesMdt{});
    EXPECT_TRUE(Terreno::cortarLinha(semTriangulos, QPointF(0, 0), QPointF(1, 1)).empty());
}

TEST(CortarLinha, SegmentInsideOneTriangleIsOnePiece)
{
    const Mdt m = Terreno::gerarMdt({{0, 0, 0}, {10, 0, 10}, {0, 10, 20}}, OpcoesMdt{});
    const auto t = Terreno::cortarLinha(m, QPointF(1, 1), QPointF(4, 5));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0].d0, 0, 1e-12);
    EXPECT_NEAR(t[0].d1, 5, 1e-12);
    EXPECT_NEAR(t[0].z0, 3, 1e-9); // z = x + 2y
    EXPECT_NEAR(t[0].z1, 14, 1e-9);
}

TEST(CortarLinha, SectionOfAPlaneIsOneStraightLine)
{
    struct Caso {
        const char* nome;
        double x0, y0;
    };
    for (const Caso& c : {Caso{"local", 0, 0}, Caso{"survey coordinates", 500000, 7500000}}) {
        SCOPED_TRACE(c.nome);
        auto plano = [&](double x, double y) { return 2 * (x - c.x0) - 3 * (y - c.y0) + 50; };
        const Mdt m = grade(10, 1, c.x0, c.y0, plano);
        const QPointF a(c.x0 + 0.5, c.y0 + 0.3), b(c.x0 + 8.7, c.y0 + 6.1);
        const auto t = Terreno::cortarLinha(m, a, b);
        ASSERT_FALSE(t.empty());
        esperarContinuo(t);
        const double L = QLineF(a, b).length();
        EXPECT_NEAR(t.front().d0, 0, 1e-9);
        EXPECT_NEAR(t.back().d1, L, 1e-9);
        auto zEm = [&](double d) {
            const double s = d / L;
            return plano(a.x() + s * (b.x() - a.x()), a.y() + s * (b.y() - a.y()));
        };
        for (const TrechoLinha& p : t) {
            EXPECT_NEAR(p.z0, zEm(p.d0), 1e-6);
            EXPECT_NEAR(p.z1, zEm(p.d1), 1e-6);
        }
        const auto linhas = Terreno::emendarTrechos(t, 1e-6);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].size(), t.size() + 1);
    }
}

TEST(CortarLinha, SectionOfAConeThroughItsApex)
{
    // Cone z = 100 − r sampled on a lattice; the section through the apex follows 100 − |d − L/2|
    // within the interpolation error of the lattice.
    const Mdt m = grade(40, 1, -20, -20, [](double x, double y) { return 100 - std::hypot(x, y); });
    const QPointF a(-15, -7.5), b(15, 7.5);
    const double L = QLineF(a, b).length();
    const auto t = Terreno::cortarLinha(m, a, b);
    esperarContinuo(t);
    const auto linhas = Terreno::emendarTrechos(t, 1e-6);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_NEAR(linhas[0].front().x(), 0, 1e-9);
    EXPECT_NEAR(linhas[0].back().x(), L, 1e-9);
    double maximo = -1e300;
    for (const QPointF& q : linhas[0]) {
        // The lattice cells next to the apex bend the most.
        const double folga = std::fabs(q.x() - L / 2) < 3 ? 0.35 : 0.1;
        EXPECT_NEAR(q.y(), 100 - std::fabs(q.x() - L / 2), folga) << q.x();
        maximo = std::max(maximo, q.y());
    }
    EXPECT_NEAR(maximo, 100, 1e-9); // the apex is a lattice point on the segment
}

TEST(CortarLinha, ThroughAVertexGivesNoZeroLengthPiece)
{
    const Mdt m = grade(4, 1, 0, 0, [](double x, double) { return x; });
    // The anti-diagonal passes through the lattice vertices (1, 3), (2, 2), (3, 1).
    const auto t = Terreno::cortarLinha(m, QPointF(0.5, 3.5), QPointF(3.5, 0.5));
    ASSERT_FALSE(t.empty());
    esperarContinuo(t);
    const auto linhas = Terreno::emendarTrechos(t, 1e-6);
    ASSERT_EQ(linhas.size(), 1u);
    for (const QPointF& q : linhas[0]) {
        EXPECT_NEAR(q.y(), 0.5 + q.x() / std::sqrt(2.0), 1e-9);
    }
}

TEST(CortarLinha, AlongAMeshEdgeBothTrianglesGiveTheSamePiece)
{
    // Horizontal lattice lines are mesh edges: each unit stretch of y = 1 is cut by the triangle
    // above and the one below; joining keeps one point per stretch end.
    const Mdt m = grade(4, 1, 0, 0, [](double x, double y) { return x + 10 * y; });
    const auto t = Terreno::cortarLinha(m, QPointF(0, 1), QPointF(4, 1));
    EXPECT_EQ(t.size(), 8u);
    const auto linhas = Terreno::emendarTrechos(t, 1e-6);
    ASSERT_EQ(linhas.size(), 1u);
    ASSERT_EQ(linhas[0].size(), 5u);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_NEAR(linhas[0][k].x(), k, 1e-12);
        EXPECT_NEAR(linhas[0][k].y(), 10 + k, 1e-9);
    }
}

TEST(CortarLinha, LeavingAndReenteringTheModel)
{
    // Two lattice patches 0–3 and 5–8 along x; the long triangles between them are dropped.
    std::vector<Ponto3> p;
    for (int j = 0; j <= 3; ++j) {
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
            p.push_back({double(i), double(j), 1.0});
        }
    }
    OpcoesMdt o;
    o.arestaMaxima = 1.5;
    const Mdt m = Terreno::gerarMdt(p, o);
    const auto t = Terreno::cortarLinha(m, QPointF(0.5, 1.5), QPointF(7.5, 1.5));
    esperarContinuo(t);
    const auto duas = Terreno::emendarTrechos(t, 1e-6);
    ASSERT_EQ(duas.size(), 2u);
    EXPECT_NEAR(duas[0].back().x(), 2.5, 1e-9);
    EXPECT_NEAR(duas[1].front().x(), 4.5, 1e-9);
    const auto uma = Terreno::emendarTrechos(t, 2.5);
    ASSERT_EQ(uma.size(), 1u);
    EXPECT_EQ(uma[0].size(), duas[0].size() + duas[1].size() - 1); // jumps the gap
}

// Far from the grid, a sample's cell number passes 2^53, where adding 1 to a double changes
// nothing: the block around it is an integer range clamped to the grid, so the call returns.
TEST(CortarLinha, FarFromTheGridReturnsNothing)
{
    const Mdt m = grade(4, 1.0, 0, 0, [](double x, double) { return x; });
    struct Caso {
        const char* nome;
        QPointF a, b;
    };
    const Caso casos[] = {
        {"64 m at x = 1e17", {1e17, 0.5}, {1e17 + 64, 0.5}},
        {"64 m at y = -1e17", {0.5, -1e17}, {0.5, -1e17 + 64}},
        {"short, at 1e300", {1e300, 1e300}, {1e300, 1e300 * (1 + 1e-15)}},
        {"a point far off, the other inside", {2, 2}, {2, 1e12}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<TrechoLinha> t = Terreno::cortarLinha(m, c.a, c.b);
        for (const TrechoLinha& p : t) {
            EXPECT_LT(p.d0, p.d1);
        }
    }
}

TEST(EmendarTrechos, JoiningRules)
{
    struct Caso {
        const char* nome;
        std::vector<TrechoLinha> trechos;
        double folga;
        std::vector<std::vector<QPointF>> esperado;
    };
    const std::vector<Caso> casos = {
        {"empty", {}, 1e-6, {}},
        {"end to start", {{0, 1, 1, 2}, {1, 2, 3, 4}}, 1e-6, {{{0, 1}, {1, 2}, {3, 4}}}},
        {"gap larger than allowed", {{0, 1, 1, 2}, {2, 5, 3, 6}}, 0.5,
            {{{0, 1}, {1, 2}}, {{2, 5}, {3, 6}}}},
        {"gap bridged", {{0, 1, 1, 2}, {2, 5, 3, 6}}, 1.5, {{{0, 1}, {1, 2}, {3, 6}}}},
        {"covered piece dropped", {{0, 1, 2, 3}, {0.5, 9, 2, 9}, {1, 2, 1.5, 2}}, 1e-6,
            {{{0, 1}, {2, 3}}}},
        {"overlap keeps only the end", {{0, 1, 2, 3}, {1, 7, 3, 8}}, 1e-6,
            {{{0, 1}, {2, 3}, {3, 8}}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Terreno::emendarTrechos(c.trechos, c.folga), c.esperado);
    }
}

} // namespace
