#include "Apoio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace apoio {

namespace {

__extension__ typedef __int128 i128;

struct P {
    int64_t x;
    int64_t y;
};

// Twice the signed area of a, b, c: positive counter-clockwise.
i128 orient(const P& a, const P& b, const P& c)
{
    return static_cast<i128>(b.x - a.x) * (c.y - a.y) - static_cast<i128>(b.y - a.y) * (c.x - a.x);
}

// Positive when d lies inside the circle of the counter-clockwise triangle a, b, c.
i128 inCircle(const P& a, const P& b, const P& c, const P& d)
{
    const i128 adx = a.x - d.x, ady = a.y - d.y;
    const i128 bdx = b.x - d.x, bdy = b.y - d.y;
    const i128 cdx = c.x - d.x, cdy = c.y - d.y;
    const i128 al = adx * adx + ady * ady, bl = bdx * bdx + bdy * bdy, cl = cdx * cdx + cdy * cdy;
    return al * (bdx * cdy - cdx * bdy) + bl * (cdx * ady - adx * cdy)
        + cl * (adx * bdy - bdx * ady);
}

std::string texto(i128 v)
{
    return std::to_string(static_cast<long double>(v));
}

} // namespace

testing::AssertionResult triangulacaoValida(const Terreno::Mdt& mdt, double unidade)
{
    const size_t n = mdt.pontos.size();
    std::vector<P> p(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = (mdt.pontos[i].x - mdt.pontos[0].x) / unidade;
        const double y = (mdt.pontos[i].y - mdt.pontos[0].y) / unidade;
        if (x != std::round(x) || y != std::round(y) || std::fabs(x) >= 268435456.0
            || std::fabs(y) >= 268435456.0) {
            return testing::AssertionFailure() << "point " << i << " is not on the exact lattice";
        }
        p[i] = {static_cast<int64_t>(x), static_cast<int64_t>(y)};
    }

    // Strict convex hull (monotone chain), then the points on its boundary.
    std::vector<size_t> ordem(n);
    for (size_t i = 0; i < n; ++i) {
        ordem[i] = i;
    }
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        return p[a].x < p[b].x || (p[a].x == p[b].x && p[a].y < p[b].y);
    });
    std::vector<size_t> casco;
    if (n >= 3) {
        std::vector<size_t> h(2 * n);
        size_t k = 0;
        for (size_t i = 0; i < n; ++i) {
            while (k >= 2 && orient(p[h[k - 2]], p[h[k - 1]], p[ordem[i]]) <= 0) {
                --k;
            }
            h[k++] = ordem[i];
        }
        for (size_t i = n - 1, t = k + 1; i-- > 0;) {
            while (k >= t && orient(p[h[k - 2]], p[h[k - 1]], p[ordem[i]]) <= 0) {
                --k;
            }
            h[k++] = ordem[i];
        }
        casco.assign(h.begin(), h.begin() + static_cast<long>(k - 1));
    }
    i128 areaCasco = 0;
    for (size_t i = 1; i + 1 < casco.size(); ++i) {
        areaCasco += orient(p[casco[0]], p[casco[i]], p[casco[i + 1]]);
    }
    if (areaCasco == 0) {
        if (!mdt.triangulos.empty()) {
            return testing::AssertionFailure()
                << "collinear points gave " << mdt.triangulos.size() / 3 << " triangles";
        }
        return testing::AssertionSuccess();
    }
    size_t noContorno = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < casco.size(); ++k) {
            const P& a = p[casco[k]];
            const P& b = p[casco[(k + 1) % casco.size()]];
            if (orient(a, b, p[i]) == 0 && std::min(a.x, b.x) <= p[i].x
                && p[i].x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p[i].y
                && p[i].y <= std::max(a.y, b.y)) {
                ++noContorno;
                break;
            }
        }
    }

    const std::vector<int>& t = mdt.triangulos;
    if (t.size() % 3 != 0) {
        return testing::AssertionFailure() << "triangle list of " << t.size() << " entries";
    }
    std::map<std::pair<int, int>, int> oposto;
    std::vector<char> usado(n, 0);
    i128 area = 0;
    for (size_t k = 0; k < t.size(); k += 3) {
        for (int j = 0; j < 3; ++j) {
            if (t[k + j] < 0 || static_cast<size_t>(t[k + j]) >= n) {
                return testing::AssertionFailure()
                    << "triangle " << k / 3 << " has index " << t[k + j];
            }
            usado[static_cast<size_t>(t[k + j])] = 1;
        }
        const P &a = p[static_cast<size_t>(t[k])], &b = p[static_cast<size_t>(t[k + 1])],
                &c = p[static_cast<size_t>(t[k + 2])];
        const i128 o = orient(a, b, c);
        if (o >= 0) {
            return testing::AssertionFailure()
                << "triangle " << k / 3 << " is " << (o == 0 ? "flat" : "counter-clockwise");
        }
        area -= o;
        for (int j = 0; j < 3; ++j) {
            const auto aresta = std::make_pair(t[k + j], t[k + (j + 1) % 3]);
            if (!oposto.emplace(aresta, t[k + (j + 2) % 3]).second) {
                return testing::AssertionFailure() << "edge " << aresta.first << "-"
                                                   << aresta.second << " used twice the same way";
            }
        }
    }
    if (area != areaCasco) {
        return testing::AssertionFailure()
            << "triangles cover " << texto(area) << ", hull " << texto(areaCasco);
    }
    for (const auto& [aresta, c] : oposto) {
        const auto gemea = oposto.find({aresta.second, aresta.first});
        if (gemea == oposto.end()) {
            continue;
        }
        // (a, b, c) is clockwise, so (b, a, c) is counter-clockwise.
        const P &a = p[static_cast<size_t>(aresta.first)],
                &b = p[static_cast<size_t>(aresta.second)];
        if (inCircle(b, a, p[static_cast<size_t>(c)], p[static_cast<size_t>(gemea->second)]) > 0) {
            return testing::AssertionFailure()
                << "edge " << aresta.first << "-" << aresta.second << " is not locally Delaunay";
        }
    }
    const size_t esperado = 2 * n - 2 - noContorno;
    if (t.size() / 3 != esperado) {
        return testing::AssertionFailure() << t.size() / 3 << " triangles for " << n << " points, "
                                           << noContorno << " on the hull; expected " << esperado;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!usado[i]) {
            return testing::AssertionFailure() << "point " << i << " is in no triangle";
        }
    }
    return testing::AssertionSuccess();
}

} // namespace apoio
