/*
 * Returns a message for the first defect found in a model's triangle list, or an empty string.
 * Malformed lists fail before any geometry is done. After that, every orientation and circle test
 * runs on exact offsets from point 0. The triangles' totals are checked against the strict convex
 * hull's area and its boundary count.
 */
#include "VerificaTriangulacao.h"

#include "Exato.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>
#include <utility>

namespace teste {

std::string defeitoDaTriangulacao(const Terreno::Mdt& mdt, SemTriangulos semTriangulos)
{
    std::ostringstream erro;
    const size_t n = mdt.pontos.size();
    const std::vector<int>& t = mdt.triangulos;
    // Each triangle takes three consecutive entries, so a partial triple is a defect.
    if (t.size() % 3 != 0) {
        erro << "triangle list of " << t.size() << " entries";
        return erro.str();
    }
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] < 0 || static_cast<size_t>(t[k]) >= n) {
            erro << "triangle " << k / 3 << " has index " << t[k];
            return erro.str();
        }
    }
    if (n == 0) {
        return t.empty() ? std::string() : "triangles without points";
    }
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i) {
        xs[i] = mdt.pontos[i].x - mdt.pontos[0].x;
        ys[i] = mdt.pontos[i].y - mdt.pontos[0].y;
        // An offset that overflows is acceptable only when the build made no triangles.
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            if (t.empty()) {
                return {}; // beyond the range the build triangulates
            }
            erro << "point " << i << " is not finite relative to the first";
            return erro.str();
        }
    }
    const std::vector<PontoExato> p = exatos(xs, ys);

    // Strict convex hull (monotone chain), then the points on its boundary.
    std::vector<size_t> ordem(n);
    std::iota(ordem.begin(), ordem.end(), size_t{0});
    std::sort(ordem.begin(), ordem.end(),
        [&](size_t a, size_t b) { return xs[a] < xs[b] || (xs[a] == xs[b] && ys[a] < ys[b]); });
    std::vector<size_t> casco;
    if (n >= 3) {
        std::vector<size_t> h(2 * n);
        size_t k = 0;
        for (size_t i = 0; i < n; ++i) {
            // On the lower chain, any turn that is not strictly counter-clockwise pops the middle
            // point, so collinear points never become corners.
            while (k >= 2 && orientacao(p[h[k - 2]], p[h[k - 1]], p[ordem[i]]).sinal() <= 0) {
                --k;
            }
            h[k++] = ordem[i];
        }
        // The upper chain runs from the second-to-last sorted point back to the first, and limite
        // keeps the lower chain from being popped.
        for (size_t i = n - 1, limite = k + 1; i-- > 0;) {
            while (k >= limite && orientacao(p[h[k - 2]], p[h[k - 1]], p[ordem[i]]).sinal() <= 0) {
                --k;
            }
            h[k++] = ordem[i];
        }
        casco.assign(h.begin(), h.begin() + static_cast<long>(k - 1));
    }
    Inteiro areaCasco;
    // A fan from the first corner sums to twice the hull's area, and fewer than three corners
    // leave it at zero.
    for (size_t i = 1; i + 1 < casco.size(); ++i) {
        areaCasco = areaCasco + orientacao(p[casco[0]], p[casco[i]], p[casco[i + 1]]);
    }
    // Zero hull area means all points are exactly collinear, so only an empty list is valid;
    // admitido accepts an empty list for any set.
    if (areaCasco.sinal() == 0 || (t.empty() && semTriangulos == SemTriangulos::admitido)) {
        if (!t.empty()) {
            erro << "collinear points gave " << t.size() / 3 << " triangles";
        }
        return erro.str();
    }
    size_t noContorno = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < casco.size(); ++k) {
            const size_t a = casco[k], b = casco[(k + 1) % casco.size()];
            // A point counts once if it lies on a hull edge within that edge's endpoints, corners
            // included.
            if (orientacao(p[a], p[b], p[i]).sinal() == 0 && std::min(xs[a], xs[b]) <= xs[i]
                && xs[i] <= std::max(xs[a], xs[b]) && std::min(ys[a], ys[b]) <= ys[i]
                && ys[i] <= std::max(ys[a], ys[b])) {
                ++noContorno;
                break;
            }
        }
    }

    // Maps each directed edge to its triangle's opposite vertex; a repeated key means two
    // triangles lie on the same side of one edge.
    std::map<std::pair<int, int>, int> oposto;
    std::vector<char> usado(n, 0);
    Inteiro area;
    for (size_t k = 0; k < t.size(); k += 3) {
        for (int j = 0; j < 3; ++j) {
            usado[static_cast<size_t>(t[k + j])] = 1;
        }
        const Inteiro o = orientacao(p[static_cast<size_t>(t[k])], p[static_cast<size_t>(t[k + 1])],
            p[static_cast<size_t>(t[k + 2])]);
        if (o.sinal() >= 0) {
            erro << "triangle " << k / 3 << " is "
                 << (o.sinal() == 0 ? "flat" : "counter-clockwise");
            return erro.str();
        }
        // Orientation is negative for these clockwise triangles, so subtracting it adds twice each
        // triangle's area.
        area = area - o;
        for (int j = 0; j < 3; ++j) {
            const auto aresta = std::make_pair(t[k + j], t[k + (j + 1) % 3]);
            if (!oposto.emplace(aresta, t[k + (j + 2) % 3]).second) {
                erro << "edge " << aresta.first << "-" << aresta.second
                     << " used twice the same way";
                return erro.str();
            }
        }
    }
    if (!(area == areaCasco)) {
        erro << "triangles cover " << area.texto() << ", hull " << areaCasco.texto();
        return erro.str();
    }
    // Edges without a reversed twin lie on the hull boundary and need no Delaunay test, and a
    // cocircular fourth point (sign zero) is accepted.
    for (const auto& [aresta, c] : oposto) {
        const auto gemea = oposto.find({aresta.second, aresta.first});
        if (gemea == oposto.end()) {
            continue;
        }
        // (a, b, c) is clockwise, so (b, a, c) is counter-clockwise.
        if (noCirculo(p[static_cast<size_t>(aresta.second)], p[static_cast<size_t>(aresta.first)],
                p[static_cast<size_t>(c)], p[static_cast<size_t>(gemea->second)])
                .sinal()
            > 0) {
            erro << "edge " << aresta.first << "-" << aresta.second << " is not locally Delaunay";
            return erro.str();
        }
    }
    // For a unit square, n = 4 with all four points on the hull, so 2·4 − 2 − 4 = 2 triangles;
    // adding its centre gives 2·5 − 2 − 4 = 4.
    const size_t esperado = 2 * n - 2 - noContorno;
    if (t.size() / 3 != esperado) {
        erro << t.size() / 3 << " triangles for " << n << " points, " << noContorno
             << " on the hull; expected " << esperado;
        return erro.str();
    }
    for (size_t i = 0; i < n; ++i) {
        if (!usado[i]) {
            erro << "point " << i << " is in no triangle";
            return erro.str();
        }
    }
    return {};
}

} // namespace teste
