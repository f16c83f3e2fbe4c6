#pragma once

// The road's drawings as plain geometry: the longitudinal profile, the mass diagram and the sheet
// of cross-sections. A drawing carries no layer, colour or line style; whoever receives it
// decides how each list is drawn.
//
// Conventions: drawing units (metres at full size), x to the right and y upward. Text heights,
// and the gaps and marks around texts, are multiples of the caller's text height. Numbers in
// texts are pt-BR with the decimals each text names; station names come from nomeEstaca.
// Values that are not finite are left out of a drawing: they leave a gap, never a point at
// infinity.

#include "Notas.h"
#include "Secao.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Perfil {

// Declared in Perfil.h.
struct Pvi;
struct PontoTerreno;

// One text of a drawing.
struct Texto {
    QPointF posicao;
    QString texto;
    // Height in drawing units.
    double altura = 0.0;
    // The point of the text on the anchor: horizontally 0 its left end, 1 its centre, 2 its
    // right end; vertically 0 its baseline, 1 its middle, 2 its top.
    int32_t alinhamentoH = 0;
    int32_t alinhamentoV = 0;
    // Degrees counter-clockwise from +x.
    double angulo = 0.0;
};

// A drawing; a fresh one has every list empty and a zero rectangle.
struct Desenho {
    std::vector<std::vector<QPointF>> linhasTerreno;
    // The grade with the PVI marks, the sections' design lines, the Brückner curve.
    std::vector<std::vector<QPointF>> linhasProjeto;
    // Grid lines, frame sides, station ticks, band-table lines, zero line and axes, marks.
    std::vector<std::vector<QPointF>> linhasAuxiliares;
    // In the order the drawing makes them.
    std::vector<Texto> textos;
    // The area the drawing covers.
    QRectF limites;
    // Cut and fill regions of the sections sheet: closed polygons, first point not repeated.
    std::vector<std::vector<QPointF>> regioesCorte;
    std::vector<std::vector<QPointF>> regioesAterro;
    // Frames of the sections sheet: five points, the first repeated last.
    std::vector<std::vector<QPointF>> molduras;
};

// The longitudinal profile: elevation grid, stations, terrain, grade with its labels and PVI
// marks, and the band table of terrain, grade and cut/fill under the grid. A distance x and an
// elevation z are drawn at origem + (x, (z − grid bottom) · escalaVertical). Empty without an
// elevation to draw or without a positive length.
Desenho desenhoPerfil(const std::vector<PontoTerreno>& terreno, const std::vector<Pvi>& pvis,
    const std::vector<Nota>& notas, double comprimento, double intervalo, const QPointF& origem,
    double escalaVertical, double alturaTexto);

// The mass diagram: the Brückner curve, its zero line and value axis, station lines, the
// extremes and the passing points. An ordinate v is drawn at origem.y + v · escalaVertical
// (drawing units per m³). Empty with fewer than two notes or without a positive length.
Desenho desenhoMassas(const std::vector<Nota>& notas, double comprimento, double intervalo,
    const QPointF& origem, double escalaVertical, double alturaTexto);

// The cross-sections with terrain at full size, in equal cells filled column by column from the
// top-left corner origem, porColuna to a column (below 1 counts as 1); each section's axis at
// grade elevation sits at its cell's centre. Sections without terrain take no cell; one without
// a finite grade keeps its cell, left without lines.
Desenho desenhoSecoes(
    const std::vector<Secao>& secoes, const QPointF& origem, int porColuna, double alturaTexto);

} // namespace Perfil
