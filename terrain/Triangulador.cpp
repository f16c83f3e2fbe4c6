#include "MdtInterno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terreno::interno {

namespace {

constexpr double kEpsilonMaquina = 2.220446049250313e-16;

// The flip test of legalizar: whether the point p1 across the edge of triangle (p0, pr, pl)
// lies inside that triangle's circle. incircle is alternating in its four points, so
//   incircle(p0, pr, pl, p1) < 0  ⇔  incircle(p1, pr, pl, p0) > 0,
// and the latter works on differences from p0, u = pr − p0, v = pl − p0, w = p1 − p0. A flip
// keeps p0 and pl in the triangle and makes p1 its new pr, so the terms of u and v carry over
// from one test on the same triangle to the next (avancar).
class TesteDoCirculo {
public:
    // incircle(p1, pr, pl, p0) in its first filter: the determinant, the permanent that bounds
    // its rounding, and the terms of w that a flip carries over.
    struct Medida {
        double det, permanente;
#if defined(TOPO_SIMD_SSE2)
        __m128d w, p1v, p2v;
        double ww;
#else
        double wx, wy, ww, vxwy, wxvy;
#endif
    };

    TesteDoCirculo(const double* xy, int p0, int pr, int pl) : xy_(xy)
    {
        const double x0 = xy[2 * static_cast<size_t>(p0)];
        const double y0 = xy[2 * static_cast<size_t>(p0) + 1];
        const double vx = xy[2 * static_cast<size_t>(pl)] - x0;
        const double vy = xy[2 * static_cast<size_t>(pl) + 1] - y0;
        const double vv = vx * vx + vy * vy;
        const double ux = xy[2 * static_cast<size_t>(pr)] - x0;
        const double uy = xy[2 * static_cast<size_t>(pr) + 1] - y0;
        const double uu = ux * ux + uy * uy;
        const double uxvy = ux * vy, vxuy = vx * uy;
#if defined(TOPO_SIMD_SSE2)
        origem_ = _mm_set_pd(y0, x0);
        vxUy_ = _mm_set_pd(uy, vx);
        vyUx_ = _mm_set_pd(ux, vy);
        uuVv_ = _mm_set_pd(vv, uu);
        cruzadoUv_ = uxvy - vxuy;
        modulosUv_ = std::fabs(uxvy) + std::fabs(vxuy);
#else
        x0_ = x0;
        y0_ = y0;
        vx_ = vx;
        vy_ = vy;
        vv_ = vv;
        ux_ = ux;
        uy_ = uy;
        uu_ = uu;
        uxvy_ = uxvy;
        vxuy_ = vxuy;
#endif
    }

    Medida medir(int p1) const
    {
        Medida m;
#if defined(TOPO_SIMD_SSE2)
        // The same operations on pairs: every lane holds what the plain code holds, and det and
        // permanente are added up in its order, so both are the same doubles.
        const __m128d semSinal = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        m.w = _mm_sub_pd(_mm_loadu_pd(xy_ + 2 * static_cast<size_t>(p1)), origem_);
        const __m128d w2 = _mm_mul_pd(m.w, m.w);
        m.ww = _mm_cvtsd_f64(w2) + _mm_cvtsd_f64(_mm_unpackhi_pd(w2, w2));
        m.p1v = _mm_mul_pd(vxUy_, _mm_shuffle_pd(m.w, m.w, 1)); // vx·wy, uy·wx
        m.p2v = _mm_mul_pd(vyUx_, m.w);                         // vy·wx, ux·wy
        const __m128d lc = _mm_mul_pd(uuVv_, _mm_sub_pd(m.p1v, m.p2v));
        const __m128d la = _mm_mul_pd(
            uuVv_, _mm_add_pd(_mm_and_pd(m.p1v, semSinal), _mm_and_pd(m.p2v, semSinal)));
        m.det = m.ww * cruzadoUv_ + _mm_cvtsd_f64(lc) + _mm_cvtsd_f64(_mm_unpackhi_pd(lc, lc));
        m.permanente
            = modulosUv_ * m.ww + _mm_cvtsd_f64(la) + _mm_cvtsd_f64(_mm_unpackhi_pd(la, la));
#else
        m.wx = xy_[2 * static_cast<size_t>(p1)] - x0_;
        m.wy = xy_[2 * static_cast<size_t>(p1) + 1] - y0_;
        m.ww = m.wx * m.wx + m.wy * m.wy;
        m.vxwy = vx_ * m.wy;
        m.wxvy = m.wx * vy_;
        const double wxuy = m.wx * uy_, uxwy = ux_ * m.wy;
        m.det = m.ww * (uxvy_ - vxuy_) + uu_ * (m.vxwy - m.wxvy) + vv_ * (wxuy - uxwy);
        m.permanente = (std::fabs(uxvy_) + std::fabs(vxuy_)) * m.ww
            + (std::fabs(m.vxwy) + std::fabs(m.wxvy)) * uu_
            + (std::fabs(wxuy) + std::fabs(uxwy)) * vv_;
#endif
        return m;
    }

    // After a flip: the point of m is the triangle's new pr.
    void avancar(const Medida& m)
    {
#if defined(TOPO_SIMD_SSE2)
        vxUy_ = _mm_shuffle_pd(vxUy_, m.w, 2); // vx, wy
        vyUx_ = _mm_shuffle_pd(vyUx_, m.w, 0); // vy, wx
        uuVv_ = _mm_move_sd(uuVv_, _mm_set_sd(m.ww));
        cruzadoUv_ = _mm_cvtsd_f64(m.p2v) - _mm_cvtsd_f64(m.p1v);
        modulosUv_ = std::fabs(_mm_cvtsd_f64(m.p2v)) + std::fabs(_mm_cvtsd_f64(m.p1v));
#else
        ux_ = m.wx;
        uy_ = m.wy;
        uu_ = m.ww;
        uxvy_ = m.wxvy;
        vxuy_ = m.vxwy;
#endif
    }

private:
    const double* xy_;
#if defined(TOPO_SIMD_SSE2)
    __m128d origem_, vxUy_, vyUx_, uuVv_;
    double cruzadoUv_, modulosUv_;
#else
    double x0_, y0_, vx_, vy_, vv_, ux_, uy_, uu_, uxvy_, vxuy_;
#endif
};

} // namespace

inline void Triangulador::seguirArestaDoCasco(int e, int a)
{
    // A hull point's hull-triangle is always a half-edge that starts at that point, and a flip
    // does not change where a half-edge starts: the hull edge e that the flip moves to a can be
    // the hull-triangle of its own start point only, so no walk of the hull is needed.
    const int h = ponto(e);
    if (cascoTri(h) == e) {
        cascoTri(h) = a;
    }
}

inline void Triangulador::trocar(int a, int b, int ar, int bl, int p0, int p1)
{
    ponto(a) = p1;
    ponto(b) = p0;
    const int hbl = gemea(bl);
    if (hbl == -1) {
        // Rare: the flip moved a hull edge; the hull point that held it follows it.
        seguirArestaDoCasco(bl, a);
    }
    ligar(a, hbl);
    ligar(b, gemea(ar));
    ligar(ar, bl);
}

int Triangulador::legalizar(int a)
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
            const int p0 = ponto(ar);
            const int pl = ponto(al);
            int pr = ponto(a);
            TesteDoCirculo teste(xy, p0, pr, pl);
            for (;;) {
                const int rb = resto3(b);
                const int bl = rb == 0 ? b + 2 : b - 1; // b0 + (b + 2) mod 3
                const int p1 = ponto(bl);
                const TesteDoCirculo::Medida medida = teste.medir(p1);
                const bool certo = std::fabs(medida.det) > kIccErroA * medida.permanente;
                // Strictly inside only: co-circular points are left as they are, so flipping
                // terminates.
                const bool ilegal = certo ? medida.det > 0.0 : dentroIncerto(p0, pr, pl, p1);
                if (!ilegal) {
                    break;
                }
                if (--trocas < 0) {
                    esgotado = true;
                    trocasRestantes = trocas;
                    return ar;
                }
                trocar(a, b, ar, bl, p0, p1);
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
                teste.avancar(medida);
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

int Triangulador::arestaVisivel(int i, int inicio)
{
    const double x = xDe(i), y = yDe(i);
    if (enxerga(x, y, inicio, cascoProx(inicio))) {
        return inicio;
    }
    // The edges that P sees form one run of the convex ring, and the start's edge is not in it:
    // the answer is the run's first edge. The walk goes forward from the start, where it meets
    // that edge first, and backward at the same pace, where it meets the run's last edge first
    // and then steps back along the run. The edges between f and b are those not yet tested; the
    // ring has at most n points, so the walk ends within n rounds.
    constexpr int kPassosCurtos = 32;
    int f = cascoProx(inicio);
    int b = inicio;
    bool consultado = false;
    for (int passos = 1; f != b && passos <= n; ++passos) {
        const int q = cascoProx(f);
        if (enxerga(x, y, f, q)) {
            return f;
        }
        f = q;
        if (f == b) {
            break;
        }
        const int a = cascoAnt(b);
        if (enxerga(x, y, a, b)) {
            return inicioDaSequencia(x, y, a);
        }
        b = a;
        if (passos < kPassosCurtos || consultado) {
            continue;
        }
        // A long walk asks the angular order once; that order is set up when the long walks
        // have cost as many steps as there are points.
        if (!angularAtivo && ++passosLongos > n) {
            ativarPorAngulo();
        }
        if (angularAtivo) {
            consultado = true;
            const size_t depois = static_cast<size_t>(porAnguloPosicao[static_cast<size_t>(i)]) + 1;
            int64_t r = porAngulo.desde(depois);
            if (r == -1) {
                r = porAngulo.desde(0);
            }
            if (r != -1) {
                const int g = porAnguloPonto[static_cast<size_t>(r)];
                if (enxerga(x, y, g, cascoProx(g))) {
                    return inicioDaSequencia(x, y, g);
                }
            }
        }
    }
    return -1;
}

int Triangulador::inicioDaSequencia(double x, double y, int e)
{
    for (int passos = 0; passos <= n; ++passos) {
        const int anterior = cascoAnt(e);
        if (!enxerga(x, y, anterior, e)) {
            break;
        }
        e = anterior;
    }
    return e;
}

void Triangulador::ativarPorAngulo()
{
    angularAtivo = true;
    VetorGrande<uint64_t> lista;
    ordenarPorChave(n, AnguloEmTorno{xy, ox, oy}, lista);
    porAnguloPonto.resize(static_cast<size_t>(n));
    porAnguloPosicao.resize(static_cast<size_t>(n));
    for (size_t r = 0; r < static_cast<size_t>(n); ++r) {
        const int ponto = static_cast<int>(static_cast<uint32_t>(lista[r]));
        porAnguloPonto[r] = ponto;
        porAnguloPosicao[static_cast<size_t>(ponto)] = static_cast<int32_t>(r);
    }
    porAngulo.iniciar(static_cast<size_t>(n));
    int e = cascoInicio;
    for (int passos = 0; passos <= n; ++passos) {
        entrarNoCasco(e);
        e = cascoProx(e);
        if (e == cascoInicio) {
            break;
        }
    }
}

bool Triangulador::escolherSemente(Semente* s)
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, xEntrada(i));
        minY = std::min(minY, yEntrada(i));
        maxX = std::max(maxX, xEntrada(i));
        maxY = std::max(maxY, yEntrada(i));
    }
    const double mx = (minX + maxX) * 0.5, my = (minY + maxY) * 0.5;
    int i0 = 0, i1 = 0, i2 = 0;
    double melhor = 1e300;
    for (int i = 0; i < n; ++i) {
        const double dx = xEntrada(i) - mx, dy = yEntrada(i) - my;
        const double d = dx * dx + dy * dy;
        if (d < melhor) {
            i0 = i;
            melhor = d;
        }
    }
    const double x0 = xEntrada(i0), y0 = yEntrada(i0);
    melhor = 1e300;
    for (int i = 0; i < n; ++i) {
        if (i == i0) {
            continue;
        }
        const double dx = xEntrada(i) - x0, dy = yEntrada(i) - y0;
        const double d = dx * dx + dy * dy;
        if (d < melhor && d > 0.0) {
            i1 = i;
            melhor = d;
        }
    }
    const double x1 = xEntrada(i1), y1 = yEntrada(i1);
    double menorRaio = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        if (i == i0 || i == i1) {
            continue;
        }
        const double dx = x1 - x0, dy = y1 - y0;
        const double ex = xEntrada(i) - x0, ey = yEntrada(i) - y0;
        const double cruzado = dx * ey - dy * ex;
        // A candidate on the line i0–i1 would make a flat seed, also when rounding hides that.
        if (cruzado == 0.0 || orient2d(x0, y0, x1, y1, xEntrada(i), yEntrada(i)) == 0.0) {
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
        return false;
    }
    if (orient2d(xEntrada(i0), yEntrada(i0), xEntrada(i1), yEntrada(i1), xEntrada(i2), yEntrada(i2))
        > 0.0) {
        std::swap(i1, i2);
    }
    const double dx = xEntrada(i1) - xEntrada(i0), dy = yEntrada(i1) - yEntrada(i0);
    const double ex = xEntrada(i2) - xEntrada(i0), ey = yEntrada(i2) - yEntrada(i0);
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey;
    const double k = 0.5 / (dx * ey - dy * ex);
    cx = xEntrada(i0) + (ey * bl - dy * cl) * k;
    cy = yEntrada(i0) + (dx * cl - ex * bl) * k;
    *s = {i0, i1, i2};
    return true;
}

void Triangulador::ordenarPelaDistancia(Semente* s)
{
    ordenarPorChave(n, DistanciaAoCentro{pontos.data(), xRef, yRef, cx, cy}, ordem);
    coordenadas.resize(2 * static_cast<size_t>(n));
    const Semente entrada = *s;
    constexpr int kAdiante = 16; // the reads of the input are at random: fetched ahead
    for (int k = 0; k < n; ++k) {
        if (k + kAdiante < n) {
            buscarAntes(&pontos[static_cast<uint32_t>(ordem[static_cast<size_t>(k + kAdiante)])]);
        }
        const int i = static_cast<int>(static_cast<uint32_t>(ordem[static_cast<size_t>(k)]));
        coordenadas[2 * static_cast<size_t>(k)] = xEntrada(i);
        coordenadas[2 * static_cast<size_t>(k) + 1] = yEntrada(i);
        if (i == entrada.i0) {
            s->i0 = k;
        } else if (i == entrada.i1) {
            s->i1 = k;
        } else if (i == entrada.i2) {
            s->i2 = k;
        }
    }
    xy = coordenadas.data();
}

void Triangulador::iniciarCasco(const Semente& s)
{
    ox = (xDe(s.i0) + xDe(s.i1) + xDe(s.i2)) / 3.0;
    oy = (yDe(s.i0) + yDe(s.i1) + yDe(s.i2)) / 3.0;
    angularAtivo = false;
    passosLongos = 0;
    cascoInicio = s.i0;
    cascoProx(s.i0) = s.i1;
    cascoProx(s.i1) = s.i2;
    cascoProx(s.i2) = s.i0;
    cascoAnt(s.i2) = s.i1;
    cascoAnt(s.i0) = s.i2;
    cascoAnt(s.i1) = s.i0;
    cascoTri(s.i0) = 0;
    cascoTri(s.i1) = 1;
    cascoTri(s.i2) = 2;
    std::fill(hash.begin(), hash.end(), -1);
    for (const int i : {s.i0, s.i1, s.i2}) {
        hash[static_cast<size_t>(chave(xDe(i), yDe(i)))] = i;
    }
    adicionar(s.i0, s.i1, s.i2, -1, -1, -1);
}

inline int Triangulador::inicioNoCasco(int k)
{
    for (int j = 0, slot = k; j < tamHash; ++j) { // slot = (k + j) mod tamHash
        const int h = hash[static_cast<size_t>(slot)];
        if (h != -1 && h != cascoProx(h)) {
            return cascoAnt(h);
        }
        if (++slot == tamHash) {
            slot = 0;
        }
    }
    return -1;
}

inline int Triangulador::cobrirAdiante(int i, int m)
{
    const double x = xDe(i), y = yDe(i);
    for (int passos = 0;; ++passos) {
        const int q = cascoProx(m);
        if (!enxerga(x, y, m, q)) {
            return m;
        }
        if (!cabeTriangulo() || passos > n) {
            return -1;
        }
        const int t = adicionar(m, i, q, cascoTri(i), -1, cascoTri(m));
        cascoTri(i) = legalizar(t + 2);
        cascoProx(m) = m;
        sairDoCasco(m);
        m = q;
    }
}

inline int Triangulador::cobrirAtras(int i, int e)
{
    const double x = xDe(i), y = yDe(i);
    for (int passos = 0;; ++passos) {
        const int q = cascoAnt(e);
        if (!enxerga(x, y, q, e)) {
            return e;
        }
        if (!cabeTriangulo() || passos > n) {
            return -1;
        }
        const int t = adicionar(q, i, e, -1, cascoTri(e), cascoTri(q));
        legalizar(t + 2);
        cascoTri(q) = t;
        cascoProx(e) = e;
        sairDoCasco(e);
        e = q;
    }
}

inline bool Triangulador::inserir(int i)
{
    const int chaveP = chave(xDe(i), yDe(i));
    const int inicio = inicioNoCasco(chaveP);
    if (inicio == -1) {
        return false;
    }
    int e = arestaVisivel(i, inicio);
    if (e == -1) {
        // Inside the hull up to rounding: left out, which the caller finds.
        return true;
    }
    if (!cabeTriangulo()) {
        return false;
    }
    const int t = adicionar(e, i, cascoProx(e), -1, -1, cascoTri(e));
    cascoTri(i) = legalizar(t + 2);
    cascoTri(e) = t;
    const int m = cobrirAdiante(i, cascoProx(e));
    if (m == -1) {
        return false;
    }
    if (e == inicio) {
        e = cobrirAtras(i, e);
        if (e == -1) {
            return false;
        }
    }
    if (esgotado) {
        return false;
    }
    cascoInicio = e;
    cascoAnt(i) = e;
    cascoProx(e) = i;
    cascoAnt(m) = i;
    cascoProx(i) = m;
    entrarNoCasco(i);
    hash[static_cast<size_t>(chaveP)] = i;
    hash[static_cast<size_t>(chave(xDe(e), yDe(e)))] = e;
    return true;
}

void Triangulador::devolverIndices()
{
    triangulos.resize(nEntradas);
    for (size_t e = 0; e < nEntradas; ++e) {
        triangulos[e]
            = static_cast<int>(static_cast<uint32_t>(ordem[static_cast<size_t>(triangulos[e])]));
    }
}

bool Triangulador::triangular(int limiteTrocas)
{
    nEntradas = 0;
    triangulos.clear();
    gemeos.clear();
    trocasRestantes = limiteTrocas;
    esgotado = false;
    if (n < 3) {
        return true;
    }
    xRef = pontos[0].x;
    yRef = pontos[0].y;
    Semente semente;
    if (!escolherSemente(&semente)) {
        return true;
    }
    ordenarPelaDistancia(&semente);
    iniciarCasco(semente);
    // Ranks stand for points from here on; the triangle list gets input indices back at the end.
    double xp = 0.0, yp = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = xDe(i), y = yDe(i);
        if (i > 0 && std::fabs(x - xp) <= kEpsilonMaquina && std::fabs(y - yp) <= kEpsilonMaquina) {
            continue;
        }
        xp = x;
        yp = y;
        if (i == semente.i0 || i == semente.i1 || i == semente.i2) {
            continue;
        }
        if (!inserir(i)) {
            return false;
        }
    }
    devolverIndices();
    return true;
}

} // namespace Terreno::interno
