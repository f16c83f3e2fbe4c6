#include "TopoCalculo.h"

#include <QtNumeric>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Cells of a largura × altura grid of side c: unrounded, and as the grid counts them.
double celulasSemArredondar(double largura, double altura, double c)
{
    return (largura / c) * (altura / c);
}

double celulasContadas(double largura, double altura, double c)
{
    return std::max(1.0, std::ceil(largura / c)) * std::max(1.0, std::ceil(altura / c));
}

struct CasoDeTeto {
    const char* nome;
    double largura;
    double altura;
    double celula;
    double teto;
};

TEST(LimitarCelula, GrowsByHalvesOnlyUntilTheGridFitsUnderTheCapItIsGiven)
{
    const CasoDeTeto casos[] = {
        {"under the platform cap: unchanged", 1000, 1000, 1, 4e6},
        {"exactly at the cap: unchanged", 2000, 2000, 1, 4e6},
        {"over the platform cap", 10000, 10000, 1, 4e6},
        {"the same box under the analyses cap", 10000, 10000, 1, 3e6},
        {"a sliver: few cells unrounded, millions counted", 1e7, 1e-6, 1, 4e6},
        {"a tall sliver under the analyses cap", 1e-6, 1e7, 0.5, 3e6},
        {"survey-scale box, fine cell", 5e4, 3e4, 0.05, 3e6},
    };
    for (const CasoDeTeto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double r = limitarCelula(c.largura, c.altura, c.celula, c.teto);
        EXPECT_LE(celulasSemArredondar(c.largura, c.altura, r), c.teto);
        EXPECT_LE(celulasContadas(c.largura, c.altura, r), 2.0 * c.teto);
        // The cell is the given one grown by whole steps of 1.5, and one step fewer would not fit.
        double esperada = c.celula;
        int passos = 0;
        while (esperada < r && passos < 200) {
            esperada *= 1.5;
            ++passos;
        }
        EXPECT_EQ(r, esperada);
        if (passos > 0) {
            const double menor = r / 1.5;
            EXPECT_TRUE(celulasSemArredondar(c.largura, c.altura, menor) > c.teto
                || celulasContadas(c.largura, c.altura, menor) > 2.0 * c.teto);
        }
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
