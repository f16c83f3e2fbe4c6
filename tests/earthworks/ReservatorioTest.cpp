#include "Terraplenagem.h"

#include "Terrenos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Terraplenagem::LinhaCAV;

// The plane z = 100 + 0.1 x over 100 m × 100 m, sampled every metre: below the level L the
// flooded strip is 10 (L − 100) m wide, so area = 1,000 (L − 100) and volume = 500 (L − 100)².
TEST(Reservatorio, PlaneMatchesClosedFormAreasAndVolumes)
{
    const auto mdt = teste::plano(0, 0, 100, 100, 100, 0.1);
    const std::vector<LinhaCAV> t = Terraplenagem::cotaAreaVolume(mdt, {}, 0.5, 1.0);
    ASSERT_EQ(t.size(), 21u); // 100.0 … 110.0
    for (std::size_t i = 0; i < t.size(); ++i) {
        const double h = 0.5 * i;
        SCOPED_TRACE(t[i].cota);
        EXPECT_EQ(t[i].cota, 100 + h);
        EXPECT_NEAR(t[i].area, 1000 * h, 1e-9);
        EXPECT_NEAR(t[i].volume, 500 * h * h, 1e-6);
    }
}

// An inverted pyramid z = max(|x|, |y|) over [−50, 50]²: at level L the water is a square of
// side 2L, area 4L², volume 4L³/3. The samples on the diagonals, where the slope turns, add
// about 2c²L/3 to the volume: a bound of c² L covers them.
TEST(Reservatorio, InvertedPyramidMatchesClosedFormAreasAndVolumes)
{
    const auto mdt = teste::piramide(0, 0, 50, 0, 50);
    const std::vector<LinhaCAV> t = Terraplenagem::cotaAreaVolume(mdt, {}, 1.0, 0.5);
    ASSERT_EQ(t.size(), 51u); // 0 … 50
    for (const LinhaCAV& l : t) {
        SCOPED_TRACE(l.cota);
        const double L = l.cota;
        EXPECT_NEAR(l.area, 4 * L * L, 1e-9);
        EXPECT_NEAR(l.volume, 4 * L * L * L / 3, 0.5 * 0.5 * L + 1e-9);
    }
    // Inside a contour only the samples within it count: the inner quarter up to level 10.
    const auto dentro
        = Terraplenagem::cotaAreaVolume(mdt, teste::retangulo(-10, -10, 10, 10), 1.0, 0.5);
    ASSERT_EQ(dentro.size(), 11u);
    EXPECT_NEAR(dentro.back().area, 400, 1e-9);
}

//   z 102.5 |            /
//     100   |___________/        flat at 100 for x ≤ 50 (exact there), then rising 5 %
//         0          50       100
Terreno::Mdt patamarERampa()
{
    return teste::malha({{0, 0, 100}, {50, 0, 100}, {50, 100, 100}, {0, 100, 100}, {100, 0, 102.5},
                            {100, 100, 102.5}},
        {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2});
}

TEST(Reservatorio, LevelsRunFromTheStepBelowTheLowestToTheFirstReachingTheHighest)
{
    const std::vector<LinhaCAV> t = Terraplenagem::cotaAreaVolume(patamarERampa(), {}, 0.5, 1.0);
    ASSERT_EQ(t.size(), 6u); // 100.0 … 102.5: the samples reach 102.475
    for (std::size_t i = 0; i < t.size(); ++i)
        EXPECT_EQ(t[i].cota, 100 + 0.5 * i);
    // The flat floor lies exactly at 100: not flooded at 100, flooded from 100.5 on.
    EXPECT_EQ(t[0].area, 0.0);
    EXPECT_EQ(t[0].volume, 0.0);
    // Plus the first ten ramp columns, 100.025 … 100.475.
    EXPECT_NEAR(t[1].area, 5000 + 10 * 100, 1e-9);
    EXPECT_NEAR(t[1].volume, 5000 * 0.5 + 100 * (10 * 0.475 - 0.05 * 45), 1e-6);
}

TEST(Reservatorio, FirstLevelIsTheStepMultipleAtOrBelowTheLowestGround)
{
    const std::vector<LinhaCAV> t
        = Terraplenagem::cotaAreaVolume(teste::plano(0, 0, 40, 25, 101.3, 0.01), {}, 0.5, 0);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().cota, 101.0);
    EXPECT_EQ(t.front().area, 0.0);
    EXPECT_EQ(t.front().volume, 0.0);
}

TEST(Reservatorio, AtMost5000Rows)
{
    const std::vector<LinhaCAV> t
        = Terraplenagem::cotaAreaVolume(teste::plano(0, 0, 100, 10, 100, 1.0), {}, 0.01, 1.0);
    ASSERT_EQ(t.size(), 5000u);
    EXPECT_NEAR(t.back().cota - t.front().cota, 49.99, 1e-6);
}

TEST(Reservatorio, ContourOfFewerThanThreeVerticesSamplesTheWholeTerrain)
{
    const auto mdt = teste::plano(0, 0, 100, 100, 100, 0.1);
    const auto todo = Terraplenagem::cotaAreaVolume(mdt, {}, 0.5, 1.0);
    const auto dois = Terraplenagem::cotaAreaVolume(mdt, {{10, 10}, {20, 20}, {10, 10}}, 0.5, 1.0);
    ASSERT_EQ(dois.size(), todo.size());
    EXPECT_EQ(dois.back().volume, todo.back().volume);
}

TEST(Reservatorio, BadInputGivesAnEmptyTable)
{
    const auto mdt = teste::plano(0, 0, 100, 100, 100, 0.1);
    Terreno::Mdt semTriangulos = mdt;
    semTriangulos.triangulos.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char* nome;
        const Terreno::Mdt* mdt;
        std::vector<QPointF> contorno;
        double passo;
    };
    const std::vector<Caso> casos{
        {"SemTriangulos", &semTriangulos, {}, 0.5},
        {"PassoZero", &mdt, {}, 0.0},
        {"PassoNegativo", &mdt, {}, -1.0},
        {"PassoNaN", &mdt, {}, nan},
        {"PassoInfinito", &mdt, {}, inf},
        {"ContornoForaDoTerreno", &mdt, teste::retangulo(500, 500, 600, 600), 0.5},
        {"ContornoComNaN", &mdt, {{0, 0}, {nan, 0}, {50, 50}}, 0.5},
        {"ContornoSemLargura", &mdt, {{10, 0}, {10, 50}, {10, 90}}, 0.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(Terraplenagem::cotaAreaVolume(*c.mdt, c.contorno, c.passo, 0).empty());
    }
}

} // namespace
