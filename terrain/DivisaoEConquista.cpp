#include "MdtInterno.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Terreno::interno {

namespace {

// A point of the divide and conquer: its offset from the first point, the coordinates the sweep
// decides on, and its index in the input.
struct Entrada {
    double x, y;
    int indice;
};

// The orders of the two cuts, ties by index (so that points that rounding made one lie next to
// each other in both). A vertical cut orders by (x, y). A horizontal cut orders by (y, −x): the
// order by (x, y) in the plane turned a quarter turn clockwise, (x, y) → (y, −x), which changes
// no orientation and no in-circle sign, so that a join across it is a join across a vertical
// cut.
struct PorColuna {
    bool operator()(const Entrada& a, const Entrada& b) const
    {
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.indice < b.indice)));
    }
};
struct PorLinha {
    bool operator()(const Entrada& a, const Entrada& b) const
    {
        return a.y < b.y || (a.y == b.y && (a.x > b.x || (a.x == b.x && a.indice < b.indice)));
    }
};

// Deep enough for the halving of any int range: 31 levels, two entries each.
constexpr int kPilha = 128;

// Ranges of at most this many points are cut only vertically: below it alternate cuts save too
// few edges to pay for their medians (measured: 64 and 1,024 are slower on walked boundaries and
// survey lines).
constexpr int kFaixaVertical = 256;

// Whether a range of `tamanho` points is cut vertically, the range it is half of having been
// cut vertically (`doPai`) or not.
bool cortaNaVertical(int tamanho, bool doPai)
{
    return tamanho <= kFaixaVertical || !doPai;
}

// Each range is halved at its median, by x and y in turn from the top (a vertical cut first);
// a range of at most kFaixaVertical points is sorted by (x, y), which orders all its vertical
// cuts at once. The ranges are those that Divisao::triangular halves, in the same order of
// cuts.
bool ordenarPorCortes(Entrada* p, int n)
{
    struct Faixa {
        int inicio, fim;
        bool vertical;
    };
    Faixa faixas[kPilha];
    int nf = 0;
    faixas[nf++] = {0, n, true};
    while (nf > 0) {
        const Faixa f = faixas[--nf];
        if (f.fim - f.inicio <= kFaixaVertical) {
            std::sort(p + f.inicio, p + f.fim, PorColuna{});
            continue;
        }
        if (nf + 2 > kPilha) {
            return false;
        }
        const int meio = f.inicio + (f.fim - f.inicio) / 2;
        if (f.vertical) {
            std::nth_element(p + f.inicio, p + meio, p + f.fim, PorColuna{});
        } else {
            std::nth_element(p + f.inicio, p + meio, p + f.fim, PorLinha{});
        }
        faixas[nf++] = {meio, f.fim, cortaNaVertical(f.fim - meio, f.vertical)};
        faixas[nf++] = {f.inicio, meio, cortaNaVertical(meio - f.inicio, f.vertical)};
    }
    return true;
}

// Guibas and Stolfi's divide-and-conquer Delaunay triangulation ("Primitives for the
// manipulation of general subdivisions and the computation of Voronoi diagrams", 1985): each
// half triangulated alone, then the two joined from their lower common tangent upwards. The cuts
// alternate between vertical and horizontal (Dwyer, "A faster divide-and-conquer algorithm for
// constructing Delaunay triangulations", 1987): halves about as wide as they are tall join with
// far fewer edges made and deleted than the long strips of vertical cuts alone, on any survey
// (long thin triangles across a walked boundary, survey lines denser along than across).
// O(n log n) whatever the input's shape, so it finishes the builds where the sweep's flips run
// away.
//
// The subdivision keeps only the primal edges: directed edge e and its twin e ^ 1, each with its
// origin and its neighbours counter-clockwise (onext) and clockwise (oprev) around that origin.
// The faces follow from that ring order, so splice needs no dual edges:
//   lnext(e) = oprev(sym(e)),   rprev(e) = onext(sym(e)).
// Walked with the outer face on its right, the hull goes counter-clockwise by rprev; with the
// outer face on its left, clockwise by lnext.
class Divisao {
public:
    Divisao(const double* xy, int n, size_t maxPares) : xy_(xy), n_(n), maxPares_(maxPares)
    {
        // The pool's memory is reserved, and touched only as edges are made.
        arestas_.reserve(2 * maxPares_);
    }

    // Triangulates ranks 0 … n − 1 in the order of ordenarPorCortes; false when two points
    // coincide or the pool is full (never on distinct points with the default pool).
    bool triangular();
    // The triangles, clockwise, as ranks.
    void triangulos(std::vector<int>& saida) const;

private:
    struct Aresta {
        int origem;   // −1: free, and then `proxima` is the next free pair's first edge
        int proxima;  // onext
        int anterior; // oprev
    };
    // A triangulation's hull edges out of its first and its last point in the order of a cut:
    // the first with the outer face on its right, the last with the outer face on its left.
    struct Lados {
        int esquerdo, direito;
    };

    double x(int i) const { return xy_[2 * static_cast<size_t>(i)]; }
    double y(int i) const { return xy_[2 * static_cast<size_t>(i) + 1]; }
    bool coincidem(int a, int b) const { return x(a) == x(b) && y(a) == y(b); }
    Aresta& aresta(int e) { return arestas_[static_cast<size_t>(e)]; }
    const Aresta& aresta(int e) const { return arestas_[static_cast<size_t>(e)]; }
    int org(int e) const { return aresta(e).origem; }
    int dest(int e) const { return aresta(e ^ 1).origem; }
    int onext(int e) const { return aresta(e).proxima; }
    int oprev(int e) const { return aresta(e).anterior; }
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
    // Whether a comes before b in the order of a horizontal cut, (y, −x).
    bool antesNaLinha(int a, int b) const { return y(a) < y(b) || (y(a) == y(b) && x(a) > x(b)); }
    bool antesNaColuna(int a, int b) const { return x(a) < x(b) || (x(a) == x(b) && y(a) < y(b)); }

    int criar(int a, int b);
    void emendar(int a, int b);
    int ligar(int a, int b);
    void apagar(int e);
    bool base(int inicio, int fim, Lados* lados);
    bool unir(const Lados& esquerda, const Lados& direita, Lados* unido);
    // A triangulation's sides in the order of the other cut, walked along its hull.
    bool paraLinha(Lados* lados) const;
    bool paraColuna(Lados* lados) const;

    const double* xy_;
    const int n_;
    const size_t maxPares_;       // edge pairs the pool may hold
    VetorGrande<Aresta> arestas_; // every edge made, freed or not
    int livre_ = -1;              // the first edge of the last pair freed
    Lados casco_{};               // the sides of the whole triangulation
};

inline int Divisao::criar(int a, int b)
{
    if (livre_ != -1) {
        const int e = livre_;
        livre_ = aresta(e).proxima;
        aresta(e) = {a, e, e};
        aresta(e ^ 1) = {b, e ^ 1, e ^ 1};
        return e;
    }
    if (arestas_.size() == 2 * maxPares_) {
        return -1;
    }
    const int e = static_cast<int>(arestas_.size());
    arestas_.push_back({a, e, e});
    arestas_.push_back({b, e ^ 1, e ^ 1});
    return e;
}

inline void Divisao::emendar(int a, int b)
{
    // Joins the rings around the origins of a and b, or splits them when they are one ring.
    const int an = onext(a), bn = onext(b);
    aresta(a).proxima = bn;
    aresta(b).proxima = an;
    aresta(bn).anterior = a;
    aresta(an).anterior = b;
}

inline int Divisao::ligar(int a, int b)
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

inline void Divisao::apagar(int e)
{
    emendar(e, oprev(e));
    emendar(e ^ 1, oprev(e ^ 1));
    e &= ~1;
    aresta(e).origem = aresta(e ^ 1).origem = -1;
    aresta(e).proxima = livre_;
    livre_ = e;
}

bool Divisao::base(int inicio, int fim, Lados* lados)
{
    const int s1 = inicio, s2 = inicio + 1, s3 = inicio + 2;
    // Points that rounding made one cannot both be vertices.
    if (coincidem(s1, s2) || (fim - inicio == 3 && coincidem(s2, s3))) {
        return false;
    }
    const int a = criar(s1, s2);
    if (a == -1) {
        return false;
    }
    if (fim - inicio == 2) {
        *lados = {a, a ^ 1};
        return true;
    }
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

bool Divisao::paraLinha(Lados* lados) const
{
    // From the leftmost point counter-clockwise to the lowest, and from the rightmost
    // counter-clockwise to the highest: the order (y, −x) falls, then rises, along a convex hull.
    int e = lados->esquerdo;
    int passos = 0;
    while (antesNaLinha(dest(e), org(e))) {
        if (++passos > n_) {
            return false;
        }
        e = rprev(e);
    }
    int f = onext(lados->direito);
    while (antesNaLinha(org(f), dest(f))) {
        if (++passos > n_) {
            return false;
        }
        f = rprev(f);
    }
    *lados = {e, oprev(f)};
    return true;
}

bool Divisao::paraColuna(Lados* lados) const
{
    // From the lowest point clockwise to the leftmost, and from the highest clockwise to the
    // rightmost.
    int e = oprev(lados->esquerdo);
    int passos = 0;
    while (antesNaColuna(dest(e), org(e))) {
        if (++passos > n_) {
            return false;
        }
        e = lnext(e);
    }
    int f = lados->direito;
    while (antesNaColuna(org(f), dest(f))) {
        if (++passos > n_) {
            return false;
        }
        f = lnext(f);
    }
    *lados = {onext(e), f};
    return true;
}

bool Divisao::unir(const Lados& esquerda, const Lados& direita, Lados* unido)
{
    int ldo = esquerda.esquerdo, ldi = esquerda.direito;
    int rdi = direita.esquerdo, rdo = direita.direito;
    // The last point of one half and the first of the other are next to each other in the cut's
    // order: only there can two points coincide.
    if (coincidem(org(ldi), org(rdi))) {
        return false;
    }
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
        // A candidate is valid when its far end lies right of basel (above it, as the climb
        // goes); deleting edges around one end of basel changes no candidate of the other.
        const int bo = org(basel), bd = dest(basel);
        int lcand = onext(basel ^ 1);
        bool lValida = ccw(dest(lcand), bd, bo);
        if (lValida) {
            bool apagou = false;
            while (noCirculo(bd, bo, dest(lcand), dest(onext(lcand)))) {
                if (++operacoes > maxOperacoes) {
                    return false;
                }
                const int t = onext(lcand);
                apagar(lcand);
                lcand = t;
                apagou = true;
            }
            lValida = !apagou || ccw(dest(lcand), bd, bo);
        }
        int rcand = oprev(basel);
        bool rValida = ccw(dest(rcand), bd, bo);
        if (rValida) {
            bool apagou = false;
            while (noCirculo(bd, bo, dest(rcand), dest(oprev(rcand)))) {
                if (++operacoes > maxOperacoes) {
                    return false;
                }
                const int t = oprev(rcand);
                apagar(rcand);
                rcand = t;
                apagou = true;
            }
            rValida = !apagou || ccw(dest(rcand), bd, bo);
        }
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
    // The recursion on an explicit stack, with the ranges and cuts of ordenarPorCortes: a range
    // is split until it holds two or three points, and two finished halves are joined as soon as
    // both are done. Halving keeps both stacks within two entries per level. Every finished
    // triangulation keeps its sides in the order of a vertical cut; a join across a horizontal
    // cut takes its halves' sides in its own order and gives the result's back.
    struct Tarefa {
        int inicio, fim;
        bool vertical;
        bool unir;
    };
    Tarefa tarefas[kPilha];
    Lados feitos[kPilha];
    int nt = 0, nf = 0;
    tarefas[nt++] = {0, n_, true, false};
    while (nt > 0) {
        const Tarefa t = tarefas[--nt];
        if (t.unir) {
            if (nf < 2) {
                return false;
            }
            Lados esquerda = feitos[nf - 2], direita = feitos[nf - 1], unido;
            if (!t.vertical && (!paraLinha(&esquerda) || !paraLinha(&direita))) {
                return false;
            }
            if (!unir(esquerda, direita, &unido) || (!t.vertical && !paraColuna(&unido))) {
                return false;
            }
            feitos[nf - 2] = unido;
            --nf;
        } else if (t.fim - t.inicio <= 3) {
            if (nf == kPilha || !base(t.inicio, t.fim, &feitos[nf])) {
                return false;
            }
            ++nf;
        } else {
            if (nt + 3 > kPilha) {
                return false;
            }
            const int meio = t.inicio + (t.fim - t.inicio) / 2;
            tarefas[nt++] = {t.inicio, t.fim, t.vertical, true};
            tarefas[nt++] = {meio, t.fim, cortaNaVertical(t.fim - meio, t.vertical), false};
            tarefas[nt++] = {t.inicio, meio, cortaNaVertical(meio - t.inicio, t.vertical), false};
        }
    }
    if (nf != 1) {
        return false;
    }
    casco_ = feitos[0];
    return true;
}

void Divisao::triangulos(std::vector<int>& saida) const
{
    // Each face is read once, from its lowest-numbered edge; every face but the outer one, on
    // the left of the hull edge taken the other way, is a counter-clockwise triangle.
    const int fora = casco_.esquerdo ^ 1;
    int externa = fora;
    for (int e = lnext(fora), passos = 0; e != fora && passos < 2 * n_; e = lnext(e), ++passos) {
        externa = std::min(externa, e);
    }
    saida.clear();
    reservarGrande(saida, 3 * static_cast<size_t>(2 * n_));
    for (int e = 0; e < static_cast<int>(arestas_.size()); ++e) {
        if (org(e) == -1 || e == externa) {
            continue;
        }
        const int f = lnext(e);
        if (f < e) {
            continue;
        }
        const int g = lnext(f);
        if (g < e || lnext(g) != e) {
            continue;
        }
        saida.push_back(org(e));
        saida.push_back(org(g));
        saida.push_back(org(f));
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
    const double x0 = pontos[0].x, y0 = pontos[0].y;
    VetorGrande<Entrada> ordem(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Ponto3& p = pontos[static_cast<size_t>(i)];
        ordem[static_cast<size_t>(i)] = {p.x - x0, p.y - y0, i};
    }
    if (!ordenarPorCortes(ordem.data(), n)) {
        return false;
    }
    VetorGrande<double> xy(2 * static_cast<size_t>(n));
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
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
