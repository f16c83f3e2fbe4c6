// The horizontal alignment: closed forms of circular and spiral curves, continuity along the
// axis, the fit and spiral rules with their warnings, and the radius and spiral helpers.

#include "Eixo.h"
#include "ApoioEixo.h"
#include "Estacas.h"
#include "Greide.h"
#include "Terreno.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>

namespace {

using apoio::distancia;
using apoio::Lado;
using apoio::norma;
using apoio::poligonal;
using apoio::radianos;

struct CasoCircular {
    const char* nome;
    QPointF origem;
    double rumo;  // heading of the first side, degrees
    double graus; // deflection, > 0 left
    double raio;
    double ladoA;
    double ladoB;
};

class CurvaCircular : public testing::TestWithParam<CasoCircular> { };

TEST_P(CurvaCircular, SegueAsFormasFechadas)
{
    const CasoCircular& c = GetParam();
    const auto v = poligonal(c.origem, c.rumo, {{c.ladoA, c.graus}, {c.ladoB, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, c.raio, 0}, {});
    ASSERT_EQ(e.curvas.size(), 1u);
    EXPECT_TRUE(e.avisos.isEmpty());
    const Perfil::CurvaHorizontal& k = e.curvas[0];
    const double I = radianos(c.graus);
    const double T = c.raio * std::tan(std::fabs(I) / 2);
    const double arco = c.raio * std::fabs(I);
    const double E = c.raio * (1 / std::cos(I / 2) - 1);
    EXPECT_EQ(k.pi, 1);
    EXPECT_NEAR(k.deflexao, I, 1e-12);
    EXPECT_NEAR(k.tangente, T, 1e-9);
    EXPECT_NEAR(k.dc, arco, 1e-9);
    EXPECT_NEAR(k.desenvolvimento, arco, 1e-9);
    EXPECT_NEAR(k.externa, E, 1e-9);
    EXPECT_EQ(k.ls, 0.0);
    EXPECT_EQ(k.thetaS, 0.0);
    EXPECT_EQ(k.p, 0.0);
    EXPECT_EQ(k.k, 0.0);
    EXPECT_NEAR(e.comprimento, c.ladoA - T + arco + c.ladoB - T, 1e-9);
    EXPECT_NEAR(k.estacaTs, c.ladoA - T, 1e-9);
    EXPECT_NEAR(k.estacaSc, k.estacaTs, 1e-12);
    EXPECT_NEAR(k.estacaCs, k.estacaTs + arco, 1e-9);
    EXPECT_NEAR(k.estacaSt, k.estacaTs + arco, 1e-9);

    // Geometry, independent of the records' own formulas.
    EXPECT_NEAR(distancia(k.pontoPi, k.pontoTs), T, 1e-8);
    EXPECT_NEAR(distancia(k.pontoPi, k.pontoSt), T, 1e-8);
    EXPECT_NEAR(distancia(k.centro, k.pontoTs), c.raio, 1e-8);
    EXPECT_NEAR(distancia(k.centro, k.pontoSt), c.raio, 1e-8);
    EXPECT_NEAR(distancia(k.centro, k.pontoPi) - c.raio, E, 1e-8);
    const QPointF meio = Perfil::pontoEm(e, k.estacaTs + arco / 2);
    EXPECT_NEAR(distancia(k.centro, meio), c.raio, 1e-8);
    EXPECT_NEAR(distancia(k.pontoPi, meio), E, 1e-8);
    // The arc bulges away from its centre: a left curve's middle lies right of the chord.
    const double ladoDoMeio = apoio::lado(k.pontoTs, k.pontoSt, meio);
    const double ladoDoCentro = apoio::lado(k.pontoTs, k.pontoSt, k.centro);
    if (c.graus > 0) {
        EXPECT_LT(ladoDoMeio, 0);
        EXPECT_GT(ladoDoCentro, 0);
    } else {
        EXPECT_GT(ladoDoMeio, 0);
        EXPECT_LT(ladoDoCentro, 0);
    }

    ASSERT_EQ(e.elementos.size(), 3u);
    EXPECT_FALSE(e.elementos[0].arco || e.elementos[0].espiral);
    EXPECT_TRUE(e.elementos[1].arco);
    EXPECT_EQ(e.elementos[1].sentido, c.graus > 0 ? 1.0 : -1.0);
    EXPECT_FALSE(e.elementos[2].arco || e.elementos[2].espiral);
}

INSTANTIATE_TEST_SUITE_P(Casos, CurvaCircular,
    testing::Values(
        // The right-angle vertex with sides of 100 m and R = 50: T = 50, Dc = 78.5398…
        CasoCircular{"AnguloRetoEsquerda", {0, 0}, 0, 90, 50, 100, 100},
        CasoCircular{"AnguloRetoDireita", {0, 0}, 90, -90, 50, 100, 100},
        CasoCircular{"SuaveEsquerda", {10, -20}, 33, 20, 300, 200, 180},
        CasoCircular{"FechadaDireita", {0, 0}, -120, -150, 20, 120, 90},
        CasoCircular{"CoordenadasUtm", {512345.678, 7456789.012}, 71, 35, 400, 300, 300}),
    [](const testing::TestParamInfo<CasoCircular>& i) { return std::string(i.param.nome); });

TEST(CurvaCircular, AnguloRetoTemOComprimentoDaParte)
{
    const auto v = poligonal({0, 0}, 0, {{100, -90}, {100, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, 50, 0}, {});
    EXPECT_NEAR(e.comprimento, 50 + 25 * kPi + 50, 1e-9);
    ASSERT_EQ(e.elementos.size(), 3u);
    EXPECT_EQ(e.elementos[1].sentido, -1.0);
}

struct CasoEspiral {
    const char* nome;
    QPointF origem;
    double rumo;
    double graus;
    double raio;
    double ls;
};

class CurvaComEspirais : public testing::TestWithParam<CasoEspiral> { };

// Within the range where the code's series holds (θs up to about 0.5 rad), its spiral ends match
// the Fresnel integrals, and the arc, the shift and the tangents close up around them.
TEST_P(CurvaComEspirais, BateComAsIntegraisDeFresnel)
{
    const CasoEspiral& c = GetParam();
    const auto v = poligonal(c.origem, c.rumo, {{600, c.graus}, {600, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, c.raio, 0}, {0, c.ls, 0});
    ASSERT_EQ(e.curvas.size(), 1u);
    ASSERT_TRUE(e.avisos.isEmpty()) << e.avisos.join(u'\n').toStdString();
    const Perfil::CurvaHorizontal& k = e.curvas[0];
    const double I = radianos(c.graus);
    const double sigma = c.graus > 0 ? 1 : -1;
    const double thetaS = c.ls / (2 * c.raio);
    double fx = 0, fy = 0;
    apoio::fresnel(c.ls, c.raio, c.ls, &fx, &fy);

    EXPECT_EQ(k.ls, c.ls);
    EXPECT_NEAR(k.thetaS, thetaS, 1e-15);
    EXPECT_NEAR(k.xs, fx, 1e-6);
    EXPECT_NEAR(k.ys, fy, 1e-6);

    // SC in the frame of TS, and ST → CS mirrored in the frame of ST.
    const QPointF in = apoio::rumo(c.rumo);
    const QPointF out = apoio::rumo(c.rumo + c.graus);
    const QPointF nIn(-in.y(), in.x()), nOut(-out.y(), out.x());
    const QPointF sc = k.pontoSc - k.pontoTs;
    EXPECT_NEAR(QPointF::dotProduct(sc, in), fx, 1e-6);
    EXPECT_NEAR(sigma * QPointF::dotProduct(sc, nIn), fy, 1e-6);
    const QPointF cs = k.pontoCs - k.pontoSt;
    EXPECT_NEAR(-QPointF::dotProduct(cs, out), fx, 1e-6);
    EXPECT_NEAR(sigma * QPointF::dotProduct(cs, nOut), fy, 1e-6);
    // The point the axis gives at SC is the spiral's end, turned by θs.
    QPointF g;
    const QPointF emSc = Perfil::pontoEm(e, k.estacaSc, &g);
    EXPECT_NEAR(distancia(emSc, k.pontoSc), 0, 1e-9);
    EXPECT_NEAR(apoio::anguloEntre(in, g), sigma * thetaS, 1e-12);

    // Shift and offset of the arc, from the true clothoid's end.
    const double R = c.raio, L = c.ls;
    EXPECT_NEAR(k.p, fy - R * (1 - std::cos(thetaS)), 1e-6);
    EXPECT_NEAR(k.k, fx - R * std::sin(thetaS), 1e-6);
    EXPECT_NEAR(distancia(k.centro, k.pontoSc), R, 1e-8);
    EXPECT_NEAR(distancia(k.centro, k.pontoCs), R, 1e-8);
    EXPECT_NEAR(distancia(k.pontoPi, k.pontoTs), k.tangente, 1e-8);
    EXPECT_NEAR(distancia(k.pontoPi, k.pontoSt), k.tangente, 1e-8);
    EXPECT_NEAR(k.tangente, (R + k.p) * std::tan(std::fabs(I) / 2) + k.k, 1e-9);
    EXPECT_NEAR(distancia(k.centro, k.pontoPi) - R, k.externa, 1e-8);
    EXPECT_NEAR(k.dc, R * (std::fabs(I) - 2 * thetaS), 1e-9);
    EXPECT_NEAR(k.desenvolvimento, 2 * L + k.dc, 1e-9);
    EXPECT_NEAR(k.estacaSc - k.estacaTs, L, 1e-9);
    EXPECT_NEAR(k.estacaCs - k.estacaSc, k.dc, 1e-9);
    EXPECT_NEAR(k.estacaSt - k.estacaCs, L, 1e-9);
    EXPECT_NEAR(e.comprimento, 2 * (600 - k.tangente) + k.desenvolvimento, 1e-9);

    ASSERT_EQ(e.elementos.size(), 5u);
    EXPECT_TRUE(e.elementos[1].espiral && e.elementos[1].doInicio);
    EXPECT_TRUE(e.elementos[2].arco);
    EXPECT_TRUE(e.elementos[3].espiral && !e.elementos[3].doInicio);
    for (int i : {1, 2, 3})
        EXPECT_EQ(e.elementos[i].sentido, sigma);
}

INSTANTIATE_TEST_SUITE_P(Casos, CurvaComEspirais,
    testing::Values(CasoEspiral{"Esquerda", {0, 0}, 0, 40, 300, 80},
        CasoEspiral{"Direita", {0, 0}, 200, -55, 150, 60},
        CasoEspiral{"EspiralLonga", {0, 0}, 10, 75, 120, 110},
        CasoEspiral{"CoordenadasUtm", {734512.25, 7512004.75}, -35, -30, 500, 100}),
    [](const testing::TestParamInfo<CasoEspiral>& i) { return std::string(i.param.nome); });

// An axis with left and right curves, with and without spirals, at survey coordinates.
Perfil::Eixo eixoSinuoso()
{
    const auto v = poligonal({523456.5, 7398765.25}, 20,
        {{400, 35}, {450, -60}, {380, 25}, {500, -80}, {420, 45}, {400, 0}});
    return Perfil::montarEixo(v, {0, 350, 200, 600, 180, 250, 0}, {0, 70, 0, 90, 60, 0, 0});
}

// Position and direction just before and just after every element boundary agree: the axis has
// no step and no kink at any TS, SC, CS or ST.
TEST(Continuidade, PosicaoEDirecaoEmCadaJuncao)
{
    const Perfil::Eixo e = eixoSinuoso();
    ASSERT_EQ(e.curvas.size(), 5u);
    ASSERT_TRUE(e.avisos.isEmpty()) << e.avisos.join(u'\n').toStdString();
    const double h = 1e-6;
    for (size_t i = 0; i + 1 < e.elementos.size(); ++i) {
        SCOPED_TRACE(i);
        const Perfil::ElementoEixo& a = e.elementos[i];
        const Perfil::ElementoEixo& b = e.elementos[i + 1];
        const double s = b.estacaInicial;
        EXPECT_NEAR(a.estacaInicial + a.comprimento, s, 1e-9);
        EXPECT_NEAR(distancia(a.fim, b.inicio), 0, 1e-9);
        QPointF gAntes, gDepois, gJunta;
        const QPointF antes = Perfil::pontoEm(e, s - h, &gAntes);
        const QPointF depois = Perfil::pontoEm(e, s + h, &gDepois);
        const QPointF junta = Perfil::pontoEm(e, s, &gJunta);
        EXPECT_NEAR(distancia(junta, b.inicio), 0, 1e-8);
        EXPECT_NEAR(distancia(antes, junta), h, 1e-8);
        EXPECT_NEAR(distancia(junta, depois), h, 1e-8);
        EXPECT_NEAR(apoio::anguloEntre(gAntes, gDepois), 0, 1e-6);
        EXPECT_NEAR(norma(gDepois), 1, 1e-12);
    }
}

// The station is arc length: the polyline through closely spaced stations is as long as the
// stations say.
TEST(Continuidade, EstacaEComprimentoDeArco)
{
    const Perfil::Eixo e = eixoSinuoso();
    const int n = 100000;
    double soma = 0;
    QPointF anterior = Perfil::pontoEm(e, 0);
    for (int i = 1; i <= n; ++i) {
        const QPointF p = Perfil::pontoEm(e, e.comprimento * i / n);
        soma += distancia(anterior, p);
        anterior = p;
    }
    EXPECT_NEAR(soma, e.comprimento, 1e-5);
    EXPECT_NEAR(distancia(anterior, e.vertices.back()), 0, 1e-8);
}

TEST(Avisos, TextosExatos)
{
    // The right-angle vertex does not take R = 150 between sides of 100 m.
    const auto reto = poligonal({0, 0}, 0, {{100, 90}, {100, 0}});
    const Perfil::Eixo a = Perfil::montarEixo(reto, {0, 150, 0}, {});
    ASSERT_EQ(a.avisos.size(), 1);
    EXPECT_EQ(a.avisos[0],
        QStringLiteral("PI1: raio de 150,0 m não cabe entre as tangentes (máximo 100,0 m) — "
                       "curva não aplicada"));
    EXPECT_TRUE(a.curvas.empty());
    EXPECT_EQ(a.raios[1], 150.0);
    EXPECT_EQ(a.elementos.size(), 2u);
    EXPECT_NEAR(a.comprimento, 200, 1e-9);

    // 20° with R = 100 leaves no room for two 40 m spirals: the curve is built without them.
    const auto suave = poligonal({0, 0}, 0, {{300, 20}, {300, 0}});
    const Perfil::Eixo b = Perfil::montarEixo(suave, {0, 100, 0}, {0, 40, 0});
    ASSERT_EQ(b.avisos.size(), 1);
    EXPECT_EQ(b.avisos[0],
        QStringLiteral("PI1: espiral de 40,0 m longa demais para a deflexão com raio 100,0 m "
                       "(máximo 34,5 m) — curva sem espiral"));
    ASSERT_EQ(b.curvas.size(), 1u);
    EXPECT_EQ(b.curvas[0].ls, 0.0);
    EXPECT_EQ(b.espirais[1], 40.0);
    EXPECT_EQ(b.elementos.size(), 3u);
}

// Two curves share a side of 100 m and want 60 m of it each: the earlier one wins.
TEST(Avisos, CurvasQueDisputamUmLado)
{
    const auto v = poligonal({0, 0}, 0, {{200, 90}, {100, 90}, {200, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, 60, 60, 0}, {});
    ASSERT_EQ(e.curvas.size(), 1u);
    EXPECT_EQ(e.curvas[0].pi, 1);
    ASSERT_EQ(e.avisos.size(), 1);
    EXPECT_EQ(e.avisos[0],
        QStringLiteral("PI2: raio de 60,0 m não cabe entre as tangentes (máximo 40,0 m) — "
                       "curva não aplicada"));
    // The dropped vertex is a plain angle point between two tangents.
    const Perfil::ElementoEixo& ultimo = e.elementos.back();
    EXPECT_NEAR(distancia(ultimo.inicio, v[2]), 0, 1e-9);
}

// Spiral warnings all come before fit warnings, whatever their vertices.
TEST(Avisos, EspiraisAntesDoAjuste)
{
    const auto v = poligonal({0, 0}, 0, {{100, 90}, {300, 20}, {300, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, 150, 100, 0}, {0, 0, 40, 0});
    ASSERT_EQ(e.avisos.size(), 2);
    EXPECT_TRUE(e.avisos[0].startsWith(QStringLiteral("PI2: espiral de 40,0 m")));
    EXPECT_TRUE(e.avisos[1].startsWith(QStringLiteral("PI1: raio de 150,0 m")));
}

// The maximum radius a fit warning reports for a curve with spirals does fit, and 0.2 m more
// does not.
TEST(Avisos, RaioMaximoComEspiralCabe)
{
    const auto v = poligonal({0, 0}, 0, {{120, 60}, {400, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, 400, 0}, {0, 60, 0});
    ASSERT_EQ(e.avisos.size(), 1);
    const QString aviso = e.avisos[0];
    const int i = aviso.indexOf(QStringLiteral("máximo ")) + 7;
    const double rMax = aviso.mid(i, aviso.indexOf(QStringLiteral(" m)")) - i)
                            .replace(u'.', QString())
                            .replace(u',', u'.')
                            .toDouble();
    ASSERT_GT(rMax, 60 / radianos(60));
    EXPECT_EQ(Perfil::montarEixo(v, {0, rMax, 0}, {0, 60, 0}).curvas.size(), 1u);
    EXPECT_TRUE(Perfil::montarEixo(v, {0, rMax + 0.2, 0}, {0, 60, 0}).curvas.empty());
}

TEST(Vertices, CasosDeBorda)
{
    {
        SCOPED_TRACE("dois vértices");
        const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {30, 40}}, {5, 5}, {5, 5});
        EXPECT_EQ(e.elementos.size(), 1u);
        EXPECT_NEAR(e.comprimento, 50, 1e-12);
        EXPECT_TRUE(e.curvas.empty());
        EXPECT_EQ(e.raios, (std::vector<double>{0, 0}));
        EXPECT_EQ(e.espirais, (std::vector<double>{0, 0}));
        EXPECT_EQ(e.distancias, (std::vector<double>{0, 50}));
    }
    {
        SCOPED_TRACE("vértice colinear com raio");
        const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {50, 0}, {120, 0}}, {0, 100, 0}, {});
        EXPECT_TRUE(e.curvas.empty());
        ASSERT_EQ(e.elementos.size(), 2u);
        EXPECT_NEAR(e.elementos[1].estacaInicial, 50, 1e-12);
        EXPECT_NEAR(e.comprimento, 120, 1e-12);
    }
    {
        SCOPED_TRACE("vértices repetidos");
        const std::vector<QPointF> v{
            {0, 0}, {0, 0.0000005}, {100, 0}, {100, 0.0000009}, {100, 100}};
        const Perfil::Eixo e = Perfil::montarEixo(v, {0, 7, 30, 99, 0}, {0, 0, 10, 50, 0});
        ASSERT_EQ(e.vertices.size(), 3u);
        EXPECT_EQ(e.raios, (std::vector<double>{0, 30, 0}));
        EXPECT_EQ(e.espirais, (std::vector<double>{0, 10, 0}));
        ASSERT_EQ(e.curvas.size(), 1u);
        EXPECT_EQ(e.curvas[0].raio, 30);
    }
    {
        SCOPED_TRACE("entradas ausentes, negativas e não numéricas");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const auto v = poligonal({0, 0}, 0, {{100, 30}, {100, 30}, {100, 30}, {100, 30}, {100, 0}});
        const Perfil::Eixo e = Perfil::montarEixo(v, {0, -5, nan, inf}, {0, 0, 0, -3});
        EXPECT_EQ(e.raios, (std::vector<double>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(e.espirais, (std::vector<double>(6, 0.0)));
        EXPECT_TRUE(e.curvas.empty());
        EXPECT_TRUE(e.avisos.isEmpty());
        EXPECT_NEAR(e.comprimento, 500, 1e-9);
    }
    {
        SCOPED_TRACE("um vértice e nenhum");
        const Perfil::Eixo um = Perfil::montarEixo({{3, 4}}, {10}, {});
        EXPECT_EQ(um.comprimento, 0.0);
        EXPECT_TRUE(um.elementos.empty());
        EXPECT_EQ(um.raios, (std::vector<double>{10}));
        const Perfil::Eixo nenhum = Perfil::montarEixo({}, {}, {});
        EXPECT_EQ(nenhum.comprimento, 0.0);
        EXPECT_TRUE(nenhum.vertices.empty());
    }
}

// Curves back to back, with no tangent between them: ST of one is TS of the next.
TEST(Vertices, CurvasEncostadas)
{
    const double T = 50 * std::tan(radianos(30) / 2) + 50 * std::tan(radianos(40) / 2);
    const auto v = poligonal({0, 0}, 0, {{200, 30}, {T, -40}, {200, 0}});
    const Perfil::Eixo e = Perfil::montarEixo(v, {0, 50, 50, 0}, {});
    ASSERT_EQ(e.curvas.size(), 2u);
    EXPECT_NEAR(e.curvas[0].estacaSt, e.curvas[1].estacaTs, 1e-9);
    // tangent, arc, arc, tangent
    EXPECT_EQ(e.elementos.size(), 4u);
}

TEST(RaioMaximo, CabeEUmPoucoMaisNao)
{
    // Three curves; the middle one's room is shared with its neighbours' tangents.
    const auto v = poligonal({0, 0}, 0, {{300, 40}, {260, -50}, {240, 35}, {300, 0}});
    for (const double espiral : {0.0, 50.0}) {
        SCOPED_TRACE(espiral);
        const std::vector<double> raios{0, 150, 1, 120, 0};
        const std::vector<double> espirais{0, 0, espiral, 0, 0};
        const Perfil::Eixo base = Perfil::montarEixo(v, raios, espirais);
        const double r = Perfil::raioMaximo(base, 2);
        ASSERT_GT(r, 0);
        auto comRaio = raios;
        comRaio[2] = r * (1 - 1e-9);
        const Perfil::Eixo cabe = Perfil::montarEixo(v, comRaio, espirais);
        EXPECT_EQ(cabe.curvas.size(), 3u);
        // At the maximum, the middle curve's tangents meet its neighbours' on one of the sides.
        const double folgaA
            = distancia(v[1], v[2]) - cabe.curvas[0].tangente - cabe.curvas[1].tangente;
        const double folgaB
            = distancia(v[2], v[3]) - cabe.curvas[1].tangente - cabe.curvas[2].tangente;
        EXPECT_NEAR(std::min(folgaA, folgaB), 0, 1e-6);
        comRaio[2] = r * 1.001;
        EXPECT_EQ(Perfil::montarEixo(v, comRaio, espirais).curvas.size(), 2u);
    }
}

TEST(RaioMaximo, SemVerticeInteriorOuSemDeflexao)
{
    const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {100, 0}, {200, 0}, {300, 50}}, {}, {});
    EXPECT_EQ(Perfil::raioMaximo(e, 0), 0.0);
    EXPECT_EQ(Perfil::raioMaximo(e, 3), 0.0);
    EXPECT_EQ(Perfil::raioMaximo(e, -1), 0.0);
    EXPECT_EQ(Perfil::raioMaximo(e, 99), 0.0);
    EXPECT_EQ(Perfil::raioMaximo(e, 1), 0.0); // collinear
    EXPECT_GT(Perfil::raioMaximo(e, 2), 0.0);
    // A spiral longer than the deflection allows: no radius fits.
    const Perfil::Eixo curto
        = Perfil::montarEixo(poligonal({0, 0}, 0, {{30, 10}, {30, 0}}), {0, 0, 0}, {0, 200, 0});
    EXPECT_EQ(curto.espirais[1], 200.0);
    EXPECT_EQ(Perfil::raioMaximo(curto, 1), 0.0);
}

TEST(EspiralMinima, Tabela)
{
    struct Caso {
        double raio, velocidade, esperado;
    };
    for (const Caso& c : {Caso{500, 80, 45}, Caso{100, 40, 30}, Caso{0, 80, 0}, Caso{-10, 80, 0},
             Caso{10000, 90, 50}, Caso{200, 100, 180}, Caso{210, 100, 175}}) {
        SCOPED_TRACE(testing::Message() << c.raio << " m, " << c.velocidade << " km/h");
        EXPECT_DOUBLE_EQ(Perfil::espiralMinima(c.raio, c.velocidade), c.esperado);
    }
}

TEST(Clotoide, SerieDaOrigemEPonteirosNulos)
{
    double x = 1, y = 1, t = 1;
    Perfil::clotoide(0, 100, 50, &x, &y, &t);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(t, 0.0);
    // Without a radius or a length the clothoid is straight.
    Perfil::clotoide(20, 0, 50, &x, &y, &t);
    EXPECT_EQ(x, 20.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(t, 0.0);
    Perfil::clotoide(30, 100, 60, nullptr, nullptr, &t);
    EXPECT_DOUBLE_EQ(t, 30.0 * 30 / (2 * 100 * 60));
}

// Coordinates a drawing could hold: the alignment builds, answers promptly and lists no
// stations.
TEST(ValoresHostis, VerticesExtremos)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char* nome;
        std::vector<QPointF> v;
    };
    const std::vector<Caso> casos{
        {"1e300", {{0, 0}, {1e300, 0}, {1e300, 1e300}}},
        {"1e308 opostos", {{-1e308, 0}, {1e308, 0}, {1e308, 5}}},
        {"NaN", {{0, 0}, {nan, 10}, {100, 100}}},
        {"infinito", {{0, 0}, {inf, 0}, {100, 100}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil::Eixo e = Perfil::montarEixo(c.v, {0, 50, 0}, {0, 10, 0});
        EXPECT_TRUE(Perfil::estacasDoEixo(e, 20).empty());
        EXPECT_TRUE(Perfil::distanciasDasEstacas(e.comprimento, 20).empty());
        EXPECT_TRUE(Perfil::perfilTerreno(Terreno::Mdt(), e, 20).empty());
        Perfil::pontoEm(e, 10);
        Perfil::rotuloEstaca(e, 10, 20);
        EXPECT_LE(Perfil::desenhoDoEixo(e, 0).size(), 1000000u);
    }
}

} // namespace
