// What the slope-map and hypsometric-map tools share, run on both through the recording host,
// offscreen: the entry's checks, the layer list, the clip areas, the terrain rebuilt from the
// checked layers, the map with its legend over the grid's box, the table in the drawing, the
// workbook's path and failures, and outputs that have nothing to show.

#include "ApoioMapas.h"
#include "TopoTexto.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::FerramentaDeMapa;
using teste::kTerreno;
using teste::linhasDaTabela;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;

namespace {

// The summary expected when no checked layer holds terrain; it is compared as an exact string, so
// the markup and colour must match what the tool writes, and its red colour is what other tests
// search for as e53935.
const QString kMarqueCamadas = QStringLiteral(
    "<span style='color:#e53935'>Marque camadas com pelo menos 3 pontos com cota.</span>");
// The summary expected when the chosen clip area holds no terrain, as with a ring far from the
// points or one with a NaN corner.
const QString kSemTerreno = QStringLiteral(
    "<span style='color:#e53935'>A área escolhida não tem terreno levantado.</span>");
// The warning expected at entry when the drawing has fewer than three points with a finite,
// non-zero elevation; with it the dialog does not open.
const QString kPoucosPontos = QStringLiteral(
    "O desenho precisa de pontos com cota (pelo menos 3) para montar o terreno.\n\nImporte o "
    "levantamento em Ferramentas > Importar Pontos (arquivo com nome, E, N e cota).");

// Elevation of a tilted plane over the test grids, so every point has a non-zero elevation: at (0,
// 0) it gives 100, at (100, 0) 110 and at (0, 100) 105.
double plano(double x, double y)
{
    return 100.0 + 0.1 * x + 0.05 * y;
}

// Each TEST_P below runs once per tool listed in INSTANTIATE_TEST_SUITE_P at the end, the tool
// being the test parameter.
class Moldura : public teste::ConfiguracaoLimpa<::testing::TestWithParam<const FerramentaDeMapa*>> {
protected:
    // The tool under test; every widget name, layer name and text the tests look for comes from
    // it.
    const FerramentaDeMapa& f() const { return *GetParam(); }
    QDialog* abrir(RecordingHost& host) const { return teste::abrirMapa(host, f()); }
    // Reads the total area as the dialog formats it, from the second column of the table's last
    // row; an empty table gives an empty string instead of calling back() on nothing.
    QString totalDaTabela(QDialog* d) const
    {
        const std::vector<QStringList> linhas = linhasDaTabela(d, f().tabela);
        return linhas.empty() ? QString() : linhas.back().value(1);
    }
};

// ---------------------------------------------------------------------------------------------
// The entry

TEST_P(Moldura, TheEntryNeedsADrawingAndThreePointsWithElevation)
{
    // A way to set up the host plus the error and the warning the entry should show; when both are
    // empty the dialog is expected to open.
    struct Caso {
        const char* nome;
        std::function<void(RecordingHost&)> montar;
        QString erro;
        QString aviso;
    };
    // Captured by reference in the third case's lambda, so they must be declared before the case
    // list.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Caso& c : {
             Caso{"sem desenho", [](RecordingHost&) {}, "Abra um desenho primeiro.", ""},
             Caso{"desenho vazio", [](RecordingHost& h) { h.openDrawing(); }, "", kPoucosPontos},
             // An elevation that is not a finite number is none.
             Caso{"duas cotas, o resto zero ou não finito",
                 [&](RecordingHost& h) {
                     // Of these six points only two carry a finite, non-zero elevation (10 and
                     // 11), one short of three, so the warning is expected.
                     h.openDrawing()
                         .addPoint("T", 0, 0, 10)
                         .addPoint("T", 10, 0, 11)
                         .addPoint("T", 0, 10, 0)
                         .addPoint("T", 5, 5, nan)
                         .addPoint("T", 6, 5, inf)
                         .addPoint("T", 5, 6, -inf);
                 },
                 "", kPoucosPontos},
             // Hidden layers and the stake grid count here, though they start unchecked.
             Caso{"cotas só na camada oculta e na grade",
                 [](RecordingHost& h) {
                     // Three points with elevation exist, so the entry opens the dialog with no
                     // message, yet none of their layers starts checked, which leads to the empty
                     // summary and table checked below.
                     h.openDrawing()
                         .addLayer("OCULTA", false)
                         .addPoint("OCULTA", 0, 0, 10)
                         .addPoint("OCULTA", 10, 0, 11)
                         .addPoint(kCamadaGrade, 0, 10, 12);
                 },
                 "", ""},
         }) {
        SCOPED_TRACE(c.nome);
        RecordingHost host;
        c.montar(host);
        // Calls the tool's entry directly, not through the menu, so the host's log shows only what
        // the entry itself does.
        f().abrir(&host);
        teste::esperarMensagensDaEntrada(host, f().titulo, c.erro, c.aviso);
        // The dialog counts as opened only when neither message is expected, and then exactly one
        // showToolDialog call must be logged.
        const bool abre = c.erro.isEmpty() && c.aviso.isEmpty();
        EXPECT_EQ(host.log().count("showToolDialog"), abre ? 1 : 0);
        if (abre) {
            QDialog* d = host.lastDialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->objectName(), f().dialogo);
            EXPECT_TRUE(d->isVisible());
            // Non-modal and deleted on close, parented to the host's main window.
            EXPECT_FALSE(d->isModal());
            EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
            EXPECT_EQ(d->parentWidget(), host.mainWindow());
            // Nothing checked holds terrain.
            EXPECT_EQ(texto(d, f().resumo), kMarqueCamadas);
            EXPECT_EQ(widget<QTableWidget>(d, f().tabela)->rowCount(), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The layer list and the terrain it makes

TEST_P(Moldura, TheLayerListChecksTheVisibleSurveyAndRebuildsTheTerrainOnEachChange)
{
    RecordingHost host;
    RecordingDrawing& desenho = host.openDrawing();
    // TERRENO: 100 m square, 5 m apart. OCULTA: hidden, a second square east of it. Points
    // without elevation, with NaN elevations, and the stake grid never start checked.
    desenho.addPointGrid(kTerreno, 0, 0, 5, 21, 21, plano)
        .addLayer("OCULTA", false)
        .addPointGrid("OCULTA", 100, 0, 5, 21, 21, plano)
        .addPoint("SEM COTA", 50, 150, 0)
        .addPoint("SEM COTA", 60, 150, 0)
        .addPoint("NAN", 0, 200, std::numeric_limits<double>::quiet_NaN())
        .addPoint("NAN", 10, 200, std::numeric_limits<double>::quiet_NaN())
        .addPoint("NAN", 0, 210, std::numeric_limits<double>::quiet_NaN())
        .addPoint(kCamadaGrade, 0, 300, 900)
        .addPoint(kCamadaGrade, 10, 300, 900)
        .addPoint(kCamadaGrade, 0, 310, 900);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);

    // The list of survey layers, one item per layer that holds points, with its check box.
    QListWidget* lista = widget<QListWidget>(d, f().camadas);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(
        qobject_cast<QGroupBox*>(lista->parentWidget())->title(), u"Terreno (pontos com cota)");
    EXPECT_EQ(lista->maximumHeight(), 80);
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->item(i)->text()
                + (lista->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]");
    // Each item is the layer name, two spaces and its point count; 21 by 21 points gives 441, and
    // only the visible TERRENO starts checked.
    EXPECT_EQ(itens,
        (QStringList{"TERRENO  (441 pontos) [x]", "OCULTA  (441 pontos) [ ]",
            "SEM COTA  (2 pontos) [ ]", "NAN  (3 pontos) [ ]",
            "GRADE DE ESTAQUEAMENTO  (3 pontos) [ ]"}));
    // A 100 m square gives 20 by 20 cells of 5 m, so the total is 10,000 m², written with
    // Brazilian separators as 10.000,0.
    EXPECT_EQ(totalDaTabela(d), u"10.000,0");
    // No override cursor may be left behind once the computation ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Each change of a check recomputes from the points read afresh.
    const int leituras = host.log().count("points");
    teste::itemDaCamada(d, f().camadas, "OCULTA")->setCheckState(Qt::Checked);
    EXPECT_EQ(host.log().count("points"), leituras + 1);
    // Twice the area, to the cells along the edges of the wider box.
    const QString dobro = totalDaTabela(d);
    // OCULTA is the same square shifted 100 m east, so the box spans 200 by 100 m; the 100 m²
    // tolerance covers the cells along the edges.
    EXPECT_NEAR(localBr().toDouble(dobro), 20000.0, 100.0) << dobro.toStdString();
    // NaN elevations add no terrain point, so the box stays.
    teste::itemDaCamada(d, f().camadas, "NAN")->setCheckState(Qt::Checked);
    // The text is compared exactly, so even a one-cell change in the box would fail here.
    EXPECT_EQ(totalDaTabela(d), dobro);

    // With both grids unchecked only NAN stays checked, and it holds no finite elevation, so there
    // is no terrain.
    teste::itemDaCamada(d, f().camadas, kTerreno)->setCheckState(Qt::Unchecked);
    teste::itemDaCamada(d, f().camadas, "OCULTA")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(texto(d, f().resumo), kMarqueCamadas);
    EXPECT_EQ(widget<QTableWidget>(d, f().tabela)->rowCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Clip areas

TEST_P(Moldura, ClipAreasAreTheLayersWithClosedPolylinesInTheOrderOfTheLanguage)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::terrenoQuadrado(host, 100, 5, plano);
    // The last vertex repeats the first, so this polyline counts as closed even though it is added
    // as an open one.
    const std::vector<QPointF> quadra{{20, 20}, {60, 20}, {60, 60}, {20, 60}, {20, 20}};
    // BOSQUE is added twice but must appear only once in the list.
    for (const char* camada : {"BOSQUE", "ÁREA B", "declividade minúscula", "DECLIVIDADE - MAPA",
             "APP DECLIVIDADE ACIMA DE 45 GRAUS", "HIPSOMETRIA - MAPA", "BOSQUE"})
        desenho.addOpenPolyline(QString::fromUtf8(camada), quadra);
    // Two corners and the repeated first vertex make no area.
    desenho.addOpenPolyline("TRIÂNGULO", {{0, 0}, {10, 0}, {0, 0}});
    // Ending a centimetre from the start closes a ring; two centimetres do not.
    desenho.addOpenPolyline("QUASE", {{0, 0}, {10, 0}, {10, 10}, {0.01, 0}});
    // Ends 2 cm from its start, so it stays open and must not be offered.
    desenho.addOpenPolyline("ABERTA", {{0, 0}, {10, 0}, {10, 10}, {0.02, 0}});
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);

    // The expected order puts ÁREA B before BOSQUE, which a plain code-point sort would not do;
    // TRIÂNGULO and ABERTA are absent because they enclose no area.
    QStringList esperadas{"(terreno inteiro)", "ÁREA B", "BOSQUE", "declividade minúscula",
        "DECLIVIDADE - MAPA", "APP DECLIVIDADE ACIMA DE 45 GRAUS", "HIPSOMETRIA - MAPA", "QUASE"};
    // Each tool leaves out its own layers, listed in excluidas, so the same expectation serves
    // both tools.
    for (const QString& excluida : f().excluidas)
        esperadas.removeOne(excluida);
    EXPECT_EQ(teste::textosDoCombo(d, f().recorte), esperadas);
    QComboBox* recorte = widget<QComboBox>(d, f().recorte);
    EXPECT_EQ(recorte->toolTip(),
        u"Só dentro dos polígonos fechados desta camada (ex.: o perímetro do imóvel)");
    // The whole-terrain entry carries an empty string as its data, while each layer entry carries
    // its layer name.
    EXPECT_EQ(recorte->itemData(0).toString(), QString());
    EXPECT_EQ(recorte->itemData(1).toString(), u"ÁREA B");
    EXPECT_EQ(recorte->currentIndex(), 0);
}

TEST_P(Moldura, TheChosenClipLayerBoundsTheAreaAndItsPolylinesAreReadAtEachComputation)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::terrenoQuadrado(host, 100, 5, plano);
    // QUADRA is 40 by 40 m inside the terrain, giving 1,600 m²; LONGE lies wholly outside the
    // points.
    desenho.addClosedPolyline("QUADRA", {{20, 20}, {60, 20}, {60, 60}, {20, 60}})
        .addClosedPolyline("LONGE", {{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}})
        // A NaN corner leaves the grid without a box.
        .addClosedPolyline("DEFEITO",
            {{10, 10}, {std::numeric_limits<double>::quiet_NaN(), 10}, {20, 20}, {10, 20}});
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    QComboBox* recorte = widget<QComboBox>(d, f().recorte);
    ASSERT_NE(recorte, nullptr);
    EXPECT_EQ(totalDaTabela(d), u"10.000,0");

    recorte->setCurrentText("QUADRA");
    EXPECT_EQ(totalDaTabela(d), u"1.600,0");
    // No red text in the summary means the clip produced terrain.
    EXPECT_THAT(texto(d, f().resumo).toStdString(), ::testing::Not(::testing::HasSubstr("e53935")));

    // A second ring drawn on the layer since: the next computation takes it.
    desenho.addClosedPolyline("QUADRA", {{70, 70}, {80, 70}, {80, 80}, {70, 80}});
    // Switching away and back changes the selection, which makes the tool compute again and read
    // the layer's polylines afresh.
    recorte->setCurrentText("(terreno inteiro)");
    EXPECT_EQ(totalDaTabela(d), u"10.000,0");
    recorte->setCurrentText("QUADRA");
    // The new 10 by 10 m ring adds 100 m², so 1,600 becomes 1,700.
    EXPECT_EQ(totalDaTabela(d), u"1.700,0");

    // Both the far ring and the ring with a NaN corner must give the no-terrain summary.
    for (const char* semTerreno : {"LONGE", "DEFEITO"}) {
        SCOPED_TRACE(semTerreno);
        recorte->setCurrentText(semTerreno);
        EXPECT_EQ(texto(d, f().resumo), kSemTerreno);
    }
}

// ---------------------------------------------------------------------------------------------
// The map with its legend

TEST_P(Moldura, TheMapCoversTheGridBoxAndTheLegendStandsBesideItTopsLevel)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::terrenoQuadrado(host, 100, 5, plano);
    // A clip box whose sides are no whole number of cells: the grid reaches past it.
    desenho.addClosedPolyline("LOTE", {{10, 10}, {50.35, 10}, {50.35, 30.35}, {10, 30.35}});
    // A current layer is set so that its return after drawing can be checked.
    desenho.setCurrentLayer(kTerreno);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    widget<QComboBox>(d, f().recorte)->setCurrentText("LOTE");
    // Clearing the log makes the drawing's calls start at index 0 in the checks below.
    host.log().clear();
    clicar(d, f().desenhar);

    // The first image is the map and the second its legend.
    ASSERT_EQ(desenho.imagesOn(f().camadaMapa).size(), 2u);
    const host::PlacedImage mapa = desenho.imagesOn(f().camadaMapa)[0];
    const host::PlacedImage legenda = desenho.imagesOn(f().camadaMapa)[1];
    // Square pixels, one per cell, from the box's south-west corner over whole cells.
    const double celula = mapa.width / mapa.image.width();
    EXPECT_NEAR(mapa.height / mapa.image.height(), celula, 1e-12);
    // Together with the next check, the width is the smallest whole number of cells that is not
    // less than 40.35; the height is found the same way for 20.35.
    EXPECT_GE(mapa.width, 40.35);
    EXPECT_LT(mapa.width, 40.35 + celula);
    EXPECT_GE(mapa.height, 20.35);
    EXPECT_LT(mapa.height, 20.35 + celula);
    // The map's left and bottom edges sit on the clip box's corner at (10, 10), found as the
    // centre minus half the size.
    EXPECT_NEAR(mapa.center.x() - mapa.width / 2, 10.0, 1e-9);
    EXPECT_NEAR(mapa.center.y() - mapa.height / 2, 10.0, 1e-9);

    // The legend keeps its aspect, a tenth of its width right of the map, tops level.
    const double k = f().nome == std::string("Declividade") ? 0.4 : 0.22;
    EXPECT_NEAR(legenda.width, k * mapa.width, 1e-9);
    EXPECT_NEAR(
        legenda.height, legenda.width * legenda.image.height() / legenda.image.width(), 1e-9);
    EXPECT_NEAR(
        legenda.center.x() - legenda.width / 2, 10.0 + mapa.width + 0.1 * legenda.width, 1e-9);
    // The top of the legend lines up with the top of the map, where y grows upward.
    EXPECT_NEAR(legenda.center.y() + legenda.height / 2, 10.0 + mapa.height, 1e-9);

    // The layer is made with its colour and current while the images go in, then the user's
    // layer is back.
    const std::vector<host::Call> chamadas = host.log().calls();
    // Guards the indexes used below.
    ASSERT_GE(chamadas.size(), 7u);
    EXPECT_EQ(chamadas[0].text(), "ensureLayer(" + f().camadaMapa + ", " + f().corCamada + ")");
    EXPECT_EQ(chamadas[1].text(), "setCurrentLayer(" + f().camadaMapa + ")");
    EXPECT_EQ(chamadas[2].op, "addImage");
    EXPECT_EQ(chamadas[3].op, "addImage");
    EXPECT_EQ(chamadas[4].text(), "setCurrentLayer(TERRENO)");
    EXPECT_EQ(chamadas[5].text(), "refreshDrawing()");
    EXPECT_EQ(chamadas[6].text(), "showStatus(" + f().statusMapa + ")");
    EXPECT_EQ(desenho.currentLayer(), kTerreno);

    // Drawing again replaces the map: the layer is emptied first.
    host.log().clear();
    clicar(d, f().desenhar);
    EXPECT_EQ(host.log().calls().front().text(), "clearLayer(" + f().camadaMapa + ")");
    EXPECT_EQ(desenho.imagesOn(f().camadaMapa).size(), 2u);
    EXPECT_EQ(desenho.images().size(), 2u);
    EXPECT_TRUE(desenho.contractBreaches().isEmpty())
        << desenho.contractBreaches().join("; ").toStdString();
    // Drawing the map keeps the dialog open, unlike placing the table.
    EXPECT_TRUE(d->isVisible());
}

TEST_P(Moldura, WithoutACurrentLayerTheMapLayerStaysCurrent)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::terrenoQuadrado(host, 100, 5, plano);
    QDialog* d = abrir(host);
    clicar(d, f().desenhar);
    // With no user layer to return to, setCurrentLayer is called only once, for the map layer.
    EXPECT_EQ(host.log().count("setCurrentLayer"), 1);
    EXPECT_EQ(desenho.currentLayer(), f().camadaMapa);
}

// ---------------------------------------------------------------------------------------------
// The table in the drawing

TEST_P(Moldura, TheTableClosesTheDialogAndItsTextFollowsTheSizeOfTheArea)
{
    // The side of the square terrain and the text height the table is expected to use for it.
    struct Caso {
        double lado;
        double altura;
    };
    for (const Caso& c : {Caso{100, 0.5}, Caso{200, 1.5}, Caso{1000, 6.5}, Caso{10000, 50}}) {
        SCOPED_TRACE(c.lado);
        RecordingHost host;
        // Points lie a tenth of the side apart, so every case has the same 11 by 11 points.
        RecordingDrawing& desenho = teste::terrenoQuadrado(host, c.lado, c.lado / 10, plano);
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        // Becomes null once the dialog is deleted on close, so the deletion can be checked after
        // events run.
        QPointer<QDialog> guarda(d);
        clicar(d, f().quadro);
        ASSERT_EQ(desenho.tables().size(), 1u);
        EXPECT_EQ(desenho.tables()[0].textHeight, c.altura);
        EXPECT_EQ(host.lastStatus(),
            f().palavra + QStringLiteral(" — clique no desenho para posicionar o quadro"));
        const QStringList total = desenho.tables()[0].rows.back();
        EXPECT_EQ(total.value(0), u"TOTAL");
        // The TOTAL row's third column reads 100,0 at every size.
        EXPECT_EQ(total.value(2), u"100,0");
        // Lets the deferred deletion of the closed dialog happen.
        teste::rodarEventos();
        EXPECT_TRUE(guarda.isNull());
        // Placed where the user clicks, and the prompt that asked for it is gone.
        EXPECT_TRUE(desenho.placeTable({c.lado / 2, c.lado / 2}));
        EXPECT_EQ(host.currentStatus(), QString());
    }
}

// ---------------------------------------------------------------------------------------------
// The workbook

TEST_P(Moldura, TheWorkbookPathGetsItsExtensionAndTheSaveIsReported)
{
    RecordingHost host;
    teste::terrenoQuadrado(host, 100, 5, plano);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    const QString pasta = teste::pastaTemporaria();

    // Cancelled: nothing written, nothing said.
    clicar(d, f().excel);
    // The prompt is parented to the dialog, whose address is logged in hex, and gets the tool's
    // title, suggested name and the xlsx filter.
    EXPECT_THAT(host.log().last("askSaveFileName"),
        ElementsAre(QStringLiteral("0x%1").arg(quintptr(d), 0, 16), f().tituloSalvar,
            f().nomeSugerido, "Planilha do Excel (*.xlsx)"));
    EXPECT_TRUE(host.savedSpreadsheets().isEmpty());

    struct Caso {
        QString resposta;
        QString gravado;
    };
    // A missing extension gets .xlsx, any letter case of .xlsx is kept, and .xls is not taken as
    // an Excel extension, so .xlsx is added after it.
    for (const Caso& c : {Caso{pasta + "/mapa", pasta + "/mapa.xlsx"},
             Caso{pasta + "/MAPA.XLSX", pasta + "/MAPA.XLSX"},
             Caso{pasta + "/mapa.Xlsx", pasta + "/mapa.Xlsx"},
             Caso{pasta + "/mapa.xls", pasta + "/mapa.xls.xlsx"}}) {
        SCOPED_TRACE(c.resposta.toStdString());
        // Removes any file left from an earlier run, so the existence check proves this save.
        QFile::remove(c.gravado);
        host.answerSaveWith(c.resposta);
        clicar(d, f().excel);
        EXPECT_TRUE(QFileInfo::exists(c.gravado));
        EXPECT_EQ(host.savedSpreadsheets().last(), c.gravado);
        // The status shows the path with the platform's native separators.
        EXPECT_EQ(host.lastStatus(),
            f().palavra + " — planilha salva em " + QDir::toNativeSeparators(c.gravado));
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_P(Moldura, AWorkbookThatCannotBeWrittenIsReportedOverTheDialog)
{
    RecordingHost host;
    teste::terrenoQuadrado(host, 100, 5, plano);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    const QString caminho = teste::caminhoSemPasta("mapa.xlsx");
    host.answerSaveWith(caminho);
    clicar(d, f().excel);
    // Expects the failure to be reported over the dialog, with the tool's title and the path
    // given.
    teste::esperarFalhaAoSalvar(host, d, f().titulo, caminho);
}

// ---------------------------------------------------------------------------------------------
// Outputs with nothing to show, and Enter

TEST_P(Moldura, OutputsOfAnEmptyResultEndSilently)
{
    // Only a hidden layer holds points, so the dialog opens with nothing checked and every output
    // has an empty result.
    RecordingHost host;
    host.openDrawing()
        .addLayer("OCULTA", false)
        .addPoint("OCULTA", 0, 0, 10)
        .addPoint("OCULTA", 10, 0, 11)
        .addPoint("OCULTA", 0, 10, 12);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    host.answerSaveWith(teste::pastaTemporaria() + "/vazio.xlsx");
    // Presses every output button; Fechar would close the dialog and Calcular is not an output.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() != u"Fechar" && b->text() != u"Calcular")
            b->click();
    // On failure the whole log is printed to show which output ran.
    EXPECT_EQ(teste::saidas(host), 0) << host.log().texts().join("\n").toStdString();
    EXPECT_EQ(host.log().count("showStatus"), 0);
    EXPECT_EQ(host.log().count("refreshDrawing"), 0);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.warnings().empty());
    EXPECT_TRUE(d->isVisible());
}

TEST_P(Moldura, EnterInANumberFieldStartsNoOutputAndKeepsTheDialog)
{
    RecordingHost host;
    teste::terrenoQuadrado(host, 100, 5, plano);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    host.answerSaveWith(teste::pastaTemporaria() + "/enter.xlsx");
    const QList<QDoubleSpinBox*> campos = d->findChildren<QDoubleSpinBox*>();
    ASSERT_FALSE(campos.isEmpty());
    for (QDoubleSpinBox* campo : campos) {
        SCOPED_TRACE(campo->objectName().toStdString());
        campo->setFocus();
        // Changes the value first, so pressing Enter follows a real edit.
        campo->setValue(campo->value() + 1);
        // Both the main Return key and the keypad Enter key are tried.
        QTest::keyClick(campo, Qt::Key_Return);
        QTest::keyClick(campo, Qt::Key_Enter);
        EXPECT_EQ(teste::saidas(host), 0) << host.log().texts().join("\n").toStdString();
        EXPECT_TRUE(d->isVisible());
    }
    // A default or auto-default button would be pressed by Enter in a QDialog, so none may be
    // either.
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
    }
}

// Each tool's nome becomes the suffix of the test names, so it must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mapas, Moldura,
    ::testing::Values(&teste::declividade(), &teste::hipsometria()),
    [](const ::testing::TestParamInfo<const FerramentaDeMapa*>& info) {
        return std::string(info.param->nome);
    });

} // namespace
