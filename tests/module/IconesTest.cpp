// The painted tool icons at their 40 x 40 size: pixels sampled where the icons' geometry puts
// their fills and strokes (and where it puts nothing), painted without antialiasing so that a
// pixel is exactly the colour of the shape that covers its centre; a change of outline colour
// that changes nothing else; the painter handed back as it came; and the icons that install
// registers painting exactly these.

#include "TopoIcones.h"
#include "TopoMenu.h"

#include "RecordingHost.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const QColor kAmbar(0xff, 0xb3, 0x00);
// Two outline colours that no fill of any icon comes near.
const QColor kRoxo(128, 0, 128);
const QColor kMarrom(90, 60, 30);

QImage pintar(PintorIcone pintor, const QColor& contorno, bool suave = false, int lado = 40)
{
    QImage imagem(lado, lado, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing, suave);
    p.scale(lado / 40.0, lado / 40.0);
    pintor(p, contorno);
    p.end();
    return imagem;
}

// What a pixel should hold: the outline colour, a given colour (with its alpha), or nothing.
struct Amostra {
    int x;
    int y;
    enum Tipo { Contorno, Cor, Vazio } tipo;
    QColor cor = {};
    const char* onde = "";
};

Amostra contorno(int x, int y, const char* onde)
{
    return {x, y, Amostra::Contorno, {}, onde};
}

Amostra cor(int x, int y, const QColor& c, const char* onde)
{
    return {x, y, Amostra::Cor, c, onde};
}

Amostra vazio(int x, int y, const char* onde)
{
    return {x, y, Amostra::Vazio, {}, onde};
}

// Channels within 2 of each other: translucent fills are rounded on their way through the
// premultiplied painting.
bool mesmaCor(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) <= 2 && std::abs(qGreen(a) - b.green()) <= 2
        && std::abs(qBlue(a) - b.blue()) <= 2 && std::abs(qAlpha(a) - b.alpha()) <= 2;
}

QString descrever(QRgb p)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(p))
        .arg(qGreen(p))
        .arg(qBlue(p))
        .arg(qAlpha(p));
}

void conferir(const QImage& imagem, const QColor& c, const std::vector<Amostra>& amostras)
{
    for (const Amostra& a : amostras) {
        SCOPED_TRACE(testing::Message() << a.onde << " at pixel (" << a.x << ", " << a.y << ")");
        const QRgb p = imagem.pixel(a.x, a.y);
        switch (a.tipo) {
        case Amostra::Contorno:
            EXPECT_TRUE(mesmaCor(p, c)) << descrever(p).toStdString();
            break;
        case Amostra::Cor:
            EXPECT_TRUE(mesmaCor(p, a.cor)) << descrever(p).toStdString();
            break;
        case Amostra::Vazio:
            EXPECT_EQ(qAlpha(p), 0) << descrever(p).toStdString();
            break;
        }
    }
}

// The pixels under a segment, sampled every quarter unit: how many hold each colour.
int contarAoLongo(const QImage& imagem, QPointF a, QPointF b, const QColor& c)
{
    const QLineF linha(a, b);
    int n = 0;
    for (double t = 0; t <= 1.0; t += 0.25 / linha.length()) {
        const QPointF q = linha.pointAt(t);
        n += mesmaCor(imagem.pixel(int(q.x()), int(q.y())), c) ? 1 : 0;
    }
    return n;
}

int vaziosAoLongo(const QImage& imagem, QPointF a, QPointF b)
{
    return contarAoLongo(imagem, a, b, Qt::transparent);
}

struct Icone {
    const char* nome;
    PintorIcone pintor;
    std::vector<Amostra> amostras;
};

const std::vector<Icone>& icones()
{
    static const std::vector<Icone> todos = {
        {"topolocacao", pintarIconeLocacao,
            {contorno(12, 30, "middle leg"), contorno(11, 30, "middle leg, 1.4 wide"),
                contorno(8, 32, "left leg"), contorno(15, 32, "right leg"),
                vazio(10, 35, "between the legs"), contorno(10, 20, "the station, filled"),
                contorno(8, 18, "the station's outline"), cor(34, 6, kAmbar, "upper target"),
                cor(37, 18, kAmbar, "right target"), cor(30, 30, kAmbar, "lower target"),
                cor(32, 4, kAmbar, "upper target, 5.2 across"),
                vazio(37, 6, "beyond the upper target"), vazio(3, 3, "corner"),
                vazio(25, 37, "below the sight lines")}},
        {"topodeclividade", pintarIconeDeclividade,
            {cor(10, 34, QColor(0x66, 0xbb, 0x6a), "first bar"),
                cor(16, 33, QColor(0xd4, 0xe1, 0x57), "second bar, under the profile"),
                cor(16, 27, QColor(0xd4, 0xe1, 0x57), "second bar, over the profile"),
                cor(24, 33, QColor(0xff, 0xb3, 0x00), "third bar"),
                cor(32, 33, QColor(0xe5, 0x39, 0x35), "fourth bar"),
                vazio(32, 8, "above the fourth bar"), contorno(24, 24, "profile over the bar"),
                contorno(20, 36, "base line"), contorno(3, 36, "base line's square start"),
                vazio(2, 36, "left of the base line")}},
        {"topohipsometria", pintarIconeHipsometria,
            {vazio(20, 4, "just above the fifth hill's top"),
                cor(20, 5, QColor(255, 0, 0), "fifth hill's top"),
                cor(17, 10, QColor(255, 0, 0), "fifth hill's left flank"),
                cor(20, 11, QColor(255, 235, 0), "just below the fifth hill"),
                cor(20, 14, QColor(255, 235, 0), "fourth hill"),
                cor(20, 20, QColor(0, 220, 60), "third hill"),
                cor(20, 26, QColor(0, 200, 255), "second hill"),
                cor(20, 32, QColor(0, 0, 255), "first hill"),
                cor(5, 34, QColor(0, 0, 255), "first hill's foot"), contorno(20, 36, "base line"),
                vazio(0, 36, "left of the base line"), vazio(3, 20, "beside the hills")}},
        {"topocorteaterro", pintarIconeCorteAterro,
            {cor(11, 19, QColor(229, 57, 53, 150), "cut"),
                cor(32, 23, QColor(30, 136, 229, 160), "fill"), cor(18, 22, kAmbar, "design line"),
                cor(2, 12, kAmbar, "design line's start"), contorno(20, 37, "terrain's bottom"),
                contorno(37, 34, "terrain's right side"), contorno(12, 13, "terrain's top curve"),
                vazio(20, 33, "inside the terrain, which is not filled"),
                vazio(30, 5, "above everything")}},
        {"topovolumerapido", pintarIconeVolumeRapido,
            {cor(12, 28, QColor(230, 160, 60, 210), "pile, left"),
                cor(27, 28, QColor(230, 160, 60, 210), "pile, right"), contorno(30, 34, "base"),
                contorno(30, 33, "base, 1.4 wide"), contorno(1, 34, "base's square start"),
                vazio(0, 34, "left of the base"), vazio(39, 34, "right of the base"),
                vazio(20, 8, "above the height line"), vazio(5, 15, "beside the pile")}},
    };
    return todos;
}

TEST(IconesPintados, HaveTheirShapesWhereTheGeometryPutsThem)
{
    for (const QColor& c : {kRoxo, kMarrom})
        for (const Icone& icone : icones()) {
            SCOPED_TRACE(testing::Message() << icone.nome << " in " << c.name().toStdString());
            conferir(pintar(icone.pintor, c), c, icone.amostras);
        }
}

TEST(IconesPintados, SightAndHeightLinesAreDashedAndTheOutlinesSolid)
{
    const QImage locacao = pintar(pintarIconeLocacao, kRoxo);
    // The sight lines run over nothing, so their gaps are empty; the targets and the station
    // are left out of the span.
    for (const QPointF alvo : {QPointF(34, 6), QPointF(37, 18), QPointF(30, 30)}) {
        SCOPED_TRACE(testing::Message() << "sight line to " << alvo.x() << ", " << alvo.y());
        const QPointF de = QLineF(QPointF(12, 19), alvo).pointAt(0.2);
        const QPointF ate = QLineF(QPointF(12, 19), alvo).pointAt(0.85);
        EXPECT_GT(contarAoLongo(locacao, de, ate, kAmbar), 8);
        EXPECT_GT(vaziosAoLongo(locacao, de, ate), 2);
    }
    for (const QPointF pe : {QPointF(7, 37), QPointF(17, 37), QPointF(12, 37)}) {
        const QPointF de = QLineF(QPointF(12, 22), pe).pointAt(0.1);
        const QPointF ate = QLineF(QPointF(12, 22), pe).pointAt(0.95);
        EXPECT_EQ(vaziosAoLongo(locacao, de, ate), 0) << "leg to " << pe.x();
    }

    // The height line stands on the pile: its gaps show the pile's colour.
    const QImage volume = pintar(pintarIconeVolumeRapido, kRoxo);
    EXPECT_GT(contarAoLongo(volume, {20.5, 11}, {20.5, 31}, kAmbar), 20);
    EXPECT_GT(contarAoLongo(volume, {20.5, 11}, {20.5, 31}, QColor(230, 160, 60, 210)), 5);
}

TEST(IconesPintados, DesignLineHasRoundCaps)
{
    // Ten times the size, around the start of the design line at (3, 13), which runs toward
    // (11, 22): a round cap of radius 1.2 reaches a point 1 unit behind the start on the line,
    // but not one 1 unit behind and 1 unit aside, which a square cap would cover.
    const QImage grande = pintar(pintarIconeCorteAterro, kRoxo, false, 400);
    const QPointF inicio(3, 13);
    const QPointF frente = QLineF(inicio, QPointF(11, 22)).unitVector().p2() - inicio;
    const QPointF lado(-frente.y(), frente.x());
    const QPointF atras = (inicio - frente) * 10;
    const QPointF quina = (inicio - frente + lado) * 10;
    EXPECT_TRUE(mesmaCor(grande.pixel(atras.toPoint()), kAmbar));
    EXPECT_EQ(qAlpha(grande.pixel(quina.toPoint())), 0);
}

TEST(IconesPintados, EachHillStartsAtItsLeftFoot)
{
    // Hill i is the quadratic curve from (4 + s, b) over (20, b − 30 + 4.5i) to (36 − s, b),
    // s = 3.2i, b = 36 − 6.2i. One unit above its base the curve crosses y = b − 1 at the
    // parameter t with 2t(1 − t)(30 − 4.5i) = 1; at ten times the size, the pixels 0.15 units
    // either side of that crossing are the hill's colour on the right and not on the left.
    const QImage grande = pintar(pintarIconeHipsometria, kRoxo, false, 400);
    const QColor cores[] = {QColor(0, 0, 255), QColor(0, 200, 255), QColor(0, 220, 60),
        QColor(255, 235, 0), QColor(255, 0, 0)};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "hill " << i);
        const double b = 36 - 6.2 * i;
        const double s = 3.2 * i;
        const double altura = 30 - 4.5 * i;
        const double t = (1 - std::sqrt(1 - 2 / altura)) / 2;
        const double x = (1 - t) * (1 - t) * (4 + s) + 2 * t * (1 - t) * 20 + t * t * (36 - s);
        const int linha = int((b - 1) * 10);
        EXPECT_TRUE(mesmaCor(grande.pixel(int((x + 0.15) * 10), linha), cores[i]));
        EXPECT_FALSE(mesmaCor(grande.pixel(int((x - 0.15) * 10), linha), cores[i]));
    }
}

TEST(IconesPintados, AnotherOutlineColourChangesOnlyTheOutlines)
{
    for (const Icone& icone : icones()) {
        SCOPED_TRACE(icone.nome);
        const QImage roxo = pintar(icone.pintor, kRoxo);
        const QImage marrom = pintar(icone.pintor, kMarrom);
        int trocados = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                if (roxo.pixel(x, y) == marrom.pixel(x, y))
                    continue;
                ++trocados;
                ASSERT_TRUE(mesmaCor(roxo.pixel(x, y), kRoxo)) << x << ", " << y;
                ASSERT_TRUE(mesmaCor(marrom.pixel(x, y), kMarrom)) << x << ", " << y;
            }
        EXPECT_GT(trocados, 20);
    }
}

TEST(IconesPintados, HandThePainterBackAsItCame)
{
    QImage imagem(80, 80, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    const QPen caneta(QBrush(Qt::green), 3.0, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin);
    const QBrush pincel(Qt::cyan, Qt::Dense4Pattern);
    p.setPen(caneta);
    p.setBrush(pincel);
    p.translate(7, 9);
    p.scale(2, 2);
    p.setOpacity(0.75);
    const QTransform transformacao = p.transform();
    for (const Icone& icone : icones()) {
        SCOPED_TRACE(icone.nome);
        icone.pintor(p, kRoxo);
        EXPECT_EQ(p.pen(), caneta);
        EXPECT_EQ(p.brush(), pincel);
        EXPECT_EQ(p.transform(), transformacao);
        EXPECT_DOUBLE_EQ(p.opacity(), 0.75);
    }
}

TEST(IconesPintados, InstallRegistersTheseFiveUnderTheirNames)
{
    host::RecordingHost host;
    instalarTopografia(&host);
    QStringList nomes;
    for (const Icone& icone : icones()) {
        SCOPED_TRACE(icone.nome);
        nomes << QString::fromLatin1(icone.nome);
        const QImage daHospedeira = host.renderIcon(QString::fromLatin1(icone.nome), kMarrom);
        ASSERT_FALSE(daHospedeira.isNull());
        // The recording host paints the way the host does: antialiased, premultiplied.
        QImage esperada(40, 40, QImage::Format_ARGB32_Premultiplied);
        esperada.fill(Qt::transparent);
        QPainter p(&esperada);
        p.setRenderHint(QPainter::Antialiasing);
        icone.pintor(p, kMarrom);
        p.end();
        EXPECT_EQ(daHospedeira, esperada);
    }
    nomes.sort();
    QStringList registrados = host.iconNames();
    registrados.sort();
    EXPECT_EQ(registrados, nomes);
}

} // namespace
