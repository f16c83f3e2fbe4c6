#include "MdtInterno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terreno::interno {

namespace {

constexpr double kEpsilonMaquina = 2.220446049250313e-16;

} // namespace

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
#if defined(TOPO_SIMD_SSE2)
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
#if defined(TOPO_SIMD_SSE2)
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
#if defined(TOPO_SIMD_SSE2)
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

int Delaunator::arestaVisivel(int i, int inicio)
{
    const double x = X(i), y = Y(i);
    if (V(x, y, inicio, cascoProx(inicio)) < 0.0) {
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
        if (V(x, y, f, q) < 0.0) {
            return f;
        }
        f = q;
        if (f == b) {
            break;
        }
        const int a = cascoAnt(b);
        if (V(x, y, a, b) < 0.0) {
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
                if (V(x, y, g, cascoProx(g)) < 0.0) {
                    return inicioDaSequencia(x, y, g);
                }
            }
        }
    }
    return -1;
}

int Delaunator::inicioDaSequencia(double x, double y, int e)
{
    for (int passos = 0; passos <= n; ++passos) {
        const int anterior = cascoAnt(e);
        if (!(V(x, y, anterior, e) < 0.0)) {
            break;
        }
        e = anterior;
    }
    return e;
}

void Delaunator::ativarPorAngulo()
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
    VetorGrande<uint64_t> ordem = std::move(rascunho);
    ordenarPorChave(n, DistanciaAoCentro{entrada, xRef, yRef, cx, cy}, ordem);
    ordenadas.reserve(2 * static_cast<size_t>(n));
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
    ox = (X(i0) + X(i1) + X(i2)) / 3.0;
    oy = (Y(i0) + Y(i1) + Y(i2)) / 3.0;
    angularAtivo = false;
    passosLongos = 0;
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

        int e = arestaVisivel(i, inicio);
        if (e == -1) {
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
            sairDoCasco(m);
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
                sairDoCasco(e);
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
        entrarNoCasco(i);
        hash[static_cast<size_t>(chaveP)] = i;
        hash[static_cast<size_t>(chave(X(e), Y(e)))] = e;
    }
    devolverIndices();
    return true;
}

} // namespace Terreno::interno
