#include "Terraplenagem.h"

#include "Terrenos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Terraplenagem::Plataforma;

Plataforma plataforma(std::vector<QPointF> p, double caimento = 0, double direcao = 0)
{
    Plataforma r;
    r.poligono = std::move(p);
    r.caimento = caimento;
    r.direcao = direcao;
    return r;
}

// Terrain z = 100 + 0.05 x and a flat 90 m square over x in [400, 490] (a whole number of the
// search's 0.75 m cells). With the platform at 100 + 0.05 u, cut = 2.25 (490 − u)² and
// fill = 2.25 (u − 400)²; cut = F × fill at u = (490 + 400 √F) / (1 + √F).
TEST(Equilibrio, MatchesTheAnalyticRootOnATiltedPlane)
{
    const auto mdt = teste::plano(0, -50, 1000, 150, 100, 0.05);
    for (const double fator : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(fator);
        const double u = (490 + 400 * std::sqrt(fator)) / (1 + std::sqrt(fator));
        double cota = -1;
        ASSERT_TRUE(Terraplenagem::cotaEquilibrio(
            mdt, plataforma(teste::retangulo(400, 0, 490, 90)), {}, fator, &cota, 0.5));
        EXPECT_NEAR(cota, 100 + 0.05 * u, 1e-3);
    }
}

TEST(Equilibrio, ALargerFactorGivesALowerElevation)
{
    const auto mdt = teste::piramide(50, 50, 200, 40, 0);
    const Plataforma p = plataforma({{0, 0}, {90, 10}, {70, 80}, {10, 60}});
    double c1 = 0, c2 = 0;
    ASSERT_TRUE(Terraplenagem::cotaEquilibrio(mdt, p, {true, 1.5, 2.0}, 1.0, &c1, 0));
    ASSERT_TRUE(Terraplenagem::cotaEquilibrio(mdt, p, {true, 1.5, 2.0}, 1.3, &c2, 0));
    EXPECT_LT(c2, c1);
    // At the found elevation cut and fill balance within what 1 mm of elevation moves.
    Plataforma q = p;
    q.cota = c1;
    const auto r = Terraplenagem::calcular(
        mdt, q, {true, 1.5, 2.0}, 1.5 * Terraplenagem::celulaAutomatica(p.poligono), false);
    EXPECT_NEAR(r.volumeCorte, r.volumeAterro, 0.001 * 2 * (r.areaCorte + r.areaAterro));
}

TEST(Equilibrio, FlatTerrainGivesItsElevationWithoutBisecting)
{
    double cota = 0;
    ASSERT_TRUE(Terraplenagem::cotaEquilibrio(teste::plano(-100, -100, 200, 200, 37.5),
        plataforma(teste::retangulo(0, 0, 50, 50)), {true, 1, 1}, 1.25, &cota, 0));
    EXPECT_EQ(cota, 37.5);
}

TEST(Equilibrio, FailuresLeaveTheElevationUntouched)
{
    const auto plano = teste::plano(0, -50, 1000, 150, 100, 0.05);
    Terreno::Mdt semTriangulos = plano;
    semTriangulos.triangulos.clear();
    struct Caso {
        const char* nome;
        Terreno::Mdt mdt;
        Plataforma plataforma;
        double fator;
    };
    const std::vector<Caso> casos{
        {"SemTriangulos", semTriangulos, plataforma(teste::retangulo(400, 0, 500, 100)), 1},
        {"PlataformaForaDoTerreno", plano, plataforma(teste::retangulo(2000, 0, 2100, 100)), 1},
        {"PoligonoDegenerado", plano, plataforma({{400, 0}, {500, 0}}), 1},
        {"FatorNaN", plano, plataforma(teste::retangulo(400, 0, 500, 100)),
            std::numeric_limits<double>::quiet_NaN()},
        // Falls 20 % over flat ground: at the ground's one elevation cut equals fill, which is
        // short of 1.25 times the fill.
        {"CaimentoQueNaoCabe", teste::plano(-100, -100, 200, 200, 100),
            plataforma(teste::retangulo(0, 0, 100, 100), 20, 0), 1.25},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        double cota = 1234.5;
        EXPECT_FALSE(Terraplenagem::cotaEquilibrio(c.mdt, c.plataforma, {}, c.fator, &cota, 2));
        EXPECT_EQ(cota, 1234.5);
    }
    EXPECT_TRUE(Terraplenagem::cotaEquilibrio(
        plano, plataforma(teste::retangulo(400, 0, 500, 100)), {}, 1, nullptr, 2))
        << "the elevation pointer may be null";
}

} // namespace
