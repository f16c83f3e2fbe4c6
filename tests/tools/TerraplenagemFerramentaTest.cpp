// The earthworks tool end to end through the recording host: the summary on ground whose volumes
// are known, the balance elevation against its closed form, the reservoir and stake tabs, what
// the tool draws (twice), the tables it places and the workbook as openpyxl reads it.

#include "ApoioTerraplenagem.h"

#include "LeitorXlsx.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::digitar;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class TerraFerramenta : public teste::ConfiguracaoLimpa<> { };

// The layer names the tool draws on. The recording drawing looks entities up by these exact
// strings, so they must match the tool's own text character for character.
const QString kCamadaMapa = QStringLiteral("CORTE E ATERRO - MAPA");
const QString kCamadaLimite = QStringLiteral("LIMITE DA TERRAPLENAGEM");
const QString kCamadaEstacas = QStringLiteral("ESTACAS - BAIXAR E SUBIR");
// The status after drawing is made of these three sentences. A full drawing shows all three. With
// surveyed stakes the grid sentence is dropped. With marks off only the first remains.
const QString kFrase1 = QStringLiteral(
    "Corte e Aterro — mapa na camada CORTE E ATERRO - MAPA e limite (crista do corte / pé do "
    "aterro) na camada LIMITE DA TERRAPLENAGEM.");
const QString kFrase2
    = QStringLiteral(" Estacas (C = baixar, A = subir) na camada ESTACAS - BAIXAR E SUBIR.");
const QString kFrase3
    = QStringLiteral(" Grade como pontos na camada GRADE DE ESTAQUEAMENTO — para locar: "
                     "Topografia > Locação, marque só essa camada.");

// Formats a number the way the tool does, with a decimal comma and a dot between thousands. For
// example, br(104.944, 3) gives "104,944". Expected status texts are built with it so they match
// the dialog's own formatting.
QString br(double v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas);
}

// The flat survey at 100 m with the platform PLATO picked and the slopes off.
QDialog* abrirPlatoSemTaludes(RecordingHost& host, double (*z)(double, double) = teste::plano100)
{
    // The survey function z gives the elevation everywhere. The pick at {50, 50} selects the
    // platform around that point. The slopes are unchecked only after the pick, so every caller
    // starts from a result with no slope volumes.
    teste::levantamentoTerra(host, z);
    QDialog* d = teste::abrirTerra(host);
    teste::escolherPoligono(host, d, {50, 50});
    widget<QCheckBox>(d, "topoTaludes")->setChecked(false);
    return d;
}

QString celula(QDialog* d, const char* tabela, int linha, int coluna)
{
    QTableWidgetItem* item = widget<QTableWidget>(d, tabela)->item(linha, coluna);
    return item ? item->text() : QStringLiteral("<none>");
}

// ---------------------------------------------------------------------------------------------
// The summary on flat ground: 400 m² lowered or raised by exactly 1 m

TEST_F(TerraFerramenta, FlatGroundGivesTheSummaryToTheCharacter)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    // The pick alone sets the proposed elevation. On this ground it is the terrain's 100 m, as the
    // next check shows.
    teste::escolherPoligono(host, d, {50, 50});

    // Proposed at the terrain itself: nothing to move, even with the slopes on.
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoCota")->value(), 100.0);
    // The platform is 20 m by 20 m, spanning x and y from 40 to 60, so 400 m². Every volume, area
    // and height is zero because grade equals terrain.
    EXPECT_EQ(texto(d, "topoResultado"),
        u"<b><span style='color:#e53935'>Corte: 0 m³</span> &nbsp;·&nbsp; <span "
        u"style='color:#1e88e5'>Aterro: 0 m³</span></b> (compactado)<br>Corte necessário para o "
        u"aterro (× 1,25): 0 m³ &nbsp;·&nbsp; <b>Sobra 0 m³</b><br>Corte solto para transporte "
        u"(+25%): 0 m³ &nbsp;·&nbsp; ≈ 0 viagens de caminhão de 12 m³<br>Plataforma 400 m² · "
        u"área mexida: corte 0 m², aterro 0 m² · altura máx.: corte 0,00 m, aterro 0,00 "
        u"m<br>Terreno na plataforma: mín. 100,00 · média 100,00 · máx. 100,00 m");

    // The slope fields follow their check box.
    widget<QCheckBox>(d, "topoTaludes")->setChecked(false);
    // Unchecking the slopes disables both slope inputs. Their values are then left out of the
    // result.
    EXPECT_FALSE(widget<QDoubleSpinBox>(d, "topoTaludeCorte")->isEnabled());
    EXPECT_FALSE(widget<QDoubleSpinBox>(d, "topoTaludeAterro")->isEnabled());

    // At 99 m: 400 m³ of cut, 500 m³ loose, 42 trips (500 / 12 rounded up).
    digitar(d, "topoCota", 99);
    EXPECT_EQ(texto(d, "topoResultado"),
        u"<b><span style='color:#e53935'>Corte: 400 m³</span> &nbsp;·&nbsp; <span "
        u"style='color:#1e88e5'>Aterro: 0 m³</span></b> (compactado)<br>Corte necessário para o "
        u"aterro (× 1,25): 0 m³ &nbsp;·&nbsp; <b>Sobra 400 m³</b><br>Corte solto para transporte "
        u"(+25%): 500 m³ &nbsp;·&nbsp; ≈ 42 viagens de caminhão de 12 m³<br>Plataforma 400 m² · "
        u"área mexida: corte 400 m², aterro 0 m² · altura máx.: corte 1,00 m, aterro 0,00 "
        u"m<br>Terreno na plataforma: mín. 100,00 · média 100,00 · máx. 100,00 m");

    // At 101 m: 400 m³ of compacted fill needs 500 m³ of cut that is not there.
    digitar(d, "topoCota", 101);
    EXPECT_EQ(texto(d, "topoResultado"),
        u"<b><span style='color:#e53935'>Corte: 0 m³</span> &nbsp;·&nbsp; <span "
        u"style='color:#1e88e5'>Aterro: 400 m³</span></b> (compactado)<br>Corte necessário para "
        u"o aterro (× 1,25): 500 m³ &nbsp;·&nbsp; <b>Falta 500 m³</b><br>Corte solto para "
        u"transporte (+25%): 0 m³ &nbsp;·&nbsp; ≈ 0 viagens de caminhão de 12 m³<br>Plataforma "
        u"400 m² · área mexida: corte 0 m², aterro 400 m² · altura máx.: corte 0,00 m, aterro "
        u"1,00 m<br>Terreno na plataforma: mín. 100,00 · média 100,00 · máx. 100,00 m");

    // 12.8 m³ of cut with no bulking fills a truck and a bit of another.
    digitar(d, "topoEmpolamento", 0);
    // 0.032 m × 400 m² = 12.8 m³. It is shown as 13 m³, and at 12 m³ per truck it needs 2 trips.
    digitar(d, "topoCota", 99.968);
    EXPECT_THAT(texto(d, "topoResultado").toStdString(),
        HasSubstr("<br>Corte solto para transporte (+0%): 13 m³ &nbsp;·&nbsp; ≈ 2 viagens de "
                  "caminhão de 12 m³<br>"));
    // None of the recalculations above raised a warning.
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(TerraFerramenta, PlatformPartlyOffTheSurveyTellsTheAreaLeftOut)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    // With the slopes off, the areas below compare only the platform against the surveyed extent.
    widget<QCheckBox>(d, "topoTaludes")->setChecked(false);

    // BORDA: its east half lies past x = 100.
    teste::escolherPoligono(host, d, {100, 50});
    // Only the western 200 m² lie on ground, so 1 m of cut there is 200 m³. The other 200 m² are
    // reported as outside the survey.
    digitar(d, "topoCota", 99);
    EXPECT_THAT(texto(d, "topoResultado").toStdString(),
        StartsWith("<b><span style='color:#e53935'>Corte: 200 m³</span>"));
    EXPECT_THAT(texto(d, "topoResultado").toStdString(),
        HasSubstr("<br><span style='color:#e53935'>200 m² da plataforma estão fora do terreno "
                  "levantado e não entraram na conta.</span>"));

    // FORA: no ground at all, no stake, and the elevation stays as it was.
    teste::escolherPoligono(host, d, {1010, 1010});
    // Nothing under the platform means there is no terrain to propose an elevation from. The 99
    // typed earlier is kept, and all 400 m² are reported as outside.
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoCota")->value(), 99.0);
    EXPECT_THAT(texto(d, "topoResultado").toStdString(),
        StartsWith("<b><span style='color:#e53935'>Corte: 0 m³</span>"));
    EXPECT_THAT(texto(d, "topoResultado").toStdString(),
        HasSubstr("<br><span style='color:#e53935'>400 m² da plataforma estão fora do terreno "
                  "levantado e não entraram na conta.</span>"));
    // The stake tab uses the same lack of ground to explain why it lists no stake.
    EXPECT_EQ(texto(d, "topoEstInfo"), u"Nenhuma estaca: a plataforma não tem terreno levantado.");
}

// ---------------------------------------------------------------------------------------------
// Balance elevation

// On z = 100 + 0.1x a flat platform over x in [40, 60] cuts east of the line x = t and fills west
// of it; cut = f × fill gives (60 − t)² = f (t − 40)², so t = (60 + 40√f) / (1 + √f).
TEST_F(TerraFerramenta, TheBalanceElevationMatchesTheClosedFormOnATiltedPlane)
{
    // Worked values of the closed form: f = 1 gives t = 50 and 105 m. f = 1.25 gives t ≈ 49.44 and
    // ≈ 104.944 m. f = 2 gives t ≈ 48.28 and ≈ 104.828 m.
    for (const double fator : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(fator);
        RecordingHost host;
        QDialog* d = abrirPlatoSemTaludes(host, teste::rampa);
        digitar(d, "topoFator", fator);
        // Clearing drops the entries left by opening and picking, so what follows comes from this
        // click.
        host.log().clear();
        clicar(d, "topoEquilibrio");
        // After the search finishes, no override cursor is left on the application.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(host.warnings().empty());

        const double t = (60.0 + 40.0 * std::sqrt(fator)) / (1.0 + std::sqrt(fator));
        const double cota = widget<QDoubleSpinBox>(d, "topoCota")->value();
        // The search measures on a cell 1.5 times the dialog's, whose columns cover the
        // platform to within a fraction of a cell: a few millimetres.
        EXPECT_NEAR(cota, 100.0 + 0.1 * t, 0.01);
        // The elevation found is kept to whole millimetres.
        EXPECT_DOUBLE_EQ(cota, std::round(cota * 1000.0) / 1000.0);
        EXPECT_EQ(host.lastStatus(),
            "Corte e Aterro — cota de equilíbrio: " + br(cota, 3) + " m (fator de compactação "
                + br(fator, 2) + ").");
        // The recalculation ran at the new elevation: a few m³ are left of a cut of about
        // 110 m³.
        const QRegularExpression saldo(QStringLiteral("<b>(Sobra|Falta) ([0-9.]+) m³</b>"));
        // The regular expression takes the balance figure from the summary. Removing '.' undoes
        // the thousands separator, so "1.234" would read as 1234.
        const QRegularExpressionMatch m = saldo.match(texto(d, "topoResultado"));
        ASSERT_TRUE(m.hasMatch());
        EXPECT_LE(m.captured(2).remove('.').toInt(), 5);
    }
}

TEST_F(TerraFerramenta, TheBalanceSearchWarnsWhenItCannotWork)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::rampa);
    QDialog* d = teste::abrirTerra(host);
    // Before any pick the elevation box holds 0. The first warning must leave it there.
    QDoubleSpinBox* cota = widget<QDoubleSpinBox>(d, "topoCota");

    // No polygon yet.
    clicar(d, "topoEquilibrio");
    ASSERT_EQ(host.warnings().size(), 1u);
    // The warning is parented to the dialog and titled with the tool's name.
    EXPECT_EQ(host.warnings()[0].parent, d);
    EXPECT_EQ(host.warnings()[0].title, u"Corte e Aterro");
    EXPECT_EQ(host.warnings()[0].text, u"Escolha primeiro o polígono da plataforma.");
    EXPECT_EQ(cota->value(), 0.0);

    // A platform with no ground under it: no balance, the elevation unchanged.
    teste::escolherPoligono(host, d, {1010, 1010});
    // A typed value, so the check below can prove the failed search did not touch it.
    digitar(d, "topoCota", 321);
    const QString antes = texto(d, "topoResultado");
    host.log().clear();
    clicar(d, "topoEquilibrio");
    ASSERT_EQ(host.warnings().size(), 2u);
    EXPECT_EQ(host.warnings()[1].text,
        u"Não foi possível achar a cota de equilíbrio dentro das cotas do terreno.");
    EXPECT_EQ(cota->value(), 321.0);
    EXPECT_EQ(texto(d, "topoResultado"), antes);
    // A failed search changes neither the elevation nor the summary, and it shows no status
    // message.
    EXPECT_EQ(host.log().count("showStatus"), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // No terrain at all.
    teste::escolherPoligono(host, d, {50, 50});
    // Item 0 is the survey's only terrain layer. Unchecking it leaves the search with no ground at
    // all, even under a platform that lies on the survey.
    widget<QListWidget>(d, "topoCamadas")->item(0)->setCheckState(Qt::Unchecked);
    clicar(d, "topoEquilibrio");
    ASSERT_EQ(host.warnings().size(), 3u);
    EXPECT_EQ(host.warnings()[2].text,
        u"Não foi possível achar a cota de equilíbrio dentro das cotas do terreno.");
}

// ---------------------------------------------------------------------------------------------
// Reservoir

// The whole ramp sampled every 0.5 m from 100.025 to 109.975 m: levels 100 to 110, and full at
// 110 m over 10,000 m² with 0.5 × 100 × 10,000 / 10 = 50,000 m³.
TEST_F(TerraFerramenta, TheReservoirTabTablesTheWholeTerrainOrThePlatform)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::rampa);
    QDialog* d = teste::abrirTerra(host);
    QTableWidget* tabela = widget<QTableWidget>(d, "topoCavTabela");

    // With neither a contour picked nor the whole terrain checked, the button empties the table
    // and shows a hint.
    clicar(d, "topoCavCalcular");
    EXPECT_EQ(tabela->rowCount(), 0);
    EXPECT_EQ(
        texto(d, "topoCavInfo"), u"Escolha o contorno (aba Platô) ou marque Terreno inteiro.");

    // Checking the box recalculates at once, with no click on Calcular. Levels step by 0.5 m from
    // 100 to 110, so 21 rows.
    widget<QCheckBox>(d, "topoCavInteiro")->setChecked(true);
    ASSERT_EQ(tabela->rowCount(), 21);
    EXPECT_EQ(texto(d, "topoCavInfo"),
        u"21 cotas · fundo 100,00 m · cheio até 110,00 m: 50.000 m³ (1,0000 ha)");
    const QStringList primeira
        = {celula(d, "topoCavTabela", 0, 0), celula(d, "topoCavTabela", 0, 1),
            celula(d, "topoCavTabela", 0, 2), celula(d, "topoCavTabela", 0, 3)};
    // The first row is the bottom level: no area and no volume yet.
    EXPECT_EQ(primeira, (QStringList{"100,00", "0", "0,0000", "0"}));
    const QStringList ultima
        = {celula(d, "topoCavTabela", 20, 0), celula(d, "topoCavTabela", 20, 1),
            celula(d, "topoCavTabela", 20, 2), celula(d, "topoCavTabela", 20, 3)};
    // The last row is the full level: 10,000 m², which is 1 ha, and 50.000 m³ with a dot between
    // thousands.
    EXPECT_EQ(ultima, (QStringList{"110,00", "10.000", "1,0000", "50.000"}));
    // The numeric cells are right-aligned.
    EXPECT_EQ(tabela->item(20, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Checked, a pick leaves the table alone.
    teste::escolherPoligono(host, d, {50, 50});
    // While the whole terrain is checked, a new pick does not replace the table.
    EXPECT_EQ(tabela->rowCount(), 21);
    // Unchecked, the table follows the platform (ground from 104 to 106 m)...
    widget<QCheckBox>(d, "topoCavInteiro")->setChecked(false);
    // On the ramp the platform spans 104 to 106 m. At 0.5 m steps that gives 104, 104.5, 105,
    // 105.5 and 106, five levels.
    EXPECT_THAT(texto(d, "topoCavInfo").toStdString(),
        StartsWith("5 cotas · fundo 104,00 m · cheio até 106,00 m: "));
    // ...and each new pick.
    teste::escolherPoligono(host, d, {1010, 1010});
    // A pick with no ground beneath it empties the table and explains why.
    EXPECT_EQ(tabela->rowCount(), 0);
    EXPECT_EQ(texto(d, "topoCavInfo"), u"O contorno não tem terreno levantado.");

    // No terrain: the table empties and the text stays.
    widget<QListWidget>(d, "topoCamadas")->item(0)->setCheckState(Qt::Unchecked);
    widget<QCheckBox>(d, "topoCavInteiro")->setChecked(true);
    // With no terrain layer checked, the whole-terrain table also comes out empty. The info label
    // is not rewritten.
    EXPECT_EQ(tabela->rowCount(), 0);
    EXPECT_EQ(texto(d, "topoCavInfo"), u"O contorno não tem terreno levantado.");
}

// ---------------------------------------------------------------------------------------------
// Stakes

TEST_F(TerraFerramenta, TheStakeGridIsTabledAndSummarised)
{
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host);
    // 1 m of cut everywhere, so every stake lowers by 1.00 m.
    digitar(d, "topoCota", 99);

    // Automatic spacing for 400 m²: 5 m, rows 60, 55, … 40 from x = 40 to 60; the outline's
    // stakes are border stakes (B).
    QTableWidget* tabela = widget<QTableWidget>(d, "topoEstTabela");
    // A 5 m grid over 40 to 60 in both directions gives 5 × 5 = 25 stakes.
    ASSERT_EQ(tabela->rowCount(), 25);
    // 25 lowered by at most 1.00 m, 0 raised and 0 at grade make up all 25 stakes.
    EXPECT_EQ(texto(d, "topoEstInfo"),
        u"Grade de 5 m (B = borda/canto) · 25 estacas · <span style='color:#e53935'><b>baixar</b> "
        u"em 25 (até 1,00 m)</span> · <span style='color:#1e88e5'><b>subir</b> em 0 (até 0,00 "
        u"m)</span> · 0 já na cota");
    QStringList nomes;
    for (int i = 0; i < 6; ++i)
        nomes << celula(d, "topoEstTabela", i, 0);
    // The first six names in table order. The B suffix marks the stakes the tool treats as border
    // or corner.
    EXPECT_EQ(nomes, (QStringList{"E1B", "E2", "E3", "E4", "E5B", "E6B"}));
    EXPECT_EQ((QStringList{celula(d, "topoEstTabela", 0, 1), celula(d, "topoEstTabela", 0, 2),
                  celula(d, "topoEstTabela", 0, 3), celula(d, "topoEstTabela", 0, 4)}),
        (QStringList{"100,000", "99,000", "1,00", ""}));
    EXPECT_EQ(tabela->item(0, 3)->foreground().color(), QColor("#e53935"));
    // The lower column is painted red and the raise column blue, even when the cell is empty.
    EXPECT_EQ(tabela->item(0, 4)->foreground().color(), QColor("#1e88e5"));

    // Within half a centimetre of grade: neither column, counted as already there.
    digitar(d, "topoCota", 100.004);
    EXPECT_THAT(texto(d, "topoEstInfo").toStdString(),
        HasSubstr("<b>baixar</b> em 0 (até 0,00 m)</span> · <span "
                  "style='color:#1e88e5'><b>subir</b> em 0 (até 0,00 m)</span> · 25 já na cota"));
    EXPECT_EQ(celula(d, "topoEstTabela", 0, 3), u"");
    EXPECT_EQ(celula(d, "topoEstTabela", 0, 4), u"");

    digitar(d, "topoCota", 100.5);
    // Grade 0.5 m above the 100 m ground, so the first stake reads 0,50 to raise.
    digitar(d, "topoEstEspacamento", 12.5);
    EXPECT_THAT(
        texto(d, "topoEstInfo").toStdString(), StartsWith("Grade de 12,5 m (B = borda/canto) · "));
    EXPECT_THAT(texto(d, "topoEstInfo").toStdString(), HasSubstr("<b>subir</b> em "));
    EXPECT_EQ(celula(d, "topoEstTabela", 0, 4), u"0,50");
}

TEST_F(TerraFerramenta, AStakeGridTooFineForThePlatformHasItsOwnHint)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    // The whole survey at 0.1 m would be a million squares.
    clicar(d, "topoEscolher");
    ASSERT_TRUE(host.drawing()->completePick({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    // A 100 m square at 0.1 m spacing is 1000 × 1000 squares. The tool refuses it, with an empty
    // table and its own hint.
    digitar(d, "topoEstEspacamento", 0.1);
    EXPECT_EQ(widget<QTableWidget>(d, "topoEstTabela")->rowCount(), 0);
    EXPECT_EQ(texto(d, "topoEstInfo"),
        u"Nenhuma estaca: espaçamento pequeno demais para esta plataforma.");
    // At 0.5 m, which is 200 × 200 squares, the grid is built again.
    digitar(d, "topoEstEspacamento", 0.5);
    EXPECT_THAT(texto(d, "topoEstInfo").toStdString(), StartsWith("Grade de 0,5 m"));
}

TEST_F(TerraFerramenta, SurveyedStakesAreThePointsOnThePlatformInNameOrder)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::plano100);
    // Named out of order; the one without elevation never becomes a stake; one 4 cm outside
    // the edge is taken.
    desenho.addPoint("TERRENO", 45, 45, 98.5, "P10")
        .addPoint("TERRENO", 55, 55, 101.25, "P2")
        .addPoint("TERRENO", 52, 52, 0, "P3")
        .addPoint("TERRENO", 60.04, 50, 99.996, "P11");
    QDialog* d = teste::abrirTerra(host);
    // Index 0 selects the surveyed points as the stake source. The spacing then no longer applies
    // and is disabled.
    widget<QComboBox>(d, "topoEstFonte")->setCurrentIndex(0);
    EXPECT_FALSE(widget<QDoubleSpinBox>(d, "topoEstEspacamento")->isEnabled());
    teste::escolherPoligono(host, d, {50, 50});
    // The points bend the terrain, so the proposal is not 100.
    digitar(d, "topoCota", 100);

    // The grid points 49, 50, 51, 60, 61, 62, 71, 72, 73 (x, y in 40 … 60) come first: digits
    // only, the empty prefix.
    QStringList nomes;
    for (int i = 0; i < widget<QTableWidget>(d, "topoEstTabela")->rowCount(); ++i)
        nomes << celula(d, "topoEstTabela", i, 0);
    // Names sort by prefix, then by number. The digit-only grid names come first, and P2 comes
    // before P10 and P11 even though "P10" < "P2" as text. P3, with elevation 0, is absent.
    EXPECT_EQ(nomes,
        (QStringList{"49", "50", "51", "60", "61", "62", "71", "72", "73", "P2", "P10", "P11"}));
    EXPECT_THAT(texto(d, "topoEstInfo").toStdString(),
        StartsWith("12 estacas · <span style='color:#e53935'><b>baixar</b> em 1 (até 1,25 m)"));
    EXPECT_THAT(texto(d, "topoEstInfo").toStdString(),
        HasSubstr("<b>subir</b> em 1 (até 1,50 m)</span> · 10 já na cota"));

    // With no layer checked there are no points to take.
    widget<QListWidget>(d, "topoCamadas")->item(0)->setCheckState(Qt::Unchecked);
    // The surveyed points come from the checked layers, so with none checked there is no stake.
    EXPECT_EQ(texto(d, "topoEstInfo"), u"Nenhuma estaca: a plataforma não tem terreno levantado.");
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(TerraFerramenta, DrawingTwiceLeavesOneCopyAndTheCurrentLayerAsItWas)
{
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host);
    // Checked after drawing, so it reads through the same recording drawing the tool wrote to.
    RecordingDrawing& desenho = *host.drawing();
    digitar(d, "topoCota", 99);

    // The first click: no layer of ours exists yet, and the current layer's name is empty, so
    // the map layer stays current.
    host.log().clear();
    clicar(d, "topoDesenhar");
    EXPECT_THAT(host.log().texts(),
        ElementsAre("ensureLayer(CORTE E ATERRO - MAPA, #ffef9a9a)",
            "ensureLayer(LIMITE DA TERRAPLENAGEM, #ffffb300)",
            "setCurrentLayer(CORTE E ATERRO - MAPA)",
            "addImage(82x82, (50 50), 20.5, 20.5, CORTE E ATERRO - MAPA)",
            "addImage(520x250, (64.555 58.52524038), 7.175, 3.449519231, CORTE E ATERRO - MAPA)",
            "addPolylines(1)", "addTexts(1)", "ensureLayer(ESTACAS - BAIXAR E SUBIR, #ffffffff)",
            "addTexts(25)", "ensureLayer(GRADE DE ESTAQUEAMENTO, #ff00e5ff)", "addPoints(25)",
            "refreshDrawing()", "showStatus(" + kFrase1 + kFrase2 + kFrase3 + ")"));
    // The first draw leaves the map layer current.
    EXPECT_EQ(desenho.currentLayer(), kCamadaMapa);

    desenho.setCurrentLayer(teste::kCamadaTerreno);
    host.log().clear();
    clicar(d, "topoDesenhar");
    // The second draw clears each of the tool's four layers before redrawing.
    EXPECT_EQ(host.log().count("clearLayer"), 4);
    // The layer that was current before the draw is current again afterwards.
    EXPECT_EQ(desenho.currentLayer(), teste::kCamadaTerreno);
    EXPECT_EQ(host.log().last("setCurrentLayer"), QStringList{teste::kCamadaTerreno});
    // The recording drawing found no misuse of its interface during either draw.
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());

    // One copy of everything.
    EXPECT_EQ(desenho.imagesOn(kCamadaMapa).size(), 2u);
    ASSERT_EQ(desenho.polylinesOn(kCamadaLimite).size(), 1u);
    ASSERT_EQ(desenho.textsOn(kCamadaLimite).size(), 1u);
    EXPECT_EQ(desenho.textsOn(kCamadaEstacas).size(), 25u);
    EXPECT_EQ(desenho.markersOn(kCamadaGrade).size(), 25u);
    EXPECT_EQ(desenho.layer(kCamadaMapa)->color, QColor("#ef9a9a"));
    EXPECT_EQ(desenho.layer(kCamadaLimite)->color, QColor("#ffb300"));
    EXPECT_EQ(desenho.layer(kCamadaEstacas)->color, QColor("#ffffff"));
    EXPECT_EQ(desenho.layer(kCamadaGrade)->color, QColor("#00e5ff"));

    const BrivantoLinha limite = desenho.polylinesOn(kCamadaLimite)[0];
    EXPECT_EQ(limite.cor, QColor("#ffb300"));
    EXPECT_EQ(limite.estilo, 1);
    // The boundary is stored closed, its first vertex repeated at the end.
    EXPECT_EQ(limite.vertices.front(), limite.vertices.back());

    // The label at the mean of the five stored vertices, the closing one counted again.
    const BrivantoTexto rotulo = desenho.textsOn(kCamadaLimite)[0];
    EXPECT_EQ(rotulo.texto, u"PLATÔ  99,00 m");
    // Along x the five stored vertices sum to 40 + 60 + 60 + 40 + 40 = 240. The mean is 48, not
    // the platform's centre of 50, and the same holds along y.
    EXPECT_EQ(rotulo.posicao, QPointF(48, 48));
    EXPECT_DOUBLE_EQ(rotulo.altura, 20.0 / 14.0);
    EXPECT_EQ(rotulo.cor, QColor("#ffffff"));
    EXPECT_EQ(rotulo.alinhamentoH, 1);
    EXPECT_EQ(rotulo.alinhamentoV, 2);

    // Stakes 5 m apart: marks 1.1 high hanging 0.605 below each stake.
    const BrivantoTexto marca = desenho.textsOn(kCamadaEstacas)[0];
    // C marks a stake to lower. Here it is 1,00 m for the first stake.
    EXPECT_EQ(marca.texto, u"C 1,00");
    EXPECT_DOUBLE_EQ(marca.altura, 1.1);
    EXPECT_DOUBLE_EQ(marca.posicao.x(), 40);
    // The first stake is at (40, 60). 0.605 is 0.55 of the 1.1 mark height, so the mark sits at y
    // = 59.395.
    EXPECT_DOUBLE_EQ(marca.posicao.y(), 60 - 0.605);
    EXPECT_EQ(marca.alinhamentoH, 1);
    EXPECT_EQ(marca.alinhamentoV, 3);
}

// The stake-out tool sets out the points of the stake-grid layer: their names and elevations.
TEST_F(TerraFerramenta, TheStakeGridIsWrittenAsPointsTheStakeOutToolCanRead)
{
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host, teste::rampa);
    // On the ramp the terrain varies under a fixed 105 m grade, so terrain and grade values differ
    // from stake to stake.
    digitar(d, "topoCota", 105);
    clicar(d, "topoDesenhar");

    std::vector<BrivantoPonto> grade;
    for (const BrivantoPonto& p : host.drawing()->points())
        if (p.camada == kCamadaGrade)
            grade.push_back(p);
    ASSERT_EQ(grade.size(), 25u);
    QTableWidget* tabela = widget<QTableWidget>(d, "topoEstTabela");
    for (std::size_t i = 0; i < grade.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grade[i].nome, tabela->item(int(i), 0)->text());
        // The grid points carry the terrain elevation at their position, not the grade, to within
        // 1e-9 m.
        EXPECT_NEAR(grade[i].cota, 100 + 0.1 * grade[i].e, 1e-9);
    }
    EXPECT_EQ(grade[0].nome, u"E1B");
    EXPECT_EQ(QPointF(grade[0].e, grade[0].n), QPointF(40, 60));
    const BrivantoMarco marco = host.drawing()->markersOn(kCamadaGrade)[0];
    // Marker size and label height are fixed fractions, 0.35 and 0.8, of the 1.1 mark height that
    // the 5 m grid gives.
    EXPECT_DOUBLE_EQ(marco.tamanho, 0.35 * 1.1);
    EXPECT_DOUBLE_EQ(marco.alturaTexto, 0.8 * 1.1);
    EXPECT_TRUE(marco.mostraNome);
    EXPECT_FALSE(marco.mostraCota);
    EXPECT_EQ(marco.cor, QColor("#00e5ff"));

    // A later run of this tool lists that layer, unchecked: stakes are not terrain.
    topoTerraplenagem(&host);
    QListWidget* camadas = widget<QListWidget>(host.lastDialog(), "topoCamadas");
    ASSERT_EQ(camadas->count(), 2);
    EXPECT_EQ(camadas->item(1)->text(), u"GRADE DE ESTAQUEAMENTO  (25 pontos)");
    EXPECT_EQ(camadas->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(TerraFerramenta, WhatIsDrawnFollowsTheStakeSourceAndTheMarksOption)
{
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host);
    RecordingDrawing& desenho = *host.drawing();
    digitar(d, "topoCaimento", 1.5);
    digitar(d, "topoDirecao", 90);
    clicar(d, "topoDesenhar");
    EXPECT_EQ(host.lastStatus(), kFrase1 + kFrase2 + kFrase3);
    // A cross slope adds its percentage and direction to the boundary label.
    EXPECT_EQ(desenho.textsOn(kCamadaLimite)[0].texto, u"PLATÔ  100,00 m  (1,50% p/ 90°)");

    // Surveyed points: marks at the nine grid points on the platform, and the grid is gone.
    widget<QComboBox>(d, "topoEstFonte")->setCurrentIndex(0);
    clicar(d, "topoDesenhar");
    // With surveyed stakes the grid sentence leaves the status, and the grid layer is emptied.
    EXPECT_EQ(host.lastStatus(), kFrase1 + kFrase2);
    // Only the nine grid points under the platform become stakes.
    EXPECT_EQ(desenho.textsOn(kCamadaEstacas).size(), 9u);
    EXPECT_TRUE(desenho.markersOn(kCamadaGrade).empty());

    // Marks off: the earlier marks go too.
    widget<QCheckBox>(d, "topoEstEscrever")->setChecked(false);
    clicar(d, "topoDesenhar");
    // Marks off: the stakes layer is cleared and left empty, and only the first sentence remains.
    EXPECT_EQ(host.lastStatus(), kFrase1);
    EXPECT_EQ(desenho.entityCount(kCamadaEstacas), 0);
    // The map is redrawn, not added to, so there are still two images.
    EXPECT_EQ(desenho.imagesOn(kCamadaMapa).size(), 2u);
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
}

TEST_F(TerraFerramenta, NothingIsDrawnBeforeAPlatformIsComputed)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    digitar(d, "topoFator", 1.5);
    host.log().clear();
    clicar(d, "topoDesenhar");
    // Without a computed platform the button only shows a status. It adds no layer and draws
    // nothing.
    EXPECT_THAT(host.log().texts(),
        ElementsAre("showStatus(Corte e Aterro — escolha a plataforma primeiro.)"));
    // The settings were saved all the same.
    EXPECT_EQ(topoSettings().value("TOPO/fator").toDouble(), 1.5);
    EXPECT_TRUE(d->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Tables in the drawing

struct CasoQuadro {
    // Printed as the case's name, and used as the test name in the instantiation.
    const char* nome;
    // The index of the tab made current before the table button is clicked.
    int aba;
    // Extra steps run after the elevation is set to 99 and before the tab is chosen.
    std::function<void(QDialog*)> preparar;
    QString titulo;
    QStringList cabecalho;
    // Only these leading rows are compared. The total row count is checked separately.
    std::vector<QStringList> linhas; // the first rows
    // The number of rows the placed table must have.
    std::size_t total;
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const CasoQuadro& c, std::ostream* os)
{
    *os << c.nome;
}

// The same fixture base as TerraFerramenta, over a parameterised test.
class QuadroTerra : public teste::ConfiguracaoLimpa<::testing::TestWithParam<CasoQuadro>> { };

TEST_P(QuadroTerra, TheCurrentTabIsPlacedAndTheDialogCloses)
{
    const CasoQuadro& c = GetParam();
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host);
    digitar(d, "topoCota", 99);
    c.preparar(d);
    widget<QTabWidget>(d, "topoAbas")->setCurrentIndex(c.aba);
    // The guard becomes null once the dialog is deleted. Processing events lets a deferred
    // deletion happen.
    QPointer<QDialog> guarda(d);
    clicar(d, "topoQuadro");
    teste::rodarEventos();
    EXPECT_TRUE(guarda.isNull());
    // Exactly one table, taken from the chosen tab.
    ASSERT_EQ(host.drawing()->tables().size(), 1u);
    const host::Table& q = host.drawing()->tables()[0];
    EXPECT_EQ(q.title, c.titulo);
    EXPECT_EQ(q.header, c.cabecalho);
    EXPECT_EQ(q.rows.size(), c.total);
    for (std::size_t i = 0; i < c.linhas.size() && i < q.rows.size(); ++i)
        EXPECT_EQ(q.rows[i], c.linhas[i]) << "row " << i;
    // The 20.5 m grid box counts as 60 m: round(2 × 60 / 150) / 2.
    EXPECT_EQ(q.textHeight, 0.5);
    EXPECT_EQ(host.lastStatus(), u"Corte e Aterro — clique no desenho para posicionar o quadro");
    // Placing the table triggers no refresh of the drawing.
    EXPECT_EQ(host.log().count("refreshDrawing"), 0);
}

// The two-column header shared by both summary cases.
const QStringList kResumo = {"ITEM", "VALOR"};

// The slope case has ten rows: the nine of the plain case plus a row for the slope. The stake
// tables write "—" where the dialog leaves cells blank. At 99.996 both movements are under the
// half-centimetre threshold. On flat ground the reservoir has a single level at 100 m, so one row.
INSTANTIATE_TEST_SUITE_P(Terraplenagem, QuadroTerra,
    ::testing::Values(
        CasoQuadro{"ResumoPlano", 0, [](QDialog*) {}, "CORTE E ATERRO", kResumo,
            {{"Cota de projeto", "99,000 m"}, {"Taludes (H:V)", "sem talude"},
                {"Área da plataforma", "400,0 m²"}, {"Volume de corte", "400,0 m³"},
                {"Volume de aterro (compactado)", "0,0 m³"}, {"Fator de compactação", "1,25"},
                {"Sobra de corte", "400,0 m³"}, {"Corte solto (empolamento 25%)", "500,0 m³"},
                {"Altura máxima de corte / aterro", "1,00 / 0,00 m"}},
            9},
        CasoQuadro{"ResumoComCaimentoETaludes", 0,
            [](QDialog* d) {
                widget<QCheckBox>(d, "topoTaludes")->setChecked(true);
                digitar(d, "topoCaimento", 2);
                digitar(d, "topoDirecao", 270);
                digitar(d, "topoCota", 101);
            },
            "CORTE E ATERRO", kResumo,
            {{"Cota de projeto", "101,000 m"}, {"Caimento", "2,00% para 270°"},
                {"Taludes (H:V)", "corte 1,00:1 · aterro 1,50:1"}},
            10},
        CasoQuadro{"Estacas", 2, [](QDialog*) {}, "ESTACAS — BAIXAR (CORTE) E SUBIR (ATERRO)",
            {"ESTACA", "TERRENO (m)", "PROJETO (m)", "BAIXAR (m)", "SUBIR (m)"},
            {{"E1B", "100,000", "99,000", "1,00", "—"}}, 25},
        CasoQuadro{"EstacasNaCota", 2, [](QDialog* d) { digitar(d, "topoCota", 99.996); },
            "ESTACAS — BAIXAR (CORTE) E SUBIR (ATERRO)",
            {"ESTACA", "TERRENO (m)", "PROJETO (m)", "BAIXAR (m)", "SUBIR (m)"},
            {{"E1B", "100,000", "99,996", "—", "—"}}, 25},
        CasoQuadro{"Reservatorio", 1, [](QDialog* d) { clicar(d, "topoCavCalcular"); },
            "COTA × ÁREA × VOLUME", {"COTA (m)", "ÁREA (m²)", "ÁREA (ha)", "VOLUME (m³)"},
            {{"100,00", "0", "0,0000", "0"}}, 1}),
    [](const ::testing::TestParamInfo<CasoQuadro>& info) { return std::string(info.param.nome); });

// Every tab is tried with no platform picked.
TEST_F(TerraFerramenta, WithNothingToTableTheDialogStaysOpen)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    QTabWidget* abas = widget<QTabWidget>(d, "topoAbas");
    for (int aba : {0, 1, 2}) {
        SCOPED_TRACE(aba);
        // Settings are cleared before each click, so finding the factor afterwards shows each
        // click saved them again.
        topoSettings().clear();
        abas->setCurrentIndex(aba);
        clicar(d, "topoQuadro");
        teste::rodarEventos();
        // The dialog is neither replaced nor closed, and no table is placed.
        ASSERT_EQ(host.lastDialog(), d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(host.drawing()->tables().empty());
        EXPECT_TRUE(topoSettings().contains("TOPO/fator"));
    }
    // A table with nothing in it is refused silently, with no warning.
    EXPECT_TRUE(host.warnings().empty());
}

// The text height grows in steps of 0.5 with the grid box, between 0.5 and 50.
TEST_F(TerraFerramenta, TableTextHeightFollowsTheExtentShown)
{
    struct Caso {
        double largura;
        double altura;
        double texto;
    };
    // These values fit the formula round(2 × L / 150) / 2 with L as the wider side. 100 gives
    // round(1.33) / 2 = 0.5. 300 gives round(4) / 2 = 2.0. 10000 gives 66.5, held at 50.
    for (const Caso& c : {Caso{100, 40, 0.5}, Caso{300, 200, 2.0}, Caso{10000, 10000, 50.0}}) {
        SCOPED_TRACE(c.largura);
        // Cleared so that settings left by the previous case cannot affect this one.
        topoSettings().clear();
        RecordingHost host;
        teste::levantamentoTerra(host, teste::plano100);
        QDialog* d = teste::abrirTerra(host);
        widget<QCheckBox>(d, "topoTaludes")->setChecked(false);
        clicar(d, "topoEscolher");
        ASSERT_TRUE(host.drawing()->completePick(
            {{0, 0}, {c.largura, 0}, {c.largura, c.altura}, {0, c.altura}, {0, 0}}));
        clicar(d, "topoQuadro");
        ASSERT_EQ(host.drawing()->tables().size(), 1u);
        EXPECT_EQ(host.drawing()->tables()[0].textHeight, c.texto);
    }
}

// ---------------------------------------------------------------------------------------------
// Workbook

std::map<QString, QVariant> itensDaAba(const teste::AbaLida& aba)
{
    // Row 0, the header, is skipped. Column A is the key and column B the value. Rows with fewer
    // than two cells are ignored, and a repeated key keeps its last value.
    std::map<QString, QVariant> itens;
    for (std::size_t i = 1; i < aba.linhas.size(); ++i)
        if (aba.linhas[i].size() >= 2)
            itens[aba.linhas[i][0].valor.toString()] = aba.linhas[i][1].valor;
    return itens;
}

TEST_F(TerraFerramenta, TheWorkbookHoldsTheSummaryTheReservoirAndTheStakes)
{
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host);
    digitar(d, "topoCota", 99);
    // Computed here so that the workbook also carries a reservoir sheet.
    clicar(d, "topoCavCalcular");

    const QString base = QDir(teste::pastaTemporaria()).filePath("corte-e-aterro");
    // The answer has no extension. The file is expected at the same path with .xlsx added.
    host.answerSaveWith(base);
    clicar(d, "topoExcel");
    // The save question is parented to the dialog, given as a hex pointer, and carries the title,
    // the default file name and the filter.
    EXPECT_THAT(host.log().last("askSaveFileName"),
        ElementsAre(QStringLiteral("0x%1").arg(quintptr(d), 0, 16), "Salvar corte e aterro",
            "Corte e aterro.xlsx", "Planilha do Excel (*.xlsx)"));
    const QString caminho = base + ".xlsx";
    EXPECT_EQ(host.lastStatus(),
        "Corte e Aterro — planilha salva em " + QDir::toNativeSeparators(caminho));
    EXPECT_THAT(host.savedSpreadsheets(), ElementsAre(caminho));
    EXPECT_TRUE(host.errors().empty());
    // Saving the workbook leaves the dialog open.
    EXPECT_TRUE(d->isVisible());

    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 3u);
    EXPECT_EQ(abas[0].nome, u"Corte e aterro");
    EXPECT_EQ(abas[1].nome, u"Cota-área-volume");
    EXPECT_EQ(abas[2].nome, u"Estacas");

    const std::map<QString, QVariant> resumo = itensDaAba(abas[0]);
    EXPECT_EQ(resumo.at("Cota de projeto (centro)").toDouble(), 99.0);
    EXPECT_EQ(resumo.at("Talude de corte (H:V)").toString(), u"sem talude");
    EXPECT_EQ(resumo.at("Área da plataforma").toDouble(), 400.0);
    EXPECT_EQ(resumo.at("Volume de corte (no corte)").toDouble(), 400.0);
    EXPECT_EQ(resumo.at("Volume de aterro (compactado)").toDouble(), 0.0);
    EXPECT_EQ(resumo.at("Fator de compactação").toDouble(), 1.25);
    EXPECT_EQ(resumo.at("Saldo (+ sobra / − falta)").toDouble(), 400.0);
    EXPECT_EQ(resumo.at("Volume de corte solto (transporte)").toDouble(), 500.0);
    // With no cross slope the summary sheet has no slope row.
    EXPECT_EQ(resumo.count("Caimento da plataforma"), 0u);

    // A header plus one level at 100 m, the flat platform's only level.
    ASSERT_EQ(abas[1].linhas.size(), 2u);
    EXPECT_EQ(abas[1].linhas[1][0].valor.toDouble(), 100.0);

    ASSERT_EQ(abas[2].linhas.size(), 26u);
    const std::vector<teste::CelulaLida>& e1 = abas[2].linhas[1];
    // Eight cells: name, E, N, terrain, grade, lower, raise and the mark text. Here that is E1B at
    // (40, 60) on 100 m ground, graded to 99 m, lowered by 1 m.
    ASSERT_EQ(e1.size(), 8u);
    EXPECT_EQ(e1[0].valor.toString(), u"E1B");
    EXPECT_EQ(e1[1].valor.toDouble(), 40.0);
    EXPECT_EQ(e1[2].valor.toDouble(), 60.0);
    EXPECT_EQ(e1[3].valor.toDouble(), 100.0);
    EXPECT_EQ(e1[4].valor.toDouble(), 99.0);
    EXPECT_EQ(e1[5].valor.toDouble(), 1.0);
    EXPECT_EQ(e1[6].valor.toDouble(), 0.0);
    EXPECT_EQ(e1[7].valor.toString(), u"C 1,00");
}

TEST_F(TerraFerramenta, TheWorkbookNeedsAResultOrAReservoir)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::rampa);
    QDialog* d = teste::abrirTerra(host);

    clicar(d, "topoExcel");
    ASSERT_EQ(host.warnings().size(), 1u);
    EXPECT_EQ(host.warnings()[0].parent, d);
    EXPECT_EQ(host.warnings()[0].title, u"Corte e Aterro");
    EXPECT_EQ(host.warnings()[0].text,
        u"Calcule primeiro (escolha a plataforma ou calcule o reservatório).");
    // The warning is given before any file name is asked for.
    EXPECT_EQ(host.log().count("askSaveFileName"), 0);

    // The reservoir alone is enough: the summary sheet comes from the emptied result.
    widget<QCheckBox>(d, "topoCavInteiro")->setChecked(true);
    const QString caminho = QDir(teste::pastaTemporaria()).filePath("RESERVATORIO.XLSX");
    // The path already ends in .XLSX in capitals. The file is saved under exactly this name, with
    // nothing appended.
    host.answerSaveWith(caminho);
    clicar(d, "topoExcel");
    EXPECT_THAT(host.savedSpreadsheets(), ElementsAre(caminho));
    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    // Two sheets: the summary and the reservoir. With no platform result there is no stakes sheet.
    ASSERT_EQ(abas.size(), 2u);
    EXPECT_EQ(itensDaAba(abas[0]).at("Volume de corte (no corte)").toDouble(), 0.0);
    // A header plus the 21 whole-terrain levels.
    EXPECT_EQ(abas[1].linhas.size(), 22u);

    // Cancelled: nothing at all.
    host.log().clear();
    clicar(d, "topoExcel");
    EXPECT_EQ(host.log().count("showStatus"), 0);
    // Still only the one workbook saved earlier.
    EXPECT_EQ(host.savedSpreadsheets().size(), 1);
}

TEST_F(TerraFerramenta, AnUnwritablePathIsReportedAndNothingCountsAsSaved)
{
    RecordingHost host;
    QDialog* d = abrirPlatoSemTaludes(host);
    // A path whose folder does not exist, so writing the file fails.
    const QString caminho = teste::caminhoSemPasta("corte.xlsx");
    host.answerSaveWith(caminho);
    clicar(d, "topoExcel");
    // The support function checks how the failure is reported for this dialog and title, and that
    // nothing is recorded as saved.
    teste::esperarFalhaAoSalvar(host, d, QStringLiteral("Corte e Aterro"), caminho);
}

// ---------------------------------------------------------------------------------------------
// The dialog as the user sees it, rendered offscreen. With TOPO_TERRAPLENAGEM_PNG set the picture
// is also written there (docs/corte-e-aterro.png comes from this test).

TEST_F(TerraFerramenta, RendersAsAFinishedDialog)
{
    RecordingHost host;
    RecordingDrawing& desenho = host.openDrawing();
    const std::vector<BrivantoPonto> pontos
        = host::pointsFromAsciiGrid(teste::arquivoDeDados("hugo_site.asc"), "LEVANTAMENTO");
    ASSERT_GT(pontos.size(), 1000u);
    for (const BrivantoPonto& p : pontos)
        desenho.addPoint(p.camada, p.e, p.n, p.cota, p.nome);
    // A five-sided platform outline. The pick at {370, 240} falls inside it.
    desenho.addClosedPolyline(
        "PLATAFORMA", {{300, 180}, {430, 170}, {450, 280}, {360, 310}, {290, 270}});
    QDialog* d = teste::abrirTerra(host);
    teste::escolherPoligono(host, d, {370, 240});
    // Runs the balance search, so the picture shows a finished result.
    clicar(d, "topoEquilibrio");
    ASSERT_TRUE(host.warnings().empty());
    EXPECT_THAT(texto(d, "topoResultado").toStdString(),
        StartsWith("<b><span style='color:#e53935'>Corte: "));
    // The dialog is rendered offscreen. When the environment variable is set, the image is also
    // written to that path.
    const QImage imagem = teste::retratar(d, "TOPO_TERRAPLENAGEM_PNG");
    EXPECT_GE(imagem.width(), 640);
    EXPECT_GT(imagem.height(), 300);
}

} // namespace
