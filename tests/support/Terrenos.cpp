/*
 * Builds small terrain models from explicit points and triangles. Each shape lists its vertices
 * and index triples and hands them to malha, which turns every triangle clockwise and takes the
 * elevation range over the vertices the triangles use. The outline helpers return plain point
 * lists, closed only in anelQuadrado.
 */
#include "Terrenos.h"

#include "TopoCalculo.h"

#include <algorithm>
#include <utility>

namespace teste {

Terreno::Mdt malha(std::vector<Terreno::Ponto3> pontos, std::vector<int> triangulos)
{
    Terreno::Mdt m;
    m.pontos = std::move(pontos);
    // A positive cross product means counter-clockwise in plan, and swapping the last two vertices
    // reverses it. Example: (0,0), (1,0), (0,1) gives 1, so it becomes (0,0), (0,1), (1,0). A
    // degenerate triangle (0) is left as given.
    for (size_t t = 0; t + 2 < triangulos.size(); t += 3) {
        const Terreno::Ponto3& a = m.pontos[size_t(triangulos[t])];
        const Terreno::Ponto3& b = m.pontos[size_t(triangulos[t + 1])];
        const Terreno::Ponto3& c = m.pontos[size_t(triangulos[t + 2])];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0)
            std::swap(triangulos[t + 1], triangulos[t + 2]);
    }
    m.triangulos = std::move(triangulos);
    bool primeiro = true;
    // Only vertices that triangles name count, so an unused point does not widen zmin..zmax. With
    // no triangles, both stay untouched.
    for (const int i : m.triangulos) {
        const double z = m.pontos[size_t(i)].z;
        m.zmin = primeiro ? z : std::min(m.zmin, z);
        m.zmax = primeiro ? z : std::max(m.zmax, z);
        primeiro = false;
    }
    return m;
}

Terreno::Mdt plano(double xa, double ya, double xb, double yb, double z0, double gx, double gy)
{
    const auto z = [&](double x, double y) { return z0 + gx * x + gy * y; };
    return malha(
        {{xa, ya, z(xa, ya)}, {xb, ya, z(xb, ya)}, {xb, yb, z(xb, yb)}, {xa, yb, z(xa, yb)}},
        {0, 1, 2, 0, 2, 3});
}

Terreno::Mdt quadradoPlano(const QPointF& o, double lado, const Superficie& z)
{
    std::vector<Terreno::Ponto3> p;
    for (int i = 0; i < 4; ++i) {
        // Only the first four entries are used; the fifth repeats the first.
        const QPointF c = anelQuadrado(o, lado)[size_t(i)];
        p.push_back({c.x(), c.y(), z(c.x(), c.y())});
    }
    return malha(std::move(p), {0, 1, 2, 0, 2, 3});
}

Terreno::Mdt piramide(double cx, double cy, double a, double zApice, double zCanto)
{
    return malha({{cx - a, cy - a, zCanto}, {cx + a, cy - a, zCanto}, {cx + a, cy + a, zCanto},
                     {cx - a, cy + a, zCanto}, {cx, cy, zApice}},
        {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
}

Terreno::Mdt piramide(const QPointF& o, double lado, double altura, const Superficie& z)
{
    const std::vector<QPointF> anel = anelQuadrado(o, lado);
    std::vector<Terreno::Ponto3> p;
    for (int i = 0; i < 4; ++i)
        p.push_back({anel[size_t(i)].x(), anel[size_t(i)].y(),
            z(anel[size_t(i)].x(), anel[size_t(i)].y())});
    const QPointF c = o + QPointF(lado / 2, lado / 2);
    p.push_back({c.x(), c.y(), z(c.x(), c.y()) + altura});
    return malha(std::move(p), {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4});
}

Terreno::Mdt cone(double cx, double cy, double r, double zApice, double zBorda, int n)
{
    std::vector<Terreno::Ponto3> p{{cx, cy, zApice}};
    std::vector<int> t;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a), zBorda});
        // A fan from the apex, where the modulo joins the last rim point back to point 1. With n =
        // 0 there are no facets.
        t.insert(t.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    return malha(std::move(p), std::move(t));
}

Terreno::Mdt gradeRegular(double x0, double y0, double passo, int n, const Superficie& z)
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
            // Points run row by row, so a is the lower-left corner of square (i, j), a + n + 2 its
            // upper-right and a + n + 1 its upper-left. For n = 2, square (0,0) uses 0, 1, 4, 3,
            // split along 0–4.
            const int a = j * (n + 1) + i;
            t.insert(t.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    return malha(std::move(p), std::move(t));
}

std::vector<QPointF> retangulo(double xa, double ya, double xb, double yb)
{
    return {{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}};
}

std::vector<QPointF> anelQuadrado(const QPointF& o, double lado)
{
    return {o, o + QPointF(lado, 0), o + QPointF(lado, lado), o + QPointF(0, lado), o};
}

std::vector<QPointF> poligonoRegular(double cx, double cy, double raio, int n, double raioInterno)
{
    std::vector<QPointF> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        // Odd vertices take raioInterno only when it is positive, so the default −1 gives a
        // regular polygon.
        const double r = (raioInterno > 0 && i % 2 == 1) ? raioInterno : raio;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

} // namespace teste
