// Cross-sections over the terrain model. Most terrains are planes built by hand across a straight
// axis, so that every offset and area has a closed form; the real grids check the invariants and
// an independent area integral on real ground.
//
// The axis runs east along y = 0, so the left of the road is north: offset o lies at y = −o, and
// a terrain z = z0 + g·o is the plane z = z0 − g·y.

#include "ApoioSecao.h"
#include "GradeAscii.h"
#include "PerfilInterno.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEstaca = 500.0;

const Perfil::Eixo& eixoReto()
{
    static const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {1000, 0}}, {}, {});
    return e;
}

std::vector<Perfil::Pvi> greide(double z)
{
    return {{0, z, 0}, {1000, z, 0}};
}

// The plane z = z0 + g·offset beside the axis from x = −100 to 1100, and from y = yMin to yMax
// across it (offsets from −yMax to −yMin).
Terreno::Mdt terrenoTransversal(double z0, double g, double yMin = -500, double yMax = 500)
{
    return teste::plano(-100, yMin, 1100, yMax, z0, 0, -g);
}

Perfil::Secao secaoEm(
    const Terreno::Mdt& mdt, double zGreide, const Perfil::ParamSecao& p, double d = kEstaca)
{
    return Perfil::secao(mdt, eixoReto(), greide(zGreide), d, p, 20);
}

// Signed area between a level terrain and a design line, by the trapezoid rule on the design
// points: exact while the design does not cross the level inside a segment.
struct AreasPlanas {
    double corte = 0;
    double aterro = 0;
};

AreasPlanas areasSobreNivel(const std::vector<QPointF>& projeto, double zt)
{
    AreasPlanas a;
    for (size_t k = 1; k < projeto.size(); ++k) {
        const double dx = projeto[k].x() - projeto[k - 1].x();
        const double v = (zt - (projeto[k].y() + projeto[k - 1].y()) / 2) * dx;
        (v > 0 ? a.corte : a.aterro) += std::fabs(v);
    }
    return a;
}

void esperarLinhaCrescente(const std::vector<QPointF>& l)
{
    for (size_t k = 1; k < l.size(); ++k)
        ASSERT_GT(l[k].x(), l[k - 1].x()) << "ponto " << k;
}

// Level terrain, no gutter, no median: a fill or a cut trapezoid. With half-width b, crown c,
// height h of the grade over the terrain (negative in cut) and he the height at the edge:
// fill = 2bh − b²c + he²·ta, cut = 2b|h| + b²c + he²·tc, each side's offset b + |he|·talude.
TEST(Secao, TrapezioPuroDeAterroEDeCorte)
{
    const double b = 3.5, c = 0.02;
    const struct {
        const char* nome;
        double zt, zg;
    } casos[] = {{"aterro de 3 m", 100, 103}, {"corte de 3 m", 100, 97},
        {"aterro de 0,5 m", 250, 250.5}, {"corte de 12 m", 250, 238}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const Perfil::ParamSecao p = apoio::tipoSimples(7);
        const Perfil::Secao s = secaoEm(terrenoTransversal(k.zt, 0), k.zg, p);
        ASSERT_TRUE(s.temTerreno);
        EXPECT_FALSE(s.incompleta);
        EXPECT_TRUE(s.motivo.isEmpty());
        EXPECT_DOUBLE_EQ(s.cotaTerreno, k.zt);
        EXPECT_DOUBLE_EQ(s.cotaProjeto, k.zg);
        EXPECT_DOUBLE_EQ(s.cotaSubleito, k.zg);
        EXPECT_EQ(s.rotulo, QStringLiteral("25"));
        const double h = k.zg - k.zt;
        const bool corte = h < 0;
        const double he = std::fabs(h) + (corte ? b * c : -b * c);
        const double talude = corte ? p.taludeCorte : p.taludeAterro;
        const double area
            = 2 * b * std::fabs(h) + (corte ? b * b * c : -b * b * c) + he * he * talude;
        EXPECT_NEAR(corte ? s.areaCorte : s.areaAterro, area, 1e-9);
        EXPECT_EQ(corte ? s.areaAterro : s.areaCorte, 0.0);
        EXPECT_NEAR(s.offsetEsquerdo, b + he * talude, 1e-9);
        EXPECT_NEAR(s.offsetDireito, b + he * talude, 1e-9);
        EXPECT_EQ(s.corteEsquerdo, corte);
        EXPECT_EQ(s.corteDireito, corte);
        EXPECT_TRUE(s.terrenoNoBordoEsquerdo);
        EXPECT_TRUE(s.terrenoNoBordoDireito);
        EXPECT_NEAR(s.bordoEsquerdo.x(), -b, 1e-12);
        EXPECT_NEAR(s.bordoDireito.x(), b, 1e-12);
        EXPECT_NEAR(s.bordoEsquerdo.y(), k.zg - b * c, 1e-12);
        EXPECT_NEAR(s.bordoDireito.y(), k.zg - b * c, 1e-12);
        EXPECT_DOUBLE_EQ(s.larguraEsquerda, b);
        EXPECT_DOUBLE_EQ(s.larguraPavimentada, 2 * b);
        EXPECT_DOUBLE_EQ(s.inclinacaoEsquerda, c);
        // Five points: offset point, edge, axis, edge, offset point; both ends on the ground.
        ASSERT_EQ(s.projeto.size(), 5u);
        esperarLinhaCrescente(s.projeto);
        EXPECT_NEAR(s.projeto.front().y(), k.zt, 1e-9);
        EXPECT_NEAR(s.projeto.back().y(), k.zt, 1e-9);
        EXPECT_EQ(s.projeto[2], QPointF(0, k.zg));
        esperarLinhaCrescente(s.terreno);
    }
}

// z = 99.9 + 0.1·o crosses the flat grade 100 at o = 1: fill on the left, cut on the right.
// Left toe: 100 − (u − 3.5)/1.5 = 99.9 − 0.1u at u = 3.65/0.85; right crest: 100 + (u − 3.5) =
// 99.9 + 0.1u at u = 3.4/0.9.
TEST(Secao, TerrenoInclinadoCruzaOGreideNoPontoCalculado)
{
    Perfil::ParamSecao p = apoio::tipoSimples(7);
    p.caimentoTransversal = 0;
    const Perfil::Secao s = secaoEm(terrenoTransversal(99.9, 0.1), 100, p);
    ASSERT_TRUE(s.temTerreno);
    const double uE = 3.65 / 0.85, uD = 3.4 / 0.9;
    EXPECT_NEAR(s.offsetEsquerdo, uE, 1e-9);
    EXPECT_NEAR(s.offsetDireito, uD, 1e-9);
    EXPECT_FALSE(s.corteEsquerdo);
    EXPECT_TRUE(s.corteDireito);
    // Fill: the platform triangle 0.45 × 4.5 / 2 and the toe triangle 0.45 × (uE − 3.5) / 2.
    EXPECT_NEAR(s.areaAterro, 0.45 * 4.5 / 2 + 0.45 * (uE - 3.5) / 2, 1e-9);
    // Cut: 0.25 × 2.5 / 2 and 0.25 × (uD − 3.5) / 2.
    EXPECT_NEAR(s.areaCorte, 0.25 * 2.5 / 2 + 0.25 * (uD - 3.5) / 2, 1e-9);

    // The regions meet at the crossing (1, 100); the fill lies left, so it comes first.
    const std::vector<Perfil::RegiaoSecao> r = Perfil::regioesDaSecao(s);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].corte);
    EXPECT_TRUE(r[1].corte);
    const QPointF cruzamento(1, 100);
    const auto tem = [&](const std::vector<QPointF>& pol) {
        for (const QPointF& q : pol)
            if (std::hypot(q.x() - cruzamento.x(), q.y() - cruzamento.y()) < 1e-9)
                return true;
        return false;
    };
    EXPECT_TRUE(tem(r[0].poligono));
    EXPECT_TRUE(tem(r[1].poligono));
    // Terrain from left to right, then design from right to left: the fill polygon starts at the
    // left toe and turns at the crossing.
    EXPECT_NEAR(r[0].poligono.front().x(), -uE, 1e-9);
    EXPECT_NEAR(r[1].poligono[r[1].poligono.size() / 2 - 1].x(), uD, 1e-9);

    // The mirror image: cut on the left, so the cut region comes first; same areas, crossing at
    // (−1, 100).
    const Perfil::Secao m = secaoEm(terrenoTransversal(99.9, -0.1), 100, p);
    EXPECT_NEAR(m.offsetEsquerdo, uD, 1e-9);
    EXPECT_NEAR(m.offsetDireito, uE, 1e-9);
    EXPECT_NEAR(m.areaCorte, s.areaCorte, 1e-9);
    EXPECT_NEAR(m.areaAterro, s.areaAterro, 1e-9);
    const std::vector<Perfil::RegiaoSecao> rm = Perfil::regioesDaSecao(m);
    ASSERT_EQ(rm.size(), 2u);
    EXPECT_TRUE(rm[0].corte);
    EXPECT_FALSE(rm[1].corte);
    EXPECT_NEAR(rm[0].poligono.back().x(), -uD, 1e-9);
    EXPECT_NEAR(rm[1].poligono.front().x(), -1, 1e-9);
    EXPECT_NEAR(rm[1].poligono.front().y(), 100, 1e-9);
}

TEST(Secao, TerrenoNoNivelDoBordoDaOProprioBordo)
{
    // Crown 2 %: edges at 99.93 on a terrain at 99.93. Only the platform's two triangles are
    // fill, b × b·c / 2 each.
    const Perfil::Secao s = secaoEm(terrenoTransversal(99.93, 0), 100, apoio::tipoSimples(7));
    EXPECT_DOUBLE_EQ(s.offsetEsquerdo, 3.5);
    EXPECT_DOUBLE_EQ(s.offsetDireito, 3.5);
    EXPECT_NEAR(s.areaAterro, 3.5 * 3.5 * 0.02, 1e-9);
    EXPECT_NEAR(s.areaCorte, 0, 1e-12);
    // Both sides count as cut at the edge (the terrain is not below it).
    EXPECT_TRUE(s.corteEsquerdo);
    EXPECT_TRUE(s.corteDireito);
}

// The automatic half-length: the slopes' elevation range includes the grade, so a fill 30 m
// above a terrain of 2 m relief (or a cut 30 m below it) still reaches the ground.
TEST(Secao, GreideMuitoAcimaOuAbaixoDoTerrenoAlcancaOChao)
{
    // The terrain rises 2 m from west to east over the model: z = 100 + (x + 100) / 600.
    const Terreno::Mdt mdt = teste::plano(-100, -500, 1100, 500, 100 + 100.0 / 600, 1.0 / 600, 0);
    const double zt = 100 + 600.0 / 600;
    for (const double h : {30.0, -30.0}) {
        SCOPED_TRACE(h);
        const Perfil::ParamSecao p = apoio::tipoSimples(7);
        const Perfil::Secao s = secaoEm(mdt, zt + h, p);
        ASSERT_TRUE(s.temTerreno);
        EXPECT_DOUBLE_EQ(s.cotaTerreno, zt);
        EXPECT_FALSE(s.incompleta) << s.motivo.toStdString();
        const double he = std::fabs(h) + (h > 0 ? -0.07 : 0.07);
        const double talude = h > 0 ? 1.5 : 1.0;
        EXPECT_NEAR(s.offsetEsquerdo, 3.5 + he * talude, 1e-6);
        EXPECT_NEAR(s.offsetDireito, 3.5 + he * talude, 1e-6);
        EXPECT_NEAR(h > 0 ? s.areaAterro : s.areaCorte,
            7 * std::fabs(h) + (h > 0 ? -0.245 : 0.245) + he * he * talude, 1e-6);
    }
}

TEST(Secao, AlcanceAutomaticoEDado)
{
    Perfil::ParamSecao p = apoio::tipoSimples(7);
    // 2 m of relief, slopes 1 and 1.5, 3.5 m sides: 3.5 + 2 × 1.5 + 5 = 11.5, raised to 20.
    Terreno::Mdt mdt = teste::plano(-100, -500, 1100, 500, 100, 2.0 / 1200, 0);
    Perfil::Secao s = secaoEm(mdt, 101, p);
    EXPECT_NEAR(s.terreno.front().x(), -20, 1e-9);
    EXPECT_NEAR(s.terreno.back().x(), 20, 1e-9);
    // 300 m of relief: 3.5 + 450 + 5, capped at 400.
    mdt = teste::plano(-100, -500, 1100, 500, 100, 300.0 / 1200, 0);
    s = secaoEm(mdt, 100 + 150, p);
    EXPECT_NEAR(s.terreno.front().x(), -400, 1e-9);
    EXPECT_NEAR(s.terreno.back().x(), 400, 1e-9);
    // Given: taken as it is.
    p.alcanceLateral = 30;
    s = secaoEm(mdt, 250, p);
    EXPECT_NEAR(s.terreno.front().x(), -30, 1e-9);
    EXPECT_NEAR(s.terreno.back().x(), 30, 1e-9);
}

TEST(Secao, SemTerrenoOuSemGreide)
{
    const Perfil::ParamSecao p = apoio::tipoSimples(7);
    // The model lies away from the axis.
    const Terreno::Mdt longe = teste::plano(2000, 2000, 2100, 2100, 100);
    Perfil::Secao s = secaoEm(longe, 100, p);
    EXPECT_FALSE(s.temTerreno);
    EXPECT_EQ(s.distancia, kEstaca);
    EXPECT_EQ(s.rotulo, QStringLiteral("25"));
    EXPECT_EQ(s.cotaTerreno, 0);
    EXPECT_EQ(s.cotaProjeto, 100);
    EXPECT_TRUE(s.terreno.empty());
    EXPECT_TRUE(s.projeto.empty());
    EXPECT_EQ(s.inclinacaoEsquerda, 0);
    EXPECT_EQ(s.larguraEsquerda, 0);

    // No vertical intersection point: the grade is not a number, nothing is built.
    s = Perfil::secao(terrenoTransversal(100, 0), eixoReto(), {}, kEstaca, p, 20);
    EXPECT_TRUE(s.temTerreno);
    EXPECT_EQ(s.cotaTerreno, 100);
    EXPECT_TRUE(std::isnan(s.cotaProjeto));
    EXPECT_TRUE(s.projeto.empty());
    EXPECT_EQ(s.areaCorte, 0);

    // A station that is not a number has no place on the axis.
    s = secaoEm(terrenoTransversal(100, 0), 100, p, kNaN);
    EXPECT_FALSE(s.temTerreno);
    EXPECT_TRUE(s.projeto.empty());

    // The model touches the section line only at the axis (the apex of a triangle east of it):
    // it answers there, but no terrain line crosses the axis.
    const Terreno::Mdt ponta
        = teste::malha({{500, 0, 100}, {520, -10, 100}, {520, 10, 100}}, {0, 1, 2});
    s = secaoEm(ponta, 101, p);
    EXPECT_FALSE(s.temTerreno);
    EXPECT_EQ(s.cotaTerreno, 100);
    EXPECT_TRUE(s.terreno.empty());
    EXPECT_EQ(s.cotaSubleito, 0);
    EXPECT_EQ(s.inclinacaoEsquerda, 0.02);
    EXPECT_EQ(s.larguraDireita, 3.5);
}

TEST(Secao, LevantamentoCurtoDeixaASecaoIncompleta)
{
    const QString semBordo = QStringLiteral("o levantamento acaba antes do bordo da plataforma");
    const QString semEncontro
        = QStringLiteral("o levantamento acaba antes do talude encontrar o terreno");
    const Perfil::ParamSecao p = apoio::tipoSimples(7);

    // The survey stops 2 m right of the axis, short of the right edge: the right side is the
    // single point at the survey's end, counted as fill.
    Perfil::Secao s = secaoEm(terrenoTransversal(100, 0, -2, 500), 101, p);
    EXPECT_TRUE(s.incompleta);
    EXPECT_EQ(s.motivo, semBordo);
    EXPECT_FALSE(s.terrenoNoBordoDireito);
    EXPECT_TRUE(s.terrenoNoBordoEsquerdo);
    EXPECT_FALSE(s.corteDireito);
    EXPECT_NEAR(s.offsetDireito, 2, 1e-9);
    ASSERT_FALSE(s.projeto.empty());
    EXPECT_NEAR(s.projeto.back().x(), 2, 1e-9);
    EXPECT_NEAR(s.projeto.back().y(), 101 - 2 * 0.02, 1e-9);
    // The left side is whole.
    EXPECT_NEAR(s.offsetEsquerdo, 3.5 + (1 - 0.07) * 1.5, 1e-9);

    // A deep cut whose survey ends 2 m past the left edge: the slope never meets the terrain.
    s = secaoEm(terrenoTransversal(100, 0, -500, 5.5), 90, p);
    EXPECT_TRUE(s.incompleta);
    EXPECT_EQ(s.motivo, semEncontro);
    EXPECT_TRUE(s.terrenoNoBordoEsquerdo);
    EXPECT_TRUE(s.corteEsquerdo);
    EXPECT_NEAR(s.offsetEsquerdo, 5.5, 1e-9);
    EXPECT_NEAR(s.projeto.front().x(), -5.5, 1e-9);
    // The cut side slope at 5.5: 2 m up from the edge at 89.93.
    EXPECT_NEAR(s.projeto.front().y(), 89.93 + 2, 1e-9);

    // Both at once: the right side is worked last, so its message stands.
    s = secaoEm(terrenoTransversal(100, 0, -2, 5.5), 90, p);
    EXPECT_EQ(s.motivo, semBordo);
}

// Level terrain over a cut with a gutter and benches 1 m wide every 8 m of rise: each bench
// rises 8 m over 8 m (1:1) and then runs 1 m level, until a bench lies at or above the highest
// terrain + 8 m. Terrain 100, grade 70: benches at 77.93, 85.93, 93.93 lie inside the crest;
// the slope from 93.93 meets 100 at 6.07 m further out.
TEST(Secao, SarjetaEBanquetasNoCorte)
{
    Perfil::ParamSecao p = apoio::tipoSimples(7);
    p.comSarjeta = true;
    p.larguraSarjeta = 1;
    p.profundidadeSarjeta = 0.5;
    p.comBanqueta = true;
    p.alturaBanqueta = 8;
    p.larguraBanqueta = 1;
    const Perfil::Secao s = secaoEm(terrenoTransversal(100, 0), 70, p);
    ASSERT_FALSE(s.incompleta) << s.motivo.toStdString();
    EXPECT_TRUE(s.sarjetaEsquerda);
    EXPECT_TRUE(s.sarjetaDireita);
    EXPECT_EQ(s.banquetasEsquerda, 3);
    EXPECT_EQ(s.banquetasDireita, 3);
    const double u = 3.5 + 1 + 3 * (8 + 1) + 6.07;
    EXPECT_NEAR(s.offsetEsquerdo, u, 1e-9);
    EXPECT_NEAR(s.offsetDireito, u, 1e-9);
    esperarLinhaCrescente(s.projeto);
    // The gutter's bottom lies 0.5 m below the edge, halfway across it.
    bool fundo = false;
    for (const QPointF& q : s.projeto)
        fundo = fundo || (std::fabs(q.x() - 4) < 1e-12 && std::fabs(q.y() - 69.43) < 1e-9);
    EXPECT_TRUE(fundo);
    const AreasPlanas a = areasSobreNivel(s.projeto, 100);
    EXPECT_NEAR(s.areaCorte, a.corte, 1e-9);
    EXPECT_EQ(s.areaAterro, 0);

    // A level gutter bottom is no bench.
    p.profundidadeSarjeta = 0;
    EXPECT_EQ(secaoEm(terrenoTransversal(100, 0), 70, p).banquetasDireita, 3);

    // A cut of 4 m at benches of 8 m gets none inside its crest.
    p.comSarjeta = false;
    EXPECT_EQ(secaoEm(terrenoTransversal(100, 0), 96, p).banquetasDireita, 0);
    // No benches without a height or a width.
    p.alturaBanqueta = 0;
    const Perfil::Secao semAltura = secaoEm(terrenoTransversal(100, 0), 70, p);
    EXPECT_EQ(semAltura.banquetasDireita, 0);
    EXPECT_NEAR(semAltura.offsetDireito, 3.5 + 30.07, 1e-9);
    // In fill no gutter and no benches.
    p.comSarjeta = true;
    p.alturaBanqueta = 8;
    const Perfil::Secao aterro = secaoEm(terrenoTransversal(100, 0), 110, p);
    EXPECT_FALSE(aterro.sarjetaDireita);
    EXPECT_EQ(aterro.banquetasDireita, 0);
}

// Tiny bench dimensions would climb the slope forever by steps too small to add up: each side
// stops at 1,000 benches and the section still closes on the terrain.
TEST(Secao, BanquetasMinusculasTemLimite)
{
    const struct {
        const char* nome;
        double altura, largura;
    } casos[] = {{"ambas minúsculas", 1e-12, 1e-12}, {"altura que some na soma", 1e-300, 1},
        {"largura que some na soma", 1e-6, 1e-300}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Perfil::ParamSecao p = apoio::tipoSimples(7);
        p.comBanqueta = true;
        p.alturaBanqueta = k.altura;
        p.larguraBanqueta = k.largura;
        const Perfil::Secao s = secaoEm(terrenoTransversal(100, 0), 90, p);
        ASSERT_TRUE(s.temTerreno);
        EXPECT_LE(s.banquetasEsquerda, 1000);
        EXPECT_LE(s.banquetasDireita, 1000);
        EXPECT_TRUE(std::isfinite(s.areaCorte));
        EXPECT_GT(s.areaCorte, 0);
        EXPECT_GT(s.offsetDireito, 3.5);
        EXPECT_LE(s.projeto.size(), 2 * (2 * 1000 + 4) + 1u);
    }
}

// A median of 4 m with pavement 0.5 m thick: the carriageways are laid at the subgrade, the
// median filled up to the grade from their inner edges, its middle lowered by 0.3 m.
TEST(Secao, CanteiroCentralEPavimento)
{
    Perfil::ParamSecao p = apoio::tipoSimples(7);
    p.pistaDupla = true;
    p.larguraCanteiro = 4;
    p.rebaixoCanteiro = 0.3;
    p.comPavimento = true;
    p.camadas = {{QStringLiteral("Revestimento"), 0.1}, {QStringLiteral("Base"), 0.4},
        {QStringLiteral("Negativa"), -1}};
    const double zg = 103;
    const Perfil::Secao s = secaoEm(terrenoTransversal(100, 0), zg, p);
    const double zs = zg - 0.5;
    EXPECT_DOUBLE_EQ(s.cotaSubleito, zs);
    EXPECT_DOUBLE_EQ(s.meioCanteiro, 2);
    EXPECT_DOUBLE_EQ(s.larguraPavimentada, 7);
    ASSERT_EQ(s.areasCamadas.size(), 3u);
    EXPECT_DOUBLE_EQ(s.areasCamadas[0], 0.7);
    EXPECT_DOUBLE_EQ(s.areasCamadas[1], 2.8);
    EXPECT_EQ(s.areasCamadas[2], 0);
    // Edges 2 + 3.5 out, 3.5 × 2 % below the subgrade.
    EXPECT_DOUBLE_EQ(s.bordoDireito.x(), 5.5);
    EXPECT_NEAR(s.bordoDireito.y(), zs - 0.07, 1e-12);
    const std::vector<QPointF> meio{{-2, zs}, {0.5 - 2, zg}, {0, zg - 0.3}, {2 - 0.5, zg}, {2, zs}};
    ASSERT_EQ(s.projeto.size(), 2 + meio.size() + 2);
    for (size_t k = 0; k < meio.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(s.projeto[2 + k].x(), meio[k].x(), 1e-12);
        EXPECT_NEAR(s.projeto[2 + k].y(), meio[k].y(), 1e-12);
    }
    EXPECT_NEAR(s.areaAterro, areasSobreNivel(s.projeto, 100).aterro, 1e-9);

    // Without depression the median is level at the grade between its shoulders; without
    // pavement it rises straight to the axis.
    p.rebaixoCanteiro = 0;
    Perfil::Secao t = secaoEm(terrenoTransversal(100, 0), zg, p);
    ASSERT_EQ(t.projeto.size(), 8u);
    EXPECT_EQ(t.projeto[3], QPointF(-1.5, zg));
    EXPECT_EQ(t.projeto[4], QPointF(1.5, zg));
    p.comPavimento = false;
    t = secaoEm(terrenoTransversal(100, 0), zg, p);
    ASSERT_EQ(t.projeto.size(), 7u);
    EXPECT_EQ(t.projeto[3], QPointF(0, zg));
    EXPECT_TRUE(t.areasCamadas.empty());
}

// Steep ground under a fill gets steps: their height × the fill width / 2, in both the cut and
// the fill areas. The removal of top material follows the widths and, under a cut, stays out
// of the cut area.
TEST(Secao, DegrausEExpurgo)
{
    Perfil::ParamSecao p = apoio::tipoSimples(7);
    p.comDegraus = true;
    p.alturaDegrau = 0.5;
    p.inclinacaoDegraus = 0.25;
    // Terrain sloping 30 % across, grade 20 m above: fill everywhere.
    Perfil::Secao s = secaoEm(terrenoTransversal(100, 0.3), 120, p);
    const double largura = s.offsetEsquerdo + s.offsetDireito;
    EXPECT_NEAR(s.areaDegraus, 0.5 * largura / 2, 1e-9);
    EXPECT_NEAR(s.areaCorte, s.areaDegraus, 1e-12);
    const double semDegraus
        = secaoEm(terrenoTransversal(100, 0.3), 120, apoio::tipoSimples(7)).areaAterro;
    EXPECT_NEAR(s.areaAterro, semDegraus + s.areaDegraus, 1e-9);
    // Ground not steeper than the limit: none.
    p.inclinacaoDegraus = 0.3;
    EXPECT_EQ(secaoEm(terrenoTransversal(100, 0.3), 120, p).areaDegraus, 0);

    Perfil::ParamSecao r = apoio::tipoSimples(7);
    r.comExpurgo = true;
    r.espessuraExpurgo = 0.2;
    // Fill: the removal under it joins the fill area.
    s = secaoEm(terrenoTransversal(100, 0), 103, r);
    const double larguraAterro = s.offsetEsquerdo + s.offsetDireito;
    EXPECT_NEAR(s.areaExpurgoAterro, 0.2 * larguraAterro, 1e-9);
    EXPECT_EQ(s.areaExpurgoCorte, 0);
    EXPECT_NEAR(s.areaAterro,
        secaoEm(terrenoTransversal(100, 0), 103, apoio::tipoSimples(7)).areaAterro
            + s.areaExpurgoAterro,
        1e-9);
    // Cut: measured, not added; no fill, so nothing under it and no fill area.
    s = secaoEm(terrenoTransversal(100, 0), 97, r);
    EXPECT_NEAR(s.areaExpurgoCorte, 0.2 * (s.offsetEsquerdo + s.offsetDireito), 1e-9);
    EXPECT_EQ(s.areaExpurgoAterro, 0);
    EXPECT_EQ(s.areaAterro, 0);
    EXPECT_NEAR(s.areaCorte,
        secaoEm(terrenoTransversal(100, 0), 97, apoio::tipoSimples(7)).areaCorte, 1e-12);
    // Steps never apply in cut.
    p.inclinacaoDegraus = 0;
    EXPECT_EQ(secaoEm(terrenoTransversal(100, 0.3), 80, p).areaDegraus, 0);
}

// A new carriageway 7.2 m wide, 10 m left of the existing axis, 2 % crown: its edges at −17.2
// and −10, its own axis at −13.6 and 0.072 m below the existing grade, its inner edge at the
// existing grade.
TEST(Secao, DuplicacaoAoLadoDoEixoExistente)
{
    Perfil::ParamSecao p;
    p.larguraPlataforma = 14.4;
    p.larguraEsquerda = 7.2;
    p.larguraDireita = 3.6;
    p.caimentoTransversal = 0.02;
    p.taludeCorte = 1;
    p.taludeAterro = 1.5;
    p.duplicacao = true;
    p.ladoDuplicacao = -1;
    p.afastamentoDuplicacao = 10;
    p.comSuperlargura = true;
    p.pistaDupla = true;
    p.larguraCanteiro = 6;
    // The terrain falls 1 % to the left: 99.9 at the inner edge, 99.864 at the new axis.
    const Terreno::Mdt mdt = terrenoTransversal(100, 0.01);
    const double zg = 102;
    Perfil::Secao s = secaoEm(mdt, zg, p);
    ASSERT_TRUE(s.temTerreno);
    EXPECT_TRUE(s.duplicacao);
    EXPECT_NEAR(s.deslocamentoLateral, -13.6, 1e-12);
    EXPECT_NEAR(s.afastamentoBordoInterno, -10, 1e-12);
    EXPECT_DOUBLE_EQ(s.cotaProjeto, zg);
    EXPECT_NEAR(s.cotaEixoPistaNova, zg - 0.072, 1e-12);
    EXPECT_NEAR(s.cotaSubleito, zg, 1e-12);
    EXPECT_NEAR(s.bordoEsquerdo.x(), -17.2, 1e-12);
    EXPECT_NEAR(s.bordoDireito.x(), -10, 1e-12);
    EXPECT_NEAR(s.bordoDireito.y(), zg, 1e-12);
    EXPECT_NEAR(s.bordoEsquerdo.y(), zg - 0.144, 1e-12);
    EXPECT_DOUBLE_EQ(s.larguraEsquerda, 7.2);
    EXPECT_EQ(s.larguraDireita, 0);
    EXPECT_EQ(s.meioCanteiro, 0);
    EXPECT_NEAR(s.cotaTerreno, 99.9, 1e-9);
    // Offsets from the existing axis; the design line spans the new carriageway.
    EXPECT_NEAR(s.offsetEsquerdo, -s.projeto.front().x(), 1e-12);
    EXPECT_NEAR(s.offsetDireito, std::fabs(s.projeto.back().x()), 1e-12);
    EXPECT_GT(s.projeto.front().x(), -17.2 - 4 * 1.5);
    EXPECT_NEAR(s.terreno.front().x() + s.terreno.back().x(), 2 * -13.6, 1e-9);
    // The fill toe on the inner side lies where the slope from (−10, 102) meets the ground.
    // Outward from the new axis: 102 − (u − 3.6)/1.5 = 99.864 + 0.01u.
    const double u = (102 - 99.864 + 3.6 / 1.5) / (1 / 1.5 + 0.01);
    EXPECT_NEAR(s.projeto.back().x(), -13.6 + u, 1e-9);

    // The mirror: to the right.
    p.ladoDuplicacao = 1;
    p.larguraDireita = 7.2;
    s = secaoEm(terrenoTransversal(100, -0.01), zg, p);
    EXPECT_NEAR(s.bordoEsquerdo.x(), 10, 1e-12);
    EXPECT_NEAR(s.bordoDireito.x(), 17.2, 1e-12);
    EXPECT_NEAR(s.bordoEsquerdo.y(), zg, 1e-12);
    EXPECT_NEAR(s.cotaTerreno, 99.9, 1e-9);
    EXPECT_EQ(s.larguraEsquerda, 0);
    EXPECT_DOUBLE_EQ(s.larguraDireita, 7.2);
    EXPECT_NEAR(s.projeto.front().x(), 13.6 - u, 1e-9);

    // Without terrain at the new axis nothing is moved and the subgrade stays 0.
    s = secaoEm(terrenoTransversal(100, 0, -5, 5), zg, p);
    EXPECT_FALSE(s.temTerreno);
    EXPECT_EQ(s.cotaSubleito, 0);
    EXPECT_EQ(s.bordoEsquerdo, QPointF());
    EXPECT_DOUBLE_EQ(s.cotaProjeto, zg);
}

// Superelevation and widening reach the section: in the full curve of a left turn the inner
// (left) edge lies e below the axis, widened, and the outer edge e above it.
TEST(Secao, SuperelevacaoESuperlarguraNaCurva)
{
    const Perfil::Eixo eixo = Perfil::montarEixo({{0, 0}, {500, 0}, {1000, 400}}, {0, 200, 0}, {});
    ASSERT_EQ(eixo.curvas.size(), 1u);
    const Perfil::CurvaHorizontal& c = eixo.curvas[0];
    Perfil::ParamSecao p = apoio::tipoSimples(7);
    p.comSuperelevacao = true;
    p.velocidadeDiretriz = 60;
    p.superelevacaoMaxima = 0.08;
    p.comSuperlargura = true;
    p.entreEixos = 10;
    p.faixas = 2;
    const Terreno::Mdt mdt = teste::plano(-200, -500, 1500, 1000, 100);
    const double d = (c.estacaTs + c.estacaSt) / 2;
    const Perfil::Secao s = Perfil::secao(mdt, eixo, greide(103), d, p, 20);
    const double e = Perfil::superelevacaoParaRaio(200, 60, 0.08, 0.02);
    const double w = Perfil::superlarguraParaRaio(200, 60, 10, 2);
    ASSERT_GT(e, 0.02);
    EXPECT_NEAR(s.inclinacaoEsquerda, e, 1e-12);
    EXPECT_NEAR(s.inclinacaoDireita, -e, 1e-12);
    EXPECT_NEAR(s.superlarguraEsquerda, w, 1e-12);
    EXPECT_EQ(s.superlarguraDireita, 0);
    EXPECT_NEAR(s.bordoEsquerdo.x(), -(3.5 + w), 1e-12);
    EXPECT_NEAR(s.bordoEsquerdo.y(), 103 - (3.5 + w) * e, 1e-12);
    EXPECT_NEAR(s.bordoDireito.y(), 103 + 3.5 * e, 1e-12);
    EXPECT_NEAR(s.larguraPavimentada, 7 + w, 1e-12);

    // Fixed slopes replace crown and superelevation.
    p.inclinacoesFixas = true;
    p.inclinacaoEsquerda = -0.03;
    p.inclinacaoDireita = 0.04;
    const Perfil::Secao f = Perfil::secao(mdt, eixo, greide(103), d, p, 20);
    EXPECT_EQ(f.inclinacaoEsquerda, -0.03);
    EXPECT_EQ(f.inclinacaoDireita, 0.04);
}

// Numbers that are not usable in the section type (not a number, infinite, huge) never crash,
// hang, grow the lines without bound or leave the design line unordered.
TEST(Secao, TipoComValoresQueNaoSaoNumeros)
{
    using Campo = double Perfil::ParamSecao::*;
    const struct {
        const char* nome;
        Campo campo;
    } campos[] = {{"larguraPlataforma", &Perfil::ParamSecao::larguraPlataforma},
        {"larguraEsquerda", &Perfil::ParamSecao::larguraEsquerda},
        {"caimentoTransversal", &Perfil::ParamSecao::caimentoTransversal},
        {"taludeCorte", &Perfil::ParamSecao::taludeCorte},
        {"taludeAterro", &Perfil::ParamSecao::taludeAterro},
        {"alcanceLateral", &Perfil::ParamSecao::alcanceLateral},
        {"velocidadeDiretriz", &Perfil::ParamSecao::velocidadeDiretriz},
        {"comprimentoTransicao", &Perfil::ParamSecao::comprimentoTransicao},
        {"entreEixos", &Perfil::ParamSecao::entreEixos},
        {"larguraSarjeta", &Perfil::ParamSecao::larguraSarjeta},
        {"profundidadeSarjeta", &Perfil::ParamSecao::profundidadeSarjeta},
        {"alturaBanqueta", &Perfil::ParamSecao::alturaBanqueta},
        {"larguraBanqueta", &Perfil::ParamSecao::larguraBanqueta},
        {"larguraCanteiro", &Perfil::ParamSecao::larguraCanteiro},
        {"rebaixoCanteiro", &Perfil::ParamSecao::rebaixoCanteiro},
        {"afastamentoDuplicacao", &Perfil::ParamSecao::afastamentoDuplicacao},
        {"alturaDegrau", &Perfil::ParamSecao::alturaDegrau},
        {"espessuraExpurgo", &Perfil::ParamSecao::espessuraExpurgo},
        {"deslocamentoLateral", &Perfil::ParamSecao::deslocamentoLateral},
        {"deslocamentoVertical", &Perfil::ParamSecao::deslocamentoVertical}};
    const double valores[] = {kNaN, HUGE_VAL, -HUGE_VAL, 1e300, -1e300};
    const Perfil::Eixo curva
        = Perfil::montarEixo({{0, 0}, {500, 0}, {1000, 300}}, {0, 300, 0}, {0, 40, 0});
    const Terreno::Mdt mdt = teste::plano(-200, -500, 1200, 800, 100, 0, 0.05);
    for (const bool duplicacao : {false, true}) {
        for (const auto& c : campos) {
            for (const double v : valores) {
                SCOPED_TRACE(std::string(c.nome) + " = " + std::to_string(v)
                    + (duplicacao ? ", duplicação" : ""));
                Perfil::ParamSecao p = apoio::tipoSimples(7);
                p.comSuperelevacao = p.comSuperlargura = p.comSarjeta = p.comBanqueta = true;
                p.pistaDupla = p.comDegraus = p.comExpurgo = p.comPavimento = true;
                p.velocidadeDiretriz = 80;
                p.superelevacaoMaxima = 0.08;
                p.entreEixos = 6;
                p.larguraSarjeta = p.profundidadeSarjeta = 0.5;
                p.alturaBanqueta = 4;
                p.larguraBanqueta = 1;
                p.larguraCanteiro = 3;
                p.alturaDegrau = p.espessuraExpurgo = 0.3;
                p.camadas = {{QStringLiteral("Base"), 0.2}};
                p.duplicacao = duplicacao;
                p.afastamentoDuplicacao = 5;
                p.*(c.campo) = v;
                const Perfil::Secao s = Perfil::secao(mdt, curva, greide(101), 520, p, 20);
                EXPECT_LE(s.projeto.size(), 2 * 2010u + 10);
                bool ordenada = true;
                for (size_t k = 1; k < s.projeto.size(); ++k)
                    ordenada = ordenada && s.projeto[k].x() > s.projeto[k - 1].x();
                EXPECT_TRUE(ordenada);
                Perfil::regioesDaSecao(s);
            }
        }
    }
}

TEST(RegioesDaSecao, UmaRegiaoOuNenhuma)
{
    const Perfil::Secao s = secaoEm(terrenoTransversal(100, 0), 103, apoio::tipoSimples(7));
    const std::vector<Perfil::RegiaoSecao> r = Perfil::regioesDaSecao(s);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].corte);
    // Terrain from left to right, then the design from right to left, not closed.
    const std::vector<QPointF>& pol = r[0].poligono;
    ASSERT_GE(pol.size(), 4u);
    EXPECT_NEAR(pol.front().x(), -s.offsetEsquerdo, 1e-12);
    EXPECT_NEAR(pol[pol.size() / 2 - 1].x(), s.offsetDireito, 1e-12);
    double area = 0;
    for (size_t k = 0; k < pol.size(); ++k) {
        const QPointF& a = pol[k];
        const QPointF& b = pol[(k + 1) % pol.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    EXPECT_NEAR(std::fabs(area) / 2, s.areaAterro, 1e-9);

    Perfil::Secao semTerreno = s;
    semTerreno.temTerreno = false;
    EXPECT_TRUE(Perfil::regioesDaSecao(semTerreno).empty());
    Perfil::Secao curta = s;
    curta.projeto.resize(1);
    EXPECT_TRUE(Perfil::regioesDaSecao(curta).empty());
    // Terrain exactly on the design line: no region.
    Perfil::Secao igual = s;
    igual.terreno = igual.projeto;
    EXPECT_TRUE(Perfil::regioesDaSecao(igual).empty());
}

// The plain reading of zEm: a linear search for the first point i >= 1 with x <= offset(i) +
// 1e-9.
bool zEmLinear(const std::vector<QPointF>& l, double x, double* z)
{
    if (l.size() < 2 || x < l.front().x() - 1e-9 || x > l.back().x() + 1e-9)
        return false;
    for (size_t i = 1; i < l.size(); ++i) {
        if (x <= l[i].x() + 1e-9) {
            const double dx = l[i].x() - l[i - 1].x();
            *z = dx <= 1e-12 ? l[i].y()
                             : l[i - 1].y() + (l[i].y() - l[i - 1].y()) * (x - l[i - 1].x()) / dx;
            return true;
        }
    }
    *z = l.back().y();
    return true;
}

TEST(ZEm, BuscaBinariaECursorComoABuscaLinear)
{
    const std::vector<QPointF> l{{-3, 1}, {-1, 2}, {-1, 5}, {0, 4}, {2, 0}, {2 + 1e-13, 7}};
    const struct {
        double x;
        bool ok;
        double z;
    } casos[] = {{-3 - 2e-9, false, 0}, {-3 - 0.5e-9, true, 1 - 0.25e-9}, {-2, true, 1.5},
        {-1, true, 2}, {-0.5, true, 4.5}, {1, true, 2}, {2, true, 0}, {2 + 0.5e-9, true, -1e-9},
        {2 + 2e-9, false, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.x);
        double z = kNaN;
        EXPECT_EQ(Perfil::zEm(l, c.x, &z), c.ok);
        if (c.ok) {
            EXPECT_NEAR(z, c.z, 1e-12);
        }
    }
    double z = 0;
    EXPECT_FALSE(Perfil::zEm({{0, 1}}, 0, &z));
    EXPECT_FALSE(Perfil::zEm({}, 0, &z));

    // Random lines, random positions: ascending runs with steps back, for the cursor.
    std::mt19937 gerador(17);
    std::uniform_real_distribution<double> u(0, 1);
    for (int linha = 0; linha < 200; ++linha) {
        std::vector<QPointF> pts;
        double x = -10 * u(gerador);
        const int n = 2 + static_cast<int>(u(gerador) * 30);
        for (int k = 0; k < n; ++k) {
            pts.push_back({x, 100 * u(gerador)});
            // Some steps too short to interpolate over.
            x += u(gerador) < 0.1 ? 1e-13 : u(gerador);
        }
        Perfil::CursorLinha cursor(pts);
        double pos = pts.front().x() - 0.1;
        for (int k = 0; k < 100; ++k) {
            pos += u(gerador) < 0.1 ? -2 * u(gerador) : 0.3 * u(gerador);
            double a = kNaN, b = kNaN, c = kNaN;
            const bool okA = zEmLinear(pts, pos, &a);
            ASSERT_EQ(Perfil::zEm(pts, pos, &b), okA);
            ASSERT_EQ(cursor.zEm(pos, &c), okA);
            if (okA) {
                ASSERT_EQ(a, b) << pos;
                ASSERT_EQ(a, c) << pos;
            }
        }
    }
}

// Integral of max(terrain − design, 0) and of max(design − terrain, 0) over the design span,
// sampled finely: an oracle independent of the crossing split.
AreasPlanas areasAmostradas(const Perfil::Secao& s, int amostras)
{
    AreasPlanas a;
    const double x0 = s.projeto.front().x(), x1 = s.projeto.back().x();
    const double passo = (x1 - x0) / amostras;
    for (int k = 0; k < amostras; ++k) {
        const double x = x0 + (k + 0.5) * passo;
        double zt = 0, zp = 0;
        if (!Perfil::zEm(s.terreno, x, &zt) || !Perfil::zEm(s.projeto, x, &zp))
            continue;
        (zt > zp ? a.corte : a.aterro) += std::fabs(zt - zp) * passo;
    }
    return a;
}

// On real ground: every section along an axis across each grid has ascending lines, its offset
// points on the terrain where the survey covers them, areas that agree with a fine sampling,
// regions that add up to the areas, and the mirror image when the axis is run backwards.
TEST(Secao, SobreTerrenoReal)
{
    for (const char* arquivo : {"hugo_site.asc", "west_bijou_gully.asc", "pre_runout_dem.asc"}) {
        SCOPED_TRACE(arquivo);
        const teste::Grade g = teste::lerGrade(teste::arquivoDeDados(QString::fromLatin1(arquivo)));
        ASSERT_GT(g.pontos.size(), 100u);
        const Terreno::Mdt mdt = Terreno::gerarMdt(g.pontos, Terreno::OpcoesMdt());
        const double w = g.celula * g.nx, h = g.celula * g.ny;
        const QPointF a(g.x0 + 0.2 * w, g.y0 + 0.3 * h), b(g.x0 + 0.8 * w, g.y0 + 0.7 * h);
        const Perfil::Eixo ida = Perfil::montarEixo({a, b}, {}, {});
        const Perfil::Eixo volta = Perfil::montarEixo({b, a}, {}, {});
        const double L = ida.comprimento;
        const double zMedio = (mdt.zmin + mdt.zmax) / 2;
        const std::vector<Perfil::Pvi> pvis{{0, zMedio - 2, 0}, {L, zMedio + 2, 0}};
        const std::vector<Perfil::Pvi> pvisVolta{{0, zMedio + 2, 0}, {L, zMedio - 2, 0}};
        Perfil::ParamSecao p = apoio::tipoSimples(7);
        p.comSarjeta = true;
        p.larguraSarjeta = 0.8;
        p.profundidadeSarjeta = 0.4;
        p.comBanqueta = true;
        p.alturaBanqueta = 4;
        p.larguraBanqueta = 2;
        int comLinhas = 0;
        for (double d = 0; d <= L; d += L / 25) {
            SCOPED_TRACE(d);
            const Perfil::Secao s = Perfil::secao(mdt, ida, pvis, d, p, 20);
            if (!s.temTerreno)
                continue;
            ++comLinhas;
            esperarLinhaCrescente(s.terreno);
            esperarLinhaCrescente(s.projeto);
            ASSERT_GE(s.projeto.size(), 2u);
            EXPECT_GE(s.areaCorte, 0);
            EXPECT_GE(s.areaAterro, 0);
            EXPECT_NEAR(s.offsetEsquerdo, -s.projeto.front().x(), 1e-9);
            EXPECT_NEAR(s.offsetDireito, s.projeto.back().x(), 1e-9);
            if (!s.incompleta) {
                double zt = 0;
                ASSERT_TRUE(Perfil::zEm(s.terreno, s.projeto.front().x(), &zt));
                EXPECT_NEAR(zt, s.projeto.front().y(), 1e-6);
                ASSERT_TRUE(Perfil::zEm(s.terreno, s.projeto.back().x(), &zt));
                EXPECT_NEAR(zt, s.projeto.back().y(), 1e-6);
            }
            const AreasPlanas amostra = areasAmostradas(s, 20000);
            const double tol = 1e-4 * (1 + s.areaCorte + s.areaAterro);
            EXPECT_NEAR(s.areaCorte, amostra.corte, tol);
            EXPECT_NEAR(s.areaAterro, amostra.aterro, tol);
            double corte = 0, aterro = 0;
            for (const Perfil::RegiaoSecao& r : Perfil::regioesDaSecao(s)) {
                double dobro = 0;
                for (size_t k = 0; k < r.poligono.size(); ++k) {
                    const QPointF& u = r.poligono[k];
                    const QPointF& v = r.poligono[(k + 1) % r.poligono.size()];
                    dobro += u.x() * v.y() - v.x() * u.y();
                }
                (r.corte ? corte : aterro) += std::fabs(dobro) / 2;
            }
            EXPECT_NEAR(corte, s.areaCorte, 1e-6 * (1 + s.areaCorte));
            EXPECT_NEAR(aterro, s.areaAterro, 1e-6 * (1 + s.areaAterro));

            // Run backwards, the same station is the mirror image.
            const Perfil::Secao m = Perfil::secao(mdt, volta, pvisVolta, L - d, p, 20);
            ASSERT_TRUE(m.temTerreno);
            EXPECT_NEAR(m.offsetEsquerdo, s.offsetDireito, 1e-6);
            EXPECT_NEAR(m.offsetDireito, s.offsetEsquerdo, 1e-6);
            EXPECT_EQ(m.corteEsquerdo, s.corteDireito);
            EXPECT_EQ(m.banquetasEsquerda, s.banquetasDireita);
            EXPECT_NEAR(m.areaCorte, s.areaCorte, 1e-6 * (1 + s.areaCorte));
            EXPECT_NEAR(m.areaAterro, s.areaAterro, 1e-6 * (1 + s.areaAterro));
        }
        EXPECT_GT(comLinhas, 15);
    }
}

// A survey measured on the section lines themselves, as a stake-out list re-imported gives it:
// three lines of 13 points 5 m apart at stations 40, 60 and 80 of a straight 30° axis, each
// point where the section's own arithmetic puts it, on the cut's line in doubles. The section at a
// surveyed station follows the survey's edges, and is as whole as the one 0.1 mm further on.
TEST(Secao, NaEstacaLevantadaComoUmDecimoDeMilimetroAdiante)
{
    const double rumo = std::acos(-1.0) / 6;
    const Perfil::Eixo eixo
        = Perfil::montarEixo({{0, 0}, {400 * std::cos(rumo), 400 * std::sin(rumo)}}, {}, {});
    std::vector<Terreno::Ponto3> pontos;
    for (const double d : {40.0, 60.0, 80.0}) {
        QPointF t;
        const QPointF P = Perfil::pontoEm(eixo, d, &t);
        const QPointF n(-t.y(), t.x());
        for (int k = -6; k <= 6; ++k) {
            // Offset o along the 25 m cut from left to right, as the section reads its line.
            const double o = 5.0 * k;
            const QPointF esquerda = P + 25 * n, direita = P - 25 * n;
            const QPointF q = esquerda + (25 + o) / 50 * (direita - esquerda);
            pontos.push_back({q.x(), q.y(), 100 + 0.02 * d + 0.15 * o});
        }
    }
    const Terreno::Mdt mdt = Terreno::gerarMdt(pontos, Terreno::OpcoesMdt());
    const std::vector<Perfil::Pvi> pvis{{0, 100.5, 0}, {400, 108.5, 0}};
    Perfil::ParamSecao p = apoio::tipoSimples(12);
    p.alcanceLateral = 25;
    // The last surveyed station is compared with the one 0.1 mm back, inside the survey; the first
    // two, along the survey's rim and through its middle, with the one 0.1 mm on.
    for (const double d : {40.0, 60.0, 80.0}) {
        SCOPED_TRACE(d);
        const Perfil::Secao s = Perfil::secao(mdt, eixo, pvis, d, p, 20);
        const Perfil::Secao vizinha
            = Perfil::secao(mdt, eixo, pvis, d < 70 ? d + 1e-4 : d - 1e-4, p, 20);
        ASSERT_TRUE(s.temTerreno);
        ASSERT_TRUE(vizinha.temTerreno);
        ASSERT_FALSE(s.terreno.empty());
        EXPECT_NEAR(s.terreno.front().x(), -25, 1e-6);
        EXPECT_NEAR(s.terreno.back().x(), 25, 1e-6);
        EXPECT_NEAR(s.terreno.front().x(), vizinha.terreno.front().x(), 1e-6);
        EXPECT_NEAR(s.terreno.back().x(), vizinha.terreno.back().x(), 1e-6);
        EXPECT_EQ(s.incompleta, vizinha.incompleta) << s.motivo.toStdString();
        EXPECT_FALSE(s.incompleta) << s.motivo.toStdString();
        EXPECT_NEAR(s.areaCorte, vizinha.areaCorte, 0.01 * vizinha.areaCorte + 1e-9);
        EXPECT_NEAR(s.areaAterro, vizinha.areaAterro, 0.01 * vizinha.areaAterro + 1e-9);
    }
}

// A road survey at survey coordinates on a 45° axis: a cross section every 20 m of 11 points
// 1.3 m apart, to the millimetre, on ground that is not linear along the survey's lines. The cut
// of a station leaves the survey at its outer lines, where the model's rim is a chain of slivers:
// every vertex of the terrain line has the point query's elevation at its plan point, and no two
// share an offset (no vertical step). On a surveyed station and between two.
TEST(Secao, NoLevantamentoEmCoordenadasDeProjecaoCadaVerticeTemACotaDoModelo)
{
    const double x0 = 512345.678, y0 = 7456789.012;
    const double c = std::cos(std::acos(-1.0) / 4), sn = std::sin(std::acos(-1.0) / 4);
    const auto mm = [](double v) { return std::round(v * 1000) / 1000; };
    std::vector<Terreno::Ponto3> pontos;
    for (int e = 0; e <= 20; ++e) {
        for (int o = -5; o <= 5; ++o) {
            const double u = 20.0 * e, v = 1.3 * o;
            pontos.push_back({mm(x0 + c * u - sn * v), mm(y0 + sn * u + c * v),
                700 + 0.02 * u + 0.15 * v + 0.5 * std::sin(0.07 * u) + 0.1 * std::cos(0.9 * v)});
        }
    }
    const Terreno::Mdt mdt = Terreno::gerarMdt(pontos, Terreno::OpcoesMdt());
    const Perfil::Eixo eixo = Perfil::montarEixo({{x0, y0}, {x0 + 400 * c, y0 + 400 * sn}}, {}, {});
    const std::vector<Perfil::Pvi> pvis{{0, 699, 0}, {400, 707, 0}};
    Perfil::ParamSecao p = apoio::tipoSimples(10);
    p.alcanceLateral = 25;
    for (const double d : {100.0, 127.5}) {
        SCOPED_TRACE(d);
        const Perfil::Secao s = Perfil::secao(mdt, eixo, pvis, d, p, 20);
        ASSERT_TRUE(s.temTerreno);
        ASSERT_GE(s.terreno.size(), 2u);
        esperarLinhaCrescente(s.terreno);
        QPointF t;
        const QPointF P = Perfil::pontoEm(eixo, d, &t);
        const QPointF n(-t.y(), t.x());
        for (size_t k = 0; k < s.terreno.size(); ++k) {
            const QPointF& v = s.terreno[k];
            // The plan point as the section works it, to its rounding (ε of its coordinates): on
            // the rim's slivers the query's answer changes from one double to the next, so its
            // answers at the point and at eight around it bound the elevation; the line's ends lie
            // on the rim, where it may not answer at all.
            const QPointF q = P - v.x() * n;
            const double r = DBL_EPSILON * (std::fabs(q.x()) + std::fabs(q.y()));
            double menor = INFINITY, maior = -INFINITY;
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    double z = kNaN;
                    if (Terreno::cotaEm(mdt, q + QPointF(i * r, j * r), &z)) {
                        menor = std::min(menor, z);
                        maior = std::max(maior, z);
                    }
                }
            }
            if (!(menor <= maior)) {
                EXPECT_TRUE(k == 0 || k + 1 == s.terreno.size()) << "offset " << v.x();
                continue;
            }
            EXPECT_GE(v.y(), menor - 1e-6)
                << std::setprecision(17) << "offset " << v.x() << ", query " << maior;
            EXPECT_LE(v.y(), maior + 1e-6) << std::setprecision(17) << "offset " << v.x();
        }
    }
}

} // namespace
