#pragma once

// Shared by the files of the model build (exact predicates, insertion-order sort, sweep-hull
// triangulator, millimetre de-duplication, and the pipeline in Mdt.cpp); not for other files.

#include "MemoriaGrande.h"
#include "Terreno.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The triangulator's flip test has an SSE2 form; TOPO_SEM_SIMD builds the plain one, which gives
// the same doubles.
#if defined(__SSE2__) && !defined(TOPO_SEM_SIMD)
#define TOPO_SIMD_SSE2 1
#include <emmintrin.h>
#endif

namespace Terreno::interno {

// ---------------------------------------------------------------------------------------------
// Exact sign of the orientation and in-circle determinants. A floating-point evaluation with a
// certified error bound answers almost every call; when its sign is uncertain the determinant is
// evaluated again on floating-point expansions (sums of non-overlapping doubles), exactly. The
// error bounds and the expansion algorithms are those of Shewchuk's "Adaptive Precision
// Floating-Point Arithmetic and Fast Robust Geometric Predicates" (1997). Exact as long as no
// product overflows or underflows, which the coordinate bound of gerarMdt guarantees.

constexpr double kEps = 1.1102230246251565e-16; // 2^-53, half an ulp of 1
constexpr double kCcwErroA = (3.0 + 16.0 * kEps) * kEps;
constexpr double kIccErroA = (10.0 + 96.0 * kEps) * kEps;

// The stages of orient2d past its first filter; `soma` is the filter's permanent.
[[gnu::noinline]] double orient2dRefinado(
    double ax, double ay, double bx, double by, double cx, double cy, double soma);

// (ax − cx)(by − cy) − (ay − cy)(bx − cx): positive when a, b, c run counter-clockwise.
inline double orient2d(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double esquerda = (ax - cx) * (by - cy);
    const double direita = (ay - cy) * (bx - cx);
    const double det = esquerda - direita;
    double soma;
    if (esquerda > 0.0) {
        if (direita <= 0.0) {
            return det;
        }
        soma = esquerda + direita;
    } else if (esquerda < 0.0) {
        if (direita >= 0.0) {
            return det;
        }
        soma = -esquerda - direita;
    } else {
        return det;
    }
    if (std::fabs(det) >= kCcwErroA * soma) {
        return det;
    }
    return orient2dRefinado(ax, ay, bx, by, cx, cy, soma);
}

// The stages of incircle past its first filter; `permanente` is the filter's permanent.
[[gnu::noinline]] double incircleRefinado(double ax, double ay, double bx, double by, double cx,
    double cy, double dx, double dy, double permanente);

// Positive when d lies inside the circle through a, b, c taken counter-clockwise (negative when
// they run clockwise), zero when the four points are co-circular.
inline double incircle(
    double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double adx = ax - dx, bdx = bx - dx, cdx = cx - dx;
    const double ady = ay - dy, bdy = by - dy, cdy = cy - dy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det
        = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanente = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift
        + (std::fabs(cdxady) + std::fabs(adxcdy)) * blift
        + (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    if (std::fabs(det) > kIccErroA * permanente) {
        return det;
    }
    return incircleRefinado(ax, ay, bx, by, cx, cy, dx, dy, permanente);
}

// ---------------------------------------------------------------------------------------------
// Helpers of the build's passes.

// A hint to fetch the cache line holding p, which is about to be read.
inline void buscarAntes(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The squared distance of point i, taken relative to the reference point as the triangulator
// sees it, from the centre (cx, cy).
struct DistanciaAoCentro {
    const Ponto3* pontos;
    double xRef, yRef, cx, cy;
    double operator()(int i) const
    {
        const double dx = (pontos[static_cast<size_t>(i)].x - xRef) - cx;
        const double dy = (pontos[static_cast<size_t>(i)].y - yRef) - cy;
        return dx * dx + dy * dy;
    }
};

// The pseudo-angle of (x, y) seen from (ox, oy), in [0, 4], growing counter-clockwise from the
// west: dx / (|dx| + |dy|) folded by the sign of dy, the angular hash's measure.
inline double pseudoAngulo(double x, double y, double ox, double oy)
{
    const double dx = x - ox, dy = y - oy;
    const double soma = std::fabs(dx) + std::fabs(dy);
    const double p = soma > 0.0 ? dx / soma : 0.0;
    return dy > 0.0 ? 3.0 - p : 1.0 + p;
}

// The pseudo-angle of the point of rank k in a flat coordinate list, seen from (ox, oy).
struct AnguloEmTorno {
    const double* xy;
    double ox, oy;
    double operator()(int k) const
    {
        return pseudoAngulo(
            xy[2 * static_cast<size_t>(k)], xy[2 * static_cast<size_t>(k) + 1], ox, oy);
    }
};

// Point indices 0 … n − 1 sorted by a key that is finite and not negative (a squared distance, a
// pseudo-angle), ties by index: the order of
//   std::sort(..., [](a, b) { return k(a) < k(b) || (k(a) == k(b) && a < b); })
// Such keys' IEEE bit patterns order like the values. Each entry packs the upper 32 bits of its
// key's pattern above its index; a stable LSD radix sort on those upper bits (11 a pass), starting
// from index order, orders the entries by (upper bits, index). Each run that shares the upper
// bits is then ordered by the full key: a run of at most kTrechoLongo entries (Ordenacao.cpp) by
// comparison, a longer one by a second stable radix sort on its keys' lower 32 bits (16 a pass),
// which, as the run comes in index order, keeps ties in index order. Passes whose digit is the
// same for every entry (the high exponent bits, mostly) are skipped. The result goes to `lista`,
// whose memory, when it has room for 2n entries, holds the two halves of the sort.
template <class Chave>
void ordenarPorChave(int n, const Chave& chave, VetorGrande<uint64_t>& lista);
extern template void ordenarPorChave(int, const DistanciaAoCentro&, VetorGrande<uint64_t>&);
extern template void ordenarPorChave(int, const AnguloEmTorno&, VetorGrande<uint64_t>&);

// A set of the numbers 0 … n − 1 that answers the smallest member from a given number on: a bit
// per number, and above it levels of a bit per non-zero word of the level below, so that the
// answer takes a few words per level however sparse the set is.
class ConjuntoDeBits {
public:
    void iniciar(size_t n);
    void incluir(size_t k);
    void retirar(size_t k);
    // The smallest member ≥ k, or −1 when there is none.
    int64_t desde(size_t k) const;

private:
    std::vector<std::vector<uint64_t>> niveis;
};

// ---------------------------------------------------------------------------------------------
// Sweep-hull Delaunay triangulation: a seed triangle near the middle, the other points added by
// distance from its circumcentre, the hull kept as a linked ring with an angular hash, and edge
// flips from an explicit stack. Every triangle runs clockwise (x east, y north).

class Triangulador {
public:
    // `memoria`: a buffer that the sort may use, best with room for twice as many entries as
    // points.
    Triangulador(const std::vector<Ponto3>& pontosUnicos, VetorGrande<uint64_t> memoria)
        : pontos(pontosUnicos), ordem(std::move(memoria)), n(static_cast<int>(pontosUnicos.size())),
          tamHash(std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))))))
    {
        // Both lists grow by push_back into their reserved room, so that no pass fills them
        // before use.
        const size_t capacidade = n >= 3 ? 3 * static_cast<size_t>(2 * n - 5) : 0;
        reservarGrande(triangulos, capacidade);
        gemeos.reserve(capacidade);
        casco.assign(3 * static_cast<size_t>(n), 0);
        hash.assign(static_cast<size_t>(tamHash), -1);
        pilha.assign(512, 0);
    }

    // Runs the triangulation with at most `limiteTrocas` edge flips in all. False when that limit
    // or a walk limit was reached (the triangle list is then not a triangulation); true
    // otherwise, also for collinear input, which gives no triangles.
    bool triangular(int limiteTrocas);

    // The result: indices into the point list, three per triangle, in creation order. During
    // the sweep, half-edge e (of triangle e / 3) starts at the point of entry e.
    std::vector<int> triangulos;

private:
    // The seed triangle's three points: input indices, then ranks once the order is known.
    struct Semente {
        int i0 = 0, i1 = 0, i2 = 0;
    };

    // The input's coordinates relative to its first point, before the insertion order is known.
    double xEntrada(int i) const { return pontos[static_cast<size_t>(i)].x - xRef; }
    double yEntrada(int i) const { return pontos[static_cast<size_t>(i)].y - yRef; }
    // The coordinates of the point of rank i.
    double xDe(int i) const { return xy[2 * static_cast<size_t>(i)]; }
    double yDe(int i) const { return xy[2 * static_cast<size_t>(i) + 1]; }
    int& ponto(int e) { return triangulos[static_cast<size_t>(e)]; }
    int& gemea(int e) { return gemeos[static_cast<size_t>(e)]; }

    // Whether the point (px, py) sees the hull edge q → r: it lies strictly outside it, so that
    // (p, q, r) runs counter-clockwise; exact.
    bool enxerga(double px, double py, int q, int r) const
    {
        return orient2d(px, py, xDe(q), yDe(q), xDe(r), yDe(r)) > 0.0;
    }

    int chave(double x, double y) const
    {
        // The pseudo-angle is undefined at the centre itself; that point takes the angle of p = 0.
        const double a = pseudoAngulo(x, y, cx, cy) / 4.0;
        const double k = std::floor(a * tamHash);
        const int ki = (k >= 0.0 && k <= static_cast<double>(tamHash)) ? static_cast<int>(k) : 0;
        return ki % tamHash;
    }

    void ligar(int a, int b)
    {
        gemea(a) = b;
        if (b != -1) {
            gemea(b) = a;
        }
    }

    bool cabeTriangulo() const { return nEntradas + 3 <= triangulos.capacity(); }

    int adicionar(int a, int b, int c, int ha, int hb, int hc)
    {
        const int t = static_cast<int>(nEntradas);
        triangulos.push_back(a);
        triangulos.push_back(b);
        triangulos.push_back(c);
        gemeos.push_back(ha);
        gemeos.push_back(hb);
        gemeos.push_back(hc);
        // The twins are older half-edges (or −1): linked back as ligar would.
        if (ha != -1) {
            gemea(ha) = t;
        }
        if (hb != -1) {
            gemea(hb) = t + 1;
        }
        if (hc != -1) {
            gemea(hc) = t + 2;
        }
        nEntradas += 3;
        return t;
    }

    // The seed: the point nearest the middle of the box, its nearest neighbour, and the point
    // that makes the smallest circumcircle with them, counter-clockwise; and that circle's
    // centre. False when every point lies on one line.
    bool escolherSemente(Semente* s);
    // The insertion order (by squared distance from the circumcentre, ties by index), the
    // coordinates copied in that order, and the seed's ranks.
    void ordenarPelaDistancia(Semente* s);
    void iniciarCasco(const Semente& s);
    // Adds the point of rank i to the triangulation; false when a limit was reached.
    bool inserir(int i);
    // The point of the hull from which the walk for a point of hash key k starts: the hull point
    // nearest in angle after it; −1 when the hash holds no hull point.
    int inicioNoCasco(int k);
    // The triangles of point i with the hull edges it sees forward from m, or backward from e;
    // the new end of the run, or −1 when a limit was reached.
    int cobrirAdiante(int i, int m);
    int cobrirAtras(int i, int e);
    // The points of rank i back to the input's indices, in the triangle list.
    void devolverIndices();

    int legalizar(int a);
    // The flip of the edge a–b of legalizar, p0 and p1 the points opposite it, ar and bl the
    // edges of its triangles that the flip turns.
    void trocar(int a, int b, int ar, int bl, int p0, int p1);
    // The hull point whose triangle edge e was has it at a now (a flip moved a hull edge).
    void seguirArestaDoCasco(int e, int a);

    // The first edge, in forward order from `inicio`, of the run of hull edges that the point of
    // rank i sees; −1 when it sees none.
    int arestaVisivel(int i, int inicio);
    // The first edge of the run of visible edges that holds the edge starting at e.
    int inicioDaSequencia(double x, double y, int e);
    // Sorts every point by angle and enters the hull's points: from then on `porAngulo` follows
    // the hull.
    void ativarPorAngulo();

    // The flip test of legalizar when its first filter cannot tell the sign; out of line, so
    // that the flip loop keeps no coordinates across the call.
    [[gnu::noinline]] bool dentroIncerto(int p0, int pr, int pl, int p1) const
    {
        return incircle(xDe(p0), yDe(p0), xDe(pr), yDe(pr), xDe(pl), yDe(pl), xDe(p1), yDe(p1))
            < 0.0;
    }

    // The points, triangulated relative to the first one.
    const std::vector<Ponto3>& pontos;
    double xRef = 0.0;
    double yRef = 0.0;
    // The insertion order: per rank, the squared distance's upper bits above the input index
    // (the sort's buffer, which the caller lends).
    VetorGrande<uint64_t> ordem;
    // The sweep's coordinates: a copy in insertion order, so that it reads memory close to what
    // it read last. Points are then known by their rank.
    VetorGrande<double> coordenadas;
    const double* xy = nullptr;
    const int n;
    const int tamHash;
    VetorGrande<int> gemeos;
    size_t nEntradas = 0;
    // Hull-previous, hull-next and hull-triangle of point i at 3i, 3i + 1, 3i + 2: one buffer,
    // read together, and backed by large pages where three would mostly not be.
    VetorGrande<int> casco;
    int& cascoAnt(int i) { return casco[3 * static_cast<size_t>(i)]; }
    int& cascoProx(int i) { return casco[3 * static_cast<size_t>(i) + 1]; }
    int& cascoTri(int i) { return casco[3 * static_cast<size_t>(i) + 2]; }
    std::vector<int> hash;
    int cascoInicio = 0;
    double cx = 0.0;
    double cy = 0.0;
    std::vector<int> pilha;
    // The hull's points by angle around a point inside the seed triangle (ox, oy), kept once the
    // walks for a visible edge have run long: on a hull that stays for many points at almost one
    // angle from the circumcentre (two survey lines far apart, a long road strip), the hash finds
    // a start point that may lie a whole hull away from the edges a new point sees. The ray from
    // an inside point through P crosses the hull at an edge that P sees, and the hull point that
    // follows P in angle starts that edge. Only a hint: its edge is tested exactly, and when the
    // test fails the walk goes on.
    double ox = 0.0;
    double oy = 0.0;
    int64_t passosLongos = 0;
    bool angularAtivo = false;
    std::vector<int32_t> porAnguloPonto;   // rank by angle → point
    std::vector<int32_t> porAnguloPosicao; // point → rank by angle
    ConjuntoDeBits porAngulo;              // ranks by angle of the points on the hull
    void entrarNoCasco(int i)
    {
        if (angularAtivo) {
            porAngulo.incluir(static_cast<size_t>(porAnguloPosicao[static_cast<size_t>(i)]));
        }
    }
    void sairDoCasco(int i)
    {
        if (angularAtivo) {
            porAngulo.retirar(static_cast<size_t>(porAnguloPosicao[static_cast<size_t>(i)]));
        }
    }
    int64_t trocasRestantes = 0;
    bool esgotado = false;
};

// The Delaunay triangulation of the unique points by divide and conquer, on the coordinates the
// sweep decides on, every triangle clockwise: the build's way out where the sweep's flips run
// away or leave a point out. False when two points coincide once rounded relative to the first
// point, or a limit was reached. `maxPares` caps the pool of edge pairs; 0, the build's own cap
// (3n + 3), is never reached: a smaller one lets the tests take the failure path.
bool triangularPorDivisao(
    const std::vector<Ponto3>& pontos, std::vector<int>* triangulos, size_t maxPares = 0);

// The unique points of the input in order of first occurrence, into mdt.pontos, and the count of
// millimetre duplicates, into mdt.duplicados; points with a non-finite coordinate are skipped.
// `memoria` receives the hash table's buffer, for the triangulator to reuse.
void deduplicar(const std::vector<Ponto3>& pontos, Mdt& mdt, VetorGrande<uint64_t>& memoria);

} // namespace Terreno::interno
