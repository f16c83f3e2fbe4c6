/*
 * Tests the stake functions of Terraplenagem. gradeEstacas lays a grid of stakes over a platform
 * polygon on a terrain model, and estacas turns surveyed points that lie on the platform into
 * stakes. espacamentoEstacas finds a typical spacing, textoEstaca formats a stake's mark and
 * gradeGrandeDemais refuses grids that would be too large. Each test builds a synthetic terrain
 * with the teste helpers and a level platform with plana, then checks the position, name, order
 * and elevations of every returned Estaca. estacaEm finds a stake by position, so a test can
 * assert that a stake is present or absent without depending on list order.
 */
#include "Terraplenagem.h"

#include "Terrenos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Terraplenagem::Estaca;
using Terraplenagem::Plataforma;
using Terraplenagem::PontoCota;

// Builds a level platform: only the polygon and the design elevation are set, and caimento and
// direcao keep Plataforma's default-constructed values.
Plataforma plana(std::vector<QPointF> p, double cota)
{
    Plataforma r;
    r.poligono = std::move(p);
    r.cota = cota;
    return r;
}

// Linear search that returns the first stake within 1e-6 m of p, or null when there is none. The
// pointer points into lista, so it is valid only while that vector lives unchanged.
const Estaca* estacaEm(const std::vector<Estaca>& lista, QPointF p)
{
    for (const Estaca& e : lista)
        if (std::hypot(e.ponto.x() - p.x(), e.ponto.y() - p.y()) < 1e-6)
            return &e;
    return nullptr;
}

// 100 m × 60 m from (1000, 2000), spacing 20:
//
//   2060  E1B  E2   E3   E4   E5  E6B    row 0, west to east (stakes from the crossings just
//   2040  E12B E11  E10  E9   E8  E7B    below the top edge); row 1 east to west; …
//   2020  …
//   2000  …
//        1000 1020 1040 1060 1080 1100
TEST(GradeEstacas, RowsOnMultiplesOfTheSpacingInSerpentineOrder)
{
    // The flat terrain at 10 covers the whole platform, so every stake reads 10 for the terrain.
    // With the design at 9, the difference (terrain minus design) is +1.
    const auto mdt = teste::plano(900, 1900, 1200, 2100, 10);
    const auto lista
        = Terraplenagem::gradeEstacas(mdt, plana(teste::retangulo(1000, 2000, 1100, 2060), 9), 20);
    // Six columns (1000 to 1100, step 20) times four rows (2060 down to 2000) gives 24 stakes.
    ASSERT_EQ(lista.size(), 24u);
    const double linhas[] = {2060, 2040, 2020, 2000};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 6; ++k) {
            const Estaca& e = lista[static_cast<std::size_t>(r * 6 + k)];
            // Even rows run west to east and odd rows east to west, so the numbering snakes and
            // consecutive stakes stay adjacent.
            const double x = (r % 2 == 0) ? 1000 + 20 * k : 1100 - 20 * k;
            SCOPED_TRACE(e.nome.toStdString());
            EXPECT_EQ(e.ponto, QPointF(x, linhas[r]));
            // The first and last stake of each row sit on the polygon edge and get the suffix B.
            // Numbering is 1-based over the whole snake: for example, r = 1, k = 0 is E7B at x
            // 1100.
            const bool borda = (k == 0 || k == 5);
            EXPECT_EQ(e.nome, QStringLiteral("E%1%2").arg(r * 6 + k + 1).arg(borda ? "B" : ""));
            EXPECT_DOUBLE_EQ(e.terreno, 10);
            EXPECT_DOUBLE_EQ(e.projeto, 9);
            EXPECT_DOUBLE_EQ(e.diferenca, 1);
        }
}

// With spacing 30, the rows fall on 2010 and 2040 and the interior columns on 1020, 1050 and 1080,
// so none of them meets the polygon's edges. Only vertices and B stakes may leave the multiples.
TEST(GradeEstacas, RowsStayOnWholeMultiplesWhenTheSpacingDoesNotDivideTheCoordinates)
{
    const auto mdt = teste::plano(900, 1900, 1200, 2100, 10);
    const auto lista
        = Terraplenagem::gradeEstacas(mdt, plana(teste::retangulo(1000, 2000, 1100, 2060), 9), 30);
    ASSERT_FALSE(lista.empty());
    for (const Estaca& e : lista) {
        SCOPED_TRACE(e.nome.toStdString());
        const bool vertice = (e.ponto.x() == 1000 || e.ponto.x() == 1100)
            && (e.ponto.y() == 2000 || e.ponto.y() == 2060);
        if (vertice)
            continue;
        // An exact comparison works here because these multiples of 30 are whole numbers, which
        // double holds exactly.
        EXPECT_EQ(std::fmod(e.ponto.y(), 30.0), 0.0);
        if (!e.nome.endsWith('B')) {
            EXPECT_EQ(std::fmod(e.ponto.x(), 30.0), 0.0);
        }
    }
    // Both points are interior crossings that lie on multiples of 30 on both axes.
    EXPECT_NE(estacaEm(lista, {1020, 2040}), nullptr);
    EXPECT_NE(estacaEm(lista, {1080, 2010}), nullptr);
    // The vertex (1000, 2060) lies above the top row 2040 by more than half a spacing: row −1,
    // odd, so that row runs east to west and comes first.
    EXPECT_EQ(lista[0].ponto, QPointF(1100, 2060));
    // The west vertex comes next and completes that east-to-west row.
    EXPECT_EQ(lista[1].ponto, QPointF(1000, 2060));
}

TEST(GradeEstacas, ABorderStakeMarksWhereTheTerrainEnds)
{
    // The terrain ends at x 1050.3, partway across the platform, so stakes can exist only west of
    // that line.
    const auto mdt = teste::plano(900, 1900, 1050.3, 2100, 10);
    const auto lista
        = Terraplenagem::gradeEstacas(mdt, plana(teste::retangulo(1000, 2000, 1100, 2060), 9), 20);
    for (const double y : {2000.0, 2020.0, 2040.0, 2060.0}) {
        SCOPED_TRACE(y);
        const auto borda = std::find_if(lista.begin(), lista.end(), [&](const Estaca& e) {
            return e.ponto.y() == y && std::fabs(e.ponto.x() - 1050.3) <= 1e-4;
        });
        // Each row must end in a stake at the terrain's edge, found within 1e-4 m and named with
        // B.
        ASSERT_NE(borda, lista.end());
        EXPECT_TRUE(borda->nome.endsWith('B'));
    }
    for (const Estaca& e : lista)
        EXPECT_LE(e.ponto.x(), 1050.3 + 1e-6); // the terrain query's own tolerance
    // The minimum distance from a border stake is 0.6 × 20 = 12 m. (1020, 2020) is 30.3 m from the
    // border stake and stays; (1040, 2020) is closer than 12 m and must be gone.
    EXPECT_NE(estacaEm(lista, {1020, 2020}), nullptr);
    EXPECT_EQ(estacaEm(lista, {1040, 2020}), nullptr) << "10.3 m from the terrain's edge";
}

TEST(GradeEstacas, AnInteriorStakeCloserThanSixTenthsOfTheSpacingToABorderStakeIsDropped)
{
    const auto mdt = teste::plano(900, 1900, 1200, 2100, 10);
    // The west edge at 1004 leaves 1010 exactly 6 m (0.6 × 10) from the row's first crossing;
    // at 1004.5 it is 5.5 m.
    const auto fica
        = Terraplenagem::gradeEstacas(mdt, plana(teste::retangulo(1004, 2000, 1100, 2030), 9), 10);
    // 1010 lies exactly 6 m (0.6 × 10) from the border crossing at 1004, and it is kept. So a
    // stake at exactly the limit distance survives.
    EXPECT_NE(estacaEm(fica, {1010, 2020}), nullptr);
    const auto sai = Terraplenagem::gradeEstacas(
        mdt, plana(teste::retangulo(1004.5, 2000, 1100, 2030), 9), 10);
    // At 1004.5 the gap is 5.5 m, so 1010 is dropped while the next column, 1020, remains.
    EXPECT_EQ(estacaEm(sai, {1010, 2020}), nullptr);
    EXPECT_NE(estacaEm(sai, {1020, 2020}), nullptr);
}

TEST(GradeEstacas, NoStakeOfTheInteriorLiesCloserThanSixTenthsOfTheSpacingToAnother)
{
    // The pairwise rule, checked pairwise: a merged interior stake keeps its distance from every
    // stake before it, border or interior.
    const auto mdt = teste::cone(500, 500, 400, 60, 10, 36);
    // A fixed seed makes the ±3 m jitter of the 160-gon's vertices reproducible; the jitter keeps
    // the edges off the grid axes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-3, 3);
    std::vector<QPointF> pol = teste::poligonoRegular(500, 500, 250, 40, 160);
    for (QPointF& v : pol)
        v += QPointF(u(rng), u(rng));
    for (const double s : {7.0, 13.5, 25.0}) {
        SCOPED_TRACE(s);
        const auto lista = Terraplenagem::gradeEstacas(mdt, plana(pol, 30), s);
        // More than 50 stakes ensures the pairwise check below runs over a real grid, not an empty
        // or tiny one.
        ASSERT_GT(lista.size(), 50u);
        for (std::size_t i = 0; i < lista.size(); ++i)
            for (std::size_t j = i + 1; j < lista.size(); ++j) {
                // Two border stakes may lie closer than 0.6 s because both mark an edge. Only
                // pairs with at least one interior stake are checked.
                if (lista[i].nome.endsWith('B') && lista[j].nome.endsWith('B'))
                    continue;
                EXPECT_GE(std::hypot(lista[i].ponto.x() - lista[j].ponto.x(),
                              lista[i].ponto.y() - lista[j].ponto.y()),
                    0.6 * s)
                    << lista[i].nome.toStdString() << " " << lista[j].nome.toStdString();
            }
    }
}

TEST(GradeEstacas, DesignElevationFollowsAFallingPlatform)
{
    const auto mdt = teste::plano(-100, -100, 200, 200, 50);
    // With caimento 2 and direcao 0, the design drops 2 cm per metre eastward from the vertex mean
    // (50, 20).
    Plataforma p = plana(teste::retangulo(0, 0, 100, 40), 50);
    p.caimento = 2;
    const auto lista = Terraplenagem::gradeEstacas(mdt, p, 20);
    const Estaca* e = estacaEm(lista, {80, 20});
    ASSERT_NE(e, nullptr);
    // (80, 20) is 30 m east of the mean, so the design is 50 − 30 × 0.02 = 49.4, and terrain 50
    // gives a difference of 0.6.
    EXPECT_DOUBLE_EQ(e->projeto, 50 - 30 * 0.02);
    EXPECT_NEAR(e->diferenca, 0.6, 1e-12);
}

TEST(GradeEstacas, BadInputGivesNoStakes)
{
    const auto mdt = teste::plano(-100, -100, 2000, 2000, 50);
    Terreno::Mdt semTriangulos = mdt;
    semTriangulos.triangulos.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        const char* nome;
        const Terreno::Mdt* mdt;
        std::vector<QPointF> poligono;
        double s;
        bool grandeDemais; // refused for its size, which the dialog tells apart
    };
    // The size cases: 1000 × 1000 at spacing 2 is 500 × 500 = 250,000 squares. The two slabs have
    // almost no area, yet their bounding rectangles span 1e7 columns or 1e12 rows. Every other
    // case is refused for bad input, not for size.
    const std::vector<Caso> casos{
        {"EspacamentoZero", &mdt, teste::retangulo(0, 0, 100, 100), 0, false},
        {"EspacamentoNaN", &mdt, teste::retangulo(0, 0, 100, 100), nan, false},
        {"SemTriangulos", &semTriangulos, teste::retangulo(0, 0, 100, 100), 10, false},
        {"DoisVertices", &mdt, {{0, 0}, {100, 0}, {0, 0}}, 10, false},
        {"VerticeNaN", &mdt, {{0, 0}, {nan, 0}, {0, 100}}, 10, false},
        {"QuadradosDemais", &mdt, teste::retangulo(0, 0, 1000, 1000), 2, true},
        {"LaminaCompridaDemais", &mdt, {{0, 0}, {1e9, 0}, {1e9, 0.001}}, 100, true},
        {"LaminaVertical", &mdt, {{10, 0}, {10, 1e9}, {10, 5e8}}, 1e-3, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case yields an empty list, and gradeGrandeDemais separates the size refusals from
        // the other failures.
        EXPECT_TRUE(Terraplenagem::gradeEstacas(*c.mdt, plana(c.poligono, 10), c.s).empty());
        EXPECT_EQ(Terraplenagem::gradeGrandeDemais(c.poligono, c.s), c.grandeDemais);
    }
}

// 200,000 squares are allowed, one more row is not.
TEST(Estacas, TheSizeLimitCountsSquaresOfTheBoundingRectangle)
{
    EXPECT_FALSE(Terraplenagem::gradeGrandeDemais(teste::retangulo(0, 0, 1000, 200), 1));
    EXPECT_TRUE(Terraplenagem::gradeGrandeDemais(teste::retangulo(0, 0, 1000, 201), 1));
    // A strip thinner than one spacing still counts as one row, so 200,000 columns of it is
    // exactly the limit.
    EXPECT_FALSE(Terraplenagem::gradeGrandeDemais(teste::retangulo(0, 0, 200000, 0.5), 1));
    EXPECT_TRUE(Terraplenagem::gradeGrandeDemais(teste::retangulo(0, 0, 200001, 0.5), 1));
}

TEST(Estacas, SurveyedPointsOnThePlatformSortInNaturalNameOrder)
{
    const Plataforma p = plana(teste::retangulo(0, 0, 100, 100), 10);
    const std::vector<PontoCota> pontos{
        {"P10", {10, 10}, 11},
        {"p11", {20, 10}, 9.6},
        {"P2", {30, 10}, 12},
        {"P", {40, 10}, 10},
        {"A1", {50, 10}, 10},
        {"10", {60, 10}, 10},
        {QString::fromUtf8("P\u0663"), {70, 10}, 10}, // ARABIC-INDIC THREE: not convertible, 0
        {"fora", {200, 10}, 10},
        {"beira", {100.04, 50}, 10},
        {"longe", {100.06, 50}, 10},
        {"semCota", {50, 50}, 0},
        {"cotaNaN", {50, 50}, std::numeric_limits<double>::quiet_NaN()},
    };
    // With tolerance 0.05, "beira" (0.04 m past the east edge) is kept, while "longe" (0.06 m
    // past) and "fora" are dropped. Points with elevation 0 or NaN are also left out. Sorting
    // ignores case ("P10" before "p11") and compares digit runs by value ("P2" before "P10").
    const auto lista = Terraplenagem::estacas(p, pontos, 0.05);
    QStringList nomes;
    for (const Estaca& e : lista)
        nomes << e.nome;
    EXPECT_EQ(nomes,
        (QStringList{"10", "A1", "beira", "P", QString::fromUtf8("P\u0663"), "P2", "P10", "p11"}));
    // "p11" sorts last. Its terrain value comes from the point's own elevation (no terrain model
    // is passed), so its difference is 9.6 − 10 = −0.4.
    const Estaca& p11 = lista.back();
    EXPECT_EQ(p11.terreno, 9.6);
    EXPECT_EQ(p11.projeto, 10);
    EXPECT_NEAR(p11.diferenca, -0.4, 1e-12);
    // A two-vertex polygon encloses nothing, so no point qualifies.
    EXPECT_TRUE(Terraplenagem::estacas(plana({{0, 0}, {1, 1}}, 10), pontos, 0.05).empty());
}

TEST(Estacas, TypicalSpacingIsTheMedianNearestNeighbourDistance)
{
    const auto estaca = [](double x, double y) {
        Estaca e;
        e.ponto = QPointF(x, y);
        return e;
    };
    // With fewer than two distinct points (empty, one, or two coincident), the result falls back
    // to 5.0. Coincident points never count as neighbours.
    EXPECT_EQ(Terraplenagem::espacamentoEstacas({}), 5.0);
    EXPECT_EQ(Terraplenagem::espacamentoEstacas({estaca(0, 0)}), 5.0);
    EXPECT_EQ(Terraplenagem::espacamentoEstacas({estaca(0, 0), estaca(8, 0)}), 8.0);
    EXPECT_EQ(Terraplenagem::espacamentoEstacas({estaca(3, 3), estaca(3, 3)}), 5.0);
    // Nearest distances 1, 1, 2, 4: the element at index 2 of the sorted list.
    EXPECT_EQ(
        Terraplenagem::espacamentoEstacas({estaca(0, 0), estaca(1, 0), estaca(3, 0), estaca(7, 0)}),
        2.0);
}

TEST(Estacas, TypicalSpacingEqualsThePairwiseScan)
{
    // Brute-force reference. For each stake, it takes the smallest distance above 1e-6 m to any
    // other stake and skips stakes that have only duplicates. It then sorts those distances and
    // takes the element at index size / 2, the upper median for even counts.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int caso = 0; caso < 6; ++caso) {
        SCOPED_TRACE(caso);
        std::vector<Estaca> lista;
        const int n = 50 + 150 * caso;
        for (int i = 0; i < n; ++i) {
            Estaca e;
            // Survey-scale coordinates, clusters, exact duplicates and a far outlier.
            const double escala = (caso % 2) ? 1000.0 : 30.0;
            // Multiplying two uniform draws skews x toward the low end, which forms clusters. The
            // large offsets exercise precision at survey-scale coordinates.
            e.ponto = QPointF(512000 + escala * u(rng) * u(rng), 7500000 + escala * u(rng));
            lista.push_back(e);
            // Every 17th stake is pushed twice as an exact duplicate.
            if (i % 17 == 0)
                lista.push_back(e);
        }
        // The last stake is moved far away; its huge nearest distance enters the reference list
        // like any other.
        lista.back().ponto = QPointF(612000, 7400000);
        std::vector<double> d;
        for (std::size_t i = 0; i < lista.size(); ++i) {
            double m = std::numeric_limits<double>::infinity();
            for (std::size_t j = 0; j < lista.size(); ++j) {
                const double dij = std::hypot(lista[i].ponto.x() - lista[j].ponto.x(),
                    lista[i].ponto.y() - lista[j].ponto.y());
                if (i != j && dij > 1e-6)
                    m = std::min(m, dij);
            }
            if (std::isfinite(m))
                d.push_back(m);
        }
        std::sort(d.begin(), d.end());
        EXPECT_EQ(Terraplenagem::espacamentoEstacas(lista), d[d.size() / 2]);
    }
}

TEST(Estacas, MarkTextRoundsToCentimetres)
{
    struct Caso {
        double v;
        const char* texto;
    };
    for (const Caso c :
        {Caso{1.25, "C 1,25"}, Caso{-0.4, "A 0,40"}, Caso{0.004, "0,00"}, Caso{-0.004, "0,00"},
            Caso{0.0, "0,00"}, Caso{0.005, "C 0,01"}, Caso{1234.5, "C 1.234,50"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Terraplenagem::textoEstaca(c.v), QString::fromUtf8(c.texto));
    }
}

} // namespace
