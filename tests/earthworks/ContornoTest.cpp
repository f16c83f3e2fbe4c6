#include "Terraplenagem.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using Linhas = std::vector<std::vector<QPointF>>;

// A mask from rows drawn north at the top, as it looks on a map: '#' in, '.' out.
std::vector<char> mascara(const std::vector<const char*>& linhas, int* nx, int* ny)
{
    *ny = static_cast<int>(linhas.size());
    *nx = static_cast<int>(std::strlen(linhas[0]));
    std::vector<char> m(static_cast<std::size_t>(*nx * *ny), 0);
    for (int r = 0; r < *ny; ++r)
        for (int c = 0; c < *nx; ++c)
            m[static_cast<std::size_t>(c + *nx * r)] = linhas[*ny - 1 - r][c] == '#';
    return m;
}

Linhas tracar(const std::vector<const char*>& linhas)
{
    int nx = 0, ny = 0;
    const auto m = mascara(linhas, &nx, &ny);
    // Cells of 2 m with the grid's south-west corner at (100, 200): cell (c, r) has its centre at
    // (101 + 2c, 201 + 2r).
    return Terraplenagem::contornoDeMascara(m, nx, ny, QRectF(100, 200, 2.0 * nx, 2.0 * ny), 2.0);
}

// Twice the signed area: negative for a clockwise ring.
double areaComSinal(const std::vector<QPointF>& p)
{
    double s = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        s += p[i].x() * p[i + 1].y() - p[i + 1].x() * p[i].y();
    return s;
}

TEST(Contorno, ASingleCellGivesAClockwiseDiamondFromItsSouthMidpoint)
{
    const Linhas l = tracar({"#"});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(
        l[0], (std::vector<QPointF>{{101, 200}, {100, 201}, {101, 202}, {102, 201}, {101, 200}}));
}

TEST(Contorno, AnAllInMaskRunsAlongTheOuterCellsWithCornersCut)
{
    const Linhas l = tracar({"###", "###"});
    ASSERT_EQ(l.size(), 1u);
    const auto& p = l[0];
    EXPECT_EQ(p.front(), p.back());
    EXPECT_EQ(p.size(), 2u * (3 + 2) + 1);
    EXPECT_LT(areaComSinal(p), 0);
    // The outline passes half a cell outside the outer cell centres, and skips the grid corners.
    for (const QPointF& q : p) {
        const bool naBorda = q.x() == 100 || q.x() == 106 || q.y() == 200 || q.y() == 204;
        EXPECT_TRUE(naBorda) << q.x() << "," << q.y();
    }
    EXPECT_EQ(std::count(p.begin(), p.end(), QPointF(100, 200)), 0);
}

TEST(Contorno, ARingGivesAClockwiseOuterAndACounterClockwiseInnerOutline)
{
    const Linhas l = tracar({"###", "#.#", "###"});
    ASSERT_EQ(l.size(), 2u);
    for (const auto& p : l)
        EXPECT_EQ(p.front(), p.back());
    const double a0 = areaComSinal(l[0]), a1 = areaComSinal(l[1]);
    EXPECT_LT(std::min(a0, a1), 0);
    EXPECT_GT(std::max(a0, a1), 0);
    EXPECT_LT(a0, 0) << "outlines come in the order of the block where each begins";
}

TEST(Contorno, CellsTouchingAtACornerShareOneOutline)
{
    EXPECT_EQ(tracar({"#.", ".#"}).size(), 1u);
    EXPECT_EQ(tracar({".#", "#."}).size(), 1u);
    EXPECT_EQ(tracar({"#..", "...", "..#"}).size(), 2u);
}

TEST(Contorno, NothingToTrace)
{
    EXPECT_TRUE(tracar({"...", "..."}).empty());
    EXPECT_TRUE(Terraplenagem::contornoDeMascara({}, 0, 5, QRectF(), 1).empty());
    EXPECT_TRUE(Terraplenagem::contornoDeMascara({1, 1}, 2, 0, QRectF(), 1).empty());
    // A mask shorter than the grid it claims is refused rather than read past its end.
    EXPECT_TRUE(Terraplenagem::contornoDeMascara({1, 1}, 2, 2, QRectF(), 1).empty());
}

} // namespace
