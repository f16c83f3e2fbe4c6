#pragma once

// The five tool icons, painted rather than loaded: the host calls a painter whenever it needs an
// icon, with a painter already scaled so that the icon is a 40 x 40 logical square (x to the
// right, y downwards) and the colour it wants for outlines. Each painter saves the painter's state
// first and restores it at the end, and keeps no state of its own.

class QColor;
class QPainter;

using PintorIcone = void (*)(QPainter& pintor, const QColor& contorno);

// Stake-out: a total station on its tripod with three dashed sight lines to their targets.
void pintarIconeLocacao(QPainter& pintor, const QColor& contorno);
// Slope: four bars rising to the right under a profile.
void pintarIconeDeclividade(QPainter& pintor, const QColor& contorno);
// Hypsometry: five stacked hills from blue to red.
void pintarIconeHipsometria(QPainter& pintor, const QColor& contorno);
// Earthworks: the terrain, a cut and a fill, and the design line.
void pintarIconeCorteAterro(QPainter& pintor, const QColor& contorno);
// Quick volume: a pile over its base with its height.
void pintarIconeVolumeRapido(QPainter& pintor, const QColor& contorno);
