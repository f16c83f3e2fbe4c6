#pragma once

// Terrain models made by hand, point by point and triangle by triangle, so that the volumes over
// them have closed forms that do not depend on the triangulator.

#include "Terreno.h"

#include <QPointF>

#include <functional>
#include <vector>

namespace teste {

using Superficie = std::function<double(double x, double y)>;

// The square [o, o + lado]² in two triangles, elevations from z at the corners (exact for a
// plane).
Terreno::Mdt quadradoPlano(const QPointF& o, double lado, const Superficie& z);

// The square [o, o + lado]² in four triangles meeting at its centre, which stands `altura` above
// (or, negative, below) the elevation z there; the edge follows z.
//
//   +-------+
//   | \   / |
//   |   *   |
//   | /   \ |
//   +-------+
Terreno::Mdt piramide(const QPointF& o, double lado, double altura, const Superficie& z);

// The square's corners counter-clockwise from o, the first repeated last, as the drawing gives
// a closed polyline.
std::vector<QPointF> anelQuadrado(const QPointF& o, double lado);

} // namespace teste
