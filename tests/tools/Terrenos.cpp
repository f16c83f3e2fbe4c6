/*
 * Builds small terrain models by hand from a surface function: the corners come from anelQuadrado,
 * every triangle is stored clockwise in plan, and the elevation range is set last. Points must
 * exist before triangulo reads them, and fechar needs at least one point.
 */
#include "Terrenos.h"

#include <algorithm>

namespace teste {

namespace {

// Appends the triangle clockwise in plan, as the terrain model stores them.
void triangulo(Terreno::Mdt& m, int a, int b, int c)
{
    const Terreno::Ponto3& p = m.pontos[size_t(a)];
    const Terreno::Ponto3& q = m.pontos[size_t(b)];
    const Terreno::Ponto3& r = m.pontos[size_t(c)];
    // Positive cross product means counter-clockwise: (0,0),(1,0),(1,1) gives 1, so b and c swap.
    const double giro = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    if (giro > 0)
        std::swap(b, c);
    m.triangulos.insert(m.triangulos.end(), {a, b, c});
}

void fechar(Terreno::Mdt& m)
{
    m.zmin = m.zmax = m.pontos.front().z;
    for (const Terreno::Ponto3& p : m.pontos) {
        m.zmin = std::min(m.zmin, p.z);
        m.zmax = std::max(m.zmax, p.z);
    }
}

void cantos(Terreno::Mdt& m, const QPointF& o, double lado, const Superficie& z)
{
    for (const QPointF& c : anelQuadrado(o, lado)) {
        // The ring repeats o as its fifth entry, so stopping at four keeps the corners distinct.
        if (m.pontos.size() == 4)
            break;
        m.pontos.push_back({c.x(), c.y(), z(c.x(), c.y())});
    }
}

} // namespace

Terreno::Mdt quadradoPlano(const QPointF& o, double lado, const Superficie& z)
{
    Terreno::Mdt m;
    cantos(m, o, lado, z);
    triangulo(m, 0, 1, 2);
    triangulo(m, 0, 2, 3);
    fechar(m);
    return m;
}

Terreno::Mdt piramide(const QPointF& o, double lado, double altura, const Superficie& z)
{
    Terreno::Mdt m;
    cantos(m, o, lado, z);
    const QPointF c = o + QPointF(lado / 2, lado / 2);
    m.pontos.push_back({c.x(), c.y(), z(c.x(), c.y()) + altura});
    // The modulo closes the fan, so i = 3 pairs corner 3 with corner 0.
    for (int i = 0; i < 4; ++i)
        triangulo(m, i, (i + 1) % 4, 4);
    fechar(m);
    return m;
}

std::vector<QPointF> anelQuadrado(const QPointF& o, double lado)
{
    return {o, o + QPointF(lado, 0), o + QPointF(lado, lado), o + QPointF(0, lado), o};
}

} // namespace teste
