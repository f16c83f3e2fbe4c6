// The desktop host's window, driven offscreen: what a drawing file puts in the view, how a
// failure is reported without a screen, the snapshot, and the command line.

#include "DesktopHost.h"
#include "HostOptions.h"

#include "Arquivos.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using host::DesktopHost;

QGraphicsView* vista(DesktopHost& janela)
{
    return janela.findChild<QGraphicsView*>(QStringLiteral("hostDrawingView"));
}

// Opens the drawing in the window and shows the window at 900 x 800, painted once.
void abrirEMostrar(DesktopHost& janela, const QString& nome, const QByteArray& desenho)
{
    QString erro;
    ASSERT_TRUE(janela.openFile(teste::arquivoCom(nome, desenho), &erro)) << erro.toStdString();
    janela.resize(900, 800);
    janela.show();
    QApplication::processEvents();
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

// Points every metre over a square, with the given extent, on one layer.
QByteArray quadrado(double x0, double y0, int lado, const char* cor)
{
    QByteArray texto = R"({"camadas":[{"nome":"P","cor":")" + QByteArray(cor) + R"("}],"pontos":[)";
    for (int i = 0; i < lado * lado; ++i)
        texto += (i ? "," : "") + QByteArray("[\"\",") + QByteArray::number(x0 + i % lado) + ","
            + QByteArray::number(y0 + i / lado) + ",10,\"P\"]";
    return texto + "]}";
}

// The box, in the view's pixels, of what is not background.
QRect desenhado(QGraphicsView* v)
{
    const QImage imagem = v->viewport()->grab().toImage();
    QRect caixa;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (imagem.pixelColor(x, y) != QColor(33, 40, 48))
                caixa |= QRect(x, y, 1, 1);
    return caixa;
}

// A drawing opened after another, far away and much smaller, fills the view as the first did.
TEST(DesktopHost, ASecondDrawingIsFittedToTheView)
{
    DesktopHost janela(false);
    janela.resize(900, 800);
    janela.show();
    QApplication::processEvents();
    QString erro;
    ASSERT_TRUE(janela.openFile(
        teste::arquivoCom(QStringLiteral("grande.json"), quadrado(0, 0, 200, "#ff0000")), &erro));
    QGraphicsView* v = vista(janela);
    const QRect primeiro = desenhado(v);
    ASSERT_TRUE(janela.openFile(
        teste::arquivoCom(QStringLiteral("pequeno.json"), quadrado(50000, 80000, 20, "#00ff00")),
        &erro));
    QApplication::processEvents();
    const QRect segundo = desenhado(v);
    ASSERT_FALSE(segundo.isEmpty());
    const QRect janelaDaVista = v->viewport()->rect();
    EXPECT_NEAR(segundo.center().x(), janelaDaVista.center().x(), 3);
    EXPECT_NEAR(segundo.center().y(), janelaDaVista.center().y(), 3);
    EXPECT_NEAR(segundo.width(), primeiro.width(), 0.1 * primeiro.width());
    EXPECT_NEAR(segundo.height(), primeiro.height(), 0.1 * primeiro.height());
}

// Lines and texts lie above the points, however dense; a thousand of each are one item each.
TEST(DesktopHost, LinesAndTextsAreDrawnAboveThePointsOneItemForEachKind)
{
    DesktopHost janela(false);
    abrirEMostrar(janela, QStringLiteral("denso.json"), quadrado(0, 0, 100, "#ff0000"));
    auto* desenho = static_cast<host::RecordingDrawing*>(janela.currentDrawing());
    const QColor verde(0, 255, 0);
    const QColor azul(0, 0, 255);
    desenho->ensureLayer(QStringLiteral("LINHAS"), verde);
    desenho->ensureLayer(QStringLiteral("TEXTOS"), azul);
    // One line along the row of points at north 50, and short ones off the points.
    std::vector<BrivantoLinha> linhas{{{{0, 50}, {99, 50}}, QStringLiteral("LINHAS"), verde, 1}};
    std::vector<BrivantoTexto> textos{
        {QStringLiteral("██"), {60, 20}, 12, 0, QStringLiteral("TEXTOS"), azul, 0, 1}};
    for (int i = 1; i < 1000; ++i) {
        linhas.push_back({{{200.0 + i, 0}, {200.0 + i, 1}}, QStringLiteral("LINHAS"), verde, 1});
        textos.push_back(
            {QString::number(i), {200.0 + i, -5}, 0.5, 0, QStringLiteral("TEXTOS"), azul, 0, 0});
    }
    desenho->addPolylines(linhas);
    desenho->addTexts(textos);
    janela.refreshDrawing();
    QGraphicsView* v = vista(janela);
    // The points, the lines, the texts.
    EXPECT_EQ(v->scene()->items().size(), 3);

    v->fitInView(QRectF(-5, -105, 110, 110), Qt::KeepAspectRatio);
    const QImage imagem = v->viewport()->grab().toImage();
    const auto cor
        = [&](double e, double n) { return imagem.pixelColor(v->mapFromScene(QPointF(e, -n))); };
    for (const double e : {10.0, 40.0, 75.0}) {
        SCOPED_TRACE(e);
        const QColor naLinha = cor(e, 50);
        EXPECT_GT(naLinha.green(), 2 * naLinha.red()) << naLinha.name().toStdString();
    }
    // Inside the blocks, over the points at (62, 25) and (70, 27).
    EXPECT_EQ(cor(62, 25), azul);
    EXPECT_EQ(cor(70, 27), azul);
    EXPECT_EQ(cor(30, 30), QColor(255, 0, 0)); // a point, with nothing over it
}

// A map placed over a survey at a metre's spacing shows over its points; the lines and texts
// drawn on it show over the map, a lone line along an axis too.
TEST(DesktopHost, PlacedImagesLieAbovePointsAndBelowLinesAndTexts)
{
    DesktopHost janela(false);
    abrirEMostrar(janela, QStringLiteral("mapa.json"), quadrado(0, 0, 100, "#ff0000"));
    auto* desenho = static_cast<host::RecordingDrawing*>(janela.currentDrawing());
    const QColor amarelo(255, 200, 0);
    const QColor verde(0, 255, 0);
    const QColor azul(0, 0, 255);
    desenho->ensureLayer(QStringLiteral("MAPA"), Qt::white);
    desenho->ensureLayer(QStringLiteral("LINHAS"), verde);
    QImage mapa(40, 40, QImage::Format_ARGB32);
    mapa.fill(amarelo);
    // Over east and north 30 to 70, a line across it at north 50 and a block of text on it.
    desenho->addImage(mapa, {50, 50}, 40, 40, QStringLiteral("MAPA"));
    desenho->addPolylines({{{{0, 50}, {99, 50}}, QStringLiteral("LINHAS"), verde, 1}});
    desenho->addTexts(
        {{QStringLiteral("██"), {52, 32}, 8, 0, QStringLiteral("LINHAS"), azul, 0, 1}});
    janela.refreshDrawing();
    QGraphicsView* v = vista(janela);
    v->fitInView(QRectF(-5, -105, 110, 110), Qt::KeepAspectRatio);
    const QImage imagem = v->viewport()->grab().toImage();
    const auto cor
        = [&](double e, double n) { return imagem.pixelColor(v->mapFromScene(QPointF(e, -n))); };
    // Points under the map, the map's colour.
    for (const QPointF& p : {QPointF(31, 31), QPointF(40, 60), QPointF(69, 45), QPointF(35, 69)}) {
        SCOPED_TRACE(p.x());
        SCOPED_TRACE(p.y());
        EXPECT_EQ(cor(p.x(), p.y()), amarelo) << cor(p.x(), p.y()).name().toStdString();
    }
    EXPECT_EQ(cor(20, 20), QColor(255, 0, 0)); // a point off the map
    for (const double e : {35.0, 45.0, 65.0}) {
        SCOPED_TRACE(e);
        const QColor naLinha = cor(e, 50);
        EXPECT_GT(naLinha.green(), 2 * naLinha.red()) << naLinha.name().toStdString();
        EXPECT_LT(naLinha.blue(), 100) << naLinha.name().toStdString();
    }
    EXPECT_EQ(cor(54, 35), azul); // inside the block, over the map
}

// A text too small to read is drawn as a bar where it lies, whether a legible text comes before
// it or after it.
TEST(DesktopHost, ASmallTextsBarLiesWhereTheTextIsWhateverTextCameBefore)
{
    for (const bool legivelAntes : {true, false}) {
        SCOPED_TRACE(legivelAntes ? "legível antes" : "legível depois");
        DesktopHost janela(false);
        abrirEMostrar(janela, QStringLiteral("textos.json"), R"({"pontos":[["A",0,0,1,"P"]]})");
        auto* desenho = static_cast<host::RecordingDrawing*>(janela.currentDrawing());
        const QColor azul(0, 0, 255);
        desenho->ensureLayer(QStringLiteral("T"), Qt::white);
        // The title 8 m high at (10, 70); the small text 0.2 m high, about 6 m long, at (20, 30).
        const BrivantoTexto titulo{
            QStringLiteral("TÍTULO"), {10, 70}, 8, 0, QStringLiteral("T"), Qt::white, 0, 0};
        const BrivantoTexto pequeno{
            QString(40, QLatin1Char('M')), {20, 30}, 0.2, 0, QStringLiteral("T"), azul, 0, 0};
        desenho->addTexts(
            legivelAntes ? std::vector{titulo, pequeno} : std::vector{pequeno, titulo});
        janela.refreshDrawing();
        QGraphicsView* v = vista(janela);
        v->fitInView(QRectF(-5, -105, 110, 110), Qt::KeepAspectRatio);
        ASSERT_LT(0.2 * v->transform().m11(), 3.0); // too small to read at this scale
        const QImage imagem = v->viewport()->grab().toImage();
        int naBarra = 0, foraDela = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) {
                if (imagem.pixelColor(x, y) != azul)
                    continue;
                const QPointF em = v->mapToScene(QPoint(x, y));
                const bool junto = em.x() > 19 && em.x() < 28 && -em.y() > 29 && -em.y() < 31;
                ++(junto ? naBarra : foraDela);
            }
        EXPECT_GT(naBarra, 20);
        EXPECT_EQ(foraDela, 0);
    }
}

// Past 20,000 lines or texts in view they are plotted plainly, one pixel wide, still where they
// lie: texts as a bar along their baseline.
TEST(DesktopHost, ManyLinesAndTextsArePlottedWhereTheyLie)
{
    DesktopHost janela(false);
    abrirEMostrar(janela, QStringLiteral("vazio.json"), R"({"pontos":[["A",0,0,1,"P"]]})");
    auto* desenho = static_cast<host::RecordingDrawing*>(janela.currentDrawing());
    const QColor verde(0, 255, 0);
    const QColor azul(0, 0, 255);
    desenho->ensureLayer(QStringLiteral("L"), verde);
    // Along north 50 and along east 30, ten thousand and one times each.
    std::vector<BrivantoLinha> linhas;
    for (int i = 0; i <= 10000; ++i) {
        linhas.push_back({{{0, 50}, {100, 50}}, QStringLiteral("L"), verde, 1});
        linhas.push_back({{{30, 0}, {30, 100}}, QStringLiteral("L"), verde, 1});
    }
    std::vector<BrivantoTexto> textos(20001,
        BrivantoTexto{
            QStringLiteral("MMMMMMMMMM"), {60, 20}, 4, 0, QStringLiteral("L"), azul, 0, 1});
    desenho->addPolylines(linhas);
    desenho->addTexts(textos);
    janela.refreshDrawing();
    QGraphicsView* v = vista(janela);
    v->fitInView(QRectF(-5, -105, 110, 110), Qt::KeepAspectRatio);
    const QImage imagem = v->viewport()->grab().toImage();
    const auto cor
        = [&](double e, double n) { return imagem.pixelColor(v->mapFromScene(QPointF(e, -n))); };
    const QColor fundo(33, 40, 48);
    EXPECT_EQ(cor(10, 50), verde);
    EXPECT_EQ(cor(90, 50), verde);
    EXPECT_EQ(cor(30, 10), verde);
    EXPECT_EQ(cor(30, 90), verde);
    EXPECT_EQ(cor(10, 45), fundo);
    EXPECT_EQ(cor(35, 10), fundo);
    // The bar lies within the texts' box, 60 to about 90 m east and 20 to 24 m north.
    int barra = 0;
    for (int y = v->mapFromScene(QPointF(0, -24.5)).y();
         y <= v->mapFromScene(QPointF(0, -19.5)).y(); ++y)
        for (int x = v->mapFromScene(QPointF(59.5, 0)).x();
             x <= v->mapFromScene(QPointF(100, 0)).x(); ++x)
            barra += imagem.pixelColor(x, y) == azul;
    EXPECT_GT(barra, 30);
    for (int x = 0; x < imagem.width(); ++x)
        for (int y = 0; y < imagem.height(); ++y) {
            const QPointF em = v->mapToScene(QPoint(x, y));
            if (em.y() < -26 || em.y() > -18 || em.x() < 58) {
                ASSERT_NE(imagem.pixelColor(x, y), azul) << x << ", " << y;
            }
        }
}

// A table waits for the click, then stands with the title's top-left corner there: the title,
// the header and every row below it, one item, its grid and cells drawn where shown.
TEST(DesktopHost, APlacedTableIsOneItemFromTheClickDown)
{
    DesktopHost janela(false);
    abrirEMostrar(janela, QStringLiteral("mesa.json"), quadrado(0, 0, 10, "#ff0000"));
    QGraphicsView* v = vista(janela);
    v->fitInView(QRectF(-5, -15, 20, 20), Qt::KeepAspectRatio);
    std::vector<QStringList> linhas(1000, QStringList{QStringLiteral("1"), QStringLiteral("22")});
    janela.currentDrawing()->insertTable(
        QStringLiteral("QUADRO"), {QStringLiteral("A"), QStringLiteral("B")}, linhas, 1.0);
    const int antes = int(v->scene()->items().size());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->mapFromScene(QPointF(2, -8)));
    const QList<QGraphicsItem*> itens = v->scene()->items(Qt::AscendingOrder);
    ASSERT_EQ(itens.size(), antes + 1);
    const QPointF clique = v->mapToScene(v->mapFromScene(QPointF(2, -8)));
    const QRectF caixa = itens.last()->boundingRect();
    EXPECT_NEAR(caixa.left(), clique.x(), 1e-9);
    EXPECT_NEAR(caixa.top(), clique.y(), 1e-9);
    // Header and rows of 1.8 m each under a title line of 1.2 x 1.8 m; columns of (2 + the
    // longest text) x 0.75 m.
    EXPECT_NEAR(caixa.bottom(), clique.y() + 1.8 * 1.2 + 1.8 * 1001, 1e-6);
    EXPECT_NEAR(caixa.width(), 0.75 * 3 + 0.75 * 4, 1e-6);

    // The cells' white shows below the click, and the grid's grey on the header's top line (a
    // line of one pixel, which the view's smoothing spreads over two where it falls between).
    const QImage imagem = v->viewport()->grab().toImage();
    bool celula = false;
    const QRect regiao(
        v->mapFromScene(clique + QPointF(0, 2)), v->mapFromScene(clique + QPointF(5.25, 10)));
    for (int y = regiao.top(); y <= regiao.bottom(); ++y)
        for (int x = regiao.left(); x <= regiao.right(); ++x)
            celula |= imagem.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(celula);
    const QPoint naLinha = v->mapFromScene(clique + QPointF(0.75 * 1.5, 1.8 * 1.2));
    QColor grade = imagem.pixelColor(naLinha);
    for (const int dy : {-1, 1})
        if (imagem.pixelColor(naLinha + QPoint(0, dy)).red() > grade.red())
            grade = imagem.pixelColor(naLinha + QPoint(0, dy));
    EXPECT_GE(grade.red(), 100) << grade.name().toStdString();
    EXPECT_LE(grade.red(), 180) << grade.name().toStdString();
    EXPECT_NEAR(grade.red(), grade.blue(), 16) << grade.name().toStdString();
    // Between the lines, inside the first cell's left margin, the background.
    EXPECT_EQ(imagem.pixelColor(v->mapFromScene(clique + QPointF(0.3, 1.8 * 1.2 + 0.9))),
        QColor(33, 40, 48));
}

// ---------------------------------------------------------------------------------------------
// The view stays where the user left it

// What the view shows: the scene-to-pixel mapping, and the part of the drawing it covers.
struct Enquadramento {
    QTransform mapa;
    QRectF area;
};

Enquadramento enquadramento(QGraphicsView* v)
{
    return {v->viewportTransform(), v->mapToScene(v->viewport()->rect()).boundingRect()};
}

void esperarIgual(const Enquadramento& antes, const Enquadramento& depois)
{
    EXPECT_EQ(depois.mapa, antes.mapa);
    EXPECT_EQ(depois.area, antes.area);
}

void rolar(QGraphicsView* v, int passos)
{
    const QPointF centro = QRectF(v->viewport()->rect()).center();
    QWheelEvent roda(centro, v->viewport()->mapToGlobal(centro), {}, {0, 120 * passos},
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &roda);
}

void arrastar(QGraphicsView* v, const QPoint& de, const QPoint& para)
{
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, de);
    QTest::mouseMove(v->viewport(), para);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, para);
}

// What a tool adds, far from a 100 m survey at the origin (a legend ~300 m off, and further).
struct Acrescimo {
    const char* nome;
    void (*acrescentar)(BrivantoDesenho& d);
};

const Acrescimo kAcrescimos[] = {
    {"imagem",
        [](BrivantoDesenho& d) {
            QImage legenda(30, 60, QImage::Format_ARGB32);
            legenda.fill(Qt::yellow);
            d.addImage(legenda, {420, 50}, 30, 60, QStringLiteral("LEGENDA"));
        }},
    {"polilinhas",
        [](BrivantoDesenho& d) {
            d.addPolylines({{{{-2000, -3000}, {-1900, -3000}}, QStringLiteral("LEGENDA"),
                QColor(Qt::green), 1}});
        }},
    {"textos",
        [](BrivantoDesenho& d) {
            d.addTexts({{QStringLiteral("LEGENDA"), {400, 400}, 5, 0, QStringLiteral("LEGENDA"),
                QColor(Qt::white), 0, 0}});
        }},
    {"pontos",
        [](BrivantoDesenho& d) {
            BrivantoMarco m;
            m.nome = QStringLiteral("E1");
            m.e = -350;
            m.n = 700;
            m.camada = QStringLiteral("LEGENDA");
            m.cor = Qt::cyan;
            m.tamanho = 2;
            m.alturaTexto = 2;
            m.mostraNome = true;
            d.addPoints({m});
        }},
    {"tudo junto",
        [](BrivantoDesenho& d) {
            for (const Acrescimo* a = kAcrescimos; a != kAcrescimos + 4; ++a)
                a->acrescentar(d);
        }},
};

// Each addition, over the view as the drawing opened (fitted, the drawing smaller than the view),
// zoomed out by the wheel, and zoomed in and dragged: the view does not move.
TEST(DesktopHost, TheViewStaysWhereTheUserLeftItWhenAToolAddsEntities)
{
    const struct {
        const char* nome;
        void (*mexer)(QGraphicsView* v);
    } vistas[] = {
        {"ajustada", [](QGraphicsView*) {}},
        {"afastada", [](QGraphicsView* v) { rolar(v, -2); }},
        {"aproximada e arrastada",
            [](QGraphicsView* v) {
                rolar(v, 5);
                arrastar(v, {500, 400}, {380, 330});
            }},
    };
    for (const auto& estado : vistas)
        for (const Acrescimo& a : kAcrescimos) {
            SCOPED_TRACE(std::string(estado.nome) + ", " + a.nome);
            DesktopHost janela(false);
            abrirEMostrar(janela, QStringLiteral("vista.json"), quadrado(0, 0, 100, "#ff0000"));
            QGraphicsView* v = vista(janela);
            estado.mexer(v);
            QApplication::processEvents();
            const Enquadramento antes = enquadramento(v);
            BrivantoDesenho& desenho = *janela.currentDrawing();
            desenho.ensureLayer(QStringLiteral("LEGENDA"), Qt::white);
            a.acrescentar(desenho);
            janela.refreshDrawing();
            QApplication::processEvents();
            esperarIgual(antes, enquadramento(v));
            // A second round, as a second map brings its legend again.
            desenho.clearLayer(QStringLiteral("LEGENDA"));
            a.acrescentar(desenho);
            janela.refreshDrawing();
            QApplication::processEvents();
            esperarIgual(antes, enquadramento(v));
        }
}

QAction* acao(DesktopHost& janela, const QString& texto)
{
    for (QAction* a : janela.findChildren<QAction*>())
        if (a->text() == texto)
            return a;
    ADD_FAILURE() << "no action " << texto.toStdString();
    return nullptr;
}

// A table placed from the view as the drawing opened, running far out of it, leaves the view as it
// was too; "Ajustar à janela" then shows everything, and opening a drawing fits it again.
TEST(DesktopHost, ATableLeavesTheViewAndFittingShowsAll)
{
    DesktopHost janela(false);
    abrirEMostrar(janela, QStringLiteral("ajuste.json"), quadrado(0, 0, 100, "#ff0000"));
    QGraphicsView* v = vista(janela);
    const Enquadramento antes = enquadramento(v);
    BrivantoDesenho& desenho = *janela.currentDrawing();
    // A thousand rows of 1.8 m run 1.8 km south of the click.
    std::vector<QStringList> linhas(1000, QStringList{QStringLiteral("1"), QStringLiteral("2")});
    desenho.insertTable(
        QStringLiteral("QUADRO"), {QStringLiteral("A"), QStringLiteral("B")}, linhas, 1.0);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->viewport()->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(static_cast<host::DesktopDrawing&>(desenho).placedTables().size(), 1u);
    esperarIgual(antes, enquadramento(v));

    desenho.ensureLayer(QStringLiteral("LEGENDA"), Qt::white);
    kAcrescimos[4].acrescentar(desenho);
    janela.refreshDrawing();
    QApplication::processEvents();
    esperarIgual(antes, enquadramento(v));

    QAction* ajustar = acao(janela, QStringLiteral("Ajustar à janela"));
    ASSERT_NE(ajustar, nullptr);
    ajustar->trigger();
    QApplication::processEvents();
    const QRectF tudo = v->scene()->itemsBoundingRect();
    const QRectF area = enquadramento(v).area;
    EXPECT_TRUE(area.contains(tudo)) << "área " << area.width() << " x " << area.height();
    // Fitted: the drawing fills the view's width or its height, within its margins.
    EXPECT_GT(std::max(tudo.width() / area.width(), tudo.height() / area.height()), 0.85);

    // A drawing opened next is fitted, however far it lies from the view.
    QString erro;
    ASSERT_TRUE(janela.openFile(
        teste::arquivoCom(QStringLiteral("longe.json"), quadrado(90000, 40000, 20, "#00ff00")),
        &erro));
    QApplication::processEvents();
    const QRectF novo = v->scene()->itemsBoundingRect();
    const QRectF agora = enquadramento(v).area;
    EXPECT_TRUE(agora.contains(novo));
    EXPECT_GT(std::max(novo.width() / agora.width(), novo.height() / agora.height()), 0.85);
}

// The prompt that asks for the table's place, shown as a tool shows it once the table waits,
// goes when the table is placed or cancelled with Esc; a text shown before the table stays.
TEST(DesktopHost, TheTablePromptIsClearedOnceTheTableIsPlacedOrCancelled)
{
    const QString kPrompt
        = QStringLiteral("Volume Rápido — clique no desenho para posicionar o quadro");
    const struct {
        const char* nome;
        void (*concluir)(QGraphicsView* v);
    } casos[] = {
        {"posto",
            [](QGraphicsView* v) {
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
            }},
        {"cancelado", [](QGraphicsView* v) { QTest::keyClick(v, Qt::Key_Escape); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        DesktopHost janela(false);
        abrirEMostrar(janela, QStringLiteral("prompt.json"), quadrado(0, 0, 10, "#ff0000"));
        QGraphicsView* v = vista(janela);
        const QStatusBar* barra = janela.statusBar();

        janela.showStatus(QStringLiteral("Volume Rápido — 12,5 m³"));
        c.concluir(v); // nothing waits: the status stays
        EXPECT_EQ(barra->currentMessage(), QStringLiteral("Volume Rápido — 12,5 m³"));

        janela.currentDrawing()->insertTable(
            QStringLiteral("QUADRO"), {QStringLiteral("A")}, {{QStringLiteral("1")}}, 1.0);
        janela.showStatus(kPrompt);
        EXPECT_EQ(barra->currentMessage(), kPrompt);
        c.concluir(v);
        EXPECT_EQ(barra->currentMessage(), QString());
    }
}

// A click in the view answers a closed-polyline pick by the recording drawing's rule: the smallest
// visible ring that holds the click, here the limit traced just inside the platform, and the
// platform once the limit's layer is hidden.
TEST(DesktopHost, AClickInTheViewAnswersARingPickWithTheSmallestVisibleRing)
{
    for (const bool limiteOculto : {false, true}) {
        SCOPED_TRACE(limiteOculto ? "the limit hidden" : "every layer shown");
        const QByteArray desenho = QByteArray(R"({"camadas":[{"nome":"PLATO","cor":"#ff0000"},)")
            + (limiteOculto ? R"({"nome":"LIMITE","cor":"#ffb300","visivel":false}],)"
                            : R"({"nome":"LIMITE","cor":"#ffb300"}],)")
            + R"("pontos":[],"polilinhas":[)"
              R"({"camada":"PLATO","vertices":[[40,40],[60,40],[60,60],[40,60],[40,40]]},)"
              R"({"camada":"LIMITE","vertices":[[40.5,40],[60,40],[60,59.5],[40,59.5],[40.5,40]]}]})";
        DesktopHost janela(false);
        abrirEMostrar(janela, QStringLiteral("aneis.json"), desenho);
        QGraphicsView* v = vista(janela);
        ASSERT_NE(v, nullptr);
        v->fitInView(QRectF(30, -70, 40, 40), Qt::KeepAspectRatio);
        std::vector<QPointF> escolhido;
        janela.currentDrawing()->pickClosedPolyline(
            [&](const std::vector<QPointF>& vertices) { escolhido = vertices; }, [] {});
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->mapFromScene(QPointF(50, -50)));
        ASSERT_EQ(escolhido.size(), 5u);
        EXPECT_EQ(escolhido[0], limiteOculto ? QPointF(40, 40) : QPointF(40.5, 40));
    }
}

// Qt's standard buttons speak Portuguese once the host has loaded Qt's translations.
TEST(DesktopHost, QtsOwnTextsArePortuguese)
{
    ASSERT_TRUE(host::installQtTranslations(QCoreApplication::instance()));
    QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(
        botoes.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove('&'), QStringLiteral("Salvar"));
    // The other tests see Qt as it was.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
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
