// The hypsometric map with its hillshade, the two legends, and the workbook read back by
// openpyxl and LibreOffice.

#include "Apoio.h"
#include "Hipsometria.h"
#include "LeitorXlsx.h"
#include "Leitores.h"
#include "Terraplenagem.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// NaN marks a cell with no elevation.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Takes c by value and returns it with alpha 235, the alpha the map paints at.
QRgb comAlfa(QColor c, int alfa)
{
    c.setAlpha(alfa);
    return c.rgba();
}

// A result by hand: the grid from a list of rows (south first), two 10 m bands from 100.
Hipsometria::Resultado grade(int nx, std::vector<float> cotas, double celula = 2)
{
    // Builds a result without calcular: ny = cotas.size() / nx, with min and max taken from the
    // cells that have a value and one celula² of area per such cell.
    Hipsometria::Resultado r;
    r.nx = nx;
    r.ny = static_cast<int32_t>(cotas.size()) / nx;
    r.celula = celula;
    r.cotas = std::move(cotas);
    // Sentinels that any real elevation replaces; with no valued cell they stay as set.
    r.cotaMin = 1e300;
    r.cotaMax = -1e300;
    for (const float z : r.cotas)
        if (!std::isnan(z)) {
            r.cotaMin = std::min(r.cotaMin, static_cast<double>(z));
            r.cotaMax = std::max(r.cotaMax, static_cast<double>(z));
            r.areaTotal += celula * celula;
        }
    r.intervalo = 10;
    // Two 10 m bands, 100–110 and 110–120, with zero area, in the first and last ramp colours.
    r.faixas = {
        {100, 110, 0, Terraplenagem::corAgisoft(0)}, {110, 120, 0, Terraplenagem::corAgisoft(1)}};
    return r;
}

TEST(MapaHipsometria, GradientAndBandColoursNorthUp)
{
    // Row 0 (south): 100, 105, NaN; row 1: 110, 115, 120.
    const auto r = grade(3, {100, 105, kNaNf, 110, 115, 120});
    // The second argument picks gradient (true) or band colours (false); the third, false here,
    // leaves out the hillshade.
    const QImage degrade = Hipsometria::mapa(r, true, false);
    const QImage faixas = Hipsometria::mapa(r, false, false);
    ASSERT_EQ(degrade.size(), QSize(3, 2));
    EXPECT_EQ(degrade.format(), QImage::Format_ARGB32);
    const float z[2][3] = {{100, 105, kNaNf}, {110, 115, 120}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << i << "," << j);
            const QRgb d = degrade.pixel(i, 1 - j);
            const QRgb f = faixas.pixel(i, 1 - j);
            if (std::isnan(z[j][i])) {
                EXPECT_EQ(qAlpha(d), 0);
                EXPECT_EQ(qAlpha(f), 0);
                continue;
            }
            // Ramp position is (z − 100) / 20 over the 100–120 range, so 105 maps to 0.25.
            EXPECT_EQ(d, comAlfa(Terraplenagem::corAgisoft((z[j][i] - 100) / 20.0), 235));
            // 110 starts the second band, and 120, its top, stays in it.
            EXPECT_EQ(f,
                comAlfa(z[j][i] < 110 ? Terraplenagem::corAgisoft(0) : Terraplenagem::corAgisoft(1),
                    235));
        }
}

TEST(MapaHipsometria, FlatEmptyAndValueless)
{
    // Four cells at 300 m make min equal to max, so the ramp has no span; every pixel takes its
    // middle colour, 0.5.
    const auto plano = grade(2, {300, 300, 300, 300});
    EXPECT_EQ(Hipsometria::mapa(plano, true, false).pixel(1, 1),
        comAlfa(Terraplenagem::corAgisoft(0.5), 235));
    // A default result gives a 1 × 1 transparent image.
    const QImage vazio = Hipsometria::mapa(Hipsometria::Resultado{}, true, true);
    EXPECT_EQ(vazio.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(vazio.pixel(0, 0)), 0);
    // A 4 × 3 all-NaN grid in band colours with hillshade paints no pixel.
    const QImage semValor = Hipsometria::mapa(grade(4, std::vector<float>(12, kNaNf)), false, true);
    ASSERT_EQ(semValor.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qAlpha(semValor.pixel(x, y)), 0);
}

// The shaded colour: each channel times f (clipped at 1), alpha 235.
QRgb sombreada(const QColor& base, double f)
{
    // Each channel is scaled by f and capped at 1, as a float.
    const auto canal = [&](float v) { return static_cast<float>(std::min(1.0, v * f)); };
    QColor c
        = QColor::fromRgbF(canal(base.redF()), canal(base.greenF()), canal(base.blueF()), 1.0f);
    c.setAlpha(235);
    return c.rgba();
}

// f = 0.45 + 0.75·s, s the cosine with the light from the north-west at 45°: a lone cell (no
// neighbours) is flat, s = √2/2; a 45° slope falling to the north-west faces the light, s = 1;
// one falling to the south-east has s ≤ 0. A border cell takes its own value for the missing
// neighbour and still divides by two cells.
TEST(MapaHipsometria, HillshadeFactor)
{
    const QColor base = Terraplenagem::corAgisoft(0);
    // A flat cell has s = √2 / 2, so f ≈ 0.98.
    const double plano = 0.45 + 0.75 * 0.7071067811865475;
    {
        SCOPED_TRACE("lone cell");
        // Only the middle cell has a value, so it has no neighbour in any direction; a 1 × 1 grid
        // must shade the same.
        auto r = grade(3, {kNaNf, kNaNf, kNaNf, kNaNf, 105, kNaNf, kNaNf, kNaNf, kNaNf});
        EXPECT_EQ(Hipsometria::mapa(r, false, true).pixel(1, 1), sombreada(base, plano));
        EXPECT_EQ(
            Hipsometria::mapa(grade(1, {105}), false, true).pixel(0, 0), sombreada(base, plano));
    }
    // 3 × 3 cells of 2 m: z = 100 + g·(x − y)/√2·… built from the cell indices.
    const auto inclinado = [](double gx, double gy) {
        // Cells are 2 m apart and z rises 2·gx per column and 2·gy per row, so the gradient is
        // exactly (gx, gy).
        std::vector<float> z;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                z.push_back(static_cast<float>(100 + 2 * gx * i + 2 * gy * j));
        return grade(3, z);
    };
    const double g = std::sqrt(0.5); // |(g, −g)| = 1: a 45° slope
    {
        SCOPED_TRACE("facing the light");
        const auto r = inclinado(g, -g);
        // s = 1 gives f = 0.45 + 0.75 = 1.2; a channel pushed past 1 is capped.
        EXPECT_EQ(Hipsometria::mapa(r, false, true).pixel(1, 1), sombreada(base, 1.2));
    }
    {
        SCOPED_TRACE("away from the light");
        const auto r = inclinado(-g, g);
        // Expected factor 0.45, the value at s = 0.
        EXPECT_EQ(Hipsometria::mapa(r, false, true).pixel(1, 1), sombreada(base, 0.45));
    }
    {
        SCOPED_TRACE("border cell");
        // East-facing plane: the middle cell sees gx = 0.5, the west border cell (1, 0 missing on
        // its west) (z1 − z0) / 2c = 0.25.
        const auto r = inclinado(0.5, 0);
        // Expected factor for an east-facing gradient gx with no north–south part, normalised by
        // √(1 + gx²).
        const auto fator = [](double gx) {
            const double s
                = (0.5000000000000001 * gx + 0.7071067811865475) / std::sqrt(1 + gx * gx);
            return 0.45 + 0.75 * s;
        };
        const QImage img = Hipsometria::mapa(r, false, true);
        EXPECT_EQ(img.pixel(1, 1), sombreada(base, fator(0.5)));
        EXPECT_EQ(img.pixel(0, 1), sombreada(base, fator(0.25)));
    }
}

TEST(LegendaHipsometria, BandListHeightsAndOrder)
{
    // One, eight and 200 bands, each 0.5 m wide from 812.5 m with equal areas, coloured along the
    // ramp.
    for (const int n : {1, 8, 200}) {
        SCOPED_TRACE(n);
        Hipsometria::Resultado r;
        r.intervalo = 0.5;
        for (int k = 0; k < n; ++k)
            r.faixas.push_back({812.5 + 0.5 * k, 813 + 0.5 * k, 1234.5,
                Terraplenagem::corAgisoft(n > 1 ? k / (n - 1.0) : 0.5)});
        r.areaTotal = 1234.5 * n;
        const QImage img = Hipsometria::legenda(r, false);
        // Width is fixed at 560; height is 64 plus 40 per band, so 200 bands give 8064 px.
        ASSERT_EQ(img.size(), QSize(560, 40 * n + 64));
        EXPECT_EQ(img.pixel(555, img.height() - 2), qRgba(255, 255, 255, 235));
        // The highest band on the first row, the lowest on the last.
        EXPECT_EQ(img.pixel(38, 56 + 15), r.faixas.back().cor.rgba());
        EXPECT_EQ(img.pixel(38, 56 + 40 * (n - 1) + 15), r.faixas.front().cor.rgba());
    }
    // With no bands only the 64 px frame remains.
    EXPECT_EQ(Hipsometria::legenda(Hipsometria::Resultado{}, false).size(), QSize(560, 64));
}

TEST(LegendaHipsometria, GradientBar)
{
    const auto r = grade(2, {100, 110, 115, 120});
    // A real result and an empty one must draw the same bar, so the bar does not depend on the
    // data.
    for (const auto& res : {r, Hipsometria::Resultado{}}) {
        const QImage img = Hipsometria::legenda(res, true);
        ASSERT_EQ(img.size(), QSize(260, 520));
        // The size is fixed at 260 × 520. For example, line k = 209 is corAgisoft(1 − 209/419) ≈
        // corAgisoft(0.501), the middle of the ramp.
        EXPECT_EQ(img.pixel(250, 510), qRgba(255, 255, 255, 235));
        // Line k of the bar (rows 56 … 475, columns 20 … 59) is opaque, coloured
        // corAgisoft(1 − k / 419): the top the highest elevation's colour, the bottom the lowest.
        for (const int k : {1, 100, 209, 300, 418})
            for (const int x : {21, 40, 55}) // clear of the ticks at 59 … 67
                EXPECT_EQ(img.pixel(x, 56 + k), Terraplenagem::corAgisoft(1 - k / 419.0).rgba())
                    << k << "," << x;
    }
}

TEST(PlanilhaHipsometria, ReadBackByOpenpyxlAndLibreOffice)
{
    const Terreno::Mdt mdt = apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc"));
    // Cell and interval are passed as 0; whatever values calcular sets are what the summary rows
    // must show.
    const auto r = Hipsometria::calcular(mdt, {}, 0, 0);
    // More than two bands, so several band rows are checked.
    ASSERT_GT(r.faixas.size(), 2u);
    const QString caminho = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("hipso.xlsx"));
    QString erro;
    ASSERT_TRUE(Hipsometria::escreverXlsx(caminho, r, &erro)) << erro.toStdString();
    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 1u);
    EXPECT_EQ(abas[0].nome, QStringLiteral("Hipsometria"));
    const auto& l = abas[0].linhas;
    const size_t n = r.faixas.size();
    // Header, one row per band, TOTAL, a blank row and six summary rows.
    ASSERT_EQ(l.size(), 1 + n + 1 + 1 + 6);
    const QStringList cabecalho{QStringLiteral("De (m)"), QStringLiteral("Até (m)"),
        QStringLiteral("Área (m²)"), QStringLiteral("Área (ha)"), QStringLiteral("%")};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(l[0][static_cast<size_t>(k)].valor.toString(), cabecalho[k]);
    // Numbers must come back typed float or int, within 1e-6 relative.
    const auto numero = [](const teste::CelulaLida& c, double v) {
        EXPECT_TRUE(c.tipo == u"float" || c.tipo == u"int") << c.tipo.toStdString();
        EXPECT_NEAR(c.valor.toDouble(), v, 1e-6 * (1 + std::fabs(v)));
    };
    // Lowest band first.
    for (size_t k = 0; k < n; ++k) {
        const auto& f = r.faixas[k];
        numero(l[1 + k][0], f.de);
        numero(l[1 + k][1], f.ate);
        numero(l[1 + k][2], f.area);
        numero(l[1 + k][3], f.area / 10000);
        // Each band's share of the total area, in percent.
        numero(l[1 + k][4], f.area / r.areaTotal * 100);
    }
    const auto& total = l[1 + n];
    EXPECT_EQ(total[0].valor.toString(), QStringLiteral("TOTAL"));
    // TOTAL has no upper elevation, so that cell is empty.
    EXPECT_EQ(total[1].tipo, QString()); // left empty
    numero(total[2], r.areaTotal);
    numero(total[3], r.areaTotal / 10000);
    numero(total[4], 100);
    // The blank separator row before the summary.
    EXPECT_EQ(l[2 + n][0].tipo, QString());
    const std::pair<const char16_t*, double> resumo[] = {
        {u"Cota mínima (m)", r.cotaMin},
        {u"Cota média (m)", r.cotaMedia},
        {u"Cota máxima (m)", r.cotaMax},
        {u"Desnível (m)", r.cotaMax - r.cotaMin},
        {u"Intervalo das faixas (m)", r.intervalo},
        {u"Célula da grade (m)", r.celula},
    };
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(l[3 + n + k][0].valor.toString(), QString::fromUtf16(resumo[k].first));
        numero(l[3 + n + k][1], resumo[k].second);
    }

    erro.clear();
    const std::optional<QByteArray> csv = leitores::csvDoLibreOffice(caminho, &erro);
    ASSERT_TRUE(csv) << "LibreOffice is missing: run scripts/setup";
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QStringList linhas = QString::fromUtf8(*csv).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), static_cast<qsizetype>(n + 7));
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("De (m),Até (m),Área (m²),Área (ha),%")));
    // Row 1 + n is TOTAL in the CSV as well, with its second field empty.
    const QStringList t = linhas[static_cast<qsizetype>(1 + n)].split(u',');
    ASSERT_GE(t.size(), 5);
    EXPECT_EQ(t[0], QStringLiteral("TOTAL"));
    EXPECT_TRUE(t[1].isEmpty());
    EXPECT_NEAR(t[2].toDouble(), r.areaTotal, 1e-3);
    // The last non-empty line is the cell-size row that ends the sheet.
    EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("Célula da grade (m),")));
}

TEST(PlanilhaHipsometria, UnwritablePathIsReported)
{
    QString erro;
    // A default result written to a missing folder gets the same message prefix as the slope
    // writer.
    EXPECT_FALSE(Hipsometria::escreverXlsx(
        QStringLiteral("/nonexistent-folder/h.xlsx"), Hipsometria::Resultado{}, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();
}

} // namespace
