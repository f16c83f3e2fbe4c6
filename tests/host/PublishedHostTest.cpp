// The plugin file in a host built from the interfaces as the host application publishes them
// (tests/host/published/), not from contract/, in a process that links none of our code: it
// loads, installs, and runs the earthworks' platform pick and re-pick and a quick volume to the
// end. A plugin that called the drawing through an interface of its own would break here.

#include "PublishedHost.h"
#include "BrivantoModule.h"
#include "Dialogos.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>

#include <gtest/gtest.h>

using published::PublishedDrawing;
using published::PublishedHost;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {

using teste::clicar;
using teste::rodarEventos;
using teste::texto;
using teste::widget;

class PublishedHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loader.setFileName(QStringLiteral(TOPO_PLUGIN_FILE));
        modulo = qobject_cast<BrivantoModule*>(loader.instance());
        ASSERT_NE(modulo, nullptr) << loader.errorString().toStdString();
        ASSERT_EQ(modulo->apiVersion(), 15);
        modulo->install(&host);

        // A survey rising 10 m to the east over a 100 m square, and a platform of 400 m².
        PublishedDrawing& d = host.drawing();
        for (int j = 0; j <= 10; ++j)
            for (int i = 0; i <= 10; ++i)
                d.addPoint(QStringLiteral("TERRENO"), 10.0 * i, 10.0 * j, 100.0 + i,
                    QString::number(11 * j + i + 1));
        d.addRing(QStringLiteral("PLATO"), {{40, 40}, {60, 40}, {60, 60}, {40, 60}});
    }

    QPluginLoader loader;
    BrivantoModule* modulo = nullptr;
    // Declared last, so that it goes first, with the tool dialogs it still holds.
    PublishedHost host;
};

TEST_F(PublishedHostTest, InstallsAndRunsTheEarthworksPickAndRePick)
{
    EXPECT_EQ(host.status(), QStringLiteral("Brivanto Topografia — menu Topografia disponível."));
    ASSERT_TRUE(host.type(QStringLiteral("CORTEATERRO")));
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    for (const bool taludes : {false, true}) {
        SCOPED_TRACE(taludes ? "side slopes" : "no side slopes");
        widget<QCheckBox>(d, "topoTaludes")->setChecked(taludes);
        clicar(d, "topoEscolher");
        ASSERT_EQ(host.drawing().pendingPick(), PublishedDrawing::Pick::ClosedPolyline);
        ASSERT_TRUE(host.drawing().click({50, 50}));
        const QString plataforma = texto(d, "topoPoligono");
        const QString resultado = texto(d, "topoResultado");
        EXPECT_EQ(plataforma, QStringLiteral("polígono de 400,0 m² (4 vértices)"));
        EXPECT_TRUE(resultado.startsWith(QStringLiteral("<b>")));

        clicar(d, "topoDesenhar");
        ASSERT_EQ(host.drawing().polylinesOn(QStringLiteral("LIMITE DA TERRAPLENAGEM")).size(), 1u);
        // This host answers the limit, drawn last over the platform.
        clicar(d, "topoEscolher");
        ASSERT_TRUE(host.drawing().click({50, 50}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(texto(d, "topoPoligono"), plataforma);
        EXPECT_EQ(texto(d, "topoResultado"), resultado);
    }
    EXPECT_TRUE(host.warnings().isEmpty());
    EXPECT_TRUE(host.errors().isEmpty());
}

TEST_F(PublishedHostTest, RunsAQuickVolumeToTheEnd)
{
    // The earthworks' limit left in the drawing, over the platform.
    ASSERT_TRUE(host.type(QStringLiteral("CORTEATERRO")));
    QDialog* terra = host.lastDialog();
    clicar(terra, "topoEscolher");
    ASSERT_TRUE(host.drawing().click({50, 50}));
    clicar(terra, "topoDesenhar");
    terra->close();
    rodarEventos();

    ASSERT_TRUE(host.type(QStringLiteral("VOLRAPIDO")));
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    rodarEventos(); // the first pick starts
    ASSERT_EQ(host.drawing().pendingPick(), PublishedDrawing::Pick::ClosedPolyline);
    ASSERT_TRUE(host.drawing().click({50, 50}));
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), QStringLiteral("contorno de 400,0 m²"));
    EXPECT_TRUE(texto(d, "topoVolResultado").contains(QStringLiteral("Pilha (acima da base)")));

    clicar(d, "topoVolMapa");
    EXPECT_EQ(host.drawing().imageCount(), 3u); // the earthworks' map and legend, then this map
    clicar(d, "topoVolQuadro");
    rodarEventos();
    EXPECT_EQ(host.lastDialog(), nullptr);
    ASSERT_TRUE(host.drawing().tableWaiting());
    ASSERT_TRUE(host.drawing().click({120, 50}));
    EXPECT_EQ(host.drawing().tableCount(), 1u);
    EXPECT_TRUE(host.warnings().isEmpty());
    EXPECT_TRUE(host.errors().isEmpty());
}

} // namespace
