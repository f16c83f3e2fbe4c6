// Cross slopes, widening and side widths at a station, against the closed forms of the runoff
// and of the per-radius formulas.

#include "ApoioSecao.h"
#include "Eixo.h"
#include "PlataformaNaEstaca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A curve as the alignment stores it; only what the platform reads is filled.
Perfil::CurvaHorizontal curva(double ts, double st, double raio, double deflexao, double ls = 0)
{
    Perfil::CurvaHorizontal c;
    c.estacaTs = ts;
    c.estacaSt = st;
    c.raio = raio;
    c.deflexao = deflexao;
    c.ls = ls;
    return c;
}

Perfil::Eixo eixoCom(std::vector<Perfil::CurvaHorizontal> curvas)
{
    Perfil::Eixo e;
    e.comprimento = 2000;
    e.curvas = std::move(curvas);
    return e;
}

// 80 km/h, emax 8 %, crown 2 %: Rmin = 6400 / (127 · 0.22) ≈ 229.06 m, so a radius of 2·Rmin
// gets 0.75 · emax = 6 %.
Perfil::ParamSecao tipoComSuperelevacao(double transicao = 0)
{
    Perfil::ParamSecao p;
    p.caimentoTransversal = 0.02;
    p.comSuperelevacao = true;
    p.velocidadeDiretriz = 80;
    p.superelevacaoMaxima = 0.08;
    p.comprimentoTransicao = transicao;
    return p;
}

struct Inclinacoes {
    double esquerda = kNaN;
    double direita = kNaN;
};

Inclinacoes inclinacoes(const Perfil::Eixo& e, double d, const Perfil::ParamSecao& p)
{
    Inclinacoes i;
    Perfil::inclinacoesEm(e, d, p, &i.esquerda, &i.direita);
    return i;
}

TEST(AtritoTransversal, TabelaEInterpolacao)
{
    const struct {
        double velocidade, atrito;
    } casos[] = {{20, 0.20}, {30, 0.20}, {35, 0.19}, {65, 0.15}, {85, 0.14}, {95, 0.135},
        {115, 0.115}, {120, 0.11}, {130, 0.11}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.velocidade);
        EXPECT_NEAR(Perfil::atritoTransversal(c.velocidade), c.atrito, 1e-12);
    }
    EXPECT_TRUE(std::isnan(Perfil::atritoTransversal(kNaN)));
}

TEST(Superelevacao, RaioMinimoEPorRaio)
{
    const double rmin = Perfil::raioMinimo(80, 0.08);
    EXPECT_NEAR(rmin, 6400.0 / (127.0 * 0.22), 1e-9);
    EXPECT_NEAR(rmin, 229.06, 0.005);

    EXPECT_DOUBLE_EQ(Perfil::superelevacaoParaRaio(rmin, 80, 0.08, 0.02), 0.08);
    EXPECT_DOUBLE_EQ(Perfil::superelevacaoParaRaio(rmin / 2, 80, 0.08, 0.02), 0.08);
    EXPECT_NEAR(Perfil::superelevacaoParaRaio(2 * rmin, 80, 0.08, 0.02), 0.06, 1e-12);
    // At 10·Rmin the curve would need 0.08 · 0.19 = 1.52 %, below the crown: none.
    EXPECT_EQ(Perfil::superelevacaoParaRaio(10 * rmin, 80, 0.08, 0.02), 0.0);
    EXPECT_NEAR(Perfil::superelevacaoParaRaio(10 * rmin, 80, 0.08, 0.01), 0.0152, 1e-12);
    EXPECT_EQ(Perfil::superelevacaoParaRaio(0, 80, 0.08, 0.02), 0.0);
    EXPECT_EQ(Perfil::superelevacaoParaRaio(-100, 80, 0.08, 0.02), 0.0);
    EXPECT_EQ(Perfil::superelevacaoParaRaio(kNaN, 80, 0.08, 0.02), 0.0);
}

// One curve at 2·Rmin (e = 6 %, crown c = 2 %) turning left, from TS = 500 to ST = 700. The
// inner (left) slope is (e − c)·m + c and the outer one (−e − c)·m + c.
TEST(Superelevacao, ForaDentroEDepoisDeCadaTransicao)
{
    const double r = 2 * Perfil::raioMinimo(80, 0.08);
    const double e = 0.06, c = 0.02;
    const auto interna = [&](double m) { return (e - c) * m + c; };
    const auto externa = [&](double m) { return (-e - c) * m + c; };
    struct Caso {
        const char* nome;
        double ls, transicao, d, m;
    };
    const Caso casos[] = {
        // Spirals of 50 m: the factor runs over them, TS→SC and CS→ST.
        {"espiral, tangente antes", 50, 0, 450, 0},
        {"espiral, no TS", 50, 0, 500, 0},
        {"espiral, meio da espiral de entrada", 50, 0, 520, 0.4},
        {"espiral, no SC", 50, 0, 550, 1},
        {"espiral, circular", 50, 0, 600, 1},
        {"espiral, meio da espiral de saída", 50, 0, 675, 0.5},
        {"espiral, no ST", 50, 0, 700, 0},
        {"espiral, tangente depois", 50, 0, 760, 0},
        // No spiral, runoff of 40 m: from TS − 24 to TS + 16, and from ST − 16 to ST + 24.
        {"runoff, antes", 0, 40, 470, 0},
        {"runoff, início", 0, 40, 476, 0},
        {"runoff, no TS (60 % feito)", 0, 40, 500, 0.6},
        {"runoff, completo", 0, 40, 516, 1},
        {"runoff, curva", 0, 40, 600, 1},
        {"runoff, saída", 0, 40, 694, 0.75},
        {"runoff, fim", 0, 40, 724, 0},
        // No spiral, no runoff: all or nothing between TS and ST.
        {"sem runoff, antes do TS", 0, 0, 499.99, 0},
        {"sem runoff, no TS", 0, 0, 500, 1},
        {"sem runoff, no ST", 0, 0, 700, 1},
        {"sem runoff, depois do ST", 0, 0, 700.01, 0},
        // A negative runoff acts as none.
        {"runoff negativo", 0, -40, 490, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const Perfil::Eixo eixo = eixoCom({curva(500, 700, r, 0.5, k.ls)});
        const Inclinacoes i = inclinacoes(eixo, k.d, tipoComSuperelevacao(k.transicao));
        EXPECT_NEAR(i.esquerda, interna(k.m), 1e-12);
        EXPECT_NEAR(i.direita, externa(k.m), 1e-12);
    }
}

TEST(Superelevacao, CurvaADireitaInverteOsLados)
{
    const double r = 2 * Perfil::raioMinimo(80, 0.08);
    const Perfil::Eixo eixo = eixoCom({curva(500, 700, r, -0.5)});
    const Inclinacoes i = inclinacoes(eixo, 600, tipoComSuperelevacao());
    // At m = 1 the inner edge lies e below the axis and the outer edge e above it.
    EXPECT_NEAR(i.direita, 0.06, 1e-12);
    EXPECT_NEAR(i.esquerda, -0.06, 1e-12);
}

TEST(Superelevacao, CoroaOndeNaoHaSuperelevacao)
{
    const double r = 2 * Perfil::raioMinimo(80, 0.08);
    struct Caso {
        const char* nome;
        Perfil::Eixo eixo;
        Perfil::ParamSecao tipo;
    };
    Perfil::ParamSecao sem = tipoComSuperelevacao();
    sem.comSuperelevacao = false;
    Perfil::ParamSecao caimentoAlto = tipoComSuperelevacao();
    caimentoAlto.caimentoTransversal = 0.07;
    const Caso casos[] = {
        {"desligada", eixoCom({curva(500, 700, r, 0.5)}), sem},
        {"raio zero", eixoCom({curva(500, 700, 0, 0.5)}), tipoComSuperelevacao()},
        {"raio que não é número", eixoCom({curva(500, 700, kNaN, 0.5)}), tipoComSuperelevacao()},
        {"superelevação abaixo da coroa", eixoCom({curva(500, 700, r, 0.5)}), caimentoAlto},
        {"sem curvas", eixoCom({}), tipoComSuperelevacao()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const Inclinacoes i = inclinacoes(k.eixo, 600, k.tipo);
        EXPECT_EQ(i.esquerda, k.tipo.caimentoTransversal);
        EXPECT_EQ(i.direita, k.tipo.caimentoTransversal);
    }
    const Inclinacoes i
        = inclinacoes(eixoCom({curva(500, 700, r, 0.5)}), kNaN, tipoComSuperelevacao(40));
    EXPECT_EQ(i.esquerda, 0.02);
    EXPECT_EQ(i.direita, 0.02);
}

// Two curves whose runoffs overlap around 1000: the one further into its runoff sets the
// slopes, and on equal factors the earlier one does.
TEST(Superelevacao, CurvasSobrepostas)
{
    const double rmin = Perfil::raioMinimo(80, 0.08);
    // Left curve ending at 1000 (e = emax), right curve starting at 1000 (e = 6 %); runoff 40 m.
    const Perfil::Eixo eixo
        = eixoCom({curva(800, 1000, rmin, 0.5), curva(1000, 1200, 2 * rmin, -0.5)});
    const Perfil::ParamSecao tipo = tipoComSuperelevacao(40);

    // At 990 the first curve has m = 34/40, the second 14/40: the first, turning left.
    Inclinacoes i = inclinacoes(eixo, 990, tipo);
    EXPECT_NEAR(i.esquerda, (0.08 - 0.02) * 0.85 + 0.02, 1e-12);
    EXPECT_NEAR(i.direita, (-0.08 - 0.02) * 0.85 + 0.02, 1e-12);
    // At 1010 the second has 34/40: it turns right.
    i = inclinacoes(eixo, 1010, tipo);
    EXPECT_NEAR(i.direita, (0.06 - 0.02) * 0.85 + 0.02, 1e-12);
    EXPECT_NEAR(i.esquerda, (-0.06 - 0.02) * 0.85 + 0.02, 1e-12);
    // At 1000 both have m = 0.6: the earlier curve.
    i = inclinacoes(eixo, 1000, tipo);
    EXPECT_NEAR(i.esquerda, (0.08 - 0.02) * 0.6 + 0.02, 1e-12);
}

TEST(Superlargura, PorRaio)
{
    const struct {
        const char* nome;
        double raio, velocidade, entreEixos;
        int32_t faixas;
        double esperado;
    } casos[] = {
        // 2·(100 − √9900) + 60/100 = 1.6025, up to 1.8.
        {"R 100, 60 km/h, L 10, 2 faixas", 100, 60, 10, 2, 1.8},
        // 2·(300 − √89962.79) + 80/(10·√300) = 0.5859, up to 0.6.
        {"R 300, 80 km/h, L 6,1, 2 faixas", 300, 80, 6.1, 2, 0.6},
        // 1·(1000 − √999962.79) + 60/(10·√1000) = 0.2084: below 0.4.
        {"abaixo de 0,4", 1000, 60, 6.1, 1, 0},
        // Lanes below 1 count as 1: 0.5025 + 0.6 = 1.1025, up to 1.2.
        {"faixas zero", 100, 60, 10, 0, 1.2},
        {"raio zero", 0, 60, 10, 2, 0},
        {"entre-eixos zero", 100, 60, 0, 2, 0},
        {"entre-eixos igual ao raio", 10, 60, 10, 2, 0},
        {"raio que não é número", kNaN, 60, 10, 2, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(Perfil::superlarguraParaRaio(c.raio, c.velocidade, c.entreEixos, c.faixas),
            c.esperado, 1e-12);
    }
    // 60/100 plus about 5e-11: a whole number of steps up to rounding stays 0.6.
    EXPECT_NEAR(Perfil::superlarguraParaRaio(100, 60, 1e-4, 1), 0.6, 1e-12);
}

TEST(Superlargura, NaEstacaLadoInternoEMaiorValor)
{
    Perfil::ParamSecao p;
    p.comSuperlargura = true;
    p.velocidadeDiretriz = 60;
    p.entreEixos = 10;
    p.faixas = 2;
    p.comprimentoTransicao = 40;
    // 1.8 m on a left curve with 50 m spirals, and 1.0 m (R = 200: 2·(200 − √39900) + 60 /
    // (10·√200) = 0.9246, up to 1.0) on a right curve without spirals.
    const Perfil::Eixo eixo
        = eixoCom({curva(500, 700, 100, 0.3, 50), curva(900, 1100, 200, -0.3, 0)});
    const struct {
        double d, esquerda, direita;
    } casos[] = {
        {450, 0, 0},
        {525, 0.9, 0},
        {600, 1.8, 0},
        {690, 0.36, 0},
        // The right curve's runoff: 60 % on the tangent.
        {876, 0, 0},
        {886, 0, 0.25},
        {900, 0, 0.6},
        {1000, 0, 1.0},
        {1124, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.d);
        double e = kNaN, dd = kNaN;
        Perfil::superlarguraEm(eixo, c.d, p, &e, &dd);
        EXPECT_NEAR(e, c.esquerda, 1e-12);
        EXPECT_NEAR(dd, c.direita, 1e-12);
    }

    // Two left curves over one station: the side keeps the greater widening.
    const Perfil::Eixo duas = eixoCom({curva(500, 700, 100, 0.3, 0), curva(600, 800, 200, 0.3, 0)});
    Perfil::ParamSecao semRunoff = p;
    semRunoff.comprimentoTransicao = 0;
    double e = kNaN, dd = kNaN;
    Perfil::superlarguraEm(duas, 650, semRunoff, &e, &dd);
    EXPECT_NEAR(e, 1.8, 1e-12);
    EXPECT_EQ(dd, 0);

    p.comSuperlargura = false;
    Perfil::superlarguraEm(eixo, 600, p, &e, &dd);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(dd, 0);
}

struct Larguras {
    double esquerda = kNaN;
    double direita = kNaN;
};

Larguras larguras(const Perfil::ParamSecao& p, double d)
{
    Larguras l;
    Perfil::larguraEm(p, d, &l.esquerda, &l.direita);
    return l;
}

TEST(Largura, BaseDoTipo)
{
    Perfil::ParamSecao p = apoio::tipoSimples(7.2);
    Larguras l = larguras(p, 0);
    EXPECT_DOUBLE_EQ(l.esquerda, 3.6);
    EXPECT_DOUBLE_EQ(l.direita, 3.6);

    p.larguraEsquerda = 0;
    p.larguraDireita = kNaN;
    l = larguras(p, 0);
    EXPECT_EQ(l.esquerda, 0);
    EXPECT_DOUBLE_EQ(l.direita, 3.6);

    // Half of a negative platform is still negative: 0.
    p.larguraPlataforma = -4;
    p.larguraEsquerda = -1;
    l = larguras(p, 0);
    EXPECT_EQ(l.esquerda, 0);
    EXPECT_EQ(l.direita, 0);
}

TEST(Largura, TrechosComTransicao)
{
    Perfil::ParamSecao p;
    p.larguraEsquerda = 3.5;
    p.larguraDireita = 3.5;
    for (const bool invertido : {false, true}) {
        SCOPED_TRACE(invertido ? "de 200 a 100" : "de 100 a 200");
        // The right width is negative: that side keeps 3.5.
        p.trechosLargura = {{invertido ? 200.0 : 100.0, invertido ? 100.0 : 200.0, 5, -1, 20}};
        const struct {
            double d, esquerda;
        } casos[] = {{0, 3.5}, {80, 3.5}, {90, 4.25}, {100, 5}, {150, 5}, {200, 5}, {210, 4.25},
            {220, 3.5}, {300, 3.5}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.d);
            const Larguras l = larguras(p, c.d);
            EXPECT_NEAR(l.esquerda, c.esquerda, 1e-12);
            EXPECT_EQ(l.direita, 3.5);
        }
    }
}

TEST(Largura, TrechosQueDisputamUmaEstaca)
{
    Perfil::ParamSecao p;
    p.larguraEsquerda = 3;
    p.larguraDireita = 3;
    // Without transition a stretch acts only inside itself.
    p.trechosLargura = {{100, 200, 6, 6, 0}};
    EXPECT_EQ(larguras(p, 99.99).esquerda, 3);
    EXPECT_EQ(larguras(p, 100).esquerda, 6);

    // The greater factor wins; on equal factors the later stretch.
    p.trechosLargura = {{100, 200, 6, 5, 40}, {0, 50, 4, -1, 60}};
    // At 80: first t = 0.5 (4.5), second t = 0.5 (3.5): the later for the left; the right is
    // the first's alone.
    Larguras l = larguras(p, 80);
    EXPECT_NEAR(l.esquerda, 3.5, 1e-12);
    EXPECT_NEAR(l.direita, 4, 1e-12);
    // At 90: first t = 0.75, second t = 1/3: the first.
    l = larguras(p, 90);
    EXPECT_NEAR(l.esquerda, 5.25, 1e-12);

    // A stretch with an end that is not a number, and a station that is not one, change
    // nothing.
    p.trechosLargura = {{kNaN, 200, 6, 6, 40}};
    EXPECT_EQ(larguras(p, 150).esquerda, 3);
    p.trechosLargura = {{100, 200, 6, 6, 40}};
    EXPECT_EQ(larguras(p, kNaN).esquerda, 3);
}

} // namespace
