/*
 * Exact-sign predicates for plan points: the orientation of three points and whether a fourth lies
 * inside the circle through three. Numbers are carried as expansions, arrays of doubles whose
 * exact sum is the value, smallest component first and the largest, last, carrying the sign.
 * somaExpansoes, escalarExpansao and the Expansao helpers build them, and they are combined from
 * error-free sums and products. orient2dRefinado and incircleRefinado take the caller's bound
 * (soma, permanente) and try cheaper stages in turn: an integer path, an extended-precision filter
 * and an expansion estimate, falling back to a fully exact determinant only when none of these
 * decides. Terreno::orientacao turns interno::orient2d's value into −1, 0 or 1.
 */
#include "MdtInterno.h"
#include "Terreno.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace Terreno::interno {

namespace {

// Multiplying by this and subtracting splits a 53-bit significand into two halves whose pairwise
// products are exact in doubles (dividir).
constexpr double kSplitter = 134217729.0; // 2^27 + 1
// Relative bound on the estimate of the orientation determinant built from rounded differences; it
// is scaled by the caller's soma.
constexpr double kCcwErroB = (2.0 + 12.0 * kEps) * kEps;
// The same kind of bound for the in-circle estimate, scaled by permanente.
constexpr double kIccErroB = (4.0 + 48.0 * kEps) * kEps;

// a + b == x + y exactly, y being the rounding error of x, whatever the magnitudes: a = 1, b =
// 2^-60 gives x = 1, y = 2^-60.
inline void somaExata(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

// Three operations instead of six, at the price of the magnitude order.
inline void somaRapida(double a, double b, double& x, double& y)
{ // needs |a| >= |b|
    x = a + b;
    y = b - (x - a);
}

// The rounding error of the subtraction; zero exactly when x is a - b, which is how the
// refinements below detect exact differences.
inline double restoDiferenca(double a, double b, double x)
{ // x = fl(a - b)
    const double bv = a - x;
    const double av = x + bv;
    return (a - av) + (bv - b);
}

// alto keeps the upper half of a's significand and baixo the signed rest, with alto + baixo == a.
inline void dividir(double a, double& alto, double& baixo)
{
    const double c = kSplitter * a;
    alto = c - (c - a);
    baixo = a - alto;
}

// x + y == a · b exactly: the four half products are exact, so y recovers what rounding x lost.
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
    // True when f's component is not the smaller in magnitude: components are consumed in
    // increasing magnitude, which keeps the output ordered.
    if ((fn > en) == (fn > -en)) {
        q = en;
        proximoE();
    } else {
        q = fn;
        proximoF();
    }
    if (ei < elen && fi < flen) {
        if ((fn > en) == (fn > -en)) {
            // The component taken is at least as large as q, so the cheaper sum is valid here.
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
    // Keeps a zero top component when nothing else was produced, so every result has at least one
    // entry for sinal to read.
    if (q != 0.0 || hi == 0) {
        h[hi++] = q;
    }
    return hi;
}

// h = b · e, zero components dropped; h has room for 2 · elen entries.
int escalarExpansao(int elen, const double* e, double b, double* h)
{
    // b is split once and reused for every product.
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
    // Each component's product is folded in low part first, then high part, emitting the errors
    // below the running top q.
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

// A floating-point approximation of the expansion's value, good enough to compare against an error
// bound.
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
    // One zero component stands for zero, so sinal of an untouched expansion is 0.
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
    // A product of A and B components yields at most 2·A·B, as each scaled copy doubles.
    static_assert(C >= 2 * A * B, "room for the product");
    Expansao<2 * A> parcela;
    Expansao<C> acumulado;
    // The first scaled copy goes straight into h; acumulado is needed because somaExpansoes cannot
    // write over its own input.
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
    // The differences are exact as two components each, so the two products (8 each) and their
    // difference (16) give the determinant with no rounding.
    const Expansao<2> acx = diferenca(ax, cx), acy = diferenca(ay, cy);
    const Expansao<2> bcx = diferenca(bx, cx), bcy = diferenca(by, cy);
    Expansao<8> esquerda, direita;
    multiplicar(acx, bcy, esquerda);
    multiplicar(acy, bcx, direita);
    Expansao<16> det;
    subtrair(esquerda, direita, det);
    return sinal(det);
}

double circuloExato(
    double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    // Sum over k of the minor of the other two rows times x_k² + y_k²: each term has at most 16 ·
    // 16 · 2 = 512 components, so the total has at most 1536.
    const Expansao<2> x[3] = {diferenca(ax, dx), diferenca(bx, dx), diferenca(cx, dx)};
    const Expansao<2> y[3] = {diferenca(ay, dy), diferenca(by, dy), diferenca(cy, dy)};
    Expansao<1536> total;
    Expansao<512> termo;
    Expansao<1536> soma;
    for (int k = 0; k < 3; ++k) {
        // k = 0 gives i = 1, j = 2: the minor bdx·cdy − cdx·bdy times a's lift, and the other
        // terms follow cyclically.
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

// A GCC/Clang extension type; __extension__ silences pedantic warnings.
__extension__ typedef __int128 Inteiro128;
__extension__ typedef unsigned __int128 Natural128;

// The in-circle determinant of six exact differences (adx, ady, bdx, bdy, cdx, cdy) in integer
// arithmetic: each difference is a whole multiple of 2^E, E the lowest bit set among them, and
// when every multiple stays below 2^62 the minors fit in 128 bits and the determinant in 256.
// Its sign (−1, 0 or 1), or none when the differences span too many bits.
class CirculoInteiro {
public:
    static std::optional<int> sinal(const double (&d)[6])
    {
        // Each finite v as ±s · 2^q with s a whole number of at most 53 bits, read off its bits:
        // std::frexp and std::ldexp would give the same numbers, at the cost of a call each.
        uint64_t s[6];
        int q[6];
        int baixo = std::numeric_limits<int>::max(), alto = std::numeric_limits<int>::min();
        for (int k = 0; k < 6; ++k) {
            uint64_t bits;
            std::memcpy(&bits, &d[k], sizeof bits);
            // For example 1.0: expoente 1023, fracao 0, so s = 2^52 and q = −52; for a subnormal,
            // expoente 0 means no hidden bit and q = −1074.
            const int expoente = static_cast<int>((bits >> 52) & 0x7ff);
            const uint64_t fracao = bits & ((uint64_t{1} << 52) - 1);
            s[k] = expoente == 0 ? fracao : fracao | (uint64_t{1} << 52);
            q[k] = expoente == 0 ? -1074 : expoente - 1075;
            if (s[k] == 0) {
                continue;
            }
            baixo = std::min(baixo, q[k] + __builtin_ctzll(s[k]));    // its lowest bit set
            alto = std::max(alto, q[k] + 64 - __builtin_clzll(s[k])); // |v| < 2^alto
        }
        // All six differences are zero, so the determinant is zero.
        if (alto == std::numeric_limits<int>::min()) {
            return 0;
        }
        // With a span of at most 62 bits each |m| < 2^62, so minors and lifts stay below 2^125,
        // each product below 2^250 and the sum of three fits a signed 256-bit number.
        if (alto - baixo > 62) {
            return std::nullopt;
        }
        // v / 2^baixo, whole: a shift right drops only zero bits.
        int64_t m[6];
        for (int k = 0; k < 6; ++k) {
            // A right shift happens only when q is below baixo, and baixo ≤ q + ctz(s) makes the
            // dropped bits zero.
            const int deslocamento = q[k] - baixo;
            const uint64_t inteiro = s[k] == 0 ? 0
                : deslocamento >= 0            ? s[k] << deslocamento
                                               : s[k] >> -deslocamento;
            m[k] = std::signbit(d[k]) ? -static_cast<int64_t>(inteiro)
                                      : static_cast<int64_t>(inteiro);
        }
        auto menor = [&](int p, int q, int r, int t) {
            return static_cast<Inteiro128>(m[p]) * m[q] - static_cast<Inteiro128>(m[r]) * m[t];
        };
        auto elevacao = [&](int x, int y) {
            return static_cast<Natural128>(static_cast<Inteiro128>(m[x]) * m[x])
                + static_cast<Natural128>(static_cast<Inteiro128>(m[y]) * m[y]);
        };
        // adx, ady, bdx, bdy, cdx, cdy at 0 … 5.
        Numero total = produto(elevacao(0, 1), menor(2, 5, 4, 3));
        total = soma(total, produto(elevacao(2, 3), menor(4, 1, 0, 5)));
        total = soma(total, produto(elevacao(4, 5), menor(0, 3, 2, 1)));
        // In two's complement, the top word's sign bit is the sign of the whole.
        if (static_cast<int64_t>(total.v[3]) < 0) {
            return -1;
        }
        return (total.v[0] | total.v[1] | total.v[2] | total.v[3]) != 0 ? 1 : 0;
    }

private:
    // A signed 256-bit number in two's complement, least significant word first.
    struct Numero {
        uint64_t v[4];
    };

    static Numero soma(const Numero& a, const Numero& b)
    {
        Numero r;
        // A 128-bit accumulator carries between words; the carry out of the top word is dropped,
        // which is two's complement wraparound.
        Natural128 vai = 0;
        for (int k = 0; k < 4; ++k) {
            vai += static_cast<Natural128>(a.v[k]) + b.v[k];
            r.v[k] = static_cast<uint64_t>(vai);
            vai >>= 64;
        }
        return r;
    }

    // a · b, a below 2^126 and |b| below 2^126.
    static Numero produto(Natural128 a, Inteiro128 b)
    {
        // Multiplies magnitudes as four 64 × 64 partial products, then negates the 256-bit result
        // when b was negative.
        const bool negativo = b < 0;
        const Natural128 mb = negativo ? static_cast<Natural128>(-b) : static_cast<Natural128>(b);
        const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
        const uint64_t b0 = static_cast<uint64_t>(mb), b1 = static_cast<uint64_t>(mb >> 64);
        const Natural128 p00 = static_cast<Natural128>(a0) * b0,
                         p01 = static_cast<Natural128>(a0) * b1;
        const Natural128 p10 = static_cast<Natural128>(a1) * b0,
                         p11 = static_cast<Natural128>(a1) * b1;
        Numero r;
        r.v[0] = static_cast<uint64_t>(p00);
        // Each addend is below 2^64, so their sum fits in 128 bits.
        const Natural128 meio
            = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
        r.v[1] = static_cast<uint64_t>(meio);
        const Natural128 alto
            = (meio >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
        r.v[2] = static_cast<uint64_t>(alto);
        r.v[3] = static_cast<uint64_t>(alto >> 64) + static_cast<uint64_t>(p11 >> 64);
        if (negativo) {
            // Negation: each word inverted, then one added with carry across the four.
            Natural128 vai = 1;
            for (uint64_t& w : r.v) {
                vai += static_cast<uint64_t>(~w);
                w = static_cast<uint64_t>(vai);
                vai >>= 64;
            }
        }
        return r;
    }
};

} // namespace

// The sign of the returned value is the answer and its magnitude is approximate. The estimate from
// the exact minors is tried first, then the expansion itself, then the fully exact path.
double orient2dRefinado(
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
    // When all four subtractions were exact, b already is the true determinant, and its top
    // component carries the sign.
    if (restoDiferenca(ax, cx, acx) == 0.0 && restoDiferenca(bx, cx, bcx) == 0.0
        && restoDiferenca(ay, cy, acy) == 0.0 && restoDiferenca(by, cy, bcy) == 0.0) {
        return b[nb - 1];
    }
    return orientacaoExata(ax, ay, bx, by, cx, cy);
}

double incircleRefinado(double ax, double ay, double bx, double by, double cx, double cy, double dx,
    double dy, double permanente)
{
    const double adx = ax - dx, bdx = bx - dx, cdx = cx - dx;
    const double ady = ay - dy, bdy = by - dy, cdy = cy - dy;
    // Exact differences (points of one region at survey coordinates, integer grids) give the
    // sign at once in integers: first, since co-circular points, which no filter decides, are
    // common there.
    const bool diferencasExatas = restoDiferenca(ax, dx, adx) == 0.0
        && restoDiferenca(bx, dx, bdx) == 0.0 && restoDiferenca(cx, dx, cdx) == 0.0
        && restoDiferenca(ay, dy, ady) == 0.0 && restoDiferenca(by, dy, bdy) == 0.0
        && restoDiferenca(cy, dy, cdy) == 0.0;
    // The integer path declines (nullopt) when the differences span too many bits; the floating
    // stages then decide.
    if (diferencasExatas) {
        if (const std::optional<int> sinal
            = CirculoInteiro::sinal({adx, ady, bdx, bdy, cdx, cdy})) {
            return *sinal;
        }
    }
#if LDBL_MANT_DIG >= 64 && LDBL_MAX_EXP >= 16384
    {
        // The same filter once more in extended precision, its bound for a unit roundoff of
        // 2^-64: where the differences round, on points of one circle the double filter rarely
        // decides, this one mostly does, at a small part of the exact stages' cost.
        constexpr long double kEpsL = 0x1p-64L;
        // Bound on the error of detL relative to permanenteL, the sum of the absolute terms.
        constexpr long double kErroL = (10.0L + 96.0L * kEpsL) * kEpsL;
        const long double adxL = static_cast<long double>(ax) - dx;
        const long double bdxL = static_cast<long double>(bx) - dx;
        const long double cdxL = static_cast<long double>(cx) - dx;
        const long double adyL = static_cast<long double>(ay) - dy;
        const long double bdyL = static_cast<long double>(by) - dy;
        const long double cdyL = static_cast<long double>(cy) - dy;
        const long double bcL = bdxL * cdyL, cbL = cdxL * bdyL;
        const long double caL = cdxL * adyL, acL = adxL * cdyL;
        const long double abL = adxL * bdyL, baL = bdxL * adyL;
        const long double aL = adxL * adxL + adyL * adyL;
        const long double bL = bdxL * bdxL + bdyL * bdyL;
        const long double cL = cdxL * cdxL + cdyL * cdyL;
        const long double detL = aL * (bcL - cbL) + bL * (caL - acL) + cL * (abL - baL);
        const long double permanenteL = (std::fabs(bcL) + std::fabs(cbL)) * aL
            + (std::fabs(caL) + std::fabs(acL)) * bL + (std::fabs(abL) + std::fabs(baL)) * cL;
        // Strictly greater, so a detL of zero never decides here.
        if (std::fabs(detL) > kErroL * permanenteL) {
            return detL > 0.0L ? 1.0 : -1.0;
        }
    }
#endif
    // Exact determinant of the rounded differences.
    auto menor = [](double p, double q, double r, double s, double* h) {
        double a1, a0, b1, b0;
        produtoExato(p, q, a1, a0);
        produtoExato(r, s, b1, b0);
        const double e[2] = {a0, a1};
        const double f[2] = {-b0, -b1};
        return somaExpansoes(2, e, 2, f, h);
    };
    // m·x·x + m·y·y: a 4-component minor grows to 8, then 16, for each square, and 32 for the sum.
    auto parcela = [](int n, const double* m, double x, double y, double* h) {
        double t1[8], t2[16], t3[8], t4[16];
        const int n1 = escalarExpansao(n, m, x, t1);
        const int n2 = escalarExpansao(n1, t1, x, t2);
        const int n3 = escalarExpansao(n, m, y, t3);
        const int n4 = escalarExpansao(n3, t3, y, t4);
        return somaExpansoes(n2, t2, n4, t4, h);
    };
    // Buffer sizes follow those bounds: 4 per minor, 32 per term, 64 and 96 for the running sums.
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
    // Exact differences on which the integer path declined: fin is then the exact determinant.
    if (diferencasExatas) {
        return fin[nfin - 1];
    }
    // Otherwise the differences themselves rounded, and the determinant is rebuilt from the
    // original coordinates.
    return circuloExato(ax, ay, bx, by, cx, cy, dx, dy);
}

} // namespace Terreno::interno

int Terreno::orientacao(const QPointF& a, const QPointF& b, const QPointF& c)
{
    const double det = interno::orient2d(a.x(), a.y(), b.x(), b.y(), c.x(), c.y());
    // Maps the sign to −1, 0 or 1; a NaN det gives 0.
    return (det > 0.0) - (det < 0.0);
}
