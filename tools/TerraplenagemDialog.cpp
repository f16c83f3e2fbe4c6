// The earthworks tool: cut and fill of a platform with side slopes, its balance elevation, the
// stakes to set out and a reservoir's elevation × area × volume table. This file builds the
// dialog, reads and stores its settings and wires its signals; the slots live beside it.

#include "TopoFerramentas.h"

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "TerraplenagemFerramenta.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace TerraplenagemFerramenta {

namespace {

// Keys of the settings store with their defaults.
const QString kChaveCaimento = QStringLiteral("TOPO/caimento");
const QString kChaveDirecao = QStringLiteral("TOPO/direcao");
const QString kChaveTaludes = QStringLiteral("TOPO/taludes");
const QString kChaveTaludeCorte = QStringLiteral("TOPO/taludeCorte");
const QString kChaveTaludeAterro = QStringLiteral("TOPO/taludeAterro");
const QString kChaveFator = QStringLiteral("TOPO/fator");
const QString kChaveEmpolamento = QStringLiteral("TOPO/empolamento");
const QString kChaveCavPasso = QStringLiteral("TOPO/cavPasso");
const QString kChaveEstFonte = QStringLiteral("TOPO/estFonte");
const QString kChaveEstEspacamento = QStringLiteral("TOPO/estEspacamento");
const QString kChaveEstEscrever = QStringLiteral("TOPO/estEscrever");

// Builds a horizontal row from the widgets in the given order. The layout is returned without a
// parent; it takes one, and its widgets move to the tab or dialog, only when a caller adds it to a
// form or box layout. Callers append stretch, spacing or more widgets after it.
QHBoxLayout* linha(std::initializer_list<QWidget*> widgets)
{
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets)
        l->addWidget(w);
    return l;
}

// The buttons that only conectar needs. The tab builders and topoTerraplenagem fill them, and
// conectar must run after all seven are set. They stay out of Ferramenta because no slot reads
// them.
struct Botoes {
    QPushButton* escolher = nullptr;
    QPushButton* equilibrio = nullptr;
    QPushButton* cavCalcular = nullptr;
    QPushButton* desenhar = nullptr;
    QPushButton* quadro = nullptr;
    QPushButton* excel = nullptr;
    QPushButton* fechar = nullptr;
};

// Lists the drawing's point layers through listarCamadas, which dereferences t.desenho, so
// t.desenho must be assigned before this is called. The infoMdt label starts empty.
QGroupBox* grupoTerreno(Ferramenta& t, const std::vector<CamadaDePontos>& camadas, QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Terreno (pontos com cota)"), pai);
    auto* layout = new QVBoxLayout(grupo);
    // Every widget pointer must be in t before conectar runs. Each closure takes its own copy of t
    // at that moment, so a pointer assigned afterwards would stay null inside the slots.
    t.camadas = new QListWidget(grupo);
    t.camadas->setObjectName(QStringLiteral("topoCamadas"));
    t.camadas->setMaximumHeight(90);
    listarCamadas(t.camadas, camadas, *t.desenho);
    t.infoMdt = new QLabel(grupo);
    t.infoMdt->setObjectName(QStringLiteral("topoInfoMdt"));
    layout->addWidget(t.camadas);
    layout->addWidget(t.infoMdt);
    return grupo;
}

// Builds the platform tab. Each field is preset from the settings store with a default, except the
// design elevation, which starts at 0 m on each opening.
QWidget* abaPlataforma(Ferramenta& t, Botoes& b, const QSettings& s, QWidget* pai)
{
    auto* aba = new QWidget(pai);
    auto* form = new QFormLayout(aba);

    // The pick button only goes into b here; its click is wired in conectar to escolherPlataforma.
    b.escolher = botaoDeDialogo(
        QStringLiteral("Escolher o polígono no desenho..."), QStringLiteral("topoEscolher"), aba);
    t.poligono = new QLabel(QStringLiteral("nenhum polígono escolhido"), aba);
    t.poligono->setObjectName(QStringLiteral("topoPoligono"));
    auto* linhaPlataforma = linha({b.escolher});
    linhaPlataforma->addWidget(t.poligono, 1);
    form->addRow(QStringLiteral("Plataforma:"), linhaPlataforma);

    // The design elevation is never stored: each platform proposes its own.
    t.cota = campoNumerico(
        QStringLiteral("topoCota"), -1000.0, 10000.0, 3, QString(), QStringLiteral(" m"), aba);
    t.cota->setValue(0.0);
    b.equilibrio = botaoDeDialogo(
        QStringLiteral("Cota de equilíbrio"), QStringLiteral("topoEquilibrio"), aba);
    b.equilibrio->setToolTip(QStringLiteral("Acha a cota em que o corte dá para o aterro (corte = "
                                            "aterro × fator de compactação)"));
    auto* linhaCota = linha({t.cota, b.equilibrio});
    linhaCota->addStretch();
    form->addRow(QStringLiteral("Cota de projeto:"), linhaCota);

    t.caimento = campoNumerico(
        QStringLiteral("topoCaimento"), 0.0, 50.0, 2, QString(), QStringLiteral(" %"), aba);
    // The slope runs from 0 to 50 % with two decimals and defaults to 0 %, a flat platform.
    t.caimento->setValue(numeroGuardado(s, kChaveCaimento, 0.0, t.caimento));
    t.direcao = campoNumerico(
        QStringLiteral("topoDirecao"), 0.0, 359.99, 1, QString(), QStringLiteral("°"), aba);
    t.direcao->setValue(numeroGuardado(s, kChaveDirecao, 0.0, t.direcao));
    // The direction is measured counterclockwise from east, as the tooltip's four examples show.
    t.direcao->setToolTip(QStringLiteral(
        "Para onde a plataforma desce: 0° = leste, 90° = norte, 180° = oeste, 270° = sul"));
    auto* linhaCaimento
        = linha({t.caimento, new QLabel(QStringLiteral("descendo para"), aba), t.direcao});
    linhaCaimento->addStretch();
    form->addRow(QStringLiteral("Caimento:"), linhaCaimento);

    t.taludes = new QCheckBox(QStringLiteral("Taludes até o terreno"), aba);
    t.taludes->setObjectName(QStringLiteral("topoTaludes"));
    t.taludes->setChecked(flagGuardada(s, kChaveTaludes, true));
    // Slopes are horizontal per 1 vertical, from 0.1 to 10. The defaults are 1.0 for cut and 1.5
    // for fill, so a 2 m high fill slope runs out 3 m horizontally while a 2 m cut slope runs out
    // 2 m.
    t.taludeCorte = campoNumerico(QStringLiteral("topoTaludeCorte"), 0.1, 10.0, 2,
        QStringLiteral("corte "), QStringLiteral(" : 1"), aba);
    t.taludeCorte->setValue(numeroGuardado(s, kChaveTaludeCorte, 1.0, t.taludeCorte));
    t.taludeAterro = campoNumerico(QStringLiteral("topoTaludeAterro"), 0.1, 10.0, 2,
        QStringLiteral("aterro "), QStringLiteral(" : 1"), aba);
    t.taludeAterro->setValue(numeroGuardado(s, kChaveTaludeAterro, 1.5, t.taludeAterro));
    auto* linhaTaludes = linha({t.taludes, t.taludeCorte, t.taludeAterro});
    linhaTaludes->addStretch();
    form->addRow(QStringLiteral("Taludes (H:V):"), linhaTaludes);

    // The compaction factor runs from 0.5 to 3.0 in steps of 0.05, default 1.25. Following the
    // tooltip, 100 m³ of compacted fill needs 125 m³ of cut measured in place.
    t.fator = campoNumerico(QStringLiteral("topoFator"), 0.5, 3.0, 2, QString(), QString(), aba);
    t.fator->setSingleStep(0.05);
    t.fator->setValue(numeroGuardado(s, kChaveFator, 1.25, t.fator));
    t.fator->setToolTip(QStringLiteral(
        "Quanto de corte (medido no corte) é preciso para 1 m³ de aterro compactado"));
    // Bulking is a whole percentage from 0 to 100, default 25. Per its tooltip, 100 m³ excavated
    // becomes 125 m³ loose.
    t.empolamento = campoNumerico(
        QStringLiteral("topoEmpolamento"), 0.0, 100.0, 0, QString(), QStringLiteral(" %"), aba);
    t.empolamento->setValue(numeroGuardado(s, kChaveEmpolamento, 25.0, t.empolamento));
    t.empolamento->setToolTip(
        QStringLiteral("Aumento de volume do solo escavado (solto, no caminhão)"));
    auto* linhaFatores = linha({new QLabel(QStringLiteral("compactação"), aba), t.fator});
    linhaFatores->addSpacing(12);
    linhaFatores->addWidget(new QLabel(QStringLiteral("empolamento"), aba));
    linhaFatores->addWidget(t.empolamento);
    linhaFatores->addStretch();
    form->addRow(QStringLiteral("Fatores:"), linhaFatores);

    // The result label has no caption, so addRow with one widget spans both form columns. The text
    // is mouse-selectable so it can be copied, and it starts empty.
    t.resultado = new QLabel(aba);
    t.resultado->setObjectName(QStringLiteral("topoResultado"));
    t.resultado->setWordWrap(true);
    t.resultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    t.resultado->setMinimumHeight(110);
    form->addRow(t.resultado);
    return aba;
}

// Builds the reservoir tab. Only the elevation step comes from the settings store; the
// whole-terrain checkbox is never read or written there.
QWidget* abaReservatorio(Ferramenta& t, Botoes& b, const QSettings& s, QWidget* pai)
{
    auto* aba = new QWidget(pai);
    auto* layout = new QVBoxLayout(aba);

    // Unchecked at every opening: the platform outline is the usual basin.
    t.cavInteiro = new QCheckBox(QStringLiteral("Terreno inteiro (sem contorno)"), aba);
    t.cavInteiro->setObjectName(QStringLiteral("topoCavInteiro"));
    t.cavInteiro->setToolTip(QStringLiteral("Desmarcado: só dentro do polígono escolhido na aba "
                                            "Platô (contorno da represa/lago)"));
    // The step runs from 0.05 to 50 m with a default of 0.5 m. It is the interval between the rows
    // of the elevation × area × volume table.
    t.cavPasso = campoNumerico(
        QStringLiteral("topoCavPasso"), 0.05, 50.0, 2, QString(), QStringLiteral(" m"), aba);
    t.cavPasso->setValue(numeroGuardado(s, kChaveCavPasso, 0.5, t.cavPasso));
    b.cavCalcular
        = botaoDeDialogo(QStringLiteral("Calcular"), QStringLiteral("topoCavCalcular"), aba);
    auto* topo = linha({t.cavInteiro});
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("De"), aba));
    topo->addWidget(t.cavPasso);
    topo->addWidget(new QLabel(QStringLiteral("em"), aba));
    topo->addWidget(new QLabel(QStringLiteral("cotas"), aba));
    topo->addStretch();
    topo->addWidget(b.cavCalcular);
    layout->addLayout(topo);

    // The column order here is the one the table shows.
    t.cavTabela = tabelaDeResultado(QStringLiteral("topoCavTabela"),
        {QStringLiteral("Cota (m)"), QStringLiteral("Área (m²)"), QStringLiteral("Área (ha)"),
            QStringLiteral("Volume (m³)")},
        aba);
    layout->addWidget(t.cavTabela, 1);

    t.cavInfo = new QLabel(QStringLiteral("Represa, lago ou tanque: área alagada e volume "
                                          "acumulado em cada cota (do fundo para cima)."),
        aba);
    t.cavInfo->setObjectName(QStringLiteral("topoCavInfo"));
    t.cavInfo->setWordWrap(true);
    layout->addWidget(t.cavInfo);
    return aba;
}

// Builds the stakes tab. It takes no Botoes because this tab has no buttons of its own.
QWidget* abaEstacas(Ferramenta& t, const QSettings& s, QWidget* pai)
{
    auto* aba = new QWidget(pai);
    auto* layout = new QVBoxLayout(aba);

    t.estFonte = new QComboBox(aba);
    t.estFonte->setObjectName(QStringLiteral("topoEstFonte"));
    t.estFonte->addItems({QStringLiteral("Pontos levantados (dentro da plataforma)"),
        QStringLiteral("Grade de estaqueamento (malha regular)")});
    // The stored index defaults to 1, the regular stake grid, rather than the surveyed points.
    t.estFonte->setCurrentIndex(indiceGuardado(s, kChaveEstFonte, 1, t.estFonte));
    t.estEspacamento = campoNumerico(
        QStringLiteral("topoEstEspacamento"), 0.0, 500.0, 1, QString(), QStringLiteral(" m"), aba);
    // A QDoubleSpinBox shows its special text when the value equals its minimum, here 0.0. A
    // stored or typed 0 therefore reads "automático", and any value above 0 is a fixed spacing.
    t.estEspacamento->setSpecialValueText(QStringLiteral("automático"));
    t.estEspacamento->setValue(numeroGuardado(s, kChaveEstEspacamento, 0.0, t.estEspacamento));
    t.estEspacamento->setToolTip(
        QStringLiteral("Distância entre as estacas da grade (5 m, 10 m...). Automático: 5, 10, "
                       "20 m... (nunca menos de 5 m), em média até ~40 estacas na plataforma"));
    auto* topo = linha({new QLabel(QStringLiteral("Estacas:"), aba)});
    topo->addWidget(t.estFonte, 1);
    topo->addSpacing(10);
    topo->addWidget(new QLabel(QStringLiteral("de"), aba));
    topo->addWidget(t.estEspacamento);
    topo->addWidget(new QLabel(QStringLiteral("em"), aba));
    topo->addWidget(new QLabel(QStringLiteral("m"), aba));
    layout->addLayout(topo);

    t.estInfo = new QLabel(aba);
    t.estInfo->setObjectName(QStringLiteral("topoEstInfo"));
    t.estInfo->setWordWrap(true);
    layout->addWidget(t.estInfo);

    t.estTabela = tabelaDeResultado(QStringLiteral("topoEstTabela"),
        {QStringLiteral("Estaca"), QStringLiteral("Terreno (m)"), QStringLiteral("Projeto (m)"),
            QStringLiteral("Baixar — corte (m)"), QStringLiteral("Subir — aterro (m)")},
        aba);
    layout->addWidget(t.estTabela, 1);

    t.estEscrever = new QCheckBox(
        QStringLiteral("Escrever na estaca ao desenhar (C = baixar, A = subir)"), aba);
    t.estEscrever->setObjectName(QStringLiteral("topoEstEscrever"));
    t.estEscrever->setChecked(flagGuardada(s, kChaveEstEscrever, true));
    layout->addWidget(t.estEscrever);
    return aba;
}

// Wires every signal to its slot. Each lambda captures t by value; its copies hold the same widget
// pointers and shared records. Passing dialogo as the context object drops the connections when
// the dialog is destroyed.
void conectar(const Ferramenta& t, const Botoes& b, QDialog* dialogo)
{
    QObject::connect(b.escolher, &QPushButton::clicked, dialogo, [t] { escolherPlataforma(t); });
    // The spin boxes recalculate only on editingFinished, so arrow steps alone do not trigger a
    // recomputation until focus leaves or Enter is pressed.
    QObject::connect(b.equilibrio, &QPushButton::clicked, dialogo, [t] { buscarEquilibrio(t); });
    // Values recalculate when editing ends (Enter or leaving the field), not at every step.
    for (QDoubleSpinBox* campo :
        {t.cota, t.caimento, t.direcao, t.taludeCorte, t.taludeAterro, t.fator, t.empolamento})
        QObject::connect(campo, &QDoubleSpinBox::editingFinished, dialogo, [t] { recalcular(t); });
    // The checkbox and the stake-source combo recalculate at once on every change, unlike the spin
    // boxes.
    QObject::connect(t.taludes, &QCheckBox::toggled, dialogo, [t] { recalcular(t); });
    QObject::connect(t.estFonte, &QComboBox::currentIndexChanged, dialogo, [t] { recalcular(t); });
    QObject::connect(
        t.estEspacamento, &QDoubleSpinBox::editingFinished, dialogo, [t] { recalcular(t); });
    // itemChanged fires for any edit of a layer item, such as its check state. The terrain is
    // rebuilt before recalcular so the computation reads the new model; swapping the two calls
    // would compute against the previous terrain.
    QObject::connect(t.camadas, &QListWidget::itemChanged, dialogo, [t] {
        reconstruirTerreno(t);
        recalcular(t);
    });
    // The reservoir table is refreshed only by its button or the whole-terrain checkbox, not by
    // the platform fields above.
    QObject::connect(
        b.cavCalcular, &QPushButton::clicked, dialogo, [t] { atualizarReservatorio(t); });
    QObject::connect(t.cavInteiro, &QCheckBox::toggled, dialogo, [t] { atualizarReservatorio(t); });
    QObject::connect(b.desenhar, &QPushButton::clicked, dialogo, [t] { desenharMapa(t); });
    QObject::connect(b.quadro, &QPushButton::clicked, dialogo, [t] { inserirQuadro(t); });
    QObject::connect(b.excel, &QPushButton::clicked, dialogo, [t] { exportarExcel(t); });
    // Fechar accepts the dialog. QDialog::finished is emitted on accept and on reject alike,
    // including Esc, so the settings are saved on every way of closing it.
    QObject::connect(b.fechar, &QPushButton::clicked, dialogo, &QDialog::accept);
    QObject::connect(dialogo, &QDialog::finished, dialogo, [t] { salvarConfiguracoes(t); });
}

} // namespace

// Writes every key that the tab builders read back. The design elevation and the whole-terrain
// checkbox are not saved, matching their reset on each opening. Each call opens its own QSettings
// from topoSettings.
void salvarConfiguracoes(const Ferramenta& t)
{
    QSettings s = topoSettings();
    s.setValue(kChaveEstEscrever, t.estEscrever->isChecked());
    s.setValue(kChaveEstFonte, t.estFonte->currentIndex());
    s.setValue(kChaveEstEspacamento, t.estEspacamento->value());
    s.setValue(kChaveCaimento, t.caimento->value());
    s.setValue(kChaveDirecao, t.direcao->value());
    s.setValue(kChaveTaludes, t.taludes->isChecked());
    s.setValue(kChaveTaludeCorte, t.taludeCorte->value());
    s.setValue(kChaveTaludeAterro, t.taludeAterro->value());
    s.setValue(kChaveFator, t.fator->value());
    s.setValue(kChaveEmpolamento, t.empolamento->value());
    s.setValue(kChaveCavPasso, t.cavPasso->value());
}

} // namespace TerraplenagemFerramenta

// Entry point of the tool. It checks for an open drawing and enough elevation points, builds the
// dialog and its shared state, wires it, runs a first computation and hands the dialog to the
// host.
void topoTerraplenagem(BrivantoHost* host)
{
    using namespace TerraplenagemFerramenta;
    BrivantoDesenho* desenho = host->currentDrawing();
    if (!desenho) {
        host->showError(nullptr, kTitulo, QStringLiteral("Abra um desenho primeiro."));
        return;
    }
    // The count of points with elevation is summed over all layers. For example, 2 points in one
    // layer and 1 in another give 3 and pass the check.
    const std::vector<CamadaDePontos> camadas = camadasComPontos(desenho->points());
    qsizetype comCota = 0;
    for (const CamadaDePontos& c : camadas)
        comCota += c.comCota;
    if (comCota < 3) {
        host->showWarning(nullptr, kTitulo,
            QStringLiteral("O desenho precisa de pontos com cota (pelo menos 3) para montar o "
                           "terreno.\n\nImporte o levantamento em Ferramentas > Importar Pontos "
                           "(arquivo com nome, E, N e cota)."));
        return;
    }
    // The store is read once here and passed to every tab builder; writing back happens only in
    // salvarConfiguracoes.
    const QSettings s = topoSettings();

    // The dialog deletes itself when closed. Because t.dialogo is a QPointer, every copy of t sees
    // it become null after deletion, which lets a late pick callback know the widgets are gone.
    auto* dialogo = new QDialog(host->mainWindow());
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setLocale(localBr());
    dialogo->setObjectName(QStringLiteral("topoTerraDialog"));
    dialogo->setWindowTitle(QStringLiteral("Corte e Aterro / Platô — Topografia"));
    dialogo->setMinimumWidth(640);

    // t is local, but the copies that conectar puts into the lambdas keep its pointers and shared
    // records alive after this function returns.
    Ferramenta t;
    t.host = host;
    t.desenho = desenho;
    t.dialogo = dialogo;
    Botoes b;
    auto* layout = new QVBoxLayout(dialogo);
    // t.desenho is already set above, as grupoTerreno requires.
    layout->addWidget(grupoTerreno(t, camadas, dialogo));

    t.abas = new QTabWidget(dialogo);
    t.abas->setObjectName(QStringLiteral("topoAbas"));
    t.abas->addTab(abaPlataforma(t, b, s, t.abas), QStringLiteral("Platô / corte e aterro"));
    t.abas->addTab(
        abaReservatorio(t, b, s, t.abas), QStringLiteral("Reservatório (cota × área × volume)"));
    t.abas->addTab(abaEstacas(t, s, t.abas), QStringLiteral("Estacas (baixar / subir)"));
    layout->addWidget(t.abas, 1);

    b.desenhar = botaoDeDialogo(
        QStringLiteral("Desenhar mapa e limite"), QStringLiteral("topoDesenhar"), dialogo);
    b.quadro
        = botaoDeDialogo(QStringLiteral("Inserir quadro"), QStringLiteral("topoQuadro"), dialogo);
    b.excel = botaoDeDialogo(QStringLiteral("Excel..."), QStringLiteral("topoExcel"), dialogo);
    // The close button is the only one built with an empty object name.
    b.fechar = botaoDeDialogo(QStringLiteral("Fechar"), QString(), dialogo);
    auto* botoes = linha({b.desenhar, b.quadro, b.excel});
    botoes->addStretch();
    botoes->addWidget(b.fechar);
    layout->addLayout(botoes);

    // The shared records must exist before conectar copies t. Copies taken earlier would hold null
    // shared pointers and would not see each other's changes.
    t.mdt = std::make_shared<Terreno::Mdt>();
    t.plataforma = std::make_shared<Terraplenagem::Plataforma>();
    t.ultimo = std::make_shared<Terraplenagem::Resultado>();
    t.reservatorio = std::make_shared<std::vector<Terraplenagem::LinhaCAV>>();
    t.estacas = std::make_shared<std::vector<Terraplenagem::Estaca>>();
    t.desenhado = std::make_shared<LimiteDesenhado>();

    conectar(t, b, dialogo);
    // This fills the terrain model and the first results before the dialog is shown. The terrain
    // is built first because recalcular reads it.
    reconstruirTerreno(t);
    recalcular(t);
    host->showToolDialog(dialogo);
}
