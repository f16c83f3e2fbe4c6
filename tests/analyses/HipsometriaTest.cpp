// The elevation grid, the band interval and the bands with their areas.

#include "Hipsometria.h"
#include "Apoio.h"
#include "Terraplenagem.h"
#include "Terrenos.h"
#include "TopoTexto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

using Poligonos = std::vector<std::vector<QPointF>>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(IntervaloAutomatico, RoundStepsOfAtMostTenBands)
{
    const struct {
        double min, max, passo;
    } casos[] = {
        {500, 500, 1},
        {500, 499, 1},
        {0, 1, 0.1},
        {0, 1.01, 0.2},
        {0, 2.5, 0.25},
        {0, 4.9, 0.5},
        {0, 10, 1},
        {0, 20, 2},
        {0, 25, 2.5},
        {812.3, 947.8, 20},
        {-3.2, 12.7, 2},
        {0, 5000, 500},
        {0, 5000.1, 1000},
        {0, 1e6, 1000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.min << " … " << c.max);
        EXPECT_EQ(Hipsometria::intervaloAutomatico(c.min, c.max), c.passo);
    }
}

TEST(FaixaDe, ClampedBandsAndBoundaries)
{
    Hipsometria::Resultado r;
    EXPECT_EQ(Hipsometria::faixaDe(r, 10), -1);
    r.intervalo = 2;
    for (int j = 0; j < 10; ++j)
        r.faixas.push_back({500.0 + 2 * j, 502.0 + 2 * j, 0, QColor()});
    const struct {
        double cota;
        int faixa;
    } casos[] = {{499, 0}, {500, 0}, {501.999, 0}, {502, 1}, {517.9, 8}, {518, 9}, {520, 9},
        {1e9, 9}, {-1e9, 0}, {kInf, 9}, {-kInf, 0}, {kNaN, -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cota);
        EXPECT_EQ(Hipsometria::faixaDe(r, c.cota), c.faixa);
    }
}

// Ten one-metre cells in a row, each the centre of its own flat square (flat triangles give
// their elevation exactly), rising evenly from `de` to exactly `ate`.
//
//   +----+----+--   --+----+
//   | de |    |  ...  | ate|
//   +----+----+--   --+----+
Hipsometria::Resultado rampa(double de, double ate, double intervalo)
{
    std::vector<Terreno::Ponto3> p;
    std::vector<int> t;
    for (int i = 0; i < 10; ++i) {
        const double z = i == 9 ? ate : de + (ate - de) * i / 9.0;
        const int b = static_cast<int>(p.size());
        p.insert(p.end(), {{i - 0.0, 0, z}, {i + 1.0, 0, z}, {i + 1.0, 1, z}, {i - 0.0, 1, z}});
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return Hipsometria::calcular(teste::malha(p, t), {teste::retangulo(0, 0, 10, 1)}, intervalo, 1);
}

TEST(CalcularHipsometria, WorkedIntervalsAndBands)
{
    const struct {
        const char* nome;
        double de, ate, intervalo;
        double a, b;
        size_t faixas;
    } casos[] = {
        {"812to948", 812.3, 947.8, 0, 20, 800, 8},
        {"500to520", 500, 520, 0, 2, 500, 10},
        {"flat", 500, 500, 0, 1, 500, 1},
        {"belowZero", -3.2, 12.7, 0, 2, -4, 9},
        {"givenTooFine", 812.3, 947.8, 0.1, 0.8, 812, 170},
        {"given", 812.3, 947.8, 25, 25, 800, 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = rampa(c.de, c.ate, c.intervalo);
        ASSERT_EQ(r.nx, 10);
        ASSERT_EQ(r.ny, 1);
        EXPECT_EQ(r.cotaMin, c.de);
        EXPECT_EQ(r.cotaMax, c.ate);
        EXPECT_NEAR(r.cotaMedia, (c.de + c.ate) / 2, 1e-9);
        EXPECT_DOUBLE_EQ(r.intervalo, c.a);
        ASSERT_EQ(r.faixas.size(), c.faixas);
        EXPECT_NEAR(r.faixas.front().de, c.b, 1e-9);
        for (size_t k = 0; k < r.faixas.size(); ++k) {
            EXPECT_NEAR(r.faixas[k].ate, r.faixas[k].de + r.intervalo, 1e-9);
            if (k > 0) {
                EXPECT_NEAR(r.faixas[k].de, r.faixas[k - 1].ate, 1e-9);
            }
        }
        // The lowest band takes the ramp's first colour, the highest its last; one band, the
        // middle one.
        if (c.faixas == 1) {
            EXPECT_EQ(r.faixas[0].cor, Terraplenagem::corAgisoft(0.5));
        } else {
            EXPECT_EQ(r.faixas.front().cor, Terraplenagem::corAgisoft(0));
            EXPECT_EQ(r.faixas.back().cor, Terraplenagem::corAgisoft(1));
            EXPECT_EQ(r.faixas[1].cor, Terraplenagem::corAgisoft(1.0 / (c.faixas - 1)));
        }
        double soma = 0;
        for (const auto& f : r.faixas)
            soma += f.area;
        EXPECT_EQ(soma, 10.0);
        EXPECT_EQ(r.areaTotal, 10.0);
    }
    // 500 … 520: the top cell (520, on the band's upper limit) counts in the last band, 518–520;
    // the one below it (517.8) in the band under.
    const auto r = rampa(500, 520, 0);
    EXPECT_EQ(r.faixas.back().area, 1.0);
    EXPECT_EQ(r.faixas[8].area, 1.0);
}

// z = x over 100 m × 60 m with bands of 10 m: each band holds the cells whose centre lies in its
// 10 m of x, so its area is 10 m × 60 m.
TEST(CalcularHipsometria, BandAreasOnAPlaneMatchTheClosedForm)
{
    const Terreno::Mdt mdt = teste::plano(0, 0, 100, 60, 0, 1, 0);
    const auto r = Hipsometria::calcular(mdt, {}, 10, 1);
    ASSERT_EQ(r.nx, 100);
    ASSERT_EQ(r.ny, 60);
    ASSERT_EQ(r.faixas.size(), 10u);
    for (const auto& f : r.faixas)
        EXPECT_EQ(f.area, 600.0) << f.de;
    EXPECT_EQ(r.areaTotal, 6000.0);
    // A tilted plane, z = 0.3x + 0.4y, with 5 m bands: the 1 m cells' centres run from 0.35 to
    // 53.75 m, never within 5 cm of a band limit (20z = 6i + 8j + 7 is odd). Each band's count of
    // centres, worked out apart from the code:
    const Terreno::Mdt inclinado = teste::plano(0, 0, 100, 60, 0, 0.3, 0.4);
    const auto s = Hipsometria::calcular(inclinado, {}, 5, 1);
    const double esperado[] = {104, 313, 520, 730, 933, 1000, 896, 687, 480, 270, 67};
    ASSERT_EQ(s.faixas.size(), std::size(esperado));
    EXPECT_EQ(s.faixas.front().de, 0.0);
    for (size_t k = 0; k < s.faixas.size(); ++k)
        EXPECT_EQ(s.faixas[k].area, esperado[k]) << k;
}

TEST(CalcularHipsometria, BandsThatNoCellReachesStay)
{
    // Two small clips on a steep plane, 300 m apart: elevations near 10 and near 130 only.
    const Terreno::Mdt mdt = teste::plano(0, 0, 400, 20, 0, 0.4, 0);
    const auto r = Hipsometria::calcular(
        mdt, {teste::retangulo(20, 0, 30, 10), teste::retangulo(320, 0, 330, 10)}, 10, 1);
    ASSERT_GT(r.nx, 0);
    ASSERT_EQ(r.faixas.size(), 14u); // 0–10 … 130–140 (z from 8.2 to 131.8)
    EXPECT_GT(r.faixas.front().area, 0);
    EXPECT_EQ(r.faixas[5].area, 0.0);
    EXPECT_EQ(r.areaTotal, 200.0);
}

TEST(CalcularHipsometria, SingleCellAndClipsOffTheTerrain)
{
    const Terreno::Mdt mdt = teste::plano(0, 0, 10, 10, 50, 0.2, 0.1);
    const auto um = Hipsometria::calcular(mdt, {teste::retangulo(4, 4, 5, 5)}, 0, 1);
    ASSERT_EQ(um.nx, 1);
    EXPECT_EQ(um.cotaMin, um.cotaMax);
    EXPECT_EQ(um.cotaMin, um.cotaMedia);
    EXPECT_EQ(um.faixas.size(), 1u);
    EXPECT_EQ(um.areaTotal, 1.0);

    const auto fora = Hipsometria::calcular(mdt, {teste::retangulo(100, 200, 150, 220)}, 0, 0);
    EXPECT_EQ(fora.nx, 0);
    EXPECT_EQ(fora.ny, 0);
    EXPECT_TRUE(fora.cotas.empty());
    EXPECT_TRUE(fora.faixas.empty());
    EXPECT_EQ(fora.intervalo, 0.0);
    // The box and cell of the clip polygons are kept.
    EXPECT_EQ(fora.x0, 100);
    EXPECT_EQ(fora.y0, 200);
    EXPECT_EQ(fora.largura, 50);
    EXPECT_EQ(fora.altura, 20);
    EXPECT_GT(fora.celula, 0);
    EXPECT_EQ(Hipsometria::faixaDe(fora, 60), -1);
}

TEST(CalcularHipsometria, AutomaticAndCappedCells)
{
    const Terreno::Mdt mdt = teste::plano(0, 0, 100, 100, 1);
    const struct {
        const char* nome;
        double w, h, celula, esperada;
        int nx, ny;
    } casos[] = {
        {"100m", 100, 100, 0, 1.0 / 3, 300, 300},
        {"1km", 1000, 1000, 0, 1000.0 / 300, 300, 300},
        {"50x20", 50, 20, 0, std::sqrt(1000.0) / 300, 475, 190},
        {"10km", 10000, 10000, 0, 25, 400, 400},
        {"givenTooFine", 5000, 5000, 1, 3.375, 1482, 1482},
        {"NaN", 100, 100, kNaN, 1.0 / 3, 300, 300},
        {"infinite", 100, 100, kInf, 1.0 / 3, 300, 300},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Hipsometria::calcular(mdt, {teste::retangulo(0, 0, c.w, c.h)}, 0, c.celula);
        EXPECT_DOUBLE_EQ(r.celula, c.esperada);
        // Only the terrain's 100 m × 100 m has elevations; the grid still spans the box.
        ASSERT_GT(r.nx, 0);
        EXPECT_EQ(r.nx, c.nx);
        EXPECT_EQ(r.ny, c.ny);
    }
}

TEST(CalcularHipsometria, BadInputGivesNoGrid)
{
    for (const auto& c : apoio::entradasRuins()) {
        SCOPED_TRACE(c.nome);
        const auto r = Hipsometria::calcular(c.mdt, c.recortes, 0, 0);
        EXPECT_EQ(r.nx, 0);
        EXPECT_TRUE(r.cotas.empty());
        EXPECT_TRUE(r.faixas.empty());
        EXPECT_EQ(r.areaTotal, 0.0);
    }
}

// Intervals that would give more than 200 bands double until at most 200 remain; intervals too
// small for the elevations, or huge, still end with a bounded count.
TEST(CalcularHipsometria, BandCap)
{
    const struct {
        const char* nome;
        double intervalo;
    } casos[] = {{"tiny", 1e-300}, {"denormal", 5e-324}, {"huge", 1e300}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = rampa(812.3, 947.8, c.intervalo);
        ASSERT_FALSE(r.faixas.empty());
        EXPECT_LE(r.faixas.size(), 200u);
        EXPECT_TRUE(std::isfinite(r.intervalo));
        EXPECT_LE(r.faixas.front().de, r.cotaMin);
        EXPECT_GE(r.faixas.back().ate, r.cotaMax);
        EXPECT_EQ(r.areaTotal, 10.0);
    }
    const auto r = rampa(0, 1000, 2.5);
    EXPECT_EQ(r.intervalo, 5.0);
    EXPECT_EQ(r.faixas.size(), 200u);
}

// The decimals of the band labels: the interval's own rule (two below a metre, one for a fraction,
// none for whole metres) wherever it prints every limit as computed, more up to three where it
// would not, so that adjacent labels never seem to share or skip a value.
TEST(DecimaisDasFaixas, EveryLimitPrintsAsComputed)
{
    const struct {
        const char* nome;
        double de, ate, intervalo;
        int decimais;
    } casos[] = {
        {"twenty", 812.3, 947.8, 20, 0},
        {"twoAndAHalf", 100, 110, 2.5, 1},
        {"half", 812.3, 890, 0.5, 2},
        {"quarter", 100, 110, 0.25, 2},
        {"oneAndAQuarter", 100, 110, 1.25, 2},
        {"sevenAndAHalfFromAnOddBase", 101.3, 160, 7.5, 1},
        {"anEighth", 100, 110, 0.125, 3},
        {"doubledFromAHundredth", 812.3, 942.3, 0.01, 2}, // 1.28 m
        {"aThirdStopsAtThree", 100, 110, 1.0 / 3, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = rampa(c.de, c.ate, c.intervalo);
        ASSERT_FALSE(r.faixas.empty());
        const int d = Hipsometria::decimaisDasFaixas(r);
        EXPECT_EQ(d, c.decimais);
        if (c.intervalo == 1.0 / 3)
            continue;
        for (const Hipsometria::Faixa& f : r.faixas)
            for (const double limite : {f.de, f.ate}) {
                bool ok = false;
                EXPECT_NEAR(localBr().toDouble(numeroBr(limite, d), &ok), limite, 1e-9) << limite;
                EXPECT_TRUE(ok);
            }
        EXPECT_NEAR(localBr().toDouble(numeroBr(r.intervalo, d)), r.intervalo, 1e-9);
    }
}

} // namespace
