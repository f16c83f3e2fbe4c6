// Contour lines, smoothing, labels and the elevation text.

#include "Terreno.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>
#include <functional>

using Terreno::Curva;
using Terreno::Mdt;
using Terreno::OpcoesCurvas;
using Terreno::OpcoesMdt;
using Terreno::Ponto3;

namespace {

Mdt grade(int n, double h, double x0, double y0, const std::function<double(double, double)>& f)
{
    std::vector<Ponto3> p;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            p.push_back({x0 + i * h, y0 + j * h, f(x0 + i * h, y0 + j * h)});
        }
    }
    return Terreno::gerarMdt(p, OpcoesMdt{});
}

OpcoesCurvas intervalo(double d, int mestra = 0, int suave = 0)
{
    OpcoesCurvas o;
    o.intervalo = d;
    o.mestraCada = mestra;
    o.suavizacao = suave;
    return o;
}

std::vector<QPointF> pts(std::initializer_list<std::pair<double, double>> l)
{
    std::vector<QPointF> v;
    for (const auto& [x, y] : l) {
        v.emplace_back(x, y);
    }
    return v;
}

TEST(GerarCurvas, ContoursOfAPlaneAreItsLevelLines)
{
    // z = 0.5x + 0.25y over [0, 10]², zmin 0, zmax 7.5: levels 0 (no line: everything is at or
    // above it) to 7, every line open from boundary to boundary.
    auto plano = [](double x, double y) { return 0.5 * x + 0.25 * y; };
    const Mdt m = grade(10, 1, 0, 0, plano);
    const auto curvas = Terreno::gerarCurvas(m, intervalo(1, 5));
    ASSERT_EQ(curvas.size(), 7u);
    for (size_t k = 0; k < curvas.size(); ++k) {
        const Curva& c = curvas[k];
        SCOPED_TRACE(c.cota);
        EXPECT_EQ(c.cota, double(k + 1));
        EXPECT_EQ(c.mestra, k + 1 == 5);
        EXPECT_FALSE(c.fechada);
        ASSERT_GE(c.pontos.size(), 2u);
        for (const QPointF& q : c.pontos) {
            EXPECT_NEAR(plano(q.x(), q.y()), c.cota, 1e-12);
        }
        for (const QPointF* q : {&c.pontos.front(), &c.pontos.back()}) {
            const bool naBorda = std::fabs(q->x()) < 1e-12 || std::fabs(q->x() - 10) < 1e-12
                || std::fabs(q->y()) < 1e-12 || std::fabs(q->y() - 10) < 1e-12;
            EXPECT_TRUE(naBorda) << q->x() << " " << q->y();
        }
    }
}

TEST(GerarCurvas, LevelThroughLatticePointsPassesThroughThem)
{
    // z = x: the level k runs exactly along the lattice column x = k.
    const Mdt m = grade(6, 1, 0, 0, [](double x, double) { return x; });
    const auto curvas = Terreno::gerarCurvas(m, intervalo(2));
    ASSERT_EQ(curvas.size(), 2u); // levels 2 and 4; 0 = zmin and 6 = zmax give nothing
    for (const Curva& c : curvas) {
        double y0 = 1e300, y1 = -1e300;
        for (const QPointF& q : c.pontos) {
            EXPECT_EQ(q.x(), c.cota);
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        }
        EXPECT_EQ(y0, 0);
        EXPECT_EQ(y1, 6);
    }
}

TEST(GerarCurvas, ContoursOfAConeAreClosedCircles)
{
    // z = 100 − r: the levels 85 … 95 are circles inside the 40 × 40 box; level 80 (r = 20) and
    // below touch or cross the box edge.
    const Mdt m
        = grade(80, 0.5, -20, -20, [](double x, double y) { return 100 - std::hypot(x, y); });
    OpcoesCurvas o;
    o.cotas = {95, 90, 85, 75};
    const auto curvas = Terreno::gerarCurvas(m, o);
    int fechadas = 0, abertas = 0;
    for (const Curva& c : curvas) {
        EXPECT_FALSE(c.mestra);
        if (c.cota > 80) {
            ++fechadas;
            EXPECT_TRUE(c.fechada);
            EXPECT_EQ(c.pontos.front(), c.pontos.back());
            for (const QPointF& q : c.pontos) {
                EXPECT_NEAR(std::hypot(q.x(), q.y()), 100 - c.cota, 0.03);
            }
        } else {
            ++abertas;
            EXPECT_FALSE(c.fechada);
            for (const QPointF& q : c.pontos) {
                EXPECT_NEAR(std::hypot(q.x(), q.y()), 25, 0.03);
            }
        }
    }
    EXPECT_EQ(fechadas, 3);
    EXPECT_EQ(abertas, 4);         // the four corner arcs of r = 25
    EXPECT_EQ(curvas[0].cota, 95); // explicit levels keep their order
}

TEST(GerarCurvas, LevelSelection)
{
    const Mdt m = grade(10, 1, 0, 0, [](double x, double y) { return -10 + 12 * x + y; });
    ASSERT_EQ(m.zmin, -10);
    ASSERT_EQ(m.zmax, 120);
    auto niveis = [&](const OpcoesCurvas& o) {
        std::vector<std::pair<double, bool>> v;
        for (const Curva& c : Terreno::gerarCurvas(m, o)) {
            if (v.empty() || v.back().first != c.cota) {
                v.emplace_back(c.cota, c.mestra);
            }
        }
        return v;
    };
    OpcoesCurvas extremos;
    extremos.cotas = {-10, 120};
    EXPECT_TRUE(niveis(extremos).empty());
    OpcoesCurvas demais; // levels outside the model cost nothing but still count
    demais.cotas.assign(20002, 1000.0);
    demais.cotas[0] = 50;
    EXPECT_TRUE(niveis(demais).empty());
    demais.cotas.resize(20001);
    EXPECT_EQ(niveis(demais).size(), 1u);

    const auto v = niveis(intervalo(1, 5));
    ASSERT_EQ(v.size(), 129u);      // −10 … 119
    EXPECT_EQ(v.front().first, -9); // −10 = zmin gives no line
    for (const auto& [z, mestra] : v) {
        EXPECT_EQ(mestra, std::fmod(std::fabs(z), 5.0) == 0.0) << z;
    }
    EXPECT_TRUE(niveis(intervalo(0)).empty());
    EXPECT_TRUE(niveis(intervalo(-1)).empty());
    EXPECT_EQ(niveis(intervalo(std::nan(""))).size(), 129u); // counts as 1 m
    EXPECT_TRUE(niveis(intervalo(130.0 / 20010)).empty());   // more than 20 001 levels
    EXPECT_TRUE(niveis(intervalo(1e-300)).empty());
    EXPECT_EQ(Terreno::gerarCurvas(Terreno::gerarMdt({}, OpcoesMdt{}), intervalo(1)).size(), 0u);
}

TEST(GerarCurvas, ThirtyThousandLevelsGiveNothing)
{
    const Mdt m = grade(3, 10, 0, 0, [](double x, double) { return x; }); // 30 m of relief
    EXPECT_TRUE(Terreno::gerarCurvas(m, intervalo(0.001)).empty());
}

// Smoothing is checked on lines whose points are known exactly:
//  * a fan around L = (1, 3.5) at 0 with H1 = (−1, −3.5), H2 = (7, −3.5), H3 = (7, 4.5) at 1
//  crosses the
//    level 0.5 at the midpoints (0, 0), (4, 0), (4, 4): an open line;
//  * a pyramid with corners (−2, −2) … (−2, 6) at 0 and apex (2, 2) at 2 crosses the level 1 at
//    the square (0, 0), (4, 0), (4, 4), (0, 4): a closed line.
// A tiny interval turns the level numbers into values no 64-bit integer holds, even where the
// first and the last agree (a flat model): no contours, and no out-of-range conversion.
TEST(GerarCurvas, LevelNumbersPastTheIntegerRangeGiveNothing)
{
    struct Caso {
        const char* nome;
        double zBase, relevo, intervalo;
    };
    const Caso casos[] = {
        {"flat model, interval 1e-19", 10, 0, 1e-19},
        {"flat model, interval 1e-300", 10, 0, 1e-300},
        {"relief of 1e-15 m, interval 1e-19", 10, 1e-15, 1e-19},
        {"negative elevations, interval 1e-20", -500, 0, 1e-20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Mdt m = Terreno::gerarMdt({{0, 0, c.zBase}, {10, 0, c.zBase + c.relevo},
                                            {0, 10, c.zBase}, {10, 10, c.zBase + c.relevo}},
            OpcoesMdt{});
        ASSERT_FALSE(m.triangulos.empty());
        Terreno::OpcoesCurvas o;
        o.intervalo = c.intervalo;
        o.mestraCada = 5;
        EXPECT_TRUE(Terreno::gerarCurvas(m, o).empty());
    }
}

TEST(GerarCurvas, ChaikinOnAnOpenLine)
{
    const Mdt m
        = Terreno::gerarMdt({{1, 3.5, 0}, {-1, -3.5, 1}, {7, -3.5, 1}, {7, 4.5, 1}}, OpcoesMdt{});
    OpcoesCurvas o;
    o.cotas = {0.5};
    auto linha = Terreno::gerarCurvas(m, o);
    ASSERT_EQ(linha.size(), 1u);
    EXPECT_FALSE(linha[0].fechada);
    EXPECT_EQ(linha[0].pontos, pts({{0, 0}, {4, 0}, {4, 4}}));
    o.suavizacao = 1;
    linha = Terreno::gerarCurvas(m, o);
    ASSERT_EQ(linha.size(), 1u);
    EXPECT_EQ(linha[0].pontos, pts({{0, 0}, {3, 0}, {4, 1}, {4, 4}}));
    o.suavizacao = 2;
    EXPECT_EQ(Terreno::gerarCurvas(m, o)[0].pontos.size(), 6u);
}

TEST(GerarCurvas, ChaikinOnAClosedLine)
{
    const Mdt m = Terreno::gerarMdt(
        {{-2, -2, 0}, {6, -2, 0}, {6, 6, 0}, {-2, 6, 0}, {2, 2, 2}}, OpcoesMdt{});
    OpcoesCurvas o;
    o.cotas = {1};
    const auto cru = Terreno::gerarCurvas(m, o);
    ASSERT_EQ(cru.size(), 1u);
    ASSERT_TRUE(cru[0].fechada);
    ASSERT_EQ(cru[0].pontos.size(), 5u);
    o.suavizacao = 1;
    const auto suave = Terreno::gerarCurvas(m, o);
    ASSERT_EQ(suave.size(), 1u);
    // The loop starts at (0, 0); which way it turns depends on the triangle order.
    if (cru[0].pontos[1] == QPointF(4, 0)) {
        EXPECT_EQ(suave[0].pontos,
            pts({{1, 0}, {3, 0}, {4, 1}, {4, 3}, {3, 4}, {1, 4}, {0, 3}, {0, 1}, {1, 0}}));
    } else {
        EXPECT_EQ(suave[0].pontos,
            pts({{0, 1}, {0, 3}, {1, 4}, {3, 4}, {4, 3}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}));
    }
    EXPECT_TRUE(suave[0].fechada);

    o.suavizacao = 60; // 2^60 points: refused rather than exhausting memory
    EXPECT_TRUE(Terreno::gerarCurvas(m, o).empty());
}

Curva mestra(std::vector<QPointF> p, double cota = 1234.5)
{
    Curva c;
    c.cota = cota;
    c.mestra = true;
    c.pontos = std::move(p);
    return c;
}

TEST(RotularCurvas, SpacingAlongMasterLines)
{
    struct Caso {
        const char* nome;
        Curva curva;
        double espacamento;
        std::vector<std::pair<double, double>> ancoras;
    };
    Curva normal = mestra(pts({{0, 0}, {100, 0}}));
    normal.mestra = false;
    const std::vector<Caso> casos = {
        {"100 m at 40", mestra(pts({{0, 0}, {100, 0}})), 40, {{25, 0}, {75, 0}}},
        {"15 m at 40", mestra(pts({{0, 0}, {15, 0}})), 40, {}},
        {"20 m at 40", mestra(pts({{0, 0}, {20, 0}})), 40, {{10, 0}}},
        {"bend: label at the end of the first segment", mestra(pts({{0, 0}, {10, 0}, {10, 10}})),
            20, {{10, 0}}},
        {"not a master line", normal, 40, {}},
        {"one point", mestra(pts({{0, 0}})), 40, {}},
        {"no spacing", mestra(pts({{0, 0}, {100, 0}})), 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Terreno::rotularCurvas({c.curva}, c.espacamento, 2);
        ASSERT_EQ(r.size(), c.ancoras.size());
        for (size_t k = 0; k < r.size(); ++k) {
            EXPECT_NEAR(r[k].x, c.ancoras[k].first, 1e-12);
            EXPECT_NEAR(r[k].y, c.ancoras[k].second, 1e-12);
            EXPECT_EQ(r[k].angulo, 0.0);
            EXPECT_EQ(r[k].texto, QStringLiteral("1.234,50"));
        }
    }
}

TEST(RotularCurvas, AnglesAreFoldedToReadUpright)
{
    struct Caso {
        const char* nome;
        std::vector<QPointF> linha;
        double angulo;
    };
    const std::vector<Caso> casos = {
        {"east", pts({{0, 0}, {10, 0}}), 0},
        {"west", pts({{10, 0}, {0, 0}}), 0},
        {"north", pts({{0, 0}, {0, 10}}), 90},
        {"south", pts({{0, 10}, {0, 0}}), 90},
        {"north-west", pts({{10, 0}, {0, 10}}), -45},
        {"south-west", pts({{10, 10}, {0, 0}}), 45},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Terreno::rotularCurvas({mestra(c.linha)}, 10, 0);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(r[0].angulo, c.angulo, 1e-12);
    }
}

TEST(RotularCurvas, LabelsOnGeneratedMasterContours)
{
    const Mdt m = grade(10, 10, 0, 0, [](double x, double) { return x; });
    const auto curvas = Terreno::gerarCurvas(m, intervalo(10, 5));
    const auto r = Terreno::rotularCurvas(curvas, 30, 1);
    ASSERT_EQ(r.size(), 3u); // only the 50 m line is master, 100 m long
    for (const auto& rot : r) {
        EXPECT_NEAR(rot.x, 50, 1e-9);
        EXPECT_NEAR(std::fabs(rot.angulo), 90, 1e-9);
        EXPECT_EQ(rot.texto, QStringLiteral("50,0"));
    }
}

// The label count is bounded over all lines together: two lines that need 600,000 labels each
// give none, either of them alone gives its labels.
TEST(RotularCurvas, TooManyLabelsInAllGiveNone)
{
    Curva linha;
    linha.cota = 100;
    linha.mestra = true;
    linha.pontos = {{0, 0}, {600000, 0}};
    EXPECT_EQ(Terreno::rotularCurvas({linha}, 1.0, 0).size(), 600000u);
    EXPECT_TRUE(Terreno::rotularCurvas({linha, linha}, 1.0, 0).empty());
}

TEST(FormatarCota, BrazilianFixedNotation)
{
    EXPECT_EQ(Terreno::formatarCota(1234.5, 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(Terreno::formatarCota(-1234567.891, 1), QStringLiteral("-1.234.567,9"));
    EXPECT_EQ(Terreno::formatarCota(812.0, 0), QStringLiteral("812"));
    EXPECT_EQ(Terreno::formatarCota(0.25, 3), QStringLiteral("0,250"));
}

} // namespace
