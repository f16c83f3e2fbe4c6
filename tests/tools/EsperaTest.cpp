// What the user sees while a tool builds its terrain model (or, in the stake-out, sorts the
// points): the busy cursor while the survey is read for it, none once the tool has answered; the
// earthworks dialog painted again before it recomputes a picked platform; and the busy cursor over
// every long action of the five tools, off for the save dialog and the messages.

#include "ApoioDialogos.h"
#include "Leitores.h"
#include "RecordingHost.h"
#include "TopoFerramentas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A drawing that notes, each time a tool reads its points, whether the busy cursor is on.
class DesenhoQueObserva : public host::RecordingDrawing {
public:
    using RecordingDrawing::RecordingDrawing;

    std::vector<BrivantoPonto> points() const override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        leiturasComEspera.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        if (aoLer)
            aoLer();
        return RecordingDrawing::points();
    }

    mutable std::vector<bool> leiturasComEspera;
    std::function<void()> aoLer;
};

// The recording host with that drawing open: a survey every 10 m over [0, 100]² on two layers,
// and two platforms, (40, 40) – (60, 60) and (10, 10) – (30, 30).
class HostQueObserva : public host::RecordingHost {
public:
    HostQueObserva()
    {
        desenho
            .addPointGrid(QStringLiteral("TERRENO"), 0, 0, 10, 11, 11,
                [](double x, double y) { return 100 + 0.1 * x + 0.05 * y; })
            .addPointGrid(QStringLiteral("EXTRA"), 5, 5, 10, 10, 10,
                [](double x, double) { return 101 + 0.1 * x; })
            .addClosedPolyline(QStringLiteral("PLATO"), {{40, 40}, {60, 40}, {60, 60}, {40, 60}})
            .addClosedPolyline(QStringLiteral("OUTRO"), {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    }
    BrivantoDesenho* currentDrawing() override { return &desenho; }

    DesenhoQueObserva desenho{log()};
};

// Unticks the first layer of the dialog's list, as a click on its box does.
void desmarcarPrimeira(QDialog* d, const char* lista)
{
    if (QListWidget* camadas = teste::widget<QListWidget>(d, lista))
        camadas->item(0)->setCheckState(Qt::Unchecked);
}

// The earthworks tool with its stakes taken from the surveyed points, which the recomputation
// after a pick reads; null when no dialog came.
QDialog* abrirComEstacasDoLevantamento(HostQueObserva& host)
{
    topoTerraplenagem(&host);
    QDialog* d = host.lastDialog();
    if (!d)
        return nullptr;
    if (QComboBox* fonte = teste::widget<QComboBox>(d, "topoEstFonte"))
        fonte->setCurrentIndex(0);
    teste::rodarEventos();
    return d;
}

bool comEspera()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// What the user sees each time the dialog is painted or shown: whether the busy cursor is on, and
// the texts of the labels named.
class Retratos : public QObject {
public:
    Retratos(QDialog* d, std::vector<const char*> rotulos, QEvent::Type quando)
        : d_(d), rotulos_(std::move(rotulos)), quando_(quando)
    {
        d_->installEventFilter(this);
    }
    ~Retratos() override { d_->removeEventFilter(this); }

    QStringList textos() const
    {
        QStringList t;
        for (const char* r : rotulos_)
            t << teste::texto(d_, r);
        return t;
    }

    struct Retrato {
        bool espera;
        QStringList textos;
    };
    std::vector<Retrato> retratos;

private:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == quando_)
            retratos.push_back({comEspera(), textos()});
        return false;
    }

    QDialog* d_;
    std::vector<const char*> rotulos_;
    QEvent::Type quando_;
};

TEST(Espera, EveryTerrainModelIsBuiltUnderTheBusyCursorAndTheCursorComesBack)
{
    struct Caso {
        const char* nome;
        void (*abrir)(BrivantoHost*);
        const char* camadas; // the layer list, to untick one; none: the tool is only opened
    };
    const Caso casos[] = {
        {"Corte e Aterro", topoTerraplenagem, nullptr},
        {"Corte e Aterro, uma camada desmarcada", topoTerraplenagem, "topoCamadas"},
        {"Volume Rápido", topoVolumeRapido, nullptr},
        {"Mapa de Declividade", topoDeclividade, nullptr},
        {"Mapa de Declividade, uma camada desmarcada", topoDeclividade, "declCamadas"},
        {"Mapa Hipsométrico", topoHipsometria, nullptr},
        {"Mapa Hipsométrico, uma camada desmarcada", topoHipsometria, "hipsoCamadas"},
        {"Locação", topoLocacao, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        HostQueObserva host;
        c.abrir(&host);
        QDialog* d = host.lastDialog();
        ASSERT_NE(d, nullptr);
        if (c.camadas) {
            host.desenho.leiturasComEspera.clear();
            desmarcarPrimeira(d, c.camadas);
        }
        const std::vector<bool>& leituras = host.desenho.leiturasComEspera;
        EXPECT_NE(std::find(leituras.begin(), leituras.end(), true), leituras.end());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        d->close();
        teste::rodarEventos();
    }
}

// The dialog hides for the pick; when the platform is picked it is painted again before the
// recomputation reads the survey for the platform's stakes.
TEST(Espera, ThePickedPlatformIsComputedWithTheDialogPaintedAgain)
{
    HostQueObserva host;
    QDialog* d = abrirComEstacasDoLevantamento(host);
    ASSERT_NE(d, nullptr);
    teste::clicar(d, "topoEscolher");
    ASSERT_FALSE(d->isVisible());

    struct ContaPinturas : QObject {
        int pinturas = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            pinturas += e->type() == QEvent::Paint;
            return false;
        }
    } conta;
    d->installEventFilter(&conta);
    std::vector<int> pinturasAoLer;
    host.desenho.aoLer = [&] { pinturasAoLer.push_back(conta.pinturas); };
    ASSERT_TRUE(host.desenho.click({50, 50}));
    ASSERT_FALSE(pinturasAoLer.empty());
    EXPECT_GT(pinturasAoLer.front(), 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(teste::texto(d, "topoPoligono").startsWith(QStringLiteral("polígono de 400")))
        << teste::texto(d, "topoPoligono").toStdString();
    d->removeEventFilter(&conta);
    d->close();
    teste::rodarEventos();
}

// From the click on a platform to its result the busy cursor is on, and whenever the dialog is
// painted meanwhile it names the new platform and shows none of the earlier figures as if they
// were current: not "nenhum polígono escolhido" at the first pick, not the first platform's
// volumes and stakes at the second.
TEST(Espera, APickedPlatformIsComputedUnderTheBusyCursorAndNothingStaleIsPainted)
{
    HostQueObserva host;
    QDialog* d = abrirComEstacasDoLevantamento(host);
    ASSERT_NE(d, nullptr);
    for (const QPointF clique : {QPointF(50, 50), QPointF(20, 20)}) {
        SCOPED_TRACE(clique.x());
        teste::clicar(d, "topoEscolher");
        Retratos pinturas(d, {"topoPoligono", "topoResultado", "topoEstInfo"}, QEvent::Paint);
        const QStringList antes = pinturas.textos();
        host.desenho.leiturasComEspera.clear();
        ASSERT_TRUE(host.desenho.click(clique));

        const QStringList depois = pinturas.textos();
        EXPECT_TRUE(depois[0].startsWith(QStringLiteral("polígono de 400,0 m²")))
            << depois[0].toStdString();
        const std::vector<bool>& leituras = host.desenho.leiturasComEspera;
        EXPECT_FALSE(leituras.empty());
        EXPECT_EQ(std::count(leituras.begin(), leituras.end(), false), 0);
        ASSERT_FALSE(pinturas.retratos.empty());
        for (const Retratos::Retrato& r : pinturas.retratos) {
            EXPECT_TRUE(r.espera);
            EXPECT_EQ(r.textos[0], depois[0]);
            for (int i = 1; i < antes.size(); ++i)
                EXPECT_NE(r.textos[i], antes[i]) << r.textos[i].toStdString();
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    d->close();
    teste::rodarEventos();
}

// The quick volume computes a picked contour under the busy cursor, with its dialog hidden, and
// shows the dialog again with the new contour's result already in it.
TEST(Espera, APickedContourIsComputedUnderTheBusyCursorAndShownWithItsResult)
{
    HostQueObserva host;
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    teste::rodarEventos();
    for (const QPointF clique : {QPointF(50, 50), QPointF(20, 20)}) {
        SCOPED_TRACE(clique.x());
        if (clique.x() != 50)
            teste::clicar(d, "topoVolContorno");
        ASSERT_FALSE(d->isVisible());
        Retratos mostras(d, {"topoVolContornoInfo", "topoVolResultado"}, QEvent::Show);
        const QStringList antes = mostras.textos();
        ASSERT_TRUE(host.desenho.click(clique));

        const QStringList depois = mostras.textos();
        EXPECT_NE(depois, antes);
        ASSERT_EQ(mostras.retratos.size(), 1u);
        EXPECT_TRUE(mostras.retratos[0].espera);
        EXPECT_EQ(mostras.retratos[0].textos, depois);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    d->close();
    teste::rodarEventos();
}

// The calls a tool makes to the host and to the drawing, each with whether the busy cursor was on.
struct Anotada {
    QString op;
    bool espera;
};
using Anotacoes = std::vector<Anotada>;

// A drawing that notes every call that writes into it.
class DesenhoQueAnota : public host::RecordingDrawing {
public:
    DesenhoQueAnota(host::CallLog& log, Anotacoes& anotacoes)
        : RecordingDrawing(log), anotacoes_(anotacoes)
    {
    }

    void setCurrentLayer(const QString& layer) override
    {
        anotar("setCurrentLayer");
        RecordingDrawing::setCurrentLayer(layer);
    }
    void clearLayer(const QString& layer) override
    {
        anotar("clearLayer");
        RecordingDrawing::clearLayer(layer);
    }
    void ensureLayer(const QString& layer, const QColor& color) override
    {
        anotar("ensureLayer");
        RecordingDrawing::ensureLayer(layer, color);
    }
    void addPolylines(const std::vector<BrivantoLinha>& linhas) override
    {
        anotar("addPolylines");
        RecordingDrawing::addPolylines(linhas);
    }
    void addTexts(const std::vector<BrivantoTexto>& textos) override
    {
        anotar("addTexts");
        RecordingDrawing::addTexts(textos);
    }
    void addImage(const QImage& image, const QPointF& center, double width, double height,
        const QString& layer) override
    {
        anotar("addImage");
        RecordingDrawing::addImage(image, center, width, height, layer);
    }
    void insertTable(const QString& title, const QStringList& header,
        const std::vector<QStringList>& rows, double textHeight) override
    {
        anotar("insertTable");
        RecordingDrawing::insertTable(title, header, rows, textHeight);
    }
    void addPoints(const std::vector<BrivantoMarco>& marcos) override
    {
        anotar("addPoints");
        RecordingDrawing::addPoints(marcos);
    }

private:
    void anotar(const char* op) { anotacoes_.push_back({QString::fromLatin1(op), comEspera()}); }
    Anotacoes& anotacoes_;
};

// The recording host with that drawing open, noting its own calls too: a survey every 10 m over
// [0, 100]² rising east and north, the platform (40, 40) – (60, 60), and the station EST south of
// the survey, without elevation.
class HostQueAnota : public host::RecordingHost {
public:
    HostQueAnota()
    {
        desenho
            .addPointGrid(QStringLiteral("TERRENO"), 0, 0, 10, 11, 11,
                [](double x, double y) { return 100 + 0.1 * x + 0.05 * y; })
            .addClosedPolyline(QStringLiteral("PLATO"), {{40, 40}, {60, 40}, {60, 60}, {40, 60}})
            .addPoint(QStringLiteral("MARCOS"), 50, -20, 0, QStringLiteral("EST"));
    }
    BrivantoDesenho* currentDrawing() override { return &desenho; }

    void showStatus(const QString& text) override
    {
        anotar("showStatus");
        RecordingHost::showStatus(text);
    }
    void refreshDrawing() override
    {
        anotar("refreshDrawing");
        RecordingHost::refreshDrawing();
    }
    QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggestedName,
        const QString& filter) override
    {
        anotar("askSaveFileName");
        return RecordingHost::askSaveFileName(parent, title, suggestedName, filter);
    }
    void spreadsheetSaved(const QString& path) override
    {
        anotar("spreadsheetSaved");
        RecordingHost::spreadsheetSaved(path);
    }
    void showError(QWidget* parent, const QString& title, const QString& text) override
    {
        anotar("showError");
        RecordingHost::showError(parent, title, text);
    }
    void showWarning(QWidget* parent, const QString& title, const QString& text) override
    {
        anotar("showWarning");
        RecordingHost::showWarning(parent, title, text);
    }

    // Notes every change of the dialog table's rows as the call "tabela": a recomputation that
    // hands nothing to the host shows there.
    void observarTabela(QDialog* d, const char* nome)
    {
        const QAbstractItemView* tabela = teste::widget<QAbstractItemView>(d, nome);
        if (!tabela)
            return;
        const QAbstractItemModel* modelo = tabela->model();
        const auto mudou = [this] { anotar("tabela"); };
        QObject::connect(modelo, &QAbstractItemModel::modelAboutToBeReset, d, mudou);
        QObject::connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, d, mudou);
        QObject::connect(modelo, &QAbstractItemModel::dataChanged, d, mudou);
    }

    Anotacoes anotacoes;
    DesenhoQueAnota desenho{log(), anotacoes};

private:
    void anotar(const char* op) { anotacoes.push_back({QString::fromLatin1(op), comEspera()}); }
};

// The host asks where to save, and tells of a failure, with the cursor as the user left it.
bool semEspera(const QString& op)
{
    return op == u"askSaveFileName" || op == u"showError" || op == u"showWarning";
}

QDialog* terraplenagemComPlataforma(HostQueAnota& host)
{
    topoTerraplenagem(&host);
    QDialog* d = host.lastDialog();
    // The stake grid, which the map's drawing also writes as points.
    if (QComboBox* fonte = teste::widget<QComboBox>(d, "topoEstFonte"))
        fonte->setCurrentIndex(1);
    teste::clicar(d, "topoEscolher");
    EXPECT_TRUE(host.desenho.click({50, 50}));
    return d;
}

QDialog* volumeRapidoComContorno(HostQueAnota& host)
{
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    teste::rodarEventos(); // the first pick starts from a timer
    EXPECT_TRUE(host.desenho.click({50, 50}));
    return d;
}

QDialog* abrir(HostQueAnota& host, void (*entrada)(BrivantoHost*))
{
    entrada(&host);
    return host.lastDialog();
}

QDialog* locacaoComEstacao(HostQueAnota& host)
{
    QDialog* d = abrir(host, topoLocacao);
    teste::teclarPonto(d, "locEstacao", QStringLiteral("EST"));
    return d;
}

// The answer to the save dialog of an action that saves.
enum class Salvar { Nao, NumaPastaNova, NumCaminhoSemPasta };

// One long action of a tool: how its dialog is brought to it, the button the user clicks (or
// what else the user does), the path the save dialog answers, and the calls the action must make
// (a failing save's message among them).
struct Longa {
    const char* nome;
    QDialog* (*preparar)(HostQueAnota& host);
    const char* botao;
    Salvar salvar;
    QStringList esperadas;
    void (*fazer)(QDialog* d) = nullptr; // in place of a button
};

void PrintTo(const Longa& l, std::ostream* os)
{
    *os << l.nome;
}

QDialog* declividade(HostQueAnota& h)
{
    return abrir(h, topoDeclividade);
}

QDialog* hipsometria(HostQueAnota& h)
{
    return abrir(h, topoHipsometria);
}

const QStringList kSalvou{"askSaveFileName", "showStatus", "spreadsheetSaved"};
const QStringList kFalhou{"askSaveFileName", "showError"};

const Longa kLongas[] = {
    {"CorteEAterro_DesenharMapaELimite", terraplenagemComPlataforma, "topoDesenhar", Salvar::Nao,
        {"addImage", "addPolylines", "addTexts", "addPoints", "refreshDrawing"}},
    {"CorteEAterro_InserirQuadro", terraplenagemComPlataforma, "topoQuadro", Salvar::Nao,
        {"insertTable"}},
    {"CorteEAterro_Excel", terraplenagemComPlataforma, "topoExcel", Salvar::NumaPastaNova, kSalvou},
    {"CorteEAterro_ExcelQueFalha", terraplenagemComPlataforma, "topoExcel",
        Salvar::NumCaminhoSemPasta, kFalhou},
    {"CorteEAterro_CotaDeProjeto",
        [](HostQueAnota& h) {
            QDialog* d = terraplenagemComPlataforma(h);
            h.observarTabela(d, "topoEstTabela");
            return d;
        },
        nullptr, Salvar::Nao, {"tabela"}, [](QDialog* d) { teste::digitar(d, "topoCota", 101.0); }},
    {"CorteEAterro_Reservatorio",
        [](HostQueAnota& h) {
            QDialog* d = terraplenagemComPlataforma(h);
            h.observarTabela(d, "topoCavTabela");
            return d;
        },
        "topoCavCalcular", Salvar::Nao, {"tabela"}},
    {"VolumeRapido_MapaNoDesenho", volumeRapidoComContorno, "topoVolMapa", Salvar::Nao,
        {"addImage", "refreshDrawing"}},
    {"VolumeRapido_QuadroNoDesenho", volumeRapidoComContorno, "topoVolQuadro", Salvar::Nao,
        {"insertTable"}},
    {"VolumeRapido_Excel", volumeRapidoComContorno, "topoVolExcel", Salvar::NumaPastaNova, kSalvou},
    {"Declividade_DesenharMapa", declividade, "declDesenharMapa", Salvar::Nao,
        {"addImage", "refreshDrawing"}},
    {"Declividade_DesenharAreas", declividade, "declDesenharAreas", Salvar::Nao,
        {"refreshDrawing"}},
    {"Declividade_InserirQuadro", declividade, "declQuadro", Salvar::Nao, {"insertTable"}},
    {"Declividade_Excel", declividade, "declExcel", Salvar::NumaPastaNova, kSalvou},
    {"Hipsometria_DesenharMapa", hipsometria, "hipsoDesenhar", Salvar::Nao,
        {"addImage", "refreshDrawing"}},
    {"Hipsometria_InserirQuadro", hipsometria, "hipsoQuadro", Salvar::Nao, {"insertTable"}},
    {"Hipsometria_Excel", hipsometria, "hipsoExcel", Salvar::NumaPastaNova, kSalvou},
    {"Hipsometria_ExcelQueFalha", hipsometria, "hipsoExcel", Salvar::NumCaminhoSemPasta, kFalhou},
    {"Locacao_EstacaoEscolhida",
        [](HostQueAnota& h) {
            QDialog* d = abrir(h, topoLocacao);
            h.observarTabela(d, "locTabela");
            return d;
        },
        nullptr, Salvar::Nao, {"tabela"},
        [](QDialog* d) { teste::teclarPonto(d, "locEstacao", QStringLiteral("EST")); }},
    {"Locacao_DesenharLinhas", locacaoComEstacao, "locDesenhar", Salvar::Nao,
        {"addPolylines", "addTexts", "refreshDrawing"}},
    {"Locacao_InserirQuadro", locacaoComEstacao, "locQuadro", Salvar::Nao, {"insertTable"}},
    {"Locacao_Excel", locacaoComEstacao, "locExcel", Salvar::NumaPastaNova, kSalvou},
    {"Locacao_Coletora", locacaoComEstacao, "locColetora", Salvar::NumaPastaNova,
        {"askSaveFileName", "showStatus"}},
    {"Locacao_ColetoraQueFalha", locacaoComEstacao, "locColetora", Salvar::NumCaminhoSemPasta,
        kFalhou},
};

class AcoesLongas : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Longa>> { };

// Every call the action makes to the drawing and the host comes under the busy cursor, the save
// dialog and the failure's message excepted, and the cursor is back once the action ends.
TEST_P(AcoesLongas, RunUnderTheBusyCursorWhichTheSaveDialogAndMessagesGoWithout)
{
    const Longa& l = GetParam();
    HostQueAnota host;
    const QPointer<QDialog> d = l.preparar(host);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QString arquivo = QStringLiteral("saida.xlsx");
    if (l.salvar == Salvar::NumaPastaNova)
        host.answerSaveWith(QDir(leitores::novaPasta()).filePath(arquivo));
    else if (l.salvar == Salvar::NumCaminhoSemPasta)
        host.answerSaveWith(teste::caminhoSemPasta(arquivo));
    host.anotacoes.clear();
    if (l.fazer)
        l.fazer(d);
    else
        teste::clicar(d, l.botao);
    QStringList feitas;
    for (const Anotada& a : host.anotacoes) {
        SCOPED_TRACE(a.op.toStdString());
        EXPECT_EQ(a.espera, !semEspera(a.op));
        feitas << a.op;
    }
    for (const QString& op : l.esperadas)
        EXPECT_TRUE(feitas.contains(op))
            << op.toStdString() << " in " << feitas.join(u' ').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    if (d)
        d->close();
    teste::rodarEventos();
}

INSTANTIATE_TEST_SUITE_P(CincoFerramentas, AcoesLongas, ::testing::ValuesIn(kLongas),
    [](const ::testing::TestParamInfo<Longa>& i) { return std::string(i.param.nome); });

} // namespace
