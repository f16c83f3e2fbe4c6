#include "MdtInterno.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terreno {

namespace {

// Beyond this distance from the first point, degree-four products of coordinates could leave
// the range of doubles and the exact predicates would lose their guarantee.
constexpr double kMaxCoordenadaRelativa = 1e60;

// The sweep gives way to the divide and conquer, n log n on any input, past 20 flips per point
// plus 65,536; below that budget every model is the sweep's, as it has always been built. The
// flips before the switch are wasted, so the budget is a small multiple of n, and the constant
// keeps small inputs on the sweep, where 65,536 flips cost about a millisecond.
// Why 20: surveys flip a few times per point, slowly more as they grow: at most 6.3 on the build
// benchmark's families up to 10^6 points, 12.5 on the models of the tests, 15.7 on parallel
// survey lines at 10^6 points (10 m apart, a point a metre). Past it: lines much denser along
// than across (31 per point at 10^5 points with a point every 0.25 m on lines 20 m apart), and a
// boundary walked with hardly a point inside, which flips as the square of its points (each new
// point on a side re-flips the side's long fans): 79 times per point on a square of 10^4
// points, 786 at 10^5.
constexpr int64_t kTrocasPorPonto = 20;
constexpr int64_t kTrocasIniciais = int64_t{1} << 16;

// The sweep leaves a point out when rounding put it inside the hull built so far (its order by
// distance or the seed were wrong by less than an ulp), which happens on points that lie on one
// line up to rounding. A triangulation must hold every point.
bool usaTodosOsPontos(const std::vector<int>& tri, size_t n)
{
    std::vector<char> vertice(n, 0);
    size_t usados = 0;
    for (int i : tri) {
        usados += vertice[static_cast<size_t>(i)] == 0;
        vertice[static_cast<size_t>(i)] = 1;
    }
    return usados == n;
}

// The triangles of the sweep-hull triangulation of the points, which are unique, or of the
// divide and conquer where the sweep gives up or leaves a point out; false when the coordinates
// are out of the predicates' range or neither builds a triangulation of every point (points on
// one line exactly give none). `tabela`'s memory serves as the sweep's sort buffer.
bool triangular(const std::vector<Ponto3>& pontos, VetorGrande<uint64_t> tabela,
    std::vector<int>* tri)
{
    const size_t n = pontos.size();
    const double x0 = pontos[0].x, y0 = pontos[0].y;
    for (const Ponto3& q : pontos) {
        if (!(std::fabs(q.x - x0) <= kMaxCoordenadaRelativa)
            || !(std::fabs(q.y - y0) <= kMaxCoordenadaRelativa)) {
            return false;
        }
    }
    {
        interno::Triangulador d(pontos, std::move(tabela));
        const int64_t limite = std::min<int64_t>(std::numeric_limits<int>::max(),
            kTrocasPorPonto * static_cast<int64_t>(n) + kTrocasIniciais);
        if (d.triangular(static_cast<int>(limite)) && usaTodosOsPontos(d.triangulos, n)) {
            *tri = std::move(d.triangulos);
            return true;
        }
    }
    // The sweep's buffers are gone before the divide and conquer takes its own.
    return interno::triangularPorDivisao(pontos, tri) && usaTodosOsPontos(*tri, n);
}

// Drops the triangles with too long an edge or whose centroid lies in no boundary polygon,
// keeping the others in order; false when the options ask for neither (every triangle stays).
bool filtrar(const std::vector<Ponto3>& p, const OpcoesMdt& opcoes, std::vector<int>& tri)
{
    const double limite2 = opcoes.arestaMaxima * opcoes.arestaMaxima;
    const bool limitarAresta = opcoes.arestaMaxima > 0.0;
    std::vector<QPolygonF> poligonos;
    for (const std::vector<QPointF>& pol : opcoes.poligonos) {
        if (pol.size() >= 3) {
            poligonos.emplace_back(QPolygonF(QList<QPointF>(pol.begin(), pol.end())));
        }
    }
    if (!limitarAresta && poligonos.empty()) {
        return false;
    }
    auto quadrado = [](const Ponto3& a, const Ponto3& b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    };
    size_t mantidos = 0;
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const int ia = tri[t], ib = tri[t + 1], ic = tri[t + 2];
        const Ponto3& a = p[static_cast<size_t>(ia)];
        const Ponto3& b = p[static_cast<size_t>(ib)];
        const Ponto3& c = p[static_cast<size_t>(ic)];
        if (limitarAresta
            && (quadrado(a, b) > limite2 || quadrado(b, c) > limite2 || quadrado(c, a) > limite2)) {
            continue;
        }
        if (!poligonos.empty()) {
            const QPointF centro((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
            const bool dentro = std::any_of(poligonos.begin(), poligonos.end(),
                [&](const QPolygonF& pol) { return pol.containsPoint(centro, Qt::OddEvenFill); });
            if (!dentro) {
                continue;
            }
        }
        tri[mantidos] = ia;
        tri[mantidos + 1] = ib;
        tri[mantidos + 2] = ic;
        mantidos += 3;
    }
    tri.resize(mantidos);
    return true;
}

// zmin and zmax over the vertices of the model's triangles; without filters every point is one
// (the triangulation holds them all).
void medirCotas(Mdt& mdt, bool filtrado)
{
    if (mdt.triangulos.empty()) {
        return;
    }
    const std::vector<Ponto3>& p = mdt.pontos;
    auto comecar = [&mdt] {
        mdt.zmin = std::numeric_limits<double>::infinity();
        mdt.zmax = -std::numeric_limits<double>::infinity();
    };
    auto incluir = [&mdt](double z) {
        mdt.zmin = std::min(mdt.zmin, z);
        mdt.zmax = std::max(mdt.zmax, z);
    };
    comecar();
    if (!filtrado) {
        for (const Ponto3& q : p) {
            incluir(q.z);
        }
    } else {
        // The vertices are marked first and the points then read in order: a pass over the
        // triangles would fetch the points at random.
        std::vector<char> vertice(p.size(), 0);
        for (int i : mdt.triangulos) {
            vertice[static_cast<size_t>(i)] = 1;
        }
        for (size_t i = 0; i < p.size(); ++i) {
            if (vertice[i]) {
                incluir(p[i].z);
            }
        }
    }
    // Zeros of either sign compare equal, so which one an extreme keeps depends on the order of
    // the visit: for a zero extreme the range is taken again in triangle order.
    if (mdt.zmin == 0.0 || mdt.zmax == 0.0) {
        comecar();
        for (int i : mdt.triangulos) {
            incluir(p[static_cast<size_t>(i)].z);
        }
    }
}

} // namespace

Mdt gerarMdt(const std::vector<Ponto3>& pontos, const OpcoesMdt& opcoes)
{
    Mdt mdt;
    if (pontos.empty()) {
        return mdt;
    }
    // The de-duplication table; its memory then serves the triangulation as sort buffer.
    VetorGrande<uint64_t> tabela;
    interno::deduplicar(pontos, mdt, tabela);
    const size_t n = mdt.pontos.size();
    if (n <= 2 || n > static_cast<size_t>(std::numeric_limits<int>::max() / 6)) {
        return mdt;
    }
    std::vector<int> tri;
    if (!triangular(mdt.pontos, std::move(tabela), &tri)) {
        return mdt;
    }
    const bool filtrado = filtrar(mdt.pontos, opcoes, tri);
    mdt.triangulos = std::move(tri);
    medirCotas(mdt, filtrado);
    return mdt;
}

} // namespace Terreno
