#include "TerrenoInterno.h"

#include <QPolygonF>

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

// (ax − cx)(by − cy) − (ay − cy)(bx − cx): positive when a, b, c run counter-clockwise.
double orient2d(double ax, double ay, double bx, double by, double cx, double cy)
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

struct Ordem {
    double d;
    int i;
};

// Sorts by squared distance, ties by point index: the order of
//   std::sort(..., [](a, b) { return a.d < b.d || (a.d == b.d && a.i < b.i); })
// by a stable LSD radix sort on the distance's bits. The distances are finite and not negative,
// so their IEEE bit patterns order like the values, and the list starts in index order, which
// stability keeps among equal distances. Passes whose digit is the same for every entry (the
// high exponent bits, mostly) are skipped.
void ordenarPorDistancia(std::vector<Ordem>& v)
{
    constexpr int kBits = 11;
    constexpr size_t kBaldes = size_t{1} << kBits;
    const size_t n = v.size();
    std::vector<Ordem> aux;
    reservarGrande(aux, n);
    aux.resize(n);
    std::vector<size_t> contagem(kBaldes);
    auto bitsDe = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    for (int deslocamento = 0; deslocamento < 64; deslocamento += kBits) {
        std::fill(contagem.begin(), contagem.end(), 0);
        for (const Ordem& o : v) {
            ++contagem[(bitsDe(o.d) >> deslocamento) & (kBaldes - 1)];
        }
        if (std::find(contagem.begin(), contagem.end(), n) != contagem.end()) {
            continue;
        }
        size_t soma = 0;
        for (size_t& c : contagem) {
            const size_t k = c;
            c = soma;
            soma += k;
        }
        for (const Ordem& o : v) {
            aux[contagem[(bitsDe(o.d) >> deslocamento) & (kBaldes - 1)]++] = o;
        }
        v.swap(aux);
    }
}

class Delaunator {
public:
    explicit Delaunator(const std::vector<double>& coordenadas)
        : coords(coordenadas), xy(coordenadas.data()), n(static_cast<int>(coordenadas.size() / 2)),
          tamHash(std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))))))
    {
        const size_t capacidade = n >= 3 ? 3 * static_cast<size_t>(2 * n - 5) : 0;
        reservarGrande(triangulos, capacidade);
        reservarGrande(gemeos, capacidade);
        reservarGrande(cascoAnt, static_cast<size_t>(n));
        reservarGrande(cascoProx, static_cast<size_t>(n));
        reservarGrande(cascoTri, static_cast<size_t>(n));
        triangulos.assign(capacidade, 0);
        gemeos.assign(capacidade, -1);
        cascoAnt.assign(static_cast<size_t>(n), 0);
        cascoProx.assign(static_cast<size_t>(n), 0);
        cascoTri.assign(static_cast<size_t>(n), 0);
        hash.assign(static_cast<size_t>(tamHash), -1);
        pilha.assign(512, 0);
    }

    // Runs the triangulation with at most `limiteTrocas` edge flips in all. False when that limit
    // or a walk limit was reached (the triangle list is then not a triangulation); true otherwise,
    // also for collinear input, which gives no triangles.
    bool update(int limiteTrocas);

    // Point indices, three per triangle; the first nEntradas entries are in use.
    std::vector<int> triangulos;
    size_t nEntradas = 0;

private:
    double X(int i) const { return xy[2 * static_cast<size_t>(i)]; }
    double Y(int i) const { return xy[2 * static_cast<size_t>(i) + 1]; }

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
        gemeos[static_cast<size_t>(a)] = b;
        if (b != -1) {
            gemeos[static_cast<size_t>(b)] = a;
        }
    }

    bool cabeTriangulo() const { return nEntradas + 3 <= triangulos.size(); }

    int adicionar(int a, int b, int c, int ha, int hb, int hc)
    {
        const int t = static_cast<int>(nEntradas);
        triangulos[nEntradas] = a;
        triangulos[nEntradas + 1] = b;
        triangulos[nEntradas + 2] = c;
        ligar(t, ha);
        ligar(t + 1, hb);
        ligar(t + 2, hc);
        nEntradas += 3;
        return t;
    }

    int legalizar(int a);

    const std::vector<double>& coords;
    // The coordinates in use: the input's until the insertion order is known, then a copy in that
    // order, so that the sweep reads memory close to what it read last. Points are then known by
    // their rank, and the triangle list is mapped back to input indices at the end.
    const double* xy;
    std::vector<double> ordenadas;
    const int n;
    const int tamHash;
    std::vector<int> gemeos;
    std::vector<int> cascoAnt;
    std::vector<int> cascoProx;
    std::vector<int> cascoTri;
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
    size_t s = 0;
    int ar = 0;
    for (;;) {
        const int b = gemeos[static_cast<size_t>(a)];
        const int a0 = a - a % 3;
        ar = a0 + (a + 2) % 3;
        if (b == -1) {
            if (s == 0) {
                return ar;
            }
            a = pilha[--s];
            continue;
        }
        const int b0 = b - b % 3;
        const int al = a0 + (a + 1) % 3;
        const int bl = b0 + (b + 2) % 3;
        const int p0 = triangulos[static_cast<size_t>(ar)];
        const int pr = triangulos[static_cast<size_t>(a)];
        const int pl = triangulos[static_cast<size_t>(al)];
        const int p1 = triangulos[static_cast<size_t>(bl)];
        // Strictly inside only: co-circular points are left as they are, so flipping terminates.
        const bool ilegal = incircle(X(p0), Y(p0), X(pr), Y(pr), X(pl), Y(pl), X(p1), Y(p1)) < 0.0;
        if (ilegal) {
            if (--trocasRestantes < 0) {
                esgotado = true;
                return ar;
            }
            triangulos[static_cast<size_t>(a)] = p1;
            triangulos[static_cast<size_t>(b)] = p0;
            const int hbl = gemeos[static_cast<size_t>(bl)];
            if (hbl == -1) {
                int e = cascoInicio;
                for (int passos = 0; passos <= n; ++passos) {
                    if (cascoTri[static_cast<size_t>(e)] == bl) {
                        cascoTri[static_cast<size_t>(e)] = a;
                        break;
                    }
                    e = cascoAnt[static_cast<size_t>(e)];
                    if (e == cascoInicio) {
                        break;
                    }
                }
            }
            ligar(a, hbl);
            ligar(b, gemeos[static_cast<size_t>(ar)]);
            ligar(ar, bl);
            const int br = b0 + (b + 1) % 3;
            if (s == pilha.size()) {
                pilha.resize(2 * pilha.size());
            }
            pilha[s++] = br;
        } else {
            if (s == 0) {
                return ar;
            }
            a = pilha[--s];
        }
    }
}

bool Delaunator::update(int limiteTrocas)
{
    nEntradas = 0;
    trocasRestantes = limiteTrocas;
    esgotado = false;
    if (n < 3) {
        return true;
    }

    // Seed.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, X(i));
        minY = std::min(minY, Y(i));
        maxX = std::max(maxX, X(i));
        maxY = std::max(maxY, Y(i));
    }
    const double mx = (minX + maxX) * 0.5, my = (minY + maxY) * 0.5;
    int i0 = 0, i1 = 0, i2 = 0;
    double melhor = 1e300;
    for (int i = 0; i < n; ++i) {
        const double d = (X(i) - mx) * (X(i) - mx) + (Y(i) - my) * (Y(i) - my);
        if (d < melhor) {
            i0 = i;
            melhor = d;
        }
    }
    const double x0 = X(i0), y0 = Y(i0);
    melhor = 1e300;
    for (int i = 0; i < n; ++i) {
        if (i == i0) {
            continue;
        }
        const double d = (X(i) - x0) * (X(i) - x0) + (Y(i) - y0) * (Y(i) - y0);
        if (d < melhor && d > 0.0) {
            i1 = i;
            melhor = d;
        }
    }
    const double x1 = X(i1), y1 = Y(i1);
    double menorRaio = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        if (i == i0 || i == i1) {
            continue;
        }
        const double dx = x1 - x0, dy = y1 - y0;
        const double ex = X(i) - x0, ey = Y(i) - y0;
        const double cruzado = dx * ey - dy * ex;
        // A candidate on the line i0–i1 would make a flat seed, also when rounding hides that.
        if (cruzado == 0.0 || orient2d(x0, y0, x1, y1, X(i), Y(i)) == 0.0) {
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
    if (V(X(i0), Y(i0), i1, i2) < 0.0) {
        std::swap(i1, i2);
    }
    {
        const double dx = X(i1) - X(i0), dy = Y(i1) - Y(i0);
        const double ex = X(i2) - X(i0), ey = Y(i2) - Y(i0);
        const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
        const double k = 0.5 / (dx * ey - dy * ex);
        cx = X(i0) + (ey * bl - dy * cl) * k;
        cy = Y(i0) + (dx * cl - ex * bl) * k;
    }

    // Order of insertion: by squared distance from the circumcentre, ties by point index.
    std::vector<Ordem> ordem;
    reservarGrande(ordem, static_cast<size_t>(n));
    ordem.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double dx = X(i) - cx, dy = Y(i) - cy;
        ordem[static_cast<size_t>(i)] = {dx * dx + dy * dy, i};
    }
    ordenarPorDistancia(ordem);
    reservarGrande(ordenadas, 2 * static_cast<size_t>(n));
    ordenadas.resize(2 * static_cast<size_t>(n));
    std::vector<int> origem;
    reservarGrande(origem, static_cast<size_t>(n));
    origem.resize(static_cast<size_t>(n));
    const int s0 = i0, s1 = i1, s2 = i2;
    for (int k = 0; k < n; ++k) {
        const int i = ordem[static_cast<size_t>(k)].i;
        origem[static_cast<size_t>(k)] = i;
        ordenadas[2 * static_cast<size_t>(k)] = X(i);
        ordenadas[2 * static_cast<size_t>(k) + 1] = Y(i);
        if (i == s0) {
            i0 = k;
        } else if (i == s1) {
            i1 = k;
        } else if (i == s2) {
            i2 = k;
        }
    }
    std::vector<Ordem>().swap(ordem);
    xy = ordenadas.data();
    // Ranks stand for points from here on; the triangle list gets input indices back at the end.
    auto devolverIndices = [&] {
        for (size_t e = 0; e < nEntradas; ++e) {
            triangulos[e] = origem[static_cast<size_t>(triangulos[e])];
        }
    };

    // Initial hull.
    cascoInicio = i0;
    cascoProx[static_cast<size_t>(i0)] = i1;
    cascoProx[static_cast<size_t>(i1)] = i2;
    cascoProx[static_cast<size_t>(i2)] = i0;
    cascoAnt[static_cast<size_t>(i2)] = i1;
    cascoAnt[static_cast<size_t>(i0)] = i2;
    cascoAnt[static_cast<size_t>(i1)] = i0;
    cascoTri[static_cast<size_t>(i0)] = 0;
    cascoTri[static_cast<size_t>(i1)] = 1;
    cascoTri[static_cast<size_t>(i2)] = 2;
    std::fill(hash.begin(), hash.end(), -1);
    hash[static_cast<size_t>(chave(X(i0), Y(i0)))] = i0;
    hash[static_cast<size_t>(chave(X(i1), Y(i1)))] = i1;
    hash[static_cast<size_t>(chave(X(i2), Y(i2)))] = i2;
    adicionar(i0, i1, i2, -1, -1, -1);

    auto prox = [this](int i) -> int& { return cascoProx[static_cast<size_t>(i)]; };
    auto ant = [this](int i) -> int& { return cascoAnt[static_cast<size_t>(i)]; };
    auto triCasco = [this](int i) -> int& { return cascoTri[static_cast<size_t>(i)]; };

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
        for (int j = 0; j < tamHash; ++j) {
            const int h = hash[static_cast<size_t>((chaveP + j) % tamHash)];
            if (h != -1 && h != prox(h)) {
                inicio = ant(h);
                break;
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
// Millimetre de-duplication: an open-addressing hash set of the millimetre keys. Only
// membership matters, so it gives the results of an ordered map at a fraction of its time and
// memory.

struct ChaveMm {
    int64_t x;
    int64_t y;
};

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

    {
        size_t tamanho = 16;
        while (tamanho < 2 * pontos.size()) {
            tamanho *= 2;
        }
        const size_t mascara = tamanho - 1;
        // Keys live in the table itself, so a lookup touches one slot; the key (min, min), which
        // marks an empty slot, is tracked apart.
        constexpr int64_t kVazio = std::numeric_limits<int64_t>::min();
        std::vector<ChaveMm> tabela;
        reservarGrande(tabela, tamanho);
        tabela.assign(tamanho, ChaveMm{kVazio, kVazio});
        bool temChaveVazia = false;
        reservarGrande(mdt.pontos, pontos.size());
        for (const Ponto3& p : pontos) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                continue;
            }
            const ChaveMm k{std::llround(p.x * 1000.0), std::llround(p.y * 1000.0)};
            bool repetido = false;
            if (k.x == kVazio && k.y == kVazio) {
                repetido = temChaveVazia;
                temChaveVazia = true;
            } else {
                size_t slot = static_cast<size_t>(misturar(k)) & mascara;
                // The table is at most half full, so the probe ends at an empty slot.
                for (;;) {
                    ChaveMm& o = tabela[slot];
                    if (o.x == kVazio && o.y == kVazio) {
                        o = k;
                        break;
                    }
                    if (o.x == k.x && o.y == k.y) {
                        repetido = true;
                        break;
                    }
                    slot = (slot + 1) & mascara;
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
        std::vector<double> coords;
        reservarGrande(coords, 2 * n);
        coords.resize(2 * n);
        for (size_t i = 0; i < n; ++i) {
            coords[2 * i] = mdt.pontos[i].x - x0;
            coords[2 * i + 1] = mdt.pontos[i].y - y0;
            if (!(std::fabs(coords[2 * i]) <= kMaxCoordenadaRelativa)
                || !(std::fabs(coords[2 * i + 1]) <= kMaxCoordenadaRelativa)) {
                return mdt;
            }
        }
        Delaunator d(coords);
        // Flips stay close to linear in practice; the budget only stops a runaway.
        const int64_t limite = std::min<int64_t>(
            std::numeric_limits<int>::max(), int64_t{1000} * static_cast<int64_t>(n) + 1000000);
        if (!d.update(static_cast<int>(limite))) {
            return mdt;
        }
        tri = std::move(d.triangulos);
        tri.resize(d.nEntradas);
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
        mdt.zmin = std::numeric_limits<double>::infinity();
        mdt.zmax = -std::numeric_limits<double>::infinity();
        for (int i : mdt.triangulos) {
            mdt.zmin = std::min(mdt.zmin, p[static_cast<size_t>(i)].z);
            mdt.zmax = std::max(mdt.zmax, p[static_cast<size_t>(i)].z);
        }
    }
    return mdt;
}

} // namespace Terreno
