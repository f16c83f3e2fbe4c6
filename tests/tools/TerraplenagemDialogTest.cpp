// The earthworks tool's dialog driven through the recording host, offscreen: the entry's checks,
// the layer list and the terrain it builds, the platform pick, Enter in the number fields, picks
// that outlive their dialog, and the settings kept between runs.

#include "ApoioTerraplenagem.h"
#include "ComumDialogos.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPolygonF>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using host::PickKind;
using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::digitar;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;

namespace {

// Fixture for the tests without parameters; each test declares its own RecordingHost, so no
// recorded call, dialog or answer crosses from one test to the next.
class TerraDialogo : public teste::ConfiguracaoLimpa<> { };

// Compared verbatim, markup included, so a change to the tool's colour or wording must be copied
// here. It appears whenever the checked layers leave fewer than 3 usable points: nothing checked,
// only the hidden layer's two points, or three points of which two fall on one millimetre.
const QString kSemTerreno
    = QStringLiteral("<span style='color:#e53935'>Marque camadas com pelo menos 3 pontos com "
                     "cota.</span>");
// The text for points that pass the count of 3 but give no triangle, as the collinear case on the
// line y = x shows; it differs from kSemTerreno, so "too few" and "all in a line" stay apart.
const QString kSemTriangulos = QStringLiteral(
    "<span style='color:#e53935'>Os 3 pontos com cota das camadas marcadas não formam triângulos: "
    "estão todos numa mesma reta ou têm coordenadas fora do alcance do cálculo.</span>");
// The result label's text whenever there is no usable platform: at opening, after every layer is
// unchecked, and after an open triangle is picked.
const QString kEscolhaPoligono
    = QStringLiteral("Escolha o polígono da plataforma (polilinha fechada) no desenho.");
// The stake tab's hint, shown before a platform exists and again once a picked polygon is refused.
const QString kDicaEstacas
    = QStringLiteral("Escolha o polígono da plataforma (aba Platô). Para cada ponto levantado "
                     "dentro dela o Brivanto mostra quanto precisa <b>baixar</b> (corte) ou "
                     "<b>subir</b> (aterro) até a cota de projeto.");
// The status shown while the platform pick waits; the log records it as "showStatus(" + kPrompt +
// ")", just before "pickClosedPolyline()".
const QString kPrompt
    = QStringLiteral("Corte e Aterro — clique dentro da polilinha fechada da plataforma (ou do "
                     "reservatório); Esc cancela");

// One row of the layer list as the surveyor sees it: its text and its check state. operator== lets
// whole lists be compared with EXPECT_EQ and ElementsAre.
struct Item {
    QString texto;
    bool marcado;
    bool operator==(const Item& o) const { return texto == o.texto && marcado == o.marcado; }
};

// gtest prints Items through this on a failure, as in "TERRENO  (121 pontos) [x]".
void PrintTo(const Item& i, std::ostream* os)
{
    *os << i.texto.toStdString() << (i.marcado ? " [x]" : " [ ]");
}

// Reads topoCamadas top to bottom. If the list widget is missing, the loop condition stops at once
// and the result is empty, so the comparison fails instead of the test crashing.
std::vector<Item> itens(QDialog* d)
{
    std::vector<Item> lista;
    QListWidget* camadas = widget<QListWidget>(d, "topoCamadas");
    for (int i = 0; camadas && i < camadas->count(); ++i)
        lista.push_back({camadas->item(i)->text(), camadas->item(i)->checkState() == Qt::Checked});
    return lista;
}

// Matches on the Qt::UserRole data, the bare layer name, because the shown text also carries the
// point count ("TERRENO  (121 pontos)"). A missing layer records a non-fatal failure and gives
// nullptr.
QListWidgetItem* itemDaCamada(QDialog* d, const QString& camada)
{
    QListWidget* camadas = widget<QListWidget>(d, "topoCamadas");
    for (int i = 0; camadas && i < camadas->count(); ++i)
        if (camadas->item(i)->data(Qt::UserRole).toString() == camada)
            return camadas->item(i);
    ADD_FAILURE() << "no layer " << camada.toStdString();
    return nullptr;
}

// Found by its text because this button has no object name: the sorted list in the first test
// shows it as plain "Fechar", without "name=".
QPushButton* botaoFechar(QDialog* d)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == u"Fechar")
            return b;
    ADD_FAILURE() << "no Fechar";
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The dialog as it opens

TEST_F(TerraDialogo, OpensWithItsWidgetsTextsAndDefaults)
{
    RecordingHost host;
    // The survey's point count and elevation range come from this helper; the test pins them only
    // through the texts below.
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), u"topoTerraDialog");
    EXPECT_EQ(d->windowTitle(), u"Corte e Aterro / Platô — Topografia");
    EXPECT_EQ(d->minimumWidth(), 640);
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(d->isModal());
    EXPECT_TRUE(d->isVisible());
    // The dialog is parented to the host's main window and, being modeless, leaves the drawing
    // usable while it is open.
    EXPECT_EQ(d->parentWidget(), host.mainWindow());
    // The entry reads the points twice (layers, then the terrain) and hands the dialog over.
    EXPECT_THAT(host.log().texts(),
        ElementsAre("currentDrawing()", "points()", "points()", "showToolDialog(topoTerraDialog)"));

    QListWidget* camadas = widget<QListWidget>(d, "topoCamadas");
    ASSERT_NE(camadas, nullptr);
    EXPECT_EQ(
        qobject_cast<QGroupBox*>(camadas->parentWidget())->title(), u"Terreno (pontos com cota)");
    // Two spaces separate the layer name from its count; the only layer starts checked.
    EXPECT_THAT(itens(d), ElementsAre(Item{QStringLiteral("TERRENO  (121 pontos)"), true}));
    // The lowest and highest elevations are equal here and are still shown as a range, with two
    // decimals and a decimal comma.
    EXPECT_EQ(
        texto(d, "topoInfoMdt"), u"MDT: 121 pontos, 200 triângulos, cotas de 100,00 a 100,00 m");

    QTabWidget* abas = widget<QTabWidget>(d, "topoAbas");
    ASSERT_NE(abas, nullptr);
    // The checks below read the tabs by index, so their order is part of what is pinned.
    ASSERT_EQ(abas->count(), 3);
    EXPECT_EQ(abas->tabText(0), u"Platô / corte e aterro");
    EXPECT_EQ(abas->tabText(1), u"Reservatório (cota × área × volume)");
    EXPECT_EQ(abas->tabText(2), u"Estacas (baixar / subir)");
    EXPECT_EQ(abas->currentIndex(), 0);

    EXPECT_EQ(texto(d, "topoPoligono"), u"nenhum polígono escolhido");
    EXPECT_EQ(texto(d, "topoResultado"), kEscolhaPoligono);
    EXPECT_EQ(texto(d, "topoEstInfo"), kDicaEstacas);
    EXPECT_EQ(texto(d, "topoCavInfo"),
        u"Represa, lago ou tanque: área alagada e volume acumulado em cada cota (do fundo para "
        u"cima).");
    EXPECT_TRUE(widget<QLabel>(d, "topoResultado")->wordWrap());
    EXPECT_EQ(
        widget<QLabel>(d, "topoResultado")->textInteractionFlags(), Qt::TextSelectableByMouse);

    // Defaults with nothing stored.
    struct Padrao {
        const char* campo;
        double valor;
    };
    // Exact EXPECT_EQ on doubles holds because each default (0, 1, 1,5, 1,25, 25, 0,5) is exactly
    // representable in binary.
    for (const Padrao& p :
        {Padrao{"topoCota", 0}, Padrao{"topoCaimento", 0}, Padrao{"topoDirecao", 0},
            Padrao{"topoTaludeCorte", 1}, Padrao{"topoTaludeAterro", 1.5},
            Padrao{"topoFator", 1.25}, Padrao{"topoEmpolamento", 25}, Padrao{"topoCavPasso", 0.5},
            Padrao{"topoEstEspacamento", 0}}) {
        SCOPED_TRACE(p.campo);
        EXPECT_EQ(widget<QDoubleSpinBox>(d, p.campo)->value(), p.valor);
    }
    // A spacing of 0 is shown as "automático", the automatic spacing the tooltip describes, not as
    // a number.
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoEstEspacamento")->text(), u"automático");
    EXPECT_TRUE(widget<QCheckBox>(d, "topoTaludes")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>(d, "topoEstEscrever")->isChecked());
    EXPECT_FALSE(widget<QCheckBox>(d, "topoCavInteiro")->isChecked());
    QComboBox* fonte = widget<QComboBox>(d, "topoEstFonte");
    ASSERT_EQ(fonte->count(), 2);
    EXPECT_EQ(fonte->itemText(0), u"Pontos levantados (dentro da plataforma)");
    EXPECT_EQ(fonte->itemText(1), u"Grade de estaqueamento (malha regular)");
    // The stake source opens on index 1, the regular grid.
    EXPECT_EQ(fonte->currentIndex(), 1);
    // The first recalculation set the dependent fields.
    EXPECT_TRUE(widget<QDoubleSpinBox>(d, "topoEstEspacamento")->isEnabled());
    EXPECT_TRUE(widget<QDoubleSpinBox>(d, "topoTaludeCorte")->isEnabled());

    EXPECT_EQ(widget<QPushButton>(d, "topoEquilibrio")->toolTip(),
        u"Acha a cota em que o corte dá para o aterro (corte = aterro × fator de compactação)");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoDirecao")->toolTip(),
        u"Para onde a plataforma desce: 0° = leste, 90° = norte, 180° = oeste, 270° = sul");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoFator")->toolTip(),
        u"Quanto de corte (medido no corte) é preciso para 1 m³ de aterro compactado");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoEmpolamento")->toolTip(),
        u"Aumento de volume do solo escavado (solto, no caminhão)");
    EXPECT_EQ(widget<QCheckBox>(d, "topoCavInteiro")->toolTip(),
        u"Desmarcado: só dentro do polígono escolhido na aba Platô (contorno da represa/lago)");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "topoEstEspacamento")->toolTip(),
        u"Distância entre as estacas da grade (5 m, 10 m...). Automático: 5, 10, 20 m... (nunca "
        u"menos de 5 m), em média até ~40 estacas na plataforma");

    struct Tabela {
        const char* nome;
        QStringList cabecalho;
    };
    // Both tables start empty and read-only, and without a row header; the header texts are
    // compared in column order.
    for (const Tabela& t :
        {Tabela{"topoCavTabela", {"Cota (m)", "Área (m²)", "Área (ha)", "Volume (m³)"}},
            Tabela{"topoEstTabela",
                {"Estaca", "Terreno (m)", "Projeto (m)", "Baixar — corte (m)",
                    "Subir — aterro (m)"}}}) {
        SCOPED_TRACE(t.nome);
        QTableWidget* tabela = widget<QTableWidget>(d, t.nome);
        ASSERT_NE(tabela, nullptr);
        EXPECT_EQ(tabela->rowCount(), 0);
        QStringList cabecalho;
        for (int c = 0; c < tabela->columnCount(); ++c)
            cabecalho << tabela->horizontalHeaderItem(c)->text();
        EXPECT_EQ(cabecalho, t.cabecalho);
        EXPECT_FALSE(tabela->verticalHeader()->isVisible());
        EXPECT_EQ(tabela->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // Seven buttons, and none that Enter could press.
    QStringList botoes;
    // A button that is default or autoDefault in a QDialog would take Enter from a spin box; the
    // Enter test relies on there being none.
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        botoes << (b->objectName().isEmpty() ? b->text() : b->objectName() + "=" + b->text());
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
    }
    // Sorting makes the comparison independent of the order in which the children were created.
    botoes.sort();
    EXPECT_EQ(botoes,
        (QStringList{"Fechar", "topoCavCalcular=Calcular", "topoDesenhar=Desenhar mapa e limite",
            "topoEquilibrio=Cota de equilíbrio", "topoEscolher=Escolher o polígono no desenho...",
            "topoExcel=Excel...", "topoQuadro=Inserir quadro"}));
}

// ---------------------------------------------------------------------------------------------
// The entry's checks and the layer list

struct CasoEntrada {
    // Case name, also used as the gtest parameter name.
    const char* nome;
    // Builds the drawing, or leaves the host without one.
    std::function<void(RecordingHost&)> montar;
    QString erro;            // shown by showError, or empty
    QString aviso;           // shown by showWarning, or empty
    // Compared only when the entry shows neither an error nor a warning.
    std::vector<Item> itens; // the layer list when the dialog opens
    // The MDT label's text as the dialog opens.
    QString infoMdt;
};

void PrintTo(const CasoEntrada& c, std::ostream* os)
{
    *os << c.nome;
}

// Parametrised fixture over CasoEntrada; each case gets a fresh host.
class EntradaTerra : public teste::ConfiguracaoLimpa<::testing::TestWithParam<CasoEntrada>> { };

TEST_P(EntradaTerra, ChecksTheDrawingAndListsItsLayers)
{
    const CasoEntrada& c = GetParam();
    RecordingHost host;
    c.montar(host);
    topoTerraplenagem(&host);
    // The messages are checked first; when either is expected, the test returns at once, since no
    // dialog should have been handed over.
    teste::esperarMensagensDaEntrada(host, QStringLiteral("Corte e Aterro"), c.erro, c.aviso);
    if (!c.erro.isEmpty() || !c.aviso.isEmpty()) {
        EXPECT_EQ(host.log().count("showToolDialog"), 0);
        return;
    }
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(itens(d), c.itens);
    EXPECT_EQ(texto(d, "topoInfoMdt"), c.infoMdt);
}

// The warning for a drawing with fewer than 3 points that have elevation; it also covers a drawing
// with no points at all.
const QString kAvisoPoucosPontos = QStringLiteral(
    "O desenho precisa de pontos com cota (pelo menos 3) para montar o terreno.\n\nImporte o "
    "levantamento em Ferramentas > Importar Pontos (arquivo com nome, E, N e cota).");

// Three points forming a right triangle, with elevations z0, z0 + 1 and z0 + 2; with z0 = 820 the
// range reads "820,00 a 822,00 m".
void tresPontos(RecordingDrawing& d, const QString& camada, double z0 = 10)
{
    d.addPoint(camada, 0, 0, z0).addPoint(camada, 10, 0, z0 + 1).addPoint(camada, 0, 10, z0 + 2);
}

INSTANTIATE_TEST_SUITE_P(Terraplenagem, EntradaTerra,
    ::testing::Values(
        CasoEntrada{"SemDesenho", [](RecordingHost&) {}, "Abra um desenho primeiro.", "", {}, ""},
        CasoEntrada{"DesenhoVazio", [](RecordingHost& h) { h.openDrawing(); }, "",
            kAvisoPoucosPontos, {}, ""},
        CasoEntrada{"DoisComCotaETresSem",
            [](RecordingHost& h) {
                // Points at elevation 0 are treated as having none, so two points with elevation
                // and three without still draw the warning.
                RecordingDrawing& d = h.openDrawing();
                d.addPoint("T", 0, 0, 10).addPoint("T", 10, 0, 11);
                d.addPoint("T", 5, 5, 0).addPoint("T", 6, 5, 0).addPoint("T", 5, 6, 0);
            },
            "", kAvisoPoucosPontos, {}, ""},
        // Hidden layers count at the entry; the list leaves them unchecked, so no terrain.
        CasoEntrada{"CotasSoEmCamadaOculta",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                // The second argument marks the layer hidden; its points still count for the
                // entry's check.
                d.addLayer("OCULTA", false);
                tresPontos(d, "OCULTA");
                d.addPoint("SEM COTA", 1, 1, 0).addPoint("SEM COTA", 2, 1, 0);
            },
            "", "", {{"OCULTA  (3 pontos)", false}, {"SEM COTA  (2 pontos)", false}}, kSemTerreno},
        // Order of first appearance; every point counts in the text, elevation or not; the
        // model drops the point on the millimetre of an earlier one.
        CasoEntrada{"CamadasNaOrdemDaPrimeiraAparicao",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                // B gets 4 points and A one; A's point is at elevation 0 and its layer starts
                // unchecked. The fourth B point lies 0.4 mm from the first and is dropped, leaving
                // 3 points and 1 triangle, with 835.456 shown as 835,46.
                d.addPoint("B", 0, 0, 812.3).addPoint("A", 50, 50, 0);
                d.addPoint("B", 10, 0, 835.456).addPoint("B", 0, 10, 820);
                d.addPoint("B", 0.0004, 0, 812.3);
            },
            "", "", {{"B  (4 pontos)", true}, {"A  (1 pontos)", false}},
            "MDT: 3 pontos, 1 triângulos, cotas de 812,30 a 835,46 m"},
        // The stake-grid layer starts unchecked even when visible with elevations; a name that
        // only resembles it is terrain.
        CasoEntrada{"GradeDeEstaqueamentoDesmarcada",
            [](RecordingHost& h) {
                RecordingDrawing& d = h.openDrawing();
                // The stake-grid layer, shown in capitals, starts unchecked, so only the
                // mixed-case lookalike builds the terrain: 820 to 822.
                tresPontos(d, kCamadaGrade, 900);
                tresPontos(d, "Grade de Estaqueamento", 820);
            },
            "", "",
            {{"GRADE DE ESTAQUEAMENTO  (3 pontos)", false},
                {"Grade de Estaqueamento  (3 pontos)", true}},
            "MDT: 3 pontos, 1 triângulos, cotas de 820,00 a 822,00 m"},
        // Three points on a line are enough to open the dialog, not to make a terrain; they are
        // not too few, and the text says what they are.
        CasoEntrada{"PontosColineares",
            [](RecordingHost& h) {
                // All three points lie on the line y = x, so the triangulation finds none.
                h.openDrawing()
                    .addPoint("T", 0, 0, 1)
                    .addPoint("T", 1, 1, 2)
                    .addPoint("T", 2, 2, 3);
            },
            "", "", {{"T  (3 pontos)", true}}, kSemTriangulos},
        // Three points with elevation, two of them on one millimetre: two for the terrain.
        CasoEntrada{"TresPontosDoisNoMesmoMilimetro",
            [](RecordingHost& h) {
                // The list still reports 3 points, while the terrain keeps only two once the 0.4
                // mm pair merges.
                h.openDrawing()
                    .addPoint("T", 0, 0, 1)
                    .addPoint("T", 0.0004, 0, 2)
                    .addPoint("T", 5, 3, 3);
            },
            "", "", {{"T  (3 pontos)", true}}, kSemTerreno}),
    [](const ::testing::TestParamInfo<CasoEntrada>& info) { return std::string(info.param.nome); });

TEST_F(TerraDialogo, CheckingLayersRebuildsTheTerrainAndRecalculates)
{
    RecordingHost host;
    // The helper returns the drawing, so the test can add a second layer to it before the dialog
    // opens.
    RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::plano100);
    // A second survey layer, unchecked because hidden: 4 points at 50 m, far west.
    desenho.addLayer("EXTRA", false);
    // Two points at 50 m and one at elevation 0; only the first two can join the terrain.
    desenho.addPoint("EXTRA", -100, 0, 50).addPoint("EXTRA", -100, 100, 50);
    desenho.addPoint("EXTRA", -90, 50, 0);
    QDialog* d = teste::abrirTerra(host);
    teste::escolherPoligono(host, d, {50, 50});
    clicar(d, "topoCavCalcular");
    // Recorded now so that the end of the test can show the layer changes never refresh this
    // table.
    const int linhasReservatorio = widget<QTableWidget>(d, "topoCavTabela")->rowCount();
    ASSERT_GT(linhasReservatorio, 0);
    ASSERT_THAT(texto(d, "topoResultado").toStdString(), ::testing::StartsWith("<b>"));

    // Nothing checked: no terrain, no result, and the stakes find no ground.
    itemDaCamada(d, "TERRENO")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(texto(d, "topoInfoMdt"), kSemTerreno);
    EXPECT_EQ(texto(d, "topoResultado"), kEscolhaPoligono);
    EXPECT_EQ(texto(d, "topoEstInfo"), u"Nenhuma estaca: a plataforma não tem terreno levantado.");
    // Cleared so the status that follows belongs to this click alone.
    host.log().clear();
    clicar(d, "topoDesenhar");
    // With no terrain, drawing is refused with a status even though a polygon was picked earlier.
    EXPECT_EQ(host.lastStatus(), u"Corte e Aterro — escolha a plataforma primeiro.");

    // The hidden layer's two points with elevation are not enough on their own.
    itemDaCamada(d, "EXTRA")->setCheckState(Qt::Checked);
    EXPECT_EQ(texto(d, "topoInfoMdt"), kSemTerreno);

    // Both: the point without elevation stays out; the recalculation runs on the new terrain.
    itemDaCamada(d, "TERRENO")->setCheckState(Qt::Checked);
    // 121 + 2 = 123 points: the EXTRA point at elevation 0 stays out, and 50 becomes the new
    // lowest elevation.
    EXPECT_EQ(
        texto(d, "topoInfoMdt"), u"MDT: 123 pontos, 211 triângulos, cotas de 50,00 a 100,00 m");
    EXPECT_THAT(texto(d, "topoResultado").toStdString(), ::testing::StartsWith("<b>"));
    // The reservoir table is only refreshed by its own triggers.
    EXPECT_EQ(widget<QTableWidget>(d, "topoCavTabela")->rowCount(), linhasReservatorio);
}

// ---------------------------------------------------------------------------------------------
// The platform pick

TEST_F(TerraDialogo, PickingAPolygonStoresItAndProposesItsMeanElevation)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::rampa);
    QDialog* d = teste::abrirTerra(host);
    QDoubleSpinBox* cota = widget<QDoubleSpinBox>(d, "topoCota");
    host.log().clear();

    // The dialog hides while the pick waits, so the drawing can be clicked.
    clicar(d, "topoEscolher");
    EXPECT_FALSE(d->isVisible());
    EXPECT_THAT(
        host.log().texts(), ElementsAre("showStatus(" + kPrompt + ")", "pickClosedPolyline()"));

    // Esc: the prompt gives way, and the dialog comes back as it was.
    host.log().clear();
    // cancelPick reports that a pick was pending; the empty showStatus() clears the prompt.
    ASSERT_TRUE(desenho.cancelPick());
    EXPECT_TRUE(d->isVisible());
    EXPECT_THAT(host.log().texts(), ElementsAre("showStatus()"));
    EXPECT_EQ(texto(d, "topoPoligono"), u"nenhum polígono escolhido");

    // The samples are symmetric about x = 50 on the ramp: 100 + 0.1 × 50.
    teste::escolherPoligono(host, d, {50, 50});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(texto(d, "topoPoligono"), u"polígono de 400,0 m² (4 vértices)");
    // The proposal lands in topoCota without any typing.
    EXPECT_DOUBLE_EQ(cota->value(), 105.0);
    EXPECT_THAT(texto(d, "topoResultado").toStdString(), ::testing::StartsWith("<b>"));
    // The proposal must not leave the field with its signals blocked, or later edits would never
    // emit valueChanged and trigger a recalculation.
    EXPECT_FALSE(cota->signalsBlocked());

    // No terrain inside: the elevation stays.
    teste::escolherPoligono(host, d, {1010, 1010});
    EXPECT_EQ(texto(d, "topoPoligono"), u"polígono de 400,0 m² (4 vértices)");
    EXPECT_DOUBLE_EQ(cota->value(), 105.0);

    // Three stored vertices (an open triangle) are no platform.
    clicar(d, "topoEscolher");
    // The triangle's area is half of a 20 m base times a 20 m height, 200 m²; the label reports 2
    // vertices, and the results and stake table go back to their empty state.
    ASSERT_TRUE(desenho.completePick({{40, 40}, {60, 40}, {50, 60}}));
    EXPECT_EQ(texto(d, "topoPoligono"), u"polígono de 200,0 m² (2 vértices)");
    EXPECT_EQ(texto(d, "topoResultado"), kEscolhaPoligono);
    EXPECT_EQ(texto(d, "topoEstInfo"), kDicaEstacas);
    EXPECT_EQ(widget<QTableWidget>(d, "topoEstTabela")->rowCount(), 0);
}

TEST_F(TerraDialogo, TheProposalIsRoundedToTheCentimetre)
{
    RecordingHost host;
    // Every point is at 812.347, so the mean is 812.347, proposed as 812.35.
    teste::levantamentoTerra(host, [](double, double) { return 812.347; });
    QDialog* d = teste::abrirTerra(host);
    teste::escolherPoligono(host, d, {50, 50});
    EXPECT_DOUBLE_EQ(widget<QDoubleSpinBox>(d, "topoCota")->value(), 812.35);
}

// The limit the tool draws runs around the platform with side slopes, and without them just
// inside it (the outline of the platform's cells): either way a click inside the platform keeps
// the platform, whether the host answers the platform or the limit (the smaller ring without side
// slopes, the only one left with the platform's layer hidden).
TEST_F(TerraDialogo, APlatformInsideOrAroundItsDrawnLimitIsPickedAgain)
{
    for (const bool taludes : {false, true}) {
        SCOPED_TRACE(taludes ? "side slopes" : "no side slopes");
        RecordingHost host;
        RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::rampa);
        QDialog* d = teste::abrirTerra(host);
        // Set before the pick, so both the first result and the drawn limit follow this setting.
        widget<QCheckBox>(d, "topoTaludes")->setChecked(taludes);
        teste::escolherPoligono(host, d, {50, 50});
        const auto textos = [d] {
            return QStringList{
                texto(d, "topoPoligono"), texto(d, "topoResultado"), texto(d, "topoEstInfo")};
        };
        const QStringList antes = textos();
        ASSERT_EQ(antes[0], u"polígono de 400,0 m² (4 vértices)");
        clicar(d, "topoDesenhar");
        // Drawing places exactly one limit polyline on its own layer.
        const std::vector<BrivantoLinha> limites = desenho.polylinesOn("LIMITE DA TERRAPLENAGEM");
        ASSERT_EQ(limites.size(), 1u);
        const std::vector<QPointF>& limite = limites[0].vertices;
        // The limit's vertices are made into a ring, to show that the click point falls inside it.
        const QPolygonF anel(QList<QPointF>(limite.begin(), limite.end()));
        ASSERT_TRUE(anel.containsPoint({50, 50}, Qt::OddEvenFill));
        // 400 m² is the platform's area; with slopes the limit encloses more than it, without
        // slopes less.
        if (taludes)
            ASSERT_GT(areaDoAnel(limite), 400.0);
        else
            ASSERT_LT(areaDoAnel(limite), 400.0);

        // Picking at the same point again must leave every text as it was.
        teste::escolherPoligono(host, d, {50, 50});
        EXPECT_EQ(textos(), antes);

        // With the platform's layer hidden, the click can only hit the limit ring; it is still
        // taken as this platform, and the surveyor is told so in the status, not in a warning.
        desenho.setLayerVisible("PLATO", false);
        teste::escolherPoligono(host, d, {50, 50});
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(textos(), antes);
        EXPECT_EQ(host.currentStatus(),
            QStringLiteral("Corte e Aterro — a polilinha clicada, na camada LIMITE DA "
                           "TERRAPLENAGEM, foi desenhada desta plataforma, que continua em uso."));
        EXPECT_TRUE(host.warnings().empty());
        // Closed before the next iteration, which builds its own host and dialog.
        d->close();
    }
}

// ---------------------------------------------------------------------------------------------
// Enter in the number fields

TEST_F(TerraDialogo, EnterInANumberFieldRecalculatesAndNeverStartsAPick)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::rampa);
    QDialog* d = teste::abrirTerra(host);
    teste::escolherPoligono(host, d, {50, 50});
    // The count before the loop; no field may add to it.
    const int picks = host.log().count("pickClosedPolyline");
    QLabel* resultado = widget<QLabel>(d, "topoResultado");
    QLabel* estacas = widget<QLabel>(d, "topoEstInfo");

    struct Caso {
        const char* campo;
        double valor;
    };
    for (const Caso& c : {Caso{"topoCota", 104}, Caso{"topoCaimento", 1.5}, Caso{"topoDirecao", 90},
             Caso{"topoTaludeCorte", 2}, Caso{"topoTaludeAterro", 3}, Caso{"topoFator", 1.3},
             Caso{"topoEmpolamento", 30}, Caso{"topoEstEspacamento", 7}}) {
        SCOPED_TRACE(c.campo);
        // Sentinels: a label that changes after the value is entered proves a recalculation ran.
        resultado->setText("?");
        estacas->setText("?");
        digitar(d, c.campo, c.valor);
        EXPECT_NE(resultado->text(), u"?");
        EXPECT_NE(estacas->text(), u"?");
        EXPECT_EQ(host.log().count("pickClosedPolyline"), picks);
        EXPECT_EQ(desenho.pendingPick(), PickKind::None);
        EXPECT_TRUE(d->isVisible());
    }
    // The last values entered show through: factor 1.3 as "(× 1,30)", bulking 30 as "(+30%)", and
    // spacing 7 as "Grade de 7 m".
    EXPECT_THAT(resultado->text().toStdString(), ::testing::HasSubstr("(× 1,30)"));
    EXPECT_THAT(resultado->text().toStdString(), ::testing::HasSubstr("(+30%)"));
    EXPECT_THAT(estacas->text().toStdString(), ::testing::StartsWith("Grade de 7 m"));

    // The reservoir step only takes effect at "Calcular"; Enter there presses nothing.
    QLabel* reservatorio = widget<QLabel>(d, "topoCavInfo");
    // The sentinel must survive, since the reservoir step takes effect only when "Calcular" is
    // pressed.
    reservatorio->setText("?");
    digitar(d, "topoCavPasso", 2);
    EXPECT_EQ(reservatorio->text(), u"?");
    EXPECT_EQ(desenho.pendingPick(), PickKind::None);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.warnings().empty());
}

// ---------------------------------------------------------------------------------------------
// Picks that outlive their dialog

TEST_F(TerraDialogo, APickWhoseDialogIsClosedOrGoneDoesNothing)
{
    struct Caso {
        const char* nome;
        // Deleted at once, or only closed, with the deletion queued by WA_DeleteOnClose.
        bool apagar;   // deleted, or only closed (its deletion still pending)
        bool cancelar; // Esc, or a click on the platform
    };
    for (const Caso& c : {Caso{"fechado, clique", false, false}, Caso{"fechado, Esc", false, true},
             Caso{"apagado, clique", true, false}, Caso{"apagado, Esc", true, true}}) {
        SCOPED_TRACE(c.nome);
        RecordingHost host;
        RecordingDrawing& desenho = teste::levantamentoTerra(host, teste::plano100);
        QDialog* d = teste::abrirTerra(host);
        clicar(d, "topoEscolher");
        ASSERT_EQ(desenho.pendingPick(), PickKind::ClosedPolyline);
        // QPointer turns null once the dialog is destroyed, so the checks below can tell the two
        // cases apart without touching freed memory.
        QPointer<QDialog> guarda(d);
        if (c.apagar)
            delete d;
        else
            d->close();
        host.log().clear();
        if (c.cancelar)
            EXPECT_TRUE(desenho.cancelPick());
        else
            EXPECT_TRUE(desenho.click({50, 50}));
        // Whether it ends in a click or in Esc, the orphaned pick logs nothing: no status, no new
        // dialog.
        EXPECT_TRUE(host.log().texts().isEmpty());
        // Only the closed dialog still exists at this point, and it must stay hidden.
        if (guarda) {
            EXPECT_FALSE(guarda->isVisible());
        }
        // Runs the deferred deletion that closing queued; after it, both cases leave no dialog.
        teste::rodarEventos();
        EXPECT_TRUE(guarda.isNull());
    }
}

// ---------------------------------------------------------------------------------------------
// Settings kept between runs

TEST_F(TerraDialogo, ClosingStoresTheElevenKeysAndTheNextRunReadsThemBack)
{
    struct Modo {
        const char* nome;
        std::function<void(QDialog*)> fechar;
    };
    for (const Modo& m : {Modo{"Fechar", [](QDialog* d) { botaoFechar(d)->click(); }},
             Modo{"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
             Modo{"janela", [](QDialog* d) { d->close(); }}}) {
        SCOPED_TRACE(m.nome);
        // Cleared first, so allKeys below holds only what this closing wrote.
        topoSettings().clear();
        RecordingHost host;
        teste::levantamentoTerra(host, teste::plano100);
        QDialog* d = teste::abrirTerra(host);
        digitar(d, "topoCota", 123.456);
        digitar(d, "topoCaimento", 1.5);
        digitar(d, "topoDirecao", 90);
        widget<QCheckBox>(d, "topoTaludes")->setChecked(false);
        digitar(d, "topoTaludeCorte", 2);
        digitar(d, "topoTaludeAterro", 3);
        digitar(d, "topoFator", 1.4);
        digitar(d, "topoEmpolamento", 30);
        digitar(d, "topoCavPasso", 1);
        widget<QCheckBox>(d, "topoCavInteiro")->setChecked(true);
        widget<QComboBox>(d, "topoEstFonte")->setCurrentIndex(0);
        digitar(d, "topoEstEspacamento", 12.5);
        widget<QCheckBox>(d, "topoEstEscrever")->setChecked(false);
        QPointer<QDialog> guarda(d);
        m.fechar(d);
        teste::rodarEventos();
        // All three ways of closing end with the dialog deleted once events run.
        EXPECT_TRUE(guarda.isNull());

        QSettings s = topoSettings();
        // Eleven keys; topoCota and topoCavInteiro are never written.
        EXPECT_THAT(s.allKeys(),
            ::testing::UnorderedElementsAre("TOPO/caimento", "TOPO/direcao", "TOPO/taludes",
                "TOPO/taludeCorte", "TOPO/taludeAterro", "TOPO/fator", "TOPO/empolamento",
                "TOPO/cavPasso", "TOPO/estFonte", "TOPO/estEspacamento", "TOPO/estEscrever"));

        // A second run on the same host, reading the keys just stored.
        topoTerraplenagem(&host);
        QDialog* outro = host.lastDialog();
        ASSERT_NE(outro, nullptr);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoCaimento")->value(), 1.5);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoDirecao")->value(), 90);
        EXPECT_FALSE(widget<QCheckBox>(outro, "topoTaludes")->isChecked());
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoTaludeCorte")->value(), 2);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoTaludeAterro")->value(), 3);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoFator")->value(), 1.4);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoEmpolamento")->value(), 30);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoCavPasso")->value(), 1);
        EXPECT_EQ(widget<QComboBox>(outro, "topoEstFonte")->currentIndex(), 0);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoEstEspacamento")->value(), 12.5);
        EXPECT_FALSE(widget<QCheckBox>(outro, "topoEstEscrever")->isChecked());
        // Never stored: each run starts from these.
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "topoCota")->value(), 0);
        EXPECT_FALSE(widget<QCheckBox>(outro, "topoCavInteiro")->isChecked());
        // The dependent fields follow the values read.
        EXPECT_FALSE(widget<QDoubleSpinBox>(outro, "topoTaludeCorte")->isEnabled());
        EXPECT_FALSE(widget<QDoubleSpinBox>(outro, "topoEstEspacamento")->isEnabled());
    }
}

struct Guardado {
    const char* chave;
    // Stored as is, even when it is a string that is not a number.
    QVariant valor;
    const char* campo;
    // Read by the widget's type: a double for a spin box, a bool for a checkbox, an index for a
    // combo box.
    QVariant lido; // what the widget shows
};

void PrintTo(const Guardado& g, std::ostream* os)
{
    *os << g.chave << "=" << g.valor.toString().toStdString();
}

class ConfiguracaoGuardada : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Guardado>> {
};

// A value the field cannot hold gives the key's default, not the nearest bound.
TEST_P(ConfiguracaoGuardada, AValueTheFieldCannotHoldGivesTheDefault)
{
    const Guardado& g = GetParam();
    // Written before the dialog opens, so the dialog reads it at its start.
    topoSettings().setValue(QString::fromLatin1(g.chave), g.valor);
    RecordingHost host;
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    ASSERT_NE(d, nullptr);
    // Looked up as a plain QWidget, then told apart by qobject_cast, so one test covers all three
    // kinds of field.
    QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(g.campo));
    ASSERT_NE(w, nullptr);
    if (auto* campo = qobject_cast<QDoubleSpinBox*>(w))
        EXPECT_EQ(campo->value(), g.lido.toDouble());
    else if (auto* caixa = qobject_cast<QCheckBox*>(w))
        EXPECT_EQ(caixa->isChecked(), g.lido.toBool());
    else if (auto* lista = qobject_cast<QComboBox*>(w))
        EXPECT_EQ(lista->currentIndex(), g.lido.toInt());
    else
        ADD_FAILURE() << "unexpected widget";
}

// Out of range, not a number or unreadable gives the key's default. For example, slope 75 gives 0,
// not the field's upper bound; a direction of 360 is kept and -5 gives 0; an estFonte of 5, -1 or
// "grade" gives 1; "talvez" gives true.
INSTANTIATE_TEST_SUITE_P(Terraplenagem, ConfiguracaoGuardada,
    ::testing::Values(Guardado{"TOPO/caimento", 2.5, "topoCaimento", 2.5},
        Guardado{"TOPO/caimento", 75.0, "topoCaimento", 0.0},
        Guardado{"TOPO/caimento", "nan", "topoCaimento", 0.0},
        Guardado{"TOPO/caimento", "inf", "topoCaimento", 0.0},
        Guardado{"TOPO/direcao", 360.0, "topoDirecao", 360.0},
        Guardado{"TOPO/direcao", -5.0, "topoDirecao", 0.0},
        Guardado{"TOPO/taludeCorte", 0.0, "topoTaludeCorte", 1.0},
        Guardado{"TOPO/taludeAterro", "muito", "topoTaludeAterro", 1.5},
        Guardado{"TOPO/fator", 3.5, "topoFator", 1.25},
        Guardado{"TOPO/fator", "", "topoFator", 1.25},
        Guardado{"TOPO/empolamento", 150.0, "topoEmpolamento", 25.0},
        Guardado{"TOPO/cavPasso", 0.01, "topoCavPasso", 0.5},
        Guardado{"TOPO/estEspacamento", 1000.0, "topoEstEspacamento", 0.0},
        Guardado{"TOPO/estEspacamento", "-inf", "topoEstEspacamento", 0.0},
        Guardado{"TOPO/estFonte", 0, "topoEstFonte", 0},
        Guardado{"TOPO/estFonte", 5, "topoEstFonte", 1},
        Guardado{"TOPO/estFonte", -1, "topoEstFonte", 1},
        Guardado{"TOPO/estFonte", "grade", "topoEstFonte", 1},
        Guardado{"TOPO/taludes", "false", "topoTaludes", false},
        Guardado{"TOPO/taludes", "talvez", "topoTaludes", true},
        Guardado{"TOPO/estEscrever", "0", "topoEstEscrever", false},
        Guardado{"TOPO/estEscrever", "nan", "topoEstEscrever", true}),
    [](const ::testing::TestParamInfo<Guardado>& info) {
        // mid(5) drops "TOPO/"; the index in front keeps repeated keys apart, as in "1_caimento"
        // and "2_caimento".
        return std::to_string(info.index) + "_"
            + QString::fromLatin1(info.param.chave).mid(5).toStdString();
    });

} // namespace
