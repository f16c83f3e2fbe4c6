#pragma once

// The ESRI ASCII grids of tests/data, read into points for terrain models on real ground.

#include "Terreno.h"

#include <QString>

#include <vector>

namespace teste {

struct Grade {
    double x0 = 0, y0 = 0, celula = 0, semValor = 0; // lower-left corner of the grid
    int nx = 0, ny = 0;
    std::vector<double> z; // nx·ny values, row 0 northernmost, as in the file
    // One point per cell centre holding a finite value other than nodata, rows north to south.
    std::vector<Terreno::Ponto3> pontos;
};

// The grid in the file; an empty grid (nx = ny = 0, no points) when the file is missing or its
// header or values are cut short.
Grade lerGrade(const QString& caminho);

} // namespace teste
