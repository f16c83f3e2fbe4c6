/*
 * Checks `Terraplenagem::calcular` against hand-worked results: prisms and slope wedges on flat
 * and tilted planes, slope heights read cell by cell, box and cell sizing, the outline appearing
 * only when asked for, and bad input. The parameterised suites build their cases from small
 * helpers. `casoFechado` lets a single test reuse one closed-form case with different slopes.
 * `valorEm` reads the difference under a point, through the same column and row layout the grid
 * uses.
 */
#include "Terraplenagem.h"

#include "Terrenos.h"
#include "TopoCalculo.h"

#include <QPolygonF>
#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using Terraplenagem::Plataforma;
using Terraplenagem::Resultado;
using Terraplenagem::Taludes;

// Counts cells with a value: inside cells on terrain plus any slope cells.
std::size_t celulasComValor(const Resultado& r)
{
    std::size_t n = 0;
    for (const float f : r.diferenca)
        n += std::isnan(f) ? 0 : 1;
    return n;
}

// Leaves `caimento` and `direcao` at their defaults.
Plataforma plana(std::vector<QPointF> poligono, double cota)
{
    Plataforma p;
    p.poligono = std::move(poligono);
    p.cota = cota;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Closed forms on hand-built terrains. The cells are aligned with the platform's edges, so that
// the sum over cell centres is exact wherever the difference is linear within a cell.

struct CasoFechado {
    const char* nome;
    Terreno::Mdt mdt;
    Plataforma plataforma;
    Taludes taludes;
    double celula;
    // Expected volumes in m³. A tolerance of 0 demands an exact match.
    double corte;
    double aterro;
    double tolerancia; // relative
};

void PrintTo(const CasoFechado& c, std::ostream* os)
{
    *os << c.nome;
}

std::vector<CasoFechado> casosFechados()
{
    const auto quadrado = teste::retangulo(0, 0, 100, 100);
    // A square of side L, depth H and slope k: the prism, four wedges along the edges and four
    // quarter cones at the corners.
    const auto comTalude = [](double L, double H, double k) {
        // For `L` = 100, `H` = 2, `k` = 1: 20000 + 800 + 8π/3 ≈ 20808.38 m³.
        return L * L * H + 4 * L * k * H * H / 2 + kPi * k * k * H * H * H / 3;
    };
    Plataforma caindo;
    caindo.poligono = teste::retangulo(400, 0, 500, 100);
    caindo.cota = 122.5; // the terrain at the vertex mean (450, 50)
    caindo.caimento = 5.0;
    caindo.direcao = 180.0; // falls to the west, as the terrain does
    // Flat cases: 100 × 100 m × 2 m = 20000 m³. The tilted case sets a flat square level with the
    // terrain at its centre line. Each half is a wedge 100 m long, 50 m wide and 2.5 m deep at its
    // far edge, giving 100 × 50 × 2.5 / 2 = 6250 m³ of cut and the same of fill.
    return {
        {"PlanoAbaixoDoTerreno", teste::plano(-50, -50, 150, 150, 10), plana(quadrado, 8), {}, 0.5,
            20000.0, 0.0, 0.0},
        {"PlanoAcimaDoTerreno", teste::plano(-50, -50, 150, 150, 10), plana(quadrado, 12), {}, 0.5,
            0.0, 20000.0, 0.0},
        {"TaludeDeCorte1por1", teste::plano(-50, -50, 150, 150, 10), plana(quadrado, 8),
            {true, 1.0, 1.0}, 0.25, comTalude(100, 2, 1.0), 0.0, 1e-5},
        {"TaludeDeAterro1_5por1", teste::plano(-50, -50, 150, 150, 10), plana(quadrado, 12),
            {true, 1.0, 1.5}, 0.25, 0.0, comTalude(100, 2, 1.5), 1e-5},
        {"PlanoInclinadoPlataformaPlana", teste::plano(0, -50, 1000, 150, 100, 0.05),
            plana(teste::retangulo(400, 0, 500, 100), 122.5), {}, 0.5, 6250.0, 6250.0, 1e-12},
        {"PlataformaQueCaiComOTerreno", teste::plano(0, -50, 1000, 150, 100, 0.05), caindo, {}, 0.5,
            0.0, 0.0, 0.0},
    };
}

// The case of casosFechados named `nome`; a name that is not there fails the test asking for it.
CasoFechado casoFechado(const char* nome)
{
    // Rebuilds every case on each call and returns a copy of the first whose name matches. A
    // missing name yields an empty case and a test failure.
    for (const CasoFechado& c : casosFechados())
        if (std::string(c.nome) == nome)
            return c;
    ADD_FAILURE() << "no closed-form case named " << nome;
    return {};
}

class Fechado : public testing::TestWithParam<CasoFechado> { };

TEST_P(Fechado, VolumesMatchTheClosedForm)
{
    const CasoFechado& c = GetParam();
    const Resultado r = Terraplenagem::calcular(c.mdt, c.plataforma, c.taludes, c.celula, true);
    ASSERT_GT(r.nx, 0);
    EXPECT_NEAR(r.volumeCorte, c.corte, c.tolerancia * c.corte);
    EXPECT_NEAR(r.volumeAterro, c.aterro, c.tolerancia * c.aterro);
    EXPECT_DOUBLE_EQ(r.areaPlataforma, 10000.0);
    EXPECT_EQ(r.areaSemTerreno, 0.0);
    // The requested cell is kept because these grids are far below the cell limit.
    EXPECT_EQ(r.celula, c.celula);
}

INSTANTIATE_TEST_SUITE_P(CorteAterro, Fechado, testing::ValuesIn(casosFechados()),
    [](const auto& info) { return std::string(info.param.nome); });

// Cell centres run from −0.25 to 100.25 in steps of 0.5. That is 202 per side, of which the 200
// between 0.25 and 99.75 fall inside.
TEST(CorteAterro, FlatPlatformBelowFlatTerrainFillsEveryField)
{
    const Resultado r = Terraplenagem::calcular(teste::plano(-50, -50, 150, 150, 10),
        plana(teste::retangulo(0, 0, 100, 100), 8), {}, 0.5, false);
    EXPECT_EQ(r.volumeCorte, 20000.0);
    EXPECT_EQ(r.areaCorte, 10000.0);
    EXPECT_EQ(r.areaAterro, 0.0);
    EXPECT_DOUBLE_EQ(r.alturaMaxCorte, 2.0);
    EXPECT_EQ(r.alturaMaxAterro, 0.0);
    EXPECT_DOUBLE_EQ(r.terrenoMin, 10.0);
    EXPECT_DOUBLE_EQ(r.terrenoMax, 10.0);
    EXPECT_DOUBLE_EQ(r.terrenoMedia, 10.0);
    // Slopes off: the box is the bounding rectangle plus one cell all round.
    EXPECT_EQ(r.x0, -0.5);
    EXPECT_EQ(r.y0, -0.5);
    EXPECT_EQ(r.largura, 101.0);
    EXPECT_EQ(r.altura, 101.0);
    EXPECT_EQ(r.nx, 202);
    EXPECT_EQ(r.ny, 202);
    EXPECT_EQ(celulasComValor(r), 200u * 200u);
    EXPECT_TRUE(r.limite.empty()) << "no outline unless asked for";
}

TEST(CorteAterro, PlatformLevelWithTheTerrainHasNoCutNoFillButAnOutline)
{
    // Every inside difference is 0, and a slope of 1.5 gives no outside value on level terrain.
    // The mask is still full, so one outline is traced.
    const Resultado r = Terraplenagem::calcular(teste::plano(-50, -50, 150, 150, 10),
        plana(teste::retangulo(0, 0, 100, 100), 10), {true, 1.5, 1.5}, 1.0, true);
    EXPECT_EQ(r.volumeCorte, 0.0);
    EXPECT_EQ(r.volumeAterro, 0.0);
    EXPECT_EQ(r.areaCorte, 0.0);
    EXPECT_EQ(r.areaAterro, 0.0);
    EXPECT_EQ(celulasComValor(r), 100u * 100u);
    for (const float f : r.diferenca)
        EXPECT_TRUE(std::isnan(f) || f == 0.0f);
    ASSERT_EQ(r.limite.size(), 1u);
    EXPECT_DOUBLE_EQ(r.terrenoMedia, 10.0);
}

TEST(CorteAterro, FallingPlatformOnTheTerrainPlaneCountsNoRoundingAsCutOrFill)
{
    // Interpolation leaves differences of about 1e-14 m; they are neither cut nor fill.
    const CasoFechado c = casoFechado("PlataformaQueCaiComOTerreno");
    const Resultado r = Terraplenagem::calcular(c.mdt, c.plataforma, {true, 1.0, 1.0}, 0.5, true);
    EXPECT_EQ(r.volumeCorte, 0.0);
    EXPECT_EQ(r.volumeAterro, 0.0);
    EXPECT_EQ(r.areaCorte + r.areaAterro, 0.0);
    EXPECT_EQ(celulasComValor(r), 200u * 200u);
    EXPECT_EQ(r.limite.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Side slopes, cell by cell. Flat terrain at 15 around a 20 m square platform at 10:
//
//   terrain 15 ........................
//              \ cut slope 1:1        |
//   platform 10 +------+  3 m east of the edge the slope stands at 13: 2 m of cut
//               0     20   23   25: the slope meets the terrain
//
// A far triangle at 15.25 sets the slope margin to 5.25 m + 2 cells, which puts the cell centres
// of 0.5 m cells on whole and half metres.

double valorEm(const Resultado& r, double x, double y)
{
    // The column and row come from the floor of the offset over the cell. The point must lie
    // inside the box.
    const int c = static_cast<int>(std::floor((x - r.x0) / r.celula));
    const int l = static_cast<int>(std::floor((y - r.y0) / r.celula));
    return r.diferenca[static_cast<std::size_t>(c) + static_cast<std::size_t>(r.nx) * l];
}

TEST(CorteAterro, CutSlopeRisesOneMetrePerMetreFromTheEdge)
{
    const auto mdt
        = teste::malha({{-100, -100, 15}, {120, -100, 15}, {120, 120, 15}, {-100, 120, 15},
                           {500, 500, 15.25}, {510, 500, 15.25}, {500, 510, 15.25}},
            {0, 1, 2, 0, 2, 3, 4, 5, 6});
    const Resultado r = Terraplenagem::calcular(
        mdt, plana(teste::retangulo(0, 0, 20, 20), 10), {true, 1.0, 1.0}, 0.5, false);
    // With `h` = 15.25 − 10 = 5.25, `k` = 1 and `s` = 0.5: `x0` = −(5.25 + 1 + 0.5) = −6.75, so
    // the centres fall on whole and half metres.
    ASSERT_EQ(r.x0, -5.25 - 1.0 - 0.5);
    EXPECT_FLOAT_EQ(valorEm(r, 10.0, 10.0), 5.0f); // inside
    EXPECT_FLOAT_EQ(valorEm(r, 23.0, 10.0), 2.0f);
    // At 24.5 m east the slope stands at 14.5, which is 0.5 of cut. At 25 it equals the terrain
    // and gives no value. At 25.5 it is above the terrain, and the fill test `15 − (10 − 5.5)` is
    // not negative either.
    EXPECT_FLOAT_EQ(valorEm(r, 24.5, 10.0), 0.5f);
    EXPECT_FLOAT_EQ(valorEm(r, 10.0, -3.0), 2.0f); // south of the platform
    EXPECT_TRUE(std::isnan(valorEm(r, 25.0, 10.0))) << "the slope meets the terrain";
    EXPECT_TRUE(std::isnan(valorEm(r, 25.5, 10.0)));
    // Past a corner the distance is to the vertex: 3 m east and 4 m north of (20, 20) is 5 m.
    EXPECT_TRUE(std::isnan(valorEm(r, 23.0, 24.0)));
    // From (20, 20), the point (22, 22) lies 2√2 ≈ 2.83 m away, so the cut is 15 − 12.83 ≈ 2.17.
    EXPECT_FLOAT_EQ(valorEm(r, 22.0, 22.0), static_cast<float>(5.0 - 2.0 * std::sqrt(2.0)));
}

TEST(CorteAterro, ASlopeOfZeroOrLessDrawsNothingOutside)
{
    const auto mdt = teste::plano(-100, -100, 120, 120, 15);
    const auto mdtBaixo = teste::plano(-100, -100, 120, 120, 5);
    const Plataforma p = plana(teste::retangulo(0, 0, 20, 20), 10);
    // A slope of zero or less on the active side adds nothing outside. The other side's slope
    // cannot apply because the terrain is wholly on one side of the design. That leaves 1600
    // inside cells × 0.25 m² × 5 m.
    for (const double k : {0.0, -1.0}) {
        SCOPED_TRACE(k);
        const Resultado corte = Terraplenagem::calcular(mdt, p, {true, k, 2.0}, 0.5, false);
        EXPECT_EQ(celulasComValor(corte), 40u * 40u);
        EXPECT_DOUBLE_EQ(corte.volumeCorte, 400.0 * 5.0);
        const Resultado aterro = Terraplenagem::calcular(mdtBaixo, p, {true, 2.0, k}, 0.5, false);
        EXPECT_EQ(celulasComValor(aterro), 40u * 40u);
        EXPECT_DOUBLE_EQ(aterro.volumeAterro, 400.0 * 5.0);
    }
    // Negative slopes on both sides leave the box around the platform as with no slope margin.
    const Resultado r = Terraplenagem::calcular(mdt, p, {true, -3.0, -3.0}, 0.5, false);
    // The clamped margin is just 2 cells, so `e` = 1.5 and the width is 20 + 3 = 23. With slopes
    // off it would be 0.5 and 21.
    EXPECT_EQ(r.x0, -1.5);
    EXPECT_EQ(r.largura, 23.0);
}

TEST(CorteAterro, SlopesOffGiveNoValueOutsideThePolygon)
{
    const auto mdt = teste::piramide(50, 50, 200, 40, 0);
    // A concave pentagon whose notch dips to (50, 40). With slopes off, a value appears exactly
    // where odd-even containment holds.
    const Plataforma p = plana({{0, 0}, {100, 0}, {100, 100}, {50, 40}, {0, 100}}, 20);
    const Resultado r = Terraplenagem::calcular(mdt, p, {}, 1.0, false);
    const QPolygonF pol(QList<QPointF>(p.poligono.begin(), p.poligono.end()));
    for (int l = 0; l < r.ny; ++l)
        for (int c = 0; c < r.nx; ++c) {
            const QPointF centro(r.x0 + (c + 0.5) * r.celula, r.y0 + (l + 0.5) * r.celula);
            const bool comValor = !std::isnan(r.diferenca[c + r.nx * l]);
            EXPECT_EQ(comValor, pol.containsPoint(centro, Qt::OddEvenFill)) << c << "," << l;
        }
}

TEST(CorteAterro, PlatformOutsideTheTerrainIsCountedAsWithoutTerrain)
{
    // All 100 m² lie off the terrain. The statistics fall back to zero and the empty mask leaves
    // no outline.
    const Resultado r = Terraplenagem::calcular(teste::plano(1000, 1000, 1100, 1100, 10),
        plana(teste::retangulo(0, 0, 10, 10), 8), {true, 1.0, 1.0}, 0.5, true);
    EXPECT_EQ(r.areaSemTerreno, 100.0);
    EXPECT_EQ(r.volumeCorte + r.volumeAterro + r.areaCorte + r.areaAterro, 0.0);
    EXPECT_EQ(r.terrenoMin, 0.0);
    EXPECT_EQ(r.terrenoMax, 0.0);
    EXPECT_EQ(r.terrenoMedia, 0.0);
    EXPECT_EQ(celulasComValor(r), 0u);
    EXPECT_TRUE(r.limite.empty());
}

TEST(CorteAterro, AClosedTriangleEqualsTheOpenOne)
{
    const auto mdt = teste::piramide(50, 50, 200, 40, 0);
    Plataforma aberta = plana({{0, 0}, {90, 10}, {30, 80}}, 25);
    Plataforma fechada = aberta;
    fechada.poligono.push_back(fechada.poligono.front());
    const Resultado a = Terraplenagem::calcular(mdt, aberta, {true, 1.5, 2.0}, 0, true);
    const Resultado f = Terraplenagem::calcular(mdt, fechada, {true, 1.5, 2.0}, 0, true);
    EXPECT_EQ(a.volumeCorte, f.volumeCorte);
    EXPECT_EQ(a.volumeAterro, f.volumeAterro);
    EXPECT_EQ(a.areaPlataforma, f.areaPlataforma);
    EXPECT_EQ(a.nx, f.nx);
    // 4 is `sizeof(float)`, so the whole grids are compared bit for bit, NaNs included.
    EXPECT_EQ(0, std::memcmp(a.diferenca.data(), f.diferenca.data(), a.diferenca.size() * 4));
}

TEST(CorteAterro, TheCellGrowsByHalvesUntilTheGridFits)
{
    // A box of 30,000 m × 30,000 m (the rectangle plus one 10 m cell each side) needs 9,000,000
    // cells of 10 m; 15 m gives exactly 4,000,000, which is allowed. The terrain lies elsewhere.
    const Resultado r = Terraplenagem::calcular(teste::plano(-1000, -1000, -900, -900, 0),
        plana(teste::retangulo(10, 10, 29990, 29990), 0), {}, 10.0, false);
    EXPECT_EQ(r.largura, 30000.0);
    EXPECT_EQ(r.celula, 15.0);
    EXPECT_EQ(r.nx, 2000);
    EXPECT_EQ(r.ny, 2000);
}

// ---------------------------------------------------------------------------------------------
// Bad input: the empty result or a bounded one, never a crash or a hang.

struct CasoRuim {
    const char* nome;
    std::vector<QPointF> poligono;
    double cota;
    Taludes taludes;
    double celula;
    bool vazio;
};

void PrintTo(const CasoRuim& c, std::ostream* os)
{
    *os << c.nome;
}

class EntradaRuim : public testing::TestWithParam<CasoRuim> { };

// Empty means no grid, no cell and no measured area or volume. Otherwise the grid must be sized
// consistently, stay within 8e6 cells and give finite volumes.
TEST_P(EntradaRuim, GivesTheEmptyResultOrABoundedGrid)
{
    const CasoRuim& c = GetParam();
    const auto mdt = teste::piramide(0, 0, 500, 30, 0);
    const Resultado r
        = Terraplenagem::calcular(mdt, plana(c.poligono, c.cota), c.taludes, c.celula, true);
    if (c.vazio) {
        EXPECT_EQ(r.nx, 0);
        EXPECT_EQ(r.ny, 0);
        EXPECT_EQ(r.celula, 0.0);
        EXPECT_TRUE(r.diferenca.empty());
        EXPECT_EQ(r.areaPlataforma, 0.0);
        EXPECT_EQ(r.volumeCorte + r.volumeAterro, 0.0);
    } else {
        EXPECT_GT(r.nx, 0);
        EXPECT_LE(static_cast<double>(r.nx) * r.ny, 8e6);
        EXPECT_EQ(r.diferenca.size(), static_cast<std::size_t>(r.nx) * r.ny);
        EXPECT_TRUE(std::isfinite(r.volumeCorte) && std::isfinite(r.volumeAterro));
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Non-finite vertices, height or slopes, and coordinates whose extent overflows, must give the
// empty result. A NaN or infinite cell falls back to the automatic cell. Collinear, self-crossing,
// huge or very thin polygons must still give a bounded grid.
INSTANTIATE_TEST_SUITE_P(CorteAterro, EntradaRuim,
    testing::Values(CasoRuim{"SemVertices", {}, 10, {}, 0, true},
        CasoRuim{"DoisVertices", {{0, 0}, {10, 0}}, 10, {}, 0, true},
        CasoRuim{"TrianguloQueSoTemDoisVertices", {{0, 0}, {10, 0}, {0, 0}}, 10, {}, 0, true},
        CasoRuim{"VerticeNaN", {{0, 0}, {kNaN, 0}, {0, 10}}, 10, {}, 0, true},
        CasoRuim{"VerticeInfinito", {{0, 0}, {kInf, 0}, {0, 10}}, 10, {true, 1, 1}, 0, true},
        CasoRuim{"CotaNaN", {{0, 0}, {10, 0}, {0, 10}}, kNaN, {}, 0, true},
        CasoRuim{"TaludeInfinito", {{0, 0}, {10, 0}, {0, 10}}, 10, {true, kInf, 1}, 0, true},
        CasoRuim{"TaludeNaN", {{0, 0}, {10, 0}, {0, 10}}, 10, {true, 1, kNaN}, 0, true},
        CasoRuim{
            "CoordenadasQueTransbordam", {{-1e308, 0}, {1e308, 0}, {0, 1e308}}, 10, {}, 0, true},
        CasoRuim{"CelulaNaNUsaAAutomatica", {{0, 0}, {10, 0}, {0, 10}}, 10, {}, kNaN, false},
        CasoRuim{"CelulaInfinitaUsaAAutomatica", {{0, 0}, {10, 0}, {0, 10}}, 10, {}, kInf, false},
        CasoRuim{"VerticesColineares", {{0, 0}, {10, 10}, {20, 20}}, 10, {true, 1, 1}, 0, false},
        CasoRuim{"GravataAutoIntersectante", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 10, {true, 1, 1},
            0, false},
        CasoRuim{
            "AreaEnorme", teste::retangulo(-4e6, -4e6, 4e6, 4e6), 10, {true, 1, 1}, 0.25, false},
        CasoRuim{"LaminaFinaECompridissima", {{0, 0}, {1e9, 0}, {1e9, 1e-3}}, 10, {}, 0.25, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(CorteAterro, TerrainWithoutTrianglesGivesTheEmptyResult)
{
    Terreno::Mdt semTriangulos = teste::plano(0, 0, 10, 10, 5);
    // The points remain but the triangles are removed, and that alone must yield the empty result.
    semTriangulos.triangulos.clear();
    const Resultado r = Terraplenagem::calcular(
        semTriangulos, plana(teste::retangulo(0, 0, 10, 10), 4), {true, 1, 1}, 0, true);
    EXPECT_EQ(r.nx, 0);
    EXPECT_TRUE(r.diferenca.empty());
    EXPECT_EQ(r.areaPlataforma, 0.0);
}

} // namespace
