#pragma once

// The triangulation checker: what is wrong with a model's triangle list, checked in exact
// arithmetic on the coordinates the triangulator works on (each point's offset from the first
// point, rounded to a double, as the model build takes them). No test framework, so that the
// fuzz targets use it too.

#include "Terreno.h"

#include <string>

namespace teste {

enum class SemTriangulos {
    // Only a set whose points lie on one line exactly may give no triangles.
    soColineares,
    // The set lies on one line up to rounding: a full triangulation or no triangles.
    admitido,
};

// Empty when the list is valid. Checked: valid indices; every triangle clockwise and not flat;
// each directed edge used once; the triangles cover the convex hull exactly (area sum); every
// interior edge locally Delaunay; 2n − 2 − h triangles (h points on the hull's boundary); every
// point a vertex.
std::string defeitoDaTriangulacao(
    const Terreno::Mdt& mdt, SemTriangulos semTriangulos = SemTriangulos::soColineares);

} // namespace teste
