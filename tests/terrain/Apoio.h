#pragma once

// Oracles and fixtures shared by the terrain tests.

#include "Terreno.h"

#include <gtest/gtest.h>

#include <vector>

namespace apoio {

// Checks a model's triangulation with exact integer arithmetic. Every point's offset from the
// model's first point, divided by `unidade`, must be an integer below 2^28 in magnitude (the
// caller builds its input that way): orientation and in-circle are then exact in 128 bits.
// Checked: valid indices; every triangle clockwise and not flat; each directed edge used once;
// the triangles cover the convex hull exactly (area sum); every interior edge locally Delaunay;
// 2n − 2 − h triangles; every point a vertex. A collinear set must give no triangles.
testing::AssertionResult triangulacaoValida(const Terreno::Mdt& mdt, double unidade);

} // namespace apoio
