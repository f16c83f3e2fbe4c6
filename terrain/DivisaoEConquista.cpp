#include "MdtInterno.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Terreno::interno {

namespace {

// Guibas and Stolfi's divide-and-conquer Delaunay triangulation ("Primitives for the
// manipulation of general subdivisions and the computation of Voronoi diagrams", 1985), on the
// points sorted by x, then y: each half triangulated alone, then the two joined from their lower
// common tangent upwards. O(n log n) whatever the input's shape, so it finishes the builds where
// the sweep's flips run away.
//
// The subdivision keeps only the primal edges: directed edge e and its twin e ^ 1, each with its
// origin and its neighbours counter-clockwise (onext) and clockwise (oprev) around that origin.
// The faces follow from that ring order, so splice needs no dual edges:
//   lnext(e) = oprev(sym(e)),   rprev(e) = onext(sym(e)).
class Divisao {
public:
    // At most `maxPares` edge pairs. Their memory is reserved, and touched only as edges are
    // made.
    Divisao(const double* xy, int n, size_t maxPares) : xy_(xy), n_(n), maxPares_(maxPares)
    {
        origem_.reserve(2 * maxPares_);
        proxima_.reserve(2 * maxPares_);
        anterior_.reserve(2 * maxPares_);
    }

    // Triangulates ranks 0 … n − 1; false when a limit was reached (never on sorted, distinct
    // points with the build's own pool).
    bool triangular();
    // The triangles, clockwise, as ranks.
    void triangulos(std::vector<int>& saida) const;

private:
    struct Lados {
        int esquerdo, direito; // the hull edges leaving the leftmost and the rightmost point
    };

    double x(int i) const { return xy_[2 * static_cast<size_t>(i)]; }
    double y(int i) const { return xy_[2 * static_cast<size_t>(i) + 1]; }
    int org(int e) const { return origem_[static_cast<size_t>(e)]; }
    int dest(int e) const { return origem_[static_cast<size_t>(e ^ 1)]; }
    int onext(int e) const { return proxima_[static_cast<size_t>(e)]; }
    int oprev(int e) const { return anterior_[static_cast<size_t>(e)]; }
    int lnext(int e) const { return oprev(e ^ 1); }
    int rprev(int e) const { return onext(e ^ 1); }

    // Exactly: c strictly left of the line from a to b.
    bool ccw(int a, int b, int c) const
    {
        return orient2d(x(a), y(a), x(b), y(b), x(c), y(c)) > 0.0;
    }
    bool aDireita(int p, int e) const { return ccw(p, dest(e), org(e)); }
    bool aEsquerda(int p, int e) const { return ccw(p, org(e), dest(e)); }
    // Exactly: d strictly inside the circle through a, b, c, which run counter-clockwise.
    bool noCirculo(int a, int b, int c, int d) const
    {
        return incircle(x(a), y(a), x(b), y(b), x(c), y(c), x(d), y(d)) > 0.0;
    }

    int criar(int a, int b);
    void emendar(int a, int b);
    int ligar(int a, int b);
    void apagar(int e);
    bool base(int inicio, int fim, Lados* lados);
    bool unir(const Lados& esquerda, const Lados& direita, Lados* unido);

    const double* xy_;
    const int n_;
    VetorGrande<int> origem_, proxima_, anterior_; // per directed edge; origin −1: free
    std::vector<int> livres_;                      // edge pairs freed, to be made again
    const size_t maxPares_;                        // edge pairs the pool may hold
};

int Divisao::criar(int a, int b)
{
    int e;
    if (!livres_.empty()) {
        e = 2 * livres_.back();
        livres_.pop_back();
    } else if (origem_.size() < 2 * maxPares_) {
        // A fresh pair, within the reserved room.
        e = static_cast<int>(origem_.size());
        for (const int h : {e, e ^ 1}) {
            origem_.push_back(-1);
            proxima_.push_back(h);
            anterior_.push_back(h);
        }
    } else {
        return -1;
    }
    origem_[static_cast<size_t>(e)] = a;
    origem_[static_cast<size_t>(e ^ 1)] = b;
    proxima_[static_cast<size_t>(e)] = anterior_[static_cast<size_t>(e)] = e;
    proxima_[static_cast<size_t>(e ^ 1)] = anterior_[static_cast<size_t>(e ^ 1)] = e ^ 1;
    return e;
}

void Divisao::emendar(int a, int b)
{
    // Joins the rings around the origins of a and b, or splits them when they are one ring.
    const int an = onext(a), bn = onext(b);
    proxima_[static_cast<size_t>(a)] = bn;
    proxima_[static_cast<size_t>(b)] = an;
    anterior_[static_cast<size_t>(bn)] = a;
    anterior_[static_cast<size_t>(an)] = b;
}

int Divisao::ligar(int a, int b)
{
    // A new edge from the destination of a to the origin of b, in the face left of both.
    const int e = criar(dest(a), org(b));
    if (e == -1) {
        return -1;
    }
    emendar(e, lnext(a));
    emendar(e ^ 1, b);
    return e;
}

void Divisao::apagar(int e)
{
    emendar(e, oprev(e));
    emendar(e ^ 1, oprev(e ^ 1));
    origem_[static_cast<size_t>(e)] = origem_[static_cast<size_t>(e ^ 1)] = -1;
    livres_.push_back(e / 2);
}

bool Divisao::base(int inicio, int fim, Lados* lados)
{
    const int s1 = inicio, s2 = inicio + 1;
    const int a = criar(s1, s2);
    if (a == -1) {
        return false;
    }
    if (fim - inicio == 2) {
        *lados = {a, a ^ 1};
        return true;
    }
    const int s3 = inicio + 2;
    const int b = criar(s2, s3);
    if (b == -1) {
        return false;
    }
    emendar(a ^ 1, b);
    if (ccw(s1, s2, s3)) {
        if (ligar(b, a) == -1) {
            return false;
        }
        *lados = {a, b ^ 1};
    } else if (ccw(s1, s3, s2)) {
        const int c = ligar(b, a);
        if (c == -1) {
            return false;
        }
        *lados = {c ^ 1, c};
    } else {
        *lados = {a, b ^ 1}; // on one line: two edges
    }
    return true;
}

bool Divisao::unir(const Lados& esquerda, const Lados& direita, Lados* unido)
{
    int ldo = esquerda.esquerdo, ldi = esquerda.direito;
    int rdi = direita.esquerdo, rdo = direita.direito;
    // The lower common tangent: each step moves along one of the hulls, n steps at most.
    for (int passosNaTangente = 0;; ++passosNaTangente) {
        if (passosNaTangente > n_) {
            return false;
        }
        if (aEsquerda(org(rdi), ldi)) {
            ldi = lnext(ldi);
        } else if (aDireita(org(ldi), rdi)) {
            rdi = rprev(rdi);
        } else {
            break;
        }
    }
    int basel = ligar(rdi ^ 1, ldi);
    if (basel == -1) {
        return false;
    }
    if (org(ldi) == org(ldo)) {
        ldo = basel ^ 1;
    }
    if (org(rdi) == org(rdo)) {
        rdo = basel;
    }
    // Every round of the climb makes an edge of the result, and every deletion removes one that
    // was made: the pool's size bounds both.
    const int64_t maxOperacoes = 8 * static_cast<int64_t>(maxPares_);
    int64_t operacoes = 0;
    for (;;) {
        int lcand = onext(basel ^ 1);
        if (aDireita(dest(lcand), basel)) {
            while (noCirculo(dest(basel), org(basel), dest(lcand), dest(onext(lcand)))) {
                if (++operacoes > maxOperacoes) {
                    return false;
                }
                const int t = onext(lcand);
                apagar(lcand);
                lcand = t;
            }
        }
        int rcand = oprev(basel);
        if (aDireita(dest(rcand), basel)) {
            while (noCirculo(dest(basel), org(basel), dest(rcand), dest(oprev(rcand)))) {
                if (++operacoes > maxOperacoes) {
                    return false;
                }
                const int t = oprev(rcand);
                apagar(rcand);
                rcand = t;
            }
        }
        const bool lValida = aDireita(dest(lcand), basel);
        const bool rValida = aDireita(dest(rcand), basel);
        if (!lValida && !rValida) {
            break;
        }
        if (++operacoes > maxOperacoes) {
            return false;
        }
        // On four co-circular points either edge is Delaunay: the left one is taken.
        if (!lValida || (rValida && noCirculo(dest(lcand), org(lcand), org(rcand), dest(rcand)))) {
            basel = ligar(rcand, basel ^ 1);
        } else {
            basel = ligar(basel ^ 1, lcand ^ 1);
        }
        if (basel == -1) {
            return false;
        }
    }
    *unido = {ldo, rdo};
    return true;
}

bool Divisao::triangular()
{
    // The recursion on an explicit stack: a range is split until it holds two or three points,
    // and two finished halves are joined as soon as both are done. Halving keeps both stacks
    // within two entries per level, 64 levels at most.
    struct Tarefa {
        int inicio, fim;
        bool unir;
    };
    Tarefa tarefas[128];
    Lados feitos[128];
    int nt = 0, nf = 0;
    tarefas[nt++] = {0, n_, false};
    while (nt > 0) {
        const Tarefa t = tarefas[--nt];
        if (t.unir) {
            Lados unido;
            if (nf < 2 || !unir(feitos[nf - 2], feitos[nf - 1], &unido)) {
                return false;
            }
            feitos[nf - 2] = unido;
            --nf;
        } else if (t.fim - t.inicio <= 3) {
            if (nf == 128 || !base(t.inicio, t.fim, &feitos[nf])) {
                return false;
            }
            ++nf;
        } else {
            if (nt + 3 > 128) {
                return false;
            }
            const int meio = t.inicio + (t.fim - t.inicio) / 2;
            tarefas[nt++] = {t.inicio, t.fim, true};
            tarefas[nt++] = {meio, t.fim, false};
            tarefas[nt++] = {t.inicio, meio, false};
        }
    }
    return nf == 1;
}

void Divisao::triangulos(std::vector<int>& saida) const
{
    // Each bounded face is a counter-clockwise triangle, read once from its lowest-numbered
    // edge; the outer face runs clockwise and is left out.
    saida.clear();
    reservarGrande(saida, 3 * static_cast<size_t>(2 * n_));
    for (int e = 0; e < static_cast<int>(origem_.size()); ++e) {
        if (org(e) == -1) {
            continue;
        }
        const int f = lnext(e), g = lnext(f);
        if (lnext(g) != e || f < e || g < e) {
            continue;
        }
        const int a = org(e), b = org(f), c = org(g);
        if (ccw(a, b, c)) {
            saida.push_back(a);
            saida.push_back(c);
            saida.push_back(b);
        }
    }
}

} // namespace

bool triangularPorDivisao(
    const std::vector<Ponto3>& pontos, std::vector<int>* triangulos, size_t maxPares)
{
    const int n = static_cast<int>(pontos.size());
    if (n < 3) {
        return false;
    }
    // The coordinates the sweep decides on (relative to the first point, rounded), sorted by x,
    // then y.
    const double x0 = pontos[0].x, y0 = pontos[0].y;
    struct Entrada {
        double x, y;
        int indice;
    };
    VetorGrande<Entrada> ordem(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Ponto3& p = pontos[static_cast<size_t>(i)];
        ordem[static_cast<size_t>(i)] = {p.x - x0, p.y - y0, i};
    }
    std::stable_sort(ordem.begin(), ordem.end(), [](const Entrada& a, const Entrada& b) {
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.indice < b.indice)));
    });
    VetorGrande<double> xy(2 * static_cast<size_t>(n));
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        // Points that rounding made one cannot both be vertices.
        if (k > 0 && ordem[k].x == ordem[k - 1].x && ordem[k].y == ordem[k - 1].y) {
            return false;
        }
        xy[2 * k] = ordem[k].x;
        xy[2 * k + 1] = ordem[k].y;
    }
    // A planar graph on n points has at most 3n − 6 edges, and every stage of the join is one:
    // the pool never needs more.
    Divisao d(xy.data(), n, maxPares > 0 ? maxPares : 3 * static_cast<size_t>(n) + 3);
    if (!d.triangular()) {
        return false;
    }
    d.triangulos(*triangulos);
    for (int& i : *triangulos) {
        i = ordem[static_cast<size_t>(i)].indice;
    }
    return true;
}

} // namespace Terreno::interno
