// The quick-volume computation against closed forms on terrains made by hand, its thresholds, the
// cells it leaves out, and what it does with contours it cannot measure.

#include "VolumeRapido.h"

#include "GradeAscii.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using teste::anelQuadrado;
using teste::piramide;
using teste::quadradoPlano;
using VolumeRapido::calcular;
using VolumeRapido::Resultado;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

double planoInclinado(double x, double)
{
    return 100.0 + 0.1 * x;
}
double horizontal(double, double)
{
    return 100.0;
}

// ---------------------------------------------------------------------------------------------
// Volumes against closed forms. Every terrain is a 20 m square; a pyramid of height h over it
// holds 400 h / 3 m³.

struct CasoVolume {
    const char* nome;
    Terreno::Mdt mdt;
    std::vector<QPointF> contorno;
    bool pelaBorda;
    double cotaFixa;
    double acima;
    double abaixo;
};

void PrintTo(const CasoVolume& c, std::ostream* os)
{
    *os << c.nome;
}

class VolumeFechado : public ::testing::TestWithParam<CasoVolume> { };

TEST_P(VolumeFechado, MatchesTheClosedForm)
{
    const CasoVolume& c = GetParam();
    const Resultado r = calcular(c.mdt, c.contorno, c.pelaBorda, c.cotaFixa, 0.0);
    // Cell centres sample the pyramid's ridges: a few parts in 10^5.
    EXPECT_NEAR(r.volumeAcima, c.acima, 1e-4 * (c.acima + c.abaixo) + 1e-9);
    EXPECT_NEAR(r.volumeAbaixo, c.abaixo, 1e-4 * (c.acima + c.abaixo) + 1e-9);
    EXPECT_EQ(r.volumeCorte, r.volumeAcima);
    EXPECT_EQ(r.volumeAterro, r.volumeAbaixo);
    EXPECT_EQ(r.areaCorte, r.areaAcima);
    EXPECT_EQ(r.areaAterro, r.areaAbaixo);
    EXPECT_NEAR(r.areaComTerreno, 400.0, 1e-6);
    EXPECT_EQ(r.areaSemLevantamento, 0.0);
    EXPECT_EQ(r.amostrasSemTerreno, 0);
    EXPECT_EQ(r.pelaBorda, c.pelaBorda);
    EXPECT_EQ(r.cotaFixa, c.cotaFixa);
    ASSERT_EQ(r.diferenca.size(), size_t(r.nx) * size_t(r.ny));
    // Fields that belong to the platform computation stay empty.
    EXPECT_EQ(r.areaPlataforma, 0.0);
    EXPECT_EQ(r.terrenoMedia, 0.0);
    EXPECT_TRUE(r.limite.empty());
}

const QPointF kOrigem(0, 0);
const QPointF kLevantamento(500000, 7500000);

INSTANTIATE_TEST_SUITE_P(VolumeRapido, VolumeFechado,
    ::testing::Values(
        // The base through the edge of a plane is the plane itself: nothing above or below it.
        CasoVolume{"PlanoPelaBordaNaoTemVolume", quadradoPlano(kOrigem, 20, planoInclinado),
            anelQuadrado(kOrigem, 20), true, 0, 0, 0},
        CasoVolume{"PilhaPiramidal", piramide(kOrigem, 20, 10, horizontal),
            anelQuadrado(kOrigem, 20), true, 0, 4000.0 / 3, 0},
        // The base follows the tilted edge, so the tilt adds nothing.
        CasoVolume{"PilhaSobreTerrenoInclinado", piramide(kOrigem, 20, 10, planoInclinado),
            anelQuadrado(kOrigem, 20), true, 0, 4000.0 / 3, 0},
        CasoVolume{"Cava", piramide(kOrigem, 20, -6, horizontal), anelQuadrado(kOrigem, 20), true,
            0, 0, 2400.0 / 3},
        CasoVolume{"PilhaEmCoordenadasDeLevantamento", piramide(kLevantamento, 20, 10, horizontal),
            anelQuadrado(kLevantamento, 20), true, 0, 4000.0 / 3, 0},
        // Half of the plane lies above 101 m and half below: 20 × ∫0..10 0.1u du each way.
        CasoVolume{"CotaFixaCortaMetadeDoPlano", quadradoPlano(kOrigem, 20, planoInclinado),
            anelQuadrado(kOrigem, 20), false, 101, 100, 100},
        CasoVolume{"CotaFixaNoPeDaPilha", piramide(kOrigem, 20, 10, horizontal),
            anelQuadrado(kOrigem, 20), false, 100, 4000.0 / 3, 0},
        CasoVolume{"CotaFixaNoTopoDaPilha", piramide(kOrigem, 20, 10, horizontal),
            anelQuadrado(kOrigem, 20), false, 110, 0, 4000 - 4000.0 / 3},
        CasoVolume{"CotaFixaAcimaDaCava", piramide(kOrigem, 20, -6, horizontal),
            anelQuadrado(kOrigem, 20), false, 100, 0, 2400.0 / 3}),
    [](const ::testing::TestParamInfo<CasoVolume>& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Thresholds and extremes on the plane z = 100 + 0.1x cut at 101 m. The 5 cm cells put a column
// boundary at x = 10, so the columns either side hold ±2.5 mm: in the volumes, in no area.

TEST(VolumeRapidoLimiares, CellsWithinFiveMillimetresCountInNeitherAreaButInTheVolumes)
{
    const Resultado r = calcular(
        quadradoPlano(kOrigem, 20, planoInclinado), anelQuadrado(kOrigem, 20), false, 101, 0.0);
    ASSERT_EQ(r.nx, 400);
    ASSERT_EQ(r.ny, 400);
    EXPECT_DOUBLE_EQ(r.celulaCalculo, 0.05);
    EXPECT_DOUBLE_EQ(r.celula, 0.05);
    EXPECT_NEAR(r.areaAcima, 199 * 0.05 * 20, 1e-6);
    EXPECT_NEAR(r.areaAbaixo, 199 * 0.05 * 20, 1e-6);
    EXPECT_NEAR(r.areaComTerreno, 400, 1e-6);
    EXPECT_NEAR(r.volumeAcima, 100, 1e-6);
    EXPECT_NEAR(r.alturaMaxCorte, 0.9975, 1e-9);
    EXPECT_NEAR(r.alturaMaxAterro, 0.9975, 1e-9);
    EXPECT_DOUBLE_EQ(r.cotaBaseMin, 101);
    EXPECT_DOUBLE_EQ(r.cotaBaseMax, 101);
    // Row 0 is the south row, column 0 the west column.
    EXPECT_NEAR(r.diferenca[0], -0.9975f, 1e-6);
    EXPECT_NEAR(r.diferenca[399], 0.9975f, 1e-6);
    EXPECT_NEAR(r.diferenca[200 + 400 * 399], 0.0025f, 1e-6);
}

TEST(VolumeRapidoLimiares, ALevelAboveAllTerrainHasNoCut)
{
    const Resultado r = calcular(
        piramide(kOrigem, 20, 10, horizontal), anelQuadrado(kOrigem, 20), false, 120, 0.0);
    EXPECT_EQ(r.volumeAcima, 0.0);
    EXPECT_EQ(r.alturaMaxCorte, 0.0);
    EXPECT_NEAR(r.alturaMaxAterro, 20.0, 0.1);
    EXPECT_NEAR(r.volumeAbaixo, 8000 - 4000.0 / 3, 0.1);
}

TEST(VolumeRapidoLimiares, TerrainExactlyOnTheLevelHasNoVolumeButIsMeasured)
{
    const Resultado r = calcular(
        quadradoPlano(kOrigem, 20, horizontal), anelQuadrado(kOrigem, 20), false, 100, 0.0);
    EXPECT_EQ(r.volumeAcima, 0.0);
    EXPECT_EQ(r.volumeAbaixo, 0.0);
    EXPECT_EQ(r.areaAcima, 0.0);
    EXPECT_EQ(r.areaAbaixo, 0.0);
    EXPECT_NEAR(r.areaComTerreno, 400, 1e-6);
    for (float v : r.diferenca)
        ASSERT_EQ(v, 0.0f);
}

TEST(VolumeRapidoLimiares, ABaseThroughATiltedPlaneLeavesExactlyNothing)
{
    // The base interpolates the edge samples, the terrain its own triangles: on a plane the two
    // differ by rounding only, which must not show as volume.
    const QPointF o(500000, 7500000);
    const Resultado r
        = calcular(quadradoPlano(o, 20,
                       [](double x, double y) {
                           return 100.0 + 0.013 * (x - 500000) - 0.007 * (y - 7500000);
                       }),
            {o, o + QPointF(20, 3), o + QPointF(17, 20), o + QPointF(1, 15)}, true, 0, 0.0);
    ASSERT_GT(r.areaComTerreno, 0.0);
    EXPECT_EQ(r.volumeAcima, 0.0);
    EXPECT_EQ(r.volumeAbaixo, 0.0);
    EXPECT_EQ(r.alturaMaxCorte, 0.0);
    EXPECT_EQ(r.alturaMaxAterro, 0.0);
    for (float v : r.diferenca)
        ASSERT_TRUE(std::isnan(v) || v == 0.0f);
}

TEST(VolumeRapidoLimiares, PileBaseSpansTheElevationsOfTheEdge)
{
    const Resultado r = calcular(
        piramide(kOrigem, 20, 10, planoInclinado), anelQuadrado(kOrigem, 20), true, 55, 0.0);
    EXPECT_NEAR(r.cotaBaseMin, 100, 1e-9);
    EXPECT_NEAR(r.cotaBaseMax, 102, 1e-9);
    EXPECT_EQ(r.cotaFixa, 55); // kept, though the pile mode does not use it
    EXPECT_NEAR(r.alturaMaxCorte, 10, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Which cells are measured: exactly those whose centre QPolygonF::containsPoint puts inside the
// contour (odd-even), even where the terrain goes on outside it. The L shape below has vertices
// on cell-centre rows and columns (1 m cells over 0 … 20), where the tie rules decide.
//
//   (0,20) +-----+ (7.5,20)
//          |     |
//          |     + (7.5,5.5) ---- + (20,5.5)
//          |                      |
//    (0,0) +----------------------+ (20,0)

TEST(VolumeRapidoCelulas, MeasuresExactlyTheCellsWhoseCentreLiesInsideTheContour)
{
    const std::vector<std::vector<QPointF>> contornos = {
        {{0, 0}, {20, 0}, {20, 5.5}, {7.5, 5.5}, {7.5, 20}, {0, 20}},
        // A star: concave, with crossing-free spikes and slanted edges.
        {{10, 0}, {12.5, 7.5}, {20, 10}, {12.5, 12.5}, {10, 20}, {7.5, 12.5}, {0, 10}, {7.5, 7.5}},
        // A bow tie: self-crossing, so odd-even leaves its middle out where loops overlap.
        {{0, 0}, {20, 20}, {20, 0}, {0, 20}},
    };
    const Terreno::Mdt mdt = quadradoPlano({-5, -5}, 30, planoInclinado);
    for (size_t k = 0; k < contornos.size(); ++k) {
        SCOPED_TRACE(k);
        const Resultado r = calcular(mdt, contornos[k], false, 100, 1.0);
        const QPolygonF anel(QList<QPointF>(contornos[k].begin(), contornos[k].end()));
        ASSERT_GT(r.nx, 0);
        int dentro = 0;
        for (int lin = 0; lin < r.ny; ++lin)
            for (int col = 0; col < r.nx; ++col) {
                const QPointF centro(
                    r.x0 + (col + 0.5) * r.largura / r.nx, r.y0 + (lin + 0.5) * r.altura / r.ny);
                const bool medida = !std::isnan(r.diferenca[size_t(col + r.nx * lin)]);
                ASSERT_EQ(medida, anel.containsPoint(centro, Qt::OddEvenFill))
                    << "cell " << col << ", " << lin;
                dentro += medida;
            }
        EXPECT_GT(dentro, 0);
        EXPECT_NEAR(r.areaComTerreno, dentro * r.largura / r.nx * r.altura / r.ny, 1e-9);
    }
}

TEST(VolumeRapidoCelulas, CellsInsideTheContourButOffTheSurveyAreCountedApart)
{
    // The survey covers the west half of the contour only.
    const Resultado r = calcular(quadradoPlano(kOrigem, 10, horizontal),
        {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, false, 99, 0.0);
    EXPECT_NEAR(r.areaComTerreno, 100, 1e-6);
    EXPECT_NEAR(r.areaSemLevantamento, 100, 1e-6);
    EXPECT_NEAR(r.volumeAcima, 100, 1e-6);
    EXPECT_TRUE(std::isnan(r.diferenca[size_t(r.nx - 1)]));
}

// ---------------------------------------------------------------------------------------------
// The cell cap: however large the contour's box, at most 4,000,000 cells.

struct CasoTeto {
    const char* nome;
    std::vector<QPointF> contorno;
    double celula;
};

void PrintTo(const CasoTeto& c, std::ostream* os)
{
    *os << c.nome;
}

class TetoDeCelulas : public ::testing::TestWithParam<CasoTeto> { };

// The platform grid's cap: the box holds at most 4,000,000 cells of the chosen size, and the cells
// actually laid (each side rounded up) at most twice that.
TEST_P(TetoDeCelulas, HoldsThePlatformGridCap)
{
    const CasoTeto& c = GetParam();
    const Terreno::Mdt mdt = quadradoPlano(kOrigem, 20, planoInclinado);
    const Resultado r = calcular(mdt, c.contorno, false, 100, c.celula);
    ASSERT_GT(r.nx, 0);
    EXPECT_LE((r.largura / r.celula) * (r.altura / r.celula), 4000000.0);
    EXPECT_LE(int64_t(r.nx) * r.ny, 8000000);
    EXPECT_EQ(r.diferenca.size(), size_t(r.nx) * size_t(r.ny));
    EXPECT_EQ(r.celula, r.celulaCalculo);
    // Everything inside the box is either measured or counted as unsurveyed.
    EXPECT_NEAR(r.areaComTerreno + r.areaSemLevantamento, r.largura * r.altura,
        1e-6 * r.largura * r.altura);
}

INSTANTIATE_TEST_SUITE_P(VolumeRapido, TetoDeCelulas,
    ::testing::Values(
        // 20 km square: the automatic 2 m cell would lay 10^8 cells.
        CasoTeto{"ContornoMuitoMaiorQueOLevantamento",
            {{-10000, -10000}, {10000, -10000}, {10000, 10000}, {-10000, 10000}}, 0.0},
        // 10,000 km by 1 mm: the box is tiny, but its one row rounds up to millions of cells.
        CasoTeto{"FaixaFinissima", {{0, 0}, {1e7, 0}, {1e7, 1e-3}, {0, 1e-3}}, 0.0},
        CasoTeto{"CelulaPedidaMinuscula", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 1e-6}),
    [](const ::testing::TestParamInfo<CasoTeto>& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Contours that cannot be measured give areaComTerreno 0 and, before the grid, nx 0, with the
// contour and the mode kept.

TEST(VolumeRapidoContorno, AClosingRepeatWithinAMicrometreIsDroppedAndAFartherOneKept)
{
    const Terreno::Mdt mdt = quadradoPlano(kOrigem, 20, horizontal);
    std::vector<QPointF> anel = anelQuadrado(kOrigem, 20);
    EXPECT_EQ(calcular(mdt, anel, true, 0, 0).contorno.size(), 4u);
    anel.back() = QPointF(0, 0.9e-6);
    EXPECT_EQ(calcular(mdt, anel, true, 0, 0).contorno.size(), 4u);
    anel.back() = QPointF(0, 1e-6);
    EXPECT_EQ(calcular(mdt, anel, true, 0, 0).contorno.size(), 5u);
}

TEST(VolumeRapidoContorno, UnmeasurableInputGivesAnEmptyGrid)
{
    const Terreno::Mdt mdt = quadradoPlano(kOrigem, 20, horizontal);
    Terreno::Mdt semTriangulos = mdt;
    semTriangulos.triangulos.clear();
    const std::vector<QPointF> quadrado = {{1, 1}, {19, 1}, {19, 19}, {1, 19}};
    struct Caso {
        const char* nome;
        const Terreno::Mdt* mdt;
        std::vector<QPointF> contorno;
    };
    const std::vector<Caso> casos = {
        {"dois vértices", &mdt, {{1, 1}, {19, 19}}},
        {"vazio", &mdt, {}},
        {"terreno sem triângulos", &semTriangulos, quadrado},
        {"sem altura", &mdt, {{1, 1}, {5, 1}, {9, 1}}},
        {"vértice NaN", &mdt, {{1, 1}, {19, 1}, {kNaN, 19}, {1, 19}}},
        {"vértice infinito", &mdt,
            {{1, 1}, {std::numeric_limits<double>::infinity(), 1}, {19, 19}, {1, 19}}},
    };
    for (const Caso& c : casos) {
        for (bool pelaBorda : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (pelaBorda ? " (pela borda)" : " (cota fixa)"));
            const Resultado r = calcular(*c.mdt, c.contorno, pelaBorda, 42, 0.0);
            EXPECT_EQ(r.nx, 0);
            EXPECT_EQ(r.ny, 0);
            EXPECT_TRUE(r.diferenca.empty());
            EXPECT_EQ(r.areaComTerreno, 0.0);
            EXPECT_EQ(r.volumeAcima + r.volumeAbaixo, 0.0);
            EXPECT_EQ(r.contorno.size(), c.contorno.size());
            EXPECT_EQ(r.pelaBorda, pelaBorda);
            EXPECT_EQ(r.cotaFixa, 42);
        }
    }
}

TEST(VolumeRapidoContorno, APileOffTheSurveyCountsItsMissingEdgeSamples)
{
    // 400 m of perimeter in 2 m steps (twice the 1 m cell): 200 samples, none on the terrain.
    const Resultado r = calcular(quadradoPlano(kOrigem, 20, horizontal),
        {{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}}, true, 0, 1.0);
    EXPECT_EQ(r.nx, 0);
    EXPECT_EQ(r.areaComTerreno, 0.0);
    EXPECT_EQ(r.amostrasSemTerreno, 200);
    EXPECT_EQ(r.celulaCalculo, 1.0);
}

TEST(VolumeRapidoContorno, AContourOnTheSurveyWithPartOfItsEdgeOffItCountsTheMissingSamples)
{
    // East edge 10 m beyond the terrain: the pile's base still stands on the west part.
    const Resultado r = calcular(
        piramide(kOrigem, 20, 10, horizontal), {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, true, 0, 0.0);
    EXPECT_GT(r.amostrasSemTerreno, 0);
    EXPECT_GT(r.areaComTerreno, 0.0);
    EXPECT_NEAR(r.areaComTerreno + r.areaSemLevantamento, 600, 1e-6);
}

TEST(VolumeRapidoContorno, AFixedLevelThatIsNotANumberMeasuresNothing)
{
    const Resultado r = calcular(
        quadradoPlano(kOrigem, 20, horizontal), anelQuadrado(kOrigem, 20), false, kNaN, 0.0);
    EXPECT_EQ(r.areaComTerreno, 0.0);
    EXPECT_NEAR(r.areaSemLevantamento, 400, 1e-6);
    EXPECT_EQ(r.volumeAcima + r.volumeAbaixo, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Real ground: the survey of a steep slope before a landslide (10 m cells, projected metres near
// x 361,000, y 70,000), where nothing has a closed form but two relations must hold.

struct ChaoReal {
    std::vector<Terreno::Ponto3> pontos;
    std::vector<QPointF> contorno; // a pentagon well inside the survey

    static ChaoReal carregar(double dx, double dy)
    {
        ChaoReal c;
        for (const Terreno::Ponto3& p :
            teste::lerGrade(teste::arquivoDeDados("pre_runout_dem.asc")).pontos)
            c.pontos.push_back({p.x + dx, p.y + dy, p.z});
        const QPointF o(361015.6 + dx, 70223.4 + dy);
        for (const QPointF& v : std::vector<QPointF>{
                 {230, 310}, {560, 280}, {640, 700}, {420, 980}, {190, 760}, {230, 310}})
            c.contorno.push_back(o + v);
        return c;
    }
};

TEST(VolumeRapidoChaoReal, RaisingTheLevelChangesCutMinusFillByTheMeasuredArea)
{
    const ChaoReal chao = ChaoReal::carregar(0, 0);
    ASSERT_GT(chao.pontos.size(), 9000u);
    const Terreno::Mdt mdt = Terreno::gerarMdt(chao.pontos, {});
    const Resultado baixo = calcular(mdt, chao.contorno, false, 380.0, 0.0);
    const Resultado alto = calcular(mdt, chao.contorno, false, 392.5, 0.0);
    ASSERT_GT(baixo.areaComTerreno, 1e5);
    EXPECT_EQ(baixo.areaSemLevantamento, 0.0);
    EXPECT_EQ(alto.areaComTerreno, baixo.areaComTerreno);
    EXPECT_GT(baixo.volumeAcima, 0.0);
    EXPECT_GT(baixo.volumeAbaixo, 0.0);
    const double saldoBaixo = baixo.volumeAcima - baixo.volumeAbaixo;
    const double saldoAlto = alto.volumeAcima - alto.volumeAbaixo;
    EXPECT_NEAR(saldoBaixo - saldoAlto, 12.5 * baixo.areaComTerreno, 1e-6 * baixo.volumeAcima);
}

TEST(VolumeRapidoChaoReal, MovingTheSurveyToLocalCoordinatesLeavesTheVolumesAsTheyWere)
{
    const ChaoReal projetado = ChaoReal::carregar(0, 0);
    const ChaoReal local = ChaoReal::carregar(-361000.0, -70000.0);
    const Terreno::Mdt mdtProjetado = Terreno::gerarMdt(projetado.pontos, {});
    const Terreno::Mdt mdtLocal = Terreno::gerarMdt(local.pontos, {});
    for (const bool pelaBorda : {true, false}) {
        SCOPED_TRACE(pelaBorda ? "pile over the edge" : "fixed level");
        const Resultado a = calcular(mdtProjetado, projetado.contorno, pelaBorda, 385.0, 0.0);
        const Resultado b = calcular(mdtLocal, local.contorno, pelaBorda, 385.0, 0.0);
        ASSERT_GT(a.areaComTerreno, 0.0);
        EXPECT_EQ(a.nx, b.nx);
        EXPECT_EQ(a.ny, b.ny);
        EXPECT_NEAR(a.areaComTerreno, b.areaComTerreno, 1e-6 * a.areaComTerreno);
        EXPECT_NEAR(a.volumeAcima, b.volumeAcima, 1e-6 * (a.volumeAcima + a.volumeAbaixo));
        EXPECT_NEAR(a.volumeAbaixo, b.volumeAbaixo, 1e-6 * (a.volumeAcima + a.volumeAbaixo));
        EXPECT_NEAR(a.cotaBaseMin, b.cotaBaseMin, 1e-6);
        EXPECT_NEAR(a.cotaBaseMax, b.cotaBaseMax, 1e-6);
    }
}

} // namespace
