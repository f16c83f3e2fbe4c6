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
// and a platform (40, 40) – (60, 60).
class HostQueObserva : public host::RecordingHost {
public:
    HostQueObserva()
    {
        desenho
            .addPointGrid(QStringLiteral("TERRENO"), 0, 0, 10, 11, 11,
                [](double x, double y) { return 100 + 0.1 * x + 0.05 * y; })
            .addPointGrid(QStringLiteral("EXTRA"), 5, 5, 10, 10, 10,
                [](double x, double) { return 101 + 0.1 * x; })
            .addClosedPolyline(QStringLiteral("PLATO"), {{40, 40}, {60, 40}, {60, 60}, {40, 60}});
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
    topoTerraplenagem(&host);
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    // Stakes from the surveyed points: the recomputation reads them.
    if (QComboBox* fonte = teste::widget<QComboBox>(d, "topoEstFonte"))
        fonte->setCurrentIndex(0);
    teste::rodarEventos();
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

} // namespace
