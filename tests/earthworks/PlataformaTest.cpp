/*
 * Tests the platform geometry. cotaProjeto evaluates a plane that passes through the vertex mean
 * at cota and falls caimento percent toward direcao degrees, measured counter-clockwise from east.
 * celulaAutomatica and espacamentoSugerido choose grid sizes from the polygon. caindo builds a
 * platform with all four fields set.
 */
#include "Terraplenagem.h"

#include "Terrenos.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Terraplenagem::Plataforma;

Plataforma caindo(std::vector<QPointF> p, double cota, double caimento, double direcao)
{
    Plataforma r;
    r.poligono = std::move(p);
    r.cota = cota;
    r.caimento = caimento;
    r.direcao = direcao;
    return r;
}

TEST(Plataforma, AClosingRepeatIsDroppedOnce)
{
    // The vertex mean shows how many vertices the cleaned polygon kept: with a second copy of
    // (0, 0) it moves from (5, 5) to (4, 4).
    const std::vector<QPointF> aberto = teste::retangulo(0, 0, 10, 10);
    struct Caso {
        const char* nome;
        std::vector<QPointF> poligono;
        double cotaA10mLeste; // design 10 m east of (0, 5), 1 % falling east
    };
    // With vertex mean (5, 5), the point (10, 5) is 5 m downhill, giving 100 − 0.05. A kept extra
    // (0, 0) moves the mean to (4, 4), making it 6 m and giving 99.94. A repeat 1e-13 away counts
    // as closing, while one 1e-9 away stays a vertex, and only one closing repeat is dropped.
    const std::vector<Caso> casos{
        {"Aberto", aberto, 100 - (10 - 5) * 0.01},
        {"FechadoUmaVez", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 100 - (10 - 5) * 0.01},
        {"RepeticaoDentroDaTolerancia", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1e-13, 0}},
            100 - (10 - 5) * 0.01},
        {"RepeticaoForaDaToleranciaFicaVertice", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1e-9, 0}},
            100 - (10 - 4) * 0.01},
        {"DuasRepeticoesFicaUma", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0, 0}},
            100 - (10 - 4) * 0.01},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Plataforma p = caindo(c.poligono, 100, 1, 0);
        EXPECT_NEAR(Terraplenagem::cotaProjeto(p, QPointF(10, 5)), c.cotaA10mLeste, 1e-10);
        // The cell and the spacing come out the same in every case, whether or not the repeat is
        // dropped.
        EXPECT_EQ(Terraplenagem::celulaAutomatica(c.poligono), 0.25);
        EXPECT_EQ(Terraplenagem::espacamentoSugerido(c.poligono), 5.0);
    }
}

TEST(Plataforma, DesignSurfaceIsAPlaneThroughTheVertexMean)
{
    // Vertex mean of this quadrilateral: (25, 10), not its area centroid.
    const std::vector<QPointF> p{{0, 0}, {60, 0}, {40, 20}, {0, 20}};
    struct Caso {
        const char* nome;
        double caimento, direcao;
        QPointF ponto;
        double cota;
    };
    // In the south-west case, the offset (−3, −4) projected on the direction (−1, −1) / √2 is 7 /
    // √2 m downhill, which drops 10 % of that.
    const std::vector<Caso> casos{
        {"PlanaEmQualquerDirecao", 0, 137, {1000, -50}, 50},
        {"NoCentroDosVertices", 2, 0, {25, 10}, 50},
        {"UmMetroALeste", 2, 0, {26, 10}, 49.98},
        {"UmMetroAOeste", 2, 0, {24, 10}, 50.02},
        {"ParaONorte", 2, 90, {25, 13}, 49.94},
        {"ParaOSul", 2, 90, {25, 7}, 50.06},
        {"DescidaASudoeste", 10, 225, {25 - 3, 10 - 4}, 50 - 0.1 * (7 / std::sqrt(2.0))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(Terraplenagem::cotaProjeto(caindo(p, 50, c.caimento, c.direcao), c.ponto),
            c.cota, 1e-12);
    }
}

TEST(Plataforma, AutomaticCellAimsAt120CellsAcross)
{
    // For these rectangles the cell is the square root of the area over 120, kept between 0.25 and
    // 10. For example, 240 × 60 gives √14,400 / 120 = 1, and 2400 × 2400 would give 20, capped at
    // 10. Zero area or a NaN vertex gives the 0.25 floor.
    EXPECT_EQ(Terraplenagem::celulaAutomatica(teste::retangulo(0, 0, 30, 30)), 0.25);
    EXPECT_EQ(Terraplenagem::celulaAutomatica(teste::retangulo(0, 0, 600, 600)), 5.0);
    EXPECT_EQ(Terraplenagem::celulaAutomatica(teste::retangulo(0, 0, 2400, 2400)), 10.0);
    EXPECT_EQ(Terraplenagem::celulaAutomatica(teste::retangulo(0, 0, 1e6, 1e6)), 10.0);
    EXPECT_DOUBLE_EQ(Terraplenagem::celulaAutomatica(teste::retangulo(0, 0, 240, 60)), 1.0);
    EXPECT_EQ(Terraplenagem::celulaAutomatica({{0, 0}, {1000, 0}}), 0.25);
    EXPECT_EQ(Terraplenagem::celulaAutomatica({{0, 0}, {NAN, 0}, {0, 500}}), 0.25);
}

TEST(Plataforma, SuggestedSpacingLeavesAtMost40Squares)
{
    struct Caso {
        double area, espacamento;
    };
    // The spacing is the first of 5, 10, 20, 25, 50, 100 and 200 for which area / s² is at most
    // 40. For example, 25,000 / 25² = 40 keeps 25, while 25,001 moves to 50. Past 200 the spacing
    // stays 200.
    for (const Caso c : {Caso{1000, 5}, Caso{1001, 10}, Caso{4000, 10}, Caso{4001, 20},
             Caso{16000, 20}, Caso{25000, 25}, Caso{25001, 50}, Caso{100000, 50}, Caso{400000, 100},
             Caso{400001, 200}, Caso{1e9, 200}}) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(Terraplenagem::espacamentoSugerido(teste::retangulo(0, 0, c.area / 10, 10)),
            c.espacamento);
    }
    // Polygons with zero area get the smallest step, 5.
    EXPECT_EQ(Terraplenagem::espacamentoSugerido({{0, 0}, {50, 0}, {0, 0}}), 5.0);
    EXPECT_EQ(Terraplenagem::espacamentoSugerido({{0, 0}, {50, 0}, {100, 0}}), 5.0); // area 0
}

} // namespace
