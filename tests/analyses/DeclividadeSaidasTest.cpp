// The slope map and legend images, the slope workbook read back by openpyxl and LibreOffice, and
// the class of each cell as the table, the map, the patches and the workbook count it.

#include "Apoio.h"
#include "Declividade.h"
#include "LeitorXlsx.h"
#include "Leitores.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace {

using Declividade::CodigoFlorestal;
using Declividade::Mecanizacao;
using Declividade::RelevoEmbrapa;

// Quiet NaN as the float slope grid stores it, marking a cell without a value; the map must leave
// such cells fully transparent.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// A 3 × 2 grid: row 0 (south) 1 %, 30 %, NaN; row 1 (north) 60 %, 100 %, 4 %.
Declividade::Resultado pequena(Declividade::Tema tema, double limite = 0)
{
    // Filled by hand rather than through calcular, so each cell's slope and class are known
    // exactly; only the fields that the map, legend and workbook read are set.
    Declividade::Resultado r;
    r.tema = tema;
    r.limite = limite;
    r.nx = 3;
    r.ny = 2;
    r.celula = 2;
    r.largura = r.altura = 6;
    // Row-major with the south row first, so cell (i, j) sits at index i + 3·j and nx·ny = 6
    // values.
    r.declividades = {1.0f, 30.0f, kNaNf, 60.0f, 100.0f, 4.0f};
    // One zero area per class of the theme and limit, so tests can write areas[0] and areas[1] for
    // every theme, mechanisation included.
    r.areas.assign(Declividade::classes(tema, limite).size(), 0.0);
    return r;
}

// Copies the colour into d so the table entry keeps its own alpha; the map paints classes at alpha
// 200, so expected pixels are built the same way.
QRgb comAlfa(const QColor& c, int alfa)
{
    QColor d = c;
    d.setAlpha(alfa);
    return d.rgba();
}

// In the forest theme 1 % and 30 % are below 25° (46.63 %) and 60 % falls in 25°–45°. 100 % counts
// as above 45° because paraPct(45) is the double just under 100.
TEST(MapaDeclividade, ClassColoursNorthUp)
{
    const struct {
        const char* nome;
        Declividade::Tema tema;
        double limite;
        int classes[6]; // per cell, −1 without a value
    } casos[] = {
        {"relief", RelevoEmbrapa, 0, {0, 3, -1, 4, 5, 1}},
        {"forest", CodigoFlorestal, 0, {0, 0, -1, 1, 2, 0}},
        // 30 % is above a limit of 20 %; 4 % is not.
        {"mechanisation", Mecanizacao, 20, {0, 1, -1, 1, 1, 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = pequena(c.tema, c.limite);
        // One pixel per cell in ARGB32, so the 3 × 2 grid gives a 3 × 2 image.
        const QImage img = Declividade::mapa(r);
        ASSERT_EQ(img.size(), QSize(3, 2));
        EXPECT_EQ(img.format(), QImage::Format_ARGB32);
        const auto tabela = Declividade::classes(c.tema, c.limite);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // Expected class in grid order, index i + 3·j.
                const int k = c.classes[i + 3 * j];
                // Row 0 of the grid is the image's bottom line.
                const QRgb px = img.pixel(i, 1 - j);
                // A NaN cell must be transparent; a cell with a value must carry its class colour
                // at alpha 200, compared as the whole ARGB value.
                if (k < 0)
                    EXPECT_EQ(qAlpha(px), 0) << i << "," << j;
                else
                    EXPECT_EQ(px, comAlfa(tabela[static_cast<size_t>(k)].cor, 200))
                        << i << "," << j;
            }
    }
}

TEST(MapaDeclividade, EmptyAndValuelessGridsAreTransparent)
{
    // A default result has no cells, yet mapa still returns a 1 × 1 transparent image rather than
    // an empty one.
    const QImage vazio = Declividade::mapa(Declividade::Resultado{});
    EXPECT_EQ(vazio.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(vazio.pixel(0, 0)), 0);

    Declividade::Resultado r = pequena(RelevoEmbrapa);
    r.nx = 40;
    r.ny = 25;
    // 40 × 25 = 1000 NaN slopes: a grid with no values paints no pixel, at a size other than the
    // hand grid's.
    r.declividades.assign(1000, kNaNf);
    const QImage img = Declividade::mapa(r);
    ASSERT_EQ(img.size(), QSize(40, 25));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(qAlpha(img.pixel(x, y)), 0);
}

// The height grows 44 px per class, since swatch rows start at 58 + 44k. Relief (six classes) is
// 132 px taller than forest (three), which is 44 px taller than mechanisation (two), drawn 860 px
// wide.
TEST(LegendaDeclividade, SizeBackgroundAndSwatches)
{
    const struct {
        const char* nome;
        Declividade::Tema tema;
        QSize tamanho;
    } casos[] = {
        {"relief", RelevoEmbrapa, {620, 334}},
        {"forest", CodigoFlorestal, {620, 202}},
        {"mechanisation", Mecanizacao, {860, 158}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Declividade::Resultado r = pequena(c.tema, 12);
        // Only the first class has area, out of a 50 000 m² total; the expected sizes must hold
        // with it.
        r.areas[0] = 12345.678;
        r.areaTotal = 50000;
        const QImage img = Declividade::legenda(r);
        ASSERT_EQ(img.size(), c.tamanho);
        EXPECT_EQ(img.format(), QImage::Format_ARGB32);
        // Two pixels in from the bottom-right corner lies the panel background, white at alpha
        // 235.
        EXPECT_EQ(img.pixel(img.width() - 2, img.height() - 2), qRgba(255, 255, 255, 235));
        const auto tabela = Declividade::classes(c.tema, 12);
        for (size_t k = 0; k < tabela.size(); ++k) {
            // Top edge of swatch k; y + 16 falls inside the swatch.
            const int y = 58 + 44 * static_cast<int>(k);
            // Inside the swatch its class colour, opaque; its outline (antialiased over two
            // pixel rows) darker than the colour.
            EXPECT_EQ(img.pixel(38, y + 16), tabela[k].cor.rgba()) << k;
            // Sum of the RGB channels as a plain brightness; the outline row must sit more than 60
            // below the fill.
            const auto brilho = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); };
            EXPECT_LT(brilho(img.pixel(38, y)), brilho(tabela[k].cor.rgba()) - 60) << k;
        }
    }
    // Nothing measured: the legend is still drawn.
    EXPECT_EQ(Declividade::legenda(Declividade::Resultado{}).size(), QSize(620, 334));
}

double numero(const teste::CelulaLida& c)
{
    return c.valor.toDouble();
}

QString texto(const teste::CelulaLida& c)
{
    return c.valor.toString();
}

// Every number cell holds the unrounded double (to the writer's micrometres).
void esperarNumero(const teste::CelulaLida& c, double v)
{
    // Numbers must come back typed float or int, never as text. The tolerance is relative: for
    // 12345.678 it is about ±0.0123.
    EXPECT_TRUE(c.tipo == u"float" || c.tipo == u"int") << c.tipo.toStdString();
    EXPECT_NEAR(numero(c), v, 1e-6 * (1 + std::fabs(v)));
}

// Rows below the header are classes + TOTAL + blank + four summary rows, plus a four-row machine
// block for mechanisation. That gives relief 6+1+1+4 = 12, forest 3+1+1+4 = 9 and mechanisation
// 2+1+1+4+4 = 12.
TEST(PlanilhaDeclividade, SheetsReadBackByOpenpyxl)
{
    const struct {
        const char* nome;
        Declividade::Tema tema;
        const char16_t* aba;
        size_t linhas; // data rows below the header
    } casos[] = {
        {"relief", RelevoEmbrapa, u"Relevo (Embrapa)", 12},
        {"forest", CodigoFlorestal, u"Código Florestal", 9},
        {"mechanisation", Mecanizacao, u"Mecanização", 12},
        // Any other theme value lists the relief classes, and is named after them.
        {"otherValue", static_cast<Declividade::Tema>(7), u"Relevo (Embrapa)", 12},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Limit 12.5 is passed to every theme; only mechanisation shows it, in its class names and
        // machine rows.
        Declividade::Resultado r = pequena(c.tema, 12.5);
        r.maquina = QStringLiteral("Colhedora de grãos");
        // The two areas sum to the 50 000 m² total, so each percent is area / 500 and TOTAL reads
        // 50 000 m², 5 ha and 100 %.
        r.areas[0] = 12345.678;
        r.areas[1] = 37654.322;
        r.areaTotal = 50000;
        r.media = 23.4567;
        r.maxima = 101.25;
        // Set after pequena so the cell-size summary row has a non-round value to check.
        r.celula = 3.375;
        const QString caminho = QDir(teste::pastaTemporaria())
                                    .filePath(QStringLiteral("declividade %1.xlsx").arg(c.nome));
        QString erro;
        // Written to the temporary folder, then parsed back into sheets of typed cells, so the
        // check covers what the file holds.
        ASSERT_TRUE(Declividade::escreverXlsx(caminho, r, &erro)) << erro.toStdString();
        std::vector<teste::AbaLida> abas;
        ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
        ASSERT_EQ(abas.size(), 1u);
        EXPECT_EQ(abas[0].nome, QString::fromUtf16(c.aba));
        const auto& l = abas[0].linhas;
        // Header row plus the case's data rows.
        ASSERT_EQ(l.size(), c.linhas + 1);
        const QStringList cabecalho{QStringLiteral("Classe"), QStringLiteral("Área (m²)"),
            QStringLiteral("Área (ha)"), QStringLiteral("%")};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(texto(l[0][static_cast<size_t>(k)]), cabecalho[k]);
        const auto tabela = Declividade::classes(c.tema, 12.5);
        // One row per class in table order: name as text, then m², ha and percent.
        for (size_t k = 0; k < tabela.size(); ++k) {
            const auto& linha = l[1 + k];
            EXPECT_EQ(linha[0].tipo, QStringLiteral("str"));
            EXPECT_EQ(texto(linha[0]), tabela[k].nome);
            esperarNumero(linha[1], r.areas[k]);
            esperarNumero(linha[2], r.areas[k] / 10000);
            esperarNumero(linha[3], r.areas[k] / 500);
        }
        // The first row after the classes is the TOTAL row.
        size_t i = 1 + tabela.size();
        EXPECT_EQ(texto(l[i][0]), QStringLiteral("TOTAL"));
        esperarNumero(l[i][1], 50000);
        esperarNumero(l[i][2], 5);
        esperarNumero(l[i][3], 100);
        ++i;
        // An empty tipo marks a cell with no value, here the blank separator row.
        EXPECT_EQ(l[i][0].tipo, QString()); // the empty row
        ++i;
        // Only the mechanisation sheet has the machine block: the machine name, the limit in
        // percent and in degrees, then another blank row; i skips all four.
        if (c.tema == Mecanizacao) {
            EXPECT_EQ(texto(l[i][0]), QStringLiteral("Máquina"));
            EXPECT_EQ(texto(l[i][1]), QStringLiteral("Colhedora de grãos"));
            EXPECT_EQ(texto(l[i + 1][0]), QStringLiteral("Declividade máxima aceita (%)"));
            esperarNumero(l[i + 1][1], 12.5);
            EXPECT_EQ(texto(l[i + 2][0]), QStringLiteral("Declividade máxima aceita (graus)"));
            esperarNumero(l[i + 2][1], Declividade::paraGraus(12.5));
            EXPECT_EQ(l[i + 3][0].tipo, QString());
            i += 4;
        }
        // Every sheet ends with these rows in this order: mean slope in % and in degrees, maximum
        // slope, cell size.
        const std::pair<const char16_t*, double> resumo[] = {
            {u"Declividade média (%)", 23.4567},
            {u"Declividade média (graus)", Declividade::paraGraus(23.4567)},
            {u"Declividade máxima (%)", 101.25},
            {u"Célula da grade (m)", 3.375},
        };
        for (const auto& [rotulo, valor] : resumo) {
            EXPECT_EQ(texto(l[i][0]), QString::fromUtf16(rotulo));
            esperarNumero(l[i][1], valor);
            ++i;
        }
    }
}

TEST(PlanilhaDeclividade, NothingMeasuredStillTotalsAHundred)
{
    const QString caminho = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("vazia.xlsx"));
    // A default Mdt, no clip and the forest theme: calcular measures nothing, so every area and
    // the total are 0.
    const auto r = Declividade::calcular(Terreno::Mdt{}, {}, CodigoFlorestal, 0, 0, {});
    QString erro;
    ASSERT_TRUE(Declividade::escreverXlsx(caminho, r, &erro)) << erro.toStdString();
    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    const auto& l = abas[0].linhas;
    // With a zero total, a class's percent reads 0 while TOTAL still reads 100. TOTAL is row 4
    // because the forest theme has three class rows after the header.
    esperarNumero(l[1][3], 0);
    EXPECT_EQ(texto(l[4][0]), QStringLiteral("TOTAL"));
    esperarNumero(l[4][3], 100);
}

TEST(PlanilhaDeclividade, LibreOfficeReadsTheRealGroundSheet)
{
    const Terreno::Mdt mdt = apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc"));
    const auto r = Declividade::calcular(mdt, {}, CodigoFlorestal, 0, 0, {});
    const QString caminho = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("real.xlsx"));
    QString erro;
    ASSERT_TRUE(Declividade::escreverXlsx(caminho, r, &erro)) << erro.toStdString();
    erro.clear();
    // LibreOffice converts the workbook to CSV; a missing result means it is not installed, and
    // any message left in erro fails the test.
    const std::optional<QByteArray> csv = leitores::csvDoLibreOffice(caminho, &erro);
    ASSERT_TRUE(csv) << "LibreOffice is missing: run scripts/setup";
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QStringList linhas = QString::fromUtf8(*csv).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 10);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Classe,Área (m²),Área (ha),%")));
    // Row 3 is the third forest class, above 45°; only its name at the start of the line is
    // checked.
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("Acima de 45° — APP,")));
    const QStringList total = linhas[4].split(u',');
    ASSERT_GE(total.size(), 4);
    EXPECT_EQ(total[0], QStringLiteral("TOTAL"));
    // LibreOffice's text of the total area must match the computed double to within 1e-3 m².
    EXPECT_NEAR(total[1].toDouble(), r.areaTotal, 1e-3);
    EXPECT_EQ(total[3].toDouble(), 100.0);
}

// The class of each cell as the table (the areas), the map (its pixels), the patches of 25° to
// 45° and above 45° and the workbook count it. Planes whose slope is exactly a class limit, laid
// obliquely at survey coordinates, leave some cells a rounding error below the limit and some
// above, and the float slope of the grid may round either way; real ground has every class. All
// four must count the same cells in every class.
TEST(ClassesDasCelulas, TableMapPatchesAndWorkbookAgreeClassByClass)
{
    struct Caso {
        std::string nome;
        Terreno::Mdt mdt;
        Declividade::Tema tema;
        double celula;
    };
    // Survey-scale coordinates, so the plane is evaluated at large x and y and each class limit is
    // met only up to rounding.
    const QPointF origem(512000, 7480000);
    // 100 m × 100 m falling at pct % toward a bearing of 60°, in 1 m cells.
    const auto plano = [&](const std::string& nome, double pct, Declividade::Tema tema) {
        // Since cos² + sin² = 1, the gradient (a, b) has length pct / 100, so the plane's slope is
        // exactly pct % whatever the angle.
        const double a = pct / 100 * std::cos(0.5), b = pct / 100 * std::sin(0.5);
        return Caso{nome,
            teste::quadradoPlano(origem, 100,
                [&](double x, double y) {
                    // Height 500 at the origin; offsets are taken from the origin before scaling.
                    return 500 + a * (x - origem.x()) + b * (y - origem.y());
                }),
            tema, 1};
    };
    std::vector<Caso> casos;
    // Exactly the relief class limits: 3, 8, 20, 45 and 75 %.
    for (const double pct : {3, 8, 20, 45, 75})
        casos.push_back(plano(std::to_string(int(pct)) + "pct", pct, RelevoEmbrapa));
    // paraPct turns the forest limits of 25° and 45° into percent.
    casos.push_back(plano("25deg", Declividade::paraPct(25), CodigoFlorestal));
    casos.push_back(plano("45deg", Declividade::paraPct(45), CodigoFlorestal));
    const Terreno::Mdt real = apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc"));
    // A cell of 0 lets calcular choose the cell size for the real ground.
    casos.push_back({"realGroundRelief", real, RelevoEmbrapa, 0});
    casos.push_back({"realGroundForest", real, CodigoFlorestal, 0});

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Declividade::calcular(c.mdt, {}, c.tema, c.celula, 0, {});
        // Every case must measure some ground, or all the counts below would agree trivially at
        // zero.
        ASSERT_GT(r.areaTotal, 0);
        // Area of one cell in m²; a class area divided by it gives a whole number of cells.
        const double area = r.celula * r.celula;
        const auto tabela = Declividade::classes(c.tema, 0);
        // Reverse of the class table, mapping colour at alpha 200 to class index, to read each
        // pixel's class.
        std::map<QRgb, int> classeDaCor;
        for (size_t k = 0; k < tabela.size(); ++k)
            classeDaCor[comAlfa(tabela[k].cor, 200)] = static_cast<int>(k);

        // Each cell's class as its pixel shows it; −1 without a value.
        const QImage mapa = Declividade::mapa(r);
        std::vector<int> classe(static_cast<size_t>(r.nx) * r.ny, -1);
        std::vector<int64_t> pixels(tabela.size(), 0);
        for (int j = 0; j < r.ny; ++j)
            for (int i = 0; i < r.nx; ++i) {
                // Image rows run north to south, so grid row j is image row ny − 1 − j.
                const QRgb px = mapa.pixel(i, r.ny - 1 - j);
                if (qAlpha(px) == 0)
                    continue;
                // Every painted pixel must carry exactly one of the class colours.
                ASSERT_TRUE(classeDaCor.count(px)) << i << "," << j;
                const int k = classeDaCor[px];
                // Stored in grid order, so it lines up with the per-cell patch flags below.
                classe[static_cast<size_t>(i) + static_cast<size_t>(r.nx) * j] = k;
                ++pixels[static_cast<size_t>(k)];
            }

        const QString caminho
            = QDir(teste::pastaTemporaria())
                  .filePath(QString::fromStdString("limites " + c.nome + ".xlsx"));
        QString erro;
        ASSERT_TRUE(Declividade::escreverXlsx(caminho, r, &erro)) << erro.toStdString();
        std::vector<teste::AbaLida> abas;
        ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
        for (size_t k = 0; k < tabela.size(); ++k) {
            SCOPED_TRACE(k);
            // Areas are whole numbers of cells.
            EXPECT_EQ(std::llround(r.areas[k] / area), pixels[k]);
            EXPECT_EQ(std::llround(numero(abas[0].linhas[1 + k][1]) / area), pixels[k]);
        }

        // Patches are checked only for the forest theme, whose classes 1 and 2 are these two
        // bands.
        if (c.tema != CodigoFlorestal)
            continue;
        const struct {
            double gMin, gMax;
            int classe;
        } bandas[] = {{25, 45, 1}, {45, 0, 2}};
        for (const auto& b : bandas) {
            SCOPED_TRACE(b.classe);
            // celulasDentro turns the patch polygons into one flag per grid cell, in grid order.
            const auto dentro = apoio::celulasDentro(r, Declividade::manchas(r, b.gMin, b.gMax, 0));
            for (size_t k = 0; k < classe.size(); ++k)
                ASSERT_EQ(dentro[k] != 0, classe[k] == b.classe) << k;
        }
    }
}

TEST(PlanilhaDeclividade, UnwritablePathIsReported)
{
    QString erro;
    // A missing folder makes file creation fail: false is returned and erro starts with the fixed
    // message.
    EXPECT_FALSE(Declividade::escreverXlsx(
        QStringLiteral("/nonexistent-folder/x.xlsx"), pequena(RelevoEmbrapa), &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();
    // With a null error pointer the failure is still reported as false.
    EXPECT_FALSE(Declividade::escreverXlsx(
        QStringLiteral("/nonexistent-folder/x.xlsx"), pequena(RelevoEmbrapa), nullptr));
}

} // namespace
