#pragma once

// The terrain coloured by elevation: the elevation grid, bands of a chosen or automatic interval
// with their areas, the map (gradient or bands, optionally hillshaded from the north-west), its
// legend and the workbook. The grid follows the conventions of Declividade.h.

#include "Terreno.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Hipsometria {

struct Faixa {
    double de = 0.0;   // m
    double ate = 0.0;  // de + the interval, m
    double area = 0.0; // m²
    QColor cor;
};

struct Resultado {
    double x0 = 0.0;
    double y0 = 0.0;
    double largura = 0.0;
    double altura = 0.0;
    int32_t nx = 0; // 0 when no cell has an elevation
    int32_t ny = 0;
    double celula = 0.0;
    // Elevations; NaN where the cell has none; empty when no cell has one.
    std::vector<float> cotas;
    double cotaMin = 0.0;
    double cotaMax = 0.0;
    double cotaMedia = 0.0;
    double areaTotal = 0.0;    // m²
    double intervalo = 0.0;    // the band interval used, m
    std::vector<Faixa> faixas; // lowest first, contiguous
};

// The elevation grid and its bands over the clip polygons recortes (as in Declividade::calcular).
// intervalo <= 0 or not finite: automatic; celula <= 0 or not finite: automatic.
Resultado calcular(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    double intervalo, double celula);

// The first round step giving at most ten bands over the range (1 for an empty range, 1000 past
// 5,000 m).
double intervaloAutomatico(double cotaMin, double cotaMax);

// Index of the band of cota, clamped to the bands; −1 without bands or for a NaN elevation.
int faixaDe(const Resultado& resultado, double cota);

// Decimals of the band limits shown to people: two below a metre, one for a fractional
// interval, else none; more, up to three, while a limit would not print as computed (bands of
// 1.25 m read 101,25, not 101,3). The interval prints with them.
int decimaisDasFaixas(const Resultado& resultado);

// One pixel per cell, north up, transparent without a value: degrade colours by the continuous
// ramp over the elevation range, otherwise by band; sombreado applies the hillshade.
QImage mapa(const Resultado& resultado, bool degrade, bool sombreado);

// The gradient bar with five ticks (degrade), or the bands from the highest down.
QImage legenda(const Resultado& resultado, bool degrade);

// One sheet: the bands lowest first, the total and the elevation figures.
bool escreverXlsx(const QString& caminho, const Resultado& resultado, QString* erro);

} // namespace Hipsometria
