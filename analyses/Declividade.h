#pragma once

// Slope of the terrain on a grid: the class tables (Embrapa relief, Forest Code, mechanisation),
// areas per class, mean and maximum, patches of a slope band as polygons, the map and legend
// images and the workbook.
//
// Grid: cell (column i, row j) covers x0 + i·celula … x0 + (i + 1)·celula and y0 + j·celula …
// y0 + (j + 1)·celula; its value is at index i + nx·j, row 0 the southernmost; NaN where the cell
// has no value; nx = 0 means nothing was computed. The grid covers nx·celula × ny·celula from
// (x0, y0), which may reach past largura × altura on the east and north.

#include "Terreno.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Declividade {

// Stored as a 32-bit integer; any value other than 1 and 2 reads as the relief classes.
enum Tema : int32_t {
    RelevoEmbrapa = 0,   // six relief classes, limits in percent
    CodigoFlorestal = 1, // three Forest Code classes, limits in degrees
    Mecanizacao = 2,     // two classes around a machine's limit, in percent
};

struct Classe {
    QString nome;
    // Exclusive upper bound in the theme's unit; 1e9 on the last class (no bound).
    double limite = 0.0;
    QColor cor;
};

// The class of a cell without a value.
inline constexpr uint8_t kSemClasse = 255;

struct Maquina {
    QString nome;
    double declividadeMaxima = 0.0; // percent
};

struct Resultado {
    Tema tema = RelevoEmbrapa;
    double limite = 0.0; // mechanisation limit asked for, percent
    QString maquina;
    double x0 = 0.0;
    double y0 = 0.0;
    double largura = 0.0;
    double altura = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
    double celula = 0.0;
    // Slopes in percent.
    std::vector<float> declividades;
    // Class of each cell, an index into classes(tema, limite) decided once from the double slope;
    // kSemClasse where the cell has no value. The areas, the map and the patches all follow it, so
    // they agree at the class limits, where the float slope may fall on the other side. A result
    // without it (built by hand) takes the classes of its float slopes.
    std::vector<uint8_t> classesDasCelulas;
    // m² per class, in the order of classes(tema, limite).
    std::vector<double> areas;
    double areaTotal = 0.0; // m² of the cells with a value
    double media = 0.0;     // percent; 0 without cells
    double maxima = 0.0;    // percent; 0 without cells
};

// atan(pct / 100) in degrees.
double paraGraus(double pct);
// tan(graus) × 100.
double paraPct(double graus);

// The class table of a theme; limite (percent) names and bounds the mechanisation classes.
std::vector<Classe> classes(Tema tema, double limite);

// Index into classes(tema, limite) of the slope valor (percent).
int classeDe(Tema tema, double valor, double limite);

std::vector<Maquina> maquinasPadrao();

// The slope grid over the clip polygons recortes (polygons of fewer than three vertices only
// widen the box; none usable: the whole terrain). celula <= 0 or not finite: automatic. limite
// and maquina are stored as given. Non-finite coordinates in the box give the empty result.
Resultado calcular(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    Tema tema, double celula, double limite, const QString& maquina);

// Outlines of the 4-connected patches of cells whose slope lies in [grausMin, grausMax) degrees
// (grausMax <= 0: no upper bound), patches smaller than areaMin m² left out.
std::vector<std::vector<QPointF>> manchas(
    const Resultado& resultado, double grausMin, double grausMax, double areaMin);

// One pixel per cell in the class colours at alpha 200, north up, transparent without a value.
QImage mapa(const Resultado& resultado);

// Title of the theme and one line per class with its area.
QImage legenda(const Resultado& resultado);

// One sheet: class areas, total and the summary figures.
bool escreverXlsx(const QString& caminho, const Resultado& resultado, QString* erro);

} // namespace Declividade
