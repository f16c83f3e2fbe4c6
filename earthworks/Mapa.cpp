// The cut/fill map, its legend and the colour ramp they share with the hypsometric map.

#include "TerraplenagemInterno.h"
#include "TopoCalculo.h"
#include "TopoLegenda.h"
#include "TopoTexto.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Terraplenagem {

namespace {

// Holds the largest cut (positive difference) and the largest fill (negative difference, stored as
// a positive depth) of one result. posicao maps a difference onto the 0–1 colour ramp: fill takes
// the lower half, cut the upper half, and zero sits at 0.5.
struct Escala {
    double maxCorte = 0.0;
    double maxAterro = 0.0;

    // Each side is scaled to its own maximum; zero is green whatever they are.
    double posicao(double v) const
    {
        // For example, with maxCorte = 2 a cut of 1 m gives 0.5 + 0.25 = 0.75. The min caps
        // anything beyond the maximum at the end of the ramp. When the maxima come from the same
        // grid, v never exceeds them.
        if (v > 0.0)
            return 0.5 + 0.5 * std::min(1.0, v / maxCorte);
        if (v < 0.0)
            return 0.5 - 0.5 * std::min(1.0, -v / maxAterro);
        return 0.5;
    }
};

// Both maxima start at zero, so a grid with only cut leaves maxAterro at 0. An incomplete grid
// returns zeros, which puts every value at green.
Escala escalaDe(const Resultado& r)
{
    Escala e;
    if (!gradeCompleta(r.nx, r.ny, r.diferenca.size()))
        return e;
    for (const float f : r.diferenca) {
        if (std::isnan(f))
            continue;
        e.maxCorte = std::max(e.maxCorte, static_cast<double>(f));
        e.maxAterro = std::max(e.maxAterro, -static_cast<double>(f));
    }
    return e;
}

} // namespace

QColor corAgisoft(double t)
{
    static const QColor pare[5] = {QColor(0, 0, 255), QColor(0, 200, 255), QColor(0, 220, 60),
        QColor(255, 235, 0), QColor(255, 0, 0)};
    // Written as !(t >= 0) so that NaN is also clamped to the blue end, not only negatives.
    if (!(t >= 0.0))
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    // The five stops are equally spaced. For example, t = 0.6 gives x = 2.4, i = 2, f = 0.4: four
    // tenths of the way from green to yellow.
    const double x = 4.0 * t;
    // At t = 1, x is 4; capping i at 3 keeps pare[i + 1] in range and gives f = 1, which is pure
    // red.
    const int i = std::min(3, static_cast<int>(x));
    const double f = x - i;
    const QColor& a = pare[i];
    const QColor& b = pare[i + 1];
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * f),
        static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * f),
        static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * f), 1.0f);
}

QImage mapa(const Resultado& resultado)
{
    // The floor of one pixel keeps the image valid for an empty grid; such an image comes back
    // fully transparent.
    const int nx = std::max(1, resultado.nx);
    const int ny = std::max(1, resultado.ny);
    QImage img(nx, ny, QImage::Format_ARGB32);
    if (img.isNull())
        return img;
    img.fill(Qt::transparent);
    if (!gradeCompleta(resultado.nx, resultado.ny, resultado.diferenca.size()))
        return img;
    const Escala escala = escalaDe(resultado);
    for (int r = 0; r < resultado.ny; ++r) {
        // Grid row 0 is written to the last scanline, because image rows run downward while grid
        // rows run the other way.
        QRgb* linha = reinterpret_cast<QRgb*>(img.scanLine(resultado.ny - 1 - r));
        for (int c = 0; c < resultado.nx; ++c) {
            const float f = resultado.diferenca[static_cast<std::size_t>(c)
                + static_cast<std::size_t>(resultado.nx) * r];
            // Cells without a value stay transparent.
            if (std::isnan(f))
                continue;
            double v = f;
            // Differences under 5 mm are drawn as exact zero, so near-level ground shows as the
            // neutral green.
            if (std::fabs(v) < 0.005)
                v = 0.0;
            QColor cor = corAgisoft(escala.posicao(v));
            cor.setAlphaF(0.85f);
            linha[c] = cor.rgba();
        }
    }
    return img;
}

QImage legenda(const Resultado& resultado)
{
    const Escala escala = escalaDe(resultado);
    QImage img = imagemDeLegenda(520, 250);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    p.setFont(fonteDeLegenda(26, QFont::Bold));
    p.setPen(Qt::black);
    p.drawText(QRectF(16, 8, 490, 36), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("CORTE E ATERRO (m)"));

    // Each column is a line through pixel centres with square caps, so it covers its pixels
    // exactly and stays fully opaque under antialiasing.
    for (int i = 0; i < 488; ++i) {
        // e runs from 0 to 1 across the 488 columns. The left half spans fill from −maxAterro up
        // to 0 and the right half spans cut from 0 up to maxCorte, matching the labels drawn
        // below. Column 0 is blue and column 487 is red.
        const double e = i / 487.0;
        const double v
            = e < 0.5 ? -(1.0 - 2.0 * e) * escala.maxAterro : (2.0 * e - 1.0) * escala.maxCorte;
        QPen caneta(corAgisoft(escala.posicao(v)));
        caneta.setWidth(1);
        caneta.setCapStyle(Qt::SquareCap);
        p.setPen(caneta);
        p.drawLine(QPointF(16 + i + 0.5, 60.5), QPointF(16 + i + 0.5, 105.5));
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The frame encloses exactly the 488 × 46 pixels painted by the columns above.
    p.drawRect(QRect(16, 60, 488, 46));

    p.setFont(fonteDeLegenda(22, QFont::Normal));
    p.drawText(QRectF(16, 112, 160, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("−") + numeroBr(escala.maxAterro, 2));
    p.drawText(QRectF(180, 112, 160, 30), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("0"));
    p.drawText(QRectF(344, 112, 160, 30), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("+") + numeroBr(escala.maxCorte, 2));

    p.setPen(QColor(QStringLiteral("#1565c0")));
    p.drawText(QRectF(16, 150, 240, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("■ aterro (subir)"));
    p.setPen(QColor(QStringLiteral("#c62828")));
    p.drawText(QRectF(264, 150, 240, 30), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("corte (baixar) ■"));

    p.setPen(Qt::black);
    // Volumes are shown rounded to whole cubic metres.
    p.drawText(QRectF(16, 190, 490, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Corte %1 m³ · Aterro %2 m³")
            .arg(numeroBr(resultado.volumeCorte, 0), numeroBr(resultado.volumeAterro, 0)));
    p.end();
    return img;
}

} // namespace Terraplenagem
