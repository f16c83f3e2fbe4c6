// Both map tools in the desktop host with the module installed, run from its menu on the sample
// drawing (samples/amostra.json): the property perimeter bounds the maps, and the maps go into
// the drawing. With TOPO_DECLIVIDADE_PNG or
// TOPO_HIPSOMETRIA_PNG set, the host window with the dialog over it is saved as PNG to the file
// named (the pictures in docs/ come from here).

#include "ApoioMapas.h"
#include "ComumDialogos.h"
#include "DesktopHost.h"
#include "DrawingFile.h"
#include "TopoMenu.h"
#include "TopoTexto.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QGraphicsView>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using host::DesktopHost;
using host::RecordingDrawing;
using teste::clicar;
using teste::linhasDaTabela;
using teste::texto;
using teste::widget;

namespace {

const QString kPerimetro = QStringLiteral("PERÍMETRO DO IMÓVEL");

class MapasNaAmostra : public teste::ConfiguracaoLimpa<> {
protected:
    void SetUp() override
    {
        teste::ConfiguracaoLimpa<>::SetUp();
        janela.resize(1000, 900);
        QString erro;
        ASSERT_TRUE(janela.openFile(QStringLiteral(TOPO_SAMPLE_DRAWING), &erro))
            << erro.toStdString();
        // Installed as the plugin installs itself: the menu, the palette and the status line.
        instalarTopografia(&janela);
        janela.show();
        QApplication::processEvents();
    }

    // Runs a tool from the "Topografia" menu, as the user does.
    void menu(const char* entrada)
    {
        QAction* acao = janela.findChild<QAction*>(QString::fromLatin1(entrada));
        ASSERT_NE(acao, nullptr) << entrada;
        acao->trigger();
    }

    RecordingDrawing& desenho() { return *static_cast<RecordingDrawing*>(janela.currentDrawing()); }

    QDialog* dialogo() const
    {
        const QList<QDialog*> d
            = janela.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
        return d.isEmpty() ? nullptr : d.back();
    }

    // The area of the perimeter as the sample draws it.
    double areaDoPerimetro()
    {
        for (const BrivantoLinha& l : desenho().polylinesOn(kPerimetro))
            return areaDoAnel(l.vertices);
        ADD_FAILURE() << "no perimeter";
        return 0.0;
    }

    double areaDaTabela(QDialog* d, const char* tabela)
    {
        return localBr().toDouble(linhasDaTabela(d, tabela).back().value(1));
    }

    // The window fitted to all it shows, the dialog beside it as it floats over the desktop.
    void retratar(QDialog* d, const char* variavel)
    {
        for (QAction* a : janela.menuBar()->findChildren<QAction*>())
            if (a->text() == u"Ajustar à janela")
                a->trigger();
        QApplication::processEvents();
        d->adjustSize();
        const QImage fundo = janela.grab().toImage();
        const QImage frente = d->grab().toImage();
        ASSERT_FALSE(fundo.isNull());
        ASSERT_FALSE(frente.isNull());
        const int margem = 16;
        QImage quadro(fundo.width() + frente.width() + 2 * margem,
            std::max(fundo.height(), frente.height() + 2 * margem), QImage::Format_RGB32);
        quadro.fill(QColor(86, 96, 108));
        QPainter p(&quadro);
        p.drawImage(0, 0, fundo);
        const QPoint canto(fundo.width() + margem, margem);
        p.fillRect(QRect(canto + QPoint(5, 5), frente.size()), QColor(0, 0, 0, 80));
        p.drawImage(canto, frente);
        p.end();
        const QString destino = qEnvironmentVariable(variavel);
        if (!destino.isEmpty()) {
            EXPECT_TRUE(quadro.save(destino, "PNG"));
        }
    }

    DesktopHost janela{false};
};

TEST_F(MapasNaAmostra, TheSlopeMapOpensOnThePropertyPerimeterAndDrawsItsPatches)
{
    menu("topoDeclividade");
    QDialog* d = dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(teste::recorteAtual(d, "declRecorte"), kPerimetro);
    EXPECT_NEAR(areaDaTabela(d, "declTabela"), areaDoPerimetro(), 0.005 * areaDoPerimetro());
    EXPECT_FALSE(texto(d, "declResumo").contains(u"e53935"));

    clicar(d, "declDesenharMapa");
    clicar(d, "declDesenharAreas");
    EXPECT_EQ(desenho().imagesOn("DECLIVIDADE - MAPA").size(), 2u);
    EXPECT_FALSE(desenho().polylinesOn("DECLIVIDADE 25 A 45 GRAUS (USO RESTRITO)").empty());
    EXPECT_TRUE(desenho().contractBreaches().isEmpty());
    retratar(d, "TOPO_DECLIVIDADE_PNG");
}

TEST_F(MapasNaAmostra, TheHypsometricMapTakesThePerimeterWhenChosen)
{
    menu("topoHipsometria");
    QDialog* d = dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(teste::recorteAtual(d, "hipsoRecorte"), u"(terreno inteiro)");
    widget<QComboBox>(d, "hipsoRecorte")->setCurrentText(kPerimetro);
    EXPECT_NEAR(areaDaTabela(d, "hipsoTabela"), areaDoPerimetro(), 0.005 * areaDoPerimetro());

    clicar(d, "hipsoDesenhar");
    EXPECT_EQ(desenho().imagesOn("HIPSOMETRIA - MAPA").size(), 2u);
    EXPECT_TRUE(desenho().contractBreaches().isEmpty());
    retratar(d, "TOPO_HIPSOMETRIA_PNG");

    // The choice is kept: the next run opens on the perimeter.
    d->close();
    teste::rodarEventos();
    menu("topoHipsometria");
    EXPECT_EQ(teste::recorteAtual(dialogo(), "hipsoRecorte"), kPerimetro);
}

// The view as the user left it stays through a map drawn twice (its legend lies off the terrain)
// and its table; the prompt that asks where the table goes is gone once it stands there.
TEST_F(MapasNaAmostra, MapsAndTheirTableLeaveTheViewWhereTheUserLeftIt)
{
    QGraphicsView* v = janela.findChild<QGraphicsView*>(QStringLiteral("hostDrawingView"));
    ASSERT_NE(v, nullptr);
    const QTransform antes = v->viewportTransform();
    menu("topoDeclividade");
    QDialog* d = dialogo();
    ASSERT_NE(d, nullptr);
    for (int vez = 0; vez < 2; ++vez) {
        clicar(d, "declDesenharMapa");
        QApplication::processEvents();
        EXPECT_EQ(v->viewportTransform(), antes) << "mapa " << vez + 1;
    }
    clicar(d, "declQuadro");
    QApplication::processEvents();
    EXPECT_EQ(janela.statusBar()->currentMessage(),
        QStringLiteral("Declividade — clique no desenho para posicionar o quadro"));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->viewport()->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(static_cast<host::DesktopDrawing&>(desenho()).placedTables().size(), 1u);
    EXPECT_EQ(janela.statusBar()->currentMessage(), QString());
    EXPECT_EQ(v->viewportTransform(), antes);
}

} // namespace
