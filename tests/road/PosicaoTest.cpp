// Position along the alignment and the axis polyline.

#include "ApoioEixo.h"
#include "Eixo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using apoio::distancia;
using apoio::poligonal;

// Compares x and y separately, so a failure shows which coordinate is off, each within the same
// tolerance.
void esperaPerto(const QPointF& a, const QPointF& b, double tolerancia)
{
    EXPECT_NEAR(a.x(), b.x(), tolerancia);
    EXPECT_NEAR(a.y(), b.y(), tolerancia);
}

// Tangent, left arc of R = 50, tangent: the right-angle vertex of sides 100.
Perfil::Eixo anguloReto()
{
    // With R = 50 at the 90° vertex the tangent length is 50, so the arc runs from station 50 to
    // 50 + 25π and the whole axis is 100 + 25π long.
    return Perfil::montarEixo({{0, 0}, {100, 0}, {100, 100}}, {0, 50, 0}, {});
}

TEST(PontoEm, ForaDoEixoPrendeNasPontas)
{
    const Perfil::Eixo e = anguloReto();
    QPointF g;
    // Stations before the start and past the end (even infinity) are clamped to the end points,
    // and each keeps the direction of the nearest side.
    esperaPerto(Perfil::pontoEm(e, -25, &g), QPointF(0, 0), 1e-12);
    esperaPerto(g, QPointF(1, 0), 1e-12);
    esperaPerto(Perfil::pontoEm(e, e.comprimento + 40, &g), QPointF(100, 100), 1e-9);
    esperaPerto(g, QPointF(0, 1), 1e-12);
    esperaPerto(
        Perfil::pontoEm(e, std::numeric_limits<double>::infinity(), &g), QPointF(100, 100), 1e-9);
}

TEST(PontoEm, NaJuncaoRespondeOElementoAnterior)
{
    const Perfil::Eixo e = anguloReto();
    QPointF g;
    // Station 50 is where the first tangent ends and the arc begins.
    esperaPerto(Perfil::pontoEm(e, 50, &g), QPointF(50, 0), 1e-9);
    // Exact equality: at the junction the answer comes from the tangent, not from the arc's first
    // instant.
    EXPECT_EQ(g, QPointF(1, 0));
    // The same point without a direction pointer.
    EXPECT_EQ(Perfil::pontoEm(e, 73.2), Perfil::pontoEm(e, 73.2, nullptr));
}

TEST(PontoEm, ArcoEsquerdoEDireito)
{
    // Left curve: the centre is at (50, 50); the middle of the arc is 50 m from it.
    const Perfil::Eixo e = anguloReto();
    // Half the arc's 25π length past station 50 turns the direction by 45°, so the point lies 50√½
    // from the centre (50, 50) along each axis.
    const double meio = 50 + 25 * kPi / 2;
    QPointF g;
    const QPointF m = Perfil::pontoEm(e, meio, &g);
    EXPECT_NEAR(distancia(m, QPointF(50, 50)), 50, 1e-9);
    esperaPerto(m, QPointF(50 + 50 * std::sqrt(0.5), 50 - 50 * std::sqrt(0.5)), 1e-9);
    esperaPerto(g, QPointF(std::sqrt(0.5), std::sqrt(0.5)), 1e-12);
    // Mirrored, a right curve: sentido −1 and the mirrored point.
    const Perfil::Eixo d = Perfil::montarEixo({{0, 0}, {100, 0}, {100, -100}}, {0, 50, 0}, {});
    // Mirroring the vertices across y = 0 only flips the sign of sentido, so every point and
    // direction of the curve mirrors too.
    EXPECT_EQ(d.elementos[1].sentido, -1.0);
    const QPointF md = Perfil::pontoEm(d, meio, &g);
    esperaPerto(md, QPointF(m.x(), -m.y()), 1e-9);
    esperaPerto(g, QPointF(std::sqrt(0.5), -std::sqrt(0.5)), 1e-12);
}

TEST(PontoEm, EspiralDeSaidaComecaNoCs)
{
    const auto v = poligonal({0, 0}, 0, {{300, -50}, {300, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, 120, 0}, {0, 50, 0});
    ASSERT_EQ(e.curvas.size(), 1u);
    const Perfil::CurvaHorizontal& c = e.curvas[0];
    QPointF g;
    // Just past CS, on the exit spiral: the arc's point and direction continue into it.
    const QPointF p = Perfil::pontoEm(e, c.estacaCs + 1e-9, &g);
    // The 1e-8 tolerance absorbs the 1e-9 step taken past CS.
    esperaPerto(p, c.pontoCs, 1e-8);
    EXPECT_NEAR(apoio::anguloEntre(apoio::rumo(-50), g), c.thetaS, 1e-8);
    esperaPerto(Perfil::pontoEm(e, c.estacaSt), c.pontoSt, 1e-9);
}

TEST(PontoEm, SemElementos)
{
    // g starts at (7, 7) to prove it is overwritten even when the axis has no elements.
    QPointF g(7, 7);
    const Perfil::Eixo vazio;
    EXPECT_EQ(Perfil::pontoEm(vazio, 10, &g), QPointF(0, 0));
    EXPECT_EQ(g, QPointF(1, 0));
    const Perfil::Eixo um = Perfil::montarEixo({{3, 4}}, {}, {});
    EXPECT_EQ(Perfil::pontoEm(um, 10, &g), QPointF(3, 4));
    EXPECT_EQ(g, QPointF(1, 0));
    // A record built by hand, vertices without elements: the first side's direction.
    Perfil::Eixo mao;
    mao.vertices = {{1, 1}, {1, 3}};
    EXPECT_EQ(Perfil::pontoEm(mao, 1, &g), QPointF(1, 1));
    EXPECT_EQ(g, QPointF(0, 1));
}

TEST(PontoEm, EstacaNaoNumericaNaoDaPonto)
{
    const Perfil::Eixo e = anguloReto();
    QPointF g;
    // A NaN station is not clamped like infinity; it gives a NaN point.
    const QPointF p = Perfil::pontoEm(e, std::numeric_limits<double>::quiet_NaN(), &g);
    EXPECT_TRUE(std::isnan(p.x()) && std::isnan(p.y()));
}

TEST(DesenhoDoEixo, PoligonalSemCurvasDaSeusVertices)
{
    const std::vector<QPointF> v{{0, 0}, {100, 0}, {150, 80}, {150, 200}};
    const Perfil::Eixo e = Perfil::montarEixo(v, {}, {});
    // Without curves the drawing is exactly the vertex list; no points are added along the
    // tangents.
    EXPECT_EQ(Perfil::desenhoDoEixo(e, 5), v);
    EXPECT_TRUE(Perfil::desenhoDoEixo(Perfil::Eixo(), 5).empty());
    EXPECT_EQ(Perfil::desenhoDoEixo(Perfil::montarEixo({{2, 2}}, {}, {}), 5),
        (std::vector<QPointF>{{2, 2}}));
}

TEST(DesenhoDoEixo, AmostragemDasCurvas)
{
    const Perfil::Eixo e = anguloReto();
    const double arco = 25 * kPi;
    struct Caso {
        double passo;
        size_t pontosNoArco;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A step of 0, NaN or −3 falls back to a 0.05 spacing: ceil(25π / 0.05) = 1571 arc points. A
    // step of 5 gives 16, and a step of 100 gives 4.
    for (const Caso& c :
        {Caso{0, size_t(std::ceil(arco / 0.05))}, Caso{nan, size_t(std::ceil(arco / 0.05))},
            Caso{5, 16}, Caso{100, 4}, Caso{-3, size_t(std::ceil(arco / 0.05))}}) {
        SCOPED_TRACE(c.passo);
        const std::vector<QPointF> p = Perfil::desenhoDoEixo(e, c.passo);
        // Counted as the start, the arc's first point, the sampled arc points and the end.
        ASSERT_EQ(p.size(), 1 + 1 + c.pontosNoArco + 1);
        EXPECT_EQ(p.front(), QPointF(0, 0));
        EXPECT_EQ(p.back(), QPointF(100, 100));
        for (size_t i = 2; i < p.size() - 1; ++i)
            EXPECT_NEAR(distancia(p[i], QPointF(50, 50)), 50, 1e-9);
    }
}

TEST(DesenhoDoEixo, CurvaGiganteNaoCresceSemLimite)
{
    const Perfil::Eixo e
        = Perfil::montarEixo({{0, 0}, {2e7, 0}, {2e7, 2e7}}, {0, 1e7, 0}, {0, 0, 0});
    ASSERT_EQ(e.curvas.size(), 1u);
    // R = 1e7 gives an arc about 1.57e7 long. At the default spacing it returns nothing instead of
    // hundreds of millions of points. A step of 100 gives ceil(157079.6) = 157080 points plus 3.
    EXPECT_TRUE(Perfil::desenhoDoEixo(e, 0).empty());
    EXPECT_EQ(Perfil::desenhoDoEixo(e, 100).size(), 3 + size_t(std::ceil(1e7 * kPi / 2 / 100)));
}

} // namespace
