// Typed station–elevation lines and the strip terrain model they make along the axis.

#include "CotasDigitadas.h"
#include "ApoioEixo.h"
#include "Eixo.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

struct Par {
    double d, z;
};

struct CasoLeitura {
    const char* nome;
    const char16_t* texto;
    std::vector<Par> cotas;
    std::vector<const char16_t*> avisos;
};

class LerCotasDigitadas : public testing::TestWithParam<CasoLeitura> { };

TEST_P(LerCotasDigitadas, ParesEAvisos)
{
    const CasoLeitura& c = GetParam();
    // The list starts with one entry so the test can check that parsing appends its warnings after
    // it and leaves earlier content in place.
    QList<QString> avisos{QStringLiteral("anterior")};
    const auto cotas = Perfil::lerCotasDigitadas(QString::fromUtf16(c.texto), 20, &avisos);
    ASSERT_EQ(cotas.size(), c.cotas.size());
    for (size_t i = 0; i < cotas.size(); ++i) {
        EXPECT_NEAR(cotas[i].d, c.cotas[i].d, 1e-9) << i;
        EXPECT_NEAR(cotas[i].z, c.cotas[i].z, 1e-9) << i;
    }
    // The +1 accounts for the "anterior" entry placed before parsing.
    ASSERT_EQ(avisos.size(), qsizetype(c.avisos.size()) + 1);
    EXPECT_EQ(avisos[0], QStringLiteral("anterior"));
    for (size_t i = 0; i < c.avisos.size(); ++i)
        EXPECT_EQ(avisos[qsizetype(i) + 1], QString::fromUtf16(c.avisos[i]));
    // Without a warning list the pairs are the same.
    EXPECT_EQ(
        Perfil::lerCotasDigitadas(QString::fromUtf16(c.texto), 20, nullptr).size(), c.cotas.size());
}

// The gtest test name is taken from each case's nome, so every nome must be unique and made only
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, LerCotasDigitadas,
    testing::Values(CasoLeitura{"Cabecalho", u"Estaca;Cota\n0;100\n12+5,30;101,5",
                        {{0, 100}, {245.3, 101.5}}, {}},
        CasoLeitura{"PrimeiraLinhaSemCota", u"0;abc\n1;100", {{20, 100}}, {}},
        CasoLeitura{"SegundaLinhaSemCota", u"0;100\n0;abc", {{0, 100}},
            {u"linha 2: \"0;abc\" não entendida"}},
        CasoLeitura{"DoisEspacosSeparam", u"est 3  98,7", {{60, 98.7}}, {}},
        CasoLeitura{"UmEspacoNaoSepara", u"est 3 98,7", {}, {u"linha 1: precisa de estaca e cota"}},
        CasoLeitura{
            "MetrosEMilhares", u"150m;1.234,5\n150;1.234", {{150, 1234.5}, {3000, 1.234}}, {}},
        CasoLeitura{"MetrosMaiusculo", u"12,5 M\t7", {{12.5, 7}}, {}},
        CasoLeitura{"LinhasEmBrancoNaoContam", u"0;100\n\n\r\n5;x", {{0, 100}},
            {u"linha 2: \"5;x\" não entendida"}},
        CasoLeitura{"LinhaDeEspacosConta", u"0;100\n   \n5;x", {{0, 100}},
            {u"linha 3: \"5;x\" não entendida"}},
        CasoLeitura{
            "FimDeLinhaWindowsETabulacao", u"0\t100\r\n1\t101\r\n", {{0, 100}, {20, 101}}, {}},
        CasoLeitura{"CamposAlemDoSegundo", u"1;100;x;y", {{20, 100}}, {}},
        CasoLeitura{"EstacaIlegivelNaPrimeiraLinha", u" abc ; 100 ", {},
            {u"linha 1: \"abc ; 100\" não entendida"}},
        CasoLeitura{"UmCampoSo", u"Perfil\n2;3", {{40, 3}}, {u"linha 1: precisa de estaca e cota"}},
        CasoLeitura{"ValoresNaoFinitos", u"0;1\nnan;5\n10m;inf\ninfm;3", {{0, 1}},
            {u"linha 2: \"nan;5\" não entendida", u"linha 3: \"10m;inf\" não entendida",
                u"linha 4: \"infm;3\" não entendida"}},
        CasoLeitura{"Vazio", u"", {}, {}}),
    [](const testing::TestParamInfo<CasoLeitura>& i) { return std::string(i.param.nome); });

// Stations 10 m (z 50) and 90 m (z 58) on a straight 100 m axis, with a half-width of 5, make a
// strip from x 10 to 90 and y −5 to 5.
TEST(MdtDePerfilDigitado, FaixaNoEixoReto)
{
    const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {100, 0}}, {}, {});
    // Given out of order: sorted inside.
    const Terreno::Mdt m = Perfil::mdtDePerfilDigitado(e, {{90, 58}, {10, 50}}, 5);
    // Each station gives five points across the strip, so two stations give ten.
    EXPECT_EQ(m.pontos.size(), 10u);
    ASSERT_FALSE(m.triangulos.empty());
    struct Consulta {
        QPointF p;
        bool tem;
        double z;
    };
    // At x 50, halfway between the stations, z is (50 + 58) / 2 = 54; at x 30, a quarter of the
    // way, it is 52. Points past y 5 or outside stations 10 to 90 have no elevation.
    for (const Consulta& q :
        {Consulta{{50, 0}, true, 54}, Consulta{{50, 4.9}, true, 54}, Consulta{{30, -4.9}, true, 52},
            Consulta{{90, 5}, true, 58}, Consulta{{50, 5.1}, false, 0}, Consulta{{5, 0}, false, 0},
            Consulta{{95, 0}, false, 0}}) {
        SCOPED_TRACE(testing::Message() << q.p.x() << ", " << q.p.y());
        double z = 0;
        ASSERT_EQ(Terreno::cotaEm(m, q.p, &z), q.tem);
        if (q.tem) {
            EXPECT_NEAR(z, q.z, 1e-9);
        }
    }
}

TEST(MdtDePerfilDigitado, PontosAtravessamACurva)
{
    // The 90° bend at (100, 0) with radius 50 starts its arc at x 50 and is 25π m long, so meio is
    // the middle of the arc.
    const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {100, 0}, {100, 100}}, {0, 50, 0}, {});
    const double meio = 50 + 25 * kPi / 2;
    const Terreno::Mdt m
        = Perfil::mdtDePerfilDigitado(e, {{0, 10}, {meio, 12}, {e.comprimento, 14}}, 8);
    // Three stations × five points.
    ASSERT_EQ(m.pontos.size(), 15u);
    // The five points of the middle station lie on the radius through the centre (50, 50),
    // from 8 m outside the arc to 8 m inside it.
    std::vector<double> raios;
    // Exact comparison with 12 works because the elevation is only copied, never computed; it
    // picks out the middle station's points.
    for (const Terreno::Ponto3& p : m.pontos)
        if (p.z == 12)
            raios.push_back(apoio::distancia(QPointF(p.x, p.y), QPointF(50, 50)));
    std::sort(raios.begin(), raios.end());
    ASSERT_EQ(raios.size(), 5u);
    // With a half-width of 8 in steps of 4, the radii are 42, 46, 50, 54, 58.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(raios[i], 42 + 4.0 * i, 1e-9);
}

TEST(MdtDePerfilDigitado, SemModelo)
{
    const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {100, 0}}, {}, {});
    const auto vazio
        = [](const Terreno::Mdt& m) { return m.pontos.empty() && m.triangulos.empty(); };
    // A single station cannot span a strip, so the model stays empty; the same holds for no
    // stations or an empty axis.
    EXPECT_TRUE(vazio(Perfil::mdtDePerfilDigitado(e, {{10, 50}}, 5)));
    EXPECT_TRUE(vazio(Perfil::mdtDePerfilDigitado(e, {}, 5)));
    EXPECT_TRUE(vazio(Perfil::mdtDePerfilDigitado(Perfil::Eixo(), {{10, 50}, {20, 51}}, 5)));
    // Stations off the axis are skipped; one station left is a line, with no triangles.
    const Terreno::Mdt fora = Perfil::mdtDePerfilDigitado(e, {{-5, 1}, {50, 2}, {200, 3}}, 5);
    EXPECT_TRUE(fora.triangulos.empty());
    const double nan = std::nan("");
    EXPECT_TRUE(
        Perfil::mdtDePerfilDigitado(e, {{nan, 1}, {50, 2}, {nan, 3}}, 5).triangulos.empty());
    // A NaN half-width also gives no triangles.
    EXPECT_TRUE(Perfil::mdtDePerfilDigitado(e, {{10, 1}, {50, 2}}, nan).triangulos.empty());
}

} // namespace
