// The quick-volume tool driven through the recording host, offscreen, the way a user works it:
// the entry, the first pick started by the timer, the contour, the modes, the map, the table and
// the workbook; Esc, bad drawings and failed saves.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "ApoioTerraplenagem.h"
#include "LeitorXlsx.h"
#include "RecordingHost.h"
#include "TestSupport.h"
#include "TopoCalculo.h"
#include "VolumeRapido.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using host::PickKind;
using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::rodarEventos;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const QString kPrompt
    = "Volume Rápido — clique dentro do contorno (polilinha fechada); Esc cancela";

double planoSuave(double x, double)
{
    return 100.0 + 0.05 * x;
}

// The survey: a 100 m square of points 5 m apart on the plane z = 100 + 0.05x, plus points that
// must stay out of the terrain (hidden layer, stake grid, no elevation). The contour is the
// square (20, 20) – (80, 80), 3600 m².
RecordingDrawing& levantamento(RecordingHost& host)
{
    RecordingDrawing& d = host.openDrawing();
    d.addPointGrid("TERRENO", 0, 0, 5, 21, 21, planoSuave)
        .addLayer("OCULTA", false)
        .addPoint("OCULTA", 50, 50, 500)
        .addPoint("OCULTA", 51, 50, 500)
        .addPoint("OCULTA", 50, 51, 500)
        .addPoint("GRADE DE ESTAQUEAMENTO", 52, 52, 900)
        .addPoint("GRADE DE ESTAQUEAMENTO", 53, 52, 900)
        .addPoint("GRADE DE ESTAQUEAMENTO", 52, 53, 900)
        .addPoint("TERRENO", 47.5, 47.5, 0)
        // The last drawn polyline that holds the click wins, so the large one comes first.
        .addClosedPolyline(
            "ENORME", {{-50000, -50000}, {50000, -50000}, {50000, 50000}, {-50000, 50000}})
        .addClosedPolyline("LONGE", {{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}})
        .addClosedPolyline("CONTORNO", {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    return d;
}

// Opens the tool and lets the timer start the first pick; the dialog, or null.
QDialog* abrir(RecordingHost& host)
{
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    rodarEventos();
    return d;
}

// Opens the tool and answers the first pick with the contour around (50, 50).
QDialog* abrirComContorno(RecordingHost& host)
{
    QDialog* d = abrir(host);
    EXPECT_TRUE(host.drawing()->click({50, 50}));
    return d;
}

void escolherCotaFixa(QDialog* d)
{
    if (QRadioButton* r = widget<QRadioButton>(d, "topoVolCota"))
        r->click();
}

std::vector<Terreno::Ponto3> pontosDoPlano()
{
    std::vector<Terreno::Ponto3> p;
    for (int lin = 0; lin < 21; ++lin)
        for (int col = 0; col < 21; ++col)
            p.push_back({col * 5.0, lin * 5.0, planoSuave(col * 5.0, 0)});
    return p;
}

// ---------------------------------------------------------------------------------------------
// The dialog as built

TEST(VolumeRapidoDialogo, HasEveryWidgetWithItsNameAndText)
{
    RecordingHost host;
    levantamento(host);
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), "topoVolumeRapidoDialog");
    EXPECT_EQ(d->windowTitle(), "Volume Rápido — Topografia");
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), host.mainWindow());

    QLabel* intro = nullptr;
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->text().startsWith("Clique num contorno"))
            intro = l;
    ASSERT_NE(intro, nullptr);
    // 441 grid points; the hidden, stake-grid and zero-elevation points stay out.
    EXPECT_EQ(intro->text(),
        "Clique num contorno (polilinha fechada) e veja o volume na hora. Terreno: <b>441 "
        "pontos com cota</b> das camadas visíveis.");
    EXPECT_TRUE(intro->wordWrap());

    QPushButton* contorno = widget<QPushButton>(d, "topoVolContorno");
    ASSERT_NE(contorno, nullptr);
    EXPECT_EQ(contorno->text(), "Escolher o contorno no desenho...");
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), "nenhum contorno escolhido");

    QRadioButton* borda = widget<QRadioButton>(d, "topoVolBorda");
    QRadioButton* cota = widget<QRadioButton>(d, "topoVolCota");
    ASSERT_TRUE(borda && cota);
    EXPECT_EQ(borda->text(),
        "Pela borda do contorno — pilha (cascalho, terra, calcário) ou cava / buraco");
    EXPECT_EQ(cota->text(), "Numa cota fixa — quanto cortar e aterrar para deixar a área plana");
    EXPECT_TRUE(borda->isChecked());
    EXPECT_FALSE(cota->isChecked());
    auto* grupo = qobject_cast<QGroupBox*>(borda->parentWidget());
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), "Base do volume");
    EXPECT_EQ(cota->parentWidget(), grupo);

    QDoubleSpinBox* valor = widget<QDoubleSpinBox>(d, "topoVolCotaValor");
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->suffix(), " m");
    EXPECT_EQ(valor->value(), 0);
    EXPECT_FALSE(valor->isEnabled());

    QLineEdit* material = widget<QLineEdit>(d, "topoVolMaterial");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->placeholderText(), "opcional — ex.: cascalho, calcário, terra");
    EXPECT_TRUE(material->text().isEmpty());

    QLabel* resultado = widget<QLabel>(d, "topoVolResultado");
    ASSERT_NE(resultado, nullptr);
    EXPECT_EQ(resultado->text(), "—");
    EXPECT_EQ(resultado->textFormat(), Qt::RichText);
    EXPECT_TRUE(resultado->wordWrap());

    EXPECT_EQ(widget<QPushButton>(d, "topoVolMapa")->text(), "Mapa no desenho");
    QPushButton* quadro = widget<QPushButton>(d, "topoVolQuadro");
    EXPECT_EQ(quadro->text(), "Quadro no desenho");
    EXPECT_EQ(quadro->toolTip(),
        "Insere o quadro com os volumes e áreas — clique no desenho para posicionar");
    QPushButton* excel = widget<QPushButton>(d, "topoVolExcel");
    EXPECT_EQ(excel->text(), "Excel...");
    EXPECT_EQ(
        excel->toolTip(), "Planilha com os volumes e áreas e os vértices do contorno (E, N, cota)");

    // Five push buttons, "Fechar" among them, and none that Enter could press.
    QStringList textos;
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        textos << b->text();
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
    }
    EXPECT_EQ(textos.size(), 5);
    EXPECT_TRUE(textos.contains("Fechar"));
}

// ---------------------------------------------------------------------------------------------
// The whole road

TEST(VolumeRapidoFerramenta, FullRoadFromTheEntryToTheWorkbookAndTheTable)
{
    RecordingHost host;
    RecordingDrawing& desenho = levantamento(host);

    // Entry: the dialog is shown; the pick waits for the event loop.
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(desenho.pendingPick(), PickKind::None);
    EXPECT_THAT(host.log().texts(),
        ElementsAre("currentDrawing()", "points()", "showToolDialog(topoVolumeRapidoDialog)"));

    // The timer clicks the contour button: the dialog hides and the pick starts.
    rodarEventos();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(desenho.pendingPick(), PickKind::ClosedPolyline);
    EXPECT_THAT(host.log().texts(),
        ElementsAre("currentDrawing()", "points()", "showToolDialog(topoVolumeRapidoDialog)",
            "showStatus(" + kPrompt + ")", "pickClosedPolyline()"));

    // The contour: its area, the proposed level (mean over the five vertices, the closing repeat
    // included: (101 + 104 + 104 + 101 + 101) / 5) and the pile result over a plane.
    ASSERT_TRUE(desenho.click({50, 50}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), "contorno de 3.600,0 m²");
    QDoubleSpinBox* cota = widget<QDoubleSpinBox>(d, "topoVolCotaValor");
    ASSERT_NE(cota, nullptr);
    EXPECT_DOUBLE_EQ(cota->value(), 102.2);
    EXPECT_EQ(texto(d, "topoVolResultado"),
        "<b><span style='color:#e53935'>Pilha (acima da base) 0,0 m³</span> · <span "
        "style='color:#1e88e5'>Cava (abaixo da base) 0,0 m³</span></b><br>Área 3.600,0 m² · "
        "célula 0,13 m · base entre as cotas 101,00 e 104,00 (terreno na borda)");

    // Fixed level at the proposed 102.2 m: the plane is cut east of x = 44 and filled west of it,
    // 60 × 0.05 × 36² / 2 and 60 × 0.05 × 24² / 2 m³.
    escolherCotaFixa(d);
    EXPECT_TRUE(cota->isEnabled());
    EXPECT_EQ(texto(d, "topoVolResultado"),
        "<b><span style='color:#e53935'>Corte 1.944,0 m³</span> · <span "
        "style='color:#1e88e5'>Aterro 864,0 m³</span></b> para deixar na cota 102,200<br>Área "
        "3.600,0 m² · célula 0,13 m");

    // A typed level, confirmed with Enter: it recalculates and starts no pick.
    const int picks = host.log().count("pickClosedPolyline");
    cota->setValue(812.5);
    QTest::keyClick(cota, Qt::Key_Return);
    EXPECT_EQ(host.log().count("pickClosedPolyline"), picks);
    EXPECT_EQ(desenho.pendingPick(), PickKind::None);
    EXPECT_TRUE(d->isVisible());
    EXPECT_THAT(texto(d, "topoVolResultado").toStdString(),
        StartsWith("<b><span style='color:#e53935'>Corte 0,0 m³</span> · <span "
                   "style='color:#1e88e5'>Aterro 2.556.000,0 m³</span></b> para deixar na cota "
                   "812,500<br>"));

    // The map on its layer: one pixel per cell, over the contour's box.
    widget<QLineEdit>(d, "topoVolMaterial")->setText("Brita 1");
    host.log().clear();
    clicar(d, "topoVolMapa");
    EXPECT_THAT(host.log().texts(),
        ElementsAre("ensureLayer(VOLUME RÁPIDO, #ffe9edf1)",
            "addImage(448x448, (50 50), 60, 60, VOLUME RÁPIDO)", "refreshDrawing()",
            "showStatus(Volume Rápido — mapa na camada VOLUME RÁPIDO (vermelho = acima da base, "
            "azul = abaixo).)"));
    ASSERT_EQ(desenho.imagesOn("VOLUME RÁPIDO").size(), 1u);
    const QImage mapa = desenho.imagesOn("VOLUME RÁPIDO")[0].image;
    EXPECT_EQ(mapa.pixelColor(224, 224).alpha(), 217);
    // All fill: the map runs from blue (west, deepest) to green (east).
    EXPECT_EQ(mapa.pixelColor(0, 224), QColor::fromRgb(0, 0, 255, 217));

    // Again: the layer is cleared first, so one image stays.
    clicar(d, "topoVolMapa");
    EXPECT_EQ(host.log().count("clearLayer"), 1);
    EXPECT_EQ(desenho.imagesOn("VOLUME RÁPIDO").size(), 1u);

    // The workbook: the suggested name comes from the material; ".xlsx" is appended. Unlike the
    // other tools' statuses, this one shows the path as the save dialog returned it, with its
    // forward slashes (not in the platform's separators, which on Windows are backslashes).
    const QString base = QDir(teste::pastaTemporaria()).filePath("volume-brita");
    host.answerSaveWith(base);
    clicar(d, "topoVolExcel");
    EXPECT_THAT(host.log().last("askSaveFileName"),
        ElementsAre(QStringLiteral("0x%1").arg(quintptr(d), 0, 16), "Salvar volume",
            "Volume Brita 1.xlsx", "Planilha do Excel (*.xlsx)"));
    EXPECT_EQ(host.lastStatus(), "Volume Rápido — planilha salva em " + base + ".xlsx");
    EXPECT_THAT(host.savedSpreadsheets(), ElementsAre(base + ".xlsx"));
    EXPECT_TRUE(host.errors().empty());

    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(base + ".xlsx", abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 2u);
    QMap<QString, QVariant> valores;
    for (const auto& linha : abas[0].linhas)
        if (linha.size() >= 2)
            valores.insert(linha[0].valor.toString(), linha[1].valor);
    EXPECT_EQ(valores.value("Material").toString(), "Brita 1");
    EXPECT_EQ(valores.value("Cota de projeto").toDouble(), 812.5);
    EXPECT_NEAR(valores.value("Volume de aterro").toDouble(), 2556000, 1e-3);
    EXPECT_NEAR(valores.value("Falta (aterro − corte)").toDouble(), 2556000, 1e-3);
    EXPECT_EQ(valores.value("Vértices do contorno").toInt(), 4);
    ASSERT_EQ(abas[1].linhas.size(), 5u);
    const double cotas[] = {101, 104, 104, 101};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(abas[1].linhas[size_t(i + 1)][3].valor.toDouble(), cotas[i], 1e-9);

    // The table closes the dialog; the host places it later.
    clicar(d, "topoVolQuadro");
    rodarEventos();
    EXPECT_EQ(host.lastDialog(), nullptr);
    ASSERT_EQ(desenho.tables().size(), 1u);
    const host::Table& quadro = desenho.tables()[0];
    EXPECT_EQ(quadro.title, "VOLUME — BRITA 1");
    EXPECT_EQ(quadro.header, (QStringList{"ITEM", "VALOR"}));
    // 60 m of extent: round(2 × 60 / 60) × 0.5.
    EXPECT_EQ(quadro.textHeight, 1.0);
    const Terreno::Mdt mdt = Terreno::gerarMdt(pontosDoPlano(), {});
    const VolumeRapido::Resultado esperado = VolumeRapido::calcular(
        mdt, {{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}}, false, 812.5, 0);
    EXPECT_EQ(quadro.rows, VolumeRapido::linhasQuadro(esperado, "Brita 1"));
    EXPECT_THAT(quadro.rows[4], ElementsAre("Volume de aterro", "2.556.000,0 m³"));
    EXPECT_EQ(host.lastStatus(), "Volume Rápido — clique no desenho para posicionar o quadro");
    EXPECT_EQ(host.log().count("refreshDrawing"), 2); // the maps only, never the table
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
    EXPECT_TRUE(host.warnings().empty());
}

TEST(VolumeRapidoFerramenta, EscAtTheFirstPickShowsTheDialogAgainUnchanged)
{
    RecordingHost host;
    RecordingDrawing& desenho = levantamento(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    host.log().clear();

    ASSERT_TRUE(desenho.cancelPick());
    EXPECT_TRUE(d->isVisible());
    EXPECT_THAT(host.log().texts(), ElementsAre("showStatus()"));
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), "nenhum contorno escolhido");
    EXPECT_EQ(texto(d, "topoVolResultado"), "—");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoVolCotaValor")->value(), 0);

    escolherCotaFixa(d);
    EXPECT_EQ(texto(d, "topoVolResultado"), "Escolha o contorno.");

    // No output without a measured result; the dialog is the messages' parent.
    for (const char* saida : {"topoVolMapa", "topoVolQuadro", "topoVolExcel"}) {
        SCOPED_TRACE(saida);
        clicar(d, saida);
        ASSERT_FALSE(host.warnings().empty());
        EXPECT_EQ(host.warnings().back().text, "Escolha o contorno primeiro.");
        EXPECT_EQ(host.warnings().back().title, "Volume Rápido");
        EXPECT_EQ(host.warnings().back().parent, d);
    }
    EXPECT_EQ(host.warnings().size(), 3u);
    EXPECT_TRUE(desenho.images().empty());
    EXPECT_TRUE(desenho.tables().empty());
    EXPECT_EQ(host.log().count("askSaveFileName"), 0);
    EXPECT_TRUE(d->isVisible());

    // The button picks again.
    clicar(d, "topoVolContorno");
    EXPECT_EQ(desenho.pendingPick(), PickKind::ClosedPolyline);
    EXPECT_EQ(host.lastStatus(), kPrompt);
}

TEST(VolumeRapidoFerramenta, FecharClosesAndDeletesTheDialog)
{
    RecordingHost host;
    levantamento(host);
    QDialog* d = abrirComContorno(host);
    host.log().clear();
    QPointer<QDialog> guarda(d);
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Fechar")
            b->click();
    rodarEventos();
    EXPECT_TRUE(guarda.isNull());
    EXPECT_TRUE(host.log().texts().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The entry's checks

struct CasoEntrada {
    const char* nome;
    std::function<void(RecordingHost&)> montar;
    bool erro;  // "Abra um desenho primeiro."
    bool aviso; // too few points
    int pontos; // the %1 of the dialog's label when it opens
};

void PrintTo(const CasoEntrada& c, std::ostream* os)
{
    *os << c.nome;
}

class EntradaVolumeRapido : public ::testing::TestWithParam<CasoEntrada> { };

TEST_P(EntradaVolumeRapido, ChecksTheDrawingAndItsVisiblePointsWithElevation)
{
    const CasoEntrada& c = GetParam();
    RecordingHost host;
    c.montar(host);
    // A contour to click, so that the first pick can start.
    if (host.drawing())
        host.drawing()->addClosedPolyline("CONTORNO", {{0, 0}, {10, 0}, {0, 10}});
    topoVolumeRapido(&host);
    if (c.erro) {
        ASSERT_EQ(host.errors().size(), 1u);
        EXPECT_EQ(host.errors()[0].parent, nullptr);
        EXPECT_EQ(host.errors()[0].title, "Volume Rápido");
        EXPECT_EQ(host.errors()[0].text, "Abra um desenho primeiro.");
    } else {
        EXPECT_TRUE(host.errors().empty());
    }
    if (c.aviso) {
        ASSERT_EQ(host.warnings().size(), 1u);
        EXPECT_EQ(host.warnings()[0].parent, nullptr);
        EXPECT_EQ(host.warnings()[0].title, "Volume Rápido");
        EXPECT_EQ(host.warnings()[0].text,
            "O desenho precisa de pontos com cota (pelo menos 3) nas camadas visíveis.\n\nImporte "
            "o levantamento (ou o voo do drone) em Ferramentas > Importar Pontos.");
    } else {
        EXPECT_TRUE(host.warnings().empty());
    }
    if (c.erro || c.aviso) {
        EXPECT_EQ(host.log().count("showToolDialog"), 0);
        rodarEventos();
        EXPECT_EQ(host.log().count("pickClosedPolyline"), 0);
        return;
    }
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    bool achou = false;
    for (QLabel* l : d->findChildren<QLabel*>())
        achou |= l->text().contains(QStringLiteral("<b>%1 pontos com cota</b>").arg(c.pontos));
    EXPECT_TRUE(achou);
    rodarEventos();
    EXPECT_EQ(host.drawing()->pendingPick(), PickKind::ClosedPolyline);
}

void tresPontos(RecordingDrawing& d, const QString& camada)
{
    d.addPoint(camada, 0, 0, 10).addPoint(camada, 10, 0, 11).addPoint(camada, 0, 10, 12);
}

INSTANTIATE_TEST_SUITE_P(VolumeRapido, EntradaVolumeRapido,
    ::testing::Values(CasoEntrada{"SemDesenho", [](RecordingHost&) {}, true, false, 0},
        CasoEntrada{"DesenhoVazio", [](RecordingHost& h) { h.openDrawing(); }, false, true, 0},
        CasoEntrada{"DoisPontos",
            [](RecordingHost& h) {
                h.openDrawing().addPoint("T", 0, 0, 10).addPoint("T", 10, 0, 11);
            },
            false, true, 0},
        CasoEntrada{"PontosSemCota",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                d.addPoint("T", 0, 0, 10).addPoint("T", 10, 0, 11);
                d.addPoint("T", 5, 5, 0).addPoint("T", 6, 5, 0).addPoint("T", 5, 6, 0);
            },
            false, true, 0},
        // An elevation that is not a number is no elevation.
        CasoEntrada{"CotasQueNaoSaoNumeros",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                d.addPoint("T", 0, 0, 10).addPoint("T", 10, 0, 11);
                d.addPoint("T", 5, 5, std::nan("")).addPoint("T", 6, 5, HUGE_VAL);
            },
            false, true, 0},
        CasoEntrada{"PontosEmCamadaOculta",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                d.addPoint("T", 0, 0, 10).addPoint("T", 10, 0, 11);
                d.addLayer("OCULTA", false);
                tresPontos(d, "OCULTA");
            },
            false, true, 0},
        CasoEntrada{"PontosNaGradeDeEstaqueamento",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                d.addPoint("T", 0, 0, 10).addPoint("T", 10, 0, 11);
                tresPontos(d, "GRADE DE ESTAQUEAMENTO");
            },
            false, true, 0},
        CasoEntrada{"TresPontosVisiveis",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                tresPontos(d, "T");
                d.addLayer("OCULTA", false);
                tresPontos(d, "OCULTA");
            },
            false, false, 3},
        // Layer names are compared exactly: this one is ordinary terrain.
        CasoEntrada{"CamadaQueSoLembraAGrade",
            [](RecordingHost& h) { tresPontos(h.openDrawing(), "Grade de Estaqueamento"); }, false,
            false, 3},
        // Collinear points open the dialog; there is just no terrain under any contour.
        CasoEntrada{"PontosColineares",
            [](RecordingHost& h) {
                h.openDrawing()
                    .addPoint("T", 0, 0, 1)
                    .addPoint("T", 1, 1, 2)
                    .addPoint("T", 2, 2, 3);
            },
            false, false, 3}),
    [](const ::testing::TestParamInfo<CasoEntrada>& info) { return std::string(info.param.nome); });

TEST(VolumeRapidoFerramenta, EachCallOpensAnIndependentDialog)
{
    RecordingHost host;
    levantamento(host);
    QDialog* primeiro = abrirComContorno(host);
    QDialog* segundo = abrir(host);
    ASSERT_NE(primeiro, segundo);
    EXPECT_EQ(host.dialogs().size(), 2u);
    // The second dialog's pick is pending; the first kept its contour.
    EXPECT_FALSE(segundo->isVisible());
    EXPECT_EQ(texto(primeiro, "topoVolContornoInfo"), "contorno de 3.600,0 m²");
    EXPECT_EQ(texto(segundo, "topoVolContornoInfo"), "nenhum contorno escolhido");
    ASSERT_TRUE(host.drawing()->click({1050, 1050}));
    EXPECT_EQ(texto(segundo, "topoVolContornoInfo"), "contorno de 10.000,0 m²");
    EXPECT_EQ(texto(primeiro, "topoVolContornoInfo"), "contorno de 3.600,0 m²");
}

// ---------------------------------------------------------------------------------------------
// Rings the tools drew

// The earthworks' limit, drawn without side slopes, runs just inside its platform, smaller by a
// sliver (399.97 m², shown as 400,0 too): a click inside the platform answers the platform, whose
// four vertices the workbook lists, never the traced limit of 320.
TEST(VolumeRapidoFerramenta, AClickInsideAPlatformAnswersThePlatformNotTheLimitDrawnInsideIt)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::rampa);
    QDialog* terra = teste::abrirTerra(host);
    ASSERT_NE(terra, nullptr);
    widget<QCheckBox>(terra, "topoTaludes")->setChecked(false);
    teste::escolherPoligono(host, terra, {50, 50});
    clicar(terra, "topoDesenhar");
    const std::vector<BrivantoLinha> limites = desenho.polylinesOn("LIMITE DA TERRAPLENAGEM");
    ASSERT_EQ(limites.size(), 1u);
    ASSERT_LT(areaDoAnel(limites[0].vertices), 400.0);
    terra->close();
    rodarEventos();

    QDialog* d = abrir(host);
    ASSERT_TRUE(desenho.click({50, 50}));
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), "contorno de 400,0 m²");
    const QString caminho = QDir(teste::pastaTemporaria()).filePath("volume-do-plato.xlsx");
    host.answerSaveWith(caminho);
    clicar(d, "topoVolExcel");
    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 2u);
    ASSERT_EQ(abas[1].linhas.size(), 5u);
    const QPointF plato[] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(abas[1].linhas[size_t(i + 1)][1].valor.toDouble(), plato[i].x());
        EXPECT_EQ(abas[1].linhas[size_t(i + 1)][2].valor.toDouble(), plato[i].y());
    }
}

// ---------------------------------------------------------------------------------------------
// Contours the terrain does not cover

TEST(VolumeRapidoFerramenta, AContourWithNoTerrainUnderItKeepsTheLevelAndWarns)
{
    RecordingHost host;
    levantamento(host);
    QDialog* d = abrirComContorno(host);
    QDoubleSpinBox* cota = widget<QDoubleSpinBox>(d, "topoVolCotaValor");
    ASSERT_DOUBLE_EQ(cota->value(), 102.2);

    clicar(d, "topoVolContorno");
    ASSERT_TRUE(host.drawing()->click({1050, 1050}));
    EXPECT_DOUBLE_EQ(cota->value(), 102.2);
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), "contorno de 10.000,0 m²");
    const QString semTerreno = "<span style='color:#b45309'>Sem terreno dentro do contorno.</span>";
    EXPECT_EQ(texto(d, "topoVolResultado"), semTerreno);
    escolherCotaFixa(d);
    EXPECT_EQ(texto(d, "topoVolResultado"), semTerreno);

    clicar(d, "topoVolMapa");
    ASSERT_EQ(host.warnings().size(), 1u);
    EXPECT_EQ(host.warnings()[0].text, "Escolha o contorno primeiro.");
    EXPECT_TRUE(host.drawing()->images().empty());
}

TEST(VolumeRapidoFerramenta, AContourFarLargerThanTheSurveyIsMeasuredOnACappedGrid)
{
    RecordingHost host;
    levantamento(host);
    QDialog* d = abrir(host);
    // 100 km square around the 100 m survey.
    ASSERT_TRUE(host.drawing()->click({-40000, -40000}));
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), "contorno de 10.000.000.000,0 m²");
    // Its edge lies off the survey, so the pile has no base.
    EXPECT_EQ(texto(d, "topoVolResultado"),
        "<span style='color:#b45309'>Sem terreno dentro do contorno.</span>");

    escolherCotaFixa(d);
    EXPECT_THAT(texto(d, "topoVolResultado").toStdString(),
        HasSubstr("<br><span style='color:#b45309'>Parte do contorno está fora do terreno "
                  "levantado ("));
    EXPECT_THAT(texto(d, "topoVolResultado").toStdString(),
        HasSubstr(" m² sem dados) — não entra no volume.</span>"));
    EXPECT_TRUE(d->isVisible());

    clicar(d, "topoVolMapa");
    ASSERT_EQ(host.drawing()->images().size(), 1u);
    const QImage mapa = host.drawing()->images()[0].image;
    EXPECT_LE(qint64(mapa.width()) * mapa.height(), 4000000);
    EXPECT_EQ(host.drawing()->images()[0].width, 100000);
}

// ---------------------------------------------------------------------------------------------
// Workbook names and failures

TEST(VolumeRapidoFerramenta, SuggestedNamesComeFromTheMaterial)
{
    struct Caso {
        QString material;
        QString sugerido;
    };
    const std::vector<Caso> casos
        = {{"Brita 1", "Volume Brita 1.xlsx"}, {"a/b", "Volume ab.xlsx"}, {"", "Volume.xlsx"},
            {"  //  ", "Volume.xlsx"}, {" Calcário-moído_2 ", "Volume Calcário-moído_2.xlsx"}};
    RecordingHost host;
    levantamento(host);
    QDialog* d = abrirComContorno(host);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.material.toStdString());
        widget<QLineEdit>(d, "topoVolMaterial")->setText(c.material);
        clicar(d, "topoVolExcel"); // answered "": cancelled, silently
        EXPECT_EQ(host.log().last("askSaveFileName").value(2), c.sugerido);
    }
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.savedSpreadsheets().isEmpty());
    EXPECT_EQ(host.log().count("showStatus"), 2); // the pick's prompt and its end only
}

TEST(VolumeRapidoFerramenta, AnUpperCaseExtensionIsNotDoubled)
{
    RecordingHost host;
    levantamento(host);
    QDialog* d = abrirComContorno(host);
    const QString caminho = QDir(teste::pastaTemporaria()).filePath("VOLUME.XLSX");
    host.answerSaveWith(caminho);
    clicar(d, "topoVolExcel");
    EXPECT_THAT(host.savedSpreadsheets(), ElementsAre(caminho));
    EXPECT_TRUE(QFile::exists(caminho));
    EXPECT_EQ(host.lastStatus(), "Volume Rápido — planilha salva em " + caminho);
}

TEST(VolumeRapidoFerramenta, AnUnwritablePathShowsTheErrorAndReportsNoSave)
{
    RecordingHost host;
    levantamento(host);
    QDialog* d = abrirComContorno(host);
    const QString caminho = teste::caminhoSemPasta("volume.xlsx");
    host.answerSaveWith(caminho);
    clicar(d, "topoVolExcel");
    teste::esperarFalhaAoSalvar(host, d, QStringLiteral("Volume Rápido"), caminho);
}

// ---------------------------------------------------------------------------------------------
// Tables and picks that outlive their dialog

TEST(VolumeRapidoFerramenta, TableTitleFollowsTheMaterialOrTheMode)
{
    struct Caso {
        const char* material;
        bool cotaFixa;
        const char* titulo;
    };
    for (const Caso& c :
        {Caso{"", false, "VOLUME — PILHA / CAVA"}, Caso{"  ", true, "VOLUME — CORTE E ATERRO"},
            Caso{" calcário ", true, "VOLUME — CALCÁRIO"}}) {
        SCOPED_TRACE(c.titulo);
        RecordingHost host;
        levantamento(host);
        QDialog* d = abrirComContorno(host);
        if (c.cotaFixa)
            escolherCotaFixa(d);
        widget<QLineEdit>(d, "topoVolMaterial")->setText(QString::fromUtf8(c.material));
        clicar(d, "topoVolQuadro");
        ASSERT_EQ(host.drawing()->tables().size(), 1u);
        EXPECT_EQ(host.drawing()->tables()[0].title, QString::fromUtf8(c.titulo));
        EXPECT_EQ(host.drawing()->tables()[0].rows.front().value(1),
            c.cotaFixa ? "polígono com cota fixa (platô)"
                       : "base pela borda do contorno (pilha / cava)");
    }
}

// A dialog closed while its pick waits is only deleted when the event loop runs again; an answer
// that comes first must not bring it back either.
TEST(VolumeRapidoFerramenta, APickWhoseDialogIsGoneDoesNothing)
{
    for (bool apagar : {true, false})
        for (bool cancelar : {false, true}) {
            SCOPED_TRACE(apagar ? "deleted" : "closed");
            SCOPED_TRACE(cancelar ? "Esc" : "click");
            RecordingHost host;
            levantamento(host);
            QDialog* d = abrir(host);
            ASSERT_EQ(host.drawing()->pendingPick(), PickKind::ClosedPolyline);
            QPointer<QDialog> guarda(d);
            if (apagar)
                delete d;
            else
                d->close();
            host.log().clear();
            if (cancelar)
                EXPECT_TRUE(host.drawing()->cancelPick());
            else
                EXPECT_TRUE(host.drawing()->click({50, 50}));
            EXPECT_TRUE(host.log().texts().isEmpty());
            if (guarda) {
                EXPECT_FALSE(guarda->isVisible());
                EXPECT_EQ(texto(d, "topoVolContornoInfo"), "nenhum contorno escolhido");
            }
            rodarEventos();
            EXPECT_TRUE(host.dialogs().empty());
        }
}

TEST(VolumeRapidoFerramenta, ADialogGoneBeforeTheTimerStartsNoPick)
{
    RecordingHost host;
    levantamento(host);
    topoVolumeRapido(&host);
    delete host.lastDialog();
    rodarEventos();
    EXPECT_EQ(host.log().count("pickClosedPolyline"), 0);
    EXPECT_TRUE(host.dialogs().empty());
}

// ---------------------------------------------------------------------------------------------
// The dialog as the user sees it, rendered offscreen. With TOPO_VOLUME_RAPIDO_PNG set the
// picture is also written there (docs/volume-rapido.png comes from this test).

TEST(VolumeRapidoFerramenta, RendersAsAFinishedDialog)
{
    RecordingHost host;
    RecordingDrawing& desenho = host.openDrawing();
    // A gravel pile on gently sloping ground.
    desenho.addPointGrid("LEVANTAMENTO", 0, 0, 2, 51, 51, [](double x, double y) {
        const double r2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
        return 812.0 + 0.02 * x + 6.0 * std::exp(-r2 / 300.0);
    });
    desenho.addClosedPolyline("PILHA", {{20, 22}, {78, 18}, {84, 60}, {55, 84}, {18, 74}});
    QDialog* d = abrir(host);
    ASSERT_TRUE(desenho.click({50, 50}));
    widget<QLineEdit>(d, "topoVolMaterial")->setText("cascalho");
    const QImage imagem = teste::retratar(d, "TOPO_VOLUME_RAPIDO_PNG");
    EXPECT_GE(imagem.width(), 620);
    EXPECT_GT(imagem.height(), 200);
    EXPECT_THAT(texto(d, "topoVolResultado").toStdString(),
        StartsWith("<b><span style='color:#e53935'>Pilha (acima da base) "));
}

} // namespace
