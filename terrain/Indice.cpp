#include "TerrenoInterno.h"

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
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        if (std::fabs(w) >= 1e-15) {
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
struct Faixa {
    int64_t c0, c1, r0, r1;
};

Faixa faixaDaCaixa(const IndiceMdt& ind, int nivel, const CaixaDoTriangulo& c)
{
    const IndiceMdt::Nivel& n = ind.niveis[nivel];
    const auto emCelulas = [](double v, int64_t total) {
        if (!(v > 0.0)) {
            return int64_t{0};
        }
        return v < static_cast<double>(total) ? static_cast<int64_t>(v) : total - 1;
    };
    return {emCelulas((c.x0 - ind.x0) * n.inverso, n.colunas),
        emCelulas((c.x1 - ind.x0) * n.inverso, n.colunas),
        emCelulas((c.y0 - ind.y0) * n.inverso, n.linhas),
        emCelulas((c.y1 - ind.y0) * n.inverso, n.linhas)};
}

// A grid while it is built: per tile, its cells' kCelulasPorLadrilho + 1 offsets into `listas`
// from `inicio[ladrilho]` (`Chave::ladrilho`), and the lists as the model's point numbers.
struct GradePlana {
    std::vector<int> ocupados;
    VetorGrande<IndiceMdt::Chave> tabela;
    uint64_t mascara = 0;
    VetorGrande<uint32_t> inicio;
    VetorGrande<IndiceMdt::Trio32> listas;
    VetorGrande<uint32_t> numeros;

    // The offsets of the cell's list (begin, end) in `inicio`, or null when no tile holds it.
    uint32_t* celula(int nivel, int64_t coluna, int64_t linha)
    {
        const IndiceMdt::Chave* c
            = IndiceMdt::procurar(tabela, mascara, IndiceMdt::chave(nivel, coluna, linha));
        return c ? &inicio[c->ladrilho + IndiceMdt::posicao(coluna, linha)] : nullptr;
    }
    const uint32_t* celula(int nivel, int64_t coluna, int64_t linha) const
    {
        return const_cast<GradePlana*>(this)->celula(nivel, coluna, linha);
    }
};

// An open-addressing table of 64-bit keys (never the all-ones key), growing at half full.
// Ladrilhos keeps a grid's tiles in it; ConjuntoDeChaves only keys.
class ConjuntoDeChaves {
public:
    ConjuntoDeChaves() : slots_(1024, IndiceMdt::kVazio) { }

    // False when the key was there already.
    bool incluir(uint64_t chave)
    {
        uint64_t s = IndiceMdt::espalhar(chave) & (slots_.size() - 1);
        for (; slots_[s] != IndiceMdt::kVazio; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s] == chave) {
                return false;
            }
        }
        slots_[s] = chave;
        if (2 * ++n_ > slots_.size()) {
            VetorGrande<uint64_t> velhos(2 * slots_.size(), IndiceMdt::kVazio);
            velhos.swap(slots_);
            n_ = 0;
            for (const uint64_t k : velhos) {
                if (k != IndiceMdt::kVazio) {
                    incluir(k);
                }
            }
        }
        return true;
    }

    bool contem(uint64_t chave) const
    {
        for (uint64_t s = IndiceMdt::espalhar(chave) & (slots_.size() - 1);
             slots_[s] != IndiceMdt::kVazio; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s] == chave) {
                return true;
            }
        }
        return false;
    }

private:
    VetorGrande<uint64_t> slots_;
    size_t n_ = 0;
};

class Ladrilhos {
public:
    explicit Ladrilhos(GradePlana& g) : g_(g)
    {
        g_.tabela.assign(1024, IndiceMdt::Chave{});
        g_.mascara = 1023;
    }

    // The tile's number, the tile made when new.
    uint32_t obter(uint64_t chave)
    {
        uint64_t s = IndiceMdt::espalhar(chave) & g_.mascara;
        for (;; s = (s + 1) & g_.mascara) {
            IndiceMdt::Chave& l = g_.tabela[s];
            if (l.chave == chave) {
                return l.ladrilho / (kCelulasPorLadrilho + 1);
            }
            if (l.chave == IndiceMdt::kVazio) {
                break;
            }
        }
        const uint32_t numero = static_cast<uint32_t>(chaves_.size());
        g_.tabela[s] = {chave, numero * (kCelulasPorLadrilho + 1)};
        g_.inicio.resize(g_.inicio.size() + kCelulasPorLadrilho + 1, 0);
        chaves_.push_back(chave);
        if (2 * chaves_.size() > g_.tabela.size()) {
            crescer();
        }
        return numero;
    }

    const std::vector<uint64_t>& chaves() const { return chaves_; }

private:
    void crescer()
    {
        VetorGrande<IndiceMdt::Chave> velha;
        velha.swap(g_.tabela);
        g_.tabela.assign(2 * velha.size(), IndiceMdt::Chave{});
        g_.mascara = g_.tabela.size() - 1;
        for (const IndiceMdt::Chave& l : velha) {
            if (l.chave == IndiceMdt::kVazio) {
                continue;
            }
            uint64_t s = IndiceMdt::espalhar(l.chave) & g_.mascara;
            while (g_.tabela[s].chave != IndiceMdt::kVazio) {
                s = (s + 1) & g_.mascara;
            }
            g_.tabela[s] = l;
        }
    }

    GradePlana& g_;
    std::vector<uint64_t> chaves_;
};

// The cells of one grid while they are made, and the cells that list each triangle. A triangle
// is listed in the cells of its own level where it could hold a point (its own cells) and, in
// the grid that descends, also in every cell of a lower level beneath those that has triangles
// of its own (an existing cell) and where it could hold a point. A query reads the lowest level
// whose cell at its point exists: any triangle that could hold the point is listed there (one of
// a lower level would have made a lower cell exist), so the cell's list, in ascending number,
// gives the lowest-numbered triangle that holds the point, as a scan of every triangle would.
class Celulas {
public:
    Celulas(const IndiceMdt& ind, GradePlana& g, bool desce)
        : ind_(ind), g_(g), ladrilhos_(g), desce_(desce)
    {
    }

    // Counting pass of the own cells, which makes their tiles and marks them existing.
    void contarProprias(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, int64_t* listagens)
    {
        proprias(A, B, C, caixa, [&](int nivel, int64_t c, int64_t r) {
            const uint32_t l = ladrilhos_.obter(IndiceMdt::chave(nivel, c, r));
            if (existe_.size() < 4 * (size_t{l} + 1)) {
                existe_.resize(4 * (size_t{l} + 1), 0);
            }
            const size_t k = IndiceMdt::posicao(c, r);
            existe_[4 * size_t{l} + k / 64] |= uint64_t{1} << (k % 64);
            ++g_.inicio[size_t{l} * (kCelulasPorLadrilho + 1) + k + 1];
            ocupado_[nivel] = true;
            ++*listagens;
        });
    }

    // Once every own cell is known: the tiles of each level with an existing cell of a lower
    // level beneath them.
    void marcarCobertos()
    {
        for (const uint64_t chave : ladrilhos_.chaves()) {
            const int nivel = static_cast<int>(chave >> 58);
            const uint64_t coluna = (chave >> 29) & kMascara29;
            const uint64_t linha = chave & kMascara29;
            for (int acima = nivel + 1; acima < kMaxNiveis; ++acima) {
                const int d = acima - nivel;
                if (!cobertos_.incluir((static_cast<uint64_t>(acima) << 58)
                        | ((coluna >> d) << 29) | (linha >> d))) {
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
        for (size_t l = 0; l < ladrilhos_.chaves().size(); ++l) {
            uint32_t* o = &g_.inicio[l * (kCelulasPorLadrilho + 1)];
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
                const IndiceMdt::Nivel& n = ind_.niveis[nivel];
                const auto nibbles = [&](double a, double b, double origem, int64_t celula) {
                    const int q0 = IndiceMdt::dezesseisAvos((a - origem) * n.inverso, celula);
                    const int q1 = IndiceMdt::dezesseisAvos((b - origem) * n.inverso, celula);
                    return (q0 << 4) | q1;
                };
                (*caixas)[k] = static_cast<uint16_t>(
                    (nibbles(caixa.x0, caixa.x1, ind_.x0, c) << 8)
                    | nibbles(caixa.y0, caixa.y1, ind_.y0, r));
            }
            return true;
        });
    }

    void terminar()
    {
        for (size_t l = 0; l < ladrilhos_.chaves().size(); ++l) {
            uint32_t* o = &g_.inicio[l * (kCelulasPorLadrilho + 1)];
            for (int c = kCelulasPorLadrilho; c > 0; --c) {
                o[c] = o[c - 1];
            }
            o[0] = l == 0 ? 0 : g_.inicio[l * (kCelulasPorLadrilho + 1) - 1];
        }
    }

    const std::vector<uint64_t>& chaves() const { return ladrilhos_.chaves(); }

    // Each level's extent in tiles.
    void medirExtensoes(IndiceMdt::Extensao* e) const
    {
        for (const uint64_t chave : ladrilhos_.chaves()) {
            IndiceMdt::Extensao& x = e[chave >> 58];
            const int64_t coluna = static_cast<int64_t>((chave >> 29) & kMascara29);
            const int64_t linha = static_cast<int64_t>(chave & kMascara29);
            x.c0 = std::min(x.c0, coluna);
            x.c1 = std::max(x.c1, coluna);
            x.r0 = std::min(x.r0, linha);
            x.r1 = std::max(x.r1, linha);
        }
    }

private:
    static constexpr uint64_t kMascara29 = (uint64_t{1} << 29) - 1;

    // Calls f(place in `inicio`, own) for every cell that lists the triangle; f answers whether
    // the cells beneath an own cell are wanted.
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
        const size_t l = *onde / (kCelulasPorLadrilho + 1);
        const size_t k = *onde % (kCelulasPorLadrilho + 1);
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
        const Faixa fx = faixaDaCaixa(ind_, nivel, caixa);
        if (fx.c0 == fx.c1 && fx.r0 == fx.r1) {
            f(nivel, fx.c0, fx.r0);
            return;
        }
        const FiltroTriangulo filtro(A, B, C);
        for (int64_t r = fx.r0; r <= fx.r1; ++r) {
            for (int64_t c = fx.c0; c <= fx.c1; ++c) {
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
        if (nivel == 0 || !cobertos_.contem(IndiceMdt::chave(nivel, c, r))) {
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
    GradePlana& g_;
    Ladrilhos ladrilhos_;
    const bool desce_;
    VetorGrande<uint64_t> existe_; // 256 bits a tile: its existing cells
    ConjuntoDeChaves cobertos_;    // tiles with an existing cell of a lower level beneath
    bool ocupado_[kMaxNiveis] = {};
};

// The grid of every triangle but the slivers, made in the plain form (cells' offsets and lists
// of the model's point numbers), laid out in tiles of their own vertices and one-line cells.
void compactar(const Mdt& mdt, const GradePlana& g, const VetorGrande<uint16_t>& caixas,
    const std::vector<uint64_t>& chaves, IndiceMdt& ind)
{
    const size_t nLadrilhos = chaves.size();
    ind.tabela.assign(std::max<size_t>(1024, 2 * (size_t{1} << (64 - __builtin_clzll(
                                                      std::max<size_t>(1, nLadrilhos))))),
        IndiceMdt::Chave{});
    ind.mascara = ind.tabela.size() - 1;
    ind.ladrilhos.resize(nLadrilhos);
    size_t nCelulas = 0;
    for (size_t l = 0; l < nLadrilhos; ++l) {
        const uint32_t* o = &g.inicio[l * (kCelulasPorLadrilho + 1)];
        IndiceMdt::Ladrilho& t = ind.ladrilhos[l];
        t.celulas = static_cast<uint32_t>(nCelulas);
        for (int k = 0; k < kCelulasPorLadrilho; ++k) {
            if (o[k + 1] > o[k]) {
                t.ocupadas.marcar(static_cast<size_t>(k));
            }
        }
        nCelulas += t.ocupadas.contar();
        uint64_t s = IndiceMdt::espalhar(chaves[l]) & ind.mascara;
        while (ind.tabela[s].chave != IndiceMdt::kVazio) {
            s = (s + 1) & ind.mascara;
        }
        ind.tabela[s] = {chaves[l], static_cast<uint32_t>(l)};
    }
    ind.celulas.resize(nCelulas);

    // Each tile's vertices in the order its cells first use them, numbered through `local`
    // while `marca` holds the tile's number: counted first, so that the copy is allocated once.
    VetorGrande<uint32_t> marca(mdt.pontos.size(), UINT32_MAX);
    VetorGrande<uint32_t> local(mdt.pontos.size(), 0);
    size_t nVertices = 0, nExcessos = 0, nLargas = 0;
    for (size_t l = 0; l < nLadrilhos; ++l) {
        const uint32_t* o = &g.inicio[l * (kCelulasPorLadrilho + 1)];
        size_t doLadrilho = 0;
        for (uint32_t k = o[0]; k < o[kCelulasPorLadrilho]; ++k) {
            for (const uint32_t v : g.listas[k].v) {
                doLadrilho += marca[v] != l;
                marca[v] = static_cast<uint32_t>(l);
            }
        }
        nVertices += doLadrilho;
        ind.ladrilhos[l].largo = doLadrilho > 65536;
        for (int k = 0; k < kCelulasPorLadrilho; ++k) {
            const uint32_t n = o[k + 1] - o[k];
            if (ind.ladrilhos[l].largo) {
                nLargas += n;
            } else if (n > static_cast<uint32_t>(IndiceMdt::kNaCelula)) {
                nExcessos += n - static_cast<uint32_t>(IndiceMdt::kNaCelula);
            }
        }
    }
    std::fill(marca.begin(), marca.end(), UINT32_MAX);
    ind.vizinhos.reserve(nVertices);
    ind.excessos.reserve(nExcessos);
    ind.largas.reserve(nLargas);
    std::vector<uint32_t> usados;
    for (size_t l = 0; l < nLadrilhos; ++l) {
        const uint32_t* o = &g.inicio[l * (kCelulasPorLadrilho + 1)];
        IndiceMdt::Ladrilho& t = ind.ladrilhos[l];
        t.vertices = static_cast<uint32_t>(ind.vizinhos.size());
        usados.clear();
        for (uint32_t k = o[0]; k < o[kCelulasPorLadrilho]; ++k) {
            for (const uint32_t v : g.listas[k].v) {
                if (marca[v] != l) {
                    marca[v] = static_cast<uint32_t>(l);
                    local[v] = static_cast<uint32_t>(usados.size());
                    usados.push_back(v);
                }
            }
        }
        for (const uint32_t v : usados) {
            ind.vizinhos.push_back(mdt.pontos[v]);
        }
        uint32_t celula = t.celulas;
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
                    ind.largas.push_back({{local[tri.v[0]], local[tri.v[1]], local[tri.v[2]]}});
                    continue;
                }
                const uint16_t caixa = caixas[o[k] + j];
                const IndiceMdt::Entrada e{{static_cast<uint16_t>(local[tri.v[0]]),
                                               static_cast<uint16_t>(local[tri.v[1]]),
                                               static_cast<uint16_t>(local[tri.v[2]])},
                    static_cast<uint8_t>(caixa >> 8), static_cast<uint8_t>(caixa & 0xff)};
                if (j < static_cast<uint32_t>(IndiceMdt::kNaCelula)) {
                    c.e[j] = e;
                } else {
                    ind.excessos.push_back(e);
                }
            }
        }
    }
    ind.ocupados = g.ocupados;
}

// The slivers' grid: its listed cells only.
void compactarLimitados(GradePlana& g, const std::vector<uint64_t>& chaves, IndiceMdt& ind)
{
    IndiceMdt::Grade& f = ind.limitados;
    f.ocupados = g.ocupados;
    f.tabela = std::move(g.tabela);
    f.mascara = g.mascara;
    f.ladrilhos.resize(chaves.size());
    for (IndiceMdt::Chave& c : f.tabela) {
        if (c.chave != IndiceMdt::kVazio) {
            c.ladrilho /= kCelulasPorLadrilho + 1;
        }
    }
    // Tiles in the order they were made, as their lists are laid out: a listed cell's list ends
    // where the next listed cell's begins.
    for (size_t l = 0; l < chaves.size(); ++l) {
        const uint32_t* o = &g.inicio[l * (kCelulasPorLadrilho + 1)];
        IndiceMdt::Grade::Ladrilho& t = f.ladrilhos[l];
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
    const int64_t nPontos = static_cast<int64_t>(mdt.pontos.size());
    const int64_t nTriangulos = static_cast<int64_t>(mdt.triangulos.size() / 3);
    const void* dadosPontos = mdt.pontos.data();
    const void* dadosTriangulos = mdt.triangulos.data();
    if (mdt.indice && mdt.indice->nPontos == nPontos && mdt.indice->nTriangulos == nTriangulos
        && mdt.indice->dadosPontos == dadosPontos
        && mdt.indice->dadosTriangulos == dadosTriangulos) {
        return *mdt.indice;
    }

    auto indice = std::make_shared<IndiceMdt>();
    indice->nPontos = nPontos;
    indice->nTriangulos = nTriangulos;
    indice->dadosPontos = dadosPontos;
    indice->dadosTriangulos = dadosTriangulos;
    mdt.indice = indice;
    IndiceMdt& ind = *indice;
    Vertices vertices;
    if (!tamanhoIndexavel(mdt) || !lerVertices(mdt, &vertices)) {
        return ind;
    }
    vertices.usado = {};
    ind.celula0 = celulaDosVertices(mdt, vertices);
    if (!(ind.celula0 > 0.0)) {
        return ind;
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

    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    auto vertice = [&](int64_t t, int j) -> const Ponto3& {
        return p[static_cast<size_t>(tri[static_cast<size_t>(3 * t + j)])];
    };
    // Each pass visits the triangles that can hold a point, with their boxes, and the grid that
    // lists each: the slivers whose box is part of their rule in their own.
    GradePlana plana, planaLimitados;
    Celulas principal(ind, plana, true);
    Celulas limitadas(ind, planaLimitados, false);
    // A pass visits the triangles that can hold a point, with their boxes, and the grid that
    // lists each (the slivers whose box is part of their rule in their own); the vertices are
    // read at random, so they are fetched a few triangles ahead.
    auto paraCada = [&](auto&& f) {
        constexpr int64_t kAdiante = 8;
        for (int64_t t = 0; t < nTriangulos; ++t) {
            if (t + kAdiante < nTriangulos) {
                for (int j = 0; j < 3; ++j) {
                    __builtin_prefetch(&vertice(t + kAdiante, j));
                }
            }
            const Ponto3 &A = vertice(t, 0), &B = vertice(t, 1), &C = vertice(t, 2);
            const CaixaDoTriangulo caixa = caixaDoTriangulo(A, B, C);
            if (caixa.valido) {
                f(t, A, B, C, caixa, caixa.limitado ? limitadas : principal);
            }
        }
    };

    // Counting passes, each cell's count one place after it, then the counts turned into
    // offsets.
    int64_t listagens = 0;
    std::vector<int64_t> altos; // the triangles above level 0: only they reach lower cells
    paraCada([&](int64_t t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
                 const CaixaDoTriangulo& caixa, Celulas& celulas) {
        celulas.contarProprias(A, B, C, caixa, &listagens);
        if (&celulas == &principal && nivelDaCaixa(caixa, ind.celula0) > 0) {
            altos.push_back(t);
        }
    });
    principal.marcarCobertos();
    for (const int64_t t : altos) {
        const Ponto3 &A = vertice(t, 0), &B = vertice(t, 1), &C = vertice(t, 2);
        principal.contarAbaixo(A, B, C, caixaDoTriangulo(A, B, C), &listagens);
    }
    altos = {};
    if (listagens >= std::numeric_limits<uint32_t>::max()) {
        return ind;
    }
    const uint32_t total = principal.somar();
    const uint32_t totalLimitados = limitadas.somar();

    // Filling pass, triangles in ascending number, each listing as the model's point numbers.
    plana.listas.resize(total);
    VetorGrande<uint16_t> caixas(total);
    planaLimitados.numeros.resize(totalLimitados);
    paraCada([&](int64_t t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
                 const CaixaDoTriangulo& caixa, Celulas& celulas) {
        IndiceMdt::Trio32 lista;
        for (int j = 0; j < 3; ++j) {
            lista.v[j] = static_cast<uint32_t>(tri[static_cast<size_t>(3 * t + j)]);
        }
        celulas.preencher(A, B, C, caixa, lista, static_cast<uint32_t>(t),
            &celulas == &principal ? &caixas : nullptr);
    });
    principal.terminar();
    limitadas.terminar();
    principal.medirExtensoes(ind.extensoes);
    limitadas.medirExtensoes(ind.limitados.extensoes);
    compactar(mdt, plana, caixas, principal.chaves(), ind);
    compactarLimitados(planaLimitados, limitadas.chaves(), ind);
    ind.valido = true;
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
        const IndiceMdt::Nivel& n = ind.niveis[nivel];
        const double u = (px - ind.x0) * n.inverso;
        const double v = (py - ind.y0) * n.inverso;
        if (!(u >= 0.0 && v >= 0.0 && u < static_cast<double>(n.colunas)
                && v < static_cast<double>(n.linhas))) {
            continue;
        }
        const int64_t c = static_cast<int64_t>(u), r = static_cast<int64_t>(v);
        const IndiceMdt::Ladrilho* l;
        const IndiceMdt::Celula* celula = ind.celula(nivel, c, r, &l);
        if (!celula) {
            continue;
        }
        if (ind.paraCada(*l, *celula, IndiceMdt::dezesseisAvos(u, c),
                IndiceMdt::dezesseisAvos(v, r),
                [&](const Ponto3& A, const Ponto3& B, const Ponto3& C) {
                    return cotaNoTriangulo(A, B, C, px, py, z);
                })) {
            return true;
        }
        break;
    }
    // Else the lowest-numbered sliver that holds it, from the cells of every level.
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
