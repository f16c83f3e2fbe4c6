// Stationing: station names and labels, typed stations, regular stations, curve points and
// width-stretch bounds, and the bounds that keep hostile values from growing the lists.

#include "Estacas.h"
#include "ApoioEixo.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using apoio::poligonal;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(NomeEstaca, Tabela)
{
    struct Caso {
        double d, intervalo;
        const char16_t* esperado;
    };
    const Caso casos[] = {
        {240, 20, u"12"},
        {240.004, 20, u"12"},
        {259.996, 20, u"13"},
        {245.3, 20, u"12+5,30"},
        {0, 20, u"0"},
        {1234.5, 0, u"1.234,50"},
        {1234.5, -20, u"1.234,50"},
        {1234.5, kNaN, u"1.234,50"},
        {1234.5, kInf, u"1.234,50"},
        {-0.001, 0, u"0,00"},
        {-5, 20, u"-1+15,00"},
        {-20, 20, u"-1"},
        {1e7 + 7.25, 20, u"500000+7,25"},
        {30, 50, u"0+30,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.d << " / " << c.intervalo);
        EXPECT_EQ(Perfil::nomeEstaca(c.d, c.intervalo), QString::fromUtf16(c.esperado));
    }
    // Far beyond int: a plain integer count, never an overflowed one.
    EXPECT_EQ(Perfil::nomeEstaca(2e11, 20), QStringLiteral("10000000000"));
    EXPECT_FALSE(Perfil::nomeEstaca(kNaN, 20).isEmpty());
}

TEST(LerEstaca, Tabela)
{
    struct Caso {
        const char16_t* texto;
        bool aceito;
        double d;
    };
    const Caso casos[] = {
        {u"est 12+5,30", true, 245.3},
        {u"12 + 5", true, 245},
        {u"EST.3", true, 60},
        {u"Est. 7+0", true, 140},
        {u"  12  ", true, 240},
        {u"12.5", true, 250},
        {u"12,5", true, 250},
        {u"12+25", true, 265},
        {u"0", true, 0},
        {u"12+5,30m", false, 0},
        {u"-3", false, 0},
        {u"", false, 0},
        {u"est", false, 0},
        {u"abc", false, 0},
        {u"12+", false, 0},
        {u"+5", true, 100},
        {u"inf", false, 0},
        {u"nan", false, 0},
        {u"1e999", false, 0},
        {u"\u0661\u0662+5", false, 0},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        SCOPED_TRACE(texto.toStdString());
        double d = -77;
        EXPECT_EQ(Perfil::lerEstaca(texto, 20, &d), c.aceito);
        EXPECT_NEAR(d, c.aceito ? c.d : -77, 1e-9);
    }
    EXPECT_TRUE(Perfil::lerEstaca(QStringLiteral("3+1"), 20, nullptr));
    // An interval that is not finite makes no station.
    double d = -77;
    EXPECT_FALSE(Perfil::lerEstaca(QStringLiteral("3"), kInf, &d));
    EXPECT_FALSE(Perfil::lerEstaca(QStringLiteral("3+1"), kNaN, &d));
    EXPECT_EQ(d, -77);
}

TEST(DistanciasDasEstacas, RegularesEFinal)
{
    EXPECT_EQ(Perfil::distanciasDasEstacas(100, 20), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(
        Perfil::distanciasDasEstacas(101, 20), (std::vector<double>{0, 20, 40, 60, 80, 100, 101}));
    EXPECT_EQ(Perfil::distanciasDasEstacas(5e-7, 20), (std::vector<double>{5e-7}));
    EXPECT_EQ(Perfil::distanciasDasEstacas(15, 20), (std::vector<double>{0, 15}));
}

// Values a drawing could store: each returns at once with no stations.
TEST(DistanciasDasEstacas, ValoresHostis)
{
    struct Caso {
        const char* nome;
        double comprimento, intervalo;
    };
    const Caso casos[] = {
        {"intervalo 0", 1000, 0},
        {"intervalo negativo", 1000, -20},
        {"intervalo NaN", 1000, kNaN},
        {"intervalo infinito", 1000, kInf},
        {"intervalo 1e-9", 1000, 1e-9},
        {"comprimento 0", 0, 20},
        {"comprimento negativo", -100, 20},
        {"comprimento NaN", kNaN, 20},
        {"comprimento infinito", kInf, 20},
        {"comprimento 1e300", 1e300, 20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(Perfil::distanciasDasEstacas(c.comprimento, c.intervalo).empty());
    }
}

TEST(DistanciasDasEstacas, LimiteDeUmMilhao)
{
    EXPECT_EQ(Perfil::distanciasDasEstacas(999999, 1).size(), 1000000u);
    EXPECT_TRUE(Perfil::distanciasDasEstacas(1000000, 1).empty());
}

// Three spiral curves and a circular one; the first ends where the second begins, at 245.3 m.
//
//   0 ── TS1 ~ ST1=TS2 ~ ST2 ──── PC3 ~ PT3 ── end
struct EixoDeRotulos {
    Perfil::Eixo eixo;

    EixoDeRotulos()
    {
        const std::vector<double> raios{0, 80, 100, 60, 0};
        const std::vector<double> espirais{0, 20, 30, 0, 0};
        // Tangents of curve 2 and the place of ST1, from a first build with room to spare.
        const auto largo = [](double a, double b) {
            return poligonal({0, 0}, 0, {{a, 30}, {b, -40}, {300, 25}, {200, 0}});
        };
        const Perfil::Eixo ensaio = Perfil::montarEixo(largo(400, 400), raios, espirais);
        const double t1 = ensaio.curvas[0].tangente;
        const double t2 = ensaio.curvas[1].tangente;
        const double a = 245.3 - ensaio.curvas[0].estacaSt + 400;
        eixo = Perfil::montarEixo(largo(a, t1 + t2), raios, espirais);
    }
};

TEST(RotuloEstaca, MarcasDosPontosDeCurva)
{
    const EixoDeRotulos f;
    const Perfil::Eixo& e = f.eixo;
    ASSERT_EQ(e.curvas.size(), 3u);
    ASSERT_NEAR(e.curvas[0].estacaSt, 245.3, 1e-9);
    EXPECT_EQ(Perfil::rotuloEstaca(e, 245.3, 20), QStringLiteral("12+5,30 (ST1) (TS2)"));
    const auto rotulo = [&](double d) { return Perfil::rotuloEstaca(e, d, 20); };
    const auto nome = [](double d) { return Perfil::nomeEstaca(d, 20); };
    const Perfil::CurvaHorizontal& c1 = e.curvas[0];
    const Perfil::CurvaHorizontal& c2 = e.curvas[1];
    const Perfil::CurvaHorizontal& c3 = e.curvas[2];
    EXPECT_EQ(rotulo(c1.estacaTs), nome(c1.estacaTs) + QStringLiteral(" (TS1)"));
    EXPECT_EQ(rotulo(c1.estacaSc), nome(c1.estacaSc) + QStringLiteral(" (SC1)"));
    EXPECT_EQ(rotulo(c1.estacaCs), nome(c1.estacaCs) + QStringLiteral(" (CS1)"));
    EXPECT_EQ(rotulo(c2.estacaSt), nome(c2.estacaSt) + QStringLiteral(" (ST2)"));
    EXPECT_EQ(rotulo(c3.estacaTs), nome(c3.estacaTs) + QStringLiteral(" (PC3)"));
    EXPECT_EQ(rotulo(c3.estacaSt), nome(c3.estacaSt) + QStringLiteral(" (PT3)"));
    // A circular curve has no SC or CS tags.
    EXPECT_EQ(rotulo(c3.estacaTs + c3.dc / 2), nome(c3.estacaTs + c3.dc / 2));
    // Tags match within 0.01 m.
    EXPECT_EQ(rotulo(c3.estacaTs + 0.0099), nome(c3.estacaTs + 0.0099) + QStringLiteral(" (PC3)"));
    EXPECT_EQ(rotulo(c3.estacaTs - 0.011), nome(c3.estacaTs - 0.011));
    EXPECT_EQ(rotulo(c3.estacaTs + 0.011), nome(c3.estacaTs + 0.011));
}

// The label by the scan of every curve, as rotuloEstaca was first written: the oracle of the
// faster forms.
QString rotuloPorVarredura(const Perfil::Eixo& eixo, double d, double intervalo)
{
    QString rotulo = Perfil::nomeEstaca(d, intervalo);
    for (size_t i = 0; i < eixo.curvas.size(); ++i) {
        const Perfil::CurvaHorizontal& c = eixo.curvas[i];
        const bool espiral = c.ls > 0.0;
        const auto marcar = [&](double estaca, const char* ponto) {
            if (std::fabs(d - estaca) <= 0.01)
                rotulo += QStringLiteral(" (%1%2)").arg(QLatin1String(ponto)).arg(i + 1);
        };
        marcar(c.estacaTs, espiral ? "TS" : "PC");
        if (espiral) {
            marcar(c.estacaSc, "SC");
            marcar(c.estacaCs, "CS");
        }
        marcar(c.estacaSt, espiral ? "ST" : "PT");
    }
    return rotulo;
}

// Axes on which labels are decided: the fixture's touching curves, a zigzag of 1,000 curves at
// survey coordinates (every other one with spirals), and curves set by hand that no build gives:
// out of order, overlapping, sharing points, with stations that are not finite.
struct EixoParaRotulos {
    const char* nome;
    Perfil::Eixo eixo;
};

std::vector<EixoParaRotulos> eixosParaRotulos()
{
    std::vector<EixoParaRotulos> eixos;
    eixos.push_back({"curvas que se tocam", EixoDeRotulos().eixo});

    std::vector<apoio::Lado> lados;
    std::vector<double> raios{0}, espirais{0};
    for (int i = 0; i < 1001; ++i) {
        lados.push_back({250, i % 2 ? 20.0 : -20.0});
        raios.push_back(400);
        espirais.push_back(i % 2 ? 60 : 0);
    }
    eixos.push_back({"1.000 curvas",
        Perfil::montarEixo(poligonal({512000, 7461000}, 17, lados), raios, espirais)});

    std::mt19937_64 g(99);
    std::uniform_real_distribution<double> ao(0, 3000);
    Perfil::Eixo manual;
    for (int i = 0; i < 300; ++i) {
        Perfil::CurvaHorizontal c;
        c.ls = i % 3 == 0 ? 0 : 30;
        c.estacaTs = ao(g);
        c.estacaSc = c.estacaTs + (i % 5 == 0 ? 0 : 30);
        c.estacaCs = i % 7 == 0 ? c.estacaSc : c.estacaSc + ao(g) / 30;
        c.estacaSt = i % 11 == 0 ? c.estacaTs : c.estacaCs + 30;
        manual.curvas.push_back(c);
    }
    manual.curvas[10].estacaTs = kNaN;
    manual.curvas[20].estacaSt = kInf;
    manual.curvas[30].estacaSc = -kInf;
    manual.curvas[40] = manual.curvas[41];
    manual.curvas[50].ls = kNaN;
    // Within 0.01 m of one another, the later curve's point first along the axis.
    manual.curvas[60].estacaTs = 1000.004;
    manual.curvas[61].estacaSt = 1000.0;
    eixos.push_back({"curvas à mão", manual});
    return eixos;
}

// The pass along the axis against the scan of every curve: on the points of a few hundred curves,
// 0.01 m to each side of them and one step past that, at every station of the axis's list (every
// curve point among them), at random stations, and at NaN and the infinities; in that order and
// ascending (the pass sorts the first itself).
TEST(RotulosEstacas, MesmosRotulosQueAVarreduraDasCurvas)
{
    for (const EixoParaRotulos& e : eixosParaRotulos()) {
        SCOPED_TRACE(e.nome);
        std::vector<double> soltas{kNaN, kInf, -kInf, 0.0};
        const size_t passo = e.eixo.curvas.size() / 300 + 1;
        for (size_t i = 0; i < e.eixo.curvas.size(); i += passo) {
            const Perfil::CurvaHorizontal& c = e.eixo.curvas[i];
            for (const double p : {c.estacaTs, c.estacaSc, c.estacaCs, c.estacaSt})
                for (const double d : {p, p - 0.01, p + 0.01})
                    for (const double x : {d, std::nextafter(d, -kInf), std::nextafter(d, kInf)})
                        soltas.push_back(x);
        }
        for (const double d : Perfil::estacasDoEixo(e.eixo, 500))
            soltas.push_back(d);
        std::mt19937_64 g(3);
        std::uniform_real_distribution<double> ao(-10, std::max(3100.0, e.eixo.comprimento + 10));
        for (int i = 0; i < 2000; ++i)
            soltas.push_back(ao(g));
        std::vector<double> emOrdem = soltas;
        std::sort(emOrdem.begin(), emOrdem.end(),
            [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });

        for (const std::vector<double>* estacas : {&soltas, &emOrdem}) {
            const std::vector<QString> rotulos = Perfil::rotulosEstacas(e.eixo, *estacas, 20);
            ASSERT_EQ(rotulos.size(), estacas->size());
            int diferentes = 0;
            for (size_t k = 0; k < estacas->size(); ++k) {
                const double d = (*estacas)[k];
                const QString esperado = rotuloPorVarredura(e.eixo, d, 20);
                if (rotulos[k] != esperado && ++diferentes <= 5)
                    ADD_FAILURE() << "station " << d << ": " << rotulos[k].toStdString()
                                  << " instead of " << esperado.toStdString();
            }
            EXPECT_EQ(diferentes, 0);
        }
    }
}

// Built axes of a few thousand curves, the stake-out's long roads: random sides, radii and
// spirals, curves that touch (no tangent between ST and the next TS) and curves that were left
// out. The one-station label against the scan and against the pass, on every curve point, 0.01 m
// to each side of it and one step past that, and at random stations.
TEST(RotuloEstaca, MesmoRotuloQueAVarreduraEQueAPassagemEmEixosLongos)
{
    std::mt19937_64 g(31);
    const auto uniforme
        = [&g](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
    for (const bool justas : {false, true}) {
        SCOPED_TRACE(justas ? "curvas que se tocam" : "curvas ao acaso");
        std::vector<apoio::Lado> lados;
        std::vector<double> raios{0}, espirais{0};
        for (int i = 0; i < 3000; ++i) {
            const double deflexao = uniforme(8, 40) * (i % 2 ? 1 : -1);
            lados.push_back({justas ? 0 : uniforme(50, 400), deflexao});
            raios.push_back(i % 17 == 0 ? 0 : uniforme(150, 900));
            espirais.push_back(i % 3 == 0 ? 0 : uniforme(20, 80));
        }
        if (justas) {
            // Each side as long as the two tangents that share it, from a first build.
            const Perfil::Eixo ensaio = Perfil::montarEixo(poligonal({0, 0}, 0,
                                                               [&] {
                                                                   std::vector<apoio::Lado> l
                                                                       = lados;
                                                                   for (apoio::Lado& x : l)
                                                                       x.comprimento = 5000;
                                                                   return l;
                                                               }()),
                raios, espirais);
            std::vector<double> tangente(lados.size() + 1, 0.0);
            for (const Perfil::CurvaHorizontal& c : ensaio.curvas)
                tangente[size_t(c.pi)] = c.tangente;
            for (size_t i = 0; i < lados.size(); ++i)
                lados[i].comprimento = tangente[i] + tangente[i + 1] + (i % 5 == 0 ? 30 : 0);
        }
        const Perfil::Eixo eixo
            = Perfil::montarEixo(poligonal({512000, 7461000}, 17, lados), raios, espirais);
        ASSERT_GT(eixo.curvas.size(), 1000u);

        std::vector<double> estacas{kNaN, kInf, -kInf, 0.0, -0.0, eixo.comprimento};
        for (const Perfil::CurvaHorizontal& c : eixo.curvas)
            for (const double p : {c.estacaTs, c.estacaSc, c.estacaCs, c.estacaSt})
                for (const double x : {p, p - 0.01, p + 0.01})
                    for (const double y : {x, std::nextafter(x, -kInf), std::nextafter(x, kInf)})
                        estacas.push_back(y);
        for (int i = 0; i < 5000; ++i)
            estacas.push_back(uniforme(-50, eixo.comprimento + 50));
        const std::vector<QString> passagem = Perfil::rotulosEstacas(eixo, estacas, 20);
        int diferentes = 0, comMarca = 0;
        for (size_t k = 0; k < estacas.size(); ++k) {
            const QString esperado = rotuloPorVarredura(eixo, estacas[k], 20);
            const QString obtido = Perfil::rotuloEstaca(eixo, estacas[k], 20);
            comMarca += esperado.contains(QLatin1Char('('));
            if ((obtido != esperado || passagem[k] != esperado) && ++diferentes <= 5)
                ADD_FAILURE() << "station " << estacas[k] << ": " << obtido.toStdString() << " / "
                              << passagem[k].toStdString() << " instead of "
                              << esperado.toStdString();
        }
        EXPECT_EQ(diferentes, 0);
        // The stations tested are mostly on curve points, several at once where curves touch.
        EXPECT_GT(comMarca, int(estacas.size() / 2));
    }
}

bool crescente(const std::vector<double>& v, double folga)
{
    for (size_t i = 1; i < v.size(); ++i)
        if (!(v[i] - v[i - 1] > folga))
            return false;
    return true;
}

bool contem(const std::vector<double>& v, double x)
{
    return std::any_of(v.begin(), v.end(), [x](double y) { return std::fabs(x - y) < 1e-9; });
}

TEST(EstacasDoEixo, RegularesMaisPontosDeCurva)
{
    const EixoDeRotulos f;
    const Perfil::Eixo& e = f.eixo;
    const std::vector<double> v = Perfil::estacasDoEixo(e, 20);
    EXPECT_TRUE(crescente(v, 0.01));
    EXPECT_EQ(v.front(), 0.0);
    EXPECT_EQ(v.back(), e.comprimento);
    for (const Perfil::CurvaHorizontal& c : e.curvas) {
        EXPECT_TRUE(contem(v, c.estacaTs));
        EXPECT_TRUE(contem(v, c.estacaSt));
        if (c.ls > 0) {
            EXPECT_TRUE(contem(v, c.estacaSc));
            EXPECT_TRUE(contem(v, c.estacaCs));
        }
    }
    for (double s : Perfil::distanciasDasEstacas(e.comprimento, 20)) {
        const bool perto = std::any_of(e.curvas.begin(), e.curvas.end(), [s](const auto& c) {
            return std::fabs(c.estacaTs - s) <= 0.01 || std::fabs(c.estacaSt - s) <= 0.01
                || std::fabs(c.estacaSc - s) <= 0.01 || std::fabs(c.estacaCs - s) <= 0.01;
        });
        EXPECT_TRUE(perto || contem(v, s)) << s;
    }
}

// Of stations within 0.01 m, the later stays: the TS, not the regular station before it.
TEST(EstacasDoEixo, PontoDeCurvaSubstituiEstacaProxima)
{
    const auto eixoComTs = [](double ts) {
        const std::vector<double> raios{0, 200, 0};
        const auto v = [](double a) { return poligonal({0, 0}, 0, {{a, 20}, {300, 0}}); };
        const double t = Perfil::montarEixo(v(500), raios, {}).curvas[0].tangente;
        return Perfil::montarEixo(v(ts + t), raios, {});
    };
    const Perfil::Eixo e = eixoComTs(40.004);
    ASSERT_NEAR(e.curvas[0].estacaTs, 40.004, 1e-9);
    const std::vector<double> v = Perfil::estacasDoEixo(e, 20);
    EXPECT_TRUE(contem(v, e.curvas[0].estacaTs));
    EXPECT_FALSE(contem(v, 40));
    EXPECT_TRUE(contem(v, 20));

    const Perfil::Eixo antes = eixoComTs(59.995);
    const std::vector<double> w = Perfil::estacasDoEixo(antes, 20);
    EXPECT_TRUE(contem(w, 60));
    EXPECT_FALSE(contem(w, antes.curvas[0].estacaTs));
}

TEST(EstacasDoEixo, IntervalosInvalidos)
{
    const EixoDeRotulos f;
    std::vector<double> pontos;
    for (const Perfil::CurvaHorizontal& c : f.eixo.curvas) {
        pontos.insert(pontos.end(), {c.estacaTs, c.estacaSt});
        if (c.ls > 0)
            pontos.insert(pontos.end(), {c.estacaSc, c.estacaCs});
    }
    std::sort(pontos.begin(), pontos.end());
    pontos.erase(std::unique(pontos.begin(), pontos.end(),
                     [](double a, double b) { return std::fabs(a - b) <= 0.01; }),
        pontos.end());
    for (const double intervalo : {0.0, -20.0, kNaN, kInf}) {
        SCOPED_TRACE(intervalo);
        const std::vector<double> v = Perfil::estacasDoEixo(f.eixo, intervalo);
        ASSERT_EQ(v.size(), pontos.size());
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], pontos[i], 0.01);
    }
    // So fine an interval that the list would pass a million stations: none at all.
    EXPECT_TRUE(Perfil::estacasDoEixo(f.eixo, 1e-9).empty());
    EXPECT_TRUE(Perfil::estacasDoEixo(f.eixo, 1e-4).empty());
    EXPECT_FALSE(Perfil::estacasDoEixo(f.eixo, 0.01).empty());
    // A straight axis without an interval, and an axis of length 0, have none.
    const Perfil::Eixo reto = Perfil::montarEixo({{0, 0}, {100, 0}}, {}, {});
    EXPECT_TRUE(Perfil::estacasDoEixo(reto, 0).empty());
    EXPECT_TRUE(Perfil::estacasDoEixo(Perfil::montarEixo({{5, 5}}, {}, {}), 20).empty());
}

TEST(EstacasComTrechos, LimitesDosTrechosETransicoes)
{
    const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {300, 0}}, {}, {});
    Perfil::ParamSecao p;
    // Ends in either order; 60.004 falls 0.004 m after a station and is dropped.
    p.trechosLargura.push_back({120, 60.004, 4.5, -1, 15});
    p.trechosLargura.push_back({-10, 400, 5, 5, 5});     // wholly outside the axis
    p.trechosLargura.push_back({200.02, 230, 5, 5, -3}); // negative transition counts 0
    p.trechosLargura.push_back({kNaN, 150, 5, 5, 5});
    const std::vector<double> v = Perfil::estacasComTrechos(e, 20, p);
    std::vector<double> esperado = Perfil::distanciasDasEstacas(300, 20);
    esperado.insert(esperado.end(), {45.004, 135, 200.02, 230});
    std::sort(esperado.begin(), esperado.end());
    ASSERT_EQ(v.size(), esperado.size());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], esperado[i], 1e-9) << i;

    Perfil::ParamSecao trocado;
    trocado.trechosLargura.push_back({60.004, 120, 4.5, -1, 15});
    Perfil::ParamSecao direto;
    direto.trechosLargura.push_back({120, 60.004, 4.5, -1, 15});
    EXPECT_EQ(Perfil::estacasComTrechos(e, 20, trocado), Perfil::estacasComTrechos(e, 20, direto));
    EXPECT_EQ(Perfil::estacasComTrechos(e, 20, Perfil::ParamSecao()), Perfil::estacasDoEixo(e, 20));
    // Bounded like the stations themselves.
    EXPECT_TRUE(Perfil::estacasComTrechos(e, 1e-9, direto).empty());
}

} // namespace
