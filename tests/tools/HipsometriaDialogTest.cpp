// The hypsometric-map tool through the recording host, offscreen: its widgets and settings, the
// bands of a tilted plane at chosen and automatic intervals, the colour style and shading that
// act only when the map is drawn, the clip area it restores, the table in the drawing and the
// workbook as openpyxl reads it.

#include "ApoioMapas.h"
#include "Terraplenagem.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::digitar;
using teste::linhasDaTabela;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;

namespace {

// Each case of the looping tests below clears topoSettings() again itself, because one test body
// opens several hosts in turn and a case must not read what the previous one stored.
class MapaHipsometrico : public teste::ConfiguracaoLimpa<> { };

// A 300 m square surveyed every 10 m, rising to the east by 1 m every `metros` metres. With
// cells of exactly 1 m the cell centres never fall on a whole metre of elevation.
RecordingDrawing& rampa(RecordingHost& host, double metros = 30)
{
    // With the default 30 m per metre, the 1 m cell centres run from x = 0.5 to 299.5, so
    // elevations run from 100.0167 to 109.9833. That gives the summary's 100,02 and 109,98, a
    // range of 9,97 m and a mean of 105,00 m.
    return teste::terrenoQuadrado(
        host, 300, 10, [metros](double x, double) { return 100.0 + x / metros; });
}

// The result may be null, so every test asserts on it before touching a widget.
QDialog* abrir(RecordingHost& host)
{
    return teste::abrirMapa(host, teste::hipsometria());
}

// Only the band phrase changes between cases. The elevations and the 1,00 m cell come from the
// default ramp, so this helper fits only dialogs opened on rampa(host) with its default slope.
QString resumo(const QString& faixas)
{
    return "Cotas de <b>100,02</b> a <b>109,98 m</b> (desnível 9,97 m, média 105,00 m) · " + faixas
        + " · célula de 1,00 m";
}

// ---------------------------------------------------------------------------------------------
// The dialog

TEST_F(MapaHipsometrico, OpensWithItsWidgetsTextsAndDefaults)
{
    RecordingHost host;
    rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Mapa Hipsométrico — Topografia");
    EXPECT_EQ(teste::rotuloDe(d, "hipsoRecorte"), u"Área:");
    EXPECT_EQ(teste::rotuloDe(d, "hipsoIntervalo"), u"Faixas de:");
    EXPECT_EQ(teste::rotuloDe(d, "hipsoEstilo"), u"Cores:");

    // A value of 0 is shown as the word "automático" rather than a number. The interval test's
    // last case types 0 and gets that word back.
    QDoubleSpinBox* intervalo = widget<QDoubleSpinBox>(d, "hipsoIntervalo");
    ASSERT_NE(intervalo, nullptr);
    EXPECT_EQ(intervalo->text(), u"automático");
    EXPECT_EQ(intervalo->toolTip(),
        u"Altura de cada faixa de cor (1 m, 5 m, 10 m...). Automático: 5 a 10 faixas em cotas "
        u"redondas");
    EXPECT_EQ(teste::textosDoCombo(d, "hipsoEstilo"),
        (QStringList{"Degradê contínuo", "Faixas de altitude"}));
    EXPECT_EQ(widget<QComboBox>(d, "hipsoEstilo")->currentIndex(), 0);

    // The shading check box has a row of its own, without a label.
    QCheckBox* sombra = widget<QCheckBox>(d, "hipsoSombra");
    ASSERT_NE(sombra, nullptr);
    EXPECT_EQ(sombra->text(), u"Sombrear o relevo (luz do noroeste)");
    EXPECT_TRUE(sombra->isChecked());
    // A row without a label reads back as an empty string, not as a missing widget.
    EXPECT_EQ(teste::rotuloDe(d, "hipsoSombra"), QString());

    QTableWidget* tabela = widget<QTableWidget>(d, "hipsoTabela");
    ASSERT_NE(tabela, nullptr);
    QStringList cabecalho;
    for (int c = 0; c < tabela->columnCount(); ++c)
        cabecalho << tabela->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabecalho, (QStringList{"Faixa de altitude (m)", "Área (m²)", "Área (ha)", "%"}));
    EXPECT_TRUE(widget<QLabel>(d, "hipsoResumo")->wordWrap());

    QStringList botoes;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        botoes << (b->objectName().isEmpty() ? b->text() : b->objectName() + "=" + b->text());
    EXPECT_EQ(botoes,
        (QStringList{"hipsoDesenhar=Desenhar mapa", "hipsoQuadro=Inserir quadro",
            "hipsoExcel=Excel...", "Fechar"}));
}

// ---------------------------------------------------------------------------------------------
// Bands

TEST_F(MapaHipsometrico, TheBandsOfATiltedPlaneAreListedFromTheHighestDown)
{
    RecordingHost host;
    rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    // Range 9,97 m: the automatic interval is 1 m, ten bands of 30 m × 300 m each.
    const std::vector<QStringList> linhas = linhasDaTabela(d, "hipsoTabela");
    // Eleven rows: the ten bands and the TOTAL row.
    ASSERT_EQ(linhas.size(), 11u);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(linhas[size_t(k)],
            (QStringList{
                QStringLiteral("%1 a %2").arg(109 - k).arg(110 - k), "9.000,0", "0,9000", "10,0"}));
    }
    EXPECT_EQ(linhas[10], (QStringList{"TOTAL", "90.000,0", "9,0000", "100,0"}));
    EXPECT_EQ(texto(d, "hipsoResumo"), resumo("10 faixas de 1 m"));

    // The swatches run from the ramp's top colour down to its first.
    QTableWidget* tabela = widget<QTableWidget>(d, "hipsoTabela");
    const auto cor = [&](int linha) {
        // Samples the centre pixel of the row icon drawn at 14 × 14, which is taken to be the
        // swatch's flat colour.
        return tabela->item(linha, 0)->icon().pixmap(14, 14).toImage().pixel(7, 7);
    };
    EXPECT_EQ(cor(0), Terraplenagem::corAgisoft(1.0).rgb());
    EXPECT_EQ(cor(9), Terraplenagem::corAgisoft(0.0).rgb());
    // The TOTAL row carries no swatch.
    EXPECT_TRUE(tabela->item(10, 0)->icon().isNull());
}

TEST_F(MapaHipsometrico, TheIntervalTypedRecomputesAndSetsTheDecimalsOfTheLimits)
{
    struct Caso {
        double intervalo;
        QString primeira; // the highest band
        QString faixas;   // in the summary
    };
    RecordingHost host;
    rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    // All cases run on one dialog, each typed over the previous one. For 0.01 the 10 m span would
    // give 1000 bands, so the step is doubled: 0.02 gives 500, 0.04 gives 250, and 0.08 gives 125,
    // the first count not above 200. The decimals of the limits follow the interval: none for 5,
    // one for 2,5, two for 0,25.
    for (const Caso& c : {Caso{2.5, "107,5 a 110,0", "4 faixas de 2,5 m"},
             Caso{0.25, "109,75 a 110,00", "40 faixas de 0,25 m"},
             Caso{5, "105 a 110", "2 faixas de 5 m"},
             Caso{1.25, "108,75 a 110,00", "8 faixas de 1,25 m"},
             Caso{0.5, "109,50 a 110,00", "20 faixas de 0,50 m"},
             // Doubled up to 200 bands, and said so: the field still reads what was typed.
             Caso{0.01, "109,92 a 110,00",
                 "125 faixas de 0,08 m (o intervalo de 0,01 m daria mais de 200 faixas)"},
             Caso{0, "109 a 110", "10 faixas de 1 m"}}) {
        SCOPED_TRACE(c.intervalo);
        digitar(d, "hipsoIntervalo", c.intervalo);
        // The first row's label is the highest band, so it always ends at 110 and shows the
        // interval's decimals.
        EXPECT_EQ(linhasDaTabela(d, "hipsoTabela").front().value(0), c.primeira);
        EXPECT_EQ(texto(d, "hipsoResumo"), resumo(c.faixas));
    }
    // The final case typed 0, which returns the field to automatic.
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "hipsoIntervalo")->text(), u"automático");
}

// Every band label, in the dialog and in the drawing's table, reads back as the limits of its
// band, so adjacent bands never seem to share or skip a value.
TEST_F(MapaHipsometrico, BandLabelsReadBackAsTheirLimits)
{
    for (const double intervalo : {1.25, 0.5}) {
        SCOPED_TRACE(intervalo);
        RecordingHost host;
        RecordingDrawing& desenho = rampa(host);
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        digitar(d, "hipsoIntervalo", intervalo);
        const std::vector<QStringList> dialogo = linhasDaTabela(d, "hipsoTabela");
        // Inserting the table adds exactly one table to the drawing, whose rows are checked
        // against the same rule as the dialog's.
        clicar(d, "hipsoQuadro");
        ASSERT_EQ(desenho.tables().size(), 1u);
        for (const std::vector<QStringList>& linhas : {dialogo, desenho.tables()[0].rows}) {
            // From 100 m up to 110 m, the highest band first, then TOTAL.
            const size_t n = linhas.size() - 1;
            // From 100 to 110 this gives 8 bands for 1,25 and 20 for 0,5. Both intervals are exact
            // binary fractions, so exact equality holds.
            ASSERT_EQ(double(n), 10 / intervalo);
            for (size_t k = 0; k < n; ++k) {
                SCOPED_TRACE(linhas[k].value(0).toStdString());
                const QStringList limites = linhas[k].value(0).split(QStringLiteral(" a "));
                ASSERT_EQ(limites.size(), 2);
                // With 1,25 and n = 8, row k = 0 must read 108,75 a 110,00. The label is parsed
                // with localBr() because the limits are written with a decimal comma.
                EXPECT_EQ(localBr().toDouble(limites[0]), 100 + double(n - 1 - k) * intervalo);
                EXPECT_EQ(localBr().toDouble(limites[1]), 100 + double(n - k) * intervalo);
            }
        }
    }
}

TEST_F(MapaHipsometrico, TheAutomaticIntervalIsShownWithItsOwnDecimals)
{
    struct Caso {
        double metros; // of rise per metre east
        QString faixas;
    };
    // Ranges of 38,9 m and 24,9 m: steps of 5 and 2,5 m.
    for (const Caso& c : {Caso{1 / 0.13, "8 faixas de 5 m"}, Caso{12, "10 faixas de 2,5 m"}}) {
        SCOPED_TRACE(c.faixas.toStdString());
        RecordingHost host;
        // For 1/0.13 the cells span 0.065 to 38.935 m above 100, so 5 m bands run from 100 to 140:
        // eight of them. For 12 they span 0.042 to 24.958, so 2,5 m bands run from 100 to 125: ten
        // of them.
        rampa(host, c.metros);
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        EXPECT_THAT(texto(d, "hipsoResumo").toStdString(),
            ::testing::HasSubstr(" · " + c.faixas.toStdString() + " · "));
    }
}

// ---------------------------------------------------------------------------------------------
// Colour style and shading

TEST_F(MapaHipsometrico, StyleAndShadingChangeNothingUntilTheMapIsDrawn)
{
    RecordingHost host;
    RecordingDrawing& desenho = rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    const QString antes = texto(d, "hipsoResumo");
    // The log is cleared so that any host call made by the two widget changes would show up in it.
    host.log().clear();
    widget<QComboBox>(d, "hipsoEstilo")->setCurrentIndex(1);
    widget<QCheckBox>(d, "hipsoSombra")->setChecked(false);
    EXPECT_TRUE(host.log().calls().empty());
    EXPECT_EQ(texto(d, "hipsoResumo"), antes);

    // Bands without shading: each pixel has its band's colour.
    clicar(d, "hipsoDesenhar");
    // The layer holds two images, the map first and then its legend.
    std::vector<host::PlacedImage> imagens = desenho.imagesOn("HIPSOMETRIA - MAPA");
    ASSERT_EQ(imagens.size(), 2u);
    const QImage faixas = imagens[0].image;
    // One pixel per 1 m cell of the 300 m square.
    ASSERT_EQ(faixas.size(), QSize(300, 300));
    QColor primeira = Terraplenagem::corAgisoft(0.0);
    primeira.setAlpha(235);
    // Column 0 is the western, lowest band, so with shading off it has the ramp's first colour at
    // alpha 235.
    EXPECT_EQ(faixas.pixel(0, 150), primeira.rgba());
    // In the band style the legend is 0.4 of the 300 m map width, 120 units.
    EXPECT_EQ(imagens[1].width, 0.4 * 300);

    // Shading darkens or lights the same bands; the map keeps its box.
    widget<QCheckBox>(d, "hipsoSombra")->setChecked(true);
    clicar(d, "hipsoDesenhar");
    // After a redraw the layer still holds two images, not four.
    imagens = desenho.imagesOn("HIPSOMETRIA - MAPA");
    ASSERT_EQ(imagens.size(), 2u);
    EXPECT_NE(imagens[0].image.pixel(0, 150), faixas.pixel(0, 150));

    // The gradient has a narrower legend beside a map of the same size.
    widget<QComboBox>(d, "hipsoEstilo")->setCurrentIndex(0);
    clicar(d, "hipsoDesenhar");
    imagens = desenho.imagesOn("HIPSOMETRIA - MAPA");
    ASSERT_EQ(imagens.size(), 2u);
    EXPECT_EQ(imagens[0].width, 300.0);
    EXPECT_EQ(imagens[0].height, 300.0);
    // The gradient legend is 0.22 × 300 = 66 units wide.
    EXPECT_NEAR(imagens[1].width, 0.22 * 300, 1e-9);
    EXPECT_EQ(host.lastStatus(), u"Hipsometria — mapa com legenda na camada HIPSOMETRIA - MAPA.");
}

// ---------------------------------------------------------------------------------------------
// Clip areas

TEST_F(MapaHipsometrico, OnlyTheStoredClipLayerIsRestoredWithoutLookingForAPerimeter)
{
    struct Caso {
        QVariant guardado;
        QString escolhido;
    };
    // Only a stored layer that exists in the drawing is chosen. With no key, an unknown name
    // ("ANTIGA") or an empty string, the choice falls back to the whole terrain, even though a
    // perimeter polyline is present.
    for (const Caso& c : {Caso{{}, "(terreno inteiro)"}, Caso{"RESERVA", "RESERVA"},
             Caso{"ANTIGA", "(terreno inteiro)"}, Caso{"", "(terreno inteiro)"}}) {
        SCOPED_TRACE(c.guardado.toString().toStdString());
        // The previous case's stored value would otherwise leak into this one.
        topoSettings().clear();
        if (!c.guardado.isNull())
            topoSettings().setValue("TOPO/hipsoRecorte", c.guardado);
        RecordingHost host;
        rampa(host)
            .addClosedPolyline("PERÍMETRO DO IMÓVEL", {{0, 0}, {150, 0}, {150, 150}, {0, 150}})
            .addClosedPolyline("RESERVA", {{0, 0}, {30, 0}, {30, 300}, {0, 300}});
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(teste::recorteAtual(d, "hipsoRecorte"), c.escolhido);
        // Up to the cells along the strip's edges.
        const double total = localBr().toDouble(linhasDaTabela(d, "hipsoTabela").back().value(1));
        // The strip is 30 m × 300 m, 9000 m², against 90000 m² for the whole square. The 30 m²
        // tolerance allows for the cells cut by the strip's edges.
        EXPECT_NEAR(total, c.escolhido == u"RESERVA" ? 9000.0 : 90000.0, 30.0);
    }
}

TEST_F(MapaHipsometrico, AClipAreaWithoutTerrainEmptiesTheTableAndTheOutputsSaySilent)
{
    RecordingHost host;
    rampa(host).addClosedPolyline(
        "LONGE", {{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}});
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    widget<QComboBox>(d, "hipsoRecorte")->setCurrentText("LONGE");
    EXPECT_EQ(widget<QTableWidget>(d, "hipsoTabela")->rowCount(), 0);
    EXPECT_EQ(texto(d, "hipsoResumo"),
        u"<span style='color:#e53935'>A área escolhida não tem terreno levantado.</span>");
    host.log().clear();
    // A save path is answered in advance so that the Excel button cannot stop at a file prompt.
    // Any output it made would then be counted.
    host.answerSaveWith(teste::pastaTemporaria() + "/longe.xlsx");
    for (const char* botao : {"hipsoDesenhar", "hipsoQuadro", "hipsoExcel"})
        clicar(d, botao);
    // None of the three buttons produces an output, and the dialog stays open after them.
    EXPECT_EQ(teste::saidas(host), 0) << host.log().texts().join("\n").toStdString();
    EXPECT_TRUE(d->isVisible());
}

// ---------------------------------------------------------------------------------------------
// The table in the drawing and the workbook

TEST_F(MapaHipsometrico, TheTableInTheDrawingListsTheHighestBandFirst)
{
    RecordingHost host;
    RecordingDrawing& desenho = rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    digitar(d, "hipsoIntervalo", 2.5);
    clicar(d, "hipsoQuadro");
    ASSERT_EQ(desenho.tables().size(), 1u);
    const host::Table& t = desenho.tables()[0];
    EXPECT_EQ(t.title, u"HIPSOMETRIA — FAIXAS DE ALTITUDE");
    EXPECT_EQ(t.header, (QStringList{"ALTITUDE (m)", "ÁREA (ha)", "%"}));
    // At 2,5 m there are four bands, each 75 m × 300 m = 22500 m², shown as 2,2500 ha and 25 %.
    // Limits take one decimal, even the whole ones.
    EXPECT_THAT(t.rows,
        ElementsAre(QStringList{"107,5 a 110,0", "2,2500", "25,0"},
            QStringList{"105,0 a 107,5", "2,2500", "25,0"},
            QStringList{"102,5 a 105,0", "2,2500", "25,0"},
            QStringList{"100,0 a 102,5", "2,2500", "25,0"},
            QStringList{"TOTAL", "9,0000", "100,0"}));
    // 300 m of box: text 2 m high.
    EXPECT_EQ(t.textHeight, 2.0);
    EXPECT_EQ(host.lastStatus(), u"Hipsometria — clique no desenho para posicionar o quadro");
    // The typed interval is already stored when the table is inserted, before the dialog closes.
    EXPECT_EQ(topoSettings().value("TOPO/hipsoIntervalo").toDouble(), 2.5);
}

TEST_F(MapaHipsometrico, TheWorkbookReadsBackWithTheBandsLowestFirst)
{
    RecordingHost host;
    rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    // At 5 m there are two bands, each 150 m × 300 m = 45000 m², 50 % of the area.
    digitar(d, "hipsoIntervalo", 5);
    const std::vector<teste::AbaLida> abas
        = teste::planilhaSalva(host, d, "hipsoExcel", "Hipsometria.xlsx");
    ASSERT_EQ(abas.size(), 1u);
    EXPECT_EQ(abas[0].nome, u"Hipsometria");
    const auto& l = abas[0].linhas;
    // Row 0 is the header, rows 1 and 2 are the bands from the lowest up, and row 3 is TOTAL. This
    // is the reverse of the order in the dialog and in the drawing.
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(teste::textosDaLinha(l[0]),
        (QStringList{"De (m)", "Até (m)", "Área (m²)", "Área (ha)", "%"}));
    struct Faixa {
        double de, ate, area;
    };
    for (const auto& [linha, f] : {std::pair{1, Faixa{100, 105, 45000}}, {2, {105, 110, 45000}}}) {
        SCOPED_TRACE(linha);
        ASSERT_EQ(l[size_t(linha)].size(), 5u);
        // The band limits are stored as numbers, not as formatted text.
        EXPECT_EQ(l[size_t(linha)][0].tipo, u"float");
        EXPECT_DOUBLE_EQ(l[size_t(linha)][0].valor.toDouble(), f.de);
        EXPECT_DOUBLE_EQ(l[size_t(linha)][1].valor.toDouble(), f.ate);
        EXPECT_NEAR(l[size_t(linha)][2].valor.toDouble(), f.area, 1e-6);
        EXPECT_NEAR(l[size_t(linha)][4].valor.toDouble(), 50.0, 1e-6);
    }
    EXPECT_EQ(l[3][0].valor.toString(), u"TOTAL");
    EXPECT_NEAR(l[3][2].valor.toDouble(), 90000.0, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(MapaHipsometrico, AnyCloseStoresTheFourKeysAndTheNextRunReadsThemBack)
{
    for (const teste::ModoDeFechar& m : teste::modosDeFechar()) {
        SCOPED_TRACE(m.nome);
        topoSettings().clear();
        RecordingHost host;
        rampa(host).addClosedPolyline("ÁREA ÚTIL", {{0, 0}, {30, 0}, {30, 300}, {0, 300}});
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        widget<QComboBox>(d, "hipsoRecorte")->setCurrentText("ÁREA ÚTIL");
        digitar(d, "hipsoIntervalo", 7.5);
        widget<QComboBox>(d, "hipsoEstilo")->setCurrentIndex(1);
        widget<QCheckBox>(d, "hipsoSombra")->setChecked(false);
        // The guard turns null once the dialog is deleted, which happens only after the pending
        // events run.
        QPointer<QDialog> guarda(d);
        m.fechar(d);
        teste::rodarEventos();
        EXPECT_TRUE(guarda.isNull());
        // Exactly these four keys are written, whatever the way of closing.
        EXPECT_THAT(topoSettings().allKeys(),
            ::testing::UnorderedElementsAre("TOPO/hipsoRecorte", "TOPO/hipsoIntervalo",
                "TOPO/hipsoEstilo", "TOPO/hipsoSombra"));

        // The second dialog is opened on the same host and reads back all four stored values.
        QDialog* outro = abrir(host);
        ASSERT_NE(outro, nullptr);
        EXPECT_EQ(teste::recorteAtual(outro, "hipsoRecorte"), u"ÁREA ÚTIL");
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "hipsoIntervalo")->value(), 7.5);
        EXPECT_EQ(widget<QComboBox>(outro, "hipsoEstilo")->currentIndex(), 1);
        EXPECT_FALSE(widget<QCheckBox>(outro, "hipsoSombra")->isChecked());
        EXPECT_THAT(
            texto(outro, "hipsoResumo").toStdString(), ::testing::HasSubstr("faixas de 7,5 m"));
    }
}

using teste::Guardado;

// Each parameter stores one value under one key before the dialog opens.
class AjusteHipsometrico : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Guardado>> { };

TEST_P(AjusteHipsometrico, AValueTheWidgetCannotHoldGivesTheDefault)
{
    const Guardado& g = GetParam();
    topoSettings().setValue(QString::fromLatin1(g.chave), g.valor);
    RecordingHost host;
    rampa(host);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(teste::valorMostrado(d, g.campo), g.lido);
}

// Intervals of -1 or 2000 and text that is not a number read as 0, the automatic setting. Style 2
// is past the combo's two entries and gives 0. For shading, "false" and "0" uncheck the box, while
// "talvez" keeps the checked default.
INSTANTIATE_TEST_SUITE_P(Hipsometria, AjusteHipsometrico,
    ::testing::Values(Guardado{"TOPO/hipsoIntervalo", 7.5, "hipsoIntervalo", 7.5},
        Guardado{"TOPO/hipsoIntervalo", -1.0, "hipsoIntervalo", 0},
        Guardado{"TOPO/hipsoIntervalo", 2000.0, "hipsoIntervalo", 0},
        Guardado{"TOPO/hipsoIntervalo", "nan", "hipsoIntervalo", 0},
        Guardado{"TOPO/hipsoIntervalo", "dez", "hipsoIntervalo", 0},
        Guardado{"TOPO/hipsoEstilo", 1, "hipsoEstilo", 1},
        Guardado{"TOPO/hipsoEstilo", 2, "hipsoEstilo", 0},
        Guardado{"TOPO/hipsoEstilo", "faixas", "hipsoEstilo", 0},
        Guardado{"TOPO/hipsoSombra", "false", "hipsoSombra", 0},
        Guardado{"TOPO/hipsoSombra", "0", "hipsoSombra", 0},
        Guardado{"TOPO/hipsoSombra", "talvez", "hipsoSombra", 1}),
    teste::nomeDoGuardado);

} // namespace
