#include "TopoCalculo.h"

#include <QtNumeric>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct CasoDeTeto {
    const char* nome;
    double largura;
    double altura;
    double celula;
    double teto;
    double esperada;
};

// The expected cells were worked out apart from the code: the given cell times 1.5 as often as
// needed for both (w / c)(h / c) <= teto and the rounded-up columns times rows <= 2 teto.
TEST(LimitarCelula, GrowsByHalvesOnlyUntilTheGridFitsUnderTheCapItIsGiven)
{
    const CasoDeTeto casos[] = {
        {"under the platform cap: unchanged", 1000, 1000, 1, 4e6, 1},
        {"exactly at the cap: unchanged", 2000, 2000, 1, 4e6, 1},
        // 10^8 cells, then 4.4e7, 2.0e7, 8.8e6 and 3.9e6.
        {"over the platform cap: four growths", 10000, 10000, 1, 4e6, 5.0625},
        {"the same box under the analyses cap: five", 10000, 10000, 1, 3e6, 7.59375},
        // 10 cells unrounded, but 10^7 columns of one row; 1.5 leaves 6,666,667.
        {"a sliver: few cells unrounded, millions counted", 1e7, 1e-6, 1, 4e6, 1.5},
        // 2·10^7 rows, then 13,333,334, 8,888,889 and 5,925,926 against 6·10^6.
        {"a tall sliver under the analyses cap", 1e-6, 1e7, 0.5, 3e6, 1.6875},
        // No height at all still counts one row.
        {"a line", 1e7, 0, 1, 4e6, 1.5},
        {"a point: one cell", 0, 0, 2, 4e6, 2},
        // 25 m grows to 37.5, 56.25 and 84.375 m (1,186 × 1,186 cells).
        {"a 100 km square at the slope grid's cell", 1e5, 1e5, 25, 3e6, 84.375},
        // 0.05 grown sixteen times: 1,523 × 914 cells.
        {"survey-scale box, fine cell", 5e4, 3e4, 0.05, 3e6, 32.84204177856446},
    };
    for (const CasoDeTeto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(limitarCelula(c.largura, c.altura, c.celula, c.teto), c.esperada);
    }
}

TEST(LimitarCelula, TheLowerCapGivesACoarserOrEqualCell)
{
    for (double lado : {500.0, 3000.0, 25000.0, 1e6}) {
        SCOPED_TRACE(lado);
        EXPECT_GE(limitarCelula(lado, lado / 3, 0.1, 3e6), limitarCelula(lado, lado / 3, 0.1, 4e6));
    }
}

struct CasoDeAngulo {
    double graus;
    double sulVirado;
    double sulMantido;
};

TEST(AnguloLegivel, BothFoldsReadLeftToRightAndDifferOnlyDueSouth)
{
    const CasoDeAngulo casos[] = {
        {0, 0, 0},
        {45, 45, 45},
        {90, 90, 90},    // due north stays
        {-90, 90, -90},  // due south: the one tie where the two differ
        {135, -45, -45}, // north-west
        {-135, 45, 45},  // south-west
        {180, 0, 0},     // due west
        {-180, 0, 0},
        {-89.999, -89.999, -89.999},
        {90.001, 90.001 - 180.0, 90.001 - 180.0},
    };
    for (const CasoDeAngulo& c : casos) {
        SCOPED_TRACE(c.graus);
        EXPECT_EQ(anguloLegivelSulVirado(c.graus), c.sulVirado);
        EXPECT_EQ(anguloLegivelSulMantido(c.graus), c.sulMantido);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(anguloLegivelSulVirado(nan)));
    EXPECT_TRUE(std::isnan(anguloLegivelSulMantido(nan)));
}

struct CasoDeFecho {
    const char* nome;
    std::vector<QPointF> vertices;
    bool fechada;
    bool terminaNoPrimeiro;
};

TEST(PolilinhaFechada, TheRingRuleAndTheClosingRepeatRuleDifferAtBothEnds)
{
    const CasoDeFecho casos[] = {
        {"a closed triangle", {{0, 0}, {4, 0}, {4, 3}, {0, 0}}, true, true},
        {"five millimetres short", {{0, 0}, {4, 0}, {4, 3}, {0, 0.005}}, true, true},
        // A centimetre exactly: a ring, yet its last vertex is a vertex of its own.
        {"a centimetre short", {{0, 0}, {4, 0}, {4, 3}, {0.01, 0}}, true, false},
        {"eleven millimetres short", {{0, 0}, {4, 0}, {4, 3}, {0, 0.011}}, false, false},
        // Out and back: no corner besides the repeat, yet the repeat is dropped.
        {"out and back", {{0, 0}, {4, 0}, {0, 0}}, false, true},
        {"two vertices that meet", {{0, 0}, {0, 0}}, false, false},
        {"one vertex", {{0, 0}}, false, false},
        {"none", {}, false, false},
        {"a NaN end", {{0, 0}, {4, 0}, {4, 3}, {qQNaN(), 0}}, false, false},
        {"survey coordinates",
            {{512000.25, 7461000.5}, {512040, 7461000.5}, {512040, 7461030},
                {512000.25, 7461000.5}},
            true, true},
    };
    for (const CasoDeFecho& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(polilinhaFechada(c.vertices), c.fechada);
        EXPECT_EQ(terminaNoPrimeiro(c.vertices), c.terminaNoPrimeiro);
    }
}

} // namespace
