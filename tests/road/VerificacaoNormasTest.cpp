// The design-norm check: a compliant road passes every item; the same road with one defect of
// each kind gives exactly that finding with its texts; the edge rules of each check; the check
// table.

#include "Perfil.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using Perfil::Verificacao;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

QString t(const char16_t* texto)
{
    return QString::fromUtf16(texto);
}

// One line per item, so that a failing comparison shows every text.
std::string linha(const Verificacao& v)
{
    // Joins the level, read as a plain number, and the five texts in field order, so any text
    // mismatch appears in the failure message. The remark comes last, which lets a caller append
    // extra text to it.
    const QString barra = QStringLiteral(" | ");
    return (QString::number(v.nivel) + barra + v.item + barra + v.onde + barra + v.valor + barra
        + v.limite + barra + v.observacao)
        .toStdString();
}

// Converts each item to its one-line text, keeping the order, so two result lists can be compared
// as whole vectors of strings.
std::vector<std::string> linhas(const std::vector<Verificacao>& itens)
{
    std::vector<std::string> r;
    for (const Verificacao& v : itens)
        r.push_back(linha(v));
    return r;
}

// Builds an expected item from UTF-16 literals. The remark defaults to an empty string, which
// `achados` treats as no remark.
Verificacao esperado(Verificacao::Nivel nivel, const char16_t* item, const char16_t* onde,
    const char16_t* valor, const char16_t* limite, const char16_t* observacao = u"")
{
    Verificacao v;
    v.nivel = nivel;
    v.item = t(item);
    v.onde = t(onde);
    v.valor = t(valor);
    v.limite = t(limite);
    v.observacao = t(observacao);
    return v;
}

// What a check found: the items that do not pass, or that carry a remark.
std::vector<Verificacao> achados(const std::vector<Verificacao>& itens)
{
    // Keeps an item when its level is other than Atende, or when it passes but has a non-empty
    // remark. A fully compliant road therefore gives an empty list.
    std::vector<Verificacao> r;
    std::copy_if(itens.begin(), itens.end(), std::back_inserter(r), [](const Verificacao& v) {
        return v.nivel != Verificacao::Atende || !v.observacao.isEmpty();
    });
    return r;
}

// Builds a cross-section note at distance `d`. In the drainage cases a positive `altura` counts as
// cut and a negative one as fill, and `temTerreno = false` marks a note with no terrain.
Perfil::Nota nota(double d, double altura, bool temTerreno = true)
{
    Perfil::Nota n;
    n.distancia = d;
    n.altura = altura;
    n.temTerreno = temTerreno;
    return n;
}

// Builds a horizontal curve. `ls` = 0 means a circular curve, and such a curve gets no
// spiral-length item.
Perfil::CurvaHorizontal curva(int pi, double raio, double estacaTs, double ls)
{
    Perfil::CurvaHorizontal c;
    c.pi = pi;
    c.raio = raio;
    c.estacaTs = estacaTs;
    c.ls = ls;
    return c;
}

// Holds every input of `verificarNormas`, so each test changes one field of the compliant road and
// runs the same call.
struct Projeto {
    Perfil::Eixo eixo;
    std::vector<Perfil::Pvi> pvis;
    std::vector<Perfil::Nota> notas;
    Perfil::ParamSecao param;
    Perfil::Classe classe = Perfil::ClasseII;
    Perfil::Relevo relevo = Perfil::Ondulado;
    Perfil::Norma norma = Perfil::Dnit;
    // The station interval in metres, used for the station names in the texts: 825.25 / 20 = 41
    // remainder 5.25 gives "41+5,25", and 2410 gives "120+10,00".
    double intervalo = 20;

    std::vector<Verificacao> verificar() const
    {
        return Perfil::verificarNormas(eixo, pvis, notas, param, classe, relevo, intervalo, norma);
    }
};

// A Classe II road in rolling relief at 80 km/h (DNIT: minimum radius 229.06 m at 8 %, lane
// 3.50 m, shoulder 2.50 m, maximum grade 5 %, K of crests 29 (desirable 48), of sags 24 (32)).
//   curves: C1 at PI1, R = 600 m with 80 m spirals (minimum 45 m), from station 825.25;
//           C2 at PI2, R = 400 m, circular, from 2410.
//   PVIs:   0 (100)  —2 %→  600 (112, L 200)  —−1.5 %→  1400 (100, L 300)  —1 %→  2000 (106)
//           a crest of A = −3.5 (K 57.1) and a sag of A = 2.5 (K 120); given out of order.
//   notes:  the axis in cut at 300, 1000 and 1700.
Projeto conforme()
{
    Projeto p;
    p.eixo.curvas = {curva(1, 600, 825.25, 80), curva(2, 400, 2410, 0)};
    // PVIs given as {distance, elevation, L}. They are listed out of order on purpose, and the
    // check must sort them by distance; PvisForaDeOrdem depends on this list.
    p.pvis = {{1400, 100, 300}, {0, 100, 0}, {2000, 106, 0}, {600, 112, 200}};
    // Each note is 1 m in cut. The grades of 2 %, 1.5 % and 1 % all stay above the drainage
    // minimum, so no drainage item appears until a test flattens a grade.
    p.notas = {nota(300, 1.0), nota(1000, 1.0), nota(1700, 1.0)};
    p.param.larguraPlataforma = 14;
    // A side width of -1 comes out as half the 14 m platform, which is the 7,00 m in the expected
    // lines.
    p.param.larguraEsquerda = -1;
    p.param.larguraDireita = -1;
    p.param.velocidadeDiretriz = 80;
    p.param.superelevacaoMaxima = 0.08;
    return p;
}

// Finds a PVI by exact distance in either order. Callers pass only distances that `conforme()`
// contains.
Perfil::Pvi& pvi(Projeto& p, double d)
{
    return *std::find_if(
        p.pvis.begin(), p.pvis.end(), [d](const Perfil::Pvi& v) { return v.d == d; });
}

TEST(VerificarNormas, ProjetoConformeNaoTemAchados)
{
    // The item order is speed, left width, right width, then each curve's radius with its spiral
    // when `ls` > 0, then the grades, then K and L for each interior PVI.
    const std::vector<Verificacao> itens = conforme().verificar();
    // Speed, two widths, C1 radius and spiral, C2 radius, three grades, K and L at two PVIs.
    EXPECT_EQ(itens.size(), 13u);
    EXPECT_TRUE(achados(itens).empty()) << ::testing::PrintToString(linhas(achados(itens)));

    // Worked values behind the expected texts: grade (112 − 100) / 600 = 2 %; crest A = −1.5 − 2 =
    // −3.5 with K = 200 / 3.5 = 57.1; sag A = 1 − (−1.5) = 2.5 with K = 300 / 2.5 = 120. The 48 m
    // length floor is 0.6 × 80.
    const std::vector<std::string> esperados = linhas({
        esperado(Verificacao::Atende, u"Velocidade diretriz", u"projeto", u"80 km/h", u"≥ 70 km/h"),
        esperado(Verificacao::Atende, u"Largura à esquerda (eixo → bordo)", u"seção-tipo",
            u"7,00 m", u"faixa ≥ 3,50 m + acostamento 2,50 m"),
        esperado(Verificacao::Atende, u"Largura à direita (eixo → bordo)", u"seção-tipo", u"7,00 m",
            u"faixa ≥ 3,50 m + acostamento 2,50 m"),
        esperado(Verificacao::Atende, u"Raio da curva horizontal", u"C1 (PI1) · est. 41+5,25",
            u"600,0 m", u"≥ 229,1 m (e máx. 8 %)"),
        esperado(Verificacao::Atende, u"Comprimento da espiral", u"C1 (PI1) · est. 41+5,25",
            u"80,0 m", u"≥ 45 m"),
        esperado(Verificacao::Atende, u"Raio da curva horizontal", u"C2 (PI2) · est. 120+10,00",
            u"400,0 m", u"≥ 229,1 m (e máx. 8 %)"),
        esperado(Verificacao::Atende, u"Rampa", u"est. 0 a 30", u"2,00 %", u"≤ 5,0 %"),
        esperado(Verificacao::Atende, u"Rampa", u"est. 30 a 70", u"-1,50 %", u"≤ 5,0 %"),
        esperado(Verificacao::Atende, u"Rampa", u"est. 70 a 100", u"1,00 %", u"≤ 5,0 %"),
        esperado(Verificacao::Atende, u"K da curva vertical convexa", u"PVI 1 · est. 30", u"57,1",
            u"≥ 29,0 (desejável 48,0) · parada 110 m"),
        esperado(Verificacao::Atende, u"Comprimento da curva vertical", u"PVI 1 · est. 30",
            u"200,0 m", u"≥ 48 m (0,6·V)"),
        esperado(Verificacao::Atende, u"K da curva vertical côncava", u"PVI 2 · est. 70", u"120,0",
            u"≥ 24,0 (desejável 32,0) · parada 110 m"),
        esperado(Verificacao::Atende, u"Comprimento da curva vertical", u"PVI 2 · est. 70",
            u"300,0 m", u"≥ 48 m (0,6·V)"),
    });
    // Compares the full texts as well as the empty findings, so any change in order, number format
    // or rounding fails here.
    EXPECT_EQ(linhas(itens), esperados);
}

// The compliant road with one defect each: exactly that finding, with its texts.
TEST(VerificarNormas, UmDefeitoDeCadaTipo)
{
    struct Caso {
        const char* nome;
        // A function pointer to a capture-free lambda that changes one field of a fresh compliant
        // road.
        void (*defeito)(Projeto&);
        Verificacao achado;
    };
    // Only interior PVIs get K and L items. "curva passa do último PVI" uses L = 1300, whose half
    // of 650 m goes past the PVI at 2000, 600 m away.
    const Caso casos[] = {
        {"velocidade abaixo da mínima", [](Projeto& p) { p.param.velocidadeDiretriz = 60; },
            esperado(Verificacao::Atencao, u"Velocidade diretriz", u"projeto", u"60 km/h",
                u"≥ 70 km/h", u"abaixo da mínima da Classe II em relevo ondulado")},
        {"sem acostamento", [](Projeto& p) { p.param.larguraEsquerda = 5; },
            esperado(Verificacao::Atencao, u"Largura à esquerda (eixo → bordo)", u"seção-tipo",
                u"5,00 m", u"faixa ≥ 3,50 m + acostamento 2,50 m",
                u"cabe a faixa, mas não o acostamento")},
        {"sem faixa", [](Projeto& p) { p.param.larguraDireita = 3; },
            esperado(Verificacao::NaoAtende, u"Largura à direita (eixo → bordo)", u"seção-tipo",
                u"3,00 m", u"faixa ≥ 3,50 m + acostamento 2,50 m", u"menor que a faixa mínima")},
        {"raio pequeno", [](Projeto& p) { p.eixo.curvas[1].raio = 200; },
            esperado(Verificacao::NaoAtende, u"Raio da curva horizontal",
                u"C2 (PI2) · est. 120+10,00", u"200,0 m", u"≥ 229,1 m (e máx. 8 %)")},
        {"espiral curta", [](Projeto& p) { p.eixo.curvas[0].ls = 40; },
            esperado(Verificacao::Atencao, u"Comprimento da espiral", u"C1 (PI1) · est. 41+5,25",
                u"40,0 m", u"≥ 45 m")},
        {"aviso do eixo",
            [](Projeto& p) { p.eixo.avisos = {t(u"PI3: o raio não cabe entre as tangentes")}; },
            esperado(Verificacao::NaoAtende, u"Curva horizontal", u"eixo", u"", u"",
                u"PI3: o raio não cabe entre as tangentes")},
        // 6 % on the first grade; the crest grows to A = −7.5 and gets L = 240 (K 32).
        {"rampa forte",
            [](Projeto& p) {
                // With z = 76 at station 0, the first grade is (112 − 76) / 600 = 6 %. The L of
                // 240 keeps the crest at K = 240 / 7.5 = 32, above its minimum of 29, so the grade
                // is the only finding.
                pvi(p, 0).z = 76;
                pvi(p, 600).L = 240;
            },
            esperado(Verificacao::NaoAtende, u"Rampa", u"est. 0 a 30", u"6,00 %", u"≤ 5,0 %")},
        // The last grade at 0.4 % over the note in cut at 1700.
        {"corte sem drenagem", [](Projeto& p) { pvi(p, 2000).z = 102.4; },
            esperado(Verificacao::Atencao, u"Rampa mínima em corte (drenagem)", u"est. 70 a 100",
                u"0,40 %", u"≥ 0,50 %",
                u"trecho em corte quase plano: a água não escoa pela sarjeta")},
        {"K curto", [](Projeto& p) { pvi(p, 1400).L = 50; },
            esperado(Verificacao::NaoAtende, u"K da curva vertical côncava", u"PVI 2 · est. 70",
                u"20,0", u"≥ 24,0 (desejável 32,0) · parada 110 m",
                u"L mínimo para este PVI: 60 m")},
        // The last grade at −1 %: a sag of A = 0.5 with K = 80 but a curve shorter than 0.6·V.
        {"curva vertical curta",
            [](Projeto& p) {
                // (94 − 100) / 600 = −1 %, giving A = −1 − (−1.5) = 0.5. L = 40 gives K = 80,
                // which passes, but 40 m is below 0.6 × 80 = 48 m.
                pvi(p, 2000).z = 94;
                pvi(p, 1400).L = 40;
            },
            esperado(Verificacao::Atencao, u"Comprimento da curva vertical", u"PVI 2 · est. 70",
                u"40,0 m", u"≥ 48 m (0,6·V)")},
        {"curva passa do último PVI", [](Projeto& p) { pvi(p, 1400).L = 1300; },
            esperado(Verificacao::NaoAtende, u"Curva vertical", u"PVI 2 · est. 70", u"1.300,0 m",
                u"", u"a curva passa do PVI vizinho ou encosta na curva seguinte")},
        {"quebra sem curva", [](Projeto& p) { pvi(p, 1400).L = 0; },
            esperado(Verificacao::NaoAtende, u"Curva vertical", u"PVI 2 · est. 70",
                u"sem curva (A = 2,50 %)", u"L ≥ 60 m", u"quebra no greide")},
    };
    // Each case starts from a new compliant road, so one defect never carries over into the next
    // case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Projeto p = conforme();
        c.defeito(p);
        // Compares only the findings, so each defect must produce exactly one non-passing or
        // remarked item and leave all others clean. In "K curto", 24 × 2.5 = 60 m is the L named
        // in the remark.
        EXPECT_EQ(linhas(achados(p.verificar())), linhas({c.achado}));
    }
}

TEST(VerificarNormas, SemEixoSemPvisSemNotas)
{
    Perfil::ParamSecao param;
    param.larguraPlataforma = 14;
    param.larguraEsquerda = -1;
    // Here a side width of 0 is kept as given and not derived from the platform, unlike -1.
    param.larguraDireita = 0;
    param.velocidadeDiretriz = 80;
    const std::vector<Verificacao> itens = Perfil::verificarNormas(
        Perfil::Eixo{}, {}, {}, param, Perfil::ClasseII, Perfil::Ondulado, 20, Perfil::Dnit);
    // With no curves, PVIs or notes, only the three project items remain: speed and the two
    // widths.
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].item, t(u"Velocidade diretriz"));
    EXPECT_EQ(itens[1].valor, t(u"7,00 m"));
    // A side width of 0 stays 0.
    EXPECT_EQ(itens[2].valor, t(u"0,00 m"));
    EXPECT_EQ(itens[2].nivel, Verificacao::NaoAtende);
}

TEST(VerificarNormas, Larguras)
{
    struct Caso {
        const char* nome;
        Perfil::Classe classe;
        Perfil::Relevo relevo;
        bool pistaDupla, duplicacao;
        double esquerda, direita;
        Verificacao esquerdo, direito;
    };
    // The left/right texts switch to "pista esquerda/direita" only when `pistaDupla` is set, and
    // to "2 faixas" for a dual road or a duplication. Worked sums: 2 × 3.30 = 6.60 m does not fit
    // in 5 m, 6.60 + 2.00 = 8.60 m is more than 7 m, and 2 × 3.60 + 3.00 = 10.20 m, where 10.10 m
    // falls short.
    const Caso casos[] = {
        {"classe de pista dupla sem pista dupla", Perfil::ClasseIA, Perfil::Plano, false, false,
            7.0, 7.0,
            esperado(Verificacao::Atende, u"Largura à esquerda (eixo → bordo)", u"seção-tipo",
                u"7,00 m", u"faixa ≥ 3,60 m + acostamento 3,00 m",
                u"classe de pista dupla: marque Pista dupla na seção-tipo"),
            esperado(Verificacao::Atende, u"Largura à direita (eixo → bordo)", u"seção-tipo",
                u"7,00 m", u"faixa ≥ 3,60 m + acostamento 3,00 m",
                u"classe de pista dupla: marque Pista dupla na seção-tipo")},
        // Two lanes for a duplication: 6.60 m of lanes do not fit in 5 m; the right side
        // holds them but not the shoulder.
        {"duplicação", Perfil::ClasseIII, Perfil::Ondulado, false, true, 5.0, 7.0,
            esperado(Verificacao::NaoAtende, u"Largura à esquerda (eixo → bordo)", u"seção-tipo",
                u"5,00 m", u"2 faixas ≥ 2 × 3,30 m + acostamento 2,00 m", u"não cabem as 2 faixas"),
            esperado(Verificacao::Atencao, u"Largura à direita (eixo → bordo)", u"seção-tipo",
                u"7,00 m", u"2 faixas ≥ 2 × 3,30 m + acostamento 2,00 m",
                u"cabe a faixa, mas não o acostamento")},
        // The exact sum of lanes and shoulder passes; a dual class marked dual has no reminder.
        {"pista dupla", Perfil::Classe0, Perfil::Ondulado, true, false, 10.2, 10.1,
            esperado(Verificacao::Atende, u"Largura da pista esquerda", u"seção-tipo", u"10,20 m",
                u"2 faixas ≥ 2 × 3,60 m + acostamento 3,00 m"),
            esperado(Verificacao::Atencao, u"Largura da pista direita", u"seção-tipo", u"10,10 m",
                u"2 faixas ≥ 2 × 3,60 m + acostamento 3,00 m",
                u"cabe a faixa, mas não o acostamento")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Perfil::ParamSecao param;
        // A speed of 120 keeps the speed item out of these cases. No platform width is set, so
        // each side uses only its explicit width.
        param.velocidadeDiretriz = 120;
        param.pistaDupla = c.pistaDupla;
        param.duplicacao = c.duplicacao;
        param.larguraEsquerda = c.esquerda;
        param.larguraDireita = c.direita;
        const std::vector<Verificacao> itens
            = Perfil::verificarNormas({}, {}, {}, param, c.classe, c.relevo, 20, Perfil::Dnit);
        // Indexes 1 and 2 are the left and right widths. Index 0 is always the speed item.
        ASSERT_EQ(itens.size(), 3u);
        EXPECT_EQ(linha(itens[1]), linha(c.esquerdo));
        EXPECT_EQ(linha(itens[2]), linha(c.direito));
    }
}

TEST(VerificarNormas, VelocidadeDaClasse)
{
    Perfil::ParamSecao param;
    param.velocidadeDiretriz = 60;
    const Verificacao v = Perfil::verificarNormas(
        {}, {}, {}, param, Perfil::Classe0, Perfil::Plano, 20, Perfil::Dnit)[0];
    EXPECT_EQ(linha(v),
        linha(esperado(Verificacao::Atencao, u"Velocidade diretriz", u"projeto", u"60 km/h",
            u"≥ 120 km/h", u"abaixo da mínima da Classe 0 em relevo plano")));
    // The minimum itself passes.
    param.velocidadeDiretriz = 120;
    // Equality with the class minimum passes. The check is ≥, not >.
    EXPECT_EQ(Perfil::verificarNormas(
                  {}, {}, {}, param, Perfil::Classe0, Perfil::Plano, 20, Perfil::Dnit)[0]
                  .nivel,
        Verificacao::Atende);
}

TEST(VerificarNormas, CurvasHorizontais)
{
    Perfil::ParamSecao param;
    param.larguraPlataforma = 20;
    param.larguraEsquerda = param.larguraDireita = -1;
    param.velocidadeDiretriz = 80;
    param.superelevacaoMaxima = 0.08;
    Perfil::Eixo eixo;
    // R = 300 with a 60 m spiral at 80 km/h: 0.036 × 80³ / 300 = 61.44, so 65 m at least.
    eixo.curvas = {curva(3, 300, 0, 60)};
    std::vector<Verificacao> itens = Perfil::verificarNormas(
        eixo, {}, {}, param, Perfil::ClasseII, Perfil::Ondulado, 20, Perfil::Dnit);
    // Speed, two widths, the radius and the spiral. The location uses the curve's `pi` (PI3) and
    // counts curves from C1 in list order, with station 0 printed without a remainder.
    ASSERT_EQ(itens.size(), 5u);
    EXPECT_EQ(itens[3].onde, t(u"C1 (PI3) · est. 0"));
    EXPECT_EQ(itens[4].nivel, Verificacao::Atencao);
    EXPECT_EQ(itens[4].valor, t(u"60,0 m"));
    EXPECT_EQ(itens[4].limite, t(u"≥ 65 m"));

    // DER/SP at 8 %, 90 km/h: 312.5 m exactly passes, a little less does not; thousands are
    // grouped.
    param.velocidadeDiretriz = 90;
    // Circular curves only, so each curve gives a radius item and no spiral item, which makes 3 +
    // 3 = 6 items. 312.4 m sits just under the 312.5 m limit.
    eixo.curvas = {curva(1, 312.5, 0, 0), curva(2, 312.4, 100, 0), curva(3, 1200, 200, 0)};
    itens = Perfil::verificarNormas(
        eixo, {}, {}, param, Perfil::ClasseII, Perfil::Ondulado, 20, Perfil::DerSp);
    ASSERT_EQ(itens.size(), 6u);
    EXPECT_EQ(itens[3].nivel, Verificacao::Atende);
    EXPECT_EQ(itens[3].limite, t(u"≥ 312,5 m (e máx. 8 %)"));
    EXPECT_EQ(itens[4].nivel, Verificacao::NaoAtende);
    // Values of 1000 or more group thousands with a dot and use a comma for decimals.
    EXPECT_EQ(itens[5].valor, t(u"1.200,0 m"));
}

TEST(VerificarNormas, Rampas)
{
    Perfil::ParamSecao param;
    param.larguraEsquerda = param.larguraDireita = 10;
    param.velocidadeDiretriz = 40;
    const auto verificar
        = [&](const std::vector<Perfil::Pvi>& pvis, const std::vector<Perfil::Nota>& notas,
              Perfil::Classe classe, Perfil::Relevo relevo, Perfil::Norma norma) {
              std::vector<Verificacao> itens
                  = Perfil::verificarNormas({}, pvis, notas, param, classe, relevo, 20, norma);
              // Drops the speed and two width items. The widths of 10 m are set so that those
              // three items always come first.
              itens.erase(itens.begin(), itens.begin() + 3);
              return itens;
          };

    // 9 % over 350 m, DER/SP, Classe IV-B in mountains (10 %): passes, with the remark.
    std::vector<Verificacao> itens = verificar(
        {{0, 100, 0}, {350, 131.5, 0}}, {}, Perfil::ClasseIVB, Perfil::Montanhoso, Perfil::DerSp);
    // (131.5 − 100) / 350 = 9 % over 17+10,00, which is 350 / 20 = 17 remainder 10. Grades above 8
    // % and longer than 300 m pass with a remark.
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(linha(itens[0]),
        linha(esperado(Verificacao::Atende, u"Rampa", u"est. 0 a 17+10,00", u"9,00 %", u"≤ 10,0 %",
            u"rampa acima de 8 % com mais de 300 m")));

    // Exactly the maximum passes, and 8 % is not above 8 %: no remark.
    itens = verificar(
        {{0, 100, 0}, {300, 124, 0}}, {}, Perfil::ClasseIVB, Perfil::Montanhoso, Perfil::Dnit);
    // (124 − 100) / 300 = 8 % over exactly 300 m. Neither condition for the remark holds.
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].nivel, Verificacao::Atende);
    EXPECT_EQ(itens[0].observacao, QString());

    // 0.3 % with notes in cut: one drainage item however many notes; notes within 1e-6 m of
    // a PVI, without terrain or not more than 5 cm in cut do not count.
    const std::vector<Perfil::Pvi> plana{{0, 100, 0}, {200, 100.6, 0}};
    // The grade is (100.6 − 100) / 200 = 0.3 %, below the 0.5 % drainage minimum. Only notes
    // strictly inside the segment with terrain and more than 0.05 m of cut bring in the drainage
    // item.
    const struct {
        const char* nome;
        std::vector<Perfil::Nota> notas;
        size_t itens;
    } drenagem[] = {
        {"uma nota em corte", {nota(100, 0.10)}, 2},
        {"duas notas em corte", {nota(50, 0.10), nota(150, 0.2)}, 2},
        {"nota no PVI", {nota(1e-6, 1), nota(200 - 1e-6, 1)}, 1},
        {"nota sem terreno", {nota(100, 1, false)}, 1},
        {"nota a 5 cm", {nota(100, 0.05)}, 1},
        {"nota em aterro", {nota(100, -1)}, 1},
    };
    for (const auto& c : drenagem) {
        SCOPED_TRACE(c.nome);
        itens = verificar(plana, c.notas, Perfil::ClasseII, Perfil::Plano, Perfil::Dnit);
        ASSERT_EQ(itens.size(), c.itens);
        // The drainage item follows the grade item of its own segment.
        if (c.itens == 2) {
            EXPECT_EQ(itens[1].item, t(u"Rampa mínima em corte (drenagem)"));
            EXPECT_EQ(itens[1].valor, t(u"0,30 %"));
        }
    }
}

TEST(VerificarNormas, PvisForaDeOrdem)
{
    Projeto emOrdem = conforme();
    // Sorting ascending and then reversing gives two more orders. All three, including the
    // shuffled order of `conforme()`, must give the same texts.
    std::sort(emOrdem.pvis.begin(), emOrdem.pvis.end(),
        [](const Perfil::Pvi& a, const Perfil::Pvi& b) { return a.d < b.d; });
    Projeto invertido = emOrdem;
    std::reverse(invertido.pvis.begin(), invertido.pvis.end());
    EXPECT_EQ(linhas(invertido.verificar()), linhas(emOrdem.verificar()));
    EXPECT_EQ(linhas(conforme().verificar()), linhas(emOrdem.verificar()));
}

TEST(VerificarNormas, CurvasVerticais)
{
    Perfil::ParamSecao param;
    param.larguraEsquerda = param.larguraDireita = 10;
    param.velocidadeDiretriz = 60;
    const auto verticais = [&](const std::vector<Perfil::Pvi>& pvis) {
        std::vector<Verificacao> itens = Perfil::verificarNormas(
            {}, pvis, {}, param, Perfil::ClasseII, Perfil::Ondulado, 20, Perfil::Dnit);
        std::vector<Verificacao> r;
        std::copy_if(itens.begin(), itens.end(), std::back_inserter(r), [](const Verificacao& v) {
            // Keeps only the vertical-curve items by dropping grades, widths and speed.
            // `startsWith` takes the u"" literal directly.
            return v.item != t(u"Rampa") && v.item.startsWith(u"Largura") == false
                && v.item != t(u"Velocidade diretriz");
        });
        return r;
    };
    struct Caso {
        const char* nome;
        std::vector<Perfil::Pvi> pvis;
        std::vector<std::string> esperado;
    };
    // With only two PVIs there is no interior PVI, so L = 100 gives nothing. An A of 0.4 % passes
    // with no curve while 0.5 % does not. The crest case A = −2 − 2 = −4 needs L ≥ 14 × 4 = 56 m.
    // Equal grades of 1 % give A = 0, so L = 50 produces no item.
    const Caso casos[] = {
        {"dois PVIs", {{0, 100, 0}, {200, 110, 100}}, {}},
        {"A de 0,4 sem curva", {{0, 100, 0}, {100, 100, 0}, {200, 100.4, 0}}, {}},
        {"A de 0,5 sem curva", {{0, 100, 0}, {100, 100, 0}, {200, 100.5, 0}},
            linhas({esperado(Verificacao::NaoAtende, u"Curva vertical", u"PVI 1 · est. 5",
                u"sem curva (A = 0,50 %)", u"L ≥ 36 m", u"quebra no greide")})},
        {"crista sem curva", {{0, 100, 0}, {100, 102, 0}, {200, 100, 0}},
            linhas({esperado(Verificacao::NaoAtende, u"Curva vertical", u"PVI 1 · est. 5",
                u"sem curva (A = -4,00 %)", u"L ≥ 56 m", u"quebra no greide")})},
        {"curva em greide reto", {{0, 100, 0}, {100, 101, 50}, {200, 102, 0}}, {}},
        // A = −3.3 at 60 km/h (crest minimum 14): 46.2 rounds up to 47.
        {"L mínimo arredondado para cima", {{0, 100, 0}, {100, 101.5, 40}, {200, 99.7, 0}},
            linhas({esperado(Verificacao::NaoAtende, u"K da curva vertical convexa",
                        u"PVI 1 · est. 5", u"12,1", u"≥ 14,0 (desejável 18,0) · parada 75 m",
                        u"L mínimo para este PVI: 47 m"),
                esperado(Verificacao::Atende, u"Comprimento da curva vertical", u"PVI 1 · est. 5",
                    u"40,0 m", u"≥ 36 m (0,6·V)")})},
        // The first interior curve reaches down to the first PVI, whatever that PVI's own L.
        {"curva até o primeiro PVI", {{0, 100, 50}, {100, 101, 200}, {200, 99, 0}},
            linhas({esperado(Verificacao::Atende, u"K da curva vertical convexa", u"PVI 1 · est. 5",
                        u"66,7", u"≥ 14,0 (desejável 18,0) · parada 75 m"),
                esperado(Verificacao::Atende, u"Comprimento da curva vertical", u"PVI 1 · est. 5",
                    u"200,0 m", u"≥ 36 m (0,6·V)")})},
        {"curva passa do primeiro PVI", {{0, 100, 50}, {100, 101, 202}, {300, 97, 0}},
            linhas({esperado(Verificacao::Atende, u"K da curva vertical convexa", u"PVI 1 · est. 5",
                        u"67,3", u"≥ 14,0 (desejável 18,0) · parada 75 m"),
                esperado(Verificacao::Atende, u"Comprimento da curva vertical", u"PVI 1 · est. 5",
                    u"202,0 m", u"≥ 36 m (0,6·V)"),
                esperado(Verificacao::NaoAtende, u"Curva vertical", u"PVI 1 · est. 5", u"202,0 m",
                    u"", u"a curva passa do PVI vizinho ou encosta na curva seguinte")})},
    };
    // An empty expected list means that no vertical-curve item at all may appear.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(verticais(c.pvis)), c.esperado);
    }
}

TEST(VerificarNormas, CurvasVerticaisVizinhas)
{
    Perfil::ParamSecao param;
    param.velocidadeDiretriz = 60;
    const QString passa = t(u"a curva passa do PVI vizinho ou encosta na curva seguinte");
    // Collects the location of each item that carries the overlap remark, in the order they come
    // out.
    const auto sobreposicoes = [&](const std::vector<Perfil::Pvi>& pvis) {
        std::vector<QString> onde;
        for (const Verificacao& v : Perfil::verificarNormas(
                 {}, pvis, {}, param, Perfil::ClasseII, Perfil::Ondulado, 20, Perfil::Dnit))
            if (v.observacao == passa)
                onde.push_back(v.onde);
        return onde;
    };
    // Sag at 100, crest at 200: curves of 80 m and 100 m leave 10 m between them.
    std::vector<Perfil::Pvi> p{{0, 100, 0}, {100, 99, 80}, {200, 101, 100}, {400, 99, 0}};
    // Sag at 100: grades −1 % then 2 %. Curve ends are 100 ± 40 → 140 and 200 ± 50 → 150, leaving
    // a 10 m gap.
    EXPECT_TRUE(sobreposicoes(p).empty());
    // 100 m and 120 m overlap by 10 m: both curves run into the other.
    p[1].L = 100;
    p[2].L = 120;
    EXPECT_EQ(
        sobreposicoes(p), (std::vector<QString>{t(u"PVI 1 · est. 5"), t(u"PVI 2 · est. 10")}));
    // A negative length is no curve: the next curve is bounded by that PVI itself, not by half
    // a negative curve before it.
    p[1].L = -60;
    // With PVI 1 having no curve, half of 210 m starts PVI 2's curve at 200 − 105 = 95, before the
    // PVI at 100. Only PVI 2 is reported.
    p[2].L = 210;
    EXPECT_EQ(sobreposicoes(p), (std::vector<QString>{t(u"PVI 2 · est. 10")}));
}

TEST(VerificarNormas, ValoresQueNaoSaoNumerosNaoPassam)
{
    Projeto p = conforme();
    // A NaN speed gives a warning on the speed item, and it fails every radius and K comparison
    // because the limits depend on speed.
    p.param.velocidadeDiretriz = kNaN;
    std::vector<Verificacao> itens = p.verificar();
    EXPECT_EQ(itens[0].nivel, Verificacao::Atencao);
    for (const Verificacao& v : itens)
        if (v.item == t(u"Raio da curva horizontal") || v.item.startsWith(u"K da curva")) {
            EXPECT_EQ(v.nivel, Verificacao::NaoAtende) << linha(v);
        }

    p = conforme();
    p.param.larguraEsquerda = kNaN;
    p.param.larguraPlataforma = kNaN;
    // With both the side width and the platform NaN, the width cannot be derived and the item
    // fails.
    EXPECT_EQ(p.verificar()[1].nivel, Verificacao::NaoAtende);
    // A side width that is not a number is half the platform, as the platform is built.
    p.param.larguraPlataforma = 14;
    EXPECT_EQ(p.verificar()[1].valor, t(u"7,00 m"));

    p = conforme();
    // A NaN elevation makes both grades that touch this PVI NaN. Each fails the maximum, so
    // exactly two grade items fail.
    pvi(p, 1400).z = kNaN;
    itens = p.verificar();
    EXPECT_EQ(std::count_if(itens.begin(), itens.end(),
                  [](const Verificacao& v) {
                      return v.item == t(u"Rampa") && v.nivel == Verificacao::NaoAtende;
                  }),
        2);
}

TEST(TabelaVerificacao, LinhasEReferencia)
{
    // With no items, the table holds only the reference row: class, relief and the norm name.
    const Perfil::Tabela vazia
        = Perfil::tabelaVerificacao({}, Perfil::ClasseII, Perfil::Ondulado, Perfil::Dnit);
    EXPECT_EQ(vazia.titulo, t(u"Verificação de normas"));
    EXPECT_EQ(vazia.cabecalho,
        (QList<QString>{
            t(u"Item"), t(u"Onde"), t(u"Valor"), t(u"Limite"), t(u"Situação"), t(u"Observação")}));
    ASSERT_EQ(vazia.linhas.size(), 1u);
    const QList<QVariant>& ref = vazia.linhas[0];
    ASSERT_EQ(ref.size(), 6);
    EXPECT_EQ(ref[0].toString(), t(u"Referência"));
    EXPECT_EQ(ref[1].toString(), t(u"Classe II, relevo ondulado"));
    // Cells 2 to 4 of the reference row are empty QStrings, not invalid variants, so every cell
    // has the same type.
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(ref[i].typeId(), QMetaType::QString);
        EXPECT_TRUE(ref[i].toString().isEmpty());
    }
    EXPECT_EQ(ref[5].toString(), Perfil::nomeNorma(Perfil::Dnit));

    const std::vector<Verificacao> itens{
        esperado(Verificacao::Atende, u"a", u"b", u"c", u"d"),
        esperado(Verificacao::Atencao, u"e", u"f", u"g", u"h", u"i"),
        esperado(Verificacao::NaoAtende, u"j", u"k", u"l", u"m", u"n"),
    };
    const Perfil::Tabela tabela
        = Perfil::tabelaVerificacao(itens, Perfil::ClasseIVB, Perfil::Montanhoso, Perfil::DerSp);
    // The item rows come first in the input order, and the reference row is last.
    ASSERT_EQ(tabela.linhas.size(), 4u);
    const char16_t* situacoes[] = {u"atende", u"atenção", u"NÃO ATENDE"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QList<QVariant>& l = tabela.linhas[i];
        ASSERT_EQ(l.size(), 6);
        for (const QVariant& celula : l)
            EXPECT_EQ(celula.typeId(), QMetaType::QString);
        EXPECT_EQ(l[0].toString(), itens[i].item);
        EXPECT_EQ(l[3].toString(), itens[i].limite);
        // The situation column spells out the level: atende, atenção, or NÃO ATENDE in capitals.
        EXPECT_EQ(l[4].toString(), t(situacoes[i]));
        EXPECT_EQ(l[5].toString(), itens[i].observacao);
    }
    EXPECT_EQ(tabela.linhas[3][1].toString(), t(u"Classe IV-B, relevo montanhoso"));
    EXPECT_EQ(tabela.linhas[3][5].toString(), t(u"DER/SP — IP-DE-F00/001 (2005)"));
}

// On an alignment built from a polyline: a curve too tight for the speed, and one too large
// for its tangents that the build dropped with a warning.
TEST(VerificarNormas, EixoMontado)
{
    // Four vertices with radii {0, 100, 100000, 0}: the two interior PIs get 100 m and 100000 m.
    // The second does not fit its tangents, so the build keeps one curve and one warning.
    const Perfil::Eixo eixo
        = Perfil::montarEixo({{0, 0}, {500, 0}, {1000, 500}, {1500, 500}}, {0, 100, 100000, 0}, {});
    ASSERT_EQ(eixo.curvas.size(), 1u);
    ASSERT_EQ(eixo.avisos.size(), 1);
    Perfil::ParamSecao param;
    param.larguraPlataforma = 14;
    param.larguraEsquerda = param.larguraDireita = -1;
    param.velocidadeDiretriz = 80;
    param.superelevacaoMaxima = 0.08;
    const std::vector<Verificacao> itens = Perfil::verificarNormas(
        eixo, {}, {}, param, Perfil::ClasseII, Perfil::Ondulado, 20, Perfil::Dnit);
    // Speed, two widths, the radius of 100 m, which is below 229.1 m and fails, and the warning
    // item. A circular curve gives no spiral item.
    ASSERT_EQ(itens.size(), 5u);
    EXPECT_EQ(itens[3].nivel, Verificacao::NaoAtende);
    EXPECT_EQ(itens[3].onde,
        QStringLiteral("C1 (PI1) · est. ") + Perfil::nomeEstaca(eixo.curvas[0].estacaTs, 20));
    EXPECT_EQ(itens[3].valor, t(u"100,0 m"));
    // The warning becomes a failing "Curva horizontal" item whose remark is the warning text.
    // Since the remark is the last field of `linha`, appending the warning to an expected line
    // that has no remark gives the same string.
    EXPECT_EQ(linha(itens[4]),
        linha(esperado(Verificacao::NaoAtende, u"Curva horizontal", u"eixo", u"", u""))
            + eixo.avisos[0].toStdString());
}

} // namespace
