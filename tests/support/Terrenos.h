#pragma once

// Terrain models made by hand, point by point and triangle by triangle, so that the tests over
// them have closed forms that do not depend on the triangulator; and the outlines drawn on them.

#include "Terreno.h"

#include <QPointF>

#include <cmath>
#include <functional>
#include <vector>

namespace teste {

using Superficie = std::function<double(double x, double y)>;

// A model from points and triangles; each triangle is turned clockwise in plan, as the model
// stores them, and the elevation range is taken over the triangle vertices, as the model build
// does.
Terreno::Mdt malha(std::vector<Terreno::Ponto3> pontos, std::vector<int> triangulos);

// The plane z = z0 + gx·x + gy·y over [xa, xb] × [ya, yb], as two triangles.
//
//   (xa,yb) 3 ---- 2 (xb,yb)
//           |    / |
//           |  /   |
//   (xa,ya) 0 ---- 1 (xb,ya)
Terreno::Mdt plano(
    double xa, double ya, double xb, double yb, double z0, double gx = 0.0, double gy = 0.0);

// The square [o, o + lado]² in two triangles, elevations from z at the corners (exact for a
// plane).
Terreno::Mdt quadradoPlano(const QPointF& o, double lado, const Superficie& z);

// A square pyramid over [cx − a, cx + a] × [cy − a, cy + a]: the apex (cx, cy) at zApice, the
// four corners at zCanto; an inverted pyramid has zApice below zCanto.
//
//   3 ------- 2
//   | \     / |
//   |   4     |
//   | /     \ |
//   0 ------- 1
Terreno::Mdt piramide(double cx, double cy, double a, double zApice, double zCanto);

// The square [o, o + lado]² in four triangles meeting at its centre, which stands `altura` above
// (or, negative, below) the elevation z there; the edge follows z.
Terreno::Mdt piramide(const QPointF& o, double lado, double altura, const Superficie& z);

// A cone of n facets: the apex (cx, cy) at zApice, the rim of radius r at zBorda.
Terreno::Mdt cone(double cx, double cy, double r, double zApice, double zBorda, int n);

// A regular grid of (n + 1)² points over [x0, x0 + n·passo] × [y0, y0 + n·passo] with
// elevations z(x, y), two triangles per square.
Terreno::Mdt gradeRegular(double x0, double y0, double passo, int n, const Superficie& z);

// The rectangle's corners counter-clockwise from (xa, ya), open (first vertex not repeated).
std::vector<QPointF> retangulo(double xa, double ya, double xb, double yb);

// The square's corners counter-clockwise from o, the first repeated last, as the drawing gives
// a closed polyline.
std::vector<QPointF> anelQuadrado(const QPointF& o, double lado);

// A regular polygon of n vertices, open (a star when raioInterno differs from raio).
std::vector<QPointF> poligonoRegular(
    double cx, double cy, double raio, int n, double raioInterno = -1.0);

} // namespace teste
