#pragma once

// Terrains built by hand (points plus triangle list), so that the earthworks tests do not depend
// on the triangulator.

#include "Terreno.h"

#include <QPointF>

#include <cmath>
#include <vector>

namespace teste {

// A model from points and triangles; each triangle is turned clockwise and the elevation range
// is taken over the triangle vertices, as the model build does.
inline Terreno::Mdt malha(std::vector<Terreno::Ponto3> pontos, std::vector<int> triangulos)
{
    Terreno::Mdt m;
    m.pontos = std::move(pontos);
    for (std::size_t t = 0; t + 2 < triangulos.size(); t += 3) {
        const Terreno::Ponto3& a = m.pontos[triangulos[t]];
        const Terreno::Ponto3& b = m.pontos[triangulos[t + 1]];
        const Terreno::Ponto3& c = m.pontos[triangulos[t + 2]];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0)
            std::swap(triangulos[t + 1], triangulos[t + 2]);
    }
    m.triangulos = std::move(triangulos);
    bool primeiro = true;
    for (const int i : m.triangulos) {
        const double z = m.pontos[i].z;
        m.zmin = primeiro ? z : std::min(m.zmin, z);
        m.zmax = primeiro ? z : std::max(m.zmax, z);
        primeiro = false;
    }
    return m;
}

// The plane z = z0 + gx·x + gy·y over [xa, xb] × [ya, yb], as two triangles.
//
//   (xa,yb) 3 ---- 2 (xb,yb)
//           |    / |
//           |  /   |
//   (xa,ya) 0 ---- 1 (xb,ya)
inline Terreno::Mdt plano(
    double xa, double ya, double xb, double yb, double z0, double gx = 0.0, double gy = 0.0)
{
    const auto z = [&](double x, double y) { return z0 + gx * x + gy * y; };
    return malha(
        {{xa, ya, z(xa, ya)}, {xb, ya, z(xb, ya)}, {xb, yb, z(xb, yb)}, {xa, yb, z(xa, yb)}},
        {0, 1, 2, 0, 2, 3});
}

// A square pyramid over [cx − a, cx + a] × [cy − a, cy + a]: the apex (cx, cy) at zApice, the
// four corners at zCanto; an inverted pyramid has zApice below zCanto.
//
//   3 ------- 2
//   | \     / |
//   |   4     |
//   | /     \ |
//   0 ------- 1
inline Terreno::Mdt piramide(double cx, double cy, double a, double zApice, double zCanto)
{
    return malha({{cx - a, cy - a, zCanto}, {cx + a, cy - a, zCanto}, {cx + a, cy + a, zCanto},
                     {cx - a, cy + a, zCanto}, {cx, cy, zApice}},
        {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
}

// A cone of n facets: the apex (cx, cy) at zApice, the rim of radius r at zBorda.
inline Terreno::Mdt cone(double cx, double cy, double r, double zApice, double zBorda, int n)
{
    std::vector<Terreno::Ponto3> p{{cx, cy, zApice}};
    std::vector<int> t;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a), zBorda});
        t.insert(t.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    return malha(p, t);
}

// A regular grid of (n + 1)² points over [x0, x0 + n·passo] × [y0, y0 + n·passo] with
// elevations z(x, y), two triangles per square.
template <typename F> Terreno::Mdt gradeRegular(double x0, double y0, double passo, int n, F&& z)
{
    std::vector<Terreno::Ponto3> p;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + i * passo, y = y0 + j * passo;
            p.push_back({x, y, z(x, y)});
        }
    std::vector<int> t;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            t.insert(t.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    return malha(p, t);
}

inline std::vector<QPointF> retangulo(double xa, double ya, double xb, double yb)
{
    return {{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}};
}

// A regular polygon of n vertices (a star when raioInterno differs from raio).
inline std::vector<QPointF> poligonoRegular(
    double cx, double cy, double raio, int n, double raioInterno = -1.0)
{
    std::vector<QPointF> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = (raioInterno > 0 && i % 2 == 1) ? raioInterno : raio;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

} // namespace teste
