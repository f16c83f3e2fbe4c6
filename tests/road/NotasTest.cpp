// Earthwork from the sections: service-note volumes and Brückner ordinates, the mass-haul
// distribution (hand-worked lines, and the moving cursors against a plain rescan of the
// line), and the excavation categories at a station.

#include "Perfil.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

Perfil::Secao secao(double d, double corte, double aterro)
{
    Perfil::Secao s;
    s.distancia = d;
    s.areaCorte = corte;
    s.areaAterro = aterro;
    return s;
}

// A run of notes carrying only what the distribution reads.
std::vector<Perfil::Nota> linha(const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<Perfil::Nota> notas(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        notas[i].distancia = x[i];
        notas[i].bruckner = y[i];
    }
    return notas;
}

TEST(NotasDeServico, UmaSecaoNaoTemVolumes)
{
    Perfil::Secao s = secao(40, 12, 3);
    s.areasCamadas = {1.5};
    s.larguraPavimentada = 7;
    const std::vector<Perfil::Nota> notas = Perfil::notasDeServico({s}, 1.3);
    ASSERT_EQ(notas.size(), 1u);
    const Perfil::Nota& n = notas[0];
    EXPECT_EQ(n.areaCorte, 12);
    EXPECT_EQ(n.volumeCorte, 0);
    EXPECT_EQ(n.volumeAterro, 0);
    EXPECT_EQ(n.aterroCorrigido, 0);
    EXPECT_EQ(n.bruckner, 0);
    EXPECT_EQ(n.areaPavimentada, 0);
    EXPECT_TRUE(n.volumesCamadas.empty());
    EXPECT_EQ(n.areasCamadas, (std::vector<double>{1.5}));
    const Perfil::Distribuicao d = Perfil::distribuicao(notas);
    EXPECT_TRUE(d.trechos.empty());
    EXPECT_EQ(d.volumeTotal, 0);
    EXPECT_EQ(d.sobra, 0);
    EXPECT_EQ(d.falta, 0);
    EXPECT_TRUE(Perfil::notasDeServico({}, 1).empty());
}

TEST(NotasDeServico, CopiaOQueASecaoDiz)
{
    Perfil::Secao s = secao(20, 1, 2);
    s.rotulo = QStringLiteral("1");
    s.cotaTerreno = 101.5;
    s.cotaProjeto = 100.25;
    s.temTerreno = true;
    s.inclinacaoEsquerda = 0.02;
    s.inclinacaoDireita = -0.06;
    s.incompleta = true;
    s.motivo = QStringLiteral("motivo");
    s.offsetEsquerdo = 8.5;
    s.offsetDireito = 9.75;
    s.cotaSubleito = 99.8;
    const Perfil::Nota n = Perfil::notasDeServico({secao(0, 0, 0), s}, 1)[1];
    EXPECT_EQ(n.rotulo, QStringLiteral("1"));
    EXPECT_EQ(n.distancia, 20);
    EXPECT_EQ(n.cotaTerreno, 101.5);
    EXPECT_EQ(n.cotaProjeto, 100.25);
    EXPECT_EQ(n.altura, 1.25);
    EXPECT_TRUE(n.temTerreno);
    EXPECT_EQ(n.areaAterro, 2);
    EXPECT_EQ(n.inclinacaoEsquerda, 0.02);
    EXPECT_EQ(n.inclinacaoDireita, -0.06);
    EXPECT_TRUE(n.incompleta);
    EXPECT_EQ(n.motivo, QStringLiteral("motivo"));
    EXPECT_EQ(n.offsetEsquerdo, 8.5);
    EXPECT_EQ(n.offsetDireito, 9.75);
    EXPECT_EQ(n.cotaSubleito, 99.8);
}

// Three sections, worked by hand with a compaction factor of 1.25:
//   d     cut  fill  removal (cut)  steps  removal (fill)
//   0     10   0     0              0      0
//   20    30   5     2              1      3
//   50    0    25    0              0      0
// 0→20: cut 400, fill 50, removal 20, steps 10, removal under fill 30, corrected fill 62.5,
//       ordinate 400 − 20 − 62.5 = 317.5;
// 20→50: cut 450, fill 450, removal 30, steps 15, removal under fill 45, corrected 562.5,
//       ordinate 317.5 + 450 − 30 − 562.5 = 175.
TEST(NotasDeServico, TresSecoesAMao)
{
    std::vector<Perfil::Secao> s{secao(0, 10, 0), secao(20, 30, 5), secao(50, 0, 25)};
    s[1].areaExpurgoCorte = 2;
    s[1].areaDegraus = 1;
    s[1].areaExpurgoAterro = 3;
    const std::vector<Perfil::Nota> n = Perfil::notasDeServico(s, 1.25);
    ASSERT_EQ(n.size(), 3u);
    struct Esperado {
        double corte, aterro, expurgoCorte, degraus, expurgoAterro, corrigido, bruckner;
    };
    const Esperado esperado[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {400, 50, 20, 10, 30, 62.5, 317.5},
        {450, 450, 30, 15, 45, 562.5, 175},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(n[i].volumeCorte, esperado[i].corte);
        EXPECT_DOUBLE_EQ(n[i].volumeAterro, esperado[i].aterro);
        EXPECT_DOUBLE_EQ(n[i].volumeExpurgoCorte, esperado[i].expurgoCorte);
        EXPECT_DOUBLE_EQ(n[i].volumeDegraus, esperado[i].degraus);
        EXPECT_DOUBLE_EQ(n[i].volumeExpurgoAterro, esperado[i].expurgoAterro);
        EXPECT_DOUBLE_EQ(n[i].aterroCorrigido, esperado[i].corrigido);
        EXPECT_DOUBLE_EQ(n[i].bruckner, esperado[i].bruckner);
    }
}

TEST(NotasDeServico, OrdenadaContraCompactacaoEExpurgo)
{
    // Fill 100 m³ with a factor of 1.3 lowers the ordinate by 130.
    const std::vector<Perfil::Nota> aterro
        = Perfil::notasDeServico({secao(0, 0, 5), secao(20, 0, 5)}, 1.3);
    EXPECT_DOUBLE_EQ(aterro[1].volumeAterro, 100);
    EXPECT_DOUBLE_EQ(aterro[1].aterroCorrigido, 130);
    EXPECT_DOUBLE_EQ(aterro[1].bruckner, -130);

    // Removal of 50 m³ under the cut lowers it by 50; the cut volume stays.
    std::vector<Perfil::Secao> s{secao(0, 10, 0), secao(20, 30, 0)};
    s[0].areaExpurgoCorte = 2.5;
    s[1].areaExpurgoCorte = 2.5;
    const std::vector<Perfil::Nota> expurgo = Perfil::notasDeServico(s, 1.3);
    EXPECT_DOUBLE_EQ(expurgo[1].volumeCorte, 400);
    EXPECT_DOUBLE_EQ(expurgo[1].volumeExpurgoCorte, 50);
    EXPECT_DOUBLE_EQ(expurgo[1].bruckner, 350);

    // A stretch run backwards is taken as it comes: its volumes change sign.
    const std::vector<Perfil::Nota> volta
        = Perfil::notasDeServico({secao(20, 10, 0), secao(0, 30, 0)}, 1);
    EXPECT_DOUBLE_EQ(volta[1].volumeCorte, -400);
}

TEST(NotasDeServico, CamadasEAreaPavimentada)
{
    std::vector<Perfil::Secao> s{secao(0, 0, 0), secao(10, 0, 0), secao(30, 0, 0)};
    s[0].areasCamadas = {2};
    s[0].larguraPavimentada = 7;
    // More layers than the previous section: the extra one comes from half its own area.
    s[1].areasCamadas = {4, 1.2};
    s[1].larguraPavimentada = 9;
    // Fewer layers and none at all: what only the previous section has is dropped, and a
    // section without layers has no paved area.
    s[2].larguraPavimentada = 9;
    const std::vector<Perfil::Nota> n = Perfil::notasDeServico(s, 1);
    EXPECT_EQ(n[1].volumesCamadas, (std::vector<double>{30, 6}));
    EXPECT_DOUBLE_EQ(n[1].areaPavimentada, 80);
    EXPECT_TRUE(n[2].volumesCamadas.empty());
    EXPECT_EQ(n[2].areaPavimentada, 0);
}

// The distribution as the plain rule states it: the ordinates by a search from the start of
// the line for every balance point, the segment's points by a scan of the whole line.
Perfil::Distribuicao distribuicaoPorVarredura(const std::vector<Perfil::Nota>& notas)
{
    Perfil::Distribuicao r;
    const size_t n = notas.size();
    if (n < 2)
        return r;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = notas[i].distancia;
        y[i] = notas[i].bruckner - notas[0].bruckner;
    }
    const double e = y.back();
    std::vector<double> eq{x[0]};
    for (size_t i = 1; i < n; ++i) {
        if ((y[i - 1] > 0 && y[i] < 0) || (y[i - 1] < 0 && y[i] > 0))
            eq.push_back(x[i - 1] + (x[i] - x[i - 1]) * y[i - 1] / (y[i - 1] - y[i]));
        else if (y[i] == 0 && i + 1 < n)
            eq.push_back(x[i]);
    }
    eq.push_back(x.back());
    const auto ordenada = [&](double a) {
        for (size_t k = 1; k < n; ++k)
            if (a <= x[k] + 1e-12)
                return x[k] - x[k - 1] <= 0
                    ? y[k]
                    : y[k - 1] + (y[k] - y[k - 1]) * (a - x[k - 1]) / (x[k] - x[k - 1]);
        return y.back();
    };
    for (size_t s = 0; s + 1 < eq.size(); ++s) {
        const double a = eq[s], b = eq[s + 1];
        const double m = s + 2 == eq.size() ? e : 0.0;
        std::vector<double> px{a}, py{ordenada(a)};
        for (size_t i = 0; i < n; ++i)
            if (a + 1e-12 < x[i] && x[i] < b - 1e-12) {
                px.push_back(x[i]);
                py.push_back(y[i]);
            }
        px.push_back(b);
        py.push_back(ordenada(b));
        const double meio = py[py.size() / 2];
        const double v = std::abs(meio) > 1e-12 ? (meio > 0 ? 1 : -1) : 0;
        double volume = 0, momento = 0;
        for (double yi : py)
            volume = std::max(volume, (yi - m) * v);
        for (size_t i = 1; i < px.size(); ++i) {
            const double P = (py[i - 1] - m) * v, Q = (py[i] - m) * v, w = px[i] - px[i - 1];
            if (P >= 0 && Q >= 0)
                momento += (std::max(P, 0.0) + std::max(Q, 0.0)) / 2 * w;
            else if (P > 0 && Q < 0)
                momento += w * P * (P / (P - Q)) / 2;
            else if (P < 0 && Q > 0)
                momento += (1 - P / (P - Q)) * Q * w / 2;
        }
        if (volume <= 1e-9)
            continue;
        r.trechos.push_back({a, b, volume, momento, momento / volume, v >= 0});
        r.volumeTotal += volume;
        r.momentoTotal += momento;
    }
    r.dmtMedia = r.volumeTotal > 1e-9 ? r.momentoTotal / r.volumeTotal : 0;
    r.sobra = e > 0 ? e : 0;
    r.falta = e > 0 ? 0 : -e;
    return r;
}

void esperaTrecho(const Perfil::TrechoDistribuicao& t, double de, double ate, double volume,
    double momento, bool paraFrente)
{
    EXPECT_NEAR(t.de, de, 1e-9);
    EXPECT_NEAR(t.ate, ate, 1e-9);
    EXPECT_NEAR(t.volume, volume, 1e-9);
    EXPECT_NEAR(t.momento, momento, 1e-6);
    EXPECT_NEAR(t.dmt, momento / volume, 1e-9);
    EXPECT_EQ(t.paraFrente, paraFrente);
}

// Ordinates 0, 100, −50 at 0, 100, 200: balance points 0, 166.67 and 200. The first segment
// moves 100 forward over the triangle 100 × 166.67 / 2; the last lies on the base −50 and
// moves nothing; 50 m³ are missing.
//
//   100 |    *
//       |  /   \   (moves forward)
//     0 *--------x-----
//       |          \   (no haul)
//   -50 |            *
TEST(Distribuicao, TresNotasComCruzamento)
{
    const Perfil::Distribuicao d = Perfil::distribuicao(linha({0, 100, 200}, {0, 100, -50}));
    ASSERT_EQ(d.trechos.size(), 1u);
    const double cruza = 100 + 100 * 100 / 150.0;
    esperaTrecho(d.trechos[0], 0, cruza, 100, 100 * cruza / 2, true);
    EXPECT_NEAR(d.trechos[0].dmt, 83.333333333, 1e-6);
    EXPECT_NEAR(d.volumeTotal, 100, 1e-9);
    EXPECT_NEAR(d.momentoTotal, 100 * cruza / 2, 1e-6);
    EXPECT_NEAR(d.dmtMedia, cruza / 2, 1e-9);
    EXPECT_EQ(d.falta, 50);
    EXPECT_EQ(d.sobra, 0);
}

TEST(Distribuicao, LinhasAMao)
{
    struct Caso {
        const char* nome;
        std::vector<double> x, y;
        // One expected segment, or none when volume is 0.
        double de, ate, volume, momento;
        bool paraFrente;
        double sobra, falta;
    };
    const Caso casos[] = {
        // Two notes in cut: all of it goes to spoil, measured from the final ordinate.
        {"duas notas em corte", {0, 100}, {0, 200}, 0, 0, 0, 0, true, 200, 0},
        {"duas notas em aterro", {0, 100}, {0, -80}, 0, 0, 0, 0, true, 0, 80},
        // A full wave back to 0: one segment, from 0 to 100, the triangle of height 100.
        {"onda completa", {0, 50, 100}, {0, 100, 0}, 0, 100, 100, 5000, true, 0, 0},
        // A trough that returns to 0 inside the line: material moves backwards over 0–100;
        // the rise to 50 after it goes to spoil.
        {"vale para trás", {0, 50, 100, 150}, {0, -100, 0, 50}, 0, 100, 100, 5000, false, 50, 0},
        // A rise to 100 that ends at 30: measured from the final 30, 70 m³ balance inside the
        // line: the triangle from the crossing at 15 to 50 (35 × 70 / 2 = 1225) and the
        // trapezoid from 50 to 100 ((70 + 0) / 2 × 50 = 1750).
        {"sobra no fim", {0, 50, 100}, {0, 100, 30}, 0, 100, 70, 2975, true, 30, 0},
        // The first note's ordinate is the zero of the line.
        {"linha deslocada", {0, 50, 100}, {500, 600, 500}, 0, 100, 100, 5000, true, 0, 0},
        {"linha sempre em zero", {0, 20, 40}, {0, 0, 0}, 0, 0, 0, 0, true, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil::Distribuicao d = Perfil::distribuicao(linha(c.x, c.y));
        if (c.volume == 0) {
            EXPECT_TRUE(d.trechos.empty());
            EXPECT_EQ(d.volumeTotal, 0);
            EXPECT_EQ(d.dmtMedia, 0);
        } else {
            ASSERT_EQ(d.trechos.size(), 1u);
            esperaTrecho(d.trechos[0], c.de, c.ate, c.volume, c.momento, c.paraFrente);
            EXPECT_NEAR(d.dmtMedia, c.momento / c.volume, 1e-9);
        }
        EXPECT_NEAR(d.sobra, c.sobra, 1e-9);
        EXPECT_NEAR(d.falta, c.falta, 1e-9);
        EXPECT_FALSE(std::signbit(d.falta));
    }
}

// Ordinates 0, 100, 0, −60 at 0, 40, 80, 120: the interior zero at 80 is a balance point;
// 0–80 moves 100 forward (moment 4000, DMT 40), and 80–120 lies on the final base −60.
TEST(Distribuicao, ZeroInteriorSeparaTrechos)
{
    const Perfil::Distribuicao d = Perfil::distribuicao(linha({0, 40, 80, 120}, {0, 100, 0, -60}));
    ASSERT_EQ(d.trechos.size(), 1u);
    esperaTrecho(d.trechos[0], 0, 80, 100, 4000, true);
    EXPECT_EQ(d.falta, 60);

    // Two waves, forward then backwards, each its own segment.
    const Perfil::Distribuicao ondas
        = Perfil::distribuicao(linha({0, 40, 80, 100, 120}, {0, 100, 0, -40, 0}));
    ASSERT_EQ(ondas.trechos.size(), 2u);
    esperaTrecho(ondas.trechos[0], 0, 80, 100, 4000, true);
    esperaTrecho(ondas.trechos[1], 80, 120, 40, 800, false);
    EXPECT_NEAR(ondas.volumeTotal, 140, 1e-9);
    EXPECT_NEAR(ondas.momentoTotal, 4800, 1e-9);
    EXPECT_NEAR(ondas.dmtMedia, 4800 / 140.0, 1e-9);
}

// The cursors give what a plain rescan of the whole line gives, on saw-tooth lines with exact
// zeros, repeated stations and long runs on one side.
TEST(Distribuicao, CursoresComoVarredura)
{
    std::mt19937 gerador(20240611);
    std::uniform_int_distribution<int> passo(0, 4);
    std::uniform_int_distribution<int> ordenada(-6, 6);
    size_t trechos = 0;
    for (int rodada = 0; rodada < 200; ++rodada) {
        SCOPED_TRACE(rodada);
        const int n = 2 + rodada % 40;
        std::vector<double> x, y;
        double d = 1000.0 * (rodada % 3);
        for (int i = 0; i < n; ++i) {
            d += 5.0 * passo(gerador);
            x.push_back(d);
            y.push_back(25.0 * ordenada(gerador) + (rodada % 2 ? 0.5 : 0.0));
        }
        const std::vector<Perfil::Nota> notas = linha(x, y);
        const Perfil::Distribuicao rapida = Perfil::distribuicao(notas);
        const Perfil::Distribuicao plana = distribuicaoPorVarredura(notas);
        ASSERT_EQ(rapida.trechos.size(), plana.trechos.size());
        trechos += plana.trechos.size();
        for (size_t i = 0; i < plana.trechos.size(); ++i) {
            const Perfil::TrechoDistribuicao& t = plana.trechos[i];
            esperaTrecho(rapida.trechos[i], t.de, t.ate, t.volume, t.momento, t.paraFrente);
        }
        EXPECT_DOUBLE_EQ(rapida.volumeTotal, plana.volumeTotal);
        EXPECT_NEAR(rapida.momentoTotal, plana.momentoTotal, 1e-6);
        EXPECT_DOUBLE_EQ(rapida.sobra, plana.sobra);
        EXPECT_DOUBLE_EQ(rapida.falta, plana.falta);
    }
    EXPECT_GT(trechos, 400u);
}

TEST(Distribuicao, LinhaSemSentidoNaoTemDistribuicao)
{
    struct Caso {
        const char* nome;
        std::vector<double> x, y;
    };
    const Caso casos[] = {
        {"estacas voltando", {0, 100, 50}, {0, 100, -50}},
        {"estaca NaN", {0, kNaN, 200}, {0, 100, -50}},
        {"ordenada NaN", {0, 100, 200}, {0, kNaN, -50}},
        {"ordenada infinita", {0, 100, 200}, {0, 100, -std::numeric_limits<double>::infinity()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Perfil::Distribuicao d = Perfil::distribuicao(linha(c.x, c.y));
        EXPECT_TRUE(d.trechos.empty());
        EXPECT_EQ(d.volumeTotal, 0);
        EXPECT_EQ(d.momentoTotal, 0);
        EXPECT_EQ(d.sobra, 0);
        EXPECT_EQ(d.falta, 0);
    }
}

TEST(CategoriaEm, Trechos)
{
    Perfil::ParamSecao p;
    p.categorias = {
        {100, 200, 1, 1, 2},
        // Ends given backwards; overlaps the first from 180 to 200 and wins there.
        {260, 180, 0, 3, 1},
        {300, 320, 0, 0, 0},
    };
    struct Caso {
        const char* nome;
        double d, primeira, segunda, terceira;
    };
    const Caso casos[] = {
        {"fora de todos", 50, 100, 0, 0},
        {"no primeiro", 150, 25, 25, 50},
        {"na ponta, com folga", 100 - 0.5e-9, 25, 25, 50},
        {"além da folga", 100 - 1e-6, 100, 0, 0},
        {"o último vence", 190, 0, 75, 25},
        {"pontas trocadas", 250, 0, 75, 25},
        {"quotas nulas", 310, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        double p1 = -1, p2 = -1, p3 = -1;
        Perfil::categoriaEm(p, c.d, &p1, &p2, &p3);
        EXPECT_DOUBLE_EQ(p1, c.primeira);
        EXPECT_DOUBLE_EQ(p2, c.segunda);
        EXPECT_DOUBLE_EQ(p3, c.terceira);
    }
    double so = 0;
    Perfil::categoriaEm(p, 150, nullptr, &so, nullptr);
    EXPECT_DOUBLE_EQ(so, 25);
}

} // namespace
