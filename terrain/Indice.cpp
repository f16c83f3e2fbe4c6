// The triangle index: where the elevation query and the vertical section find the triangles
// that could hold a point.
//
// Levels. Square cells at levels of side celula0 · 2^L, from the west and south edges (x0, y0)
// of the triangles' vertices less a margin. celula0 follows the model's density (the median
// triangle), so that one stray point far away, or a survey along a diagonal road, leaves the
// cells where the survey is as small as its triangles. A triangle belongs to the lowest level
// where its box spans at most two cells (nivelDaCaixa). It is listed in the cells of that level
// where it could hold a point (its own cells), and beneath them in every cell of a lower level
// that has triangles of its own and where it could hold a point. A query reads the lowest level
// whose cell at its point lists any triangle: every triangle that could hold the point is listed
// there (one of a lower level would have given a lower cell triangles of its own), in ascending
// number, so the first whose test holds the point is the lowest-numbered of all, as a scan of
// every triangle would answer.
//
// Tiles found by hash. Only the cells that list a triangle exist: tiles of 16 × 16 cells, found
// by their key (level, tile column, tile row) in a hash table. A tile marks its listed cells in
// 256 bits, and a listed cell's place among the tile's is a popcount.
//
// Per-tile vertex copies in 16 bits. A tile holds its own copy of the vertices that its cells'
// triangles use, so that a triangle names its vertices in 16 bits and a query reads them from a
// few nearby lines. A wide tile, whose cells use more than 65,536 vertices (long slivers crowding
// a few cells), lists its triangles with 32-bit vertex numbers instead, and no boxes.
//
// Extents and groups, for the section. The vertical section walks the cells near a segment, not
// a point, and a segment can run far across empty ground. So each level also keeps the tile
// columns and rows its tiles span (IndiceMdt::extensoes), and which groups of 64 × 64 tiles hold
// any (IndiceMdt::grupos, a table of its own keyed by the tile (column / 64, row / 64) of the
// same level); the bounded triangles' cells keep both as well. A section clips its segment to a
// level's extent and walks the groups it crosses, the tiles of each group that holds one, and
// the cells of each tile that exists, so that its work follows what it crosses and the ground
// between two far patches costs one lookup a group. The build reads both from the keys of the
// tiles made (medirExtensoes).
//
// Cells of one cache line, boxes in sixteenths. A listed cell is one line: its count, its first
// seven triangles, and where the rest are. Each listed triangle carries its box in sixteenths of
// the cell, and a query loads the vertices only of the triangles whose box holds its point's
// sixteenth. That rests on one invariant: a point that a triangle's test accepts lies in its box
// (CaixaDoTriangulo), and the box's corners and the query's point are mapped to cells and
// sixteenths by one expression (IndiceMdt::emCelulas, then dezesseisAvos), monotone in each
// coordinate, so a point in the box has its sixteenth in the box's (ends beyond the cell clamped
// to it).
//
// Bounded triangles apart. A bounded triangle (CaixaDoTriangulo::limitado: too thin for its test
// to be trusted away from its box) could hold points anywhere in its box, which would list it in
// every cell there. The bounded triangles have cells of their own (IndiceMdt::limitados), each
// in its own level's cells only, asked only when no other triangle holds the point; the
// lowest-numbered of them that holds it answers. The grid sampler answers by the same rule.
//
// The build makes three passes over the triangles: one counts their own cells, one the cells
// beneath those (only triangles above level 0 reach any), one fills the lists in ascending
// number. The lists, made in a plain form (ListasEmObra), are then laid out in tiles (compactar).

#include "IndiceMdt.h"
#include "TesteDoTriangulo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terreno {

namespace {

// Past this many triangles the index is not built, and every query answers false.
constexpr int64_t kMaxTriangulos = int64_t{1} << 27;
// Level 0's cell holds the area of this many median triangles: about 13 listings a cell, 2.3 a
// triangle. Smaller cells cost memory (listings grow as the cells' edges do), larger ones cost
// tests per query.
constexpr double kTriangulosPorCelula = 6.0;
// Cells along a side of level 0 at most.
constexpr double kMaxCelulasPorLado = 2147483647.0;

// The box of the vertices of the model's triangles, and the marks of those vertices.
struct Vertices {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    VetorGrande<char> usado;
};

// The vertices' box and marks; false when a triangle index is out of range or a vertex is not
// finite.
bool lerVertices(const Mdt& mdt, Vertices* v)
{
    const std::vector<Ponto3>& p = mdt.pontos;
    const int64_t nPontos = static_cast<int64_t>(p.size());
    v->usado.assign(p.size(), 0);
    // The vertices are marked first and then read in point order: a pass over the triangles
    // would fetch the points at random.
    for (int i : mdt.triangulos) {
        if (i < 0 || i >= nPontos) {
            return false;
        }
        v->usado[static_cast<size_t>(i)] = 1;
    }
    for (size_t i = 0; i < p.size(); ++i) {
        if (!v->usado[i]) {
            continue;
        }
        const Ponto3& q = p[i];
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
            return false;
        }
        v->minX = std::min(v->minX, q.x);
        v->minY = std::min(v->minY, q.y);
        v->maxX = std::max(v->maxX, q.x);
        v->maxY = std::max(v->maxY, q.y);
    }
    return true;
}

// Every box of a triangle lies within this much of the vertices' box (a folga at razao 1e6 with
// room to spare), so the cells from the box's corner less this cover them all.
double margemDasCaixas(const Vertices& v)
{
    const double lado = std::max(v.maxX - v.minX, v.maxY - v.minY);
    const double escala = std::max(
        {std::fabs(v.minX), std::fabs(v.maxX), std::fabs(v.minY), std::fabs(v.maxY)});
    return 1e-8 * lado + 2e-8 * (lado + escala) + 1e-300;
}

// The side of level 0's cells from the triangles that can hold points: √(kTriangulosPorCelula ×
// their median area), or their median extent when longer, and never below what keeps 2^31 cells
// across the box; 0 without such a triangle.
double celulaDosVertices(const Mdt& mdt, const Vertices& v)
{
    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    VetorGrande<double> areas, lados;
    areas.reserve(tri.size() / 3);
    lados.reserve(tri.size() / 3);
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const Ponto3& A = p[static_cast<size_t>(tri[t])];
        const Ponto3& B = p[static_cast<size_t>(tri[t + 1])];
        const Ponto3& C = p[static_cast<size_t>(tri[t + 2])];
        const double w = wDoTeste(A, B, C);
        if (wSeguraPontos(w)) {
            areas.push_back(0.5 * std::fabs(w));
            lados.push_back(std::max(std::max({A.x, B.x, C.x}) - std::min({A.x, B.x, C.x}),
                std::max({A.y, B.y, C.y}) - std::min({A.y, B.y, C.y})));
        }
    }
    if (areas.empty()) {
        return 0.0;
    }
    const auto mediana = [](VetorGrande<double>& x) {
        const auto meio = x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2);
        std::nth_element(x.begin(), meio, x.end());
        return *meio;
    };
    const double margem = margemDasCaixas(v);
    const double lado = std::max(v.maxX - v.minX, v.maxY - v.minY) + 2.0 * margem;
    // Long thin triangles (a road's sections, survey lines) would be listed in many cells of
    // their area's size: the cell is at least their median extent.
    double celula = std::max(std::sqrt(kTriangulosPorCelula * mediana(areas)), mediana(lados));
    celula = std::max(celula, lado / (kMaxCelulasPorLado - 2.0));
    return std::isfinite(celula) && celula > 0.0 ? celula : 0.0;
}

// Cells of a box at a level: [c0, c1] × [r0, r1], clamped into the level's cells.
struct CelulasDaCaixa {
    int64_t c0, c1, r0, r1;
};

CelulasDaCaixa celulasDaCaixa(const IndiceMdt& ind, int nivel, const CaixaDoTriangulo& c)
{
    const IndiceMdt::Nivel& n = ind.niveis[nivel];
    const IndiceMdt::EmCelulas a = ind.emCelulas(nivel, c.x0, c.y0);
    const IndiceMdt::EmCelulas b = ind.emCelulas(nivel, c.x1, c.y1);
    return {IndiceMdt::celulaContida(a.u, n.colunas), IndiceMdt::celulaContida(b.u, n.colunas),
        IndiceMdt::celulaContida(a.v, n.linhas), IndiceMdt::celulaContida(b.v, n.linhas)};
}

// The listings of one grid while it is built, in a plain form: per tile, in the order the tiles
// were made, its cells' kCelulasPorLadrilho + 1 offsets into `listas` (or `numeros`) from
// kCelulasPorLadrilho + 1 places per tile before it in `inicio`; the main grid lists its
// triangles as the model's point numbers, the bounded triangles' grid as triangle numbers.
struct ListasEmObra {
    std::vector<int> ocupados;
    IndiceMdt::TabelaDeLadrilhos ladrilhosPorChave;
    std::vector<uint64_t> chaves; // of the tiles, in the order they were made
    VetorGrande<uint32_t> inicio;
    VetorGrande<IndiceMdt::Trio32> listas;
    VetorGrande<uint32_t> numeros;

    static constexpr size_t kPorLadrilho = kCelulasPorLadrilho + 1;

    // The tile's number, the tile made when new.
    uint32_t ladrilho(uint64_t chave)
    {
        const auto [e, novo] = ladrilhosPorChave.incluir(chave);
        if (novo) {
            e->valor = static_cast<uint32_t>(chaves.size());
            chaves.push_back(chave);
            inicio.resize(inicio.size() + kPorLadrilho, 0);
        }
        return e->valor;
    }

    // The offsets of the cell's list (begin, end) in `inicio`, or null when no tile holds it.
    const uint32_t* celula(int nivel, int64_t coluna, int64_t linha) const
    {
        const auto* e = ladrilhosPorChave.procurar(IndiceMdt::chave(nivel, coluna, linha));
        return e ? &inicio[e->valor * kPorLadrilho + IndiceMdt::posicao(coluna, linha)] : nullptr;
    }

    const uint32_t* offsets(size_t ladrilho) const { return &inicio[ladrilho * kPorLadrilho]; }
    uint32_t* offsets(size_t ladrilho) { return &inicio[ladrilho * kPorLadrilho]; }
};

// The cells of one grid while they are made, and the cells that list each triangle: its own
// cells and, in the grid that descends (the main one), the cells beneath them that have
// triangles of their own (existing cells) where it could hold a point.
class Celulas {
public:
    Celulas(const IndiceMdt& ind, ListasEmObra& g, bool desce) : ind_(ind), g_(g), desce_(desce) { }

    // Counting pass of the own cells, which makes their tiles and marks them existing.
    void contarProprias(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, int64_t* listagens)
    {
        proprias(A, B, C, caixa, [&](int nivel, int64_t c, int64_t r) {
            const uint32_t l = g_.ladrilho(IndiceMdt::chave(nivel, c, r));
            if (existe_.size() < 4 * (size_t{l} + 1)) {
                existe_.resize(4 * (size_t{l} + 1), 0);
            }
            const size_t k = IndiceMdt::posicao(c, r);
            existe_[4 * size_t{l} + k / 64] |= uint64_t{1} << (k % 64);
            ++g_.offsets(l)[k + 1];
            ocupado_[nivel] = true;
            ++*listagens;
        });
    }

    // Once every own cell is known: the tiles of each level with an existing cell of a lower
    // level beneath them.
    void marcarCobertos()
    {
        for (const uint64_t chave : g_.chaves) {
            const IndiceMdt::LugarDoLadrilho t = IndiceMdt::lugarDaChave(chave);
            for (int acima = t.nivel + 1; acima < kMaxNiveis; ++acima) {
                const int d = acima - t.nivel;
                const uint64_t chaveAcima
                    = IndiceMdt::chaveDoLadrilho(acima, t.coluna >> d, t.linha >> d);
                if (!cobertos_.incluir(chaveAcima).second) {
                    break; // and so are the tiles above it
                }
            }
        }
    }

    // Counting pass of the cells beneath the own cells.
    void contarAbaixo(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, int64_t* listagens)
    {
        todas(A, B, C, caixa, [&](size_t onde, bool propria, int, int64_t, int64_t) {
            if (!propria) {
                ++g_.inicio[onde + 1];
                ++*listagens;
            }
            return true;
        });
    }

    // Turns the counts into offsets; the listings' total.
    uint32_t somar()
    {
        uint32_t total = 0;
        for (size_t l = 0; l < g_.chaves.size(); ++l) {
            uint32_t* o = g_.offsets(l);
            o[0] = total;
            for (int c = 1; c <= kCelulasPorLadrilho; ++c) {
                total += o[c];
                o[c] = total;
            }
        }
        for (int nivel = 0; nivel < kMaxNiveis; ++nivel) {
            if (ocupado_[nivel]) {
                g_.ocupados.push_back(nivel);
            }
        }
        return total;
    }

    // Filling pass, triangles in ascending number: each cell's next free place is kept in its
    // offset, which ends at the next cell's start; terminar moves them back one place. With
    // `caixas`, each listing's box in sixteenths of its cell (IndiceMdt::Entrada).
    void preencher(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, const IndiceMdt::Trio32& lista, uint32_t numero,
        VetorGrande<uint16_t>* caixas)
    {
        todas(A, B, C, caixa, [&](size_t onde, bool, int nivel, int64_t c, int64_t r) {
            const uint32_t k = g_.inicio[onde]++;
            if (g_.numeros.empty()) {
                g_.listas[k] = lista;
            } else {
                g_.numeros[k] = numero;
            }
            if (caixas) {
                const IndiceMdt::EmCelulas a = ind_.emCelulas(nivel, caixa.x0, caixa.y0);
                const IndiceMdt::EmCelulas b = ind_.emCelulas(nivel, caixa.x1, caixa.y1);
                const auto nibbles = [](double de, double ate, int64_t celula) {
                    return (IndiceMdt::dezesseisAvos(de, celula) << 4)
                        | IndiceMdt::dezesseisAvos(ate, celula);
                };
                (*caixas)[k]
                    = static_cast<uint16_t>((nibbles(a.u, b.u, c) << 8) | nibbles(a.v, b.v, r));
            }
            return true;
        });
    }

    void terminar()
    {
        for (size_t l = 0; l < g_.chaves.size(); ++l) {
            uint32_t* o = g_.offsets(l);
            for (int c = kCelulasPorLadrilho; c > 0; --c) {
                o[c] = o[c - 1];
            }
            o[0] = l == 0 ? 0 : g_.offsets(l - 1)[kCelulasPorLadrilho];
        }
    }

private:
    // Calls f(place in `inicio`, own, nivel, c, r) for every cell that lists the triangle; f
    // answers whether the cells beneath an own cell are wanted.
    template <class F>
    void todas(const Ponto3& A, const Ponto3& B, const Ponto3& C, const CaixaDoTriangulo& caixa,
        F&& f) const
    {
        const bool desce = desce_ && nivelDaCaixa(caixa, ind_.celula0) > 0;
        const FiltroTriangulo filtro(A, B, C);
        proprias(A, B, C, caixa, [&](int nivel, int64_t c, int64_t r) {
            const size_t onde = static_cast<size_t>(g_.celula(nivel, c, r) - g_.inicio.data());
            if (f(onde, true, nivel, c, r) && desce) {
                abaixo(filtro, nivel, c, r, [&](size_t baixo, int nb, int64_t cb, int64_t rb) {
                    f(baixo, false, nb, cb, rb);
                });
            }
        });
    }

    // Whether the cell has triangles of its own; its place in `inicio` then.
    bool existe(int nivel, int64_t c, int64_t r, size_t* onde) const
    {
        const uint32_t* o = g_.celula(nivel, c, r);
        if (!o) {
            return false;
        }
        *onde = static_cast<size_t>(o - g_.inicio.data());
        const size_t l = *onde / ListasEmObra::kPorLadrilho;
        const size_t k = *onde % ListasEmObra::kPorLadrilho;
        return (existe_[4 * l + k / 64] >> (k % 64)) & 1u;
    }

    // The cell's box at its level, widened by the rounding of the mapping: the points that a
    // query maps to the cell lie in it.
    void caixaDaCelula(int nivel, int64_t c, int64_t r, double* x0, double* x1, double* y0,
        double* y1) const
    {
        const IndiceMdt::Nivel& n = ind_.niveis[nivel];
        const double celula = 1.0 / n.inverso;
        const double margem = 1e-6 * celula
            + 1e-12
                * (std::fabs(ind_.x0) + std::fabs(ind_.y0)
                    + static_cast<double>(n.colunas + n.linhas) * celula);
        *x0 = ind_.x0 + static_cast<double>(c) * celula - margem;
        *x1 = ind_.x0 + static_cast<double>(c + 1) * celula + margem;
        *y0 = ind_.y0 + static_cast<double>(r) * celula - margem;
        *y1 = ind_.y0 + static_cast<double>(r + 1) * celula + margem;
    }

    // The own cells: those of its level over its box where it could hold a point.
    template <class F>
    void proprias(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, F&& f) const
    {
        const int nivel = nivelDaCaixa(caixa, ind_.celula0);
        const CelulasDaCaixa cc = celulasDaCaixa(ind_, nivel, caixa);
        if (cc.c0 == cc.c1 && cc.r0 == cc.r1) {
            f(nivel, cc.c0, cc.r0);
            return;
        }
        const FiltroTriangulo filtro(A, B, C);
        for (int64_t r = cc.r0; r <= cc.r1; ++r) {
            for (int64_t c = cc.c0; c <= cc.c1; ++c) {
                double x0, x1, y0, y1;
                caixaDaCelula(nivel, c, r, &x0, &x1, &y0, &y1);
                if (filtro.podeConter(x0, x1, y0, y1)) {
                    f(nivel, c, r);
                }
            }
        }
    }

    // The existing cells beneath cell (nivel, c, r) where the triangle could hold a point: the
    // four cells of the level below that nest in it, and theirs in turn, wherever a tile holds
    // an existing cell beneath them. At most kMaxNiveis deep.
    template <class F>
    void abaixo(const FiltroTriangulo& filtro, int nivel, int64_t c, int64_t r, F&& f) const
    {
        if (nivel == 0 || !cobertos_.procurar(IndiceMdt::chave(nivel, c, r))) {
            return;
        }
        const IndiceMdt::Nivel& n = ind_.niveis[nivel - 1];
        for (int64_t j = 0; j < 2; ++j) {
            for (int64_t i = 0; i < 2; ++i) {
                const int64_t cb = 2 * c + i, rb = 2 * r + j;
                if (cb >= n.colunas || rb >= n.linhas) {
                    continue;
                }
                double x0, x1, y0, y1;
                caixaDaCelula(nivel - 1, cb, rb, &x0, &x1, &y0, &y1);
                if (!filtro.podeConter(x0, x1, y0, y1)) {
                    continue;
                }
                size_t onde;
                if (existe(nivel - 1, cb, rb, &onde)) {
                    f(onde, nivel - 1, cb, rb);
                }
                abaixo(filtro, nivel - 1, cb, rb, f);
            }
        }
    }

    const IndiceMdt& ind_;
    ListasEmObra& g_;
    const bool desce_;
    VetorGrande<uint64_t> existe_;  // 256 bits a tile: its existing cells
    TabelaAberta<uint64_t> cobertos_; // tiles with an existing cell of a lower level beneath
    bool ocupado_[kMaxNiveis] = {};
};

// Laying out the main grid (compactar): each tile's vertices in the order its cells first use
// them, numbered through `local` while `marca` holds the tile's number.
struct NumeracaoLocal {
    VetorGrande<uint32_t> marca;
    VetorGrande<uint32_t> local;
    std::vector<uint32_t> usados;
};

// The tiles' listed cells and their first cells; the cells' total.
size_t marcarCelulas(const ListasEmObra& g, IndiceMdt& ind)
{
    ind.ladrilhos.resize(g.chaves.size());
    size_t nCelulas = 0;
    for (size_t l = 0; l < g.chaves.size(); ++l) {
        const uint32_t* o = g.offsets(l);
        IndiceMdt::Ladrilho& t = ind.ladrilhos[l];
        t.primeiraCelula = static_cast<uint32_t>(nCelulas);
        for (int k = 0; k < kCelulasPorLadrilho; ++k) {
            if (o[k + 1] > o[k]) {
                t.ocupadas.marcar(static_cast<size_t>(k));
            }
        }
        nCelulas += t.ocupadas.contar();
    }
    return nCelulas;
}

// Marks the wide tiles and reserves the vertex copies and the lists beyond the cells, counted
// first so that each is allocated once.
void reservarCopias(const ListasEmObra& g, NumeracaoLocal& nl, IndiceMdt& ind)
{
    size_t nVertices = 0, nExcessos = 0, nLargas = 0;
    for (size_t l = 0; l < g.chaves.size(); ++l) {
        const uint32_t* o = g.offsets(l);
        size_t doLadrilho = 0;
        for (uint32_t k = o[0]; k < o[kCelulasPorLadrilho]; ++k) {
            for (const uint32_t v : g.listas[k].v) {
                doLadrilho += nl.marca[v] != l;
                nl.marca[v] = static_cast<uint32_t>(l);
            }
        }
        nVertices += doLadrilho;
        IndiceMdt::Ladrilho& t = ind.ladrilhos[l];
        t.largo = doLadrilho > 65536;
        for (int k = 0; k < kCelulasPorLadrilho; ++k) {
            const uint32_t n = o[k + 1] - o[k];
            if (t.largo) {
                nLargas += n;
            } else if (n > static_cast<uint32_t>(IndiceMdt::kNaCelula)) {
                nExcessos += n - static_cast<uint32_t>(IndiceMdt::kNaCelula);
            }
        }
    }
    std::fill(nl.marca.begin(), nl.marca.end(), UINT32_MAX);
    ind.verticesDosLadrilhos.reserve(nVertices);
    ind.excessos.reserve(nExcessos);
    ind.largas.reserve(nLargas);
}

// Tile l's copy of its vertices, numbered in `nl.local`.
void copiarVertices(const Mdt& mdt, const ListasEmObra& g, size_t l, NumeracaoLocal& nl,
    IndiceMdt& ind)
{
    const uint32_t* o = g.offsets(l);
    ind.ladrilhos[l].primeiroVertice = static_cast<uint32_t>(ind.verticesDosLadrilhos.size());
    nl.usados.clear();
    for (uint32_t k = o[0]; k < o[kCelulasPorLadrilho]; ++k) {
        for (const uint32_t v : g.listas[k].v) {
            if (nl.marca[v] != l) {
                nl.marca[v] = static_cast<uint32_t>(l);
                nl.local[v] = static_cast<uint32_t>(nl.usados.size());
                nl.usados.push_back(v);
            }
        }
    }
    for (const uint32_t v : nl.usados) {
        ind.verticesDosLadrilhos.push_back(mdt.pontos[v]);
    }
}

// Tile l's listed cells, their triangles named by the tile's vertex numbers.
void preencherCelulas(const ListasEmObra& g, const VetorGrande<uint16_t>& caixas, size_t l,
    const NumeracaoLocal& nl, IndiceMdt& ind)
{
    const uint32_t* o = g.offsets(l);
    const IndiceMdt::Ladrilho& t = ind.ladrilhos[l];
    const auto local = [&](uint32_t v) { return nl.local[v]; };
    uint32_t celula = t.primeiraCelula;
    for (int k = 0; k < kCelulasPorLadrilho; ++k) {
        if (o[k + 1] == o[k]) {
            continue;
        }
        IndiceMdt::Celula& c = ind.celulas[celula++];
        c.n = o[k + 1] - o[k];
        c.resto = static_cast<uint32_t>(t.largo ? ind.largas.size() : ind.excessos.size());
        for (uint32_t j = 0; j < c.n; ++j) {
            const IndiceMdt::Trio32& tri = g.listas[o[k] + j];
            if (t.largo) {
                ind.largas.push_back({{local(tri.v[0]), local(tri.v[1]), local(tri.v[2])}});
                continue;
            }
            const uint16_t caixa = caixas[o[k] + j];
            const IndiceMdt::Entrada e{{static_cast<uint16_t>(local(tri.v[0])),
                                           static_cast<uint16_t>(local(tri.v[1])),
                                           static_cast<uint16_t>(local(tri.v[2]))},
                static_cast<uint8_t>(caixa >> 8), static_cast<uint8_t>(caixa & 0xff)};
            if (j < static_cast<uint32_t>(IndiceMdt::kNaCelula)) {
                c.e[j] = e;
            } else {
                ind.excessos.push_back(e);
            }
        }
    }
}

// The main grid, made in the plain form, laid out in tiles of their own vertices and one-line
// cells.
void compactar(const Mdt& mdt, ListasEmObra& g, const VetorGrande<uint16_t>& caixas,
    IndiceMdt& ind)
{
    ind.ladrilhosPorChave = std::move(g.ladrilhosPorChave);
    ind.celulas.resize(marcarCelulas(g, ind));
    NumeracaoLocal nl;
    nl.marca.assign(mdt.pontos.size(), UINT32_MAX);
    nl.local.assign(mdt.pontos.size(), 0);
    reservarCopias(g, nl, ind);
    for (size_t l = 0; l < g.chaves.size(); ++l) {
        copiarVertices(mdt, g, l, nl, ind);
        preencherCelulas(g, caixas, l, nl, ind);
    }
    ind.ocupados = g.ocupados;
}

// The bounded triangles' grid: its listed cells only.
void compactarLimitados(ListasEmObra& g, IndiceMdt& ind)
{
    IndiceMdt::CelulasLimitadas& f = ind.limitados;
    f.ocupados = g.ocupados;
    f.ladrilhosPorChave = std::move(g.ladrilhosPorChave);
    f.ladrilhos.resize(g.chaves.size());
    // Tiles in the order they were made, as their lists are laid out: a listed cell's list ends
    // where the next listed cell's begins.
    for (size_t l = 0; l < g.chaves.size(); ++l) {
        const uint32_t* o = g.offsets(l);
        IndiceMdt::CelulasLimitadas::Ladrilho& t = f.ladrilhos[l];
        t.primeira = static_cast<uint32_t>(f.inicio.size());
        for (int k = 0; k < kCelulasPorLadrilho; ++k) {
            if (o[k + 1] > o[k]) {
                t.ocupadas.marcar(static_cast<size_t>(k));
                f.inicio.push_back(o[k]);
            }
        }
        t.ocupadas.contar();
    }
    f.inicio.push_back(static_cast<uint32_t>(g.numeros.size()));
    f.numeros = std::move(g.numeros);
}

const Ponto3& verticeDe(const Mdt& mdt, int64_t t, int j)
{
    return mdt.pontos[static_cast<size_t>(mdt.triangulos[static_cast<size_t>(3 * t + j)])];
}

// Calls f(t, A, B, C, box, grid) for each triangle that can hold a point, in ascending number,
// with the grid that lists it: the bounded triangles' own, or the main one. The vertices are read
// at random, so they are fetched a few triangles ahead.
template <class F>
void percorrerTriangulos(const Mdt& mdt, Celulas& principal, Celulas& limitadas, F&& f)
{
    constexpr int64_t kAdiante = 8;
    const int64_t nTriangulos = static_cast<int64_t>(mdt.triangulos.size() / 3);
    for (int64_t t = 0; t < nTriangulos; ++t) {
        if (t + kAdiante < nTriangulos) {
            for (int j = 0; j < 3; ++j) {
                __builtin_prefetch(&verticeDe(mdt, t + kAdiante, j));
            }
        }
        const Ponto3 &A = verticeDe(mdt, t, 0), &B = verticeDe(mdt, t, 1),
                     &C = verticeDe(mdt, t, 2);
        const CaixaDoTriangulo caixa = caixaDoTriangulo(A, B, C);
        if (caixa.valido) {
            f(t, A, B, C, caixa, caixa.limitado ? limitadas : principal);
        }
    }
}

// The counting passes, each cell's count one place after it: the own cells of every triangle,
// then the cells beneath of those above level 0 (only they reach lower cells). False when the
// listings would not fit 32-bit offsets.
bool contarListagens(const Mdt& mdt, const IndiceMdt& ind, Celulas& principal, Celulas& limitadas)
{
    int64_t listagens = 0;
    std::vector<int64_t> altos;
    percorrerTriangulos(mdt, principal, limitadas,
        [&](int64_t t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
            const CaixaDoTriangulo& caixa, Celulas& celulas) {
            celulas.contarProprias(A, B, C, caixa, &listagens);
            if (&celulas == &principal && nivelDaCaixa(caixa, ind.celula0) > 0) {
                altos.push_back(t);
            }
        });
    principal.marcarCobertos();
    for (const int64_t t : altos) {
        const Ponto3 &A = verticeDe(mdt, t, 0), &B = verticeDe(mdt, t, 1),
                     &C = verticeDe(mdt, t, 2);
        principal.contarAbaixo(A, B, C, caixaDoTriangulo(A, B, C), &listagens);
    }
    return listagens < std::numeric_limits<uint32_t>::max();
}

// The filling pass, triangles in ascending number, each listing as the model's point numbers
// (the bounded triangles' as triangle numbers), into lists sized by the counts.
void preencherListagens(const Mdt& mdt, Celulas& principal, Celulas& limitadas,
    VetorGrande<uint16_t>& caixas)
{
    percorrerTriangulos(mdt, principal, limitadas,
        [&](int64_t t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
            const CaixaDoTriangulo& caixa, Celulas& celulas) {
            IndiceMdt::Trio32 lista;
            for (int j = 0; j < 3; ++j) {
                lista.v[j] = static_cast<uint32_t>(mdt.triangulos[static_cast<size_t>(3 * t + j)]);
            }
            celulas.preencher(A, B, C, caixa, lista, static_cast<uint32_t>(t),
                &celulas == &principal ? &caixas : nullptr);
        });
    principal.terminar();
    limitadas.terminar();
}

// Whether the model's index was built from the model's current lists.
bool indiceAtual(const Mdt& mdt)
{
    const IndiceMdt* i = mdt.indice.get();
    return i && i->nPontos == static_cast<int64_t>(mdt.pontos.size())
        && i->nTriangulos == static_cast<int64_t>(mdt.triangulos.size() / 3)
        && i->dadosPontos == mdt.pontos.data() && i->dadosTriangulos == mdt.triangulos.data();
}

// A new, empty index in the model's cache, stamped with the model's lists.
IndiceMdt& novoIndice(const Mdt& mdt)
{
    auto indice = std::make_shared<IndiceMdt>();
    indice->nPontos = static_cast<int64_t>(mdt.pontos.size());
    indice->nTriangulos = static_cast<int64_t>(mdt.triangulos.size() / 3);
    indice->dadosPontos = mdt.pontos.data();
    indice->dadosTriangulos = mdt.triangulos.data();
    mdt.indice = indice;
    return *indice;
}

// The levels' cells over the vertices' box; false without a triangle that can hold a point.
bool disporNiveis(const Mdt& mdt, const Vertices& vertices, IndiceMdt& ind)
{
    ind.celula0 = celulaDosVertices(mdt, vertices);
    if (!(ind.celula0 > 0.0)) {
        return false;
    }
    const double margem = margemDasCaixas(vertices);
    ind.x0 = vertices.minX - margem;
    ind.y0 = vertices.minY - margem;
    const double largura = vertices.maxX - vertices.minX + 2.0 * margem;
    const double altura = vertices.maxY - vertices.minY + 2.0 * margem;
    double lado = ind.celula0;
    for (IndiceMdt::Nivel& n : ind.niveis) {
        n.inverso = 1.0 / lado;
        n.colunas = static_cast<int64_t>(largura * n.inverso) + 1;
        n.linhas = static_cast<int64_t>(altura * n.inverso) + 1;
        lado *= 2.0;
    }
    return true;
}

// Each level's extent in tiles and its groups of tiles, from the keys of the tiles that exist.
void medirExtensoes(const std::vector<uint64_t>& chaves, IndiceMdt::Extensao* extensoes,
    IndiceMdt::TabelaDeGrupos* grupos)
{
    constexpr uint64_t G = IndiceMdt::kLadoDoGrupo;
    for (const uint64_t chave : chaves) {
        const IndiceMdt::LugarDoLadrilho l = IndiceMdt::lugarDaChave(chave);
        grupos->incluir(IndiceMdt::chaveDoLadrilho(l.nivel, l.coluna / G, l.linha / G));
        IndiceMdt::Extensao& e = extensoes[l.nivel];
        const int64_t coluna = static_cast<int64_t>(l.coluna);
        const int64_t linha = static_cast<int64_t>(l.linha);
        e.c0 = std::min(e.c0, coluna);
        e.c1 = std::max(e.c1, coluna);
        e.r0 = std::min(e.r0, linha);
        e.r1 = std::max(e.r1, linha);
    }
}

// Every triangle listed, in the main grid or the bounded triangles' own; false when the
// listings exceed the index's bounds.
bool listarTriangulos(const Mdt& mdt, IndiceMdt& ind)
{
    ListasEmObra plana, planaLimitados;
    Celulas principal(ind, plana, true);
    Celulas limitadas(ind, planaLimitados, false);
    if (!contarListagens(mdt, ind, principal, limitadas)) {
        return false;
    }
    const uint32_t total = principal.somar();
    const uint32_t totalLimitados = limitadas.somar();
    plana.listas.resize(total);
    VetorGrande<uint16_t> caixas(total);
    planaLimitados.numeros.resize(totalLimitados);
    preencherListagens(mdt, principal, limitadas, caixas);
    medirExtensoes(plana.chaves, ind.extensoes, &ind.grupos);
    medirExtensoes(planaLimitados.chaves, ind.limitados.extensoes, &ind.limitados.grupos);
    compactar(mdt, plana, caixas, ind);
    compactarLimitados(planaLimitados, ind);
    return true;
}

// The first triangle of the cell (nivel, c, r) whose test holds the point: whether there is
// one; false also when the cell lists nothing.
bool noLimitado(const Mdt& mdt, const IndiceMdt& ind, int nivel, int64_t c, int64_t r,
    double px, double py, double* z, uint32_t* numero)
{
    const uint32_t* o = ind.limitados.celula(nivel, c, r);
    if (!o) {
        return false;
    }
    for (uint32_t k = o[0]; k < o[1]; ++k) {
        const uint32_t t = ind.limitados.numeros[k];
        const Ponto3& A = mdt.pontos[static_cast<size_t>(mdt.triangulos[3 * size_t{t}])];
        const Ponto3& B = mdt.pontos[static_cast<size_t>(mdt.triangulos[3 * size_t{t} + 1])];
        const Ponto3& C = mdt.pontos[static_cast<size_t>(mdt.triangulos[3 * size_t{t} + 2])];
        const CaixaDoTriangulo caixa = caixaDoTriangulo(A, B, C);
        if (px >= caixa.x0 && px <= caixa.x1 && py >= caixa.y0 && py <= caixa.y1
            && cotaNoTriangulo(A, B, C, px, py, z)) {
            *numero = t;
            return true;
        }
    }
    return false;
}

} // namespace

bool tamanhoIndexavel(const Mdt& mdt)
{
    const int64_t nTriangulos = static_cast<int64_t>(mdt.triangulos.size() / 3);
    return nTriangulos > 0 && nTriangulos <= kMaxTriangulos
        && mdt.pontos.size() < (size_t{1} << 31);
}

bool indexavel(const Mdt& mdt)
{
    Vertices v;
    return tamanhoIndexavel(mdt) && lerVertices(mdt, &v);
}

const IndiceMdt& indiceDe(const Mdt& mdt)
{
    if (indiceAtual(mdt)) {
        return *mdt.indice;
    }
    IndiceMdt& ind = novoIndice(mdt);
    Vertices vertices;
    if (!tamanhoIndexavel(mdt) || !lerVertices(mdt, &vertices)) {
        return ind;
    }
    vertices.usado = {};
    ind.valido = disporNiveis(mdt, vertices, ind) && listarTriangulos(mdt, ind);
    return ind;
}

bool cotaEm(const Mdt& mdt, const QPointF& p, double* z)
{
    if (mdt.triangulos.size() < 3) {
        return false;
    }
    const double px = p.x();
    const double py = p.y();
    if (!std::isfinite(px) || !std::isfinite(py)) {
        return false;
    }
    const IndiceMdt& ind = indiceDe(mdt);
    if (!ind.valido) {
        return false;
    }
    // The lowest level whose cell here lists a triangle: that list holds every triangle that
    // could hold the point.
    for (const int nivel : ind.ocupados) {
        const IndiceMdt::EmCelulas q = ind.emCelulas(nivel, px, py);
        int64_t c, r;
        if (!ind.celulaDe(nivel, q, &c, &r)) {
            continue;
        }
        const IndiceMdt::Ladrilho* l;
        const IndiceMdt::Celula* celula = ind.celula(nivel, c, r, &l);
        if (!celula) {
            continue;
        }
        if (ind.paraCada(*l, *celula, IndiceMdt::dezesseisAvos(q.u, c),
                IndiceMdt::dezesseisAvos(q.v, r),
                [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
                    return cotaNoTriangulo(A, B, C, px, py, z);
                })) {
            return true;
        }
        break;
    }
    // Else the lowest-numbered bounded triangle that holds it, from the cells of every level.
    uint32_t melhor = UINT32_MAX;
    double zMelhor = 0.0;
    for (const int nivel : ind.limitados.ocupados) {
        int64_t c, r;
        double zAqui;
        uint32_t numero;
        if (ind.celulaDe(nivel, px, py, &c, &r)
            && noLimitado(mdt, ind, nivel, c, r, px, py, &zAqui, &numero) && numero < melhor) {
            melhor = numero;
            zMelhor = zAqui;
        }
    }
    if (melhor == UINT32_MAX) {
        return false;
    }
    if (z) {
        *z = zMelhor;
    }
    return true;
}

} // namespace Terreno
