// The sheet of cross-sections: the cells' size and order, the points placed in their cells,
// the terrain clipped to the window, sections without terrain or without a grade, and a sheet
// of real sections.

#include "ApoioDesenho.h"
#include "PerfilInterno.h"
#include "Terrenos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using apoio::esperarPonto;
using apoio::esperarTexto;
using Perfil::kBase;
using Perfil::kCentro;
using Perfil::kEsquerda;
using Perfil::kTopo;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A section with terrain: grade 100 at the axis, terrain 100.5 there, a design line from −3 to
// +3 (elevations 98.5 … 100: spread 2, so a window 12 × 6) and the terrain z = 100 + 0.1·offset
// from −30 to 30.
Perfil::Secao secao(const QString& rotulo, double offsetEsquerdo = 3, double offsetDireito = 3)
{
    Perfil::Secao s;
    s.rotulo = rotulo;
    s.temTerreno = true;
    s.cotaProjeto = 100;
    s.cotaTerreno = 100.5;
    s.offsetEsquerdo = offsetEsquerdo;
    s.offsetDireito = offsetDireito;
    s.projeto = {{-offsetEsquerdo, 98.5}, {-2, 100}, {2, 100}, {offsetDireito, 98.5}};
    s.terreno = {{-30, 97}, {-5, 99.5}, {5, 100.5}, {30, 103}};
    s.areaCorte = 1.234;
    s.areaAterro = 5.6;
    return s;
}

Perfil::Secao semTerreno()
{
    Perfil::Secao s = secao(QStringLiteral("x"));
    s.temTerreno = false;
    return s;
}

// Nine sections, the second and the sixth without terrain, drawn three to a column from
// (100, 200) with text height 1. The fourth is wider (offsets 8 and 5: window 22) and the
// seventh taller (spread 7: window 11), and every cell takes their size: 26 × 16.
TEST(DesenhoSecoes, CelulasPorColunaEmOrdem)
{
    std::vector<Perfil::Secao> secoes;
    for (int i = 0; i < 9; ++i)
        secoes.push_back(i == 1 || i == 5 ? semTerreno() : secao(QString::number(i)));
    secoes[3] = secao(QStringLiteral("3"), 8, 5);
    secoes[7].cotaTerreno = 105.5;
    const Perfil::Desenho d = Perfil::desenhoSecoes(secoes, {100, 200}, 3, 1);
    apoio::esperarTudoFinito(d);

    const double cw = 26, ch = 16;
    const std::vector<int> desenhadas{0, 2, 3, 4, 6, 7, 8};
    ASSERT_EQ(d.linhasProjeto.size(), 7u);
    ASSERT_EQ(d.linhasAuxiliares.size(), 7u);
    ASSERT_EQ(d.molduras.size(), 8u);
    ASSERT_EQ(d.textos.size(), 7u * 4u + 1u);
    std::vector<std::vector<QPointF>> corte, aterro;
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const Perfil::Secao& s = secoes[desenhadas[k]];
        const double cx = 100 + (k / 3) * cw + cw / 2;
        const double cy = 200 - (k % 3) * ch - ch / 2;
        // The axis at grade elevation on the cell's centre.
        ASSERT_EQ(d.linhasProjeto[k].size(), s.projeto.size());
        for (size_t i = 0; i < s.projeto.size(); ++i)
            esperarPonto(d.linhasProjeto[k][i], cx + s.projeto[i].x(), cy + s.projeto[i].y() - 100);
        esperarPonto(d.linhasAuxiliares[k][0], cx, cy - 1.5);
        esperarPonto(d.linhasAuxiliares[k][1], cx, cy + 1.5);
        const std::vector<QPointF> moldura{{cx - 12.5, cy - 7.5}, {cx + 12.5, cy - 7.5},
            {cx + 12.5, cy + 7.5}, {cx - 12.5, cy + 7.5}, {cx - 12.5, cy - 7.5}};
        ASSERT_EQ(d.molduras[k].size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            esperarPonto(d.molduras[k][i], moldura[i].x(), moldura[i].y());

        const Perfil::Texto* t = &d.textos[4 * k];
        EXPECT_EQ(t[0].texto,
            QStringLiteral("EST. %1   greide 100,00   terreno %2")
                .arg(s.rotulo, k == 5 ? QStringLiteral("105,50") : QStringLiteral("100,50")));
        esperarTexto(t[0], cx, cy - 5.5 - 0.6, 0.8, kCentro, kTopo);
        EXPECT_EQ(t[1].texto, QStringLiteral("corte 1,23 m²   aterro 5,60 m²"));
        esperarTexto(t[1], cx, cy - 5.5 - 1.9, 0.8, kCentro, kTopo);
        EXPECT_EQ(t[2].texto, k == 2 ? QStringLiteral("8,00") : QStringLiteral("3,00"));
        esperarTexto(t[2], cx - s.offsetEsquerdo, cy - 1.5 + 0.6, 0.6, kCentro, kBase);
        EXPECT_EQ(t[3].texto, k == 2 ? QStringLiteral("5,00") : QStringLiteral("3,00"));
        esperarTexto(t[3], cx + s.offsetDireito, cy - 1.5 + 0.6, 0.6, kCentro, kBase);

        // Every region of the section, moved into the cell.
        for (const Perfil::RegiaoSecao& r : Perfil::regioesDaSecao(s)) {
            std::vector<QPointF> pol;
            for (const QPointF& q : r.poligono)
                pol.push_back(QPointF(cx, cy - 100) + q);
            (r.corte ? corte : aterro).push_back(pol);
        }
    }
    // The terrain crosses the design line twice in each: cut, fill, cut.
    EXPECT_EQ(corte.size(), 14u);
    EXPECT_EQ(aterro.size(), 7u);
    EXPECT_EQ(d.regioesCorte, corte);
    EXPECT_EQ(d.regioesAterro, aterro);

    // Seven cells in columns of 3, 3 and 1: three wide and three high, the frame and the title
    // outside them.
    EXPECT_EQ(d.limites, QRectF(100, 200 - 3 * ch, 3 * cw, 3 * ch));
    const std::vector<QPointF> fora{{99, 151}, {179, 151}, {179, 204}, {99, 204}, {99, 151}};
    EXPECT_EQ(d.molduras.back(), fora);
    EXPECT_EQ(d.textos.back().texto,
        QStringLiteral("SEÇÕES TRANSVERSAIS — escala 1:1 (horizontal = vertical) · corte e aterro "
                       "hachurados"));
    esperarTexto(d.textos.back(), 100, 201.8, 1.1, kEsquerda, kTopo);
}

TEST(DesenhoSecoes, SecoesPorColunaMenorQueUmFazUmaLinha)
{
    const std::vector<Perfil::Secao> secoes{secao("0"), secao("1"), secao("2")};
    for (const int porColuna : {0, -4}) {
        SCOPED_TRACE(porColuna);
        const Perfil::Desenho d = Perfil::desenhoSecoes(secoes, {0, 0}, porColuna, 1);
        // A window 12 × 6 for these small offsets: cells 16 × 11.
        EXPECT_EQ(d.limites, QRectF(0, -11, 48, 11));
        ASSERT_EQ(d.linhasAuxiliares.size(), 3u);
        esperarPonto(d.linhasAuxiliares[2][0], 40, -5.5 - 1.5);
    }
    // Offsets of 1 m and no spread still get the least window, 10 × 4.
    Perfil::Secao pequena = secao("p", 1, 1);
    pequena.projeto = {{-1, 100}, {1, 100}};
    pequena.cotaTerreno = 100;
    EXPECT_EQ(Perfil::desenhoSecoes({pequena}, {0, 0}, 1, 1).limites, QRectF(0, -9, 14, 9));
}

// The terrain is cut to the window |offset| ≤ W/2 (here 6), crossings inserted, drawn from the
// cell centre (cx, cy) = (8, −5.5) with the grade at 100.
TEST(DesenhoSecoes, TerrenoRecortadoNaJanela)
{
    struct Caso {
        const char* nome;
        std::vector<QPointF> terreno;
        std::vector<QPointF> esperado; // offsets and elevations, before placing
    } casos[] = {
        {"passa das duas bordas", {{-30, 97}, {-5, 99.5}, {5, 100.5}, {30, 103}},
            {{-6, 99.4}, {-5, 99.5}, {5, 100.5}, {6, 100.6}}},
        {"um segmento cruza as duas", {{-30, 100}, {30, 106}}, {{-6, 102.4}, {6, 103.6}}},
        {"ponto na borda conta dentro", {{-6, 100}, {0, 101}, {6, 100}},
            {{-6, 100}, {0, 101}, {6, 100}}},
        {"um só ponto dentro, sem cruzamento", {{6, 100}, {20, 100}}, {}},
        {"inteiro fora", {{10, 100}, {20, 100}}, {}},
        {"pontos não finitos ignorados", {{-5, 100}, {kNaN, 3}, {5, 101}}, {{-5, 100}, {5, 101}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Perfil::Secao s = secao("t");
        s.terreno = c.terreno;
        const Perfil::Desenho d = Perfil::desenhoSecoes({s}, {0, 0}, 1, 1);
        apoio::esperarTudoFinito(d);
        if (c.esperado.empty()) {
            EXPECT_TRUE(d.linhasTerreno.empty());
            continue;
        }
        ASSERT_EQ(d.linhasTerreno.size(), 1u);
        ASSERT_EQ(d.linhasTerreno[0].size(), c.esperado.size());
        for (size_t i = 0; i < c.esperado.size(); ++i)
            esperarPonto(d.linhasTerreno[0][i], 8 + c.esperado[i].x(),
                -5.5 + c.esperado[i].y() - 100, 1e-12);
    }
}

TEST(DesenhoSecoes, SemSecaoDesenhavel)
{
    for (const auto& secoes :
        {std::vector<Perfil::Secao>{}, std::vector<Perfil::Secao>{semTerreno(), semTerreno()}}) {
        const Perfil::Desenho d = Perfil::desenhoSecoes(secoes, {7, 9}, 3, 1);
        EXPECT_TRUE(apoio::vazio(d));
        EXPECT_EQ(d.limites.topLeft(), QPointF(7, 9));
        EXPECT_TRUE(d.limites.size().isNull());
    }
    EXPECT_TRUE(apoio::vazio(Perfil::desenhoSecoes({secao("0")}, {kNaN, 0}, 3, 1)));
    EXPECT_TRUE(apoio::vazio(Perfil::desenhoSecoes({secao("0")}, {0, 0}, 3, kNaN)));
}

TEST(DesenhoSecoes, LinhaDeProjetoDeUmPonto)
{
    Perfil::Secao s = secao("u");
    s.projeto = {{0, 100}};
    const Perfil::Desenho d = Perfil::desenhoSecoes({s}, {0, 0}, 1, 1);
    ASSERT_EQ(d.linhasProjeto.size(), 1u);
    EXPECT_EQ(d.linhasProjeto[0].size(), 1u);
    // The two label lines and the title; no offsets.
    EXPECT_EQ(d.textos.size(), 3u);
    EXPECT_TRUE(d.regioesCorte.empty() && d.regioesAterro.empty());
}

// A section over terrain without vertical intersection points has terrain and no grade: it keeps
// its cell in station order, left without lines, and nothing in the sheet is at infinity.
TEST(DesenhoSecoes, SecaoSemGreideDeixaACelulaVazia)
{
    const Terreno::Mdt mdt = teste::plano(-100, -200, 1100, 200, 100, 0.002, 0.01);
    const Perfil::Eixo eixo = Perfil::montarEixo({{0, 0}, {1000, 0}}, {}, {});
    const Perfil::ParamSecao p = apoio::tipoSimples(7);
    const std::vector<Perfil::Pvi> greide{{0, 101, 0}, {1000, 103, 0}};
    std::vector<Perfil::Secao> secoes{Perfil::secao(mdt, eixo, greide, 480, p, 20),
        Perfil::secao(mdt, eixo, {}, 500, p, 20), Perfil::secao(mdt, eixo, greide, 520, p, 20)};
    ASSERT_TRUE(secoes[1].temTerreno);
    ASSERT_TRUE(std::isnan(secoes[1].cotaProjeto));
    // Whatever a record from elsewhere holds: a design line the grade cannot place.
    secoes[1].projeto = {{-3, 100}, {3, 100}};
    secoes[1].offsetEsquerdo = kNaN;

    const Perfil::Desenho d = Perfil::desenhoSecoes(secoes, {0, 0}, 5, 1);
    apoio::esperarTudoFinito(d);
    ASSERT_EQ(d.linhasProjeto.size(), 3u);
    EXPECT_GE(d.linhasProjeto[0].size(), 4u);
    EXPECT_TRUE(d.linhasProjeto[1].empty());
    EXPECT_GE(d.linhasProjeto[2].size(), 4u);
    EXPECT_EQ(d.linhasTerreno.size(), 2u);
    EXPECT_EQ(d.molduras.size(), 3u + 1u);
    // The first section's two labels and two offsets, the second's two labels and no offsets.
    ASSERT_EQ(d.textos.size(), 4u + 2u + 4u + 1u);
    EXPECT_EQ(d.textos[4].texto, QStringLiteral("EST. 25   greide —   terreno 101,00"));
    EXPECT_TRUE(d.textos[6].texto.startsWith(QStringLiteral("EST. 26 ")));
    // Three cells in one column: a cell is its frame plus a text height each way.
    const double cw = d.molduras[0][1].x() - d.molduras[0][0].x() + 1;
    const double ch = d.molduras[0][2].y() - d.molduras[0][1].y() + 1;
    EXPECT_EQ(d.limites, QRectF(0, -3 * ch, cw, 3 * ch));
    esperarPonto(d.molduras[1][0], cw / 2 - cw / 2 + 0.5, -2 * ch + 0.5);
}

// Real ground: every section along an axis across the grid, with gutters and benches, goes on
// the sheet with its regions, and nothing lands at infinity.
TEST(DesenhoSecoes, FolhaSobreTerrenoReal)
{
    const apoio::EstradaReal estrada = apoio::estradaSobreHugo();
    const Terreno::Mdt& mdt = estrada.mdt;
    const Perfil::Eixo& eixo = estrada.eixo;
    const double zMedio = (mdt.zmin + mdt.zmax) / 2;
    const std::vector<Perfil::Pvi> pvis{
        {0, zMedio - 3, 0}, {eixo.comprimento / 2, zMedio + 2, 120}, {eixo.comprimento, zMedio, 0}};
    Perfil::ParamSecao p = apoio::tipoSimples(8);
    p.comSarjeta = true;
    p.larguraSarjeta = 0.8;
    p.profundidadeSarjeta = 0.4;
    std::vector<Perfil::Secao> secoes;
    size_t regioes = 0, comTerreno = 0;
    for (const double d : Perfil::estacasDoEixo(eixo, 20)) {
        secoes.push_back(Perfil::secao(mdt, eixo, pvis, d, p, 20));
        if (secoes.back().temTerreno) {
            ++comTerreno;
            regioes += Perfil::regioesDaSecao(secoes.back()).size();
        }
    }
    ASSERT_GT(comTerreno, 10u);
    const Perfil::Desenho d = Perfil::desenhoSecoes(secoes, {0, 0}, 6, 1.5);
    apoio::esperarTudoFinito(d);
    EXPECT_EQ(d.linhasProjeto.size(), comTerreno);
    EXPECT_EQ(d.molduras.size(), comTerreno + 1);
    EXPECT_EQ(d.regioesCorte.size() + d.regioesAterro.size(), regioes);
    EXPECT_GT(d.regioesCorte.size(), 0u);
    EXPECT_GT(d.regioesAterro.size(), 0u);
    // Each terrain polyline lies across the window of one cell: 1.5 text heights inside its
    // frame on either side.
    for (const std::vector<QPointF>& l : d.linhasTerreno) {
        const auto [menor, maior] = std::minmax_element(
            l.begin(), l.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        const bool numaJanela = std::any_of(
            d.molduras.begin(), d.molduras.end() - 1, [&](const std::vector<QPointF>& m) {
                return menor->x() >= m[0].x() + 2.25 - 1e-9 && maior->x() <= m[1].x() - 2.25 + 1e-9;
            });
        EXPECT_TRUE(numaJanela) << menor->x() << " " << maior->x();
    }
}

} // namespace
