#pragma once

// Earthworks of a platform: cut and fill with side slopes, balance elevation, reservoir
// elevation-area-volume table, stake grid and surveyed stakes, cut/fill map and legend, outline of
// a cell mask, colour ramp and the earthworks workbook.
//
// Grids (here and in every grid that repeats this one): the cell in column c (west to east) and
// row r (south to north) has its centre at (x0 + (c + 0.5) celula, y0 + (r + 0.5) celula) and its
// value at index c + nx * r; a cell without a value holds NaNf; positive is cut (lower the ground),
// negative is fill (raise it); nx = 0 means nothing was computed.

#include "Terreno.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace Terraplenagem {

// The quiet NaN (bits 7FC00000) that marks a grid cell without a value.
inline constexpr float NaNf = std::numeric_limits<float>::quiet_NaN();

struct Plataforma {
    // Outline as the drawing hands it over; a closed polyline repeats its first vertex.
    std::vector<QPointF> poligono;
    // Design elevation at the mean of the cleaned vertices, m.
    double cota = 0.0;
    // Fall in percent; exactly 0 is a flat platform.
    double caimento = 0.0;
    // Direction of descent, degrees counter-clockwise from east.
    double direcao = 0.0;
};

struct Taludes {
    bool ativo = false;
    // Cut and fill slopes, H:V (metres horizontal per metre of height).
    double corte = 0.0;
    double aterro = 0.0;
};

// The field order is a contract: the quick-volume result begins with these fields.
struct Resultado {
    double volumeCorte = 0.0;
    double volumeAterro = 0.0;
    double areaPlataforma = 0.0;
    double areaCorte = 0.0;
    double areaAterro = 0.0;
    double alturaMaxCorte = 0.0;
    double alturaMaxAterro = 0.0;
    double areaSemTerreno = 0.0;
    double terrenoMin = 0.0;
    double terrenoMax = 0.0;
    double terrenoMedia = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    double largura = 0.0;
    double altura = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
    double celula = 0.0;
    // Terrain minus design per cell, m.
    std::vector<float> diferenca;
    // Outline of the worked area (crest of cut, toe of fill), closed polylines.
    std::vector<std::vector<QPointF>> limite;
};

// One row of a reservoir table.
struct LinhaCAV {
    double cota = 0.0;   // water level, m
    double area = 0.0;   // flooded area, m²
    double volume = 0.0; // water volume below the level, m³
};

struct Estaca {
    QString nome;
    QPointF ponto;
    double terreno = 0.0;
    double projeto = 0.0;
    // terreno − projeto: positive = cut, negative = fill.
    double diferenca = 0.0;
};

// A surveyed point offered as a stake; cota exactly 0 means the point has no elevation.
struct PontoCota {
    QString nome;
    QPointF ponto;
    double cota = 0.0;
};

// Design elevation at a point: cota for a flat platform, else the plane through the vertex mean
// at cota falling by caimento % towards direcao.
double cotaProjeto(const Plataforma& plataforma, const QPointF& ponto);

// sqrt(area) / 120 clamped to [0.25, 10] m; 0.25 for fewer than three vertices.
double celulaAutomatica(const std::vector<QPointF>& poligono);

// The first of 5, 10, 20, 25, 50, 100 m that leaves at most 40 squares over the area, else 200.
double espacamentoSugerido(const std::vector<QPointF>& poligono);

// Cut and fill of the platform over the terrain, with side slopes down to the terrain when
// taludes.ativo. celula <= 0 (or not finite) takes the automatic cell. Bad input (fewer than three
// vertices, non-finite numbers, no triangles) gives the empty result.
Resultado calcular(const Terreno::Mdt& mdt, const Plataforma& plataforma, const Taludes& taludes,
    double celula, bool gerarContorno);

// Design elevation at which cut = fator × compacted fill, by bisection between the terrain's
// lowest and highest elevations. False (and *cota untouched) when no such elevation lies in that
// range, when the model has no triangles or when no terrain lies under the platform.
bool cotaEquilibrio(const Terreno::Mdt& mdt, const Plataforma& plataforma, const Taludes& taludes,
    double fator, double* cota, double celula);

// Elevation × flooded area × volume at levels passo apart, sampled inside contorno (the whole
// surveyed area when it has fewer than three vertices); at most 5,000 rows.
std::vector<LinhaCAV> cotaAreaVolume(
    const Terreno::Mdt& mdt, const std::vector<QPointF>& contorno, double passo, double celula);

// A stake grid over the platform on whole multiples of espacamento, with border stakes at the
// vertices, the outline crossings and the edges of the surveyed terrain, in serpentine order.
// Empty, among other cases, when gradeGrandeDemais holds.
std::vector<Estaca> gradeEstacas(
    const Terreno::Mdt& mdt, const Plataforma& plataforma, double espacamento);

// Whether the platform's bounding rectangle holds more squares of espacamento than a stake grid
// may have (200,000; a sliver is held to as many along its length). False for a polygon of fewer
// than three vertices or a spacing that is not a positive number.
bool gradeGrandeDemais(const std::vector<QPointF>& poligono, double espacamento);

// The surveyed points on the platform (or within tolerancia of its edge), in natural name order.
std::vector<Estaca> estacas(
    const Plataforma& plataforma, const std::vector<PontoCota>& pontos, double tolerancia);

// The median distance from each stake to its nearest other stake; 5 when there is none.
double espacamentoEstacas(const std::vector<Estaca>& estacas);

// The mark written at a stake: "C 1,25", "A 0,40" or "0,00".
QString textoEstaca(double diferenca);

// Closed outlines of the cells marked 1 in mascara (index c + nx * r), by marching squares on the
// cell centres; only the rectangle's west and south edges are used.
std::vector<std::vector<QPointF>> contornoDeMascara(
    const std::vector<char>& mascara, int nx, int ny, const QRectF& grade, double celula);

// Colour ramp blue (0) – cyan – green (0.5) – yellow – red (1).
QColor corAgisoft(double t);

// One pixel per cell, north up, transparent where there is no value.
QImage mapa(const Resultado& resultado);

// 520 × 250 legend: colour bar, its scale and the two volumes.
QImage legenda(const Resultado& resultado);

// The earthworks workbook: summary, then the reservoir table and the stakes when there are any.
bool escreverXlsx(const QString& caminho, const Plataforma& plataforma, const Taludes& taludes,
    const Resultado& resultado, double fatorCompactacao, double empolamento,
    const std::vector<LinhaCAV>& reservatorio, QString* erro, const std::vector<Estaca>& estacas);

} // namespace Terraplenagem
