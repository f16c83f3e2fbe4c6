/*
 * Paints each tool icon with plain QPainter calls on fixed coordinates of the 40 x 40 square,
 * sharing a pen helper, a filled-polygon helper and an open-polyline helper. Later shapes cover
 * earlier ones, so each painter first lays down its filled shapes (or the tripod, for stake-out),
 * then strokes in the caller's outline colour, then adds any amber accents, which stay on top. Pen
 * widths are in the square's logical units, so they grow and shrink with the painter's scale.
 */
#include "TopoIcones.h"

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <initializer_list>

namespace {

// The sight lines, targets, design line and height line, whatever the outline colour.
const QColor kAmbar(0xff, 0xb3, 0x00);

// Solid line, square cap and bevel join: the QPen defaults.
QPen caneta(const QColor& cor, double largura, Qt::PenStyle estilo = Qt::SolidLine)
{
    // The pen is built from a brush in the one colour. A nonzero width is not cosmetic, so a width
    // of 1.4 scales with the icon.
    return QPen(QBrush(cor), largura, estilo);
}

void poligono(QPainter& p, std::initializer_list<QPointF> vertices)
{
    p.drawPolygon(QPolygonF(vertices), Qt::OddEvenFill);
}

void polilinha(QPainter& p, std::initializer_list<QPointF> vertices)
{
    p.drawPolyline(QPolygonF(vertices));
}

} // namespace

void pintarIconeLocacao(QPainter& p, const QColor& c)
{
    p.save();
    p.setPen(caneta(c, 1.4));
    const QPointF topoDoTripe(12, 22);
    // All three legs start from the same top. The third leg drops straight down at x 12, between
    // the two splayed feet at 7 and 17.
    for (const QPointF pe : {QPointF(7, 37), QPointF(17, 37), QPointF(12, 37)})
        p.drawLine(QLineF(topoDoTripe, pe));
    p.setBrush(c);
    // The pen is still the tripod's, so the instrument is both filled and outlined in the outline
    // colour. Its centre, (12, 19), is where the sight lines start.
    p.drawRect(QRectF(9, 16, 6, 6));

    const QPointF luneta(12, 19);
    const QPointF alvos[] = {{34, 6}, {37, 18}, {30, 30}};
    // The sight lines are drawn before the target dots, so each dot covers the end of its dashed
    // line.
    p.setPen(caneta(kAmbar, 1.2, Qt::DashLine));
    for (const QPointF& alvo : alvos)
        p.drawLine(QLineF(luneta, alvo));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmbar);
    // This is half the diagonal of a dot's box, so each target becomes a 5.2-unit circle centred
    // on its point.
    const QPointF raio(2.6, 2.6);
    for (const QPointF& alvo : alvos)
        p.drawEllipse(QRectF(alvo - raio, alvo + raio));
    p.restore();
}

void pintarIconeDeclividade(QPainter& p, const QColor& c)
{
    p.save();
    p.setPen(Qt::NoPen);
    const QColor cores[] = {QColor(0x66, 0xbb, 0x6a), QColor(0xd4, 0xe1, 0x57),
        QColor(0xff, 0xb3, 0x00), QColor(0xe5, 0x39, 0x35)};
    for (int i = 0; i < 4; ++i) {
        // Bar i spans x from 4 + 8i to 12 + 8i. Its top runs from 36 - 7.5i on the left to 32 -
        // 7.5i on the right. For example, i = 3 spans x 28 to 36 with tops at 13.5 and 9.5.
        const double x = 4 + 8 * i;
        const double subida = 7.5 * i;
        p.setBrush(cores[i]);
        poligono(p, {{x, 36}, {x + 8, 36}, {x + 8, 32 - subida}, {x, 36 - subida}});
    }
    p.setPen(caneta(c, 1.4));
    p.setBrush(Qt::NoBrush);
    // The profile is stroked after the bars, so it lies over them, and it ends at (36, 9).
    polilinha(p, {{4, 36}, {12, 32}, {20, 28.5}, {28, 21}, {36, 9}});
    p.drawLine(QLineF(4, 36, 36, 36));
    p.restore();
}

void pintarIconeHipsometria(QPainter& p, const QColor& c)
{
    p.save();
    p.setPen(Qt::NoPen);
    const QColor cores[] = {QColor(0, 0, 255), QColor(0, 200, 255), QColor(0, 220, 60),
        QColor(255, 235, 0), QColor(255, 0, 0)};
    // Each hill stands higher and narrower than the one before, and is painted over it.
    for (int i = 0; i < 5; ++i) {
        // Hill i has its base at y 36 - 6.2i and stands in by 3.2i on each side. For example, i =
        // 4 has its base at 11.2 and spans x 16.8 to 23.2.
        const double base = 36 - 6.2 * i;
        const double recuo = 3.2 * i;
        QPainterPath morro(QPointF(4 + recuo, base));
        // A quadratic curve peaks halfway between its base and its control point, at y = base - 15
        // + 2.25i. For i = 4 the control point sits at -0.8, outside the square, but the peak is
        // at 5.2, inside it.
        morro.quadTo(QPointF(20, base - 30 + 4.5 * i), QPointF(36 - recuo, base));
        morro.closeSubpath();
        p.setBrush(cores[i]);
        p.drawPath(morro);
    }
    p.setPen(caneta(c, 1.3));
    p.drawLine(QLineF(3, 36, 37, 36));
    p.restore();
}

void pintarIconeCorteAterro(QPainter& p, const QColor& c)
{
    p.save();
    QPainterPath terreno(QPointF(3, 24));
    terreno.cubicTo(QPointF(10, 10), QPointF(16, 12), QPointF(21, 20));
    terreno.cubicTo(QPointF(26, 28), QPointF(32, 32), QPointF(37, 30));
    terreno.lineTo(37, 37);
    terreno.lineTo(3, 37);
    terreno.closeSubpath();

    // The translucent cut and fill patches go down first, so the terrain outline and the design
    // line are drawn across them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(229, 57, 53, 150)); // cut
    poligono(p, {{6, 22}, {11, 22}, {16, 15}});
    p.setBrush(QColor(30, 136, 229, 160)); // fill
    poligono(p, {{25, 22}, {34, 22}, {30, 29}});

    p.setPen(caneta(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(terreno);

    // This pen is built in full because caneta only gives square caps and bevel joins. Round ones
    // keep the thick design line's corners and ends smooth.
    p.setPen(QPen(QBrush(kAmbar), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    polilinha(p, {{3, 13}, {11, 22}, {25, 22}, {36, 30}});
    p.restore();
}

void pintarIconeVolumeRapido(QPainter& p, const QColor& c)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 160, 60, 210));
    poligono(p, {{4, 34}, {14, 14}, {20, 10}, {27, 16}, {36, 34}});
    p.setPen(caneta(c, 1.4));
    p.setBrush(Qt::NoBrush);
    // The base line runs from x 2 to 38, wider than the pile's footprint of 4 to 36, so it shows
    // beyond both sides.
    p.drawLine(QLineF(2, 34, 38, 34));
    p.setPen(caneta(kAmbar, 1.2, Qt::DashLine));
    // The dashed height line runs from the apex at (20, 10) straight down to the base: 24 units.
    p.drawLine(QLineF(20, 10, 20, 34));
    p.restore();
}
