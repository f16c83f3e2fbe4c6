/*
 * Builds the blank paper and the font that every map legend shares.
 */
#include "TopoLegenda.h"

#include <QColor>

QImage imagemDeLegenda(int largura, int altura)
{
    QImage img(largura, altura, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before any painting.
    img.fill(QColor(255, 255, 255, 235));
    return img;
}

QFont fonteDeLegenda(int pixels, QFont::Weight peso)
{
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(pixels);
    f.setWeight(peso);
    return f;
}
