#pragma once

// Shared by the files of the terrain library; not for other subsystems.

#include "Terreno.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Terreno {

// Memory for the large buffers of the model build, the index and the grid sampler. A fresh page
// costs a fault on its first touch, and on some virtual machines a fault costs over 10 µs for
// each 4 KiB page, more than triangulating the points the page holds: buffers of 256 KiB or
// more are taken in whole 2 MiB pages, aligned, and the kernel is asked to back them with huge
// pages. Only a hint: where huge pages are not available this is ordinary memory.
template <class T> struct AlocadorGrande {
    using value_type = T;
    static constexpr size_t kPagina = size_t{2} << 20;
    static constexpr size_t kMinimo = size_t{256} << 10;

    AlocadorGrande() = default;
    template <class U> AlocadorGrande(const AlocadorGrande<U>&) { }

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMinimo) {
            if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
                return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
            } else {
                return static_cast<T*>(::operator new(bytes));
            }
        }
        const size_t inteiro = (bytes + kPagina - 1) & ~(kPagina - 1);
        void* p = ::operator new(inteiro, std::align_val_t(kPagina));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, inteiro, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) < kMinimo) {
            if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
                ::operator delete(p, std::align_val_t(alignof(T)));
            } else {
                ::operator delete(p);
            }
        } else {
            ::operator delete(p, std::align_val_t(kPagina));
        }
    }

    template <class U> bool operator==(const AlocadorGrande<U>&) const { return true; }
    template <class U> bool operator!=(const AlocadorGrande<U>&) const { return false; }
};

template <class T> using VetorGrande = std::vector<T, AlocadorGrande<T>>;

// ---------------------------------------------------------------------------------------------
// The triangle test of an elevation query. The index, the query, the vertical section and the
// grid sampler all apply it, so that they answer alike to the bit. For triangle A, B, C:
//   w  = (yA − yC)(xC − xB) + (yB − yC)(xA − xC)             (|w| < 1e−15: holds nothing)
//   λ1 = ((yB − yC)(px − xC) + (xC − xB)(py − yC)) / w
//   λ2 = ((yC − yA)(px − xC) + (xA − xC)(py − yC)) / w
// P is held when λ1, λ2 and 1 − λ1 − λ2 are all ≥ −1e−9, and its elevation is then
// zC + λ1(zA − zC) + λ2(zB − zC), written around zC so that a flat triangle gives its elevation
// exactly. V is any vertex type with x, y and z.
//
// Its parts, λ1·w, λ2·w and the elevation from λ1 and λ2, are also how the vertical section reads
// a triangle's plane at the ends of its pieces (on a sliver these can lie just past the test's
// tolerance).
template <class V> inline double numeradorL1(const V&, const V& B, const V& C, double px, double py)
{
    return (B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y);
}

template <class V> inline double numeradorL2(const V& A, const V&, const V& C, double px, double py)
{
    return (C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y);
}

template <class V>
inline double cotaPelosPesos(const V& A, const V& B, const V& C, double l1, double l2)
{
    return C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
}

// This form takes w, known not to be below 1e−15 in size, and its sign. limiar (0 or below)
// lets a numerator reject its point before the division: λ = n / w < −1e−9 follows from
// n·sign(w) < −(1e−9 + 1e−6)·|w| with room to spare for the division's rounding; points nearer
// the edges take the division. A limiar of −infinity turns that off; either way the answer and
// the elevation are the same.
template <class V>
inline bool cotaNoTriangulo(const V& A, const V& B, const V& C, double w, double sinalW,
    double limiar, double px, double py, double* z)
{
    const double n1 = numeradorL1(A, B, C, px, py);
    if (n1 * sinalW < limiar) {
        return false;
    }
    const double l1 = n1 / w;
    if (l1 < -1e-9) {
        return false;
    }
    const double n2 = numeradorL2(A, B, C, px, py);
    if (n2 * sinalW < limiar) {
        return false;
    }
    const double l2 = n2 / w;
    if (l2 < -1e-9) {
        return false;
    }
    if (1.0 - l1 - l2 < -1e-9) {
        return false;
    }
    if (z) {
        *z = cotaPelosPesos(A, B, C, l1, l2);
    }
    return true;
}

// The limiar of a triangle's w: the early rejection needs a finite w.
inline double limiarDe(double w)
{
    return std::isfinite(w) ? -(1e-9 + 1e-6) * std::fabs(w) : -INFINITY;
}

template <class V>
inline bool cotaNoTriangulo(const V& A, const V& B, const V& C, double px, double py, double* z)
{
    const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
    if (!(std::fabs(w) >= 1e-15)) {
        return false;
    }
    return cotaNoTriangulo(A, B, C, w, w > 0.0 ? 1.0 : -1.0, limiarDe(w), px, py, z);
}

// Where a triangle can hold points. Every point that its test accepts lies within `folga` of
// its own box: 1e−9 of a height from the barycentric tolerance, and the rounding of the
// barycentric expressions, which grows with the triangle's aspect (razao bounds its longest side
// over its lowest height). For a sliver beyond razao 1e6, or a triangle with a coordinate that
// is not finite, rounding can make the test accept points anywhere: the box is then part of the
// rule (`limitado`), and such a triangle holds only the points that its test accepts inside it.
struct CaixaDoTriangulo {
    bool valido = false; // |w| ≥ 1e−15: the test can accept a point
    bool limitado = false;
    double w = 0.0;
    double folga = 0.0;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0; // the box, widened by folga
    double lado() const { return std::max(x1 - x0, y1 - y0); }
};

template <class V> CaixaDoTriangulo caixaDoTriangulo(const V& A, const V& B, const V& C)
{
    CaixaDoTriangulo c;
    c.w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
    if (!(std::fabs(c.w) >= 1e-15)) {
        return c;
    }
    const double xmin = std::min({A.x, B.x, C.x});
    const double xmax = std::max({A.x, B.x, C.x});
    const double ymin = std::min({A.y, B.y, C.y});
    const double ymax = std::max({A.y, B.y, C.y});
    const double lado = std::max(xmax - xmin, ymax - ymin);
    const double escala
        = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
    const double razao = 1.5 * lado * lado / std::fabs(c.w);
    c.valido = true;
    c.limitado = !(razao <= 1e6) || !std::isfinite(escala);
    c.folga = 4e-9 * lado + 64.0 * DBL_EPSILON * std::min(razao, 1e6) * (lado + escala);
    c.x0 = xmin - c.folga;
    c.x1 = xmax + c.folga;
    c.y0 = ymin - c.folga;
    c.y1 = ymax + c.folga;
    return c;
}

// Whether a point that a query maps to the box [x0, x1] × [y0, y1] could pass the triangle's
// test: false when one of its three coordinates stays below −1e−9 over the whole box, by a
// margin that covers the rounding of the query's arithmetic many times over. Each coordinate is
// affine in the point, λ = (a·(px − xC) + b·(py − yC) + k) / w, so its largest value over the box
// is found term by term at the corners.
class FiltroTriangulo {
public:
    template <class V> FiltroTriangulo(const V& A, const V& B, const V& C)
        : xc(C.x), yc(C.y), a{B.y - C.y, C.y - A.y, A.y - B.y}, b{C.x - B.x, A.x - C.x, B.x - A.x}
    {
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        valido = std::fabs(w) >= 1e-15;
        sinal = w > 0 ? 1.0 : -1.0;
        inverso = 1.0 / std::fabs(w);
        k[0] = k[1] = 0.0;
        k[2] = sinal * w;
        cancelamento = (std::fabs((A.y - C.y) * (C.x - B.x)) + std::fabs((B.y - C.y) * (A.x - C.x)))
            * inverso;
    }

    bool podeConter(double x0, double x1, double y0, double y1) const
    {
        if (!valido) {
            return false;
        }
        const double dx0 = x0 - xc, dx1 = x1 - xc, dy0 = y0 - yc, dy1 = y1 - yc;
        const double alcance = std::max(std::fabs(dx0), std::fabs(dx1))
            + std::max(std::fabs(dy0), std::fabs(dy1)) + std::fabs(xc) + std::fabs(yc);
        for (int i = 0; i < 3; ++i) {
            const double sa = sinal * a[i], sb = sinal * b[i];
            const double maior = std::max(sa * dx0, sa * dx1) + std::max(sb * dy0, sb * dy1) + k[i];
            const double escala = (std::fabs(a[i]) + std::fabs(b[i])) * alcance * inverso;
            const double folga = 1e-9 + 1e-10 * (1.0 + escala) * (1.0 + cancelamento);
            if (!(maior * inverso >= -folga)) {
                return false;
            }
        }
        return true;
    }

private:
    double xc, yc;
    double a[3], b[3], k[3];
    double sinal = 1.0, inverso = 0.0, cancelamento = 0.0;
    bool valido = false;
};

// ---------------------------------------------------------------------------------------------
// The triangle index: square cells at levels of side celula0 · 2^L. A triangle belongs to the
// lowest level where its box spans at most two cells, and is listed in the cells of that level
// where it could hold a point, and beneath them in the cells of lower levels that list
// triangles of their own (Indice.cpp). celula0 comes from the model's density (the median
// triangle), so that one stray point far away, or a survey along a diagonal road, leaves the
// cells where the survey is as small as its triangles. Only the cells that list a triangle
// exist: tiles of 16 × 16 cells found through a hash table.
//
// A query reads the lowest level whose cell at its point lists any triangle; that list holds
// every triangle that could hold the point, in ascending number, so the first whose test holds
// it is the lowest-numbered of all, whatever the cells. Slivers whose box is part of their rule
// (CaixaDoTriangulo::limitado) could hold points anywhere in their box, which would list them in
// every cell there: they have cells of their own, asked only when no other triangle holds the
// point, and the lowest-numbered of them that holds it answers. The grid sampler answers by
// the same rule.

// Cells along a tile's side, and the tiles' cells.
inline constexpr int kLadoDoLadrilho = 16;
inline constexpr int kCelulasPorLadrilho = kLadoDoLadrilho * kLadoDoLadrilho;
// Levels at most; the cells per side of level 0 are kept within 2^31, so level 31 is one cell.
inline constexpr int kMaxNiveis = 33;

// The level of a triangle's box for a model's celula0.
inline int nivelDaCaixa(const CaixaDoTriangulo& c, double celula0)
{
    const double lado = c.lado();
    int nivel = 0;
    double celula = celula0;
    while (nivel + 1 < kMaxNiveis && !(lado <= 2.0 * celula)) {
        celula *= 2.0;
        ++nivel;
    }
    return nivel;
}

// Which cells of a tile (bit row·16 + column) list triangles, and for each word how many listed
// cells the words before it hold: a listed cell's order among them is a popcount away.
struct Ocupadas {
    uint64_t bits[4] = {};
    uint16_t antes[4] = {};

    void marcar(size_t k) { bits[k / 64] |= uint64_t{1} << (k % 64); }
    // Fills `antes` once every cell is marked; the listed cells in all.
    uint32_t contar()
    {
        uint32_t total = 0;
        for (int w = 0; w < 4; ++w) {
            antes[w] = static_cast<uint16_t>(total);
            total += static_cast<uint32_t>(__builtin_popcountll(bits[w]));
        }
        return total;
    }
    // The order of cell k among the listed ones; −1 when it lists nothing.
    int64_t ordem(size_t k) const
    {
        const uint64_t bit = uint64_t{1} << (k % 64);
        if (!(bits[k / 64] & bit)) {
            return -1;
        }
        return antes[k / 64] + __builtin_popcountll(bits[k / 64] & (bit - 1));
    }
};

struct IndiceMdt {
    // Stamps of the model the index was built from: its counts and where its two lists live. A
    // copy of a model has lists of its own, so its first query builds its own index; a model is
    // not edited in place once queried (or its `indice` is reset after the edit).
    int64_t nPontos = 0;
    int64_t nTriangulos = 0;
    const void* dadosPontos = nullptr;
    const void* dadosTriangulos = nullptr;

    // False: the model has no triangles, or is too large or malformed to index (a triangle index
    // out of range, a non-finite vertex); every query then answers false.
    bool valido = false;
    // West and south edges of the cells of every level, and the side of level 0's.
    double x0 = 0.0;
    double y0 = 0.0;
    double celula0 = 1.0;
    struct Nivel {
        double inverso = 0.0; // 1 / its cell's side
        int64_t colunas = 0;  // cells along x
        int64_t linhas = 0;   // cells along y
    };
    Nivel niveis[kMaxNiveis];
    // The levels that list any triangle, lowest first.
    std::vector<int> ocupados;
    // Per level, the tiles that exist lie in tile columns c0 … c1 and rows r0 … r1 (none when
    // c0 > c1): a section walks only that part of a level.
    struct Extensao {
        int64_t c0 = INT64_MAX, c1 = -1, r0 = INT64_MAX, r1 = -1;
    };
    Extensao extensoes[kMaxNiveis];

    // The tiles that list any triangle, found by key (level, tile column, tile row) in an
    // open-addressing table of a power of two slots.
    static constexpr uint64_t kVazio = ~uint64_t{0};
    struct Chave {
        uint64_t chave = kVazio;
        uint32_t ladrilho = 0;
    };
    VetorGrande<Chave> tabela;
    uint64_t mascara = 0;
    // A tile: which of its cells (column, row) list triangles, bit row·16 + column, and the
    // places of those cells in `celulas`, in bit order; the tile's own copy of the vertices its
    // cells' triangles use, so that a triangle names its vertices in 16 bits and a query reads
    // them from a few nearby lines. A tile with more than 65,536 vertices (long slivers crowding
    // a few cells) is wide: its triangles are in `largas`, with 32-bit vertex numbers.
    struct Ladrilho {
        Ocupadas ocupadas;
        uint32_t celulas = 0;  // its first cell in `celulas`
        uint32_t vertices = 0; // its first vertex in `vizinhos`
        uint32_t largo = 0;
    };
    VetorGrande<Ladrilho> ladrilhos;
    // A triangle in a cell: the tile's numbers of its three vertices in the model's order, and
    // its box in sixteenths of the cell, x and y each as first (high nibble) and last sixteenth:
    // a query loads the vertices only of triangles whose box holds its sixteenth. Both map with
    // the query's own expression, so a point in the box has its sixteenth in the box's (box
    // ends beyond the cell are clamped to it).
    struct Entrada {
        uint16_t v[3];
        uint8_t x;
        uint8_t y;
    };
    // A cell that lists triangles, in ascending number: their count, the first kNaCelula of them
    // inline, the rest from `excessos[resto]`; in a wide tile all of them from `largas[resto]`,
    // with no boxes. One cache line.
    static constexpr int kNaCelula = 7;
    struct alignas(64) Celula {
        uint32_t n = 0;
        uint32_t resto = 0;
        Entrada e[kNaCelula] = {};
    };
    struct Trio32 {
        uint32_t v[3];
    };
    VetorGrande<Celula> celulas;
    VetorGrande<Entrada> excessos;
    VetorGrande<Trio32> largas;
    VetorGrande<Ponto3> vizinhos;

    // The slivers whose box is part of their rule, rare, each in the cells of its own level only:
    // per listed cell the numbers of its triangles, ascending (asked only where no other
    // triangle holds a point, they are read from the model). A tile marks its listed cells, as
    // above; each listed cell has its first listing in `inicio`, the next one's being its end.
    struct Grade {
        std::vector<int> ocupados;
        Extensao extensoes[kMaxNiveis];
        VetorGrande<Chave> tabela;
        uint64_t mascara = 0;
        struct Ladrilho {
            Ocupadas ocupadas;
            uint32_t primeira = 0; // its first listed cell's place in `inicio`
        };
        VetorGrande<Ladrilho> ladrilhos;
        VetorGrande<uint32_t> inicio;
        VetorGrande<uint32_t> numeros;

        // The offsets of the cell's list (begin, end) in `inicio`, or null when it lists nothing.
        const uint32_t* celula(int nivel, int64_t coluna, int64_t linha) const
        {
            const Chave* c = procurar(tabela, mascara, chave(nivel, coluna, linha));
            if (!c) {
                return nullptr;
            }
            const Ladrilho& t = ladrilhos[c->ladrilho];
            const int64_t k = t.ocupadas.ordem(posicao(coluna, linha));
            return k < 0 ? nullptr : &inicio[t.primeira + static_cast<size_t>(k)];
        }
    };
    Grade limitados;

    static uint64_t chave(int nivel, int64_t coluna, int64_t linha)
    {
        return (static_cast<uint64_t>(nivel) << 58)
            | (static_cast<uint64_t>(coluna / kLadoDoLadrilho) << 29)
            | static_cast<uint64_t>(linha / kLadoDoLadrilho);
    }
    static uint64_t espalhar(uint64_t chave)
    {
        chave ^= chave >> 31;
        chave *= 0x9e3779b97f4a7c15ull;
        return chave ^ (chave >> 29);
    }
    static size_t posicao(int64_t coluna, int64_t linha)
    {
        return static_cast<size_t>(linha % kLadoDoLadrilho) * kLadoDoLadrilho
            + static_cast<size_t>(coluna % kLadoDoLadrilho);
    }
    static const Chave* procurar(const VetorGrande<Chave>& t, uint64_t mascara, uint64_t k)
    {
        if (t.empty()) {
            return nullptr;
        }
        for (uint64_t s = espalhar(k) & mascara;; s = (s + 1) & mascara) {
            if (t[s].chave == k) {
                return &t[s];
            }
            if (t[s].chave == kVazio) {
                return nullptr;
            }
        }
    }

    // The cell of a coordinate at a level: false outside the level's cells. The build maps boxes
    // with the same expression, so a point in a box lands in the box's cells.
    bool celulaDe(int nivel, double x, double y, int64_t* coluna, int64_t* linha) const
    {
        const Nivel& n = niveis[nivel];
        const double u = (x - x0) * n.inverso;
        const double v = (y - y0) * n.inverso;
        if (!(u >= 0.0 && v >= 0.0 && u < static_cast<double>(n.colunas)
                && v < static_cast<double>(n.linhas))) {
            return false;
        }
        *coluna = static_cast<int64_t>(u);
        *linha = static_cast<int64_t>(v);
        return true;
    }

    // The cell (nivel, coluna, linha) when it lists triangles, with its tile; else null.
    const Celula* celula(int nivel, int64_t coluna, int64_t linha, const Ladrilho** l) const
    {
        const Chave* c = procurar(tabela, mascara, chave(nivel, coluna, linha));
        if (!c) {
            return nullptr;
        }
        const Ladrilho& t = ladrilhos[c->ladrilho];
        const int64_t k = t.ocupadas.ordem(posicao(coluna, linha));
        if (k < 0) {
            return nullptr;
        }
        *l = &t;
        return &celulas[t.celulas + static_cast<size_t>(k)];
    }

    // The sixteenth of the cell (coluna, linha) of level `nivel` that holds a coordinate mapped
    // to it, along one axis: ⌊((x − x0) / celula − coluna)·16⌋, the subtraction exact.
    static int dezesseisAvos(double u, int64_t celula)
    {
        const double q = (u - static_cast<double>(celula)) * 16.0;
        if (!(q > 0.0)) {
            return 0;
        }
        return q < 15.0 ? static_cast<int>(q) : 15; // clamped before the conversion
    }

    // Calls f(A, B, C) for each triangle that the cell lists, in list order, until f answers
    // true; whether it did. With sixteenths qx, qy (0 … 15) of a point, only the triangles whose
    // box holds them; with −1, all.
    template <class F>
    bool paraCada(const Ladrilho& l, const Celula& c, int qx, int qy, F&& f) const
    {
        const Ponto3* v = &vizinhos[l.vertices];
        if (l.largo) {
            for (uint32_t k = 0; k < c.n; ++k) {
                const Trio32& t = largas[c.resto + k];
                if (f(v[t.v[0]], v[t.v[1]], v[t.v[2]])) {
                    return true;
                }
            }
            return false;
        }
        const auto tem = [qx, qy](const Entrada& e) {
            return qx < 0
                || ((e.x >> 4) <= qx && qx <= (e.x & 15) && (e.y >> 4) <= qy && qy <= (e.y & 15));
        };
        const uint32_t dentro = std::min<uint32_t>(c.n, kNaCelula);
        for (uint32_t k = 0; k < dentro; ++k) {
            const Entrada& e = c.e[k];
            if (tem(e) && f(v[e.v[0]], v[e.v[1]], v[e.v[2]])) {
                return true;
            }
        }
        for (uint32_t k = dentro; k < c.n; ++k) {
            const Entrada& e = excessos[c.resto + k - dentro];
            if (tem(e) && f(v[e.v[0]], v[e.v[1]], v[e.v[2]])) {
                return true;
            }
        }
        return false;
    }
};

// The model's current triangle index, built or rebuilt when absent or stale.
const IndiceMdt& indiceDe(const Mdt& mdt);

// Whether the model can be indexed: triangles, every index in range, every vertex finite, and
// counts within the index's bounds. The grid sampler asks the same before it samples.
bool indexavel(const Mdt& mdt);
// The counts' part of that test.
bool tamanhoIndexavel(const Mdt& mdt);


// Reserves room for n elements of a plain vector (one that leaves the library, such as the
// model's own lists) and, for buffers of several MiB, asks the kernel to back the 2 MiB pages
// inside them with huge pages, as AlocadorGrande does for its own.
template <class T> void reservarGrande(std::vector<T>& v, size_t n)
{
    v.reserve(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kPagina = uintptr_t{2} << 20;
    const size_t bytes = n * sizeof(T);
    if (bytes >= 2 * kPagina) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(v.data());
        const uintptr_t inicio = (base + kPagina - 1) & ~(kPagina - 1);
        const uintptr_t fim = (base + bytes) & ~(kPagina - 1);
        if (fim > inicio) {
            madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE);
        }
    }
#endif
}

} // namespace Terreno
