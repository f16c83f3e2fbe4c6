// The vertical profile: grade elevations with parabolic vertical curves, grades, PVI order, the
// balanced grade and the terrain profile along the axis, on synthetic and on real ground.

#include "Greide.h"
#include "ApoioEixo.h"
#include "Eixo.h"
#include "GradeAscii.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Pvis = std::vector<Perfil::Pvi>;

TEST(CotaGreide, TabelaDeRampasECurvas)
{
    const Pvis reta{{0, 100, 0}, {100, 110, 0}};
    // A crest curve of 40 m at station 100: its middle lies L·(g2 − g1)/8 = 1 m below the PVI.
    const Pvis crista{{0, 100, 0}, {100, 110, 40}, {200, 100, 0}};
    struct Caso {
        const char* nome;
        const Pvis* pvis;
        double d, z;
    };
    const Caso casos[] = {
        {"reta no meio", &reta, 50, 105},
        {"reta antes do início", &reta, -10, 99},
        {"reta depois do fim", &reta, 120, 112},
        {"crista no PVI", &crista, 100, 109},
        {"crista a 10 m", &crista, 90, 108.75},
        {"crista depois do PVI", &crista, 110, 108.75},
        {"início da curva", &crista, 80, 108},
        {"fim da curva", &crista, 120, 108},
        {"fora da curva", &crista, 150, 105},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(Perfil::cotaGreide(*c.pvis, c.d), c.z, 1e-12);
    }
    EXPECT_EQ(Perfil::rampas(reta), (std::vector<double>{10}));
    EXPECT_TRUE(std::isnan(Perfil::cotaGreide({}, 10)));
    EXPECT_EQ(Perfil::cotaGreide({{40, 87.5, 100}}, -1000), 87.5);
    EXPECT_TRUE(Perfil::rampas({{40, 87.5, 100}}).empty());
    EXPECT_TRUE(std::isnan(Perfil::cotaGreide(crista, kNaN)));
}

TEST(CotaGreide, EstacasIguaisUsamCorridaMinima)
{
    const Pvis p{{0, 100, 0}, {0, 105, 0}, {50, 110, 0}};
    const std::vector<double> g = Perfil::rampas(p);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_DOUBLE_EQ(g[0], 100 * 5 / 1e-9);
    EXPECT_DOUBLE_EQ(g[1], 10);
    EXPECT_NEAR(Perfil::cotaGreide(p, 25), 107.5, 1e-9);
    EXPECT_NEAR(Perfil::cotaGreide(p, -1e-9), 95, 1e-6);
}

// The parabola meets the straight grades at both ends of the curve with the same slope.
TEST(CotaGreide, CurvaTemTangenciaNasPontas)
{
    const Pvis p{{0, 100, 0}, {100, 104, 80}, {300, 98, 0}};
    const double h = 1e-4;
    for (const double ponta : {60.0, 140.0}) {
        SCOPED_TRACE(ponta);
        const double zAntes = Perfil::cotaGreide(p, ponta - h);
        const double zPonta = Perfil::cotaGreide(p, ponta);
        const double zDepois = Perfil::cotaGreide(p, ponta + h);
        EXPECT_NEAR(zDepois - zPonta, zPonta - zAntes, 1e-9);
        EXPECT_NEAR((zDepois - zAntes) / (2 * h), ponta < 100 ? 0.04 : -0.03, 1e-6);
    }
}

// The highest point of a crest and the lowest of a sag, against the closed form
// z* = z_PCV + g1²·L / (2·(g1 − g2)) at t* = g1·L / (g1 − g2).
TEST(CotaGreide, PontoAltoEPontoBaixo)
{
    for (const double sinal : {1.0, -1.0}) {
        SCOPED_TRACE(sinal > 0 ? "crista" : "sag");
        const Pvis p{{0, sinal * 100, 0}, {100, sinal * 104, 80}, {300, sinal * 98, 0}};
        const double g1 = sinal * 0.04, g2 = sinal * -0.03, L = 80;
        const double tEsperado = g1 * L / (g1 - g2);
        const double zEsperado = sinal * 104 - g1 * L / 2 + g1 * g1 * L / (2 * (g1 - g2));
        double melhorD = 0, melhorZ = -1e300;
        for (int i = 0; i <= 80000; ++i) {
            const double d = 60 + i * 0.001;
            const double z = sinal * Perfil::cotaGreide(p, d);
            if (z > melhorZ) {
                melhorZ = z;
                melhorD = d;
            }
        }
        EXPECT_NEAR(melhorD, 60 + tEsperado, 2e-3);
        EXPECT_NEAR(sinal * melhorZ, zEsperado, 1e-9);
    }
}

// Where two vertical curves overlap, the later PVI's curve decides.
TEST(CotaGreide, CurvaPosteriorVenceNaSobreposicao)
{
    Pvis p{{0, 100, 0}, {100, 110, 100}, {150, 100, 100}, {300, 110, 0}};
    const double z = Perfil::cotaGreide(p, 120);
    p[1].L = 0;
    EXPECT_DOUBLE_EQ(z, Perfil::cotaGreide(p, 120));
    p[1].L = 100;
    p[2].L = 0;
    EXPECT_NE(z, Perfil::cotaGreide(p, 120));
}

TEST(CotaGreide, ListaForaDeOrdemNaoSaiDaLista)
{
    const Pvis p{{200, 100, 50}, {0, 90, 0}, {kNaN, 95, 30}, {100, 110, 0}};
    for (const double d : {-50.0, 0.0, 50.0, 150.0, 250.0, kNaN})
        Perfil::cotaGreide(p, d);
}

// The same double, NaN for NaN, sign of zero included.
bool mesmoDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// The grade elevation by the scan of every PVI, as cotaGreide defines it: the oracle of the
// faster forms.
double cotaPorVarredura(const Pvis& pvis, double d)
{
    const size_t n = pvis.size();
    if (n == 0)
        return kNaN;
    if (n == 1)
        return pvis[0].z;
    const auto rampa = [](const Perfil::Pvi& a, const Perfil::Pvi& b) {
        return (b.z - a.z) / std::max(b.d - a.d, 1e-9);
    };
    size_t i = 1;
    while (i + 1 < n && !(d <= pvis[i].d))
        ++i;
    size_t curva = 0;
    for (size_t j = 1; j + 1 < n; ++j) {
        const double lo = pvis[j].d - pvis[j].L / 2.0;
        const double hi = pvis[j].d + pvis[j].L / 2.0;
        if (pvis[j].L > 0.0 && lo < hi && d > lo && d < hi)
            curva = j;
    }
    if (curva != 0) {
        const Perfil::Pvi& v = pvis[curva];
        const double g1 = rampa(pvis[curva - 1], v);
        const double g2 = rampa(v, pvis[curva + 1]);
        const double t = d - (v.d - v.L / 2.0);
        return v.z - v.L * g1 / 2.0 + g1 * t + (g2 - g1) / (2.0 * v.L) * t * t;
    }
    if (d <= pvis[0].d)
        return pvis[0].z + rampa(pvis[0], pvis[1]) * (d - pvis[0].d);
    if (d >= pvis[n - 1].d)
        return pvis[n - 1].z + rampa(pvis[n - 2], pvis[n - 1]) * (d - pvis[n - 1].d);
    return pvis[i - 1].z + rampa(pvis[i - 1], pvis[i]) * (d - pvis[i - 1].d);
}

// Random profiles of a few thousand PVIs, each kind stressing one rule of the scan.
struct Perfis {
    const char* nome;
    Pvis pvis;
};

std::vector<Perfis> perfisAleatorios()
{
    std::mt19937_64 g(20240611);
    const auto uniforme
        = [&g](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
    const auto estrada = [&](size_t n, double passo, double curvaMaxima) {
        Pvis p;
        double d = uniforme(-500, 500);
        for (size_t i = 0; i < n; ++i) {
            p.push_back({d, 800 + uniforme(-30, 30), uniforme(0, curvaMaxima)});
            d += uniforme(0.2, 2) * passo;
        }
        return p;
    };
    std::vector<Perfis> perfis;
    // Curves shorter than the distance to the neighbours, as a designer draws them.
    perfis.push_back({"curvas separadas", estrada(2000, 40, 35)});
    // Curves many PVIs long, nested and overlapping, one holding the whole road.
    Pvis longas = estrada(2000, 30, 600);
    longas[7].L = 1e6;
    longas[1500].L = 2e5;
    perfis.push_back({"curvas que se aninham", longas});
    // PVIs sharing stations, curves of no or negative length, ends shared by two curves.
    Pvis repetidas = estrada(2000, 20, 60);
    for (size_t i = 0; i + 1 < repetidas.size(); i += 5)
        repetidas[i + 1].d = repetidas[i].d;
    for (size_t i = 2; i < repetidas.size(); i += 7)
        repetidas[i].L = i % 2 ? 0 : -repetidas[i].L;
    for (size_t i = 3; i + 1 < repetidas.size(); i += 11)
        repetidas[i + 1].L = repetidas[i].L + 2 * (repetidas[i + 1].d - repetidas[i].d);
    perfis.push_back({"estações repetidas", repetidas});
    // What a drawing may hold once sorted: NaN stations last, infinite and NaN lengths.
    Pvis estranhas = estrada(1500, 30, 80);
    for (size_t i = 5; i < estranhas.size(); i += 97)
        estranhas[i].d = kNaN;
    estranhas[300].L = std::numeric_limits<double>::infinity();
    estranhas[900].L = kNaN;
    estranhas[1200].d = -std::numeric_limits<double>::infinity();
    Perfil::ordenar(estranhas);
    perfis.push_back({"NaN por último e comprimentos infinitos", estranhas});
    // Whole stations and curves of whole tens: curve ends on other PVIs and on the ends of
    // other curves, exactly, and curves nested in curves that end where they do.
    Pvis inteiras;
    for (int i = 0; i < 3000; ++i)
        inteiras.push_back({10.0 * i - 700, 800 + uniforme(-30, 30),
            20.0 * std::uniform_int_distribution<int>(0, 6)(g)});
    inteiras[40].L = 800;
    inteiras[41].L = 780;
    inteiras[2000].L = 40000;
    perfis.push_back({"pontas nos PVIs", inteiras});
    // The answers hold for a list that was never sorted as well.
    Pvis fora = estrada(1500, 30, 100);
    std::shuffle(fora.begin() + 1, fora.end(), g);
    perfis.push_back({"fora de ordem", fora});
    return perfis;
}

// Where the scan decides: on PVIs, on both ends of their curves and one step to each side of
// them, at random stations over the road and past both of its ends, and at NaN, the
// infinities and both zeros.
std::vector<double> estacasDeTeste(const Pvis& pvis)
{
    std::vector<double> d{kNaN, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 0.0, -0.0};
    const auto vizinhas = [&d](double x) {
        d.push_back(x);
        d.push_back(std::nextafter(x, -std::numeric_limits<double>::infinity()));
        d.push_back(std::nextafter(x, std::numeric_limits<double>::infinity()));
    };
    double menor = 0, maior = 0;
    for (size_t i = 0; i < pvis.size(); ++i) {
        const Perfil::Pvi& v = pvis[i];
        // A third of the PVIs is enough, and keeps the scan that checks them quick.
        if (i % 3 == 0) {
            vizinhas(v.d);
            vizinhas(v.d - v.L / 2.0);
            vizinhas(v.d + v.L / 2.0);
        }
        if (std::isfinite(v.d)) {
            menor = std::min(menor, v.d);
            maior = std::max(maior, v.d);
        }
    }
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> ao(menor - 200, maior + 200);
    for (int i = 0; i < 3000; ++i)
        d.push_back(ao(g));
    return d;
}

// The grade for a list of stations and the grade asked one station at a time against the scan
// that defines them, for the stations in the test's order and in ascending order.
TEST(CotasGreide, MesmasCotasQueAVarreduraEmPerfisAleatorios)
{
    for (const Perfis& p : perfisAleatorios()) {
        SCOPED_TRACE(p.nome);
        const std::vector<double> soltas = estacasDeTeste(p.pvis);
        std::vector<size_t> ordem(soltas.size());
        for (size_t k = 0; k < ordem.size(); ++k)
            ordem[k] = k;
        std::sort(ordem.begin(), ordem.end(), [&soltas](size_t a, size_t b) {
            return std::isnan(soltas[b]) ? !std::isnan(soltas[a]) : soltas[a] < soltas[b];
        });
        std::vector<double> emOrdem;
        for (const size_t k : ordem)
            emOrdem.push_back(soltas[k]);
        std::vector<double> esperadas;
        for (const double d : soltas)
            esperadas.push_back(cotaPorVarredura(p.pvis, d));

        const std::vector<double> deSoltas = Perfil::cotasGreide(p.pvis, soltas);
        const std::vector<double> deEmOrdem = Perfil::cotasGreide(p.pvis, emOrdem);
        ASSERT_EQ(deSoltas.size(), soltas.size());
        ASSERT_EQ(deEmOrdem.size(), soltas.size());
        const Perfil::Greide greide(p.pvis);
        int diferentes = 0;
        for (size_t r = 0; r < ordem.size(); ++r) {
            const size_t k = ordem[r];
            for (const double obtida : {deSoltas[k], deEmOrdem[r], greide.cota(soltas[k]),
                     Perfil::cotaGreide(p.pvis, soltas[k])})
                if (!mesmoDouble(obtida, esperadas[k]) && ++diferentes <= 5)
                    ADD_FAILURE() << "station " << soltas[k] << ": " << obtida << " instead of "
                                  << esperadas[k];
        }
        EXPECT_EQ(diferentes, 0);
    }
}

TEST(CotasGreide, ListasCurtas)
{
    const std::vector<double> estacas{-1000.0, 0.0, 40.0, 75.0, 1000.0, kNaN, 40.0};
    for (const Pvis& p : {Pvis{}, Pvis{{40, 87.5, 100}}, Pvis{{0, 100, 50}, {100, 110, 50}},
             Pvis{{0, 100, 0}, {100, 110, 40}, {200, 100, 0}}}) {
        const std::vector<double> cotas = Perfil::cotasGreide(p, estacas);
        const Perfil::Greide greide(p);
        ASSERT_EQ(cotas.size(), estacas.size());
        for (size_t k = 0; k < estacas.size(); ++k) {
            const double esperada = cotaPorVarredura(p, estacas[k]);
            EXPECT_TRUE(mesmoDouble(cotas[k], esperada)) << estacas[k];
            EXPECT_TRUE(mesmoDouble(greide.cota(estacas[k]), esperada)) << estacas[k];
            EXPECT_TRUE(mesmoDouble(Perfil::cotaGreide(p, estacas[k]), esperada)) << estacas[k];
        }
    }
    EXPECT_TRUE(Perfil::cotasGreide({{0, 1, 0}, {1, 2, 0}}, {}).empty());
}

TEST(Ordenar, EstavelComNaNPorUltimo)
{
    Pvis p{{50, 1, 0}, {10, 2, 0}, {kNaN, 3, 0}, {50, 4, 0}, {10, 5, 0}, {-5, 6, 0}};
    Perfil::ordenar(p);
    std::vector<double> z;
    for (const Perfil::Pvi& v : p)
        z.push_back(v.z);
    EXPECT_EQ(z, (std::vector<double>{6, 2, 5, 1, 4, 3}));
}

std::vector<Perfil::PontoTerreno> amostrasDaReta(double a, double b)
{
    std::vector<Perfil::PontoTerreno> p;
    for (int i = 0; i <= 40; ++i)
        p.push_back({i * 12.5, a + b * i * 12.5, true});
    // Samples without terrain do not count, whatever their elevation.
    p.push_back({33, 5000, false});
    p.push_back({77, -5000, false});
    return p;
}

TEST(GreideCompensado, RetaDevolveSuasPontas)
{
    const Pvis g = Perfil::greideCompensado(amostrasDaReta(50, 0.03), 600);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].d, 0.0);
    EXPECT_NEAR(g[0].z, 50, 1e-9);
    EXPECT_EQ(g[0].L, 0.0);
    EXPECT_EQ(g[1].d, 600.0);
    EXPECT_NEAR(g[1].z, 68, 1e-9);
    EXPECT_EQ(g[1].L, 0.0);
}

// Every sample at one station: no grade, both PVIs at the mean elevation.
TEST(GreideCompensado, TodasAsAmostrasNumaEstaca)
{
    for (const double d : {0.0, 37.5, 12345.678, 4.1e6}) {
        SCOPED_TRACE(d);
        std::vector<Perfil::PontoTerreno> p;
        for (const double z : {10.0, 11.0, 12.0, 15.0, 12.0})
            p.push_back({d, z, true});
        const Pvis g = Perfil::greideCompensado(p, 500);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_NEAR(g[0].z, 12, 1e-9);
        EXPECT_NEAR(g[1].z, 12, 1e-9);
    }
}

TEST(GreideCompensado, AmostrasDemaisPoucas)
{
    EXPECT_TRUE(Perfil::greideCompensado({}, 100).empty());
    EXPECT_TRUE(Perfil::greideCompensado({{10, 5, true}, {20, 6, false}}, 100).empty());
}

// Least squares by deviations from the means, an independent form of the same fit.
void ajusteCentrado(const std::vector<Perfil::PontoTerreno>& p, double* a, double* b)
{
    double n = 0, md = 0, mz = 0;
    for (const auto& s : p)
        if (s.temCota) {
            n += 1;
            md += s.d;
            mz += s.z;
        }
    md /= n;
    mz /= n;
    double sdz = 0, sdd = 0;
    for (const auto& s : p)
        if (s.temCota) {
            sdz += (s.d - md) * (s.z - mz);
            sdd += (s.d - md) * (s.d - md);
        }
    *b = sdz / sdd;
    *a = mz - *b * md;
}

Perfil::Eixo eixoSobreOTerreno(const teste::Grade& g)
{
    const double x0 = g.x0 + g.celula * 0.2 * g.nx, y0 = g.y0 + g.celula * 0.3 * g.ny;
    const double w = g.celula * g.nx * 0.6, h = g.celula * g.ny * 0.4;
    return Perfil::montarEixo({{x0, y0}, {x0 + w * 0.5, y0 + h}, {x0 + w, y0 + h * 0.2}},
        {0, g.celula * 8, 0}, {0, g.celula * 3, 0});
}

// On real ground: along a row of cell centres, the profile takes the grid's own elevations (the
// model's vertices); along a curved axis the samples are sorted, every element start is among
// them, and the balanced grade agrees with an independent fit.
TEST(PerfilTerreno, SobreTerrenoReal)
{
    for (const char* arquivo : {"hugo_site.asc", "west_bijou_gully.asc", "pre_runout_dem.asc"}) {
        SCOPED_TRACE(arquivo);
        const teste::Grade g = teste::lerGrade(teste::arquivoDeDados(QString::fromLatin1(arquivo)));
        ASSERT_GT(g.pontos.size(), 100u);
        const Terreno::Mdt mdt = Terreno::gerarMdt(g.pontos, Terreno::OpcoesMdt());
        const auto valida = [&](int r, int c) {
            return r >= 0 && c >= 0 && r < g.ny && c < g.nx
                && g.z[size_t(r) * size_t(g.nx) + size_t(c)] != g.semValor;
        };
        // The longest run of cells, in the middle row, whose eight neighbours all hold values.
        const int r = g.ny / 2;
        int melhorInicio = 0, melhorFim = -1;
        for (int c = 0, inicio = 0; c < g.nx; ++c) {
            bool cheia = true;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    cheia = cheia && valida(r + dr, c + dc);
            if (!cheia) {
                inicio = c + 1;
                continue;
            }
            if (c - inicio > melhorFim - melhorInicio) {
                melhorInicio = inicio;
                melhorFim = c;
            }
        }
        ASSERT_GE(melhorFim - melhorInicio, 10);
        const double y = g.y0 + (g.ny - r - 0.5) * g.celula;
        const QPointF a(g.x0 + (melhorInicio + 0.5) * g.celula, y);
        const QPointF b(g.x0 + (melhorFim + 0.5) * g.celula, y);
        const Perfil::Eixo linha = Perfil::montarEixo({a, b}, {}, {});
        // A hair over one cell, so that rounding of the length cannot add a last interval.
        const auto perfil = Perfil::perfilTerreno(mdt, linha, g.celula * (1 + 1e-12));
        ASSERT_EQ(perfil.size(), size_t(melhorFim - melhorInicio + 1));
        for (size_t k = 0; k < perfil.size(); ++k) {
            ASSERT_TRUE(perfil[k].temCota) << k;
            EXPECT_NEAR(
                perfil[k].z, g.z[size_t(r) * size_t(g.nx) + size_t(melhorInicio) + k], 1e-6);
        }

        const Perfil::Eixo eixo = eixoSobreOTerreno(g);
        ASSERT_EQ(eixo.curvas.size(), 1u);
        const auto curvo = Perfil::perfilTerreno(mdt, eixo, g.celula / 2);
        for (size_t k = 1; k < curvo.size(); ++k)
            EXPECT_LE(curvo[k - 1].d, curvo[k].d);
        for (const Perfil::ElementoEixo& e : eixo.elementos) {
            const bool presente = std::any_of(curvo.begin(), curvo.end(),
                [&](const Perfil::PontoTerreno& p) { return p.d == e.estacaInicial; });
            EXPECT_TRUE(presente) << e.estacaInicial;
        }
        double a0 = 0, b0 = 0;
        ajusteCentrado(curvo, &a0, &b0);
        const Pvis greide = Perfil::greideCompensado(curvo, eixo.comprimento);
        ASSERT_EQ(greide.size(), 2u);
        EXPECT_NEAR(greide[0].z, a0, 1e-6);
        EXPECT_NEAR(greide[1].z, a0 + b0 * eixo.comprimento, 1e-6);
    }
}

TEST(PerfilTerreno, EstacasDasAmostras)
{
    // A plane, z = 100 + 0.02·x − 0.01·y, over [-50, 350] × [-50, 250].
    std::vector<Terreno::Ponto3> pontos;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 6; ++j) {
            const double x = -50 + 50 * i, y = -50 + 50 * j;
            pontos.push_back({x, y, 100 + 0.02 * x - 0.01 * y});
        }
    const Terreno::Mdt plano = Terreno::gerarMdt(pontos, Terreno::OpcoesMdt());

    const Perfil::Eixo reto = Perfil::montarEixo({{0, 0}, {45, 0}}, {}, {});
    const auto p = Perfil::perfilTerreno(plano, reto, 20);
    std::vector<double> d;
    for (const auto& s : p)
        d.push_back(s.d);
    EXPECT_EQ(d, (std::vector<double>{0, 20, 40, 45}));

    // Off the model: no terrain, elevation 0.
    const Perfil::Eixo fora = Perfil::montarEixo({{300, 200}, {500, 200}}, {}, {});
    for (const auto& s : Perfil::perfilTerreno(plano, fora, 25)) {
        const QPointF q = Perfil::pontoEm(fora, s.d);
        if (q.x() > 350.001) {
            EXPECT_FALSE(s.temCota) << s.d;
            EXPECT_EQ(s.z, 0.0);
        } else if (q.x() < 349.999) {
            EXPECT_TRUE(s.temCota) << s.d;
            EXPECT_NEAR(s.z, 100 + 0.02 * q.x() - 0.01 * q.y(), 1e-9);
        }
    }
}

TEST(PerfilTerreno, ValoresHostis)
{
    const Terreno::Mdt vazio;
    const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {1000, 0}}, {}, {});
    for (const double passo :
        {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity(), 1e-9, 1e-3}) {
        SCOPED_TRACE(passo);
        EXPECT_TRUE(Perfil::perfilTerreno(vazio, e, passo).empty());
    }
    EXPECT_TRUE(Perfil::perfilTerreno(vazio, Perfil::Eixo(), 10).empty());
    const Perfil::Eixo curto = Perfil::montarEixo({{0, 0}, {999.5, 0}}, {}, {});
    EXPECT_EQ(
        Perfil::perfilTerreno(vazio, curto, 1e-3).size(), size_t(std::ceil(999.5 / 1e-3)) + 1);
}

} // namespace
