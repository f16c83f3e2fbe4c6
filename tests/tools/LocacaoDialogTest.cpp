// The stake-out tool driven through the recording host, offscreen, the way a surveyor works it:
// the entry, the station and backsight typed or clicked, the three sources of targets, the two
// kinds of equipment, and the four outputs; Esc, closed dialogs, hostile axes and failed saves.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "LeitorXlsx.h"
#include "Locacao.h"
#include "RecordingHost.h"
#include "TestSupport.h"
#include "TopoCalculo.h"
#include "TopoSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using host::PickKind;
using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::rodarEventos;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QString kCamadaLinhas = QStringLiteral("LOCAÇÃO");
const QString kCamadaOrdem = QStringLiteral("LOCAÇÃO - ORDEM");
const QString kNaoHaEixo
    = QStringLiteral("Não há eixo: monte-o em Topografia > Perfil, Greide e Seções.");

void escolherIndice(QDialog* d, const char* combo, int i)
{
    if (QComboBox* c = widget<QComboBox>(d, combo))
        c->setCurrentIndex(i);
}

// Puts the name in the point field and commits it with Enter.
void digitar(QDialog* d, const char* combo, const QString& nome)
{
    if (QComboBox* c = widget<QComboBox>(d, combo)) {
        c->setEditText(nome);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
    }
}

void semRe(QDialog* d, bool marcado)
{
    if (QCheckBox* c = widget<QCheckBox>(d, "locSemRe"))
        c->setChecked(marcado);
}

enum Equip { Rtk = 0, EstacaoTotal = 1 };
enum Ordem { PeloNome = 0, Horario = 1, ComoNaLista = 2 };

const QAbstractItemModel* modeloDaTabela(QDialog* d)
{
    QTableView* t = widget<QTableView>(d, "locTabela");
    return t ? t->model() : nullptr;
}

QStringList linhaDaTabela(QDialog* d, int r)
{
    QStringList l;
    const QAbstractItemModel* m = modeloDaTabela(d);
    for (int c = 0; m && c < m->columnCount(); ++c)
        l << m->index(r, c).data().toString();
    return l;
}

QStringList colunaDaTabela(QDialog* d, int c)
{
    QStringList l;
    const QAbstractItemModel* m = modeloDaTabela(d);
    for (int r = 0; m && r < m->rowCount(); ++r)
        l << m->index(r, c).data().toString();
    return l;
}

// Counts every change the table's model announces from now on: a reset, rows in or out, cells
// rewritten. The count lives as long as the model.
std::shared_ptr<int> contarRefeitas(QDialog* d)
{
    auto refeitas = std::make_shared<int>(0);
    const QAbstractItemModel* modelo = modeloDaTabela(d);
    if (!modelo) {
        ADD_FAILURE() << "no table model";
        return refeitas;
    }
    const auto contar = [refeitas] { ++*refeitas; };
    QObject::connect(modelo, &QAbstractItemModel::modelAboutToBeReset, contar);
    QObject::connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, contar);
    QObject::connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, contar);
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, contar);
    return refeitas;
}

// Types into the focused field of the point combo one key at a time, as the user does; the
// combo's completer runs too.
void teclar(QDialog* d, const char* combo, const QString& teclas)
{
    QComboBox* c = widget<QComboBox>(d, combo);
    if (!c)
        return;
    d->activateWindow();
    c->lineEdit()->setFocus();
    c->lineEdit()->end(false);
    QTest::keyClicks(c->lineEdit(), teclas);
}

// Opens the field's list and clicks the entry of that row, as the user chooses a name there.
void escolherNaLista(QDialog* d, const char* combo, int linha)
{
    QComboBox* c = widget<QComboBox>(d, combo);
    if (!c)
        return;
    c->showPopup();
    QAbstractItemView* lista = c->view();
    const QModelIndex item = lista->model()->index(linha, c->modelColumn());
    lista->scrollTo(item);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(item).center());
    if (lista->isVisible())
        ADD_FAILURE() << "the list of " << combo << " is still open";
}

// Checks exactly the layers named in the layer list.
void marcarCamadas(QDialog* d, const QStringList& camadas)
{
    QListWidget* lista = widget<QListWidget>(d, "locCamadas");
    for (int i = 0; lista && i < lista->count(); ++i) {
        QListWidgetItem* item = lista->item(i);
        const bool marcar = camadas.contains(item->data(Qt::UserRole).toString());
        item->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    }
}

int linhas(QDialog* d)
{
    const QAbstractItemModel* m = modeloDaTabela(d);
    return m ? m->rowCount() : -1;
}

QString caminhoTemporario(const QString& nome)
{
    return QDir(teste::pastaTemporaria()).filePath(nome);
}

QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every test starts from the defaults of the two settings, whatever an earlier one stored.
class LocacaoTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings ajustes = topoSettings();
        ajustes.remove(QStringLiteral("TOPO/locEquip"));
        ajustes.remove(QStringLiteral("TOPO/locOrdem"));
    }

    QDialog* abrir()
    {
        topoLocacao(&host);
        QDialog* d = host.lastDialog();
        EXPECT_NE(d, nullptr);
        return d;
    }

    // A total station on the station named, zeroed on grid north or on the backsight named,
    // setting out the targets in the order given.
    QDialog* abrirEstacaoTotal(
        const QString& estacao, const QString& re = QString(), int ordem = ComoNaLista)
    {
        QDialog* d = abrir();
        escolherIndice(d, "locEquip", EstacaoTotal);
        escolherIndice(d, "locOrdem", ordem);
        semRe(d, re.isEmpty());
        digitar(d, "locEstacao", estacao);
        if (!re.isEmpty())
            digitar(d, "locRe", re);
        return d;
    }

    RecordingHost host;
};

using LocacaoDialogo = LocacaoTeste;
using LocacaoEntrada = LocacaoTeste;
using LocacaoAjustes = LocacaoTeste;
using LocacaoPonto = LocacaoTeste;
using LocacaoEstacaoTotal = LocacaoTeste;
using LocacaoRtk = LocacaoTeste;
using LocacaoFontes = LocacaoTeste;
using LocacaoDesenho = LocacaoTeste;
using LocacaoQuadro = LocacaoTeste;
using LocacaoPlanilha = LocacaoTeste;
using LocacaoColetora = LocacaoTeste;
using LocacaoAmostra = LocacaoTeste;

// ---------------------------------------------------------------------------------------------
// The dialog as built

TEST_F(LocacaoDialogo, OpensModelessOverTheMainWindowNoSmallerThan900By640AndFecharDeletesIt)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1");
    const QPointer<QDialog> d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), QStringLiteral("topoLocDialog"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Locação — Topografia"));
    EXPECT_EQ(d->parentWidget(), host.mainWindow());
    EXPECT_TRUE(d->isVisible());
    // Modeless: the drawing keeps taking clicks while the dialog shows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Dragged smaller, the dialog stops at its minimum.
    d->resize(300, 200);
    EXPECT_EQ(d->size(), QSize(900, 640));

    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Fechar"))
            b->click();
    rodarEventos();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(host.lastDialog(), nullptr);
}

TEST_F(LocacaoDialogo, ShowsItsTextsAndChoicesAsItOpens)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1").addPoint("MARCOS", 11, 21, 0, "P2");
    QDialog* d = abrir();
    ASSERT_NE(d, nullptr);

    QStringList grupos;
    for (QGroupBox* g : d->findChildren<QGroupBox*>())
        grupos << g->title();
    EXPECT_THAT(grupos,
        ElementsAre(
            QStringLiteral("Equipamento, base / estação e ré"), QStringLiteral("Pontos a locar")));

    const auto itens = [](const QComboBox* c) {
        QStringList l;
        for (int i = 0; c && i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    const struct {
        const char* combo;
        QStringList itens;
        int atual;
    } combos[] = {
        {"locEquip",
            {QStringLiteral("RTK (base GNSS)"), QStringLiteral("Estação total (estação e ré)")}, 0},
        {"locFonte",
            {QStringLiteral("Pontos das camadas marcadas"),
                QStringLiteral("Vértices de uma polilinha"),
                QStringLiteral("Estacas do eixo (Perfil, Greide e Seções) — com a cota do greide")},
            0},
        {"locOrdem",
            {QStringLiteral("pelo nome"),
                QStringLiteral("girando no sentido horário a partir da ré"),
                QStringLiteral("como na lista")},
            0},
        // The points by name, none chosen yet.
        {"locEstacao", {QStringLiteral("P1"), QStringLiteral("P2")}, -1},
        {"locRe", {QStringLiteral("P1"), QStringLiteral("P2")}, -1},
    };
    for (const auto& c : combos) {
        SCOPED_TRACE(c.combo);
        const QComboBox* combo = widget<QComboBox>(d, c.combo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(itens(combo), c.itens);
        EXPECT_EQ(combo->currentIndex(), c.atual);
        EXPECT_EQ(combo->currentText(), c.atual < 0 ? QString() : c.itens[c.atual]);
    }

    QCheckBox* sem = widget<QCheckBox>(d, "locSemRe");
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(sem->text(), QStringLiteral("Sem ré — zerar no norte da quadrícula"));
    EXPECT_FALSE(sem->isChecked());

    // The push buttons in the order they stand, "Fechar" last.
    QStringList botoes;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        botoes << b->text();
    EXPECT_THAT(botoes,
        ElementsAre(QStringLiteral("Clicar..."), QStringLiteral("Clicar..."),
            QStringLiteral("Escolher a polilinha..."), QStringLiteral("Desenhar linhas"),
            QStringLiteral("Inserir quadro"), QStringLiteral("Excel..."),
            QStringLiteral("Arquivo para a coletora..."), QStringLiteral("Fechar")));
    const struct {
        const char* nome;
        const char16_t* texto;
    } nomeados[] = {
        {"locPegarEstacao", u"Clicar..."},
        {"locPegarRe", u"Clicar..."},
        {"locPegarPolilinha", u"Escolher a polilinha..."},
        {"locDesenhar", u"Desenhar linhas"},
        {"locQuadro", u"Inserir quadro"},
        {"locExcel", u"Excel..."},
        {"locColetora", u"Arquivo para a coletora..."},
    };
    for (const auto& n : nomeados) {
        SCOPED_TRACE(n.nome);
        const QPushButton* b = widget<QPushButton>(d, n.nome);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf16(n.texto));
    }

    // The table's headers, and no row numbers beside it.
    QTableView* tabela = widget<QTableView>(d, "locTabela");
    ASSERT_NE(tabela, nullptr);
    QStringList cabecalho;
    for (int c = 0; c < tabela->model()->columnCount(); ++c)
        cabecalho << tabela->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_THAT(cabecalho,
        ElementsAre(QStringLiteral("Nº"), QStringLiteral("Ponto"), QStringLiteral("Azimute"),
            QStringLiteral("Ângulo horário (da ré)"), QStringLiteral("Distância (m)"),
            QStringLiteral("Δ cota (m)"), QStringLiteral("E (m)"), QStringLiteral("N (m)")));
    EXPECT_FALSE(tabela->verticalHeader()->isVisible());
}

TEST_F(LocacaoDialogo, HoveringTheCollectorButtonSaysWhatTheFileHolds)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1");
    QDialog* d = abrir();
    QPushButton* coletora = widget<QPushButton>(d, "locColetora");
    ASSERT_NE(coletora, nullptr);
    const QPoint meio = coletora->rect().center();
    QHelpEvent pairar(QEvent::ToolTip, meio, coletora->mapToGlobal(meio));
    QCoreApplication::sendEvent(coletora, &pairar);
    EXPECT_EQ(QToolTip::text(),
        QStringLiteral("TXT para importar na coletora: Base,N,E,cota e depois 1,N,E · 2,N,E ... "
                       "na ordem de locação"));
    QToolTip::hideText();
}

// Enter in a point field neither adds the typed name to the list nor presses a button: no pick
// starts, nothing is drawn or saved, and the dialog stays.
TEST_F(LocacaoDialogo, EnterInAPointFieldAddsNoItemAndStartsNothing)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1").addPoint("MARCOS", 11, 21, 0, "P2");
    QDialog* d = abrir();
    ASSERT_NE(d, nullptr);
    escolherIndice(d, "locEquip", EstacaoTotal);
    const int antes = host.log().texts().size();
    for (const char* nome : {"locEstacao", "locRe"}) {
        SCOPED_TRACE(nome);
        QComboBox* c = widget<QComboBox>(d, nome);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->lineEdit(), nullptr) << "a name can be typed";
        d->activateWindow();
        c->lineEdit()->setFocus();
        c->lineEdit()->setText(QStringLiteral("NOVO"));
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        QTest::keyClick(c->lineEdit(), Qt::Key_Enter);
        rodarEventos();
        EXPECT_EQ(c->count(), 2);
        EXPECT_EQ(host.drawing()->pendingPick(), PickKind::None);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(host.log().texts().size(), antes) << host.log().texts().join("\n").toStdString();
}

TEST_F(LocacaoDialogo, ADoubleClickOrF2OnACellOpensNoEditor)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1").addPoint("MARCOS", 13, 24, 101, "P2");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("P1"));
    rodarEventos();
    ASSERT_GE(linhas(d), 1);
    QTableView* tabela = widget<QTableView>(d, "locTabela");
    ASSERT_NE(tabela, nullptr);
    const QStringList antes = linhaDaTabela(d, 0);
    const QModelIndex celula = tabela->model()->index(0, 1);
    tabela->setCurrentIndex(celula);
    const QPoint ponto = tabela->visualRect(celula).center();
    QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
    QTest::keyClick(tabela, Qt::Key_F2);
    rodarEventos();
    EXPECT_TRUE(tabela->findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(linhaDaTabela(d, 0), antes);
}

// The summary shrinks to its longest word, so that a long one wraps onto more lines instead of
// widening the dialog.
TEST_F(LocacaoDialogo, ALongSummaryWrapsInsteadOfWideningTheDialog)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1");
    QDialog* d = abrir();
    QLabel* resumo = widget<QLabel>(d, "locResumo");
    ASSERT_NE(resumo, nullptr);
    ASSERT_FALSE(resumo->text().isEmpty());
    QTextDocument documento;
    documento.setHtml(resumo->text());
    const int umaLinha = resumo->fontMetrics().horizontalAdvance(documento.toPlainText());
    EXPECT_LT(resumo->minimumSizeHint().width(), umaLinha / 2);
}

// The columns stretch over the table and show their headers whole, empty and filled: with room
// they share the width equally, never narrower than the widest header; at the dialog's narrowest
// the widest header keeps its width and every column still shows inside the table, none narrower
// than its own header. A long cell changes no width (a million rows are never measured).
TEST_F(LocacaoDialogo, ColumnsStretchAndShowTheirHeadersWhole)
{
    host.openDrawing()
        .addPoint("MARCOS", 512000, 7461000, 800, "EST")
        .addPoint("ALVOS", 512345.678, 7461234.567, 812.5,
            "UM NOME BEM COMPRIDO DE PONTO, MAIS LONGO QUE QUALQUER CABEÇALHO");
    QDialog* d = abrir();
    QTableView* tabela = widget<QTableView>(d, "locTabela");
    ASSERT_NE(tabela, nullptr);
    const QHeaderView* cabecalho = tabela->horizontalHeader();
    const int colunas = tabela->model()->columnCount();
    int maisLargo = 0;
    for (int c = 0; c < colunas; ++c)
        maisLargo = std::max(maisLargo, cabecalho->sectionSizeHint(c));
    EXPECT_EQ(maisLargo, cabecalho->sectionSizeHint(3)) << "Ângulo horário (da ré)";

    const auto larguras = [&] {
        std::vector<int> l;
        for (int c = 0; c < colunas; ++c)
            l.push_back(cabecalho->sectionSize(c));
        return l;
    };
    const auto esticadas = [&] {
        int soma = 0;
        for (int c = 0; c < colunas; ++c) {
            SCOPED_TRACE(tabela->model()->headerData(c, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(cabecalho->sectionSize(c), maisLargo);
            EXPECT_LE(std::abs(cabecalho->sectionSize(c) - cabecalho->sectionSize(0)), 1);
            soma += cabecalho->sectionSize(c);
        }
        return soma;
    };

    // Wide enough for every header: the sections fill the table's width.
    d->resize(colunas * maisLargo + 400, d->height());
    rodarEventos();
    EXPECT_EQ(linhas(d), 0);
    EXPECT_EQ(esticadas(), tabela->viewport()->width());
    const std::vector<int> vazias = larguras();
    digitar(d, "locEstacao", QStringLiteral("EST"));
    rodarEventos();
    ASSERT_EQ(linhas(d), 1);
    const QAbstractItemView* vista = tabela; // where sizeHintForColumn is public
    EXPECT_GT(vista->sizeHintForColumn(1), vazias[1]) << "the long name needs more than it gets";
    EXPECT_EQ(larguras(), vazias);

    // At the dialog's narrowest no header is cut short, and the table does not scroll.
    d->resize(d->minimumSize());
    rodarEventos();
    int soma = 0;
    for (int c = 0; c < colunas; ++c) {
        SCOPED_TRACE(tabela->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(cabecalho->sectionSize(c), cabecalho->sectionSizeHint(c));
        soma += cabecalho->sectionSize(c);
    }
    EXPECT_EQ(soma, tabela->viewport()->width());
    EXPECT_EQ(cabecalho->sectionSize(3), maisLargo);
}

TEST_F(LocacaoDialogo, EquipmentAndSourceShowTheirWidgets)
{
    host.openDrawing().addPoint("MARCOS", 10, 20, 100, "P1");
    QDialog* d = abrir();
    ASSERT_NE(d, nullptr);
    QLabel* rotuloEstacao = nullptr;
    QLabel* rotuloRe = nullptr;
    for (QLabel* l : d->findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("Base RTK (ponto da base):"))
            rotuloEstacao = l;
        if (l->text() == QStringLiteral("Ré (ponto visado para zerar):"))
            rotuloRe = l;
    }
    ASSERT_NE(rotuloEstacao, nullptr);
    ASSERT_NE(rotuloRe, nullptr);
    const std::vector<QWidget*> daRe
        = {rotuloRe, widget<QComboBox>(d, "locRe"), widget<QPushButton>(d, "locPegarRe"),
            widget<QLabel>(d, "locReInfo"), widget<QCheckBox>(d, "locSemRe")};

    // RTK: no backsight at all.
    for (QWidget* w : daRe)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    escolherIndice(d, "locEquip", EstacaoTotal);
    EXPECT_EQ(rotuloEstacao->text(), QStringLiteral("Estação (ponto ocupado):"));
    for (QWidget* w : daRe)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // "Sem ré" disables the backsight's choice.
    semRe(d, true);
    EXPECT_FALSE(widget<QComboBox>(d, "locRe")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>(d, "locPegarRe")->isEnabled());
    semRe(d, false);
    EXPECT_TRUE(widget<QComboBox>(d, "locRe")->isEnabled());
    escolherIndice(d, "locEquip", Rtk);
    EXPECT_EQ(rotuloEstacao->text(), QStringLiteral("Base RTK (ponto da base):"));
    EXPECT_FALSE(daRe[1]->isVisible());

    // The layer list for the layer source, the polyline button for the polyline source.
    QListWidget* camadas = widget<QListWidget>(d, "locCamadas");
    QPushButton* pegar = widget<QPushButton>(d, "locPegarPolilinha");
    EXPECT_TRUE(camadas->isVisible());
    EXPECT_FALSE(pegar->isVisible());
    escolherIndice(d, "locFonte", 1);
    EXPECT_FALSE(camadas->isVisible());
    EXPECT_TRUE(pegar->isVisible());
    escolherIndice(d, "locFonte", 2);
    EXPECT_FALSE(camadas->isVisible());
    EXPECT_FALSE(pegar->isVisible());
    EXPECT_EQ(texto(d, "locFonteInfo"), kNaoHaEixo);
    escolherIndice(d, "locFonte", 0);
    EXPECT_TRUE(camadas->isVisible());
}

// ---------------------------------------------------------------------------------------------
// The entry

TEST_F(LocacaoEntrada, WithoutADrawingShowsTheErrorAndBuildsNothing)
{
    topoLocacao(&host);
    EXPECT_EQ(host.lastDialog(), nullptr);
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.errors()[0].parent, nullptr);
    EXPECT_EQ(host.errors()[0].title, QStringLiteral("Locação"));
    EXPECT_EQ(host.errors()[0].text, QStringLiteral("Abra um desenho primeiro."));
}

TEST_F(LocacaoEntrada, AnEmptyDrawingStillOpensTheDialog)
{
    host.openDrawing();
    QDialog* d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(widget<QComboBox>(d, "locEstacao")->count(), 0);
    EXPECT_EQ(widget<QListWidget>(d, "locCamadas")->count(), 0);
    EXPECT_EQ(linhas(d), 0);
    EXPECT_EQ(texto(d, "locResumo"), QStringLiteral("Escolha o ponto da base RTK."));
    EXPECT_EQ(texto(d, "locEstacaoInfo"),
        QStringLiteral("<span style='color:#e53935'>escolha um ponto</span>"));
    EXPECT_EQ(texto(d, "locReInfo"), QStringLiteral("—"));
    EXPECT_EQ(texto(d, "locFonteInfo"), QStringLiteral("0 ponto(s) nas camadas marcadas"));
    EXPECT_TRUE(host.warnings().empty());
    EXPECT_TRUE(host.errors().empty());

    escolherIndice(d, "locEquip", EstacaoTotal);
    EXPECT_EQ(
        texto(d, "locResumo"), QStringLiteral("Escolha a estação (ponto ocupado pelo aparelho)."));
    EXPECT_EQ(texto(d, "locReInfo"),
        QStringLiteral("<span style='color:#e53935'>escolha um ponto</span>"));
}

TEST_F(LocacaoEntrada, PointsInNaturalNameOrderAndLayersAsFirstMet)
{
    host.openDrawing()
        .addLayer("OCULTA", false)
        .addPoint("OCULTA", 1, 1, 0, "p10")
        .addPoint("MARCOS", 2, 2, 100, "P2")
        .addPoint("OCULTA", 3, 3, 0, "A")
        .addPoint("MARCOS", 4, 4, 100, "P1")
        .addPoint("VAZIA", 5, 5, 0, "Z9");
    QDialog* d = abrir();
    ASSERT_NE(d, nullptr);
    QComboBox* estacao = widget<QComboBox>(d, "locEstacao");
    QStringList itens;
    for (int i = 0; i < estacao->count(); ++i)
        itens << estacao->itemText(i);
    EXPECT_THAT(itens, ElementsAre("A", "P1", "P2", "p10", "Z9"));

    // Sorted, the points meet OCULTA first (A), then MARCOS (P1), then VAZIA.
    QListWidget* camadas = widget<QListWidget>(d, "locCamadas");
    ASSERT_EQ(camadas->count(), 3);
    const struct {
        const char* texto;
        const char* camada;
        Qt::CheckState marcada;
    } esperadas[] = {
        {"OCULTA  (2 pontos)", "OCULTA", Qt::Unchecked},
        {"MARCOS  (2 pontos)", "MARCOS", Qt::Checked},
        {"VAZIA  (1 pontos)", "VAZIA", Qt::Checked},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QListWidgetItem* item = camadas->item(i);
        EXPECT_EQ(item->text(), QString::fromLatin1(esperadas[i].texto));
        EXPECT_EQ(item->data(Qt::UserRole).toString(), QString::fromLatin1(esperadas[i].camada));
        EXPECT_EQ(item->checkState(), esperadas[i].marcada);
        EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
    }
    EXPECT_EQ(texto(d, "locFonteInfo"), QStringLiteral("3 ponto(s) nas camadas marcadas"));
    // Unchecking a layer refreshes at once.
    camadas->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(texto(d, "locFonteInfo"), QStringLiteral("1 ponto(s) nas camadas marcadas"));
}

// A layer's name goes into its entry as it is, percent signs and all.
TEST_F(LocacaoEntrada, ALayerNameWithAPlaceholderIsListedAsItIs)
{
    host.openDrawing()
        .addPoint("LOTE %1", 1, 1, 0, "A")
        .addPoint("LOTE %1", 2, 2, 0, "B")
        .addPoint("LOTE %1", 3, 3, 0, "C")
        .addPoint("%2", 4, 4, 0, "D");
    QDialog* d = abrir();
    QListWidget* camadas = widget<QListWidget>(d, "locCamadas");
    ASSERT_EQ(camadas->count(), 2);
    EXPECT_EQ(camadas->item(0)->text(), QStringLiteral("LOTE %1  (3 pontos)"));
    EXPECT_EQ(camadas->item(1)->text(), QStringLiteral("%2  (1 pontos)"));
}

// The earthworks tool writes its stake grid as point entities named E1, E2B, ... in walking
// order, with the terrain elevation. Where it is in the drawing, it alone starts checked, and
// its stakes come out in natural order.
TEST_F(LocacaoEntrada, TheStakeGridAloneStartsCheckedAndSetsOutInNaturalOrder)
{
    RecordingDrawing& desenho = host.openDrawing();
    desenho.addPoint("TERRENO", 0, 0, 95, "T1").addPoint("MARCOS", 0, -20, 100, "EST-1");
    std::vector<BrivantoMarco> grade;
    for (int i = 1; i <= 12; ++i) {
        BrivantoMarco m;
        m.nome = QStringLiteral("E%1%2").arg(i).arg(i % 4 == 2 ? QStringLiteral("B") : QString());
        m.e = 10.0 * (i % 4);
        m.n = 10.0 * (i / 4);
        m.cota = 100.0 + 0.25 * i;
        m.camada = kCamadaGrade;
        m.cor = QColor(QStringLiteral("#00e5ff"));
        m.tamanho = 0.77;
        m.alturaTexto = 1.76;
        m.mostraNome = true;
        grade.push_back(m);
    }
    desenho.ensureLayer(kCamadaGrade, QColor(QStringLiteral("#00e5ff")));
    desenho.addPoints(grade);

    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-1"), QString(), PeloNome);
    ASSERT_NE(d, nullptr);
    QListWidget* camadas = widget<QListWidget>(d, "locCamadas");
    for (int i = 0; i < camadas->count(); ++i) {
        const QString camada = camadas->item(i)->data(Qt::UserRole).toString();
        EXPECT_EQ(camadas->item(i)->checkState() == Qt::Checked, camada == kCamadaGrade)
            << camada.toStdString();
    }
    EXPECT_THAT(colunaDaTabela(d, 1),
        ElementsAre("E1", "E2B", "E3", "E4", "E5", "E6B", "E7", "E8", "E9", "E10B", "E11", "E12"));
    // The stakes carry the terrain elevation: E1 is 100.25 against the station's 100.
    EXPECT_EQ(linhaDaTabela(d, 0).at(5), QStringLiteral("+0,250"));
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(LocacaoAjustes, EquipmentAndOrderAreWrittenAtOnceAndRestored)
{
    host.openDrawing();
    QDialog* d = abrir();
    escolherIndice(d, "locEquip", EstacaoTotal);
    escolherIndice(d, "locOrdem", Horario);
    escolherIndice(d, "locFonte", 2);
    EXPECT_EQ(topoSettings().value(QStringLiteral("TOPO/locEquip")).toInt(), 1);
    EXPECT_EQ(topoSettings().value(QStringLiteral("TOPO/locOrdem")).toInt(), 1);
    d->close();
    rodarEventos();

    QDialog* outro = abrir();
    EXPECT_EQ(widget<QComboBox>(outro, "locEquip")->currentIndex(), 1);
    EXPECT_EQ(widget<QComboBox>(outro, "locOrdem")->currentIndex(), 1);
    EXPECT_EQ(widget<QComboBox>(outro, "locFonte")->currentIndex(), 0);
    // Opening writes nothing.
    escolherIndice(outro, "locOrdem", PeloNome);
    EXPECT_EQ(topoSettings().value(QStringLiteral("TOPO/locOrdem")).toInt(), 0);
}

TEST_F(LocacaoAjustes, AStoredValueOutsideTheListReadsAsTheDefault)
{
    host.openDrawing();
    const struct {
        const char* chave;
        const char* combo;
        QVariant guardado;
        int indice;
    } casos[] = {
        {"TOPO/locEquip", "locEquip", 1, 1},
        {"TOPO/locEquip", "locEquip", 2, 0},
        {"TOPO/locEquip", "locEquip", -1, 0},
        {"TOPO/locEquip", "locEquip", QStringLiteral("um"), 0},
        {"TOPO/locEquip", "locEquip", QStringLiteral("1.5"), 0},
        {"TOPO/locEquip", "locEquip", 99999999999.0, 0},
        {"TOPO/locOrdem", "locOrdem", 2, 2},
        {"TOPO/locOrdem", "locOrdem", 3, 0},
        {"TOPO/locOrdem", "locOrdem", QStringLiteral(""), 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.chave << " = " << c.guardado.toString().toStdString());
        topoSettings().setValue(QString::fromLatin1(c.chave), c.guardado);
        QDialog* d = abrir();
        EXPECT_EQ(widget<QComboBox>(d, c.combo)->currentIndex(), c.indice);
        d->close();
        rodarEventos();
        SetUp();
    }
}

// ---------------------------------------------------------------------------------------------
// The station and the backsight

TEST_F(LocacaoPonto, TypedNamesIgnoreCaseAndSurroundingBlanks)
{
    host.openDrawing()
        .addPoint("MARCOS", 10, 20, 0, "P1")
        .addPoint("OUTRA", 30, 40, 500.5, "P1")
        .addPoint("MARCOS", 50, 60, 700, "Q");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("  p1 "));
    // Of two points named alike the first in the list (the sort keeps the drawing's order).
    EXPECT_EQ(
        texto(d, "locEstacaoInfo"), QStringLiteral("E 10,000 · N 20,000 · 2 pontos com este nome"));
    digitar(d, "locEstacao", QStringLiteral("q"));
    EXPECT_EQ(texto(d, "locEstacaoInfo"), QStringLiteral("E 50,000 · N 60,000 · cota 700,000"));
    // A name that matches nothing, or nothing at all, keeps the point chosen; only the name that
    // matches nothing is worth a note.
    const QString resumo = texto(d, "locResumo");
    EXPECT_EQ(resumo,
        QStringLiteral("<b>2 ponto(s)</b> numerados na ordem de locação · percurso 28,3 m · "
                       "mais longe da base 56,6 m"));
    for (const QString& t : {QStringLiteral(""), QStringLiteral("   ")}) {
        digitar(d, "locEstacao", t);
        EXPECT_EQ(texto(d, "locEstacaoInfo"), QStringLiteral("E 50,000 · N 60,000 · cota 700,000"));
        EXPECT_EQ(texto(d, "locResumo"), resumo);
    }
    digitar(d, "locEstacao", QStringLiteral("Q2"));
    EXPECT_EQ(texto(d, "locEstacaoInfo"),
        QStringLiteral("<span style='color:#e53935'>nenhum ponto se chama Q2; em uso: Q (E 50,000 "
                       "· N 60,000 · cota 700,000)</span>"));
    EXPECT_EQ(texto(d, "locResumo"), resumo);
}

// The two point fields, each with what tells its point apart in the table and the workbook: the
// distance to the target from the station, the angle to it from the backsight.
struct CampoDePonto {
    const char* campo;
    const char* info;
    const char* pegar;
    int colunaDaTabela;
    int colunaDaPlanilha;
};

const CampoDePonto kCampos[] = {
    {"locEstacao", "locEstacaoInfo", "locPegarEstacao", 4, 5},
    {"locRe", "locReInfo", "locPegarRe", 3, 4},
};

// Two points share the name EST-1 (rows 1 and 2 of the list); P1 is the one target:
//
//        N
//   80   EST-1 (first)
//   40         P1
//    0   BASE        EST-1 (second, at E 80)
TEST_F(LocacaoPonto, AChoiceFromTheListTakesThatVeryEntry)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 0, 0, 100, "BASE")
                                    .addPoint("MARCOS", 0, 80, 100, "EST-1")
                                    .addPoint("MARCOS", 80, 0, 90, "EST-1")
                                    .addPoint("ALVOS", 30, 40, 101, "P1");
    const QString primeiro
        = QStringLiteral("E 0,000 · N 80,000 · cota 100,000 · 2 pontos com este nome");
    const QString segundo
        = QStringLiteral("E 80,000 · N 0,000 · cota 90,000 · 2 pontos com este nome");
    // From the second EST-1 to P1: 64,031 m; P1 at 306°52'12" clockwise from it seen from BASE.
    const double distanciaDoSegundo = std::hypot(50.0, 40.0);
    const double anguloDoSegundo = 270.0 + std::atan2(30.0, 40.0) * 180.0 / kPi;
    const struct {
        const CampoDePonto& campo;
        QString comOPrimeiro;
        QString comOSegundo;
        double daPlanilha;
    } casos[] = {
        {kCampos[0], QStringLiteral("50,000"), QStringLiteral("64,031"), distanciaDoSegundo},
        {kCampos[1], QStringLiteral("36°52'12\""), QStringLiteral("306°52'12\""), anguloDoSegundo},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo.campo);
        const bool estacao = c.campo.campo == std::string("locEstacao");
        QDialog* d
            = estacao ? abrirEstacaoTotal(QString()) : abrirEstacaoTotal(QStringLiteral("BASE"));
        if (!estacao)
            semRe(d, false);
        marcarCamadas(d, {"ALVOS"});
        QComboBox* campo = widget<QComboBox>(d, c.campo.campo);
        ASSERT_NE(campo, nullptr);
        const std::shared_ptr<int> refeitas = contarRefeitas(d);

        escolherNaLista(d, c.campo.campo, 2);
        EXPECT_EQ(campo->currentText(), QStringLiteral("EST-1"));
        EXPECT_EQ(texto(d, c.campo.info), segundo);
        EXPECT_THAT(colunaDaTabela(d, c.campo.colunaDaTabela), ElementsAre(c.comOSegundo));
        EXPECT_EQ(*refeitas, 1) << "one choice, one new table";
        // The first, then the second again: each entry is its own point.
        escolherNaLista(d, c.campo.campo, 1);
        EXPECT_EQ(texto(d, c.campo.info), primeiro);
        EXPECT_THAT(colunaDaTabela(d, c.campo.colunaDaTabela), ElementsAre(c.comOPrimeiro));
        escolherNaLista(d, c.campo.campo, 2);
        EXPECT_EQ(texto(d, c.campo.info), segundo);
        EXPECT_EQ(*refeitas, 3);
        // Enter in the field, or leaving it, confirms the entry chosen, not the first of its name.
        d->activateWindow();
        campo->lineEdit()->setFocus();
        QTest::keyClick(campo->lineEdit(), Qt::Key_Return);
        widget<QComboBox>(d, "locOrdem")->setFocus();
        rodarEventos();
        EXPECT_EQ(texto(d, c.campo.info), segundo);
        EXPECT_EQ(*refeitas, 3);
        // After a click on another point, the second chosen from the list again.
        clicar(d, c.campo.pegar);
        ASSERT_TRUE(desenho.click({30, 41}));
        EXPECT_EQ(campo->currentText(), QStringLiteral("P1"));
        escolherNaLista(d, c.campo.campo, 2);
        EXPECT_EQ(texto(d, c.campo.info), segundo);
        EXPECT_EQ(*refeitas, 5);

        // The workbook, read by openpyxl, is set out from the second EST-1, and its header says
        // which EST-1 that is.
        const QString caminho
            = caminhoTemporario(QStringLiteral("segundo-%1.xlsx").arg(c.campo.campo));
        host.answerSaveWith(caminho);
        clicar(d, "locExcel");
        std::vector<teste::AbaLida> abas;
        QString erro;
        ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
        ASSERT_EQ(abas.size(), 1u);
        ASSERT_EQ(abas[0].linhas.size(), 3u);
        EXPECT_EQ(abas[0].linhas[1][estacao ? 0 : 3].valor.toString(),
            (estacao ? QStringLiteral("Estação: %1") : QStringLiteral("Ré: %1"))
                .arg(QStringLiteral("EST-1 (E 80,000 · N 0,000 · cota 90,000)")));
        EXPECT_EQ(abas[0].linhas[2][0].valor.toString(), QStringLiteral("P1"));
        EXPECT_NEAR(
            abas[0].linhas[2][c.campo.colunaDaPlanilha].valor.toDouble(), c.daPlanilha, 1e-6);
        if (estacao) {
            // The collector file's base is the second EST-1 too.
            const QString coletora = caminhoTemporario(QStringLiteral("segundo.txt"));
            host.answerSaveWith(coletora);
            clicar(d, "locColetora");
            EXPECT_TRUE(lerArquivo(coletora).startsWith("Base,0.0000,80.0000,90.000\r\n"))
                << lerArquivo(coletora).toStdString();
        }
        d->close();
        rodarEventos();
    }
}

// What a user's keys do in a point field, one at a time as they are typed, the completer
// proposing names inline: the proposal is no choice. The point in use changes only when the text
// is committed (Enter, or leaving the field) or an entry is chosen from the list.
//
// Two points share the name EST-1; the stake E1 sorts before them, so "E" is proposed as "E1"
// and "ES" as the first EST-1. P1 is the one target; BASE is the station while the backsight is
// typed:
//
//        N
//   80   EST-1 (first)
//   40         P1
//    0   E1 (E -60)   BASE        EST-1 (second, at E 80)
TEST_F(LocacaoPonto, AProposalWhileTypingIsNoChoiceUntilTheTextIsCommitted)
{
    host.openDrawing()
        .addPoint("MARCOS", 0, 0, 100, "BASE")
        .addPoint("MARCOS", 0, 80, 100, "EST-1")
        .addPoint("MARCOS", 80, 0, 90, "EST-1")
        .addPoint("ESTACAS", -60, 0, 0, "E1")
        .addPoint("ALVOS", 30, 40, 101, "P1");
    const QString primeiro
        = QStringLiteral("E 0,000 · N 80,000 · cota 100,000 · 2 pontos com este nome");
    const QString segundo
        = QStringLiteral("E 80,000 · N 0,000 · cota 90,000 · 2 pontos com este nome");
    const QString estaca = QStringLiteral("E -60,000 · N 0,000");
    // The list: BASE, E1, EST-1, EST-1.
    constexpr int kSegundo = 3;
    const struct {
        const CampoDePonto& campo;
        // What tells the point in use apart in the table: the distance to P1 from the station,
        // the angle to it from the backsight.
        QString doSegundo;
        QString doPrimeiro;
        QString daEstaca;
    } casos[] = {
        {kCampos[0], QStringLiteral("64,031"), QStringLiteral("50,000"), QStringLiteral("98,489")},
        {kCampos[1], QStringLiteral("306°52'12\""), QStringLiteral("36°52'12\""),
            QStringLiteral("126°52'12\"")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo.campo);
        const bool estacao = c.campo.campo == std::string("locEstacao");
        QDialog* d
            = estacao ? abrirEstacaoTotal(QString()) : abrirEstacaoTotal(QStringLiteral("BASE"));
        if (!estacao)
            semRe(d, false);
        marcarCamadas(d, {"ALVOS"});
        QComboBox* campo = widget<QComboBox>(d, c.campo.campo);
        ASSERT_NE(campo, nullptr);
        const auto emUso = [&](const QString& rotulo, const QString& daTabela) {
            EXPECT_EQ(texto(d, c.campo.info).toStdString(), rotulo.toStdString());
            EXPECT_THAT(colunaDaTabela(d, c.campo.colunaDaTabela), ElementsAre(daTabela));
        };

        escolherNaLista(d, c.campo.campo, kSegundo);
        emUso(segundo, c.doSegundo);
        const std::shared_ptr<int> refeitas = contarRefeitas(d);

        // The field's text selected, then typed over key by key.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        campo->setFocus();
        campo->lineEdit()->selectAll();
        QTest::keyClicks(campo, QStringLiteral("E"));
        EXPECT_EQ(campo->currentText().toStdString(), "E1") << "the completer proposes E1";
        emUso(segundo, c.doSegundo);
        QTest::keyClicks(campo, QStringLiteral("S"));
        EXPECT_EQ(campo->currentText(), QStringLiteral("EST-1"));
        emUso(segundo, c.doSegundo);
        QTest::keyClicks(campo, QStringLiteral("T-9"));
        EXPECT_EQ(campo->currentText(), QStringLiteral("EST-9"));
        emUso(segundo, c.doSegundo);
        EXPECT_EQ(*refeitas, 0) << "a keystroke recomputes nothing";

        // Tab leaves the field on a name of no point: the second EST-1 stays, and says so.
        QTest::keyClick(campo, Qt::Key_Tab);
        EXPECT_FALSE(campo->hasFocus());
        emUso(QStringLiteral("<span style='color:#e53935'>nenhum ponto se chama EST-9; em uso: "
                             "EST-1 (%1)</span>")
                  .arg(segundo),
            c.doSegundo);
        EXPECT_EQ(*refeitas, 0);

        // Enter commits a name that names a point, a proposal accepted included.
        campo->setFocus();
        campo->lineEdit()->selectAll();
        QTest::keyClicks(campo, QStringLiteral("E"));
        emUso(QStringLiteral("<span style='color:#e53935'>nenhum ponto se chama EST-9; em uso: "
                             "EST-1 (%1)</span>")
                  .arg(segundo),
            c.doSegundo);
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_EQ(campo->currentText(), QStringLiteral("E1"));
        emUso(estaca, c.daEstaca);
        EXPECT_EQ(*refeitas, 1);
        campo->lineEdit()->selectAll();
        QTest::keyClicks(campo, QStringLiteral("ES"));
        emUso(estaca, c.daEstaca);
        // A typed name takes the first point of that name.
        QTest::keyClick(campo, Qt::Key_Enter);
        EXPECT_EQ(campo->currentText(), QStringLiteral("EST-1"));
        emUso(primeiro, c.doPrimeiro);
        EXPECT_EQ(*refeitas, 2);
        // Enter again, and leaving the field, on the name in use: nothing more.
        QTest::keyClick(campo, Qt::Key_Return);
        QTest::keyClick(campo, Qt::Key_Tab);
        emUso(primeiro, c.doPrimeiro);
        EXPECT_EQ(*refeitas, 2);
        // Leaving the field on another point's name commits it.
        campo->setFocus();
        campo->lineEdit()->selectAll();
        QTest::keyClicks(campo, QStringLiteral("E1"));
        emUso(primeiro, c.doPrimeiro);
        QTest::keyClick(campo, Qt::Key_Tab);
        emUso(estaca, c.daEstaca);
        EXPECT_EQ(*refeitas, 3);
        d->close();
        rodarEventos();
    }
}

// The list of either field tells the entries of a shared name apart by their coordinates; the
// field itself, and its completer, hold the name alone. Every entry's tip gives its point.
TEST_F(LocacaoPonto, TheListTellsTheEntriesOfASharedNameApart)
{
    host.openDrawing()
        .addPoint("MARCOS", 0, 80, 100, "EST-1")
        .addPoint("MARCOS", 80, 0, 0, "est-1")
        .addPoint("MARCOS", 1234.5, 7654321, 812.25, "RE-1");
    QDialog* d = abrir();
    escolherIndice(d, "locEquip", EstacaoTotal);
    for (const CampoDePonto& c : kCampos) {
        SCOPED_TRACE(c.campo);
        QComboBox* campo = widget<QComboBox>(d, c.campo);
        ASSERT_NE(campo, nullptr);
        ASSERT_EQ(campo->count(), 3);
        const QAbstractItemModel* lista = campo->view()->model();
        const auto papel = [&](int linha, int p) {
            return lista->index(linha, campo->modelColumn()).data(p).toString();
        };
        const struct {
            QString linha;
            QString nome;
            QString dica;
        } esperadas[] = {
            {QStringLiteral("EST-1 — E 0,000 · N 80,000"), QStringLiteral("EST-1"),
                QStringLiteral("E 0,000 · N 80,000 · cota 100,000")},
            {QStringLiteral("est-1 — E 80,000 · N 0,000"), QStringLiteral("est-1"),
                QStringLiteral("E 80,000 · N 0,000")},
            {QStringLiteral("RE-1"), QStringLiteral("RE-1"),
                QStringLiteral("E 1.234,500 · N 7.654.321,000 · cota 812,250")},
        };
        for (int linha = 0; linha < 3; ++linha) {
            SCOPED_TRACE(linha);
            EXPECT_EQ(
                papel(linha, Qt::DisplayRole).toStdString(), esperadas[linha].linha.toStdString());
            EXPECT_EQ(papel(linha, Qt::EditRole), esperadas[linha].nome);
            EXPECT_EQ(
                papel(linha, Qt::ToolTipRole).toStdString(), esperadas[linha].dica.toStdString());
        }
        const QString primeiro
            = QStringLiteral("E 0,000 · N 80,000 · cota 100,000 · 2 pontos com este nome");
        const QString segundo = QStringLiteral("E 80,000 · N 0,000 · 2 pontos com este nome");
        escolherNaLista(d, c.campo, 1);
        EXPECT_EQ(campo->currentText(), QStringLiteral("est-1"));
        EXPECT_EQ(texto(d, c.info), segundo);
        // The arrow keys move from entry to entry, each its own point.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Up);
        EXPECT_EQ(texto(d, c.info), primeiro);
        QTest::keyClick(campo, Qt::Key_Down);
        EXPECT_EQ(texto(d, c.info), segundo);
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_EQ(texto(d, c.info), segundo);
    }
}

// A typed name that names no point leaves the point in use, and the label says so in red, with
// the point's name and coordinates; the lines stay, and the workbook names the point in use.
TEST_F(LocacaoPonto, ATypedNameThatNamesNoPointKeepsThePointInUseAndSaysSo)
{
    host.openDrawing()
        .addPoint("MARCOS", 0, 0, 100, "EST-1")
        .addPoint("MARCOS", 0, 80, 0, "RE-1")
        .addPoint("ALVOS", 30, 40, 101, "P1");
    const struct {
        const CampoDePonto& campo;
        QString nome;
        QString desconhecido;
        QString rotulo;
        QString naPlanilha;
    } casos[] = {
        {kCampos[0], QStringLiteral("EST-1"), QStringLiteral("EST-9"),
            QStringLiteral("E 0,000 · N 0,000 · cota 100,000"), QStringLiteral("Estação: EST-1")},
        {kCampos[1], QStringLiteral("RE-1"), QStringLiteral("RE-9"),
            QStringLiteral("E 0,000 · N 80,000"), QStringLiteral("Ré: RE-1")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo.campo);
        QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-1"), QStringLiteral("RE-1"));
        marcarCamadas(d, {"ALVOS"});
        const std::shared_ptr<int> refeitas = contarRefeitas(d);
        const QStringList antes = linhaDaTabela(d, 0);
        const QString resumo = texto(d, "locResumo");

        digitar(d, c.campo.campo, c.desconhecido);
        EXPECT_EQ(widget<QComboBox>(d, c.campo.campo)->currentText(), c.desconhecido);
        EXPECT_EQ(texto(d, c.campo.info),
            QStringLiteral("<span style='color:#e53935'>nenhum ponto se chama %1; em uso: %2 (%3)"
                           "</span>")
                .arg(c.desconhecido, c.nome, c.rotulo));
        EXPECT_EQ(*refeitas, 0);
        EXPECT_EQ(linhaDaTabela(d, 0), antes);
        EXPECT_EQ(texto(d, "locResumo"), resumo);
        const QString caminho
            = caminhoTemporario(QStringLiteral("desconhecido-%1.xlsx").arg(c.campo.campo));
        host.answerSaveWith(caminho);
        clicar(d, "locExcel");
        std::vector<teste::AbaLida> abas;
        QString erro;
        ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
        ASSERT_EQ(abas.size(), 1u);
        ASSERT_GE(abas[0].linhas.size(), 2u);
        EXPECT_EQ(abas[0].linhas[1][c.campo.campo == std::string("locRe") ? 3 : 0].valor.toString(),
            c.naPlanilha);

        // The typed name shows as its own characters, never as markup.
        digitar(d, c.campo.campo, QStringLiteral("<b>X</b> & Y"));
        EXPECT_TRUE(texto(d, c.campo.info)
                        .startsWith(QStringLiteral("<span style='color:#e53935'>nenhum ponto se "
                                                   "chama &lt;b&gt;X&lt;/b&gt; &amp; Y; em uso: ")))
            << texto(d, c.campo.info).toStdString();
        // A long one is cut short, and the label wraps: the dialog keeps its width.
        QLayout* layout = d->layout();
        ASSERT_NE(layout, nullptr);
        digitar(d, c.campo.campo, QString(300, QLatin1Char('W')));
        EXPECT_TRUE(texto(d, c.campo.info)
                        .contains(QString(29, QLatin1Char('W')) + QStringLiteral("…; em uso: ")))
            << texto(d, c.campo.info).toStdString();
        rodarEventos();
        EXPECT_LE(layout->minimumSize().width(), 900);
        EXPECT_EQ(d->width(), 900);
        // A point's name again: the plain label.
        digitar(d, c.campo.campo, c.nome.toLower());
        EXPECT_EQ(texto(d, c.campo.info), c.rotulo);
        EXPECT_EQ(*refeitas, 0);
        d->close();
        rodarEventos();
    }
    // Before a point is chosen none is in use: the label asks for one.
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("EST-9"));
    EXPECT_EQ(texto(d, "locEstacaoInfo"),
        QStringLiteral("<span style='color:#e53935'>escolha um ponto</span>"));
}

// A name carried by several points, letter case aside, says how many in the label: typed, chosen
// from the list, or in use under a note. A free point is none of them.
TEST_F(LocacaoPonto, ANameSharedByPointsSaysHowManyInTheLabel)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 10, 20, 0, "P1")
                                    .addPoint("OUTRA", 30, 40, 0, "p1")
                                    .addPoint("MARCOS", 50, 60, 0, "P1")
                                    .addPoint("MARCOS", 70, 80, 0, "Q");
    for (const char* livre : {"EST", "RÉ"})
        for (int i = 0; i < 2; ++i)
            desenho.addPoint("MARCOS", 500 + i, 500, 0, livre);
    for (int i = 0; i < 1000; ++i)
        desenho.addPoint("GRANDE", i, -100, 0, "N");
    for (const CampoDePonto& c : kCampos) {
        SCOPED_TRACE(c.campo);
        QDialog* d = abrir();
        escolherIndice(d, "locEquip", EstacaoTotal);
        QComboBox* campo = widget<QComboBox>(d, c.campo);
        ASSERT_NE(campo, nullptr);

        digitar(d, c.campo, QStringLiteral("p1"));
        EXPECT_EQ(texto(d, c.info), QStringLiteral("E 10,000 · N 20,000 · 3 pontos com este nome"));
        // The list row of a shared name carries the coordinates that tell it apart.
        escolherNaLista(d, c.campo, campo->findText(QStringLiteral("p1 — E 30,000 · N 40,000")));
        EXPECT_EQ(texto(d, c.info), QStringLiteral("E 30,000 · N 40,000 · 3 pontos com este nome"));
        digitar(d, c.campo, QStringLiteral("Z"));
        EXPECT_EQ(texto(d, c.info),
            QStringLiteral("<span style='color:#e53935'>nenhum ponto se chama Z; em uso: p1 (E "
                           "30,000 · N 40,000 · 3 pontos com este nome)</span>"));
        digitar(d, c.campo, QStringLiteral("q"));
        EXPECT_EQ(texto(d, c.info), QStringLiteral("E 70,000 · N 80,000"));
        digitar(d, c.campo, QStringLiteral("N"));
        EXPECT_EQ(
            texto(d, c.info), QStringLiteral("E 0,000 · N -100,000 · 1000 pontos com este nome"));
        // Away from every point: the free point, named like two of the drawing's.
        clicar(d, c.pegar);
        ASSERT_TRUE(desenho.click({1000, 1000}));
        EXPECT_EQ(texto(d, c.info), QStringLiteral("E 1.000,000 · N 1.000,000"));
        d->close();
        rodarEventos();
    }
}

// The table is made again only when what its lines come from changes: a name that matches no
// point, the chosen point's own name in other letters, or a click on the point already chosen
// leave the model as it was; a new point, a layer or the order remake it. The summary follows
// the equipment even where the lines stay.
TEST_F(LocacaoPonto, ATypedNameThatChangesNoPointRecomputesNothing)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 0, 0, 100, "EST-A")
                                    .addPoint("MARCOS", 0, -50, 100, "EST-B")
                                    .addPoint("ALVOS", 30, 40, 0, "P1")
                                    .addPoint("ALVOS", 30, 0, 0, "P2");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-A"));
    marcarCamadas(d, {"ALVOS"});
    ASSERT_NE(widget<QTableView>(d, "locTabela"), nullptr);
    const std::shared_ptr<int> refeitas = contarRefeitas(d);
    const QStringList antes = colunaDaTabela(d, 4);
    EXPECT_THAT(antes, ElementsAre("50,000", "30,000"));
    const QString fonte = texto(d, "locFonteInfo");

    teclar(d, "locEstacao", QStringLiteral("XYZ"));
    EXPECT_EQ(widget<QComboBox>(d, "locEstacao")->currentText(), QStringLiteral("EST-AXYZ"));
    for (const QString& t :
        {QStringLiteral("NINGUEM"), QStringLiteral(""), QStringLiteral(" est-a ")}) {
        SCOPED_TRACE(t.toStdString());
        digitar(d, "locEstacao", t);
    }
    clicar(d, "locPegarEstacao");
    ASSERT_TRUE(desenho.click({1, 1}));
    EXPECT_EQ(*refeitas, 0);
    EXPECT_EQ(colunaDaTabela(d, 4), antes);
    EXPECT_EQ(texto(d, "locFonteInfo"), fonte);
    EXPECT_EQ(texto(d, "locEstacaoInfo"), QStringLiteral("E 0,000 · N 0,000 · cota 100,000"));

    // RTK sets out the same lines from the same point; only the summary says otherwise.
    escolherIndice(d, "locEquip", Rtk);
    EXPECT_EQ(*refeitas, 0);
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("<b>2 ponto(s)</b> numerados na ordem de locação · percurso 40,0 m · "
                       "mais longe da base 50,0 m"));

    digitar(d, "locEstacao", QStringLiteral("EST-B"));
    EXPECT_EQ(*refeitas, 1);
    EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre("94,868", "58,310"));
    marcarCamadas(d, {"ALVOS", "MARCOS"});
    EXPECT_EQ(*refeitas, 2);
    escolherIndice(d, "locOrdem", Horario);
    EXPECT_EQ(*refeitas, 3);
}

// The backsight's field likewise: the angles are made again only for another backsight.
TEST_F(LocacaoPonto, ATypedBacksightThatChangesNoPointRecomputesNothing)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 0, 0, 100, "EST-A")
                                    .addPoint("MARCOS", 0, 80, 100, "RE-1")
                                    .addPoint("MARCOS", 80, 0, 100, "RE-2")
                                    .addPoint("ALVOS", 30, 40, 0, "P1");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-A"), QStringLiteral("RE-1"));
    marcarCamadas(d, {"ALVOS"});
    const std::shared_ptr<int> refeitas = contarRefeitas(d);
    // P1 lies at azimuth 36°52'12" from the station, RE-1 due north.
    EXPECT_THAT(colunaDaTabela(d, 3), ElementsAre("36°52'12\""));

    teclar(d, "locRe", QStringLiteral("Q"));
    EXPECT_EQ(widget<QComboBox>(d, "locRe")->currentText(), QStringLiteral("RE-1Q"));
    for (const QString& t :
        {QStringLiteral("NINGUEM"), QStringLiteral(""), QStringLiteral("re-1")}) {
        SCOPED_TRACE(t.toStdString());
        digitar(d, "locRe", t);
    }
    clicar(d, "locPegarRe");
    ASSERT_TRUE(desenho.click({0, 79}));
    EXPECT_EQ(*refeitas, 0);
    EXPECT_THAT(colunaDaTabela(d, 3), ElementsAre("36°52'12\""));
    EXPECT_EQ(texto(d, "locReInfo"), QStringLiteral("E 0,000 · N 80,000 · cota 100,000"));

    digitar(d, "locRe", QStringLiteral("RE-2"));
    EXPECT_EQ(*refeitas, 1);
    EXPECT_THAT(colunaDaTabela(d, 3), ElementsAre("306°52'12\""));
}

// A wheel notch (up for a positive count) at the centre of the widget, or at the point given, as
// the window system delivers it: to the widget under the mouse, spontaneous, so that one that
// ignores it hands it on to its parents.
void rodar(QWidget* sobre, int entalhes, std::optional<QPoint> onde = std::nullopt)
{
    QWidget* janela = sobre->window();
    const QPoint naJanela = sobre->mapTo(janela, onde.value_or(sobre->rect().center()));
    QWidget* alvo = janela->childAt(naJanela);
    if (!alvo)
        alvo = janela;
    const QPointF local = alvo->mapFrom(janela, naJanela);
    QWheelEvent roda(local, alvo->mapToGlobal(local), QPoint(), QPoint(0, 120 * entalhes),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&roda);
    QApplication::instance()->notify(alvo, &roda);
}

// Counts the wheel events that reach the widget itself.
class ContaRodas : public QObject {
public:
    explicit ContaRodas(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~ContaRodas() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }
    int rodas = 0;

private:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        rodas += o == w_ && e->type() == QEvent::Wheel;
        return false;
    }
    QPointer<QWidget> w_;
};

// A wheel notch over a point field with its list closed chooses nothing, over the text or over
// the arrow, up or down: the field, the point in use and the table stay, and the notch goes on
// to the dialog, as one over any other part of it does; nor does it take the focus. In the open
// list the wheel scrolls the names, and only a choice there changes the point.
TEST_F(LocacaoPonto, AWheelNotchOverAClosedPointFieldChoosesNothing)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 0, 0, 100, "A1")
                                    .addPoint("MARCOS", 10, 0, 100, "A2")
                                    .addPoint("ALVOS", 30, 40, 0, "P1");
    // Names enough for the open list to scroll.
    for (int i = 1; i <= 40; ++i)
        desenho.addPoint("OUTROS", 100 + i, 100, 0, QStringLiteral("B%1").arg(i));
    QDialog* d = abrir();
    ASSERT_NE(d, nullptr);
    marcarCamadas(d, {"ALVOS"});
    escolherIndice(d, "locEquip", EstacaoTotal);
    teste::teclarPonto(d, "locEstacao", QStringLiteral("A1"));
    teste::teclarPonto(d, "locRe", QStringLiteral("A2"));
    ContaRodas dialogo(d);
    const struct {
        const char* nome;
        Equip equip;
        const char* campo;
        const char* info;
    } casos[] = {
        {"base RTK", Rtk, "locEstacao", "locEstacaoInfo"},
        {"estação", EstacaoTotal, "locEstacao", "locEstacaoInfo"},
        {"ré", EstacaoTotal, "locRe", "locReInfo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        escolherIndice(d, "locEquip", c.equip);
        QComboBox* campo = widget<QComboBox>(d, c.campo);
        ASSERT_NE(campo, nullptr);
        const QString nome = campo->currentText();
        EXPECT_EQ(nome, std::string(c.campo) == "locRe" ? u"A2" : u"A1");
        const QString info = texto(d, c.info);
        EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre("50,000"));
        QWidget* foco = widget<QComboBox>(d, "locFonte");
        foco->setFocus();
        const std::shared_ptr<int> refeitas = contarRefeitas(d);
        const QPoint seta(campo->width() - 4, campo->height() / 2);
        for (const auto& [onde, parte] : {std::pair{std::optional<QPoint>(), "texto"},
                 std::pair{std::optional<QPoint>(seta), "seta"}}) {
            for (const int entalhes : {-1, 1}) {
                SCOPED_TRACE(std::string(parte) + (entalhes < 0 ? " para baixo" : " para cima"));
                const int antes = dialogo.rodas;
                rodar(campo, entalhes, onde);
                EXPECT_EQ(dialogo.rodas, antes + 1);
                EXPECT_EQ(campo->currentText(), nome);
                EXPECT_EQ(texto(d, c.info), info);
                EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre("50,000"));
                EXPECT_EQ(*refeitas, 0);
                EXPECT_EQ(d->focusWidget(), foco);
            }
        }
    }

    // The open list scrolls under the wheel and chooses nothing until a name is clicked.
    QComboBox* estacao = widget<QComboBox>(d, "locEstacao");
    const std::shared_ptr<int> refeitas = contarRefeitas(d);
    estacao->showPopup();
    QAbstractItemView* lista = estacao->view();
    ASSERT_TRUE(lista->isVisible());
    const int topo = lista->verticalScrollBar()->value();
    rodar(lista->viewport(), -1);
    EXPECT_GT(lista->verticalScrollBar()->value(), topo);
    EXPECT_TRUE(lista->isVisible());
    EXPECT_EQ(*refeitas, 0);
    const QModelIndex a2 = lista->model()->index(1, estacao->modelColumn());
    lista->scrollTo(a2);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(a2).center());
    EXPECT_EQ(estacao->currentText(), QStringLiteral("A2"));
    EXPECT_EQ(*refeitas, 1);
    EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre("44,721"));
}

TEST_F(LocacaoPonto, AClickTakesTheNearestPointWithinFiveMetresOrAFreePoint)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 100, 100, 812.5, "M1")
                                    .addPoint("MARCOS", 103, 104, 0, "M2")
                                    .addPoint("ALVOS", 150, 100, 815, "A1");
    QDialog* d = abrir();
    escolherIndice(d, "locEquip", EstacaoTotal);
    escolherIndice(d, "locOrdem", ComoNaLista);

    clicar(d, "locPegarEstacao");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(desenho.pendingPick(), PickKind::Point);
    EXPECT_EQ(host.lastStatus(),
        QStringLiteral("Locação — clique no ponto da estação (pega o ponto cadastrado mais "
                       "perto); Esc cancela"));
    // 5.0 m from M2 and farther from M1: M2.
    ASSERT_TRUE(desenho.click({108, 104}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(widget<QComboBox>(d, "locEstacao")->currentText(), QStringLiteral("M2"));
    EXPECT_EQ(texto(d, "locEstacaoInfo"), QStringLiteral("E 103,000 · N 104,000"));

    clicar(d, "locPegarRe");
    EXPECT_EQ(host.lastStatus(),
        QStringLiteral("Locação — clique no ponto da ré (pega o ponto cadastrado mais perto); "
                       "Esc cancela"));
    ASSERT_TRUE(desenho.click({100, 96}));
    EXPECT_EQ(widget<QComboBox>(d, "locRe")->currentText(), QStringLiteral("M1"));
    EXPECT_EQ(texto(d, "locReInfo"), QStringLiteral("E 100,000 · N 100,000 · cota 812,500"));

    // Farther than 5 m from every point: free points, without elevation.
    clicar(d, "locPegarEstacao");
    ASSERT_TRUE(desenho.click({120.25, 80.5}));
    EXPECT_EQ(widget<QComboBox>(d, "locEstacao")->currentText(), QStringLiteral("EST"));
    EXPECT_EQ(texto(d, "locEstacaoInfo"), QStringLiteral("E 120,250 · N 80,500"));
    clicar(d, "locPegarRe");
    ASSERT_TRUE(desenho.click({0, 0}));
    EXPECT_EQ(widget<QComboBox>(d, "locRe")->currentText(), QStringLiteral("RÉ"));
    // Every line then lacks its elevation difference, M1 included.
    EXPECT_THAT(colunaDaTabela(d, 5), ElementsAre("—", "—", "—"));
    EXPECT_THAT(colunaDaTabela(d, 1), ElementsAre("A1", "M1", "M2"));
}

TEST_F(LocacaoPonto, EscShowsTheDialogAgainUnchanged)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 100, 100, 812.5, "M1")
                                    .addOpenPolyline("LOTE", {{0, 0}, {10, 0}});
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("M1"));
    const QString antes = texto(d, "locEstacaoInfo");
    clicar(d, "locPegarEstacao");
    ASSERT_TRUE(desenho.cancelPick());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(texto(d, "locEstacaoInfo"), antes);
    clicar(d, "locPegarPolilinha");
    ASSERT_TRUE(desenho.cancelPick());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(widget<QComboBox>(d, "locFonte")->currentIndex(), 0);
}

// A pick still waiting when the dialog goes: its answer has nowhere to go and changes nothing.
TEST_F(LocacaoPonto, APickWhoseDialogIsGoneDoesNothing)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 100, 100, 812.5, "M1")
                                    .addOpenPolyline("LOTE", {{0, 0}, {10, 0}});
    for (const char* botao : {"locPegarEstacao", "locPegarRe", "locPegarPolilinha"}) {
        SCOPED_TRACE(botao);
        QDialog* d = abrir();
        escolherIndice(d, "locEquip", EstacaoTotal);
        escolherIndice(d, "locFonte", 1);
        clicar(d, botao);
        ASSERT_NE(desenho.pendingPick(), PickKind::None);
        d->close();
        rodarEventos();
        ASSERT_EQ(host.lastDialog(), nullptr);
        host.log().clear();
        EXPECT_TRUE(desenho.pendingPick() == PickKind::Point ? desenho.click({100, 100})
                                                             : desenho.click({5, 0}));
        EXPECT_TRUE(host.log().texts().isEmpty()) << host.log().texts().join(", ").toStdString();
        // Esc after the dialog went: the same.
        QDialog* outro = abrir();
        escolherIndice(outro, "locFonte", 1);
        clicar(outro, botao);
        outro->close();
        rodarEventos();
        host.log().clear();
        EXPECT_TRUE(desenho.cancelPick());
        EXPECT_TRUE(host.log().texts().isEmpty());
    }
}

// ---------------------------------------------------------------------------------------------
// Total station

// Python's atan2 on the same coordinates: per target the azimuth and the angle from the
// backsight as degree-minute-second texts (the total rounded once to whole seconds), and the
// distance with 3 decimals in the pt-BR style.
QList<QStringList> oraculoPython(
    const QPointF& estacao, const QPointF& re, const std::vector<QPointF>& alvos, QString& erro)
{
    static const char* const kScript = R"(
import math, sys
def az(de, dn):
    a = math.atan2(de, dn) * 180 / math.pi
    if a < 0: a += 360
    if a >= 360: a -= 360
    return a
def dms(a):
    r = math.fmod(a, 360.0)
    if r < 0: r += 360
    s = math.floor(r * 3600 + 0.5)
    if s >= 1296000: s -= 1296000
    return "%d\u00b0%02d'%02d\"" % (s // 3600, s % 3600 // 60, s % 60)
def br(x):
    return "{:,.3f}".format(x).replace(",", "X").replace(".", ",").replace("X", ".")
v = list(map(float, sys.argv[1:]))
e0, n0, er, nr = v[:4]
azre = az(er - e0, nr - n0)
for i in range(4, len(v), 2):
    de, dn = v[i] - e0, v[i + 1] - n0
    a = az(de, dn)
    print(dms(a) + "|" + dms(math.fmod(a - azre + 720, 360)) + "|" + br(math.hypot(de, dn)))
)";
    QStringList args{QStringLiteral("-c"), QString::fromUtf8(kScript)};
    const auto num = [](double v) { return QString::number(v, 'g', 17); };
    args << num(estacao.x()) << num(estacao.y()) << num(re.x()) << num(re.y());
    for (const QPointF& p : alvos)
        args << num(p.x()) << num(p.y());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        erro = QStringLiteral("python3 failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QList<QStringList> r;
    for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!linha.isEmpty())
            r << linha.split('|');
    return r;
}

TEST_F(LocacaoEstacaoTotal, AnglesAndDistancesAgreeWithPythonsAtan2)
{
    // UTM magnitudes; targets all round the station, one a hair off north, one on the station.
    const QPointF estacao(702345.123, 7401234.567);
    const QPointF re(702401.871, 7401302.214);
    const std::vector<QPointF> alvos = {{702389.456, 7401278.901}, {702345.1231, 7401334.567},
        {702310.002, 7401199.998}, {702245.5, 7401250.75}, {702350.0, 7401100.0},
        {702999.999, 7401234.567}, {702345.123, 7401234.567}, {702345.12299, 7401290.0}};
    RecordingDrawing& desenho = host.openDrawing();
    desenho.addPoint("MARCOS", estacao.x(), estacao.y(), 812.345, "EST-A")
        .addPoint("MARCOS", re.x(), re.y(), 815.1, "RÉ-1");
    for (size_t i = 0; i < alvos.size(); ++i)
        desenho.addPoint("ALVOS", alvos[i].x(), alvos[i].y(), 810.0 + double(i),
            QStringLiteral("A%1").arg(i + 1));
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-A"), QStringLiteral("RÉ-1"));
    marcarCamadas(d, {"ALVOS"});
    ASSERT_EQ(
        widget<QListWidget>(d, "locCamadas")->item(0)->text(), QStringLiteral("ALVOS  (8 pontos)"));

    QString erro;
    std::vector<QPointF> semAEstacao = alvos;
    semAEstacao.erase(semAEstacao.begin() + 6);
    const QList<QStringList> python = oraculoPython(estacao, re, semAEstacao, erro);
    ASSERT_EQ(python.size(), 7) << erro.toStdString();
    // The target on the station is left out and the numbering has no gap.
    ASSERT_EQ(linhas(d), 7);
    EXPECT_THAT(colunaDaTabela(d, 0), ElementsAre("1", "2", "3", "4", "5", "6", "7"));
    EXPECT_THAT(colunaDaTabela(d, 1), ElementsAre("A1", "A2", "A3", "A4", "A5", "A6", "A8"));
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        const QStringList l = linhaDaTabela(d, r);
        EXPECT_EQ(l.mid(2, 3), python[r]);
    }
    EXPECT_EQ(linhaDaTabela(d, 0),
        (QStringList{"1", "A1", python[0][0], python[0][1], python[0][2], "-2,345", "702.389,456",
            "7.401.278,901"}));
    EXPECT_EQ(linhaDaTabela(d, 6).at(5), QStringLiteral("+4,655"));
    // The backsight's own azimuth, which the crew zeroes on.
    const QString azimuteRe = oraculoPython(estacao, re, {re}, erro).value(0).value(0);
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("<b>7 ponto(s)</b> · distância máxima 654,9 m · azimute da ré %1 — zere o "
                       "aparelho na ré")
            .arg(azimuteRe));
    EXPECT_EQ(
        texto(d, "locReInfo"), QStringLiteral("E 702.401,871 · N 7.401.302,214 · cota 815,100"));

    // Clockwise from the backsight: the angle column ascends.
    escolherIndice(d, "locOrdem", Horario);
    const QStringList angulos = colunaDaTabela(d, 3);
    for (int i = 1; i < angulos.size(); ++i)
        EXPECT_LE(Locacao::paraGraus(angulos[i - 1]), Locacao::paraGraus(angulos[i])) << i;
    QStringList deles;
    for (const QStringList& p : python)
        deles << p[1];
    EXPECT_THAT(angulos, ::testing::UnorderedElementsAreArray(deles));
}

TEST_F(LocacaoEstacaoTotal, WithoutABacksightItAsksForOneOrZeroesOnNorth)
{
    host.openDrawing()
        .addPoint("MARCOS", 1000, 2000, 0, "EST")
        .addPoint("ALVOS", 1000, 2100, 0, "N1")
        .addPoint("ALVOS", 1100, 2000, 0, "L1");
    QDialog* d = abrir();
    escolherIndice(d, "locEquip", EstacaoTotal);
    digitar(d, "locEstacao", QStringLiteral("EST"));
    EXPECT_EQ(linhas(d), 0);
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("Escolha a ré (ponto visado para zerar o ângulo) ou marque <b>Sem ré</b>."));
    EXPECT_EQ(texto(d, "locReInfo"),
        QStringLiteral("<span style='color:#e53935'>escolha um ponto</span>"));

    semRe(d, true);
    EXPECT_EQ(texto(d, "locReInfo"), QStringLiteral("—"));
    EXPECT_THAT(colunaDaTabela(d, 1), ElementsAre("L1", "N1"));
    // Angles are the azimuths: east 90°, north 0°.
    EXPECT_THAT(colunaDaTabela(d, 2), ElementsAre("90°00'00\"", "0°00'00\""));
    EXPECT_EQ(colunaDaTabela(d, 3), colunaDaTabela(d, 2));
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("<b>2 ponto(s)</b> · distância máxima 100,0 m · ângulos = azimutes "
                       "(aparelho zerado no norte)"));
}

TEST_F(LocacaoEstacaoTotal, ElevationDifferencesCarryTheirSign)
{
    host.openDrawing()
        .addPoint("MARCOS", 0, 0, 100, "EST")
        .addPoint("ALVOS", 10, 0, 100, "IGUAL")
        .addPoint("ALVOS", 20, 0, 98.766, "ABAIXO")
        .addPoint("ALVOS", 30, 0, 101.25, "ACIMA")
        .addPoint("ALVOS", 40, 0, 99.9996, "QUASE")
        .addPoint("ALVOS", 50, 0, 0, "SEM")
        .addPoint("ALVOS", 60, 0, kNaN, "NAN");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST"));
    marcarCamadas(d, {"ALVOS"});
    EXPECT_THAT(
        colunaDaTabela(d, 1), ElementsAre("ABAIXO", "ACIMA", "IGUAL", "NAN", "QUASE", "SEM"));
    EXPECT_THAT(
        colunaDaTabela(d, 5), ElementsAre("-1,234", "+1,250", "+0,000", "—", "+0,000", "—"));
    EXPECT_THAT(colunaDaTabela(d, 4),
        ElementsAre("20,000", "30,000", "10,000", "60,000", "40,000", "50,000"));
    // Every column but the name is aligned right.
    const QAbstractItemModel* m = modeloDaTabela(d);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(m->index(0, c).data(Qt::TextAlignmentRole).toInt(),
            c == 1 ? 0 : int(Qt::AlignRight | Qt::AlignVCenter))
            << c;
}

// ---------------------------------------------------------------------------------------------
// RTK

TEST_F(LocacaoRtk, RouteLengthAndFarthestPointFromTheBase)
{
    host.openDrawing()
        .addPoint("BASE", 0, 0, 0, "B")
        .addPoint("ALVOS", 30, 40, 0, "P1")
        .addPoint("ALVOS", 30, 0, 0, "P2")
        .addPoint("ALVOS", 0, 0.5, 0, "P3");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("B"));
    // P1 → P2 → P3: 40 + 30.004 m; P1 is 50 m from the base.
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("<b>3 ponto(s)</b> numerados na ordem de locação · percurso 70,0 m · mais "
                       "longe da base 50,0 m"));
    marcarCamadas(d, {"BASE"});
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("<b>0 ponto(s)</b> numerados na ordem de locação · percurso 0,0 m · mais "
                       "longe da base 0,0 m"));
    EXPECT_EQ(linhas(d), 0);
}

// Total station on RÉ-1, then RTK: no output names the backsight or turns an angle from it.
TEST_F(LocacaoRtk, SwitchingToRtkClearsTheBacksightInEveryOutput)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 1000, 2000, 500, "EST-1")
                                    .addPoint("MARCOS", 1000, 1900, 0, "RÉ-1")
                                    .addPoint("ALVOS", 1100, 2000, 501, "L1");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-1"), QStringLiteral("RÉ-1"));
    marcarCamadas(d, {"ALVOS"});
    // Zeroed on the backsight due south, the point due east is 270° on.
    EXPECT_THAT(linhaDaTabela(d, 0).mid(1, 3), ElementsAre("L1", "90°00'00\"", "270°00'00\""));
    const QString comRe = caminhoTemporario(QStringLiteral("com-re.xlsx"));
    host.answerSaveWith(comRe);
    clicar(d, "locExcel");
    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(comRe, abas, erro)) << erro.toStdString();
    EXPECT_EQ(abas.at(0).linhas.at(1).at(3).valor.toString(), QStringLiteral("Ré: RÉ-1"));

    escolherIndice(d, "locEquip", Rtk);
    EXPECT_EQ(texto(d, "locReInfo"), QStringLiteral("—"));
    EXPECT_THAT(linhaDaTabela(d, 0).mid(1, 3), ElementsAre("L1", "90°00'00\"", "90°00'00\""));
    EXPECT_EQ(texto(d, "locResumo"),
        QStringLiteral("<b>1 ponto(s)</b> numerados na ordem de locação · percurso 0,0 m · mais "
                       "longe da base 100,0 m"));

    const QString semRe = caminhoTemporario(QStringLiteral("sem-re.xlsx"));
    host.answerSaveWith(semRe);
    clicar(d, "locExcel");
    ASSERT_TRUE(teste::lerXlsx(semRe, abas, erro)) << erro.toStdString();
    const std::vector<teste::CelulaLida>& topo = abas.at(0).linhas.at(1);
    EXPECT_EQ(topo.at(3).valor.toString(), QStringLiteral("Ré: norte da quadrícula"));
    const std::vector<teste::CelulaLida>& l1 = abas.at(0).linhas.at(2);
    EXPECT_EQ(l1.at(3).valor.toString(), QStringLiteral("90°00'00\""));
    EXPECT_DOUBLE_EQ(l1.at(4).valor.toDouble(), 90.0);

    clicar(d, "locDesenhar");
    EXPECT_EQ(desenho.entityCount(kCamadaLinhas), 0);
    EXPECT_EQ(desenho.textsOn(kCamadaOrdem).back().texto, QStringLiteral("BASE"));

    clicar(d, "locQuadro");
    ASSERT_EQ(desenho.tables().size(), 1u);
    EXPECT_EQ(desenho.tables()[0].title, QStringLiteral("LOCAÇÃO RTK — BASE EST-1"));
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Sources

QJsonArray xy(double x, double y)
{
    return QJsonArray{x, y};
}

// The worked axis of the targets' tests: east from (0, 0) to the PI (100, 0), north to
// (100, 100), radius 50 m (PC at 50 m, PT at 128.54 m, 178.54 m in all); the grade rises 4 % to
// the PVI at 100 m, 104 m, and falls 5 %, with a 40 m vertical curve. The PVIs are stored out of
// order.
QJsonObject eixoTrabalhado()
{
    return QJsonObject{
        {"eixo", QJsonArray{xy(0, 0), xy(100, 0), xy(100, 100)}},
        {"raios", QJsonArray{0, 50, 0}},
        {"pvis",
            QJsonArray{QJsonObject{{"d", 180}, {"z", 100}, {"L", 0}},
                QJsonObject{{"d", 0}, {"z", 100}, {"L", 0}},
                QJsonObject{{"d", 100}, {"z", 104}, {"L", 40}}}},
        {"esp", 20},
    };
}

TEST_F(LocacaoFontes, StationsOfTheStoredAxisWithTheirGradeDifferences)
{
    host.openDrawing()
        .addPoint("MARCOS", 50, -30, 101, "EST-A")
        .storeObject(QStringLiteral("topoPerfil"), eixoTrabalhado());
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-A"));
    EXPECT_FALSE(host.log().texts().join(' ').contains(QStringLiteral("storedObject")));
    escolherIndice(d, "locFonte", 2);
    EXPECT_EQ(host.log().last(QStringLiteral("storedObject")), QStringList{"topoPerfil"});
    EXPECT_EQ(texto(d, "locFonteInfo"),
        QStringLiteral("12 estacas do eixo de 178,54 m — Δ cota até a cota do greide"));
    EXPECT_THAT(colunaDaTabela(d, 1),
        ElementsAre("E0", "E1", "E2", "E2+10,00 (PC1)", "E3", "E4", "E5", "E6", "E6+8,54 (PT1)",
            "E7", "E8", "E8+18,54"));
    // Grade minus the station's 101 m: 100 + 0.04·d on the rising grade, the parabola
    // 103.2 + 0.04·t − 0.09/80·t² (t from 80 m) within the vertical curve, 104 − 0.05·(d − 100)
    // beyond it; the PT lies at 50 + 25π m.
    EXPECT_THAT(colunaDaTabela(d, 5),
        ElementsAre("-1,000", "-0,200", "+0,600", "+1,000", "+1,400", "+2,200", "+2,550", "+2,000",
            "+1,573", "+1,000", "+0,000", "-0,927"));
    // E2+10,00 is the PC at (50, 0), 30 m north of the station.
    EXPECT_THAT(linhaDaTabela(d, 3).mid(2, 3), ElementsAre("0°00'00\"", "0°00'00\"", "30,000"));
    EXPECT_THAT(linhaDaTabela(d, 8).mid(6, 2), ElementsAre("100,000", "50,000"));
}

TEST_F(LocacaoFontes, AHostileStoredIntervalGivesNoStationsAtOnceAndSaysWhy)
{
    QJsonObject perfil = eixoTrabalhado();
    perfil["esp"] = 1e-12;
    host.openDrawing()
        .addPoint("MARCOS", 50, -30, 101, "EST-A")
        .storeObject(QStringLiteral("topoPerfil"), perfil);
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-A"));
    escolherIndice(d, "locFonte", 2);
    EXPECT_EQ(linhas(d), 0);
    EXPECT_EQ(texto(d, "locFonteInfo"),
        QStringLiteral("0 estacas do eixo de 178,54 m — Δ cota até a cota do greide<br><span "
                       "style='color:#e53935'>Nenhuma estaca: o intervalo guardado no eixo daria "
                       "mais de 100.000 estacas, o limite da locação.</span>"));
}

TEST_F(LocacaoFontes, APickedPolylineSwitchesTheSourceAndNamesItsVertices)
{
    RecordingDrawing& desenho
        = host.openDrawing()
              .addPoint("MARCOS", 0, -10, 0, "EST")
              .addPoint("MARCOS", 20, 0.004, 99.5, "CANTO")
              .addClosedPolyline("LOTE", {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST"));
    escolherIndice(d, "locFonte", 1);
    EXPECT_EQ(texto(d, "locFonteInfo"),
        QStringLiteral("Clique em <b>Escolher a polilinha</b> (lote, plataforma, divisa)."));
    EXPECT_EQ(linhas(d), 0);
    clicar(d, "locPegarPolilinha");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(desenho.pendingPick(), PickKind::Polyline);
    EXPECT_EQ(host.lastStatus(),
        QStringLiteral("Locação — clique na polilinha (lote, plataforma, divisa); Esc cancela"));
    escolherIndice(d, "locFonte", 0);
    ASSERT_TRUE(desenho.click({10, 0.2}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(widget<QComboBox>(d, "locFonte")->currentIndex(), 1);
    EXPECT_EQ(texto(d, "locFonteInfo"),
        QStringLiteral("4 vértice(s) da polilinha — com nome do ponto quando há ponto cadastrado "
                       "no vértice"));
    EXPECT_THAT(colunaDaTabela(d, 1), ElementsAre("V1", "CANTO", "V3", "V4"));
    // The vertex's position, the point's name.
    EXPECT_THAT(linhaDaTabela(d, 1).mid(6, 2), ElementsAre("20,000", "0,000"));
}

// ---------------------------------------------------------------------------------------------
// Lines in the drawing

TEST_F(LocacaoDesenho, TotalStationLinesLabelsNumbersAndOrder)
{
    // Targets due north, west, south and north-west of the station, 100 to 141 m away.
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 1000, 2000, 0, "EST")
                                    .addPoint("ALVOS", 1000, 2100, 0, "N")
                                    .addPoint("ALVOS", 900, 2000, 0, "O")
                                    .addPoint("ALVOS", 1000, 1900, 0, "S")
                                    .addPoint("ALVOS", 900, 2100, 0, "NO")
                                    .addLayer(kCamadaLinhas)
                                    .addPoint(kCamadaLinhas, 5, 5, 0, "VELHO");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST"));
    // Only ALVOS: MARCOS and the old stake-out layer out.
    QListWidget* camadas = widget<QListWidget>(d, "locCamadas");
    for (int i = 0; i < camadas->count(); ++i)
        camadas->item(i)->setCheckState(
            camadas->item(i)->data(Qt::UserRole) == QStringLiteral("ALVOS") ? Qt::Checked
                                                                            : Qt::Unchecked);
    ASSERT_EQ(linhas(d), 4);
    host.log().clear();
    clicar(d, "locDesenhar");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
    EXPECT_THAT(host.log().texts(),
        ElementsAre(QStringLiteral("clearLayer(LOCAÇÃO)"),
            QStringLiteral("ensureLayer(LOCAÇÃO - ORDEM, #ff00e5ff)"),
            QStringLiteral("ensureLayer(LOCAÇÃO, #ffffb300)"), QStringLiteral("addPolylines(5)"),
            QStringLiteral("addTexts(9)"), QStringLiteral("refreshDrawing()"),
            QStringLiteral("showStatus(Locação — 4 linha(s) de locação na camada LOCAÇÃO e a "
                           "ordem na camada LOCAÇÃO - ORDEM.)")));
    EXPECT_EQ(desenho.entityCount(kCamadaLinhas), 8); // the old point is gone

    // The order runs from the station through the points as listed.
    const std::vector<BrivantoLinha> ordem = desenho.polylinesOn(kCamadaOrdem);
    ASSERT_EQ(ordem.size(), 1u);
    EXPECT_THAT(ordem[0].vertices,
        ElementsAre(QPointF(1000, 2000), QPointF(1000, 2100), QPointF(900, 2100),
            QPointF(900, 2000), QPointF(1000, 1900)));
    EXPECT_EQ(ordem[0].cor, QColor(QStringLiteral("#00e5ff")));
    EXPECT_EQ(ordem[0].estilo, 1);

    // Numbers: the typical walk (100, 100, 141 m) caps their height at 10; the station label
    // hangs below and right of the station.
    const std::vector<BrivantoTexto> numeros = desenho.textsOn(kCamadaOrdem);
    ASSERT_EQ(numeros.size(), 5u);
    EXPECT_EQ(numeros[0].texto, QStringLiteral("1"));
    EXPECT_EQ(numeros[0].posicao, QPointF(1004, 2104));
    EXPECT_EQ(numeros[0].altura, 10.0);
    EXPECT_EQ(numeros[0].alinhamentoH, 0);
    EXPECT_EQ(numeros[0].alinhamentoV, 1);
    EXPECT_EQ(numeros[3].texto, QStringLiteral("4"));
    EXPECT_EQ(numeros[4].texto, QStringLiteral("ESTAÇÃO"));
    EXPECT_EQ(numeros[4].posicao, QPointF(1004, 1996));
    EXPECT_EQ(numeros[4].alinhamentoV, 3);
    EXPECT_EQ(numeros[4].cor, QColor(QStringLiteral("#00e5ff")));

    // One sight per point with its label at mid-line, readable from the left.
    const std::vector<BrivantoLinha> visadas = desenho.polylinesOn(kCamadaLinhas);
    ASSERT_EQ(visadas.size(), 4u);
    EXPECT_THAT(visadas[2].vertices, ElementsAre(QPointF(1000, 2000), QPointF(900, 2000)));
    EXPECT_EQ(visadas[1].cor, QColor(QStringLiteral("#ffb300")));
    const std::vector<BrivantoTexto> rotulos = desenho.textsOn(kCamadaLinhas);
    ASSERT_EQ(rotulos.size(), 4u);
    const struct {
        const char16_t* texto;
        QPointF meio;
        double angulo;
    } esperados[] = {
        {u"N  0°00'00\"  100,00 m", {1000, 2050}, 90},
        {u"NO  315°00'00\"  141,42 m", {950, 2050}, -45},
        {u"O  270°00'00\"  100,00 m", {950, 2000}, 0},
        {u"S  180°00'00\"  100,00 m", {1000, 1950}, -90},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rotulos[i].texto, QString::fromUtf16(esperados[i].texto));
        EXPECT_EQ(rotulos[i].posicao, esperados[i].meio);
        EXPECT_NEAR(rotulos[i].angulo, esperados[i].angulo, 1e-12);
        EXPECT_NEAR(rotulos[i].altura, 100.0 * std::sqrt(2.0) / 80.0, 1e-12);
        EXPECT_EQ(rotulos[i].cor, QColor(QStringLiteral("#ffe082")));
        EXPECT_EQ(rotulos[i].alinhamentoH, 1);
        EXPECT_EQ(rotulos[i].alinhamentoV, 0);
    }

    // Drawing again replaces the earlier stake-out.
    clicar(d, "locDesenhar");
    EXPECT_EQ(desenho.entityCount(kCamadaLinhas), 8);
    EXPECT_EQ(desenho.entityCount(kCamadaOrdem), 6);
}

TEST_F(LocacaoDesenho, TextHeightsFollowTheSightsAndTheWalk)
{
    struct Caso {
        const char* nome;
        std::vector<QPointF> alvos;
        double rotulo;
        double numero;
    };
    const std::vector<Caso> casos = {
        {"one point 10 m away", {{0, 10}}, 0.3, 0.3},
        {"one point 400 m away", {{0, 400}}, 5.0, 5.0},
        {"one point 2000 m away", {{0, 2000}}, 10.0, 10.0},
        {"two points 50 m apart", {{0, 10}, {50, 10}}, std::sqrt(2600.0) / 80.0, 9.0},
        {"two points 100 m apart", {{0, 10}, {100, 10}}, 10.0 * std::sqrt(101.0) / 80.0, 10.0},
        {"two points 0.5 m apart", {{0, 10}, {0.5, 10}}, 0.3, 0.2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RecordingDrawing& desenho = host.openDrawing().addPoint("MARCOS", 0, 0, 0, "EST");
        for (size_t i = 0; i < c.alvos.size(); ++i)
            desenho.addPoint(
                "ALVOS", c.alvos[i].x(), c.alvos[i].y(), 0, QStringLiteral("A%1").arg(i + 1));
        QDialog* d = abrirEstacaoTotal(QStringLiteral("EST"));
        clicar(d, "locDesenhar");
        const std::vector<BrivantoTexto> rotulos = desenho.textsOn(kCamadaLinhas);
        const std::vector<BrivantoTexto> numeros = desenho.textsOn(kCamadaOrdem);
        ASSERT_EQ(rotulos.size(), c.alvos.size());
        EXPECT_NEAR(rotulos.back().altura, c.rotulo, 1e-12);
        EXPECT_NEAR(numeros.front().altura, c.numero, 1e-12);
        d->close();
        rodarEventos();
    }
}

TEST_F(LocacaoDesenho, RtkWithOnePointDrawsItsNumberAndTheBaseOnly)
{
    RecordingDrawing& desenho
        = host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B").addPoint("ALVOS", 30, 40, 0, "P1");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("B"));
    clicar(d, "locDesenhar");
    EXPECT_TRUE(desenho.polylines().empty());
    EXPECT_EQ(desenho.layer(kCamadaLinhas), nullptr);
    const std::vector<BrivantoTexto> textos = desenho.textsOn(kCamadaOrdem);
    ASSERT_EQ(textos.size(), 2u);
    EXPECT_EQ(textos[0].texto, QStringLiteral("1"));
    // One point: the number is as tall as the label would be, 50 / 80 m.
    EXPECT_EQ(textos[0].altura, 0.625);
    EXPECT_EQ(textos[0].posicao, QPointF(30.25, 40.25));
    EXPECT_EQ(textos[1].texto, QStringLiteral("BASE"));
    EXPECT_EQ(host.log().count(QStringLiteral("addPolylines")), 1);
    EXPECT_EQ(host.lastStatus(),
        QStringLiteral("Locação RTK — polilinha da ordem (1 a 1) na camada LOCAÇÃO - ORDEM."));
}

// Nothing to lay out: every output ends quietly.
TEST_F(LocacaoDesenho, OutputsWithoutLinesDoNothing)
{
    RecordingDrawing& desenho = host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B");
    QDialog* d = abrir();
    host.answerSaveWith(caminhoTemporario(QStringLiteral("nunca.xlsx")));
    host.answerSaveWith(caminhoTemporario(QStringLiteral("nunca.txt")));
    for (const bool comEstacao : {false, true}) {
        if (comEstacao)
            digitar(d, "locEstacao", QStringLiteral("B")); // a base, but only itself to set out
        host.log().clear();
        for (const char* botao : {"locDesenhar", "locExcel", "locColetora", "locQuadro"})
            clicar(d, botao);
        EXPECT_TRUE(host.log().texts().isEmpty()) << host.log().texts().join(", ").toStdString();
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(desenho.tables().empty());
    EXPECT_TRUE(host.errors().empty());
}

// ---------------------------------------------------------------------------------------------
// The table in the drawing

TEST_F(LocacaoQuadro, TotalStationTableClosesTheDialog)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 0, 0, 100, "EST-1")
                                    .addPoint("MARCOS", 0, -50, 0, "RÉ-1")
                                    .addPoint("ALVOS", 30, 40, 100, "P1")
                                    .addPoint("ALVOS", -300, 0, 0, "P2");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-1"), QStringLiteral("RÉ-1"));
    marcarCamadas(d, {"ALVOS"});
    host.log().clear();
    clicar(d, "locQuadro");
    rodarEventos();
    EXPECT_EQ(host.lastDialog(), nullptr);
    ASSERT_EQ(desenho.tables().size(), 1u);
    const host::Table& t = desenho.tables()[0];
    EXPECT_EQ(t.title, QStringLiteral("LOCAÇÃO — ESTAÇÃO EST-1 · RÉ RÉ-1"));
    EXPECT_THAT(t.header,
        ElementsAre(QStringLiteral("Nº"), QStringLiteral("PONTO"), QStringLiteral("AZIMUTE"),
            QStringLiteral("ÂNGULO HORÁRIO"), QStringLiteral("DISTÂNCIA (m)"),
            QStringLiteral("Δ COTA (m)")));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_THAT(t.rows[0],
        ElementsAre("1", "P1", "36°52'12\"", "216°52'12\"", "50,000", QStringLiteral("+0,000")));
    EXPECT_THAT(t.rows[1],
        ElementsAre("2", "P2", "270°00'00\"", "90°00'00\"", "300,000", QStringLiteral("—")));
    // Twice the longest sight, 600, over 150.
    EXPECT_EQ(t.textHeight, 4.0);
    EXPECT_THAT(host.log().texts(),
        ElementsAre(QStringLiteral("insertTable(LOCAÇÃO — ESTAÇÃO EST-1 · RÉ RÉ-1, 6, 2, 4)"),
            QStringLiteral("showStatus(Locação — clique no desenho para posicionar o quadro)")));
}

TEST_F(LocacaoQuadro, GridNorthAndRtkTables)
{
    RecordingDrawing& desenho = host.openDrawing()
                                    .addPoint("MARCOS", 702000.5, 7400000.25, 812.3456, "BASE-1")
                                    .addPoint("ALVOS", 702010.5, 7400000.25, 0, "SEM")
                                    .addPoint("ALVOS", 702000.5, 7400020.25, 815.5, "COM");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("BASE-1"), QString(), PeloNome);
    marcarCamadas(d, {"ALVOS"});
    clicar(d, "locQuadro");
    ASSERT_EQ(desenho.tables().size(), 1u);
    EXPECT_EQ(desenho.tables()[0].title, QStringLiteral("LOCAÇÃO — ESTAÇÃO BASE-1 · RÉ NORTE"));
    // Short sights: the floor of 60 for S.
    EXPECT_EQ(desenho.tables()[0].textHeight, 0.5);

    // RTK, the base without elevation: a target still shows its own elevation.
    desenho.addPoint("MARCOS", 702000.5, 7399990.25, 0, "BASE-2");
    d = abrir();
    escolherIndice(d, "locEquip", Rtk);
    marcarCamadas(d, {"ALVOS"});
    digitar(d, "locEstacao", QStringLiteral("BASE-1"));
    clicar(d, "locQuadro");
    ASSERT_EQ(desenho.tables().size(), 2u);
    const host::Table& rtk = desenho.tables()[1];
    EXPECT_EQ(rtk.title, QStringLiteral("LOCAÇÃO RTK — BASE BASE-1"));
    EXPECT_THAT(rtk.header, ElementsAre("Nº", "PONTO", "N (m)", "E (m)", "COTA (m)"));
    ASSERT_EQ(rtk.rows.size(), 3u);
    EXPECT_THAT(
        rtk.rows[0], ElementsAre("BASE", "BASE-1", "7.400.000,2500", "702.000,5000", "812,346"));
    EXPECT_THAT(rtk.rows[1], ElementsAre("1", "COM", "7.400.020,2500", "702.000,5000", "815,500"));
    EXPECT_THAT(rtk.rows[2],
        ElementsAre("2", "SEM", "7.400.000,2500", "702.010,5000", QStringLiteral("—")));

    d = abrir();
    marcarCamadas(d, {"ALVOS"});
    digitar(d, "locEstacao", QStringLiteral("BASE-2"));
    clicar(d, "locQuadro");
    ASSERT_EQ(desenho.tables().size(), 3u);
    EXPECT_THAT(desenho.tables()[2].rows[0].mid(4), ElementsAre(QStringLiteral("—")));
    EXPECT_THAT(desenho.tables()[2].rows[1].mid(4), ElementsAre("815,500"));
}

TEST_F(LocacaoQuadro, TextHeightIsTwiceTheLongestSightOver150ToTheHalf)
{
    const struct {
        double dmax;
        double altura;
    } casos[] = {{10, 0.5}, {30, 0.5}, {300, 4}, {3000, 40}, {10000, 50}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dmax);
        RecordingDrawing& desenho = host.openDrawing()
                                        .addPoint("MARCOS", 0, 0, 0, "EST")
                                        .addPoint("ALVOS", c.dmax, 0, 0, "P");
        abrirEstacaoTotal(QStringLiteral("EST"));
        clicar(host.lastDialog(), "locQuadro");
        ASSERT_EQ(desenho.tables().size(), 1u);
        EXPECT_EQ(desenho.tables()[0].textHeight, c.altura);
        rodarEventos();
    }
}

// ---------------------------------------------------------------------------------------------
// The workbook

TEST_F(LocacaoPlanilha, ReadBackByOpenpyxl)
{
    host.openDrawing()
        .addPoint("MARCOS", 1000, 2000, 100, "P 12/A")
        .addPoint("MARCOS", 1000, 2100, 0, "RÉ")
        .addPoint("ALVOS", 1030, 2040, 101.5, "Q1")
        .addPoint("ALVOS", 1000, 1990, 0, "Q2");
    QDialog* d = abrirEstacaoTotal(QStringLiteral("P 12/A"), QStringLiteral("RÉ"));
    marcarCamadas(d, {"ALVOS"});
    const QString base = caminhoTemporario(QStringLiteral("Locação tabela"));
    host.answerSaveWith(base);
    clicar(d, "locExcel");
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(d->isVisible());
    const QStringList pergunta = host.log().last(QStringLiteral("askSaveFileName"));
    ASSERT_EQ(pergunta.size(), 4);
    EXPECT_EQ(pergunta.mid(1),
        (QStringList{QStringLiteral("Salvar tabela de locação"),
            QStringLiteral("Locacao P 12_A.xlsx"), QStringLiteral("Planilha do Excel (*.xlsx)")}));
    const QString caminho = base + QStringLiteral(".xlsx");
    EXPECT_EQ(host.lastStatus(), QStringLiteral("Locação — planilha salva em ") + caminho);
    EXPECT_EQ(host.savedSpreadsheets(), QStringList{caminho});

    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 1u);
    EXPECT_EQ(abas[0].nome, QStringLiteral("Locação"));
    ASSERT_EQ(abas[0].linhas.size(), 4u);
    EXPECT_EQ(abas[0].linhas[1][0].valor.toString(), QStringLiteral("Estação: P 12/A"));
    EXPECT_EQ(abas[0].linhas[1][3].valor.toString(), QStringLiteral("Ré: RÉ"));
    // Q1: azimuth atan2(30, 40) = 36.8699°, zeroed on the backsight due north; 50 m; +1.5 m.
    const std::vector<teste::CelulaLida>& q1 = abas[0].linhas[2];
    EXPECT_EQ(q1[0].valor.toString(), QStringLiteral("Q1"));
    EXPECT_EQ(q1[1].valor.toString(), QStringLiteral("36°52'12\""));
    EXPECT_NEAR(q1[2].valor.toDouble(), std::atan2(30.0, 40.0) * 180.0 / kPi, 1e-6);
    EXPECT_NEAR(q1[4].valor.toDouble(), std::atan2(30.0, 40.0) * 180.0 / kPi, 1e-6);
    EXPECT_EQ(q1[5].valor.toDouble(), 50.0);
    EXPECT_EQ(q1[6].valor.toDouble(), 1.5);
    EXPECT_EQ(q1[7].valor.toDouble(), 1030.0);
    EXPECT_EQ(q1[8].valor.toDouble(), 2040.0);
    // Q2 has no elevation: no difference, no elevation.
    const std::vector<teste::CelulaLida>& q2 = abas[0].linhas[3];
    EXPECT_EQ(q2[3].valor.toString(), QStringLiteral("180°00'00\""));
    EXPECT_EQ(q2[6].tipo, QString());
    EXPECT_EQ(q2[9].tipo, QString());
}

TEST_F(LocacaoPlanilha, ExtensionCancelAndFailure)
{
    host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B").addPoint("ALVOS", 5, 5, 0, "P");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("B"));

    const QString maiusculo = caminhoTemporario(QStringLiteral("LOCACAO.XLSX"));
    host.answerSaveWith(maiusculo);
    clicar(d, "locExcel");
    EXPECT_EQ(host.savedSpreadsheets().back(), maiusculo);
    EXPECT_TRUE(QFile::exists(maiusculo));

    // Cancelled: nothing more.
    host.log().clear();
    clicar(d, "locExcel");
    EXPECT_THAT(host.log().texts(),
        ElementsAre(QStringLiteral("askSaveFileName(")
            + QStringLiteral("0x%1").arg(quintptr(d), 0, 16)
            + QStringLiteral(", Salvar tabela de locação, Locacao B.xlsx, Planilha do Excel "
                             "(*.xlsx))")));

    // A folder that is a file: the writer's message, nothing reported as saved.
    const QString arquivo = caminhoTemporario(QStringLiteral("nao-e-pasta"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    host.answerSaveWith(arquivo + QStringLiteral("/locacao"));
    clicar(d, "locExcel");
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.errors()[0].parent, d);
    EXPECT_EQ(host.errors()[0].title, QStringLiteral("Locação"));
    EXPECT_TRUE(host.errors()[0].text.startsWith(
        QStringLiteral("Não foi possível salvar:\nNão foi possível criar o arquivo: ")))
        << host.errors()[0].text.toStdString();
    EXPECT_EQ(host.savedSpreadsheets().size(), 1);
    EXPECT_TRUE(d->isVisible());
}

// ---------------------------------------------------------------------------------------------
// The collector file

TEST_F(LocacaoColetora, FileByteForByteInStakeOutOrder)
{
    host.openDrawing()
        .addPoint("MARCOS", 702345.123, 7401234.567, 812.3456, "EST-1")
        .addPoint("ALVOS", 702350.5, 7401240.25, 813, "P10")
        .addPoint("ALVOS", 702340.00006, 7401230.12344, 0, "P2")
        .addPoint("ALVOS", 702360, 7401250, 811, "p3");
    QDialog* d = abrir();
    marcarCamadas(d, {"ALVOS"});
    digitar(d, "locEstacao", QStringLiteral("EST-1"));
    const QString caminho = caminhoTemporario(QStringLiteral("coletora"));
    host.answerSaveWith(caminho);
    clicar(d, "locColetora");
    EXPECT_TRUE(host.errors().empty());
    // Natural name order: P2, p3, P10.
    EXPECT_EQ(lerArquivo(caminho + QStringLiteral(".txt")),
        QByteArray("Base,7401234.5670,702345.1230,812.346\r\n"
                   "1,7401230.1234,702340.0001\r\n"
                   "2,7401250.0000,702360.0000\r\n"
                   "3,7401240.2500,702350.5000\r\n"));
    const QStringList pergunta = host.log().last(QStringLiteral("askSaveFileName"));
    EXPECT_EQ(pergunta.mid(1),
        (QStringList{QStringLiteral("Arquivo para a coletora"), QStringLiteral("Locacao_EST-1.txt"),
            QStringLiteral("Texto (*.txt);;CSV (*.csv)")}));
    EXPECT_EQ(host.lastStatus(),
        QStringLiteral("Locação — arquivo para a coletora salvo em ") + caminho
            + QStringLiteral(".txt"));
    EXPECT_TRUE(host.savedSpreadsheets().isEmpty());
    EXPECT_TRUE(d->isVisible());

    // A total station's file is the same list from the station; the backsight does not enter.
    escolherIndice(d, "locEquip", EstacaoTotal);
    semRe(d, true);
    const QString outro = caminhoTemporario(QStringLiteral("coletora-estacao.txt"));
    host.answerSaveWith(outro);
    clicar(d, "locColetora");
    EXPECT_EQ(lerArquivo(outro), lerArquivo(caminho + QStringLiteral(".txt")));
}

TEST_F(LocacaoColetora, SuggestedNamesAndExtensions)
{
    const struct {
        const char16_t* estacao;
        const char16_t* sugerido;
    } nomes[] = {
        {u"P 12/A", u"Locacao_P_12_A.txt"},
        {u"ESTAÇÃO 3", u"Locacao_ESTAÇÃO_3.txt"},
        {u"a..b::c", u"Locacao_a_b_c.txt"},
        {u"../../etc", u"Locacao__etc.txt"},
    };
    for (const auto& n : nomes) {
        const QString estacao = QString::fromUtf16(n.estacao);
        SCOPED_TRACE(estacao.toStdString());
        host.openDrawing().addPoint("MARCOS", 0, 0, 0, estacao).addPoint("ALVOS", 5, 5, 0, "P");
        QDialog* d = abrir();
        digitar(d, "locEstacao", estacao);
        clicar(d, "locColetora");
        EXPECT_EQ(host.log().last(QStringLiteral("askSaveFileName")).value(2),
            QString::fromUtf16(n.sugerido));
        d->close();
        rodarEventos();
    }

    host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B").addPoint("ALVOS", 5, 5, 0, "P");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("B"));
    // A dot anywhere in the path, a folder's too, keeps it as it is.
    const QString pasta = caminhoTemporario(QStringLiteral("obra.2026"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const QString& caminho :
        {pasta + QStringLiteral("/coletora"), caminhoTemporario(QStringLiteral("coletora.csv"))}) {
        host.answerSaveWith(caminho);
        clicar(d, "locColetora");
        EXPECT_TRUE(QFile::exists(caminho)) << caminho.toStdString();
    }
}

TEST_F(LocacaoColetora, AnUnwritablePathIsReportedWithThePath)
{
    host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B").addPoint("ALVOS", 5, 5, 0, "P");
    QDialog* d = abrir();
    digitar(d, "locEstacao", QStringLiteral("B"));
    const QString arquivo = caminhoTemporario(QStringLiteral("tambem-nao-e-pasta"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString caminho = arquivo + QStringLiteral("/coletora.txt");
    host.answerSaveWith(caminho);
    clicar(d, "locColetora");
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.errors()[0].parent, d);
    EXPECT_EQ(host.errors()[0].title, QStringLiteral("Locação"));
    EXPECT_EQ(host.errors()[0].text,
        QStringLiteral("Não foi possível salvar:\nNão foi possível criar o arquivo: %1 (parte do "
                       "caminho é um arquivo, não uma pasta)")
            .arg(QDir::toNativeSeparators(caminho)));
    EXPECT_FALSE(host.lastStatus().contains(QStringLiteral("salvo em")));
}

// ---------------------------------------------------------------------------------------------
// The sample drawing of scripts/run

bool lerAmostra(RecordingDrawing& desenho)
{
    QFile arquivo(QStringLiteral(TOPO_SOURCE_DIR "/samples/amostra.json"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject raiz = QJsonDocument::fromJson(arquivo.readAll()).object();
    for (const QJsonValue& v : raiz.value(QLatin1String("camadas")).toArray()) {
        const QJsonObject l = v.toObject();
        desenho.addLayer(l.value(QLatin1String("nome")).toString(),
            l.value(QLatin1String("visivel")).toBool(true));
    }
    for (const QJsonValue& v : raiz.value(QLatin1String("pontos")).toArray()) {
        const QJsonArray p = v.toArray();
        desenho.addPoint(p.at(4).toString(), p.at(1).toDouble(), p.at(2).toDouble(),
            p.at(3).toDouble(), p.at(0).toString());
    }
    const QJsonObject objetos = raiz.value(QLatin1String("objetos")).toObject();
    for (auto it = objetos.begin(); it != objetos.end(); ++it)
        desenho.storeObject(it.key(), it.value().toObject());
    return !desenho.points().empty();
}

// The sample with a second EST-1, as a surveyor met it: the second chosen from the list, then
// EST-9 typed over it key by key and Tab. The station stays the second EST-1 throughout.
TEST_F(LocacaoAmostra, TypingOverTheSecondEst1KeepsIt)
{
    RecordingDrawing& desenho = host.openDrawing();
    ASSERT_TRUE(lerAmostra(desenho));
    desenho.addPoint("MARCOS", 361375.6, 70589.4, 0, "EST-1");
    QDialog* d = abrirEstacaoTotal(QString());
    QComboBox* campo = widget<QComboBox>(d, "locEstacao");
    ASSERT_NE(campo, nullptr);
    const QString segundo = QStringLiteral("E 361.375,600 · N 70.589,400 · 2 pontos com este nome");
    // The stake E1 (the one target: its layer alone starts checked) from the second EST-1.
    const QString distancia = QStringLiteral("250,715");

    const int linha = campo->findText(QStringLiteral("EST-1 — E 361.375,600 · N 70.589,400"));
    ASSERT_GE(linha, 0);
    escolherNaLista(d, "locEstacao", linha);
    EXPECT_EQ(texto(d, "locEstacaoInfo"), segundo);
    EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre(distancia));

    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    campo->setFocus();
    campo->lineEdit()->selectAll();
    const struct {
        QString tecla;
        QString campo; // what the field shows, the completer's proposal included
    } passos[] = {
        {QStringLiteral("E"), QStringLiteral("E1")},
        {QStringLiteral("S"), QStringLiteral("EST-1")},
        {QStringLiteral("T"), QStringLiteral("EST-1")},
        {QStringLiteral("-"), QStringLiteral("EST-1")},
        {QStringLiteral("9"), QStringLiteral("EST-9")},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.campo.toStdString());
        QTest::keyClicks(campo, p.tecla);
        EXPECT_EQ(campo->currentText(), p.campo);
        EXPECT_EQ(texto(d, "locEstacaoInfo"), segundo);
        EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre(distancia));
    }
    QTest::keyClick(campo, Qt::Key_Tab);
    EXPECT_EQ(texto(d, "locEstacaoInfo"),
        QStringLiteral("<span style='color:#e53935'>nenhum ponto se chama EST-9; em uso: EST-1 "
                       "(%1)</span>")
            .arg(segundo));
    EXPECT_THAT(colunaDaTabela(d, 4), ElementsAre(distancia));

    // The workbook's header says which EST-1 was occupied.
    const QString caminho = caminhoTemporario(QStringLiteral("amostra-segundo.xlsx"));
    host.answerSaveWith(caminho);
    clicar(d, "locExcel");
    std::vector<teste::AbaLida> abas;
    QString erro;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 1u);
    ASSERT_EQ(abas[0].linhas.size(), 3u);
    EXPECT_EQ(abas[0].linhas[1][0].valor.toString().toStdString(),
        "Estação: EST-1 (E 361.375,600 · N 70.589,400 · sem cota)");
    EXPECT_NEAR(abas[0].linhas[2][5].valor.toDouble(), std::hypot(43.0, 247.0), 1e-6);
}

TEST_F(LocacaoAmostra, SetsOutTheStoredAxisFromEst1ZeroedOnRe1)
{
    RecordingDrawing& desenho = host.openDrawing();
    ASSERT_TRUE(lerAmostra(desenho));
    QDialog* d = abrirEstacaoTotal(QStringLiteral("EST-1"), QStringLiteral("RÉ-1"));
    // The sample holds a stake-grid point: that layer alone starts checked.
    EXPECT_THAT(colunaDaTabela(d, 1), ElementsAre("E1"));
    escolherIndice(d, "locFonte", 2);
    const QString info = texto(d, "locFonteInfo");
    EXPECT_TRUE(info.endsWith(QStringLiteral(" m — Δ cota até a cota do greide")))
        << info.toStdString();
    const int n = linhas(d);
    EXPECT_GT(n, 20);
    EXPECT_TRUE(info.startsWith(QStringLiteral("%1 estacas do eixo de ").arg(n)));
    const QStringList nomes = colunaDaTabela(d, 1);
    EXPECT_EQ(nomes.first(), QStringLiteral("E0"));
    EXPECT_EQ(nomes.filter(QStringLiteral("(PC")).size(), 2);
    EXPECT_EQ(nomes.filter(QStringLiteral("(PT")).size(), 2);
    for (const QString& dCota : colunaDaTabela(d, 5))
        EXPECT_TRUE(dCota.startsWith('+') || dCota.startsWith('-')) << dCota.toStdString();
    EXPECT_TRUE(texto(d, "locResumo").contains(QStringLiteral("azimute da ré")));

    clicar(d, "locDesenhar");
    EXPECT_EQ(int(desenho.polylinesOn(kCamadaLinhas).size()), n);
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
}

} // namespace
