// Slope and hillshade against GDAL's gdaldem, which computes them on the same grid by the same
// central differences (-alg ZevenbergenThorne): on planes and on real ground steeper than 45°.

#include "Apoio.h"
#include "Declividade.h"
#include "Hipsometria.h"
#include "Terrenos.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The terrain sampled at every half cell of the slope grid: the node (2i + 1, 2j + 1) is the
// centre of cell (i, j), and its four neighbours are the cell's west, east, south and north
// samples, so gdaldem's central differences over this raster are the slope grid's.
apoio::Raster meiasCelulas(const Terreno::Mdt& mdt, const Declividade::Resultado& r)
{
    apoio::Raster g;
    const double h = r.celula / 2;
    g.nx = 2 * r.nx + 1;
    g.ny = 2 * r.ny + 1;
    g.passo = h;
    g.x0 = r.x0 - h / 2;
    g.y0 = r.y0 - h / 2;
    g.z.assign(static_cast<size_t>(g.nx) * g.ny, kNaN);
    for (int l = 0; l < g.ny; ++l)
        for (int k = 0; k < g.nx; ++k) {
            double z;
            if (Terreno::cotaEm(mdt, QPointF(r.x0 + k * h, r.y0 + l * h), &z))
                g.z[static_cast<size_t>(k) + static_cast<size_t>(g.nx) * l] = z;
        }
    return g;
}

// gdaldem reads the elevations as 32-bit floats and writes 32-bit slopes: a cell may differ by
// the rounding of two elevations over the 2h of a difference, in each direction, plus that of the
// slope it writes.
double toleranciaDeclividade(double zMax, double h, double s)
{
    const double ulpZ = std::ldexp(1.0, std::ilogb(zMax) - 23);
    return 100.0 * 2.0 * 2.0 * ulpZ / (2.0 * h) + std::ldexp(std::max(s, 1.0), -22) + 1e-9;
}

struct Comparacao {
    int64_t celulas = 0;
    int64_t pertoDeLimite = 0; // cells within the tolerance of a class limit
    double maiorDiferenca = 0;
    double somaNossa = 0, somaPar = 0;
    std::vector<double> areasNossas, areasPar;
};

Comparacao compararDeclividade(
    const Terreno::Mdt& mdt, const Declividade::Resultado& r, Declividade::Tema tema)
{
    Comparacao c;
    const apoio::Raster g = meiasCelulas(mdt, r);
    std::vector<double> par;
    QString erro;
    EXPECT_TRUE(apoio::gdaldem(QStringLiteral("slope"), g,
        {QStringLiteral("-alg"), QStringLiteral("ZevenbergenThorne"), QStringLiteral("-p")}, par,
        erro))
        << erro.toStdString();
    if (par.empty())
        return c;
    double zMax = 0;
    for (const double z : g.z)
        if (!std::isnan(z))
            zMax = std::max(zMax, std::fabs(z));
    const auto classes = Declividade::classes(tema, 0);
    c.areasNossas.assign(classes.size(), 0);
    c.areasPar.assign(classes.size(), 0);
    std::vector<double> limitesPct;
    for (const auto& k : classes)
        limitesPct.push_back(
            tema == Declividade::CodigoFlorestal ? Declividade::paraPct(k.limite) : k.limite);
    const double area = r.celula * r.celula;
    for (int j = 0; j < r.ny; ++j)
        for (int i = 0; i < r.nx; ++i) {
            const double nosso
                = r.declividades[static_cast<size_t>(i) + static_cast<size_t>(r.nx) * j];
            const double dele = par[static_cast<size_t>(2 * i + 1)
                + static_cast<size_t>(g.nx) * static_cast<size_t>(2 * j + 1)];
            if (std::isnan(nosso) || std::isnan(dele))
                continue;
            const double tol = toleranciaDeclividade(zMax, g.passo, dele);
            EXPECT_NEAR(nosso, dele, tol) << "cell " << i << "," << j;
            ++c.celulas;
            c.maiorDiferenca = std::max(c.maiorDiferenca, std::fabs(nosso - dele));
            c.somaNossa += nosso;
            c.somaPar += dele;
            c.areasNossas[static_cast<size_t>(Declividade::classeDe(tema, nosso, 0))] += area;
            c.areasPar[static_cast<size_t>(Declividade::classeDe(tema, dele, 0))] += area;
            for (const double l : limitesPct)
                if (std::fabs(dele - l) <= 2 * tol) {
                    ++c.pertoDeLimite;
                    break;
                }
        }
    return c;
}

TEST(PeerGdal, SlopeOnPlanes)
{
    const struct {
        const char* nome;
        double a, b;
    } casos[] = {{"gentle", 0.03, -0.01}, {"restricted", -0.6, 0.3}, {"app", 1.1, 0.9}};
    for (const auto& p : casos) {
        SCOPED_TRACE(p.nome);
        const Terreno::Mdt mdt = teste::plano(361000, 70000, 361300, 70200, 500, p.a, p.b);
        const auto r = Declividade::calcular(mdt, {}, Declividade::CodigoFlorestal, 5, 0, {});
        const Comparacao c = compararDeclividade(mdt, r, Declividade::CodigoFlorestal);
        EXPECT_GT(c.celulas, 2000);
        EXPECT_NEAR(c.somaNossa / c.celulas, 100 * std::hypot(p.a, p.b), 1e-3);
    }
}

// pre_runout_dem.asc (10 m cells, slopes past 45°) as survey points, sampled on a 4 m slope
// grid. Every cell that gdaldem can compute (its whole 3 × 3 window on the terrain) agrees within
// the float rounding above; class areas may then differ only by the cells that lie within that
// rounding of a class limit, and the mean by the rounding.
TEST(PeerGdal, SlopeClassesOnRealGround)
{
    const Terreno::Mdt mdt = apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc"));
    ASSERT_GT(mdt.triangulos.size(), 3u);
    for (const auto tema : {Declividade::CodigoFlorestal, Declividade::RelevoEmbrapa}) {
        SCOPED_TRACE(static_cast<int>(tema));
        const auto r = Declividade::calcular(mdt, {}, tema, 4, 0, {});
        const Comparacao c = compararDeclividade(mdt, r, tema);
        ASSERT_GT(c.celulas, 40000);
        const double area = r.celula * r.celula;
        for (size_t k = 0; k < c.areasNossas.size(); ++k)
            EXPECT_NEAR(c.areasNossas[k], c.areasPar[k], c.pertoDeLimite * area + 1e-9)
                << "class " << k;
        EXPECT_NEAR(
            c.somaNossa / c.celulas, c.somaPar / c.celulas, toleranciaDeclividade(1000, 2, 100));
        if (tema == Declividade::CodigoFlorestal) {
            // Real protected ground: some area above 45°, and more in the restricted band.
            EXPECT_GT(c.areasPar[2], 10 * area);
            EXPECT_GT(c.areasPar[1], c.areasPar[2]);
            EXPECT_GT(r.maxima, 100.0);
        }
    }
}

// The hillshade factor each pixel carries: the shaded channel over the unshaded one, taken on
// the brightest channel; clipped pixels (255) say nothing and are skipped. Returns the cosine s.
double cossenoDoPixel(QRgb sombreado, QRgb plano, bool* valido)
{
    const int canais[3][2] = {{qRed(sombreado), qRed(plano)}, {qGreen(sombreado), qGreen(plano)},
        {qBlue(sombreado), qBlue(plano)}};
    int melhor = 0;
    for (int k = 1; k < 3; ++k)
        if (canais[k][1] > canais[melhor][1])
            melhor = k;
    *valido = canais[melhor][0] < 255 && canais[melhor][1] >= 128;
    const double f = static_cast<double>(canais[melhor][0]) / canais[melhor][1];
    return std::clamp((f - 0.45) / 0.75, 0.0, 1.0);
}

// gdaldem's byte is 1 + 254·s (1 in shadow); ours goes through a colour: the two agree within
// gdaldem's rounding (half of 1/254) and that of an 8-bit channel of at least 128 divided by
// another (about 0.008 in s at worst).
void compararSombreamento(const Hipsometria::Resultado& r, int minimo)
{
    apoio::Raster g;
    g.nx = r.nx;
    g.ny = r.ny;
    g.passo = r.celula;
    g.x0 = r.x0;
    g.y0 = r.y0;
    g.z.assign(r.cotas.begin(), r.cotas.end());
    std::vector<double> par;
    QString erro;
    ASSERT_TRUE(apoio::gdaldem(QStringLiteral("hillshade"), g,
        {QStringLiteral("-alg"), QStringLiteral("ZevenbergenThorne")}, par, erro))
        << erro.toStdString();
    const QImage com = Hipsometria::mapa(r, false, true);
    const QImage sem = Hipsometria::mapa(r, false, false);
    int comparados = 0;
    double maior = 0;
    for (int j = 1; j + 1 < r.ny; ++j)
        for (int i = 1; i + 1 < r.nx; ++i) {
            const auto z = [&](int ii, int jj) {
                return r.cotas[static_cast<size_t>(ii) + static_cast<size_t>(r.nx) * jj];
            };
            const double dele = par[static_cast<size_t>(i) + static_cast<size_t>(r.nx) * j];
            if (std::isnan(dele) || std::isnan(z(i, j)) || std::isnan(z(i - 1, j))
                || std::isnan(z(i + 1, j)) || std::isnan(z(i, j - 1)) || std::isnan(z(i, j + 1)))
                continue;
            bool valido = false;
            const double s
                = cossenoDoPixel(com.pixel(i, r.ny - 1 - j), sem.pixel(i, r.ny - 1 - j), &valido);
            if (!valido)
                continue;
            const double sPar = dele <= 1.0 ? 0.0 : (dele - 1.0) / 254.0;
            EXPECT_NEAR(s, sPar, 0.5 / 254 + 0.008) << "cell " << i << "," << j;
            maior = std::max(maior, std::fabs(s - sPar));
            ++comparados;
        }
    EXPECT_GE(comparados, minimo);
}

TEST(PeerGdal, HillshadeOnPlanes)
{
    const struct {
        const char* nome;
        double a, b;
    } casos[] = {{"flat", 0, 0}, {"towardTheLight", 0.2, -0.2}, {"awayFromTheLight", -0.9, 0.7},
        {"east", 0.3, 0.1}};
    for (const auto& p : casos) {
        SCOPED_TRACE(p.nome);
        const Terreno::Mdt mdt = teste::plano(0, 0, 200, 150, 300, p.a, p.b);
        // One band over the whole plane, so that every pixel starts from one colour.
        const auto r = Hipsometria::calcular(mdt, {}, 1000, 4);
        ASSERT_EQ(r.faixas.size(), 1u);
        compararSombreamento(r, 1000);
    }
}

TEST(PeerGdal, HillshadeOnRealGround)
{
    const Terreno::Mdt mdt = apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc"));
    const auto r = Hipsometria::calcular(mdt, {}, 0, 5);
    ASSERT_GT(r.nx, 0);
    compararSombreamento(r, 5000);
}

} // namespace
