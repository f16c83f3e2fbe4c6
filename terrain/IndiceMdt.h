#pragma once

// The triangle index's layout, for the index itself (Indice.cpp, which opens with the design),
// the vertical section and the tests.

#include "MemoriaGrande.h"
#include "TabelaAberta.h"
#include "TesteDoTriangulo.h"
#include "Terreno.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Terreno {

// Cells along a tile's side, and the tiles' cells.
inline constexpr int kLadoDoLadrilho = 16;
inline constexpr int kCelulasPorLadrilho = kLadoDoLadrilho * kLadoDoLadrilho;
// Levels at most; the cells per side of level 0 are kept within 2^31, so level 31 is one cell.
inline constexpr int kMaxNiveis = 33;

// The level of a triangle's box for a model's celula0: the lowest where the box spans at most two
// cells.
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
    // The groups of kLadoDoGrupo × kLadoDoGrupo tiles that hold a tile, each keyed as the tile
    // (column / kLadoDoGrupo, row / kLadoDoGrupo) of the same level (chaveDoLadrilho), in this
    // table of their own: a section between two far patches walks the groups and skips the empty
    // ones between them.
    static constexpr int64_t kLadoDoGrupo = 64;
    using TabelaDeGrupos = TabelaAberta<uint64_t>;
    TabelaDeGrupos grupos;

    // A plan point in cells of a level. The build maps a box's corners and a query its point by
    // this one expression, monotone in each coordinate: a point in a box lands in the box's cells,
    // and in its sixteenths (dezesseisAvos).
    struct EmCelulas {
        double u, v;
    };
    EmCelulas emCelulas(int nivel, double x, double y) const
    {
        const double inverso = niveis[nivel].inverso;
        return {(x - x0) * inverso, (y - y0) * inverso};
    }
    // The cell of a point in cells: false outside the level's cells.
    bool celulaDe(int nivel, const EmCelulas& q, int64_t* coluna, int64_t* linha) const
    {
        const Nivel& n = niveis[nivel];
        if (!(q.u >= 0.0 && q.v >= 0.0 && q.u < static_cast<double>(n.colunas)
                && q.v < static_cast<double>(n.linhas))) {
            return false;
        }
        *coluna = static_cast<int64_t>(q.u);
        *linha = static_cast<int64_t>(q.v);
        return true;
    }
    bool celulaDe(int nivel, double x, double y, int64_t* coluna, int64_t* linha) const
    {
        return celulaDe(nivel, emCelulas(nivel, x, y), coluna, linha);
    }
    // The cell of a coordinate in cells along one axis, clamped into the level's `total` cells.
    static int64_t celulaContida(double u, int64_t total)
    {
        if (!(u > 0.0)) {
            return 0;
        }
        return u < static_cast<double>(total) ? static_cast<int64_t>(u) : total - 1;
    }
    // The sixteenth of cell `celula` that holds a coordinate in cells along one axis,
    // ⌊(u − celula)·16⌋ (the subtraction exact), clamped into the cell.
    static int dezesseisAvos(double u, int64_t celula)
    {
        const double q = (u - static_cast<double>(celula)) * 16.0;
        if (!(q > 0.0)) {
            return 0;
        }
        return q < 15.0 ? static_cast<int>(q) : 15; // clamped before the conversion
    }

    // A tile's key: its level and its column and row among the level's tiles (below 2^27 each,
    // as a level has at most 2^31 cells along a side), one key per tile.
    static uint64_t chaveDoLadrilho(int nivel, uint64_t coluna, uint64_t linha)
    {
        return (static_cast<uint64_t>(nivel) << 58) | (coluna << 29) | linha;
    }
    struct LugarDoLadrilho {
        int nivel;
        uint64_t coluna, linha;
    };
    static LugarDoLadrilho lugarDaChave(uint64_t chave)
    {
        constexpr uint64_t kMascara29 = (uint64_t{1} << 29) - 1;
        return {static_cast<int>(chave >> 58), (chave >> 29) & kMascara29, chave & kMascara29};
    }
    // The key of the tile that holds cell (coluna, linha) of a level, and the cell's place in it.
    static uint64_t chave(int nivel, int64_t coluna, int64_t linha)
    {
        return chaveDoLadrilho(nivel, static_cast<uint64_t>(coluna / kLadoDoLadrilho),
            static_cast<uint64_t>(linha / kLadoDoLadrilho));
    }
    static size_t posicao(int64_t coluna, int64_t linha)
    {
        return static_cast<size_t>(linha % kLadoDoLadrilho) * kLadoDoLadrilho
            + static_cast<size_t>(coluna % kLadoDoLadrilho);
    }

    // The tiles that list any triangle: key → tile number.
    using TabelaDeLadrilhos = TabelaAberta<uint64_t, uint32_t>;
    TabelaDeLadrilhos ladrilhosPorChave;
    // A tile: which of its cells list triangles, its first listed cell in `celulas` (the others
    // follow in bit order) and its first vertex copy in `verticesDosLadrilhos`. A wide tile, one
    // with more than 65,536 vertices, lists its triangles in `largas`, with 32-bit vertex numbers.
    struct Ladrilho {
        Ocupadas ocupadas;
        uint32_t primeiraCelula = 0;
        uint32_t primeiroVertice = 0;
        bool largo = false;
    };
    VetorGrande<Ladrilho> ladrilhos;
    // A triangle in a cell: the tile's numbers of its three vertices in the model's order, and its
    // box in sixteenths of the cell, x and y each as first (high nibble) and last sixteenth.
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
    VetorGrande<Ponto3> verticesDosLadrilhos;

    // The cells of the bounded triangles, each triangle in the cells of its own level only: per
    // listed cell the numbers of its triangles, ascending (read from the model, they are asked
    // only where no other triangle holds a point). A tile marks its listed cells, as above; each
    // listed cell has its first number in `inicio`, the next one's being its end.
    struct CelulasLimitadas {
        std::vector<int> ocupados;
        Extensao extensoes[kMaxNiveis];
        TabelaDeGrupos grupos;
        TabelaDeLadrilhos ladrilhosPorChave;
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
            const auto* e = ladrilhosPorChave.procurar(chave(nivel, coluna, linha));
            if (!e) {
                return nullptr;
            }
            const Ladrilho& t = ladrilhos[e->valor];
            const int64_t k = t.ocupadas.ordem(posicao(coluna, linha));
            return k < 0 ? nullptr : &inicio[t.primeira + static_cast<size_t>(k)];
        }
    };
    CelulasLimitadas limitados;

    // The cell (nivel, coluna, linha) when it lists triangles, with its tile; else null.
    const Celula* celula(int nivel, int64_t coluna, int64_t linha, const Ladrilho** l) const
    {
        const auto* e = ladrilhosPorChave.procurar(chave(nivel, coluna, linha));
        if (!e) {
            return nullptr;
        }
        const Ladrilho& t = ladrilhos[e->valor];
        const int64_t k = t.ocupadas.ordem(posicao(coluna, linha));
        if (k < 0) {
            return nullptr;
        }
        *l = &t;
        return &celulas[t.primeiraCelula + static_cast<size_t>(k)];
    }

    // Calls f(A, B, C) for each triangle that the cell lists, in list order, until f answers
    // true; whether it did. With sixteenths qx, qy (0 … 15) of a point, only the triangles whose
    // box holds them; with −1, all.
    template <class F>
    bool paraCada(const Ladrilho& l, const Celula& c, int qx, int qy, F&& f) const
    {
        const Ponto3* v = &verticesDosLadrilhos[l.primeiroVertice];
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

} // namespace Terreno
