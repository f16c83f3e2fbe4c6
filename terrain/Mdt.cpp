#include "TerrenoInterno.h"

#include <QPolygonF>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Terreno {

namespace {

// ---------------------------------------------------------------------------------------------
// Exact sign of the orientation and in-circle determinants. A floating-point evaluation with a
// certified error bound answers almost every call; when its sign is uncertain the determinant is
// evaluated again on floating-point expansions (sums of non-overlapping doubles), exactly. The
// error bounds and the expansion algorithms are those of Shewchuk's "Adaptive Precision
// Floating-Point Arithmetic and Fast Robust Geometric Predicates" (1997). Exact as long as no
// product overflows or underflows, which the coordinate bound of gerarMdt guarantees.

constexpr double kEps = 1.1102230246251565e-16; // 2^-53, half an ulp of 1
constexpr double kSplitter = 134217729.0;       // 2^27 + 1
constexpr double kCcwErroA = (3.0 + 16.0 * kEps) * kEps;
constexpr double kCcwErroB = (2.0 + 12.0 * kEps) * kEps;
constexpr double kIccErroA = (10.0 + 96.0 * kEps) * kEps;
constexpr double kIccErroB = (4.0 + 48.0 * kEps) * kEps;

inline void somaExata(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

inline void somaRapida(double a, double b, double& x, double& y)
{ // needs |a| >= |b|
    x = a + b;
    y = b - (x - a);
}

inline double restoDiferenca(double a, double b, double x)
{ // x = fl(a - b)
    const double bv = a - x;
    const double av = x + bv;
    return (a - av) + (bv - b);
}

inline void dividir(double a, double& alto, double& baixo)
{
    const double c = kSplitter * a;
    alto = c - (c - a);
    baixo = a - alto;
}

inline void produtoExato(double a, double b, double& x, double& y)
{
    x = a * b;
    double ah, al, bh, bl;
    dividir(a, ah, al);
    dividir(b, bh, bl);
    y = al * bl - (((x - ah * bh) - al * bh) - ah * bl);
}

// h = e + f, zero components dropped; h has room for elen + flen entries.
int somaExpansoes(int elen, const double* e, int flen, const double* f, double* h)
{
    int ei = 0, fi = 0, hi = 0;
    double en = e[0], fn = f[0], q, qn, hh;
    auto proximoE = [&] { en = (++ei < elen) ? e[ei] : 0.0; };
    auto proximoF = [&] { fn = (++fi < flen) ? f[fi] : 0.0; };
    if ((fn > en) == (fn > -en)) {
        q = en;
        proximoE();
    } else {
        q = fn;
        proximoF();
    }
    if (ei < elen && fi < flen) {
        if ((fn > en) == (fn > -en)) {
            somaRapida(en, q, qn, hh);
            proximoE();
        } else {
            somaRapida(fn, q, qn, hh);
            proximoF();
        }
        q = qn;
        if (hh != 0.0) {
            h[hi++] = hh;
        }
        while (ei < elen && fi < flen) {
            if ((fn > en) == (fn > -en)) {
                somaExata(q, en, qn, hh);
                proximoE();
            } else {
                somaExata(q, fn, qn, hh);
                proximoF();
            }
            q = qn;
            if (hh != 0.0) {
                h[hi++] = hh;
            }
        }
    }
    while (ei < elen) {
        somaExata(q, en, qn, hh);
        proximoE();
        q = qn;
        if (hh != 0.0) {
            h[hi++] = hh;
        }
    }
    while (fi < flen) {
        somaExata(q, fn, qn, hh);
        proximoF();
        q = qn;
        if (hh != 0.0) {
            h[hi++] = hh;
        }
    }
    if (q != 0.0 || hi == 0) {
        h[hi++] = q;
    }
    return hi;
}

// h = b · e, zero components dropped; h has room for 2 · elen entries.
int escalarExpansao(int elen, const double* e, double b, double* h)
{
    double bh, bl;
    dividir(b, bh, bl);
    auto produto = [&](double a, double& x, double& y) {
        x = a * b;
        double ah, al;
        dividir(a, ah, al);
        y = al * bl - (((x - ah * bh) - al * bh) - ah * bl);
    };
    int hi = 0;
    double q, hh;
    produto(e[0], q, hh);
    if (hh != 0.0) {
        h[hi++] = hh;
    }
    for (int i = 1; i < elen; ++i) {
        double p1, p0, s;
        produto(e[i], p1, p0);
        somaExata(q, p0, s, hh);
        if (hh != 0.0) {
            h[hi++] = hh;
        }
        somaRapida(p1, s, q, hh);
        if (hh != 0.0) {
            h[hi++] = hh;
        }
    }
    if (q != 0.0 || hi == 0) {
        h[hi++] = q;
    }
    return hi;
}

double estimar(int n, const double* e)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += e[i];
    }
    return s;
}

// A small expansion on the stack; the exact paths below need at most 1536 components.
template <int N> struct Expansao {
    int n = 1;
    double v[N] = {0.0};
};

// The difference a - b, exactly, as an expansion of one or two components.
Expansao<2> diferenca(double a, double b)
{
    Expansao<2> r;
    const double x = a - b;
    const double y = restoDiferenca(a, b, x);
    if (y != 0.0) {
        r.v[0] = y;
        r.v[1] = x;
        r.n = 2;
    } else {
        r.v[0] = x;
    }
    return r;
}

template <int A, int B, int C>
void somar(const Expansao<A>& e, const Expansao<B>& f, Expansao<C>& h)
{
    static_assert(C >= A + B, "room for the sum");
    h.n = somaExpansoes(e.n, e.v, f.n, f.v, h.v);
}

template <int A, int B, int C> void subtrair(const Expansao<A>& e, Expansao<B> f, Expansao<C>& h)
{
    for (int i = 0; i < f.n; ++i) {
        f.v[i] = -f.v[i];
    }
    somar(e, f, h);
}

template <int A, int B, int C>
void multiplicar(const Expansao<A>& e, const Expansao<B>& f, Expansao<C>& h)
{
    static_assert(C >= 2 * A * B, "room for the product");
    Expansao<2 * A> parcela;
    Expansao<C> acumulado;
    h.n = escalarExpansao(e.n, e.v, f.v[0], h.v);
    for (int i = 1; i < f.n; ++i) {
        parcela.n = escalarExpansao(e.n, e.v, f.v[i], parcela.v);
        acumulado.n = somaExpansoes(h.n, h.v, parcela.n, parcela.v, acumulado.v);
        std::copy(acumulado.v, acumulado.v + acumulado.n, h.v);
        h.n = acumulado.n;
    }
}

template <int N> double sinal(const Expansao<N>& e)
{
    return e.v[e.n - 1]; // the largest component carries the sign
}

double orientacaoExata(double ax, double ay, double bx, double by, double cx, double cy)
{
    const Expansao<2> acx = diferenca(ax, cx), acy = diferenca(ay, cy);
    const Expansao<2> bcx = diferenca(bx, cx), bcy = diferenca(by, cy);
    Expansao<8> esquerda, direita;
    multiplicar(acx, bcy, esquerda);
    multiplicar(acy, bcx, direita);
    Expansao<16> det;
    subtrair(esquerda, direita, det);
    return sinal(det);
}

// The stages of orient2d past its first filter; `soma` is the filter's permanent.
[[gnu::noinline]] double orient2dRefinado(
    double ax, double ay, double bx, double by, double cx, double cy, double soma)
{
    // Exact determinant of the rounded differences; exact outright when they were exact.
    const double acx = ax - cx, bcx = bx - cx, acy = ay - cy, bcy = by - cy;
    double l1, l0, r1, r0;
    produtoExato(acx, bcy, l1, l0);
    produtoExato(acy, bcx, r1, r0);
    const double e[2] = {l0, l1};
    const double f[2] = {-r0, -r1};
    double b[4];
    const int nb = somaExpansoes(2, e, 2, f, b);
    const double estimado = estimar(nb, b);
    if (std::fabs(estimado) >= kCcwErroB * soma) {
        return estimado;
    }
    if (restoDiferenca(ax, cx, acx) == 0.0 && restoDiferenca(bx, cx, bcx) == 0.0
        && restoDiferenca(ay, cy, acy) == 0.0 && restoDiferenca(by, cy, bcy) == 0.0) {
        return b[nb - 1];
    }
    return orientacaoExata(ax, ay, bx, by, cx, cy);
}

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

double circuloExato(
    double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const Expansao<2> x[3] = {diferenca(ax, dx), diferenca(bx, dx), diferenca(cx, dx)};
    const Expansao<2> y[3] = {diferenca(ay, dy), diferenca(by, dy), diferenca(cy, dy)};
    Expansao<1536> total;
    Expansao<512> termo;
    Expansao<1536> soma;
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        Expansao<8> p, q, xx, yy;
        Expansao<16> cruzado, elevacao;
        multiplicar(x[i], y[j], p);
        multiplicar(x[j], y[i], q);
        subtrair(p, q, cruzado);
        multiplicar(x[k], x[k], xx);
        multiplicar(y[k], y[k], yy);
        somar(xx, yy, elevacao);
        multiplicar(cruzado, elevacao, termo);
        if (k == 0) {
            std::copy(termo.v, termo.v + termo.n, total.v);
            total.n = termo.n;
        } else {
            soma.n = somaExpansoes(total.n, total.v, termo.n, termo.v, soma.v);
            std::copy(soma.v, soma.v + soma.n, total.v);
            total.n = soma.n;
        }
    }
    return sinal(total);
}

// Positive when d lies inside the circle through a, b, c taken counter-clockwise (negative when
// they run clockwise), zero when the four points are co-circular.
double incircle(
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
    // Exact determinant of the rounded differences.
    auto menor = [](double p, double q, double r, double s, double* h) {
        double a1, a0, b1, b0;
        produtoExato(p, q, a1, a0);
        produtoExato(r, s, b1, b0);
        const double e[2] = {a0, a1};
        const double f[2] = {-b0, -b1};
        return somaExpansoes(2, e, 2, f, h);
    };
    auto parcela = [](int n, const double* m, double x, double y, double* h) {
        double t1[8], t2[16], t3[8], t4[16];
        const int n1 = escalarExpansao(n, m, x, t1);
        const int n2 = escalarExpansao(n1, t1, x, t2);
        const int n3 = escalarExpansao(n, m, y, t3);
        const int n4 = escalarExpansao(n3, t3, y, t4);
        return somaExpansoes(n2, t2, n4, t4, h);
    };
    double bc[4], ca[4], ab[4], adet[32], bdet[32], cdet[32], abdet[64], fin[96];
    const int nbc = menor(bdx, cdy, cdx, bdy, bc);
    const int nca = menor(cdx, ady, adx, cdy, ca);
    const int nab = menor(adx, bdy, bdx, ady, ab);
    const int na = parcela(nbc, bc, adx, ady, adet);
    const int nb = parcela(nca, ca, bdx, bdy, bdet);
    const int nc = parcela(nab, ab, cdx, cdy, cdet);
    const int nabd = somaExpansoes(na, adet, nb, bdet, abdet);
    const int nfin = somaExpansoes(nabd, abdet, nc, cdet, fin);
    const double estimado = estimar(nfin, fin);
    if (std::fabs(estimado) >= kIccErroB * permanente) {
        return estimado;
    }
    if (restoDiferenca(ax, dx, adx) == 0.0 && restoDiferenca(bx, dx, bdx) == 0.0
        && restoDiferenca(cx, dx, cdx) == 0.0 && restoDiferenca(ay, dy, ady) == 0.0
        && restoDiferenca(by, dy, bdy) == 0.0 && restoDiferenca(cy, dy, cdy) == 0.0) {
        return fin[nfin - 1];
    }
    return circuloExato(ax, ay, bx, by, cx, cy, dx, dy);
}

// ---------------------------------------------------------------------------------------------
// Sweep-hull Delaunay triangulation: a seed triangle near the middle, the other points added by
// distance from its circumcentre, the hull kept as a linked ring with an angular hash, and edge
// flips from an explicit stack. Every triangle runs clockwise (x east, y north).

constexpr double kEpsilonMaquina = 2.220446049250313e-16;

// A hint to fetch the cache line holding p, which is about to be read.
inline void buscarAntes(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

struct Ordem {
    double d;
    int i;
};

// Point indices 0 … n − 1 sorted by squared distance, ties by index: the order of
//   std::sort(..., [](a, b) { return d(a) < d(b) || (d(a) == d(b) && a < b); })
// The distances are finite and not negative, so their IEEE bit patterns order like the values.
// Each entry packs the upper 32 bits of its distance's pattern above its index; a stable LSD
// radix sort on those upper bits, starting from index order, orders the entries by (upper bits,
// index), and the short runs that share the upper bits are then sorted by the full distance.
// Passes whose digit is the same for every entry (the high exponent bits, mostly) are skipped.
// `distancia` must give the same value for an index every time it is called. The result goes to
// `lista`, whose memory, when it has room for 2n entries, holds the two halves of the sort.
template <class Distancia>
void ordenarPorDistancia(int n, Distancia distancia, std::vector<uint64_t>& lista)
{
    constexpr int kBits = 11;
    constexpr uint32_t kBaldes = uint32_t{1} << kBits;
    const size_t total = static_cast<size_t>(n);
    auto bitsDe = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    if (lista.capacity() < 2 * total) {
        std::vector<uint64_t>().swap(lista);
        reservarGrande(lista, 2 * total);
    }
    lista.resize(2 * total);
    uint64_t* de = lista.data();
    uint64_t* para = de + total;
    for (int i = 0; i < n; ++i) {
        de[i]
            = (bitsDe(distancia(i)) >> 32 << 32) | static_cast<uint64_t>(static_cast<uint32_t>(i));
    }
    std::vector<uint32_t> contagem(kBaldes);
    for (int deslocamento = 32; deslocamento < 64; deslocamento += kBits) {
        std::fill(contagem.begin(), contagem.end(), 0);
        for (size_t k = 0; k < total; ++k) {
            ++contagem[(de[k] >> deslocamento) & (kBaldes - 1)];
        }
        if (std::find(contagem.begin(), contagem.end(), static_cast<uint32_t>(total))
            != contagem.end()) {
            continue;
        }
        uint32_t soma = 0;
        for (uint32_t& c : contagem) {
            const uint32_t k = c;
            c = soma;
            soma += k;
        }
        for (size_t k = 0; k < total; ++k) {
            para[contagem[(de[k] >> deslocamento) & (kBaldes - 1)]++] = de[k];
        }
        std::swap(de, para);
    }
    if (de != lista.data()) {
        std::copy(de, de + total, lista.data());
    }
    lista.resize(total);
    uint64_t* v = lista.data();
    std::vector<Ordem> trecho;
    for (size_t a = 0; a < total;) {
        size_t b = a + 1;
        while (b < total && (v[b] >> 32) == (v[a] >> 32)) {
            ++b;
        }
        if (b - a > 1) {
            trecho.clear();
            for (size_t k = a; k < b; ++k) {
                const int i = static_cast<int>(static_cast<uint32_t>(v[k]));
                trecho.push_back({distancia(i), i});
            }
            std::sort(trecho.begin(), trecho.end(), [](const Ordem& p, const Ordem& q) {
                return p.d < q.d || (p.d == q.d && p.i < q.i);
            });
            for (size_t k = a; k < b; ++k) {
                v[k] = (v[k] >> 32 << 32) | static_cast<uint32_t>(trecho[k - a].i);
            }
        }
        a = b;
    }
}

class Delaunator {
public:
    // `memoria`: a buffer that the sort may use, best with room for twice as many entries as
    // points.
    Delaunator(const std::vector<Ponto3>& pontosUnicos, std::vector<uint64_t> memoria)
        : pontos(pontosUnicos), rascunho(std::move(memoria)),
          n(static_cast<int>(pontosUnicos.size())),
          tamHash(std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))))))
    {
        // Both lists grow by push_back into their reserved room, so that no pass fills them
        // before use.
        const size_t capacidade = n >= 3 ? 3 * static_cast<size_t>(2 * n - 5) : 0;
        reservarGrande(triangulos, capacidade);
        reservarGrande(gemeos, capacidade);
        reservarGrande(casco, 3 * static_cast<size_t>(n));
        casco.assign(3 * static_cast<size_t>(n), 0);
        hash.assign(static_cast<size_t>(tamHash), -1);
        pilha.assign(512, 0);
    }

    // Runs the triangulation with at most `limiteTrocas` edge flips in all. False when that limit
    // or a walk limit was reached (the triangle list is then not a triangulation); true
    // otherwise, also for collinear input, which gives no triangles.
    bool update(int limiteTrocas);

    // The result: indices into the point list, three per triangle, in creation order. During
    // the sweep, half-edge e (of triangle e / 3) starts at the point of entry e.
    std::vector<int> triangulos;

private:
    double X(int i) const { return xy[2 * static_cast<size_t>(i)]; }
    double Y(int i) const { return xy[2 * static_cast<size_t>(i) + 1]; }
    int& ponto(int e) { return triangulos[static_cast<size_t>(e)]; }
    int& gemea(int e) { return gemeos[static_cast<size_t>(e)]; }

    // V(p, q, r) = (qy − py)(rx − qx) − (qx − px)(ry − qy), exact in sign: V < 0 counter-clockwise.
    double V(double px, double py, int q, int r) const
    {
        return -orient2d(px, py, X(q), Y(q), X(r), Y(r));
    }

    int chave(double x, double y) const
    {
        const double dx = x - cx, dy = y - cy;
        const double soma = std::fabs(dx) + std::fabs(dy);
        // The pseudo-angle is undefined at the centre itself; that point takes the angle of p = 0.
        const double p = soma > 0.0 ? dx / soma : 0.0;
        const double a = (dy > 0.0 ? 3.0 - p : 1.0 + p) / 4.0;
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

    int legalizar(int a);

    // The flip test of legalizar when its first filter cannot tell the sign; out of line, so
    // that the flip loop keeps no coordinates across the call.
    [[gnu::noinline]] bool dentroIncerto(int p0, int pr, int pl, int p1) const
    {
        return incircle(X(p0), Y(p0), X(pr), Y(pr), X(pl), Y(pl), X(p1), Y(p1)) < 0.0;
    }

    // The points, triangulated relative to the first one.
    const std::vector<Ponto3>& pontos;
    std::vector<uint64_t> rascunho;
    // The sweep's coordinates: a copy in insertion order, so that it reads memory close to what
    // it read last. Points are then known by their rank.
    std::vector<double> ordenadas;
    const double* xy = nullptr;
    const int n;
    const int tamHash;
    std::vector<int> gemeos;
    size_t nEntradas = 0;
    // Hull-previous, hull-next and hull-triangle of point i at 3i, 3i + 1, 3i + 2: one buffer,
    // read together, and backed by large pages where three would mostly not be.
    std::vector<int> casco;
    int& cascoAnt(int i) { return casco[3 * static_cast<size_t>(i)]; }
    int& cascoProx(int i) { return casco[3 * static_cast<size_t>(i) + 1]; }
    int& cascoTri(int i) { return casco[3 * static_cast<size_t>(i) + 2]; }
    std::vector<int> hash;
    int cascoInicio = 0;
    double cx = 0.0;
    double cy = 0.0;
    std::vector<int> pilha;
    int64_t trocasRestantes = 0;
    bool esgotado = false;
};

int Delaunator::legalizar(int a)
{
    // Half-edges of one triangle are 3t, 3t + 1, 3t + 2: the next one after e is e + 1, or e − 2
    // at the end of its triangle; the previous one is e − 1, or e + 2 at its start.
    auto resto3 = [](int e) { return static_cast<int>(static_cast<unsigned>(e) % 3u); };
    size_t s = 0;
    size_t capacidadePilha = pilha.size();
    int64_t trocas = trocasRestantes;
    for (;;) {
        const int ra = resto3(a);
        const int ar = ra == 0 ? a + 2 : a - 1; // a0 + (a + 2) mod 3
        const int al = ra == 2 ? a - 2 : a + 1; // a0 + (a + 1) mod 3
        int b = gemea(a);
        bool deNovo = false; // the same a again, its state read afresh
        if (b != -1) {
            // The test of p1 against (p0, pr, pl) is taken as the equivalent one of p0 against
            // (p1, pr, pl): incircle is alternating in its four points, so
            //   incircle(p0, pr, pl, p1) < 0  ⇔  incircle(p1, pr, pl, p0) > 0,
            // and the latter works on differences from p0, u = pr − p0, v = pl − p0,
            // w = p1 − p0. A flip keeps p0 and pl in the triangle of a and makes p1 its new pr,
            // so the terms of u and v carry over from one round on the same a to the next.
            const int p0 = ponto(ar);
            const int pl = ponto(al);
            int pr = ponto(a);
            const double x0 = X(p0), y0 = Y(p0);
            const double vx = X(pl) - x0, vy = Y(pl) - y0;
            const double vv = vx * vx + vy * vy;
            double ux = X(pr) - x0, uy = Y(pr) - y0;
            double uu = ux * ux + uy * uy;
            double uxvy = ux * vy, vxuy = vx * uy;
#if defined(__SSE2__)
            // The same operations on pairs: every lane holds what the plain code below holds,
            // and det and permanente are added up in its order, so both are the same doubles.
            const __m128d origem = _mm_set_pd(y0, x0);
            const __m128d semSinal = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
            __m128d vxUy = _mm_set_pd(uy, vx);
            __m128d vyUx = _mm_set_pd(ux, vy);
            __m128d uuVv = _mm_set_pd(vv, uu);
            double cruzadoUv = uxvy - vxuy;
            double modulosUv = std::fabs(uxvy) + std::fabs(vxuy);
#endif
            for (;;) {
                const int rb = resto3(b);
                const int bl = rb == 0 ? b + 2 : b - 1; // b0 + (b + 2) mod 3
                const int p1 = ponto(bl);
                // incircle(p1, pr, pl, p0) with a = p1, b = pr, c = pl, d = p0, and its first
                // filter.
#if defined(__SSE2__)
                const __m128d w
                    = _mm_sub_pd(_mm_loadu_pd(xy + 2 * static_cast<size_t>(p1)), origem);
                const __m128d w2 = _mm_mul_pd(w, w);
                const double ww = _mm_cvtsd_f64(w2) + _mm_cvtsd_f64(_mm_unpackhi_pd(w2, w2));
                const __m128d p1v = _mm_mul_pd(vxUy, _mm_shuffle_pd(w, w, 1)); // vx·wy, uy·wx
                const __m128d p2v = _mm_mul_pd(vyUx, w);                       // vy·wx, ux·wy
                const __m128d lc = _mm_mul_pd(uuVv, _mm_sub_pd(p1v, p2v));
                const __m128d la = _mm_mul_pd(
                    uuVv, _mm_add_pd(_mm_and_pd(p1v, semSinal), _mm_and_pd(p2v, semSinal)));
                const double det
                    = ww * cruzadoUv + _mm_cvtsd_f64(lc) + _mm_cvtsd_f64(_mm_unpackhi_pd(lc, lc));
                const double permanente
                    = modulosUv * ww + _mm_cvtsd_f64(la) + _mm_cvtsd_f64(_mm_unpackhi_pd(la, la));
#else
                const double wx = X(p1) - x0, wy = Y(p1) - y0;
                const double ww = wx * wx + wy * wy;
                const double vxwy = vx * wy, wxvy = wx * vy;
                const double wxuy = wx * uy, uxwy = ux * wy;
                const double det = ww * (uxvy - vxuy) + uu * (vxwy - wxvy) + vv * (wxuy - uxwy);
                const double permanente = (std::fabs(uxvy) + std::fabs(vxuy)) * ww
                    + (std::fabs(vxwy) + std::fabs(wxvy)) * uu
                    + (std::fabs(wxuy) + std::fabs(uxwy)) * vv;
#endif
                const bool certo = std::fabs(det) > kIccErroA * permanente;
                // Strictly inside only: co-circular points are left as they are, so flipping
                // terminates.
                const bool ilegal = certo ? det > 0.0 : dentroIncerto(p0, pr, pl, p1);
                if (!ilegal) {
                    break;
                }
                if (--trocas < 0) {
                    esgotado = true;
                    trocasRestantes = trocas;
                    return ar;
                }
                ponto(a) = p1;
                ponto(b) = p0;
                const int hbl = gemea(bl);
                if (hbl == -1) {
                    // Rare: the flip moved a hull edge; the hull point that held it follows it.
                    int e = cascoInicio;
                    for (int passos = 0; passos <= n; ++passos) {
                        if (cascoTri(e) == bl) {
                            cascoTri(e) = a;
                            break;
                        }
                        e = cascoAnt(e);
                        if (e == cascoInicio) {
                            break;
                        }
                    }
                }
                ligar(a, hbl);
                ligar(b, gemea(ar));
                ligar(ar, bl);
                const int br = rb == 2 ? b - 2 : b + 1; // b0 + (b + 1) mod 3
                if (s == capacidadePilha) {
                    capacidadePilha *= 2;
                    pilha.resize(capacidadePilha);
                }
                pilha[s++] = br;
                b = gemea(a);
                if (!certo) {
                    // Nothing is kept across the exact test's call: the state is read again.
                    deNovo = true;
                    break;
                }
                if (b == -1) {
                    break;
                }
                pr = p1;
#if defined(__SSE2__)
                vxUy = _mm_shuffle_pd(vxUy, w, 2); // vx, wy
                vyUx = _mm_shuffle_pd(vyUx, w, 0); // vy, wx
                uuVv = _mm_move_sd(uuVv, _mm_set_sd(ww));
                cruzadoUv = _mm_cvtsd_f64(p2v) - _mm_cvtsd_f64(p1v);
                modulosUv = std::fabs(_mm_cvtsd_f64(p2v)) + std::fabs(_mm_cvtsd_f64(p1v));
#else
                ux = wx;
                uy = wy;
                uu = ww;
                uxvy = wxvy;
                vxuy = vxwy;
#endif
            }
        }
        if (deNovo) {
            continue;
        }
        if (s == 0) {
            trocasRestantes = trocas;
            return ar;
        }
        a = pilha[--s];
    }
}

bool Delaunator::update(int limiteTrocas)
{
    nEntradas = 0;
    triangulos.clear();
    gemeos.clear();
    trocasRestantes = limiteTrocas;
    esgotado = false;
    if (n < 3) {
        return true;
    }

    // Until the insertion order is known, points are read from the input, relative to its first
    // point.
    const Ponto3* entrada = pontos.data();
    const double xRef = entrada[0].x, yRef = entrada[0].y;
    auto XE = [entrada, xRef](int i) { return entrada[static_cast<size_t>(i)].x - xRef; };
    auto YE = [entrada, yRef](int i) { return entrada[static_cast<size_t>(i)].y - yRef; };

    // Seed.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, XE(i));
        minY = std::min(minY, YE(i));
        maxX = std::max(maxX, XE(i));
        maxY = std::max(maxY, YE(i));
    }
    const double mx = (minX + maxX) * 0.5, my = (minY + maxY) * 0.5;
    int i0 = 0, i1 = 0, i2 = 0;
    double melhor = 1e300;
    for (int i = 0; i < n; ++i) {
        const double d = (XE(i) - mx) * (XE(i) - mx) + (YE(i) - my) * (YE(i) - my);
        if (d < melhor) {
            i0 = i;
            melhor = d;
        }
    }
    const double x0 = XE(i0), y0 = YE(i0);
    melhor = 1e300;
    for (int i = 0; i < n; ++i) {
        if (i == i0) {
            continue;
        }
        const double d = (XE(i) - x0) * (XE(i) - x0) + (YE(i) - y0) * (YE(i) - y0);
        if (d < melhor && d > 0.0) {
            i1 = i;
            melhor = d;
        }
    }
    const double x1 = XE(i1), y1 = YE(i1);
    double menorRaio = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        if (i == i0 || i == i1) {
            continue;
        }
        const double dx = x1 - x0, dy = y1 - y0;
        const double ex = XE(i) - x0, ey = YE(i) - y0;
        const double cruzado = dx * ey - dy * ex;
        // A candidate on the line i0–i1 would make a flat seed, also when rounding hides that.
        if (cruzado == 0.0 || orient2d(x0, y0, x1, y1, XE(i), YE(i)) == 0.0) {
            continue;
        }
        const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
        const double k = 0.5 / cruzado;
        const double ux = (ey * bl - dy * cl) * k, uy = (dx * cl - ex * bl) * k;
        const double r = ux * ux + uy * uy;
        if (r < menorRaio) {
            i2 = i;
            menorRaio = r;
        }
    }
    if (!std::isfinite(menorRaio)) {
        return true;
    }
    if (-orient2d(XE(i0), YE(i0), XE(i1), YE(i1), XE(i2), YE(i2)) < 0.0) { // V(i0, i1, i2) < 0
        std::swap(i1, i2);
    }
    {
        const double dx = XE(i1) - XE(i0), dy = YE(i1) - YE(i0);
        const double ex = XE(i2) - XE(i0), ey = YE(i2) - YE(i0);
        const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
        const double k = 0.5 / (dx * ey - dy * ex);
        cx = XE(i0) + (ey * bl - dy * cl) * k;
        cy = YE(i0) + (dx * cl - ex * bl) * k;
    }

    // Order of insertion: by squared distance from the circumcentre, ties by point index.
    std::vector<uint64_t> ordem = std::move(rascunho);
    ordenarPorDistancia(
        n,
        [&](int i) {
            const double dx = XE(i) - cx, dy = YE(i) - cy;
            return dx * dx + dy * dy;
        },
        ordem);
    reservarGrande(ordenadas, 2 * static_cast<size_t>(n));
    ordenadas.resize(2 * static_cast<size_t>(n));
    const int s0 = i0, s1 = i1, s2 = i2;
    constexpr int kAdiante = 16; // the reads of the input are at random: fetched ahead
    for (int k = 0; k < n; ++k) {
        if (k + kAdiante < n) {
            buscarAntes(&entrada[static_cast<uint32_t>(ordem[static_cast<size_t>(k + kAdiante)])]);
        }
        const int i = static_cast<int>(static_cast<uint32_t>(ordem[static_cast<size_t>(k)]));
        ordenadas[2 * static_cast<size_t>(k)] = XE(i);
        ordenadas[2 * static_cast<size_t>(k) + 1] = YE(i);
        if (i == s0) {
            i0 = k;
        } else if (i == s1) {
            i1 = k;
        } else if (i == s2) {
            i2 = k;
        }
    }
    xy = ordenadas.data();
    // Ranks stand for points from here on; the triangle list gets input indices back at the end,
    // from the low half of each sorted entry.
    auto devolverIndices = [&] {
        triangulos.resize(nEntradas);
        for (size_t e = 0; e < nEntradas; ++e) {
            triangulos[e] = static_cast<int>(
                static_cast<uint32_t>(ordem[static_cast<size_t>(triangulos[e])]));
        }
    };

    // Initial hull.
    cascoInicio = i0;
    cascoProx(i0) = i1;
    cascoProx(i1) = i2;
    cascoProx(i2) = i0;
    cascoAnt(i2) = i1;
    cascoAnt(i0) = i2;
    cascoAnt(i1) = i0;
    cascoTri(i0) = 0;
    cascoTri(i1) = 1;
    cascoTri(i2) = 2;
    std::fill(hash.begin(), hash.end(), -1);
    hash[static_cast<size_t>(chave(X(i0), Y(i0)))] = i0;
    hash[static_cast<size_t>(chave(X(i1), Y(i1)))] = i1;
    hash[static_cast<size_t>(chave(X(i2), Y(i2)))] = i2;
    adicionar(i0, i1, i2, -1, -1, -1);

    auto prox = [this](int i) -> int& { return cascoProx(i); };
    auto ant = [this](int i) -> int& { return cascoAnt(i); };
    auto triCasco = [this](int i) -> int& { return cascoTri(i); };

    double xp = 0.0, yp = 0.0;
    for (int k = 0; k < n; ++k) {
        const int i = k;
        const double x = X(i), y = Y(i);
        if (k > 0 && std::fabs(x - xp) <= kEpsilonMaquina && std::fabs(y - yp) <= kEpsilonMaquina) {
            continue;
        }
        xp = x;
        yp = y;
        if (i == i0 || i == i1 || i == i2) {
            continue;
        }

        int inicio = -1;
        const int chaveP = chave(x, y);
        for (int j = 0, slot = chaveP; j < tamHash; ++j) { // slot = (chaveP + j) mod tamHash
            const int h = hash[static_cast<size_t>(slot)];
            if (h != -1 && h != prox(h)) {
                inicio = ant(h);
                break;
            }
            if (++slot == tamHash) {
                slot = 0;
            }
        }
        if (inicio == -1) {
            return false;
        }

        // The hull is a ring of at most n points, so every walk below is bounded by n steps.
        int e = inicio;
        bool semAresta = false;
        for (int passos = 0;; ++passos) {
            const int q = prox(e);
            if (V(x, y, e, q) < 0.0) {
                break;
            }
            e = q;
            if (e == inicio || passos > n) {
                semAresta = true;
                break;
            }
        }
        if (semAresta) {
            continue;
        }

        if (!cabeTriangulo()) {
            return false;
        }
        int t = adicionar(e, i, prox(e), -1, -1, triCasco(e));
        triCasco(i) = legalizar(t + 2);
        triCasco(e) = t;

        int m = prox(e);
        for (int passos = 0;; ++passos) {
            const int q = prox(m);
            if (!(V(x, y, m, q) < 0.0)) {
                break;
            }
            if (!cabeTriangulo() || passos > n) {
                return false;
            }
            t = adicionar(m, i, q, triCasco(i), -1, triCasco(m));
            triCasco(i) = legalizar(t + 2);
            prox(m) = m;
            m = q;
        }
        if (e == inicio) {
            for (int passos = 0;; ++passos) {
                const int q = ant(e);
                if (!(V(x, y, q, e) < 0.0)) {
                    break;
                }
                if (!cabeTriangulo() || passos > n) {
                    return false;
                }
                t = adicionar(q, i, e, -1, triCasco(e), triCasco(q));
                legalizar(t + 2);
                triCasco(q) = t;
                prox(e) = e;
                e = q;
            }
        }
        if (esgotado) {
            return false;
        }

        cascoInicio = e;
        ant(i) = e;
        prox(e) = i;
        ant(m) = i;
        prox(i) = m;
        hash[static_cast<size_t>(chaveP)] = i;
        hash[static_cast<size_t>(chave(X(e), Y(e)))] = e;
    }
    devolverIndices();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Millimetre de-duplication: an open-addressing hash set of the millimetre keys of the kept
// points. Only membership matters, so it gives the results of an ordered map at a fraction of its
// time and memory.

struct ChaveMm {
    int64_t x;
    int64_t y;
};

ChaveMm chaveMm(const Ponto3& p)
{
    return {std::llround(p.x * 1000.0), std::llround(p.y * 1000.0)};
}

// A slot of the table holds 1 + the index of a kept point in its low kBitsIndice bits and the
// high bits of its key's hash above them, so that most keys that differ are told apart without
// reading the point; 0 is an empty slot. 2^40 points are beyond any memory.
constexpr int kBitsIndice = 40;
constexpr uint64_t kMascaraIndice = (uint64_t{1} << kBitsIndice) - 1;
constexpr uint64_t kSlotVazio = 0;

uint64_t misturar(const ChaveMm& k)
{
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

// Beyond this distance from the first point, degree-four products of coordinates could leave
// the range of doubles and the exact predicates would lose their guarantee.
constexpr double kMaxCoordenadaRelativa = 1e60;

} // namespace

Mdt gerarMdt(const std::vector<Ponto3>& pontos, const OpcoesMdt& opcoes)
{
    Mdt mdt;
    if (pontos.empty()) {
        return mdt;
    }

    // The de-duplication table; its memory then serves the triangulation as sort buffer.
    std::vector<uint64_t> tabela;
    {
        size_t tamanho = 16;
        while (tamanho < 2 * pontos.size()) {
            tamanho *= 2;
        }
        const size_t mascara = tamanho - 1;
        reservarGrande(tabela, tamanho);
        tabela.assign(tamanho, kSlotVazio);
        reservarGrande(mdt.pontos, pontos.size());
        // On large input almost every lookup misses the cache: the slot of the point kAdiante
        // places ahead is requested early, so that the misses overlap.
        constexpr size_t kAdiante = 8;
        struct Pendente {
            ChaveMm chave;
            uint64_t hash;
        };
        Pendente fila[kAdiante];
        auto preparar = [&](const Ponto3& p, Pendente& f) {
            f.chave = chaveMm(p);
            f.hash = misturar(f.chave);
            buscarAntes(&tabela[static_cast<size_t>(f.hash) & mascara]);
        };
        const size_t total = pontos.size();
        for (size_t i = 0; i < std::min(kAdiante, total); ++i) {
            preparar(pontos[i], fila[i]);
        }
        for (size_t i = 0; i < total; ++i) {
            const Pendente atual = fila[i % kAdiante];
            if (i + kAdiante < total) {
                preparar(pontos[i + kAdiante], fila[i % kAdiante]);
            }
            const Ponto3& p = pontos[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                continue;
            }
            const uint64_t impressao = atual.hash >> kBitsIndice;
            bool repetido = false;
            // The table is at most half full, so the probe ends at an empty slot.
            for (size_t slot = static_cast<size_t>(atual.hash) & mascara;;
                 slot = (slot + 1) & mascara) {
                const uint64_t o = tabela[slot];
                if (o == kSlotVazio) {
                    tabela[slot] = impressao << kBitsIndice | (mdt.pontos.size() + 1);
                    break;
                }
                if (o >> kBitsIndice == impressao) {
                    const ChaveMm k = chaveMm(mdt.pontos[(o & kMascaraIndice) - 1]);
                    if (k.x == atual.chave.x && k.y == atual.chave.y) {
                        repetido = true;
                        break;
                    }
                }
            }
            if (repetido) {
                ++mdt.duplicados;
                continue;
            }
            mdt.pontos.push_back(p);
        }
    }
    const size_t n = mdt.pontos.size();
    if (n <= 2 || n > static_cast<size_t>(std::numeric_limits<int>::max() / 6)) {
        return mdt;
    }

    std::vector<int> tri;
    {
        const double x0 = mdt.pontos[0].x, y0 = mdt.pontos[0].y;
        for (const Ponto3& q : mdt.pontos) {
            if (!(std::fabs(q.x - x0) <= kMaxCoordenadaRelativa)
                || !(std::fabs(q.y - y0) <= kMaxCoordenadaRelativa)) {
                return mdt;
            }
        }
        Delaunator d(mdt.pontos, std::move(tabela));
        // Flips stay close to linear in practice; the budget only stops a runaway.
        const int64_t limite = std::min<int64_t>(
            std::numeric_limits<int>::max(), int64_t{1000} * static_cast<int64_t>(n) + 1000000);
        if (!d.update(static_cast<int>(limite))) {
            return mdt;
        }
        tri = std::move(d.triangulos);
    }

    const double limite2 = opcoes.arestaMaxima * opcoes.arestaMaxima;
    const bool limitarAresta = opcoes.arestaMaxima > 0.0;
    std::vector<QPolygonF> poligonos;
    for (const std::vector<QPointF>& pol : opcoes.poligonos) {
        if (pol.size() >= 3) {
            poligonos.emplace_back(QPolygonF(QList<QPointF>(pol.begin(), pol.end())));
        }
    }
    const std::vector<Ponto3>& p = mdt.pontos;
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
    mdt.triangulos = std::move(tri);
    if (!mdt.triangulos.empty()) {
        // The vertices are marked first and the points then read in order: a pass over the
        // triangles would fetch the points at random.
        std::vector<char> vertice(n, 0);
        for (int i : mdt.triangulos) {
            vertice[static_cast<size_t>(i)] = 1;
        }
        auto comecar = [&mdt] {
            mdt.zmin = std::numeric_limits<double>::infinity();
            mdt.zmax = -std::numeric_limits<double>::infinity();
        };
        auto incluir = [&mdt](double z) {
            mdt.zmin = std::min(mdt.zmin, z);
            mdt.zmax = std::max(mdt.zmax, z);
        };
        comecar();
        for (size_t i = 0; i < n; ++i) {
            if (vertice[i]) {
                incluir(p[i].z);
            }
        }
        // Zeros of either sign compare equal, so which one an extreme keeps depends on the order
        // of the visit: for a zero extreme the range is taken again in triangle order.
        if (mdt.zmin == 0.0 || mdt.zmax == 0.0) {
            comecar();
            for (int i : mdt.triangulos) {
                incluir(p[static_cast<size_t>(i)].z);
            }
        }
    }
    return mdt;
}

} // namespace Terreno
