// The preview images: their sizes and backgrounds, the lines' pixels in the rows and columns the
// scales put them, the empty states, the pixel-to-distance inverse and the mass-diagram scale.
// With TOPO_ROAD_PNG set to a folder, one preview of each kind over real ground is written there
// (docs/estrada-perfil.png, docs/estrada-secao.png and docs/estrada-massas.png come from it).

#include "ApoioDesenho.h"
#include "PerfilInterno.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QColor kFundoEscuro(0x1b, 0x20, 0x26);
const QColor kVermelhoGreide(0xef, 0x53, 0x50);
const QColor kVerdePerfil(0x81, 0xc7, 0x84);
const QColor kAmbar(0xff, 0xb3, 0x00);
const QColor kVermelhoProjeto(0xe0, 0x31, 0x31);
const QColor kVerdeSecao(0x2f, 0x9e, 0x44);
const QColor kAzul(0x0b, 0x57, 0xd0);
const QColor kLaranja(0xe8, 0x59, 0x0c);

int distancia(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
        std::abs(a.blue() - b.blue())});
}

QColor pixel(const QImage& img, int x, int y)
{
    return img.pixelColor(x, y);
}

// The colour c of alpha a laid over an opaque background.
QColor sobre(const QColor& fundo, const QColor& c)
{
    const double a = c.alphaF();
    return QColor::fromRgbF(float(fundo.redF() * (1 - a) + c.redF() * a),
        float(fundo.greenF() * (1 - a) + c.greenF() * a),
        float(fundo.blueF() * (1 - a) + c.blueF() * a));
}

// The row of column x whose pixel comes closest to the colour, and how close it is.
int linhaMaisProxima(const QImage& img, int x, const QColor& c, int* diferenca = nullptr)
{
    int melhor = -1, menor = 1000;
    for (int y = 0; y < img.height(); ++y) {
        const int d = distancia(pixel(img, x, y), c);
        if (d < menor) {
            menor = d;
            melhor = y;
        }
    }
    if (diferenca)
        *diferenca = menor;
    return melhor;
}

// Pixels within `tolerancia` of the colour, in the rows [y0, y1).
int contar(const QImage& img, const QColor& c, int tolerancia, int y0 = 0, int y1 = -1)
{
    if (y1 < 0)
        y1 = img.height();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width(); ++x)
            n += distancia(pixel(img, x, y), c) <= tolerancia;
    return n;
}

int diferentesDoFundo(const QImage& img, const QColor& fundo)
{
    return img.width() * img.height() - contar(img, fundo, 0);
}

// The line of pen colour c crosses column x within 1.5 px of y: the pixel closest to the colour
// lies there (a pen of 1.6 px off the pixel grid colours no pixel fully, hence the tolerance).
void esperarLinha(const QImage& img, int x, double y, const QColor& c)
{
    SCOPED_TRACE(testing::Message() << "coluna " << x << " em y = " << y);
    int diferenca = 0;
    const int linha = linhaMaisProxima(img, x, c, &diferenca);
    EXPECT_LE(diferenca, 60);
    EXPECT_LE(std::fabs(linha + 0.5 - y), 1.5) << linha;
}

// ---------------------------------------------------------------------------------------------
// Profile: 662 × 334 pixels leave a plot of 600 × 300 from (52, 10). PVIs 100, 110 and 100 at
// 0, 500 and 1000 m (a 400 m crest curve on the middle one) and flat terrain at 102: the range
// 100 … 110 with 12 % margins runs from 98.8 to 111.2.

const std::vector<Perfil::Pvi> kPvis{{0, 100, 0}, {500, 110, 400}, {1000, 100, 0}};

std::vector<Perfil::PontoTerreno> terrenoPlano(double z, int semCotaEm = -1)
{
    std::vector<Perfil::PontoTerreno> t;
    for (int i = 0; i <= 20; ++i)
        t.push_back({50.0 * i, z, i != semCotaEm});
    return t;
}

double Xp(double d)
{
    return 52 + 0.6 * d;
}

double Yp(double z)
{
    return 310 - 300 * (z - 98.8) / 12.4;
}

TEST(ImagemPerfil, GreideETerrenoOndeAEscalaOsPoe)
{
    const QImage img = Perfil::imagemPerfil(terrenoPlano(102), kPvis, 1000, 20, {662, 334});
    ASSERT_EQ(img.size(), QSize(662, 334));
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pixel(img, 661, 0), kFundoEscuro);

    // The grade inside the vertical curve, where it leaves the tangents: 107.5 at 400 m, 108 at
    // 500 m (the PVI's dot is 2 m higher), 107.5 at 600 m.
    esperarLinha(img, int(Xp(400)), Yp(107.5), kVermelhoGreide);
    esperarLinha(img, int(Xp(500)), Yp(108), kVermelhoGreide);
    esperarLinha(img, int(Xp(600)), Yp(107.5), kVermelhoGreide);
    EXPECT_LE(distancia(pixel(img, int(Xp(500)), int(Yp(110))), kAmbar), 24);
    esperarLinha(img, int(Xp(250)), Yp(102), kVerdePerfil);
    esperarLinha(img, int(Xp(750)), Yp(102), kVerdePerfil);

    // The grid at 100, 105, 110 (step 5) and the station ticks every fifth station (100 m): the
    // line at 105 lies on y = 160, between rows 159 and 160.
    const auto claro = [&](int x, int y) { return pixel(img, x, y).lightness(); };
    EXPECT_GT(std::max(claro(630, 159), claro(630, 160)), kFundoEscuro.lightness());
    EXPECT_EQ(pixel(img, 630, 150), kFundoEscuro);
    EXPECT_GT(std::max(claro(111, 120), claro(112, 120)), kFundoEscuro.lightness());
    EXPECT_EQ(pixel(img, 100, 120), kFundoEscuro);
}

TEST(ImagemPerfil, CasosDoTerrenoEDosPvis)
{
    struct Caso {
        const char* nome;
        std::vector<Perfil::PontoTerreno> terreno;
        std::vector<Perfil::Pvi> pvis;
        bool greide;
        bool terrenoEm250;
        bool terrenoEm500;
    } casos[] = {
        {"PVIs sem terreno", {}, kPvis, true, false, false},
        {"terreno e um só PVI", terrenoPlano(102), {{500, 111.2, 0}}, false, true, true},
        {"terreno com buraco", terrenoPlano(102, 10), kPvis, true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QImage img = Perfil::imagemPerfil(c.terreno, c.pvis, 1000, 20, {662, 334});
        EXPECT_EQ(contar(img, kVermelhoGreide, 24) > 0, c.greide);
        EXPECT_EQ(contar(img, kAmbar, 24) > 0, c.greide);
        int d = 0;
        // A lone PVI still widens the range: 102 … 111.2 with the 12 % margins puts the terrain
        // 1.104 m above the bottom of a span of 11.408.
        linhaMaisProxima(img, int(Xp(250)), kVerdePerfil, &d);
        EXPECT_EQ(d <= 60, c.terrenoEm250);
        if (c.terrenoEm250)
            esperarLinha(img, int(Xp(250)),
                c.pvis.size() == 1 ? 310 - 300 * 1.104 / 11.408 : Yp(102), kVerdePerfil);
        linhaMaisProxima(img, int(Xp(500)), kVerdePerfil, &d);
        EXPECT_EQ(d <= 60, c.terrenoEm500);
    }
    // Every elevation 100: the range 99.5 … 100.5 before the margins, so 100 sits mid-plot.
    const QImage plano = Perfil::imagemPerfil(terrenoPlano(100), {}, 1000, 20, {662, 334});
    esperarLinha(plano, 300, 160, kVerdePerfil);
}

TEST(ImagemPerfil, EstadoVazio)
{
    const std::vector<Perfil::PontoTerreno> semCota{{0, 100, false}, {500, 101, false}};
    const QImage referencia = Perfil::imagemPerfil(semCota, {}, 1000, 20, {400, 200});
    ASSERT_EQ(referencia.size(), QSize(400, 200));
    // The text, centred, and nothing else.
    EXPECT_GT(diferentesDoFundo(referencia, kFundoEscuro), 50);
    EXPECT_EQ(contar(referencia, kFundoEscuro, 0, 0, 80), 400 * 80);
    for (const double L : {0.0, -10.0, kNaN}) {
        SCOPED_TRACE(L);
        EXPECT_EQ(Perfil::imagemPerfil(terrenoPlano(102), kPvis, L, 20, {400, 200}), referencia);
    }
    EXPECT_EQ(
        Perfil::imagemPerfil({{0, kNaN, true}}, {{0, kNaN, 0}}, 1000, 20, {400, 200}), referencia);
}

TEST(ImagemPerfil, DistanciaNoPixel)
{
    struct Caso {
        const char* nome;
        double x;
        int largura;
        double comprimento, distancia;
    } casos[] = {
        {"margem esquerda", 52, 662, 1000, 0},
        {"margem direita", 652, 662, 1000, 1000},
        {"meio", 352, 662, 1000, 500},
        {"antes da margem", 10, 662, 1000, 0},
        {"depois da margem", 700, 662, 1000, 1000},
        {"sem área", 100, 62, 1000, 0},
        {"largura negativa", 100, -5, 1000, 0},
        {"sem comprimento", 100, 662, 0, 0},
        {"x NaN", kNaN, 662, 1000, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_DOUBLE_EQ(
            Perfil::distanciaNaImagemPerfil(c.x, c.largura, c.comprimento), c.distancia);
    }
    // The inverse of the image's mapping.
    for (const double d : {0.0, 123.4, 999.0})
        EXPECT_NEAR(Perfil::distanciaNaImagemPerfil(Xp(d), 662, 1000), d, 1e-9);
}

TEST(ImagensDaEstrada, TamanhosPedidos)
{
    const Perfil::Secao vazia;
    for (const QSize tamanho : {QSize(1, 1), QSize(30, 20), QSize(662, 334), QSize(1200, 90)}) {
        SCOPED_TRACE(tamanho.width());
        for (const QImage& img : {Perfil::imagemPerfil(terrenoPlano(102), kPvis, 1000, 20, tamanho),
                 Perfil::imagemPerfil({}, {}, 1000, 20, tamanho),
                 Perfil::imagemSecao(vazia, tamanho, true),
                 Perfil::imagemMassas({}, 100, 20, tamanho, false)}) {
            EXPECT_EQ(img.size(), tamanho);
            EXPECT_EQ(img.format(), QImage::Format_ARGB32);
        }
    }
    // No pixels, or more than the bound: a null image, nothing allocated.
    for (const QSize tamanho :
        {QSize(0, 10), QSize(-5, 5), QSize(100000, 100000), QSize(20000, 1), QSize(1, 20000)}) {
        EXPECT_TRUE(Perfil::imagemPerfil({}, kPvis, 1000, 20, tamanho).isNull());
        EXPECT_TRUE(Perfil::imagemSecao(vazia, tamanho, false).isNull());
        EXPECT_TRUE(Perfil::imagemMassas({}, 100, 20, tamanho, true).isNull());
    }
}

// ---------------------------------------------------------------------------------------------
// Cross-section: a fill from −4 to 4 at 100 with 2 m slopes to 98 at ±6, over flat terrain at 99.
// The extent is −8 … 8 (2 m beyond the ends) and 98 … 100 with 35 % margins (97.3 … 100.7); in
// 480 × 400 pixels the box is 400 × 320 from (40, 40), so 25 px per metre with X(0) = 240 and
// Y(100) = 175.

Perfil::Secao secaoDeAterro()
{
    Perfil::Secao s;
    s.rotulo = QStringLiteral("12+5,00");
    s.temTerreno = true;
    s.cotaProjeto = 100;
    s.cotaSubleito = 100;
    s.cotaTerreno = 99;
    s.projeto = {{-6, 98}, {-4, 100}, {4, 100}, {6, 98}};
    s.terreno = {{-30, 99}, {30, 99}};
    s.corteEsquerdo = s.corteDireito = true;
    s.bordoEsquerdo = {-4, 100};
    s.bordoDireito = {4, 100};
    s.terrenoNoBordoEsquerdo = s.terrenoNoBordoDireito = true;
    s.areaCorte = 0.5;
    s.areaAterro = 7;
    return s;
}

double Xs(double x)
{
    return 240 + 25 * x;
}

double Ys(double z)
{
    return 2675 - 25 * z;
}

TEST(ImagemSecao, LinhasERegioesNaEscalaIgual)
{
    const QColor branco(Qt::white);
    const QImage img = Perfil::imagemSecao(secaoDeAterro(), {480, 400}, false);
    ASSERT_EQ(img.size(), QSize(480, 400));
    EXPECT_EQ(pixel(img, 2, 398), branco);

    esperarLinha(img, int(Xs(1)), Ys(100), kVermelhoProjeto);
    esperarLinha(img, int(Xs(-1)), Ys(100), kVermelhoProjeto);
    esperarLinha(img, int(Xs(7)), Ys(99), kVerdeSecao);
    esperarLinha(img, int(Xs(-7.5)), Ys(99), kVerdeSecao);
    EXPECT_LE(distancia(pixel(img, int(Xs(-4)), int(Ys(100))), kAzul), 24);

    // Fill between the design line and the terrain, cut where the terrain is above the slope.
    EXPECT_LE(
        distancia(pixel(img, int(Xs(1)), int(Ys(99.5))), sobre(branco, {28, 126, 214, 110})), 3);
    // The two small cut triangles beyond offsets ±5 (0.5 m² each, 25 px to the metre), partly
    // under the end labels.
    EXPECT_GT(contar(img, sobre(branco, {232, 89, 12, 110}), 3), 200);
    // Outside the design line the terrain has nothing under it.
    EXPECT_EQ(pixel(img, int(Xs(7.5)), int(Ys(97.7))), branco);

    const QImage escura = Perfil::imagemSecao(secaoDeAterro(), {480, 400}, true);
    EXPECT_EQ(pixel(escura, 2, 398), kFundoEscuro);
    esperarLinha(escura, int(Xs(1)), Ys(100), kVermelhoProjeto);
}

// Pavement of 0.5 m from the subgrade at 99.5: a grey band over the fill when both edges have
// terrain, none when one has not.
TEST(ImagemSecao, PavimentoSoComTerrenoNosDoisBordos)
{
    Perfil::Secao s = secaoDeAterro();
    s.cotaSubleito = 99.5;
    s.bordoEsquerdo = {-4, 99.5};
    s.bordoDireito = {4, 99.5};
    const QColor branco(Qt::white);
    const QColor aterro = sobre(branco, {28, 126, 214, 110});
    const QPoint dentro(int(Xs(2.5)), int(Ys(99.75)));

    const QImage com = Perfil::imagemSecao(s, {480, 400}, false);
    EXPECT_LE(
        distancia(pixel(com, dentro.x(), dentro.y()), sobre(aterro, {134, 142, 150, 170})), 3);
    s.terrenoNoBordoDireito = false;
    const QImage sem = Perfil::imagemSecao(s, {480, 400}, false);
    EXPECT_LE(distancia(pixel(sem, dentro.x(), dentro.y()), aterro), 3);
    // The grade-and-pavement label above the axis stays.
    const QRect acimaDoEixo(int(Xs(0)) - 160, int(Ys(100)) - 30, 320, 24);
    EXPECT_EQ(com.copy(acimaDoEixo), sem.copy(acimaDoEixo));
    EXPECT_GT(diferentesDoFundo(sem.copy(acimaDoEixo), branco), 20);
}

TEST(ImagemSecao, RodapeEEstadoVazio)
{
    Perfil::Secao s = secaoDeAterro();
    const QImage completa = Perfil::imagemSecao(s, {480, 400}, true);
    EXPECT_EQ(contar(completa, kLaranja, 30, 374, 394), 0);
    s.incompleta = true;
    s.motivo = QStringLiteral("o levantamento acaba antes do bordo da plataforma");
    const QImage incompleta = Perfil::imagemSecao(s, {480, 400}, true);
    EXPECT_GT(contar(incompleta, kLaranja, 30, 374, 394), 20);

    Perfil::Secao semTerreno = secaoDeAterro();
    semTerreno.temTerreno = false;
    Perfil::Secao umPonto = secaoDeAterro();
    umPonto.projeto = {{0, 100}};
    Perfil::Secao naoFinita = secaoDeAterro();
    naoFinita.projeto[1].setY(kNaN);
    const QImage vazia = Perfil::imagemSecao(semTerreno, {480, 400}, false);
    EXPECT_EQ(contar(vazia, kVermelhoProjeto, 40), 0);
    EXPECT_GT(diferentesDoFundo(vazia, Qt::white), 50);
    EXPECT_EQ(Perfil::imagemSecao(umPonto, {480, 400}, false), vazia);
    EXPECT_EQ(Perfil::imagemSecao(naoFinita, {480, 400}, false), vazia);
}

// The texts of the section preview, in the order they are drawn.
TEST(ImagemSecao, RotulosDaSecao)
{
    using Lugar = Perfil::RotuloSecao::Lugar;
    const auto comoTextos = [](const std::vector<Perfil::RotuloSecao>& r) {
        std::vector<std::pair<QString, Lugar>> v;
        for (const Perfil::RotuloSecao& x : r)
            v.push_back({x.texto, x.lugar});
        return v;
    };
    using Lista = std::vector<std::pair<QString, Lugar>>;

    // Crests at both ends (cut flags set), no pavement, no median; an axis point on the line.
    Perfil::Secao s = secaoDeAterro();
    s.projeto = {{-6, 98}, {-4, 100}, {0, 100.08}, {4, 100}, {6, 98}};
    s.bordoEsquerdo = {-4, 100};
    s.inclinacaoEsquerda = 0.02;
    s.inclinacaoDireita = -0.035;
    s.corteDireito = false;
    EXPECT_EQ(comoTextos(Perfil::rotulosDaSecao(s)),
        (Lista{{"crista 6,00 m\n98,000", Lugar::acima}, {"pé 6,00 m\n98,000", Lugar::acima},
            {"greide 100,080", Lugar::abaixo}, {"bordo 100,000\n-2,0 %", Lugar::abaixo},
            {"bordo 100,000\n3,5 %", Lugar::abaixo}}));

    // Widening on the left edge; pavement of 0.3 m with no terrain at the right edge: the axis
    // point is the subgrade, the pavement label stays, the right edge has none.
    s.superlarguraEsquerda = 0.6;
    s.cotaSubleito = 99.7;
    s.terrenoNoBordoDireito = false;
    const std::vector<Perfil::RotuloSecao> r = Perfil::rotulosDaSecao(s);
    EXPECT_EQ(comoTextos(r),
        (Lista{{"crista 6,00 m\n98,000", Lugar::acima}, {"pé 6,00 m\n98,000", Lugar::acima},
            {"subleito 100,080", Lugar::abaixo},
            {"greide 100,000 · pavimento 30 cm", Lugar::pavimento},
            {"bordo 100,000\n-2,0 % · SL 0,60", Lugar::abaixo}}));
    EXPECT_EQ(r[3].ponto, QPointF(0, 100));
    EXPECT_EQ(r[4].ponto, QPointF(-4, 100));

    // A median labels the axis points whatever the pavement.
    s.meioCanteiro = 1.5;
    s.cotaSubleito = 100;
    EXPECT_EQ(Perfil::rotulosDaSecao(s)[2].texto, QStringLiteral("canteiro 100,080"));
}

TEST(ImagemSecao, CabecalhoDuplicacaoERodape)
{
    Perfil::Secao s = secaoDeAterro();
    Perfil::LegendasSecao l = Perfil::legendasDaSecao(s, 2);
    EXPECT_EQ(l.titulo, QStringLiteral("Estaca 12+5,00"));
    EXPECT_EQ(l.areas, QStringLiteral("corte 0,50 m²   aterro 7,00 m²"));
    EXPECT_TRUE(l.duplicacao.isEmpty());
    EXPECT_EQ(l.rodape, QStringLiteral("escala igual na horizontal e na vertical · grade de 2 m"));
    EXPECT_EQ(Perfil::legendasDaSecao(s, 0.5).rodape,
        QStringLiteral("escala igual na horizontal e na vertical · grade de 0,5 m"));

    s.duplicacao = true;
    s.deslocamentoLateral = -6.5;
    s.afastamentoBordoInterno = -3;
    s.incompleta = true;
    s.motivo = QStringLiteral("o levantamento acaba antes do talude encontrar o terreno");
    l = Perfil::legendasDaSecao(s, 2);
    EXPECT_EQ(l.duplicacao,
        QStringLiteral("Duplicação — pista nova à esquerda · bordo interno a 3,00 m do eixo "
                       "existente (distâncias medidas a partir dele)"));
    EXPECT_EQ(l.rodape,
        QStringLiteral(
            "Seção incompleta: o levantamento acaba antes do talude encontrar o terreno"));
    s.deslocamentoLateral = 6.5;
    EXPECT_TRUE(Perfil::legendasDaSecao(s, 2).duplicacao.contains(QStringLiteral("à direita ·")));
}

// ---------------------------------------------------------------------------------------------
// Mass diagram: 672 × 342 pixels leave a plot of 600 × 300 from (62, 22). Ordinates 0, 500,
// −300 and 200 at 0, 250, 500 and 1000 m: with 10 % margins the range is −380 … 580.

std::vector<Perfil::Nota> notas(const std::vector<double>& x, const std::vector<double>& v)
{
    std::vector<Perfil::Nota> n(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        n[i].distancia = x[i];
        n[i].bruckner = v[i];
    }
    return n;
}

TEST(ImagemMassas, CurvaELinhaZero)
{
    const auto X = [](double d) { return 62 + 0.6 * d; };
    const auto Y = [](double v) { return 322 - 300 * (v + 380) / 960; };
    const QImage img = Perfil::imagemMassas(
        notas({0, 250, 500, 1000}, {0, 500, -300, 200}), 1000, 20, {672, 342}, false);
    ASSERT_EQ(img.size(), QSize(672, 342));
    EXPECT_EQ(pixel(img, 671, 341), QColor(Qt::white));
    esperarLinha(img, int(X(125)), Y(250), kAzul);
    esperarLinha(img, int(X(375)), Y(100), kAzul);
    esperarLinha(img, int(X(750)), Y(-50), kAzul);

    // All ordinates positive: 0 is still inside the range (0 … 400 with margins: −40 … 440), and
    // the dashed zero line lies on y = 297, across rows 296 and 297, far brighter than the faint
    // grid line at 0 under it.
    const QImage positiva
        = Perfil::imagemMassas(notas({0, 500, 1000}, {0, 400, 300}), 1000, 20, {672, 342}, true);
    int tracejado = 0;
    for (int x = 100; x < 600; ++x)
        tracejado += pixel(positiva, x, 296).lightness() > 70;
    EXPECT_GT(tracejado, 150);
    EXPECT_LT(tracejado, 450);
}

TEST(ImagemMassas, EstadoVazioEEscala)
{
    const QImage referencia = Perfil::imagemMassas({}, 1000, 20, {400, 200}, true);
    EXPECT_GT(diferentesDoFundo(referencia, kFundoEscuro), 50);
    EXPECT_EQ(contar(referencia, kAzul, 40), 0);
    EXPECT_EQ(Perfil::imagemMassas(notas({0}, {10}), 1000, 20, {400, 200}, true), referencia);
    EXPECT_EQ(Perfil::imagemMassas(notas({0, 10}, {0, 10}), 0, 20, {400, 200}, true), referencia);

    struct Caso {
        const char* nome;
        std::vector<double> v;
        double comprimento, escala;
    } casos[] = {
        {"0 a 2500 em 600 m", {0, 2500}, 600, 0.05},
        {"0 a 3000 em 900 m", {0, 3000, 1000}, 900, 0.1},
        {"negativas contam pela faixa", {-1500, 1000}, 600, 0.05},
        {"sem notas", {}, 600, 1},
        {"tudo zero", {0, 0}, 600, 1},
        {"sem comprimento", {0, 2500}, 0, 1},
        {"não finitas ignoradas", {0, 2500, kNaN}, 600, 0.05},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<double> x(c.v.size(), 0.0);
        EXPECT_DOUBLE_EQ(Perfil::escalaMassas(notas(x, c.v), c.comprimento), c.escala);
    }
}

// ---------------------------------------------------------------------------------------------
// Real ground: a curved road across the Hugo survey, its profile, a section and the mass
// diagram; none is blank, and each is written where TOPO_ROAD_PNG asks.

TEST(ImagensDaEstrada, SobreTerrenoReal)
{
    const apoio::EstradaReal estrada = apoio::estradaSobreHugo();
    const Terreno::Mdt& mdt = estrada.mdt;
    const Perfil::Eixo& eixo = estrada.eixo;
    const std::vector<Perfil::PontoTerreno> terreno = Perfil::perfilTerreno(mdt, eixo, 5);
    // The balanced grade with a sag and a crest on it.
    std::vector<Perfil::Pvi> pvis = Perfil::greideCompensado(terreno, eixo.comprimento);
    ASSERT_EQ(pvis.size(), 2u);
    const double L = eixo.comprimento;
    const std::vector<Perfil::Pvi> reta = pvis;
    pvis.insert(pvis.begin() + 1,
        {{L / 3, Perfil::cotaGreide(reta, L / 3) - 4, 120},
            {2 * L / 3, Perfil::cotaGreide(reta, 2 * L / 3) + 4, 120}});
    Perfil::ParamSecao p = apoio::tipoSimples(8);
    p.caimentoTransversal = 0.03;
    p.comPavimento = true;
    p.camadas = {{QStringLiteral("Revestimento"), 0.1}, {QStringLiteral("Base"), 0.2}};
    std::vector<Perfil::Secao> secoes;
    for (const double d : Perfil::estacasDoEixo(eixo, 20))
        secoes.push_back(Perfil::secao(mdt, eixo, pvis, d, p, 20));
    const std::vector<Perfil::Nota> notas = Perfil::notasDeServico(secoes, 1.25);
    // A section half in cut, half in fill.
    const auto mista = std::find_if(secoes.begin(), secoes.end(),
        [](const Perfil::Secao& s) { return s.areaCorte > 2 && s.areaAterro > 2; });
    ASSERT_NE(mista, secoes.end());
    const Perfil::Secao& meio = *mista;

    const QImage perfil = Perfil::imagemPerfil(terreno, pvis, eixo.comprimento, 20, {900, 320});
    const QImage secao = Perfil::imagemSecao(meio, {720, 420}, false);
    const QImage massas = Perfil::imagemMassas(notas, eixo.comprimento, 20, {900, 300}, false);
    EXPECT_GT(contar(perfil, kVermelhoGreide, 24), 300);
    EXPECT_GT(contar(perfil, kVerdePerfil, 24), 300);
    EXPECT_GT(contar(secao, kVermelhoProjeto, 24), 300);
    EXPECT_GT(contar(secao, kVerdeSecao, 24), 300);
    EXPECT_GT(contar(massas, kAzul, 24), 300);

    const QByteArray pasta = qgetenv("TOPO_ROAD_PNG");
    if (!pasta.isEmpty()) {
        const QDir dir(QString::fromLocal8Bit(pasta));
        EXPECT_TRUE(perfil.save(dir.filePath(QStringLiteral("estrada-perfil.png"))));
        EXPECT_TRUE(secao.save(dir.filePath(QStringLiteral("estrada-secao.png"))));
        EXPECT_TRUE(massas.save(dir.filePath(QStringLiteral("estrada-massas.png"))));
    }
}

} // namespace
