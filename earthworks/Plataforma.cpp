// Platform geometry: the cleaned polygon, its area, the design surface, the automatic cell and
// the suggested stake spacing.

#include "TerraplenagemInterno.h"
#include "TopoCalculo.h"

#include <algorithm>
#include <cmath>

namespace Terraplenagem {

// Builds the polygon from the vertices, then drops one closing repeat. QPointF's == is fuzzy, so a
// last vertex almost equal to the first is dropped too; [a, a] becomes [a].
QPolygonF poligono(const std::vector<QPointF>& vertices)
{
    QPolygonF p;
    p.reserve(static_cast<qsizetype>(vertices.size()));
    for (const QPointF& v : vertices)
        p.append(v);
    if (p.size() >= 2 && p.last() == p.first())
        p.removeLast();
    return p;
}

double areaPoligono(const QPolygonF& p)
{
    const qsizetype n = p.size();
    if (n < 3)
        return 0.0;
    const QPointF p0 = p[0];
    double s = 0.0;
    // Each term is a cross product relative to p0, which keeps large survey coordinates from
    // cancelling. i runs up to n so that i % n closes the last edge back to p0. Square
    // (0,0),(2,0),(2,2),(0,2): the terms are 0, 4, 4, 0, so s = 8 and the area is 4.
    for (qsizetype i = 1; i <= n; ++i) {
        const QPointF u = p[i - 1] - p0;
        const QPointF v = p[i % n] - p0;
        s += u.x() * v.y() - u.y() * v.x();
    }
    // The absolute value makes the area the same for clockwise and counter-clockwise vertex order.
    return std::fabs(s) / 2.0;
}

bool finito(const QPolygonF& p)
{
    return std::all_of(p.begin(), p.end(),
        [](const QPointF& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); });
}

Superficie::Superficie(const Plataforma& plataforma, const QPolygonF& limpo)
    : plana_(plataforma.caimento == 0.0), cota_(plataforma.cota), caimento_(plataforma.caimento)
{
    // A flat surface leaves the centre and direction at their defaults, because em() returns cota_
    // without using them.
    if (plana_)
        return;
    // The centre is the mean of the vertices, not the area centroid. An empty polygon leaves it at
    // (0, 0).
    if (!limpo.isEmpty()) {
        double sx = 0.0, sy = 0.0;
        for (const QPointF& v : limpo) {
            sx += v.x();
            sy += v.y();
        }
        cx_ = sx / static_cast<double>(limpo.size());
        cy_ = sy / static_cast<double>(limpo.size());
    }
    // em() uses the cosine and sine to project a point's offset from the centre onto the descent
    // direction.
    const double d = plataforma.direcao * kPi / 180.0;
    cosD_ = std::cos(d);
    sinD_ = std::sin(d);
}

double cotaProjeto(const Plataforma& plataforma, const QPointF& ponto)
{
    if (plataforma.caimento == 0.0)
        return plataforma.cota;
    // Builds the surface again on every call. Code that evaluates many points should keep one
    // Superficie instead.
    return Superficie(plataforma, poligono(plataforma.poligono)).em(ponto);
}

double celulaAutomatica(const std::vector<QPointF>& poligonoPlataforma)
{
    const QPolygonF p = poligono(poligonoPlataforma);
    if (p.size() < 3)
        return 0.25;
    // std::clamp would let a NaN area through; this form gives the small cell for it.
    const double c = std::sqrt(areaPoligono(p)) / 120.0;
    // For an area of 14,400 m² the cell is 120 / 120 = 1 m.
    if (!(c >= 0.25))
        return 0.25;
    return std::min(c, 10.0);
}

double espacamentoSugerido(const std::vector<QPointF>& poligonoPlataforma)
{
    const QPolygonF p = poligono(poligonoPlataforma);
    if (p.size() < 3)
        return 5.0;
    const double area = areaPoligono(p);
    if (!(area > 0.0))
        return 5.0;
    for (const double s : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0}) {
        // For an area of 3,000 m², 5 m gives 120 squares, which is too many, and 10 m gives 30, so
        // 10 m is chosen.
        if (area / (s * s) <= 40.0)
            return s;
    }
    return 200.0;
}

} // namespace Terraplenagem
