#pragma once

// The legend images that stand beside the maps in the drawing: the cut/fill, slope and
// hypsometric legends share their paper and their font.

#include <QFont>
#include <QImage>

// A legend image of that many pixels, ARGB, filled with white at alpha 235, to be painted with
// antialiasing.
QImage imagemDeLegenda(int largura, int altura);

// The legends' font: the family "Sans" at a fixed pixel size and weight, whatever the
// application's font.
QFont fonteDeLegenda(int pixels, QFont::Weight peso);
