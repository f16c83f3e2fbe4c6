// The slope and elevation grids sample the terrain by rasterising triangles; every cell must get
// what the plain algorithm gets with one Terreno::cotaEm query per sample and one
// QPolygonF::containsPoint per clip test, to the bit, on real ground, on scattered survey points
// at UTM coordinates, on degenerate models and through awkward clip polygons.

#include "Apoio.h"
#include "Declividade.h"
#include "GradeAmostral.h"
#include "Hipsometria.h"
#include "Terrenos.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

using Poligonos = std::vector<std::vector<QPointF>>;

bool mesmosBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

testing::AssertionResult gradesIguais(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    size_t diferentes = 0, primeira = 0;
    for (size_t k = 0; k < a.size(); ++k)
        if (!mesmosBits(a[k], b[k]) && !(std::isnan(a[k]) && std::isnan(b[k])))
            if (diferentes++ == 0)
                primeira = k;
    if (diferentes == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << diferentes << " cells differ, first at " << primeira
                                       << ": " << a[primeira] << " vs " << b[primeira];
}

struct Caso {
    const char* nome;
    std::function<Terreno::Mdt()> mdt;
    Poligonos recortes;
    double celula;
    // False for a model the terrain library refuses to index: no cell has terrain.
    bool temTerreno = true;
};

// A model of slivers: a fan of triangles from one vertex to a nearly straight row of points, and
// nearly flat triangles along that row, beside a plane.
Terreno::Mdt modeloDegenerado()
{
    std::vector<Terreno::Ponto3> p{{0, 0, 10}, {100, 0, 20}, {100, 100, 30}, {0, 100, 15}};
    std::vector<int> t{0, 1, 2, 0, 2, 3};
    const int base = static_cast<int>(p.size());
    for (int i = 0; i <= 50; ++i)
        p.push_back({120.0 + i, 50 + 1e-7 * (i % 3), 5.0 + i});
    p.push_back({145, 80, 40});
    const int apice = static_cast<int>(p.size()) - 1;
    for (int i = 0; i < 50; ++i)
        t.insert(t.end(), {base + i, base + i + 1, apice});
    for (int i = 0; i < 50; i += 7)
        t.insert(t.end(), {base + i, base + i + 1, base + i + 2});
    return teste::malha(p, t);
}

Terreno::Mdt modeloComNaN()
{
    Terreno::Mdt m = teste::plano(0, 0, 50, 50, 100, 0.3, -0.2);
    m.pontos.push_back({60, 10, 1});
    m.pontos.push_back({70, 10, 1});
    m.pontos.push_back({65, std::nan(""), 1});
    m.triangulos.insert(m.triangulos.end(), {4, 5, 6});
    return m;
}

const std::vector<Caso>& casos()
{
    static const std::vector<Caso> c = [] {
        const Poligonos estrela{teste::poligonoRegular(361500, 70800, 300, 14, 120)};
        // A polygon that winds twice around the middle, so odd-even leaves a hole there.
        const Poligonos anel{{{361200, 70400}, {361700, 70400}, {361700, 71000}, {361200, 71000},
            {361200, 70400}, {361350, 70550}, {361550, 70550}, {361550, 70850}, {361350, 70850},
            {361350, 70550}}};
        const Poligonos sobrepostos{teste::retangulo(361100, 70300, 361500, 70700),
            teste::retangulo(361300, 70500, 361800, 71200), {{361000, 70000}, {361900, 71500}}};
        std::vector<Caso> v{
            {"realGround", [] { return apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc")); },
                {}, 0},
            {"realGroundFineCell",
                [] { return apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc")); }, {}, 1.7},
            {"realGroundStar",
                [] { return apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc")); }, estrela, 3},
            {"realGroundRingWithHole",
                [] { return apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc")); }, anel, 4},
            {"realGroundOverlappingClips",
                [] { return apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc")); }, sobrepostos,
                5},
            {"gullyAtUtm", [] { return apoio::mdtDaGrade(QStringLiteral("west_bijou_gully.asc")); },
                {}, 0},
            {"scatteredAtUtm",
                [] {
                    return Terreno::gerarMdt(
                        apoio::pontosEspalhados(4000, 512000, 7480000, 600, 7), {});
                },
                {}, 0},
            {"integerGridCellOnVertices",
                [] {
                    return teste::gradeRegular(0, 0, 1, 40,
                        [](double x, double y) { return 0.1 * x * x - 0.05 * x * y + y; });
                },
                {}, 1},
            {"slivers", modeloDegenerado, {}, 0.7},
            // Clipped, so that the NaN vertex does not enter the box. The model has a non-finite
            // vertex, so the elevation query answers nowhere, and neither may the grids.
            {"triangleWithNaNVertex", modeloComNaN, {teste::retangulo(-5, -5, 80, 55)}, 1.3, false},
        };
        return v;
    }();
    return c;
}

class AmostragemIgual : public testing::TestWithParam<size_t> { };

TEST_P(AmostragemIgual, SlopeGridEqualsFiveQueriesPerCell)
{
    const Caso& caso = casos()[GetParam()];
    const Terreno::Mdt mdt = caso.mdt();
    ASSERT_GE(mdt.triangulos.size(), 3u);
    for (const Declividade::Tema tema :
        {Declividade::RelevoEmbrapa, Declividade::CodigoFlorestal}) {
        SCOPED_TRACE(static_cast<int>(tema));
        const Declividade::Resultado r
            = Declividade::calcular(mdt, caso.recortes, tema, caso.celula, 0, QString());
        const apoio::GradeReferencia ref
            = apoio::declividadeReferencia(mdt, caso.recortes, tema, caso.celula);
        ASSERT_EQ(r.nx, ref.nx);
        ASSERT_EQ(r.ny, ref.ny);
        EXPECT_EQ(r.celula, ref.celula);
        EXPECT_TRUE(gradesIguais(r.declividades, ref.valores));
        ASSERT_EQ(r.areas.size(), ref.areas.size());
        for (size_t k = 0; k < r.areas.size(); ++k)
            EXPECT_EQ(r.areas[k], ref.areas[k]) << "class " << k;
        EXPECT_EQ(r.areaTotal, ref.areaTotal);
        if (std::isnan(ref.media))
            EXPECT_TRUE(std::isnan(r.media));
        else
            EXPECT_EQ(r.media, ref.media);
        EXPECT_EQ(r.maxima, ref.maxima);
        EXPECT_EQ(r.areaTotal > 0.0, caso.temTerreno);
    }
}

TEST_P(AmostragemIgual, ElevationGridEqualsOneQueryPerCell)
{
    const Caso& caso = casos()[GetParam()];
    const Terreno::Mdt mdt = caso.mdt();
    const Hipsometria::Resultado r = Hipsometria::calcular(mdt, caso.recortes, 0, caso.celula);
    if (!caso.temTerreno) {
        EXPECT_EQ(r.nx, 0);
        return;
    }
    ASSERT_GT(r.nx, 0);
    EXPECT_TRUE(gradesIguais(r.cotas, apoio::cotasReferencia(mdt, caso.recortes, r)));
}

INSTANTIATE_TEST_SUITE_P(Terrenos, AmostragemIgual, testing::Range<size_t>(0, casos().size()),
    [](const testing::TestParamInfo<size_t>& i) { return std::string(casos()[i.param].nome); });

// The row-at-a-time clip test answers as containsPoint for every point, including points on
// edges and vertices, repeated closing vertices, horizontal edges and self-crossing outlines.
TEST(Recorte, AnswersAsContainsPoint)
{
    std::mt19937 g(11);
    std::uniform_real_distribution<double> u(-3, 13);
    std::vector<QPolygonF> poligonos{
        QPolygonF({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
        QPolygonF({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}),
        QPolygonF({{0, 0}, {10, 10}, {10, 0}, {0, 10}}),
        QPolygonF({{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}}),
        QPolygonF({{0, 5}, {5, 5}, {5, 5 + 1e-13}, {10, 5}, {5, 0}}),
    };
    // Sample points on the integer lattice (edges and vertices) and at random.
    std::vector<double> xs;
    for (int i = -2; i <= 12; ++i)
        xs.push_back(i);
    for (int i = 0; i < 300; ++i)
        xs.push_back(u(g));
    std::sort(xs.begin(), xs.end());
    std::vector<double> ys = xs;
    for (size_t p = 0; p < poligonos.size(); ++p) {
        SCOPED_TRACE(p);
        GradeAmostral::Recorte r({poligonos[p]});
        std::vector<unsigned char> dentro(xs.size());
        size_t erros = 0;
        for (const double y : ys) {
            r.linha(y, xs, dentro.data());
            for (size_t c = 0; c < xs.size(); ++c)
                erros += (dentro[c] != 0)
                    != poligonos[p].containsPoint(QPointF(xs[c], y), Qt::OddEvenFill);
        }
        EXPECT_EQ(erros, 0u);
    }
}

} // namespace

namespace {

// Grids wider than one piece (cut into runs of columns) and models whose triangles would fill
// too many bands (sampled one query per point) answer as the plain queries too.
TEST(AmostragemFormas, WideGridAndTallTriangles)
{
    {
        SCOPED_TRACE("grid wider than a piece");
        const Terreno::Mdt mdt
            = Terreno::gerarMdt(apoio::pontosEspalhados(3000, 512000, 7480000, 150000, 3), {});
        const Poligonos faixa{teste::retangulo(512000, 7555000, 662000, 7555003)};
        const auto r = Declividade::calcular(mdt, faixa, Declividade::RelevoEmbrapa, 1, 0, {});
        ASSERT_GT(r.nx, 65536);
        EXPECT_GT(r.areaTotal, 0.9 * 150000 * 3);
        const auto ref = apoio::declividadeReferencia(mdt, faixa, Declividade::RelevoEmbrapa, 1);
        EXPECT_TRUE(gradesIguais(r.declividades, ref.valores));
        EXPECT_EQ(r.media, ref.media);
        const auto h = Hipsometria::calcular(mdt, faixa, 0, 1);
        EXPECT_TRUE(gradesIguais(h.cotas, apoio::cotasReferencia(mdt, faixa, h)));
    }
    {
        SCOPED_TRACE("tall slivers over many bands");
        // 800 triangles, each as tall as the grid, over 16,384 columns (four rows a piece):
        // twenty bands each, past the bucket limit.
        std::vector<Terreno::Ponto3> p;
        std::vector<int> t;
        for (int i = 0; i <= 400; ++i) {
            p.push_back({i * 41.0, 0, 10.0 + i % 7});
            p.push_back({i * 41.0, 80, 12.0 - i % 5});
        }
        for (int i = 0; i < 400; ++i)
            t.insert(t.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1});
        const Terreno::Mdt mdt = teste::malha(p, t);
        const Poligonos caixa{teste::retangulo(0, 0, 16384, 80)};
        const auto h = Hipsometria::calcular(mdt, caixa, 0, 1);
        ASSERT_EQ(h.nx, 16384);
        EXPECT_TRUE(gradesIguais(h.cotas, apoio::cotasReferencia(mdt, caixa, h)));
    }
}

} // namespace
