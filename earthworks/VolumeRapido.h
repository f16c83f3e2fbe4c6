#pragma once

// Quick volume of a closed contour over the terrain model: a pile or pit over a base taken from
// the terrain on the contour's edge, or the cut and fill that would leave the area level at a
// fixed elevation. Also the report rows, the drawing table and the workbook of that result.

#include "Terraplenagem.h"
#include "Terreno.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace VolumeRapido {

// Begins with every field of the earthworks result, in its order, so that the earthworks map
// draws it. Of those, the computation fills the volumes, the cut and fill areas, the depths and
// the grid (terrain minus base); it leaves the platform area, the terrain statistics and the
// outline empty.
struct Resultado : Terraplenagem::Resultado {
    double volumeAcima = 0.0;    // m³ above the base: the pile, or the cut
    double volumeAbaixo = 0.0;   // m³ below the base: the pit, or the fill
    double areaAcima = 0.0;      // m² of cells more than 5 mm above the base
    double areaAbaixo = 0.0;     // m² of cells more than 5 mm below the base
    double areaComTerreno = 0.0; // m² inside the contour with both terrain and base; 0: nothing
    double areaSemLevantamento = 0.0; // m² inside the contour without terrain or base
    double cotaBaseMin = 0.0;
    double cotaBaseMax = 0.0;
    double celulaCalculo = 0.0;     // the cell size chosen, m
    int32_t amostrasSemTerreno = 0; // edge samples off the terrain (pile mode)
    std::vector<QPointF> contorno;  // as measured, closing repeat removed
    bool pelaBorda = true;
    double cotaFixa = 0.0;
};

// `celula` 0 or less picks the cell automatically. Reports nothing: a contour that cannot be
// measured gives `areaComTerreno` 0 (and `nx` 0 when no grid was laid).
Resultado calcular(const Terreno::Mdt& mdt, const std::vector<QPointF>& contorno, bool pelaBorda,
    double cotaFixa, double celula);

// One reported value: a double, an int or a text, with its unit ("m³", "m²", "m" or empty) and
// the decimals it is shown with.
struct Item {
    QString rotulo;
    QVariant valor;
    QString unidade;
    int casas = 0;
};

std::vector<Item> itens(const Resultado& resultado, const QString& material);

// [label, value with its unit] per item, numbers in the Brazilian format.
std::vector<QStringList> linhasQuadro(const Resultado& resultado, const QString& material);

// The sheets "Volume" (the items) and "Contorno" (the vertices with the terrain elevation).
bool escreverXlsx(const QString& caminho, const Resultado& resultado, const Terreno::Mdt& mdt,
    const QString& material, QString* erro = nullptr);

} // namespace VolumeRapido
