// Vertical sections through the terrain and the joining of their pieces.

#include "Terreno.h"
#include "IndiceMdt.h"
#include "TesteDoTriangulo.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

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

// The section as a clip of every triangle of the model: the same clip and the point query's
// elevation rule, each triangle the query can use, no index. Sorted by (d0, d1, z0, z1).
std::vector<TrechoLinha> recorteDeTodos(const Mdt& m, const QPointF& a, const QPointF& b)
{
    std::vector<TrechoLinha> trechos;
    const double L = QLineF(a, b).length();
    if (!(L > 0.0) || !std::isfinite(L)) {
        return trechos;
    }
    const double ax = a.x(), ay = a.y(), dx = b.x() - ax, dy = b.y() - ay;
    const double folga = 1e-6 * (1 + std::max(std::fabs(ax), std::fabs(ay)) + L);
    for (size_t t = 0; t + 2 < m.triangulos.size(); t += 3) {
        const Ponto3* v[3];
        for (int j = 0; j < 3; ++j) {
            v[j] = &m.pontos[static_cast<size_t>(m.triangulos[t + static_cast<size_t>(j)])];
        }
        const Ponto3 &A = *v[0], &B = *v[1], &C = *v[2];
        if (std::max({A.x, B.x, C.x}) < std::min(ax, ax + dx) - folga
            || std::min({A.x, B.x, C.x}) > std::max(ax, ax + dx) + folga
            || std::max({A.y, B.y, C.y}) < std::min(ay, ay + dy) - folga
            || std::min({A.y, B.y, C.y}) > std::max(ay, ay + dy) + folga) {
            continue; // far from the segment's box: a quick way past most triangles
        }
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        const double S = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
        if (!(std::fabs(w) >= 1e-15) || std::fabs(S) < 1e-15) {
            continue;
        }
        const double sigma = S > 0 ? 1.0 : -1.0;
        double tmin = 0.0, tmax = 1.0;
        bool fora = false;
        for (int e = 0; e < 3 && !fora; ++e) {
            const Ponto3& u = *v[e];
            const Ponto3& q = *v[(e + 1) % 3];
            const double nx = sigma * -(q.y - u.y), ny = sigma * (q.x - u.x);
            const double num = nx * (ax - u.x) + ny * (ay - u.y);
            const double den = nx * dx + ny * dy;
            if (std::fabs(den) < 1e-15) {
                fora = num < -1e-9;
                continue;
            }
            const double tau = -num / den;
            if (den > 0) {
                tmin = std::max(tmin, tau);
            } else {
                tmax = std::min(tmax, tau);
            }
            fora = tmin > tmax + 1e-12;
        }
        if (fora || tmax - tmin <= 1e-12) {
            continue;
        }
        const auto cota = [&](double s) {
            const double px = ax + s * dx, py = ay + s * dy;
            const double l1 = ((B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y)) / w;
            const double l2 = ((C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y)) / w;
            return C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
        };
        trechos.push_back({L * tmin, cota(tmin), L * tmax, cota(tmax)});
    }
    std::sort(trechos.begin(), trechos.end(), [](const TrechoLinha& p, const TrechoLinha& q) {
        return std::tie(p.d0, p.d1, p.z0, p.z1) < std::tie(q.d0, q.d1, q.z0, q.z1);
    });
    return trechos;
}

// The section equals the clip of every triangle, piece for piece and to the bit.
testing::AssertionResult comoRecorteDeTodos(const Mdt& m, const QPointF& a, const QPointF& b)
{
    std::vector<TrechoLinha> t = Terreno::cortarLinha(m, a, b);
    for (size_t k = 1; k < t.size(); ++k) {
        if (t[k].d0 < t[k - 1].d0) {
            return testing::AssertionFailure() << "piece " << k << " out of order";
        }
    }
    std::sort(t.begin(), t.end(), [](const TrechoLinha& p, const TrechoLinha& q) {
        return std::tie(p.d0, p.d1, p.z0, p.z1) < std::tie(q.d0, q.d1, q.z0, q.z1);
    });
    const std::vector<TrechoLinha> esperado = recorteDeTodos(m, a, b);
    if (t.size() != esperado.size()) {
        return testing::AssertionFailure()
            << t.size() << " pieces where a clip of every triangle gives " << esperado.size();
    }
    for (size_t k = 0; k < t.size(); ++k) {
        const TrechoLinha &p = t[k], &q = esperado[k];
        if (p.d0 != q.d0 || p.d1 != q.d1 || p.z0 != q.z0 || p.z1 != q.z1) {
            return testing::AssertionFailure()
                << std::setprecision(17) << "piece " << k << ": (" << p.d0 << ", " << p.z0
                << ") – (" << p.d1 << ", " << p.z1 << "), expected (" << q.d0 << ", " << q.z0
                << ") – (" << q.d1 << ", " << q.z1 << ")";
        }
    }
    return testing::AssertionSuccess() << t.size() << " pieces";
}

// Far from the grid, a cell number passes 2^53, where adding 1 to a double changes nothing: the
// walk clips first and converts only cell numbers inside the grid, so the call returns, with the
// pieces of what it crosses.
TEST(CortarLinha, FarFromTheGridGivesWhatItCrosses)
{
    const Mdt m = grade(4, 1.0, 0, 0, [](double x, double y) { return x + 3 * y; });
    struct Caso {
        const char* nome;
        QPointF a, b;
        bool cruza;
    };
    const Caso casos[] = {
        {"64 m at x = 1e17", {1e17, 0.5}, {1e17 + 64, 0.5}, false},
        {"64 m at y = -1e17", {0.5, -1e17}, {0.5, -1e17 + 64}, false},
        {"short, at 1e300", {1e300, 1e300}, {1e300, 1e300 * (1 + 1e-15)}, false},
        {"from 1e9 north to inside", {2.3, 1e9}, {2.3, 2.1}, true},
        {"from inside to 1e9 south-west", {2.3, 2.1}, {-1e9, -0.9e9}, true},
        {"from -1e9 to 1e9 across", {-1e9, 1.7}, {1e9, 1.7}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<TrechoLinha> t = Terreno::cortarLinha(m, c.a, c.b);
        EXPECT_EQ(t.empty(), !c.cruza);
        EXPECT_TRUE(comoRecorteDeTodos(m, c.a, c.b));
    }
}

// Segments along the mesh's edges, through its vertices and grazing its corners touch triangles
// in cells the segment only skirts: every one of them is found.
TEST(CortarLinha, AlongEdgesAndThroughVerticesGivesTheClipOfEveryTriangle)
{
    const double x0 = 500000, y0 = 7400000;
    const Mdt m = grade(20, 1.0, x0, y0,
        [&](double x, double y) { return 700 + std::sin(x - x0) + 0.5 * (y - y0); });
    const auto p = [&](double x, double y) { return QPointF(x0 + x, y0 + y); };
    struct Caso {
        const char* nome;
        QPointF a, b;
    };
    const Caso casos[] = {
        {"along a row", p(0, 7), p(20, 7)},
        {"along the south edge", p(-5, 0), p(25, 0)},
        {"along the east edge", p(20, -5), p(20, 25)},
        {"along a column, 1,000 km", p(13, -5e5), p(13, 5e5)},
        {"along a diagonal", p(0, 0), p(20, 20)},
        {"along the other diagonal, through vertices", p(0, 20), p(20, 0)},
        {"grazing the north-west corner", p(-1, 19), p(1, 21)},
        {"touching a corner only", p(-1, 21), p(1, 19)},
        {"a knight's move through vertices", p(0, 0), p(20, 10)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(comoRecorteDeTodos(m, c.a, c.b));
    }
}

// A dense survey of 200,000 points over a 20 m patch and four points within 5 km of it: level 0's
// cells are centimetres wide and the model's box is 10 km across.
class SecaoLonga : public testing::Test {
protected:
    static constexpr double kX = 500000, kY = 7400000;

    static const Mdt& modelo()
    {
        static const Mdt m = [] {
            std::mt19937_64 g(34);
            std::uniform_real_distribution<double> u(0.0, 20.0);
            std::vector<Ponto3> p;
            for (int k = 0; k < 200000; ++k) {
                const double x = u(g), y = u(g);
                p.push_back({kX + x, kY + y, 700 + 0.3 * x - 0.2 * y + std::sin(x) * std::cos(y)});
            }
            p.push_back({kX - 4000, kY + 2500, 650});
            p.push_back({kX + 3500, kY + 3000, 720});
            p.push_back({kX + 2000, kY - 4500, 690});
            p.push_back({kX - 3000, kY - 3500, 705});
            return Terreno::gerarMdt(p, OpcoesMdt{});
        }();
        return m;
    }
};

TEST_F(SecaoLonga, AnyLengthGivesTheClipOfEveryTriangle)
{
    const Mdt& m = modelo();
    ASSERT_GT(m.triangulos.size(), 3u * 390000u);
    const QPointF centro(kX + 10.3, kY + 9.7);
    const auto atraves = [&](double comprimento, double angulo) {
        const QPointF d(std::cos(angulo) * comprimento / 2, std::sin(angulo) * comprimento / 2);
        return std::make_pair(centro - d, centro + d);
    };
    struct Caso {
        const char* nome;
        std::pair<QPointF, QPointF> s;
    };
    const Caso casos[] = {
        {"36 m across the patch", atraves(36, 0.3)},
        {"10 km", atraves(1e4, 0.3)},
        {"1,000 km", atraves(1e6, 1.1)},
        {"7,500 km", atraves(7.5e6, 2.0)},
        {"7,500 km along a row", atraves(7.5e6, 0.0)},
        {"from the patch to (0, 0)", {centro, QPointF(0, 0)}},
        {"from (0, 0) past the patch", {QPointF(0, 0), QPointF(2 * kX, 2 * kY + 19.4)}},
        {"1,000 km beside the patch, through the far triangles",
            {QPointF(kX - 5e5, kY - 1000), QPointF(kX + 5e5, kY - 1000)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(Terreno::cortarLinha(m, c.s.first, c.s.second).empty());
        EXPECT_TRUE(comoRecorteDeTodos(m, c.s.first, c.s.second));
    }
}

TEST_F(SecaoLonga, SegmentsAtRandomGiveTheClipOfEveryTriangle)
{
    const Mdt& m = modelo();
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> perto(-2.0, 22.0), longe(-6000.0, 6000.0);
    for (int k = 0; k < 16; ++k) {
        const QPointF a(kX + perto(g), kY + perto(g));
        const QPointF b
            = k % 2 ? QPointF(kX + perto(g), kY + perto(g)) : QPointF(kX + longe(g), kY + longe(g));
        SCOPED_TRACE(k);
        EXPECT_TRUE(comoRecorteDeTodos(m, a, b));
    }
}

// Along every piece, the elevation read linearly from its ends is the point query's at the same
// plan point, wherever one triangle alone holds that point (on an edge two triangles do, and
// their planes agree there only to rounding). Sliver families rotated at several angles, and
// flat triangles, which give their elevation exactly.
class SecaoComoCota : public testing::TestWithParam<int> {
protected:
    // The triangles whose test holds P, by the query's rule.
    static int quantosContem(const Mdt& m, double px, double py)
    {
        int n = 0;
        for (size_t t = 0; t + 2 < m.triangulos.size(); t += 3) {
            const Ponto3& A = m.pontos[static_cast<size_t>(m.triangulos[t])];
            const Ponto3& B = m.pontos[static_cast<size_t>(m.triangulos[t + 1])];
            const Ponto3& C = m.pontos[static_cast<size_t>(m.triangulos[t + 2])];
            const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
            if (!(std::fabs(w) >= 1e-15)) {
                continue;
            }
            const double l1 = ((B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y)) / w;
            const double l2 = ((C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y)) / w;
            n += l1 >= -1e-9 && l2 >= -1e-9 && 1.0 - l1 - l2 >= -1e-9;
        }
        return n;
    }

    // Checks the section a-b against the query; the number of plan points compared.
    static int comparar(const Mdt& m, const QPointF& a, const QPointF& b, const double* plano)
    {
        const double L = QLineF(a, b).length();
        const double tolerancia = 1e-9
            * std::max(
                {1.0, std::fabs(a.x()), std::fabs(a.y()), std::fabs(b.x()), std::fabs(b.y())});
        int comparados = 0;
        for (const TrechoLinha& p : Terreno::cortarLinha(m, a, b)) {
            if (plano) {
                EXPECT_EQ(p.z0, *plano);
                EXPECT_EQ(p.z1, *plano);
            }
            for (const double f : {0.0, 0.125, 0.5, 0.875, 1.0}) {
                const double d = p.d0 + f * (p.d1 - p.d0);
                const double z = p.z0 + f * (p.z1 - p.z0);
                const double s = d / L;
                const QPointF q(a.x() + s * (b.x() - a.x()), a.y() + s * (b.y() - a.y()));
                if (quantosContem(m, q.x(), q.y()) != 1) {
                    continue;
                }
                double zq = std::nan("");
                EXPECT_TRUE(Terreno::cotaEm(m, q, &zq));
                EXPECT_NEAR(z, zq, tolerancia) << std::setprecision(17) << "at d = " << d;
                ++comparados;
            }
        }
        return comparados;
    }
};

// Two rows of points 1 m apart along u, `altura` apart across, the second shifted half a step, so
// that every triangle is a sliver of about that height. The rows bow outwards a little, so that
// no three points of a row are collinear to rounding (their triangles would have no plane to
// speak of). Rotated by `angulo`, at survey coordinates, elevations from z(u, v).
struct Lascas {
    double c, s;
    Mdt mdt;

    Lascas(double altura, double angulo, const std::function<double(double, double)>& z)
        : c(std::cos(angulo)), s(std::sin(angulo))
    {
        std::vector<Ponto3> p;
        for (int linha = 0; linha < 2; ++linha) {
            for (int k = 0; k <= 40; ++k) {
                const double u = k + 0.5 * linha;
                const double v = altura * (linha + (2 * linha - 1) * 0.01 * (u - 20) * (u - 20));
                const QPointF q = plano(u, v);
                p.push_back({q.x(), q.y(), z(u, v)});
            }
        }
        mdt = Terreno::gerarMdt(p, OpcoesMdt{});
    }

    QPointF plano(double u, double v) const
    {
        return QPointF(500000.0 + c * u - s * v, 7400000.0 + s * u + c * v);
    }
};

TEST_P(SecaoComoCota, SliversAtAnyAngle)
{
    const double angulo = 0.37 * GetParam();
    for (const double h : {1e-3, 1e-5, 1e-6}) {
        SCOPED_TRACE(testing::Message() << "height " << h << ", angle " << angulo);
        const Lascas l(h, angulo,
            [&](double u, double v) { return 1000.0 + 0.7 * u + 0.1 * std::sin(u) + 2000.0 * v; });
        if (h == 1e-6) { // down to slivers whose box is part of their rule
            EXPECT_FALSE(Terreno::indiceDe(l.mdt).limitados.numeros.empty());
        }
        // Along the slivers, across them, and obliquely.
        int comparados = comparar(l.mdt, l.plano(0.3, 0.4 * h), l.plano(39.6, 0.7 * h), nullptr);
        comparados += comparar(l.mdt, l.plano(10.2, -h), l.plano(10.25, 2 * h), nullptr);
        comparados += comparar(l.mdt, l.plano(-1, 0.2 * h), l.plano(42, 0.9 * h), nullptr);
        EXPECT_GT(comparados, 50);
    }
}

TEST_P(SecaoComoCota, FlatTrianglesGiveTheirElevationExactly)
{
    const double angulo = 0.37 * GetParam();
    const double cota = 731.2345678901;
    for (const double h : {1.0, 1e-3, 1e-6}) {
        SCOPED_TRACE(testing::Message() << "height " << h << ", angle " << angulo);
        const Lascas l(h, angulo, [&](double, double) { return cota; });
        EXPECT_GT(comparar(l.mdt, l.plano(0.3, 0.4 * h), l.plano(39.6, 0.7 * h), &cota), 0);
        EXPECT_GT(comparar(l.mdt, l.plano(20.1, -h), l.plano(20.7, 2 * h), &cota), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Angulos, SecaoComoCota, testing::Range(0, 9));

// Sections along the model's own edges, checked against the point query at plan points of the
// segment: wherever the query answers, some piece covers that distance, and every piece that
// covers it reads the query's elevation there. Nothing of the clip is restated here.
class SecaoComoConsulta {
public:
    explicit SecaoComoConsulta(const Mdt& m) : m_(m) { }

    // Checks the section a-b; false, with the first fault in motivo(), when it fails.
    bool conferir(const QPointF& a, const QPointF& b)
    {
        const double L = QLineF(a, b).length();
        const std::vector<TrechoLinha> t = Terreno::cortarLinha(m_, a, b);
        const auto ponto = [&](double d) {
            const double s = d / L;
            return QPointF(a.x() + s * (b.x() - a.x()), a.y() + s * (b.y() - a.y()));
        };
        const auto falha = [&](const std::string& texto, double d) {
            std::ostringstream o;
            o << std::setprecision(17) << "(" << a.x() << ", " << a.y() << ") → (" << b.x() << ", "
              << b.y() << "), d = " << d << ": " << texto << "; pieces:";
            for (const TrechoLinha& p : t) {
                o << " [" << p.d0 << ", " << p.d1 << "]";
            }
            motivo_ = o.str();
            return false;
        };
        // Where the query answers, the pieces read its elevation, at their ends and inside.
        for (const TrechoLinha& p : t) {
            for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                const double d = p.d0 + f * (p.d1 - p.d0);
                double z = 0;
                if (!Terreno::cotaEm(m_, ponto(d), &z)) {
                    continue;
                }
                const double zp = p.z0 + f * (p.z1 - p.z0);
                if (!(std::fabs(zp - z) <= 1e-6)) {
                    std::ostringstream o;
                    o << std::setprecision(17) << "piece elevation " << zp << ", query " << z;
                    return falha(o.str(), d);
                }
            }
        }
        // Every answer of the query is covered.
        constexpr int kAmostras = 400;
        for (int k = 0; k <= kAmostras; ++k) {
            const double d = L * k / kAmostras;
            double z = 0;
            if (!Terreno::cotaEm(m_, ponto(d), &z)) {
                continue;
            }
            const bool coberto = std::any_of(t.begin(), t.end(),
                [&](const TrechoLinha& p) { return p.d0 - 1e-6 <= d && d <= p.d1 + 1e-6; });
            if (!coberto && !(pertoDeUmaPonta(t, d) && soPelaTolerancia(ponto(d)))) {
                return falha("the query answers, no piece covers", d);
            }
        }
        return true;
    }

    const std::string& motivo() const { return motivo_; }

private:
    static bool pertoDeUmaPonta(const std::vector<TrechoLinha>& t, double d)
    {
        return std::any_of(t.begin(), t.end(), [&](const TrechoLinha& p) {
            return std::fabs(p.d0 - d) < 1e-4 || std::fabs(p.d1 - d) < 1e-4;
        });
    }

    // Whether P lies outside every triangle, exactly, so that the query answers there only
    // through its tolerance of 1e−9 of a height: where the segment leaves the model's rim at a
    // low angle, that reaches further along it than the 1e−6 m allowed, next to a piece's end.
    bool soPelaTolerancia(const QPointF& P) const
    {
        for (size_t t = 0; t + 2 < m_.triangulos.size(); t += 3) {
            QPointF v[3];
            for (size_t j = 0; j < 3; ++j) {
                const Ponto3& q = m_.pontos[static_cast<size_t>(m_.triangulos[t + j])];
                v[j] = QPointF(q.x, q.y);
            }
            const int giro = Terreno::orientacao(v[0], v[1], v[2]);
            bool dentro = giro != 0;
            for (size_t j = 0; j < 3 && dentro; ++j) {
                dentro = Terreno::orientacao(v[j], v[(j + 1) % 3], P) != -giro;
            }
            if (dentro) {
                return false;
            }
        }
        return true;
    }

    const Mdt& m_;
    std::string motivo_;
};

// The segment along the edge from p to q, extended by `extra` metres at both ends.
std::pair<QPointF, QPointF> prolongada(const Ponto3& p, const Ponto3& q, double extra)
{
    const double L = std::hypot(q.x - p.x, q.y - p.y);
    const double ux = (q.x - p.x) / L, uy = (q.y - p.y) / L;
    return {
        QPointF(p.x - extra * ux, p.y - extra * uy), QPointF(q.x + extra * ux, q.y + extra * uy)};
}

// Every edge of the model once, each k-th of them.
std::vector<std::pair<int, int>> arestas(const Mdt& m, size_t k)
{
    std::vector<std::pair<int, int>> e;
    for (size_t t = 0; t + 2 < m.triangulos.size(); t += 3) {
        for (size_t j = 0; j < 3; ++j) {
            const int u = m.triangulos[t + j], w = m.triangulos[t + (j + 1) % 3];
            e.emplace_back(std::min(u, w), std::max(u, w));
        }
    }
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    std::vector<std::pair<int, int>> escolhidas;
    for (size_t i = 0; i < e.size(); i += k) {
        escolhidas.push_back(e[i]);
    }
    return escolhidas;
}

// A triangle edge that the section runs along, as points on the section line computed in
// doubles make it: the edge's line and the segment agree only to rounding, and the segment is
// the model's edge extended 5 m at both ends.
TEST(CortarLinha, AlongAnEdgeToRoundingCoversWhereTheQueryAnswers)
{
    const Mdt m = Terreno::gerarMdt(
        {{3520, 5.5, 100}, {3540, 6, 101}, {3520, 8, 102}, {3540, 8.5, 103}}, OpcoesMdt{});
    const QPointF a(3541.9744799787559, 5.8025520021244104),
        b(3499.6263176983093, 10.03736823016907);
    const std::vector<TrechoLinha> t = Terreno::cortarLinha(m, a, b);
    const double L = QLineF(a, b).length();
    double z = 0;
    const QPointF meio = a + 15.0 / L * (b - a);
    ASSERT_TRUE(Terreno::cotaEm(m, meio, &z));
    const auto linhas = Terreno::emendarTrechos(t, 1e-6);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_NEAR(linhas[0].front().x(), QLineF(a, QPointF(3540, 6)).length(), 1e-6);
    EXPECT_NEAR(linhas[0].back().x(), QLineF(a, QPointF(3520, 8)).length(), 1e-6);
    SecaoComoConsulta c(m);
    EXPECT_TRUE(c.conferir(a, b)) << c.motivo();
}

// Families cut along their own edges, each extended 5 m at both ends, in local and in survey
// coordinates.
struct FamiliaDeArestas {
    const char* nome;
    std::function<std::vector<Ponto3>(double x0, double y0)> pontos;
    // The sections of a model, when they are not its edges.
    std::function<std::vector<std::pair<QPointF, QPointF>>(const Mdt&, double x0, double y0)>
        secoes;
};

double relevo(double u, double v)
{
    return 700 + 0.3 * u - 0.2 * v + 2 * std::sin(0.1 * u) * std::cos(0.13 * v);
}

class SecaoAoLongoDasArestas : public testing::TestWithParam<std::tuple<int, int>> { };

TEST_P(SecaoAoLongoDasArestas, CoversAndReadsWhereTheQueryAnswers)
{
    const FamiliaDeArestas familias[] = {
        {"random survey of 3,000 points",
            [](double x0, double y0) {
                std::mt19937_64 g(39);
                std::uniform_real_distribution<double> u(0.0, 120.0);
                std::vector<Ponto3> p;
                for (int k = 0; k < 3000; ++k) {
                    const double x = u(g), y = u(g);
                    p.push_back({x0 + x, y0 + y, relevo(x, y)});
                }
                return p;
            },
            nullptr},
        {"0.1 m grid of cell centres cut at 45° through its nodes",
            [](double x0, double y0) {
                std::vector<Ponto3> p;
                for (int j = 0; j < 55; ++j) {
                    for (int i = 0; i < 55; ++i) {
                        const double x = (i + 0.5) * 0.1, y = (j + 0.5) * 0.1;
                        p.push_back({x0 + x, y0 + y, relevo(40 * x, 30 * y)});
                    }
                }
                return p;
            },
            [](const Mdt&, double x0, double y0) {
                std::vector<std::pair<QPointF, QPointF>> s;
                const auto no = [&](int i, int j) {
                    return Ponto3{x0 + (i + 0.5) * 0.1, y0 + (j + 0.5) * 0.1, 0};
                };
                for (int k = -53; k <= 53; ++k) { // x − y = k steps, corner to corner
                    const int i0 = std::max(0, k), j0 = std::max(0, -k);
                    const int n = 54 - std::abs(k);
                    s.push_back(prolongada(no(i0, j0), no(i0 + n, j0 + n), 5));
                }
                s.push_back(prolongada(no(0, 54), no(54, 0), 5));
                return s;
            }},
        {"road survey across a 37° axis, millimetre coordinates",
            [](double x0, double y0) {
                const double c = std::cos(0.65), sn = std::sin(0.65);
                std::vector<Ponto3> p;
                for (int e = 0; e <= 20; ++e) {
                    for (int o = -5; o <= 5; ++o) {
                        const double u = 20.0 * e, v = 1.3 * o;
                        const double x = std::round((x0 + c * u - sn * v) * 1000) / 1000;
                        const double y = std::round((y0 + sn * u + c * v) * 1000) / 1000;
                        // Linear along the survey's lines, as the slivers on its rim
                        // need for a plane to speak of.
                        p.push_back({x, y, 700 + 0.02 * u + 0.15 * v + 0.004 * u * v});
                    }
                }
                return p;
            },
            nullptr},
    };
    const FamiliaDeArestas& f = familias[std::get<0>(GetParam())];
    const bool utm = std::get<1>(GetParam()) == 1;
    const double x0 = utm ? 512345.678 : 3520.0, y0 = utm ? 7456789.012 : 5.5;
    SCOPED_TRACE(testing::Message() << f.nome << (utm ? ", survey coordinates" : ", local"));
    const Mdt m = Terreno::gerarMdt(f.pontos(x0, y0), OpcoesMdt{});
    ASSERT_FALSE(m.triangulos.empty());
    std::vector<std::pair<QPointF, QPointF>> secoes;
    if (f.secoes) {
        secoes = f.secoes(m, x0, y0);
    } else {
        for (const auto& [u, w] : arestas(m, m.triangulos.size() > 9000 ? 16 : 1)) {
            secoes.push_back(
                prolongada(m.pontos[static_cast<size_t>(u)], m.pontos[static_cast<size_t>(w)], 5));
        }
    }
    SecaoComoConsulta c(m);
    int falhas = 0;
    std::string primeira;
    for (const auto& [a, b] : secoes) {
        if (!c.conferir(a, b)) {
            if (falhas++ == 0) {
                primeira = c.motivo();
            }
        }
    }
    EXPECT_EQ(falhas, 0) << "of " << secoes.size() << " sections; the first: " << primeira;
}

INSTANTIATE_TEST_SUITE_P(
    Familias, SecaoAoLongoDasArestas, testing::Combine(testing::Range(0, 3), testing::Range(0, 2)));

// Sections checked against the model's triangles and the point query, nothing of the clip
// restated. A caller's plan point of the segment rounds by about ε of its coordinates, and on a
// sliver the query's answer changes within that: where its answers about a point (at ±ε·(|x| +
// |y|) in each coordinate) spread by more than 1e−6 m it gives nothing to compare with there.
//   - every piece lies in one triangle, its ends and middle within the query's tolerance (1e−9
//     of a height, or 16 ε of the coordinates), its elevations within that triangle's, ±1e−6 m;
//   - a piece no longer than ε of the coordinates has one elevation, to 1e−6 m;
//   - where the query answers at a piece's end or middle, the piece reads its elevation to
//     1e−6 m, or the plane of another normal triangle that holds the point by the query's test
//     (their held regions overlap; the query takes the first); at an end where another piece
//     reads the query, the two triangles meet there;
//   - the query answers somewhere on each piece;
//   - wherever the query answers at a point of the segment and at the eight doubles about it,
//     some piece covers it, to 1e−6 m; within 1e−4 m of a piece's end, a point of the segment
//     outside every triangle is held only by the tolerance, which reaches further along a
//     low-angle rim, as the clip of the triangles leaves it.
class ConferenciaDaSecao {
public:
    explicit ConferenciaDaSecao(const Mdt& m) : m_(m)
    {
        for (size_t t = 0; t + 2 < m.triangulos.size(); t += 3) {
            const Ponto3* v[3];
            for (size_t j = 0; j < 3; ++j) {
                v[j] = &m.pontos[static_cast<size_t>(m.triangulos[t + j])];
            }
            Triangulo tri;
            for (int j = 0; j < 3; ++j) {
                tri.v[j] = *v[j];
            }
            tri.limitado = Terreno::caixaDoTriangulo(*v[0], *v[1], *v[2]).limitado;
            tri.zmin = std::min({v[0]->z, v[1]->z, v[2]->z});
            tri.zmax = std::max({v[0]->z, v[1]->z, v[2]->z});
            tri.x0 = std::min({v[0]->x, v[1]->x, v[2]->x});
            tri.x1 = std::max({v[0]->x, v[1]->x, v[2]->x});
            tri.y0 = std::min({v[0]->y, v[1]->y, v[2]->y});
            tri.y1 = std::max({v[0]->y, v[1]->y, v[2]->y});
            triangulos_.push_back(tri);
        }
    }

    // Checks the section a-b; false, with the first fault in motivo(), when it fails.
    bool conferir(const QPointF& a, const QPointF& b)
    {
        a_ = a;
        b_ = b;
        L_ = QLineF(a, b).length();
        t_ = Terreno::cortarLinha(m_, a, b);
        const double escala
            = std::max({std::fabs(a.x()), std::fabs(a.y()), std::fabs(b.x()), std::fabs(b.y())});
        folga_ = 16 * DBL_EPSILON * (escala + L_);
        // The triangles whose held region the segment may reach.
        perto_.clear();
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        for (const Triangulo& tri : triangulos_) {
            const double margem = 2 * folga_ + 1e-8 * (tri.x1 - tri.x0 + tri.y1 - tri.y0);
            double menor = INFINITY, maior = -INFINITY;
            for (const Ponto3& v : tri.v) {
                const double lado = (dx * (v.y - a.y()) - dy * (v.x - a.x())) / L_;
                menor = std::min(menor, lado);
                maior = std::max(maior, lado);
            }
            if (tri.x1 >= std::min(a.x(), b.x()) - margem
                && tri.x0 <= std::max(a.x(), b.x()) + margem
                && tri.y1 >= std::min(a.y(), b.y()) - margem
                && tri.y0 <= std::max(a.y(), b.y()) + margem && menor <= margem
                && maior >= -margem) {
                perto_.push_back(&tri);
            }
        }
        for (const TrechoLinha& p : t_) {
            if (!pecaNoTriangulo(p, escala) || !pecaComoConsulta(p)) {
                return false;
            }
        }
        return semLacunas();
    }

    const std::string& motivo() const { return motivo_; }

private:
    struct Triangulo {
        Ponto3 v[3];
        double zmin, zmax, x0, x1, y0, y1;
        bool limitado;
    };

    // The cotaEm answers about P, at ±r in each coordinate: whether P itself answers, its
    // elevation, and the spread of all that answer.
    struct Respostas {
        bool responde = false;
        double z = 0, menor = INFINITY, maior = -INFINITY;
    };

    QPointF ponto(double d) const
    {
        const double s = d / L_;
        return QPointF(a_.x() + s * (b_.x() - a_.x()), a_.y() + s * (b_.y() - a_.y()));
    }

    Respostas respostas(const QPointF& P, bool emVolta) const
    {
        Respostas r;
        r.responde = Terreno::cotaEm(m_, P, &r.z);
        if (!r.responde) {
            return r;
        }
        r.menor = r.maior = r.z;
        if (emVolta) {
            const double h = DBL_EPSILON * (std::fabs(P.x()) + std::fabs(P.y()));
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    double z = 0;
                    if ((i || j) && Terreno::cotaEm(m_, P + QPointF(i * h, j * h), &z)) {
                        r.menor = std::min(r.menor, z);
                        r.maior = std::max(r.maior, z);
                    }
                }
            }
        }
        return r;
    }

    // The point at d and a triangle, from a: at survey coordinates the plan point's own
    // rounding (1e−9 m) would move it across a rim that the segment runs along closer than that.
    struct Local {
        double x[3], y[3], px, py, giro;
    };

    Local local(const Triangulo& tri, double d) const
    {
        Local l;
        const double s = d / L_;
        l.px = s * (b_.x() - a_.x());
        l.py = s * (b_.y() - a_.y());
        for (int j = 0; j < 3; ++j) {
            l.x[j] = tri.v[j].x - a_.x();
            l.y[j] = tri.v[j].y - a_.y();
        }
        l.giro = (l.x[1] - l.x[0]) * (l.y[2] - l.y[0]) - (l.x[2] - l.x[0]) * (l.y[1] - l.y[0]);
        return l;
    }

    // How far the point lies outside the triangle beyond the query's tolerance, in metres (0
    // inside it); with no tolerance, how far outside the triangle itself.
    static double foraDaFaixa(const Local& l, double tolerancia = 1e-9)
    {
        double fora = 0;
        for (int j = 0; j < 3; ++j) {
            const int k = (j + 1) % 3;
            const double ex = l.x[k] - l.x[j], ey = l.y[k] - l.y[j];
            const double len = std::hypot(ex, ey);
            const double dentro
                = (l.giro > 0 ? 1 : -1) * (ex * (l.py - l.y[j]) - ey * (l.px - l.x[j])) / len;
            fora = std::max(fora, -dentro - tolerancia * std::fabs(l.giro) / len);
        }
        return fora;
    }

    static double plano(const Triangulo& tri, const Local& l)
    {
        const double w
            = (l.y[0] - l.y[2]) * (l.x[2] - l.x[1]) + (l.y[1] - l.y[2]) * (l.x[0] - l.x[2]);
        const double l1
            = ((l.y[1] - l.y[2]) * (l.px - l.x[2]) + (l.x[2] - l.x[1]) * (l.py - l.y[2])) / w;
        const double l2
            = ((l.y[2] - l.y[0]) * (l.px - l.x[2]) + (l.x[0] - l.x[2]) * (l.py - l.y[2])) / w;
        return tri.v[2].z + l1 * (tri.v[0].z - tri.v[2].z) + l2 * (tri.v[1].z - tri.v[2].z);
    }

    bool falha(const std::string& texto, const TrechoLinha* p = nullptr)
    {
        std::ostringstream o;
        o << std::setprecision(17) << "(" << a_.x() << ", " << a_.y() << ") → (" << b_.x() << ", "
          << b_.y() << ")";
        if (p) {
            o << ", piece [" << p->d0 << ", " << p->d1 << "] z " << p->z0 << " … " << p->z1;
        }
        o << ": " << texto;
        motivo_ = o.str();
        return false;
    }

    // In one triangle, its elevations within the triangle's.
    bool pecaNoTriangulo(const TrechoLinha& p, double escala)
    {
        const double ds[3] = {p.d0, 0.5 * (p.d0 + p.d1), p.d1};
        const double cotas[3] = {p.z0, 0.5 * (p.z0 + p.z1), p.z1};
        bool contido = false;
        double melhor = INFINITY;
        const QPointF P0 = ponto(p.d0), P1 = ponto(p.d1);
        for (const Triangulo* tri : perto_) {
            const double margem = 2 * folga_ + 1e-9 * (tri->x1 - tri->x0 + tri->y1 - tri->y0);
            if (std::min(P0.x(), P1.x()) < tri->x0 - margem
                || std::max(P0.x(), P1.x()) > tri->x1 + margem
                || std::min(P0.y(), P1.y()) < tri->y0 - margem
                || std::max(P0.y(), P1.y()) > tri->y1 + margem
                || std::max({foraDaFaixa(local(*tri, ds[0])), foraDaFaixa(local(*tri, ds[1])),
                       foraDaFaixa(local(*tri, ds[2]))})
                    > folga_) {
                continue;
            }
            contido = true;
            double alem = 0;
            for (const double z : cotas) {
                alem = std::max({alem, z - tri->zmax, tri->zmin - z});
            }
            melhor = std::min(melhor, alem);
        }
        if (!contido) {
            return falha("outside every triangle", &p);
        }
        if (melhor > 1e-6) {
            std::ostringstream o;
            o << std::setprecision(12) << "beyond its triangle's elevations by " << melhor;
            return falha(o.str(), &p);
        }
        if (p.d1 - p.d0 <= DBL_EPSILON * escala && std::fabs(p.z1 - p.z0) > 1e-6) {
            return falha("of no length, with two elevations", &p);
        }
        return true;
    }

    // Its elevations the query's, where the query answers.
    bool pecaComoConsulta(const TrechoLinha& p)
    {
        bool respondeu = false;
        for (const double f : {0.0, 0.5, 1.0}) {
            const double d = p.d0 + f * (p.d1 - p.d0);
            const double zp = f == 0.0 ? p.z0 : f == 1.0 ? p.z1 : 0.5 * (p.z0 + p.z1);
            const QPointF P = ponto(d);
            Respostas r = respostas(P, false);
            respondeu = respondeu || r.responde;
            if (!r.responde || std::fabs(zp - r.z) <= 1e-6) {
                continue;
            }
            r = respostas(P, true);
            if (r.maior - r.menor > 1e-6 || outroLe(p, d, f, r) || outroPlano(d, zp)) {
                continue;
            }
            std::ostringstream o;
            o << std::setprecision(12) << "reads " << zp << " at d = " << d << ", the query "
              << r.z;
            return falha(o.str(), &p);
        }
        for (int k = 1; k < 64 && !respondeu; ++k) {
            respondeu = respostas(ponto(p.d0 + k / 64.0 * (p.d1 - p.d0)), false).responde;
        }
        return respondeu || falha("the query answers nowhere on it", &p);
    }

    // At an end, whether another piece there reads the query.
    bool outroLe(const TrechoLinha& p, double d, double f, const Respostas& r) const
    {
        if (f == 0.5) {
            return false;
        }
        const double folga = 1e-12 * L_;
        return std::any_of(t_.begin(), t_.end(), [&](const TrechoLinha& q) {
            if (&q == &p || q.d0 - folga > d || d > q.d1 + folga) {
                return false;
            }
            const double zq
                = q.d1 > q.d0 ? q.z0 + (d - q.d0) / (q.d1 - q.d0) * (q.z1 - q.z0) : q.z0;
            return zq >= r.menor - 1e-6 && zq <= r.maior + 1e-6;
        });
    }

    // Whether a normal triangle that holds the point at d by the query's test has zp there.
    bool outroPlano(double d, double zp) const
    {
        return std::any_of(perto_.begin(), perto_.end(), [&](const Triangulo* tri) {
            const Local l = local(*tri, d);
            return !tri->limitado && foraDaFaixa(l) <= 0.0
                && std::fabs(plano(*tri, l) - zp) <= 1e-6;
        });
    }

    // Whether the point at d lies outside every triangle.
    bool foraDeTodos(double d) const
    {
        return std::none_of(perto_.begin(), perto_.end(), [&](const Triangulo* tri) {
            const Local l = local(*tri, d);
            return l.giro != 0 && foraDaFaixa(l, 0) <= 0.0;
        });
    }

    bool semLacunas()
    {
        std::vector<std::pair<double, double>> u;
        for (const TrechoLinha& p : t_) {
            u.emplace_back(p.d0, p.d1);
        }
        std::sort(u.begin(), u.end());
        std::vector<std::pair<double, double>> lacunas;
        double coberto = 0;
        bool inicio = true;
        for (const auto& [d0, d1] : u) {
            if (d0 > coberto + 1e-6 || (inicio && d0 > 0)) {
                lacunas.emplace_back(coberto, d0);
            }
            inicio = false;
            coberto = std::max(coberto, d1);
        }
        lacunas.emplace_back(coberto, L_);
        for (const auto& [g0, g1] : lacunas) {
            const double de = g0 == 0 ? 0 : g0 + 1e-6, ate = g1 == L_ ? L_ : g1 - 1e-6;
            if (!(ate >= de)) {
                continue;
            }
            const int n = 8 + static_cast<int>(400 * (ate - de) / L_);
            for (int k = 0; k <= n; ++k) {
                const double d = de + (ate - de) * k / n;
                const QPointF P = ponto(d);
                if (!respondeEmVolta(P)) {
                    continue;
                }
                const bool pertoDeUmaPonta
                    = (g0 > 0 && d - g0 < 1e-4) || (g1 < L_ && g1 - d < 1e-4);
                if (pertoDeUmaPonta && foraDeTodos(d)) {
                    continue;
                }
                std::ostringstream o;
                o << std::setprecision(12) << "the query answers at d = " << d
                  << ", between pieces at " << g0 << " and " << g1;
                return falha(o.str());
            }
        }
        return true;
    }

    // Whether the query answers at P and at the eight doubles about it.
    bool respondeEmVolta(const QPointF& P) const
    {
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                const double x = i == 0 ? P.x() : std::nextafter(P.x(), i * INFINITY);
                const double y = j == 0 ? P.y() : std::nextafter(P.y(), j * INFINITY);
                double z = 0;
                if (!Terreno::cotaEm(m_, QPointF(x, y), &z)) {
                    return false;
                }
            }
        }
        return true;
    }

    const Mdt& m_;
    std::vector<Triangulo> triangulos_;
    std::vector<const Triangulo*> perto_;
    QPointF a_, b_;
    double L_ = 0, folga_ = 0;
    std::vector<TrechoLinha> t_;
    std::string motivo_;
};

// A road survey on an axis at `graus` from east through (E0, N0): `estacoes` cross sections
// `passo` apart along it, each of the points j·espacamento across for j = −meia … meia, plan
// coordinates to the millimetre; z(x − E0, y − N0, along, across) gives the elevations.
std::vector<Ponto3> levantamentoDeEstrada(double E0, double N0, double graus, int estacoes,
    double passo, int meia, double espacamento,
    const std::function<double(double, double, double, double)>& z)
{
    const double r = graus * std::acos(-1.0) / 180;
    const double c = std::cos(r), s = std::sin(r);
    const auto mm = [](double v) { return std::round(v * 1000) / 1000; };
    std::vector<Ponto3> p;
    for (int k = 0; k < estacoes; ++k) {
        for (int j = -meia; j <= meia; ++j) {
            const double u = passo * k, v = espacamento * j;
            const double x = mm(E0 + u * c - v * s), y = mm(N0 + u * s + v * c);
            p.push_back({x, y, z(x - E0, y - N0, u, v)});
        }
    }
    return p;
}

// Elevations to the millimetre over plan offsets from the survey's origin.
double cotaEmMilimetros(double x, double y, double, double)
{
    return std::round(
               (100 + 0.004 * x + 0.3 * std::sin(0.05 * y) + 0.2 * std::cos(0.07 * x)) * 1000)
        / 1000;
}

// Cases that the clip got wrong, each with what it must give besides the checks.
struct Reproducao {
    const char* nome;
    std::function<Mdt()> modelo;
    QPointF a, b;
    // What else the pieces of the section, of length L, must give.
    std::function<void(const Mdt&, const std::vector<TrechoLinha>&, double L)> esperar;
};

// The section's elevation at d, on the line that joins its pieces across 1e−6 m.
double cotaDaLinha(const std::vector<TrechoLinha>& t, double d)
{
    for (const auto& l : Terreno::emendarTrechos(t, 1e-6)) {
        for (size_t k = 1; k < l.size(); ++k) {
            if (l[k - 1].x() <= d && d <= l[k].x()) {
                return l[k - 1].y()
                    + (d - l[k - 1].x()) / (l[k].x() - l[k - 1].x()) * (l[k].y() - l[k - 1].y());
            }
        }
    }
    return NAN;
}

// The pieces join across 1e−6 m into one line from d0 to d1.
void esperarUmaLinha(const std::vector<TrechoLinha>& t, double d0, double d1)
{
    const auto linhas = Terreno::emendarTrechos(t, 1e-6);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_NEAR(linhas[0].front().x(), d0, 1e-6);
    EXPECT_NEAR(linhas[0].back().x(), d1, 1e-6);
}

Mdt modelo(const std::vector<Ponto3>& p)
{
    return Terreno::gerarMdt(p, OpcoesMdt{});
}

class SecaoReproduzida : public testing::TestWithParam<Reproducao> { };

TEST_P(SecaoReproduzida, EveryPieceInItsTriangleAsTheQueryReadsIt)
{
    const Reproducao& r = GetParam();
    const Mdt m = r.modelo();
    ASSERT_FALSE(m.triangulos.empty());
    ConferenciaDaSecao c(m);
    EXPECT_TRUE(c.conferir(r.a, r.b)) << c.motivo();
    r.esperar(m, Terreno::cortarLinha(m, r.a, r.b), QLineF(r.a, r.b).length());
}

INSTANTIATE_TEST_SUITE_P(Casos, SecaoReproduzida,
    testing::Values(
        // A section along a surveyed line of a road survey at 45° far from the origin: at a rim
        // crossing a sliver's piece of 5e−11 m kept its plane, above the model's highest point.
        Reproducao{"spike_on_a_54_point_road_survey",
            [] {
                return modelo(
                    levantamentoDeEstrada(502500, 7502500, 45, 6, 20, 4, 2, cotaEmMilimetros));
            },
            {502503.68745953625, 7502489.7472508382}, {502524.59654046374, 7502538.5367491618},
            [](const Mdt& m, const std::vector<TrechoLinha>& t, double) {
                for (const TrechoLinha& p : t) {
                    EXPECT_LE(std::max(p.z0, p.z1), m.zmax + 1e-6);
                }
            }},
        // 20 m along the survey's outer line: the last 6.7 m were left bare.
        Reproducao{"along_the_outer_line_of_a_road_survey",
            [] {
                return modelo(
                    levantamentoDeEstrada(2500, 2500, 45, 56, 20, 5, 2, cotaEmMilimetros));
            },
            {2606.0655339059331, 2620.2085339059322}, {2591.923466094067, 2606.0664660940674},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double L) {
                esperarUmaLinha(t, 0, L);
            }},
        // From a vertex along an edge, with a sliver on one side: τ = −0 took the sign of den's
        // rounding and emptied the sliver.
        Reproducao{"from_a_vertex_along_a_sliver",
            [] {
                return modelo({{85.964780982497658, 110.4916768321069, 655.14609127200845},
                    {79.946630750977164, 102.505321731634, 655.09679366673322},
                    {73.928480519456684, 94.518966631161064, 655.08745466386142},
                    {83.968192207379417, 111.99621438998702, 653.9460912720084}});
            },
            {85.964780982497658, 110.4916768321069}, {70.91940540369643, 90.525789080924639},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double) {
                esperarUmaLinha(t, 0, 20);
                EXPECT_NEAR(cotaDaLinha(t, 5), 655.12144246937078, 1e-6);
            }},
        Reproducao{"from_a_vertex_to_a_vertex_at_survey_coordinates",
            [] {
                return modelo({{499998.08326112066, 7500015.0538238697, 653.23295925140769},
                    {500005.15432893252, 7500022.1248916807, 653.31674096470044},
                    {500012.22539674438, 7500029.1959594926, 653.47232271760106},
                    {500006.9220958855, 7500020.3571247272, 652.1167409647004}});
            },
            {499998.08326112066, 7500015.0538238697}, {500012.22539674438, 7500029.1959594926},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double) {
                esperarUmaLinha(t, 0, 19.999999999416861);
            }},
        Reproducao{"from_the_vertex_of_a_lone_triangle_along_its_edge",
            [] {
                return modelo({{182.8, 139.6, 656.95508635204715},
                    {184.3, 137.6, 655.7550863520471}, {174.8, 133.6, 656.89046851665739}});
            },
            {182.8, 139.6}, {190.9, 128.8},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double) {
                esperarUmaLinha(t, 0, 2.5);
                EXPECT_NEAR(cotaDaLinha(t, 1.2), 656.37908635204712, 1e-6);
            }},
        // A millimetre rim 1e7 m from the origin: a 4.5 mm gap between a sliver's extent and
        // the next triangle's cut.
        Reproducao{"along_a_millimetre_rim_at_1e7_m",
            [] {
                return modelo({{10000143.011, 10000003.767000001, 655.09679366673322},
                    {9999963.3619999997, 9999941.909, 652.55382766158118},
                    {10000057.914000001, 9999974.466, 653.69833790232883},
                    {10000199.742000001, 10000023.301000001, 656.28605011104798}});
            },
            {10000141.668252736, 10000003.304656219}, {10000200.681923086, 10000023.624640645},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double) {
                ASSERT_FALSE(t.empty());
                esperarUmaLinha(t, t.front().d0, 61.419979534052651);
            }},
        // Across a sliver's corner: a piece of 9e−11 m had elevations 4 to 8 m above its
        // triangle's.
        Reproducao{"across_a_sliver_corner",
            [] {
                return modelo({{500220.29356907029, 7500055.7609877, 656.89046851665739},
                    {500237.56239053328, 7500036.3242234299, 656.95508635204715},
                    {500235.93454976095, 7500041.0518163079, 654.55508635204717},
                    {500229.74875482626, 7500059.0166692445, 656.95508635204715}});
            },
            {500224.14036685671, 7500066.3261854732}, {500234.05752071762, 7500048.1554612126},
            [](const Mdt& m, const std::vector<TrechoLinha>& t, double) {
                for (const TrechoLinha& p : t) {
                    EXPECT_GE(std::min(p.z0, p.z1), m.zmin - 1e-6);
                    EXPECT_LE(std::max(p.z0, p.z1), m.zmax + 1e-6);
                }
                EXPECT_NEAR(cotaDaLinha(t, 17.4832884002), 655.881402141642, 1e-6);
            }},
        // 1e−12 m outside a rim of slivers along its whole length: covered as the query, asked
        // at rounded points, answers.
        Reproducao{"just_outside_a_rim_of_slivers",
            [] {
                return modelo({{500029.196, 7500012.225, 653.47232271760106},
                    {500036.267, 7500019.296, 653.69833790232883},
                    {500078.693, 7500061.723, 655.04954613378698},
                    {500085.765, 7500068.794, 655.08363554557252},
                    {500099.907, 7500082.936, 655.09679366673322}});
            },
            {500027.53580111533, 7500010.5648011146}, {500101.0691392193, 7500084.098139219},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double) {
                esperarUmaLinha(t, 2.3478757791795664, 102.34833098824029);
            }},
        // A lone sliver of three millimetre points 0.1 to 0.3 mm off one line, the segment
        // crossing its line 13 m past it: no piece (a 2e−9 m one lay there).
        Reproducao{"past_a_lone_sliver",
            [] {
                return modelo({{90.87, 156.881, 655.99010343079465},
                    {96.888, 164.867, 656.28605011104798}, {102.906, 172.853, 656.55113532796543}});
            },
            {-62.592701236327756, -46.771397272411889}, {123.96995594080721, 200.80561084224891},
            [](const Mdt&, const std::vector<TrechoLinha>& t, double) { EXPECT_TRUE(t.empty()); }}),
    [](const testing::TestParamInfo<Reproducao>& i) { return std::string(i.param.nome); });

// Road surveys cut along their own edges, each extended 5 m at both ends: 21 sections 20 m apart
// of 11 points 1.3 m apart across axes at 37° and 45°, millimetre coordinates, the ground linear
// along the survey's lines (as the rim's slivers need for a plane to speak of) and not, in local
// and in survey coordinates.
class ArestasDoLevantamento : public testing::TestWithParam<std::tuple<double, bool, bool>> { };

TEST_P(ArestasDoLevantamento, EveryPieceInItsTriangleAsTheQueryReadsIt)
{
    const auto [graus, linear, utm] = GetParam();
    const double x0 = utm ? 512345.678 : 3520.0, y0 = utm ? 7456789.012 : 5.5;
    const Mdt m = modelo(levantamentoDeEstrada(
        x0, y0, graus, 21, 20, 5, 1.3, [linear = linear](double, double, double u, double v) {
            return linear
                ? 700 + 0.02 * u + 0.15 * v + 0.004 * u * v
                : 700 + 0.02 * u + 0.15 * v + 0.5 * std::sin(0.07 * u) + 0.1 * std::cos(0.9 * v);
        }));
    ConferenciaDaSecao c(m);
    int falhas = 0, secoes = 0;
    std::string primeira;
    for (const auto& [u, w] : arestas(m, 1)) {
        const auto [a, b]
            = prolongada(m.pontos[static_cast<size_t>(u)], m.pontos[static_cast<size_t>(w)], 5);
        ++secoes;
        if (!c.conferir(a, b) && falhas++ == 0) {
            primeira = c.motivo();
        }
    }
    EXPECT_EQ(falhas, 0) << "of " << secoes << " sections; the first: " << primeira;
}

INSTANTIATE_TEST_SUITE_P(Levantamentos, ArestasDoLevantamento,
    testing::Combine(testing::Values(37.0, 45.0), testing::Bool(), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<double, bool, bool>>& i) {
        return std::to_string(static_cast<int>(std::get<0>(i.param))) + "deg_"
            + (std::get<1>(i.param) ? "linear" : "not_linear") + "_"
            + (std::get<2>(i.param) ? "survey_coordinates" : "local");
    });

// Profiles between two surveyed points, extended 5 m past both, on road surveys of 56 cross
// sections of 11 points 2 m apart, millimetre coordinates and elevations: at 37° and 45°, local
// and in survey coordinates, sections every 20 m and every 5 m; the second point up to three
// sections on from the first. 3,000 profiles each, checked in two halves to keep each test short
// under the sanitizers.
class PerfisDoLevantamento : public testing::TestWithParam<std::tuple<double, bool, double, int>> {
};

TEST_P(PerfisDoLevantamento, EveryPieceInItsTriangleAsTheQueryReadsIt)
{
    const auto [graus, utm, passo, metade] = GetParam();
    const double x0 = utm ? 502500 : 2500, y0 = utm ? 7502500 : 2500;
    const std::vector<Ponto3> p
        = levantamentoDeEstrada(x0, y0, graus, 56, passo, 5, 2, cotaEmMilimetros);
    const Mdt m = modelo(p);
    ConferenciaDaSecao c(m);
    std::mt19937_64 g(45);
    std::uniform_int_distribution<size_t> ponto(0, p.size() - 1);
    std::uniform_int_distribution<int> adiante(0, 3), lado(0, 10);
    int falhas = 0, perfis = 0, conferidos = 0;
    std::string primeira;
    while (perfis < 3000) {
        const size_t i = ponto(g);
        const size_t k = i / 11 + static_cast<size_t>(adiante(g));
        const size_t j = k * 11 + static_cast<size_t>(lado(g));
        if (k >= 56 || j == i) {
            continue;
        }
        if (perfis++ / 1500 != metade) {
            continue;
        }
        const auto [a, b] = prolongada(p[i], p[j], 5);
        ++conferidos;
        if (!c.conferir(a, b) && falhas++ == 0) {
            primeira = c.motivo();
        }
    }
    EXPECT_EQ(falhas, 0) << "of " << conferidos << " profiles; the first: " << primeira;
}

INSTANTIATE_TEST_SUITE_P(Levantamentos, PerfisDoLevantamento,
    testing::Combine(testing::Values(37.0, 45.0), testing::Bool(), testing::Values(20.0, 5.0),
        testing::Range(0, 2)),
    [](const testing::TestParamInfo<std::tuple<double, bool, double, int>>& i) {
        return std::to_string(static_cast<int>(std::get<0>(i.param))) + "deg_"
            + (std::get<1>(i.param) ? "survey_coordinates" : "local") + "_every_"
            + std::to_string(static_cast<int>(std::get<2>(i.param))) + "m_"
            + (std::get<3>(i.param) == 0 ? "first" : "second") + "_half";
    });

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
