#pragma once

// Oracles and peers shared by the slope and hypsometry tests: the plain per-cell computations
// (every sample a Terreno::cotaEm query, every clip test a QPolygonF::containsPoint), real terrain
// grids, and GDAL's gdaldem run on rasters that we write.

#include "Declividade.h"
#include "Hipsometria.h"
#include "Terreno.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace apoio {

// The slope grid as the plain algorithm reads: five cotaEm queries per cell.
struct GradeReferencia {
    double x0 = 0, y0 = 0, celula = 0;
    int32_t nx = 0, ny = 0;
    std::vector<float> valores;
    std::vector<double> areas;
    double areaTotal = 0, media = 0, maxima = 0;
};
GradeReferencia declividadeReferencia(const Terreno::Mdt& mdt,
    const std::vector<std::vector<QPointF>>& recortes, Declividade::Tema tema, double celula);

// The elevation grid as the plain algorithm reads: one cotaEm query per cell (NaN off terrain),
// on the grid that `r` describes.
std::vector<float> cotasReferencia(const Terreno::Mdt& mdt,
    const std::vector<std::vector<QPointF>>& recortes, const Hipsometria::Resultado& r);

// Degenerate input for both grids, each with its name: no points, too few, collinear, NaN
// elevations (dropped by the build), clip polygons with a NaN or an infinite vertex, a clip
// polygon without area.
struct EntradaRuim {
    const char* nome;
    Terreno::Mdt mdt;
    std::vector<std::vector<QPointF>> recortes;
};
std::vector<EntradaRuim> entradasRuins();

// An ESRI ASCII grid of the shipped test data as survey points at its cell centres (nodata left
// out), and the model built from them.
std::vector<Terreno::Ponto3> pontosDaGrade(const QString& nome);
Terreno::Mdt mdtDaGrade(const QString& nome);

// n points scattered at random (fixed seed) over lado × lado from (x0, y0), rolling ground.
std::vector<Terreno::Ponto3> pontosEspalhados(
    int n, double x0, double y0, double lado, uint32_t semente);

// A raster for gdaldem: north-up rows, NaN written as nodata.
struct Raster {
    double x0 = 0, y0 = 0, passo = 0; // south-west corner and spacing
    int nx = 0, ny = 0;
    std::vector<double> z; // row 0 south, as our grids
};

// Runs `gdaldem modo raster.envi saida.envi argumentos...` on the raster (ENVI, 64-bit floats)
// and returns its output band as doubles, row 0 south, nodata as NaN. False with `erro` when
// gdaldem is missing or fails.
bool gdaldem(const QString& modo, const Raster& entrada, const QStringList& argumentos,
    std::vector<double>& saida, QString& erro);

// The cells of a slope grid whose centre lies inside the outlines (odd-even over every ring, so
// holes count out): the outlines pass through the midpoints of the cell edges, so this is the
// patch mask.
std::vector<char> celulasDentro(
    const Declividade::Resultado& r, const std::vector<std::vector<QPointF>>& aneis);

// The signed area of a polygon (counter-clockwise positive), taken relative to its first vertex.
double areaAssinada(const std::vector<QPointF>& p);

} // namespace apoio
