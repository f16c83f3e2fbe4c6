// The desktop host's window, driven offscreen: what a drawing file puts in the view, how a
// failure is reported without a screen, the snapshot, and the command line.

#include "DesktopHost.h"
#include "HostOptions.h"

#include "Arquivos.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using host::DesktopHost;

QGraphicsView* vista(DesktopHost& janela)
{
    return janela.findChild<QGraphicsView*>(QStringLiteral("hostDrawingView"));
}

// Three layers of points, one hidden, and a polyline: a few thousand points each on A and C.
QByteArray desenhoDeCamadas()
{
    QByteArray texto = R"({"camadas":[{"nome":"A","cor":"#ff0000"},{"nome":"B","cor":"#0000ff",)"
                       R"("visivel":false},{"nome":"C","cor":"#00ff00"}],"pontos":[)";
    for (int i = 0; i < 5000; ++i) {
        // A on the west half, C on the east half, 1 m apart; B among them.
        const QByteArray camada = i % 1000 == 999 ? "B" : i < 2500 ? "A" : "C";
        texto += "[\"\"," + QByteArray::number(i / 50) + "," + QByteArray::number(i % 50) + ",10,\""
            + camada + "\"],";
    }
    texto
        += R"(["marco",50,60,0,"A"]],"polilinhas":[{"camada":"C","vertices":[[0,-10],[99,-10]]}],)"
           R"("objetos":{"topoPerfil":{"esp":20}}})";
    return texto;
}

TEST(DesktopHost, EachVisiblePointLayerIsOneItemDrawnInItsColour)
{
    DesktopHost janela(false);
    QString erro;
    ASSERT_TRUE(janela.openFile(
        teste::arquivoCom(QStringLiteral("camadas.json"), desenhoDeCamadas()), &erro))
        << erro.toStdString();
    janela.resize(900, 800);
    janela.show();
    QApplication::processEvents();
    QGraphicsView* v = vista(janela);
    ASSERT_NE(v, nullptr);
    v->fitInView(QRectF(-5, -65, 110, 80), Qt::KeepAspectRatio);

    // Layers A and C, and the polyline; nothing for the hidden layer B.
    EXPECT_EQ(v->scene()->items().size(), 3);

    const QImage imagem = v->viewport()->grab().toImage();
    const auto cor
        = [&](double e, double n) { return imagem.pixelColor(v->mapFromScene(QPointF(e, -n))); };
    EXPECT_EQ(cor(10, 20), QColor(255, 0, 0));  // point 520, layer A
    EXPECT_EQ(cor(50, 60), QColor(255, 0, 0));  // the last point, back on A
    EXPECT_EQ(cor(80, 30), QColor(0, 255, 0));  // point 4030, layer C
    EXPECT_EQ(cor(19, 49), QColor(33, 40, 48)); // point 999, on the hidden layer B
    EXPECT_EQ(cor(60, 55), QColor(33, 40, 48)); // no point there

    // The drawing got the stored object and numbered the unnamed points.
    auto* desenho = static_cast<host::RecordingDrawing*>(janela.currentDrawing());
    EXPECT_EQ(desenho->storedObject(QStringLiteral("topoPerfil")).value("esp").toInt(), 20);
    EXPECT_EQ(desenho->pointEntities()[1].nome, QStringLiteral("2"));
    EXPECT_EQ(desenho->pointEntities().back().nome, QStringLiteral("marco"));
    EXPECT_FALSE(desenho->isLayerVisible(QStringLiteral("B")));
}

TEST(DesktopHost, AFileThatFailsLeavesTheOpenDrawingAsItWas)
{
    DesktopHost janela(false);
    QString erro;
    ASSERT_TRUE(
        janela.openFile(teste::arquivoCom(QStringLiteral("bom.json"), desenhoDeCamadas()), &erro));
    BrivantoDesenho* antes = janela.currentDrawing();
    const QString titulo = janela.windowTitle();

    const QString ruim = teste::arquivoCom(QStringLiteral("ruim.json"), "{\"pontos\": 5}");
    EXPECT_FALSE(janela.openFile(ruim, &erro));
    EXPECT_EQ(erro,
        ruim + QStringLiteral(", linha 1, coluna 12: pontos: esperado uma lista, não um número"));
    EXPECT_EQ(janela.currentDrawing(), antes);
    EXPECT_EQ(janela.windowTitle(), titulo);
    EXPECT_EQ(vista(janela)->scene()->items().size(), 3);
}

TEST(DesktopHost, WithoutAScreenMessagesGoToTheStandardErrorAndNoBoxOpens)
{
    DesktopHost janela(false);
    testing::internal::CaptureStderr();
    janela.showError(
        nullptr, QStringLiteral("Volume Rápido"), QStringLiteral("Abra um desenho primeiro."));
    janela.showWarning(nullptr, QStringLiteral("Locação"), QStringLiteral("Sem pontos."));
    janela.reportError(
        QStringLiteral("Abrir desenho"), QStringLiteral("x.json: o arquivo está vazio"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "brivanto-desktop: Volume Rápido: Abra um desenho primeiro.\n"
        "brivanto-desktop: Locação: Sem pontos.\n"
        "brivanto-desktop: x.json: o arquivo está vazio\n");
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr);
}

TEST(DesktopHost, SnapshotIsSavedWholeOrReportedWithItsFolder)
{
    DesktopHost janela(false);
    janela.resize(640, 480);
    janela.show();
    QApplication::processEvents();
    QString erro;
    const QString pasta = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("fotos"));
    QDir().mkpath(pasta);
    for (const char* nome : {"janela.png", "janela.jpg", "janela"}) {
        SCOPED_TRACE(nome);
        const QString caminho = QDir(pasta).filePath(QLatin1String(nome));
        ASSERT_TRUE(janela.saveSnapshot(caminho, &erro)) << erro.toStdString();
        EXPECT_EQ(QImage(caminho).size(), QSize(640, 480));
    }
    const QString semPasta = QDir(pasta).filePath(QStringLiteral("nao/existe/janela.png"));
    EXPECT_FALSE(janela.saveSnapshot(semPasta, &erro));
    EXPECT_EQ(erro,
        semPasta
            + QStringLiteral(": a pasta %1 não existe").arg(QDir(pasta).filePath("nao/existe")));
}

TEST(DesktopHost, APluginThatIsNoModuleIsRefusedByName)
{
    DesktopHost janela(false);
    QString erro;
    EXPECT_FALSE(janela.loadModule(QStringLiteral("/nao/existe.so"), &erro));
    EXPECT_EQ(erro, QStringLiteral("/nao/existe.so: arquivo do módulo não encontrado"));
    EXPECT_FALSE(janela.loadModule(teste::pastaTemporaria(), &erro));
    EXPECT_EQ(erro, teste::pastaTemporaria() + QStringLiteral(": o módulo não é um arquivo"));
    const QString falso
        = teste::arquivoCom(QStringLiteral("libFalso.so"), "não sou uma biblioteca");
    EXPECT_FALSE(janela.loadModule(falso, &erro));
    EXPECT_TRUE(erro.startsWith(falso + QStringLiteral(": não foi possível carregar o módulo (")))
        << erro.toStdString();
}

TEST(HostOptions, CommandLinesAndTheirReadings)
{
    struct Caso {
        const char* nome;
        QStringList argumentos;
        const char* erro; // empty when the line is good
        host::HostOptions esperado;
    };
    const Caso casos[] = {
        {"nada", {}, "", {}},
        {"desenho", {"d.json"}, "", {"", "", "d.json"}},
        {"tudo", {"--plugin", "p.so", "--snapshot", "f.png", "d.json"}, "",
            {"p.so", "f.png", "d.json"}},
        {"com igual", {"--snapshot=f.png", "--plugin=p.so"}, "", {"p.so", "f.png", ""}},
        {"desenho antes das opções", {"d.asc", "--plugin", "p.so"}, "", {"p.so", "", "d.asc"}},
        {"traço duplo antes de um nome com traço", {"--", "-d.json"}, "", {"", "", "-d.json"}},
        {"ajuda", {"--help"}, "", {"", "", "", true}},
        {"a opção do Qt com um traço", {"-plugin", "p.so"}, "opção desconhecida: -plugin", {}},
        {"outra opção do Qt", {"-platform", "xcb"}, "opção desconhecida: -platform", {}},
        {"sem o arquivo", {"--snapshot"}, "falta o arquivo depois de --snapshot", {}},
        {"arquivo vazio", {"--plugin="}, "--plugin pede um arquivo", {}},
        {"dois desenhos", {"a.json", "b.json"}, "mais de um desenho: a.json e b.json", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host::HostOptions lidas;
        QString erro;
        const bool ok = host::parseHostOptions(c.argumentos, &lidas, &erro);
        EXPECT_EQ(erro, QString::fromUtf8(c.erro));
        EXPECT_EQ(ok, erro.isEmpty());
        if (!ok)
            continue;
        EXPECT_EQ(lidas.plugin, c.esperado.plugin);
        EXPECT_EQ(lidas.snapshot, c.esperado.snapshot);
        EXPECT_EQ(lidas.drawing, c.esperado.drawing);
        EXPECT_EQ(lidas.help, c.esperado.help);
    }
}

} // namespace
