// The longitudinal profile and the mass diagram as drawings: a straight road over a plane laid
// out by hand from the scales, the label spacing, gaps, the band table's signs and dashes, the
// mass diagram's extremes and passing points, and input that leaves nothing to draw.

#include "ApoioDesenho.h"
#include "PerfilInterno.h"
#include "Terrenos.h"
#include "TopoCalculo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

using apoio::esperarPonto;
using apoio::esperarTexto;
using apoio::textosIguais;
using Perfil::kBase;
using Perfil::kCentro;
using Perfil::kDireita;
using Perfil::kEsquerda;
using Perfil::kMeio;
using Perfil::kTopo;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGraus = 180.0 / kPi;

TEST(PassoBonito, MenorDe125VezesPotenciaQueCobreAParte)
{
    struct Caso {
        const char* nome;
        double faixa;
        int partes;
        double passo;
    } casos[] = {
        {"doze em seis", 12, 6, 2},
        {"treze em seis", 13, 6, 5},
        {"sete decimos", 0.7, 1, 1},
        {"zero", 0, 6, 1e-9},
        {"zero partes contam uma", 12, 0, 20},
        {"partes negativas contam uma", 12, -3, 20},
        {"potencia exata", 1000, 1, 1000},
        {"pouco acima da potencia", 1001, 1, 2000},
        {"dez e meio em cinco", 10.5, 5, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_DOUBLE_EQ(Perfil::passoBonito(c.faixa, c.partes), c.passo);
    }
}

TEST(ValoresDeGrade, SemAcumularErroELimitados)
{
    const std::vector<double> v = Perfil::valoresDeGrade(0.0, 1.0 + 1e-9, 0.1);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_DOUBLE_EQ(v[7], 0.7);
    EXPECT_TRUE(Perfil::valoresDeGrade(0.0, 1.0, 0.0).empty());
    EXPECT_TRUE(Perfil::valoresDeGrade(kNaN, 1.0, 0.1).empty());
    EXPECT_EQ(Perfil::valoresDeGrade(0.0, 1e300, 1.0).size(), size_t(Perfil::kMaxValoresGrade));
    // A step below the spacing of doubles there would repeat one value forever.
    EXPECT_LE(
        Perfil::valoresDeGrade(1e17, 1e17 + 100, 0.2).size(), size_t(Perfil::kMaxValoresGrade));
}

// A straight road of 200 m running east over the plane z = 100 + 0.01·x, its grade from 99 at
// the start to 103 at the end (2 %): cut of 1 m at the start, level at 100 m, fill of 1 m at the
// end. Drawn at (1000, 500), vertical scale 10, text height 2.
struct EstradaReta {
    Terreno::Mdt mdt = teste::plano(-50, -100, 250, 100, 100, 0.01, 0);
    Perfil::Eixo eixo = Perfil::montarEixo({{0, 0}, {200, 0}}, {}, {});
    std::vector<Perfil::Pvi> pvis{{0, 99, 0}, {200, 103, 0}};
    std::vector<Perfil::PontoTerreno> terreno = Perfil::perfilTerreno(mdt, eixo, 10);
    std::vector<Perfil::Nota> notas;

    EstradaReta()
    {
        const Perfil::ParamSecao p = apoio::tipoSimples(7);
        std::vector<Perfil::Secao> secoes;
        for (double d : Perfil::estacasDoEixo(eixo, 20))
            secoes.push_back(Perfil::secao(mdt, eixo, pvis, d, p, 20));
        notas = Perfil::notasDeServico(secoes, 1.0);
    }

    Perfil::Desenho desenhar(double alturaTexto = 2, double intervalo = 20) const
    {
        return Perfil::desenhoPerfil(
            terreno, pvis, notas, eixo.comprimento, intervalo, {1000, 500}, 10, alturaTexto);
    }
};

// Elevations 99 (grade) to 103: the step is passoBonito(4·1.2 + 1, 6) = 1, the grid runs from
// floor(98.5) = 98 to ceil(103.5) = 104, so an elevation z lies at y = 500 + (z − 98)·10.
TEST(DesenhoPerfil, EstradaRetaSobrePlano)
{
    const EstradaReta estrada;
    ASSERT_EQ(estrada.terreno.size(), 21u);
    ASSERT_EQ(estrada.notas.size(), 11u);
    const Perfil::Desenho d = estrada.desenhar();
    apoio::esperarTudoFinito(d);
    const auto Y = [](double z) { return 500 + (z - 98) * 10; };

    // Grid lines, frame sides, nine inner station lines, four band rows and two band sides.
    ASSERT_EQ(d.linhasAuxiliares.size(), 7u + 2u + 9u + 4u + 2u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(d.linhasAuxiliares[i].size(), 2u);
        esperarPonto(d.linhasAuxiliares[i][0], 1000, Y(98 + i));
        esperarPonto(d.linhasAuxiliares[i][1], 1200, Y(98 + i));
        esperarTexto(d.textos[i], 998.8, Y(98 + i), 1.6, kDireita, kMeio);
        EXPECT_EQ(d.textos[i].texto, QString::number(98 + i));
    }
    esperarPonto(d.linhasAuxiliares[7][1], 1000, 560);
    esperarPonto(d.linhasAuxiliares[8][0], 1200, 500);
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        esperarPonto(d.linhasAuxiliares[8 + k][0], 1000 + 20 * k, 500);
        esperarPonto(d.linhasAuxiliares[8 + k][1], 1000 + 20 * k, 560);
    }
    // Band rows at u − j·t, u = 500 − 2.4·2, t = 7.5·2.
    for (int j = 0; j < 4; ++j)
        esperarPonto(d.linhasAuxiliares[18 + j][0], 1000, 495.2 - 15 * j);
    esperarPonto(d.linhasAuxiliares[23][1], 1200, 450.2);

    // A text height of 2 at 20 m labels every station: 0 to 10.
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const Perfil::Texto& t = d.textos[7 + k];
        EXPECT_EQ(t.texto, QString::number(k));
        esperarTexto(t, 1000 + 20 * k, 498.4, 1.6, kCentro, kTopo);
    }
    EXPECT_EQ(d.textos[18].texto, QStringLiteral("TERRENO"));
    EXPECT_EQ(d.textos[19].texto, QStringLiteral("GREIDE"));
    EXPECT_EQ(d.textos[20].texto, QStringLiteral("CORTE (+) / ATERRO (−)"));
    esperarTexto(d.textos[20], 998.4, 495.2 - 2.5 * 15, 1.6, kDireita, kMeio);

    // Band values of every note: terrain, grade, cut (+) or fill (−), with a plus at level.
    struct Banda {
        int nota;
        const char* terreno;
        const char* greide;
        const char* altura;
    } bandas[] = {
        {0, "100,00", "99,00", "+1,00"},
        {5, "101,00", "101,00", "+0,00"},
        {10, "102,00", "103,00", "-1,00"},
    };
    for (const Banda& b : bandas) {
        SCOPED_TRACE(b.nota);
        const std::size_t i = 21 + 3 * b.nota;
        EXPECT_EQ(d.textos[i].texto, QString::fromUtf8(b.terreno));
        EXPECT_EQ(d.textos[i + 1].texto, QString::fromUtf8(b.greide));
        EXPECT_EQ(d.textos[i + 2].texto, QString::fromUtf8(b.altura));
        for (int r = 0; r < 3; ++r)
            esperarTexto(d.textos[i + r], 1000 + 20 * b.nota, 495.2 - (r + 0.5) * 15, 1.5, kCentro,
                kMeio, 90);
    }

    // The terrain: one polyline through every sample.
    ASSERT_EQ(d.linhasTerreno.size(), 1u);
    ASSERT_EQ(d.linhasTerreno[0].size(), 21u);
    for (int k = 0; k <= 20; ++k)
        esperarPonto(d.linhasTerreno[0][k], 1000 + 10 * k, Y(100 + 0.1 * k), 1e-6);

    // The grade sampled 101 times (max(100, 200 / 2) intervals), then the two PVI crosses.
    ASSERT_EQ(d.linhasProjeto.size(), 1u + 4u);
    ASSERT_EQ(d.linhasProjeto[0].size(), 101u);
    for (int k = 0; k <= 100; k += 10)
        esperarPonto(d.linhasProjeto[0][k], 1000 + 2 * k, Y(99 + 0.04 * k), 1e-9);
    esperarPonto(d.linhasProjeto[1][0], 1000 - 0.8, Y(99) - 0.8);
    esperarPonto(d.linhasProjeto[1][1], 1000 + 0.8, Y(99) + 0.8);
    esperarPonto(d.linhasProjeto[2][0], 1000 - 0.8, Y(99) + 0.8);
    esperarPonto(d.linhasProjeto[4][1], 1200 + 0.8, Y(103) - 0.8);

    // The grade label between the two PVIs, along the drawn slope; no PVI label (both are
    // ends); the title last.
    ASSERT_EQ(d.textos.size(), 21u + 33u + 1u + 1u);
    const Perfil::Texto& rampa = d.textos[54];
    EXPECT_EQ(rampa.texto, QStringLiteral("i = 2,00%"));
    esperarTexto(rampa, 1100, (Y(99) + Y(103)) / 2 + 1.8, 1.6, kCentro, kBase,
        std::atan2(40.0, 200.0) * kGraus);
    const Perfil::Texto& titulo = d.textos.back();
    EXPECT_EQ(
        titulo.texto, QStringLiteral("PERFIL LONGITUDINAL — escala vertical 10× a horizontal"));
    esperarTexto(titulo, 1000, 563, 2.4, kEsquerda, kBase);

    EXPECT_DOUBLE_EQ(d.limites.x(), 976);
    EXPECT_NEAR(d.limites.y(), 450.2, 1e-9);
    EXPECT_DOUBLE_EQ(d.limites.width(), 224);
    EXPECT_NEAR(d.limites.height(), 566 - 450.2, 1e-9);
    EXPECT_TRUE(d.regioesCorte.empty() && d.regioesAterro.empty() && d.molduras.empty());
}

// Three text heights over the interval, rounded up: every station at 2 (6 / 20 → 1), every
// second at 10 (30 / 20 → 2), the first and the last always; the same spacing for the notes.
TEST(DesenhoPerfil, EspacamentoDosRotulos)
{
    EstradaReta estrada;
    estrada.eixo = Perfil::montarEixo({{0, 0}, {210, 0}}, {}, {});
    const Perfil::Desenho d = estrada.desenhar(10);
    std::vector<QString> estacas;
    for (const Perfil::Texto& t : d.textos)
        if (t.alinhamentoV == kTopo && t.angulo == 0)
            estacas.push_back(t.texto);
    const std::vector<QString> esperadas{"0", "2", "4", "6", "8", "10", "10+10,00"};
    EXPECT_EQ(estacas, esperadas);
    int valoresDeBanda = 0;
    for (const Perfil::Texto& t : d.textos)
        valoresDeBanda += t.angulo == 90;
    // Notes 0, 2, 4, 6, 8 and the last (10) of the eleven.
    EXPECT_EQ(valoresDeBanda, 3 * 6);
}

TEST(DesenhoPerfil, TerrenoInterrompidoEmTrechos)
{
    struct Caso {
        const char* nome;
        std::vector<bool> temCota;
        std::vector<size_t> trechos;
    } casos[] = {
        {"contínuo", {1, 1, 1, 1}, {4}},
        {"buraco no meio", {1, 1, 0, 1, 1}, {2, 2}},
        {"amostra isolada some", {1, 0, 1, 0, 1, 1}, {2}},
        {"só isoladas", {1, 0, 1}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<Perfil::PontoTerreno> terreno;
        for (size_t i = 0; i < c.temCota.size(); ++i)
            terreno.push_back({10.0 * i, 100.0 + i, bool(c.temCota[i])});
        const Perfil::Desenho d = Perfil::desenhoPerfil(terreno, {}, {}, 100, 20, {0, 0}, 1, 1);
        std::vector<size_t> tamanhos;
        for (const auto& l : d.linhasTerreno)
            tamanhos.push_back(l.size());
        EXPECT_EQ(tamanhos, c.trechos);
        EXPECT_TRUE(d.linhasProjeto.empty());
    }
}

TEST(DesenhoPerfil, MarcasERotulosDosPvis)
{
    const std::vector<Perfil::PontoTerreno> terreno{{0, 100, true}, {400, 104, true}};
    struct Caso {
        const char* nome;
        std::vector<Perfil::Pvi> pvis;
        size_t linhasProjeto;
        std::vector<QString> rotulos;
    } casos[] = {
        {"um PVI: nada do greide", {{100, 102, 0}}, 0, {}},
        {"dois PVIs: duas cruzes, sem rótulo", {{0, 100, 0}, {400, 104, 0}}, 1 + 4, {}},
        {"três PVIs: o do meio com a curva", {{0, 100, 0}, {250, 106, 80}, {400, 103, 0}}, 1 + 6,
            {QStringLiteral("PVI 12+10,00  cota 106,000  L = 80 m")}},
        {"curva nula não se escreve", {{0, 100, 0}, {200, 101.5, 0}, {400, 103, 0}}, 1 + 6,
            {QStringLiteral("PVI 10  cota 101,500")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil::Desenho d = Perfil::desenhoPerfil(terreno, c.pvis, {}, 400, 20, {0, 0}, 5, 1);
        EXPECT_EQ(d.linhasProjeto.size(), c.linhasProjeto);
        std::vector<QString> rotulos;
        int rampas = 0;
        for (const Perfil::Texto& t : d.textos) {
            if (t.texto.startsWith(QStringLiteral("PVI ")))
                rotulos.push_back(t.texto);
            rampas += t.texto.startsWith(QStringLiteral("i = "));
        }
        EXPECT_EQ(rotulos, c.rotulos);
        EXPECT_EQ(rampas, c.pvis.size() < 2 ? 0 : int(c.pvis.size()) - 1);
        if (c.pvis.size() == 3) {
            const Perfil::Texto pvi = textosIguais(d, c.rotulos[0]).at(0);
            // Terrain 100 to 104: step 1, grid bottom 99; the label 2.2 text heights above the
            // PVI drawn at y = (z − 99)·5.
            esperarTexto(pvi, c.pvis[1].d, (c.pvis[1].z - 99) * 5 + 2.2, 0.8, kCentro, kBase);
        }
    }
}

TEST(DesenhoPerfil, NotaSemTerrenoOuSemGreide)
{
    Perfil::Nota semTerreno;
    semTerreno.distancia = 0;
    semTerreno.cotaProjeto = 100.456;
    Perfil::Nota semGreide;
    semGreide.distancia = 20;
    semGreide.temTerreno = true;
    semGreide.cotaTerreno = 101;
    semGreide.cotaProjeto = kNaN;
    semGreide.altura = kNaN;
    Perfil::Nota comTudo;
    comTudo.distancia = 40;
    comTudo.temTerreno = true;
    comTudo.cotaTerreno = 99;
    comTudo.cotaProjeto = 99.5;
    comTudo.altura = -0.5;
    const Perfil::Desenho d
        = Perfil::desenhoPerfil({}, {}, {semTerreno, semGreide, comTudo}, 40, 20, {0, 0}, 10, 1);
    apoio::esperarTudoFinito(d);
    std::vector<QString> banda;
    for (const Perfil::Texto& t : d.textos)
        if (t.angulo == 90)
            banda.push_back(t.texto);
    const std::vector<QString> esperada{
        "—", "100,46", "—", "101,00", "—", "—", "99,00", "99,50", "-0,50"};
    EXPECT_EQ(banda, esperada);
    // Only the note with terrain and grade sets the range: a single elevation, a step of 0,2,
    // labels with one decimal.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+,\\d$")).match(d.textos.front().texto).hasMatch())
        << d.textos.front().texto.toStdString();
}

TEST(DesenhoPerfil, NadaParaDesenhar)
{
    const EstradaReta estrada;
    const std::vector<Perfil::PontoTerreno> semCota{{0, 0, false}, {10, 0, false}};
    Perfil::Nota semTerreno;
    semTerreno.cotaProjeto = 100;
    struct Caso {
        const char* nome;
        std::vector<Perfil::PontoTerreno> terreno;
        std::vector<Perfil::Nota> notas;
        double comprimento;
        QPointF origem;
        double escala;
        double altura;
    } casos[] = {
        {"sem cota alguma", semCota, {semTerreno}, 200, {0, 0}, 10, 2},
        {"comprimento zero", estrada.terreno, estrada.notas, 0, {0, 0}, 10, 2},
        {"comprimento negativo", estrada.terreno, estrada.notas, -5, {0, 0}, 10, 2},
        {"comprimento NaN", estrada.terreno, estrada.notas, kNaN, {0, 0}, 10, 2},
        {"comprimento infinito", estrada.terreno, estrada.notas, kInf, {0, 0}, 10, 2},
        {"origem NaN", estrada.terreno, estrada.notas, 200, {kNaN, 0}, 10, 2},
        {"escala infinita", estrada.terreno, estrada.notas, 200, {0, 0}, kInf, 2},
        {"texto NaN", estrada.terreno, estrada.notas, 200, {0, 0}, 10, kNaN},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil::Desenho d = Perfil::desenhoPerfil(
            c.terreno, estrada.pvis, c.notas, c.comprimento, 20, c.origem, c.escala, c.altura);
        EXPECT_TRUE(apoio::vazio(d));
        EXPECT_TRUE(d.limites.isNull());
    }
}

// A road shorter than its interval has its two ends as stations (0 and 15 m), labelled and
// without station lines; one shorter than a micrometre has a single station.
TEST(DesenhoPerfil, EstradaDeUmaOuDuasEstacas)
{
    const std::vector<Perfil::PontoTerreno> terreno{{0, 100, true}, {15, 101, true}};
    std::vector<QString> rotulos;
    const Perfil::Desenho curta = Perfil::desenhoPerfil(terreno, {}, {}, 15, 20, {0, 0}, 1, 1);
    for (const Perfil::Texto& t : curta.textos)
        if (t.alinhamentoV == kTopo)
            rotulos.push_back(t.texto);
    EXPECT_EQ(rotulos, (std::vector<QString>{"0", "0+15,00"}));
    // No vertical line strictly inside the frame.
    for (const std::vector<QPointF>& l : curta.linhasAuxiliares)
        EXPECT_FALSE(l[0].x() == l[1].x() && l[0].x() > 0 && l[0].x() < 15) << l[0].x();

    rotulos.clear();
    const Perfil::Desenho minima = Perfil::desenhoPerfil(terreno, {}, {}, 1e-7, 20, {0, 0}, 1, 1);
    for (const Perfil::Texto& t : minima.textos)
        if (t.alinhamentoV == kTopo)
            rotulos.push_back(t.texto);
    EXPECT_EQ(rotulos, (std::vector<QString>{"0"}));
}

// Values that are not finite leave gaps and dashes, never a coordinate at infinity; a tiny
// interval or a huge length comes back at once.
TEST(DesenhoPerfil, ValoresNaoFinitosELimites)
{
    const EstradaReta estrada;
    std::vector<Perfil::PontoTerreno> terreno = estrada.terreno;
    terreno[5].z = kNaN;
    terreno[9].z = kInf;
    const std::vector<std::vector<Perfil::Pvi>> greides{
        {{0, 99, 0}, {100, kNaN, 0}, {200, 103, 0}},
        {{0, 99, 0}, {100, kInf, 40}, {200, 103, 0}},
        {{0, 99, 0}, {100, 101, kInf}, {200, 103, 0}},
        {{0, 99, 0}, {kNaN, 101, 0}, {200, 103, 0}},
        {{0, 1e308, 0}, {200, -1e308, 0}},
    };
    for (const auto& pvis : greides) {
        SCOPED_TRACE(pvis[1].z);
        const Perfil::Desenho d
            = Perfil::desenhoPerfil(terreno, pvis, estrada.notas, 200, 20, {1000, 500}, 10, 2);
        apoio::esperarTudoFinito(d);
        EXPECT_EQ(d.linhasTerreno.size(), 3u);
    }

    const auto inicio = std::chrono::steady_clock::now();
    for (const double intervalo : {1e-9, 0.0, -20.0, kNaN, kInf}) {
        SCOPED_TRACE(intervalo);
        const Perfil::Desenho d = Perfil::desenhoPerfil(
            estrada.terreno, estrada.pvis, estrada.notas, 200, intervalo, {0, 0}, 10, 2);
        apoio::esperarTudoFinito(d);
        // Grid, frame and band table only: no station lines, no station labels.
        EXPECT_EQ(d.linhasAuxiliares.size(), 7u + 2u + 6u);
    }
    // Two million kilometres: the grade is sampled at the bound, the stations are past theirs.
    const Perfil::Desenho longo = Perfil::desenhoPerfil(
        {{0, 100, true}}, {{0, 100, 0}, {2e9, 120, 0}}, {}, 2e9, 20, {0, 0}, 10, 2);
    ASSERT_EQ(longo.linhasProjeto.size(), 1u + 4u);
    EXPECT_EQ(longo.linhasProjeto[0].size(), Perfil::kMaxEstacas + 1);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
}

// ---------------------------------------------------------------------------------------------
// Mass diagram.

std::vector<Perfil::Nota> notas(
    const std::vector<double>& distancias, const std::vector<double>& ordenadas)
{
    std::vector<Perfil::Nota> n(distancias.size());
    for (size_t i = 0; i < n.size(); ++i) {
        n[i].distancia = distancias[i];
        n[i].bruckner = ordenadas[i];
        n[i].rotulo = Perfil::nomeEstaca(distancias[i], 20);
    }
    return n;
}

// Ordinates 0, 300, 100, −200 at 0, 20, 40, 60 m, drawn at the origin with 0.01 drawing units
// per m³ and text height 1: the curve from y = −2 to y = 3.
TEST(DesenhoMassas, CurvaEixosEstacasExtremosEPassagem)
{
    const Perfil::Desenho d = Perfil::desenhoMassas(
        notas({0, 20, 40, 60}, {0, 300, 100, -200}), 60, 20, {0, 0}, 0.01, 1);
    apoio::esperarTudoFinito(d);
    ASSERT_EQ(d.linhasProjeto.size(), 1u);
    const std::vector<QPointF> curva{{0, 0}, {20, 3}, {40, 1}, {60, -2}};
    ASSERT_EQ(d.linhasProjeto[0].size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        esperarPonto(d.linhasProjeto[0][i], curva[i].x(), curva[i].y());

    // Zero line, value axis, four station lines, six ticks (−200 … 300 by 100), one mark.
    ASSERT_EQ(d.linhasAuxiliares.size(), 2u + 4u + 6u + 1u);
    esperarPonto(d.linhasAuxiliares[0][1], 60, 0);
    esperarPonto(d.linhasAuxiliares[1][0], 0, -2);
    esperarPonto(d.linhasAuxiliares[1][1], 0, 3);
    for (int k = 0; k < 4; ++k) {
        esperarPonto(d.linhasAuxiliares[2 + k][0], 20 * k, -2);
        esperarPonto(d.linhasAuxiliares[2 + k][1], 20 * k, 3);
        EXPECT_EQ(d.textos[k].texto, QString::number(k));
        esperarTexto(d.textos[k], 20 * k, -3.2, 0.8, kCentro, kBase);
    }
    for (int i = 0; i < 6; ++i) {
        const double v = -200 + 100 * i;
        esperarPonto(d.linhasAuxiliares[6 + i][0], -0.5, v * 0.01);
        esperarPonto(d.linhasAuxiliares[6 + i][1], 0, v * 0.01);
        EXPECT_EQ(d.textos[4 + i].texto, QString::number(v));
        esperarTexto(d.textos[4 + i], -0.8, v * 0.01, 0.7, kDireita, kMeio);
    }

    EXPECT_EQ(d.textos[10].texto, QStringLiteral("máx. 300 m³ (est. 1)"));
    esperarTexto(d.textos[10], 20, 3.8, 0.8, kCentro, kBase);
    EXPECT_EQ(d.textos[11].texto, QStringLiteral("mín. -200 m³ (est. 3)"));
    esperarTexto(d.textos[11], 60, -2.8, 0.8, kCentro, kTopo);

    // 100 at 40 m and −200 at 60 m cross zero a third of the way: 46,67 m.
    const double pp = 40 + 20.0 / 3;
    esperarPonto(d.linhasAuxiliares[12][0], pp, -0.6);
    esperarPonto(d.linhasAuxiliares[12][1], pp, 0.6);
    EXPECT_EQ(d.textos[12].texto, QStringLiteral("PP 2+6,67"));
    esperarTexto(d.textos[12], pp, 0.8, 0.6, kCentro, kBase);

    ASSERT_EQ(d.textos.size(), 15u);
    EXPECT_EQ(d.textos[13].texto,
        QStringLiteral("DIAGRAMA DE MASSAS (BRÜCKNER) — saldo acumulado corte − aterro corrigido"));
    esperarTexto(d.textos[13], 0, 6, 1.1, kEsquerda, kBase);
    EXPECT_EQ(d.textos[14].texto,
        QStringLiteral("escala vertical: 1 m no desenho = 100 m³ · PP = ponto de passagem (corte "
                       "e aterro se compensam)"));
    esperarTexto(d.textos[14], 0, 4.6, 0.7, kEsquerda, kBase);
    EXPECT_EQ(d.limites, QRectF(0, -2, 60, 5));
}

TEST(DesenhoMassas, PontosDePassagemEEmpates)
{
    struct Caso {
        const char* nome;
        std::vector<double> x, v;
        std::vector<QString> passagens;
    } casos[] = {
        {"cem e menos cinquenta em 30 m", {0, 30}, {100, -50}, {"PP 1"}},
        {"tudo zero", {0, 20, 40}, {0, 0, 0}, {}},
        {"zero não é passagem", {0, 20, 40}, {10, 0, -10}, {}},
        {"vai e volta", {0, 20, 40}, {-20, 20, -20}, {"PP 0+10,00", "PP 1+10,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil::Desenho d = Perfil::desenhoMassas(notas(c.x, c.v), 40, 20, {0, 0}, 0.1, 1);
        ASSERT_EQ(d.linhasProjeto.size(), 1u);
        std::vector<QString> passagens;
        for (const Perfil::Texto& t : d.textos)
            if (t.texto.startsWith(QStringLiteral("PP ")))
                passagens.push_back(t.texto);
        EXPECT_EQ(passagens, c.passagens);
    }
    // Two equal greatest ordinates: the first is labelled.
    std::vector<Perfil::Nota> n = notas({0, 20, 40, 60}, {50, 80, 80, 10});
    const Perfil::Desenho d = Perfil::desenhoMassas(n, 60, 20, {0, 0}, 0.1, 1);
    const std::vector<Perfil::Texto> maximo
        = textosIguais(d, QStringLiteral("máx. 80 m³ (est. 1)"));
    ASSERT_EQ(maximo.size(), 1u);
    EXPECT_DOUBLE_EQ(maximo[0].posicao.x(), 20);
    // All positive: the minimum is the first note, and zero still inside the extent.
    EXPECT_EQ(textosIguais(d, QStringLiteral("mín. 10 m³ (est. 3)")).size(), 1u);
    EXPECT_EQ(d.limites, QRectF(0, 0, 60, 8));
}

TEST(DesenhoMassas, NadaParaDesenharEEstacasLimitadas)
{
    EXPECT_TRUE(apoio::vazio(Perfil::desenhoMassas(notas({0}, {5}), 20, 20, {0, 0}, 1, 1)));
    EXPECT_TRUE(apoio::vazio(Perfil::desenhoMassas({}, 20, 20, {0, 0}, 1, 1)));
    const std::vector<Perfil::Nota> duas = notas({0, 20}, {0, 10});
    for (const double L : {0.0, -1.0, kNaN, kInf})
        EXPECT_TRUE(apoio::vazio(Perfil::desenhoMassas(duas, L, 20, {0, 0}, 1, 1))) << L;
    EXPECT_TRUE(apoio::vazio(Perfil::desenhoMassas(duas, 20, 20, {kInf, 0}, 1, 1)));

    // Station lines: about fifteen whatever the length; none for an interval with no stations,
    // nor past 32 bits of them.
    struct Caso {
        double comprimento, intervalo;
        size_t linhas;
    } casos[] = {
        {20, 20, 2},
        {1000, 20, 13},  // 50 stations every 4: 0, 4, …, 48
        {1000, 1e-9, 0}, // 10^12 stations
        {1, 1e-9, 15},   // 10^9 stations every 66,666,667
        {20, 0, 0},
        {20, -20, 0},
        {20, kNaN, 0},
        {20, kInf, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.intervalo);
        const Perfil::Desenho d = Perfil::desenhoMassas(
            notas({0, c.comprimento}, {0, 10}), c.comprimento, c.intervalo, {0, 0}, 1, 1);
        apoio::esperarTudoFinito(d);
        size_t estacas = 0;
        for (const auto& l : d.linhasAuxiliares)
            estacas += l[0].x() == l[1].x() && l[0].y() == 0 && l[1].y() == 10;
        // The value axis is one such line too.
        EXPECT_EQ(estacas, c.linhas + 1);
    }
}

TEST(DesenhoMassas, OrdenadasNaoFinitasDeixamLacuna)
{
    const Perfil::Desenho d = Perfil::desenhoMassas(
        notas({0, 20, 40, 60, 80}, {0, 50, kNaN, -40, kInf}), 80, 20, {0, 0}, 0.1, 1);
    apoio::esperarTudoFinito(d);
    // 0 → 50, a gap, then −40 alone (dropped): one piece of two points.
    ASSERT_EQ(d.linhasProjeto.size(), 1u);
    EXPECT_EQ(d.linhasProjeto[0].size(), 2u);
    EXPECT_EQ(textosIguais(d, QStringLiteral("mín. -40 m³ (est. 3)")).size(), 1u);
    // Zero scale: "1 m = ∞ m³" is shown as a dash.
    const Perfil::Desenho plano
        = Perfil::desenhoMassas(notas({0, 20}, {0, 10}), 20, 20, {0, 0}, 0, 1);
    apoio::esperarTudoFinito(plano);
}

} // namespace
