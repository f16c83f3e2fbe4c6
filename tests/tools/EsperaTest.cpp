// What the user sees while a tool builds its terrain model (or, in the stake-out, sorts the
// points): the busy cursor while the survey is read for it, none once the tool has answered; and
// the earthworks dialog painted again before it recomputes a picked platform.

#include "ApoioDialogos.h"
#include "RecordingHost.h"
#include "TopoFerramentas.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

} // namespace
