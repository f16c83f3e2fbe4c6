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
    std::vector<char> usado;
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

bool tamanhoIndexavel(const Mdt& mdt)
{
    const int64_t nTriangulos = static_cast<int64_t>(mdt.triangulos.size() / 3);
    // Vertex positions keep their top bit for a flag.
    return nTriangulos > 0 && nTriangulos <= kMaxTriangulos
        && mdt.pontos.size() < (size_t{1} << 31);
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

// The side of level 0's cells: √(kTriangulosPorCelula × the median area of the triangles that
// can hold points), never below what keeps 2^31 cells across the box; 0 without such a triangle.
double celulaDosVertices(const Mdt& mdt, const Vertices& v)
{
    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    std::vector<double> areas;
    areas.reserve(tri.size() / 3);
    for (size_t t = 0; t + 2 < tri.size(); t += 3) {
        const Ponto3& A = p[static_cast<size_t>(tri[t])];
        const Ponto3& B = p[static_cast<size_t>(tri[t + 1])];
        const Ponto3& C = p[static_cast<size_t>(tri[t + 2])];
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        if (std::fabs(w) >= 1e-15) {
            areas.push_back(0.5 * std::fabs(w));
        }
    }
    if (areas.empty()) {
        return 0.0;
    }
    const auto meio = areas.begin() + static_cast<std::ptrdiff_t>(areas.size() / 2);
    std::nth_element(areas.begin(), meio, areas.end());
    const double margem = margemDasCaixas(v);
    const double lado = std::max(v.maxX - v.minX, v.maxY - v.minY) + 2.0 * margem;
    double celula = std::sqrt(kTriangulosPorCelula * *meio);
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

// The tiles while they are made: the open-addressing table grows at half full.
class Ladrilhos {
public:
    explicit Ladrilhos(IndiceMdt& ind) : ind_(ind)
    {
        ind_.tabela.assign(1024, IndiceMdt::Ladrilho{});
        ind_.mascara = 1023;
    }

    // The tile's number, the tile made when new.
    uint32_t obter(uint64_t chave)
    {
        uint64_t s = IndiceMdt::espalhar(chave) & ind_.mascara;
        for (;; s = (s + 1) & ind_.mascara) {
            IndiceMdt::Ladrilho& l = ind_.tabela[s];
            if (l.chave == chave) {
                return l.primeira / (kCelulasPorLadrilho + 1);
            }
            if (l.chave == IndiceMdt::kVazio) {
                break;
            }
        }
        const uint32_t numero = static_cast<uint32_t>(chaves_.size());
        ind_.tabela[s] = {chave, numero * (kCelulasPorLadrilho + 1)};
        ind_.inicio.resize(ind_.inicio.size() + kCelulasPorLadrilho + 1, 0);
        chaves_.push_back(chave);
        if (2 * chaves_.size() > ind_.tabela.size()) {
            crescer();
        }
        return numero;
    }

    const std::vector<uint64_t>& chaves() const { return chaves_; }

private:
    void crescer()
    {
        std::vector<IndiceMdt::Ladrilho> velha;
        velha.swap(ind_.tabela);
        ind_.tabela.assign(2 * velha.size(), IndiceMdt::Ladrilho{});
        ind_.mascara = ind_.tabela.size() - 1;
        for (const IndiceMdt::Ladrilho& l : velha) {
            if (l.chave == IndiceMdt::kVazio) {
                continue;
            }
            uint64_t s = IndiceMdt::espalhar(l.chave) & ind_.mascara;
            while (ind_.tabela[s].chave != IndiceMdt::kVazio) {
                s = (s + 1) & ind_.mascara;
            }
            ind_.tabela[s] = l;
        }
    }

    IndiceMdt& ind_;
    std::vector<uint64_t> chaves_;
};

// A set of 64-bit keys (never the all-ones key), open addressing, growing at half full.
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
            std::vector<uint64_t> velhos(2 * slots_.size(), IndiceMdt::kVazio);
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
    std::vector<uint64_t> slots_;
    size_t n_ = 0;
};

size_t posicaoNoLadrilho(int64_t coluna, int64_t linha)
{
    return static_cast<size_t>(linha % kLadoDoLadrilho) * kLadoDoLadrilho
        + static_cast<size_t>(coluna % kLadoDoLadrilho);
}

// The cells that list each triangle. A triangle is listed in the cells of its own level where
// it could hold a point (its own cells), and also in every cell of a lower level, beneath those,
// that lists a triangle of its own and where it could hold a point. A cell exists when it has
// triangles of its own. A query reads the lowest level whose cell at its point exists: any
// triangle that could hold the point is listed there (one of a lower level would have made a
// lower cell exist), so the cell's list, in ascending number, gives the lowest-numbered
// triangle that holds the point, as a scan of every triangle would.
class Celulas {
public:
    explicit Celulas(IndiceMdt& ind) : ind_(ind), ladrilhos_(ind) { }

    // Counting pass for the own cells, making their tiles and marking them existing.
    void contarProprias(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, int64_t* listagens)
    {
        proprias(A, B, C, caixa, [&](int nivel, int64_t c, int64_t r) {
            const uint32_t l = ladrilhos_.obter(IndiceMdt::chave(nivel, c, r));
            if (existe_.size() < 4 * (size_t{l} + 1)) {
                existe_.resize(4 * (size_t{l} + 1), 0);
            }
            const size_t k = posicaoNoLadrilho(c, r);
            existe_[4 * size_t{l} + k / 64] |= uint64_t{1} << (k % 64);
            ++ind_.inicio[size_t{l} * (kCelulasPorLadrilho + 1) + k + 1];
            ocupado_[nivel] = true;
            ++*listagens;
        });
    }

    // Once every own cell is known: the tiles of each level that hold an existing cell of a
    // lower level beneath them.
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

    // Counting pass for the cells beneath the own cells.
    void contarAbaixo(const Ponto3& A, const Ponto3& B, const Ponto3& C,
        const CaixaDoTriangulo& caixa, int64_t* listagens)
    {
        if (nivelDaCaixa(caixa, ind_.celula0) == 0) {
            return;
        }
        const FiltroTriangulo filtro(A, B, C);
        proprias(A, B, C, caixa, [&](int nivel, int64_t c, int64_t r) {
            abaixo(filtro, nivel, c, r, [&](size_t celula) {
                ++ind_.inicio[celula + 1];
                ++*listagens;
            });
        });
    }

    // Calls f with the place of every cell that lists the triangle, in `inicio`.
    template <class F>
    void todas(const Ponto3& A, const Ponto3& B, const Ponto3& C, const CaixaDoTriangulo& caixa,
        F&& f)
    {
        const bool desce = nivelDaCaixa(caixa, ind_.celula0) > 0;
        const FiltroTriangulo filtro(A, B, C);
        proprias(A, B, C, caixa, [&](int nivel, int64_t c, int64_t r) {
            f(lugar(nivel, c, r));
            if (desce) {
                abaixo(filtro, nivel, c, r, f);
            }
        });
    }

    size_t quantosLadrilhos() const { return ladrilhos_.chaves().size(); }
    bool ocupado(int nivel) const { return ocupado_[nivel]; }

private:
    static constexpr uint64_t kMascara29 = (uint64_t{1} << 29) - 1;

    // The cell's place in `inicio` (its tile exists).
    size_t lugar(int nivel, int64_t c, int64_t r) const
    {
        return static_cast<size_t>(ind_.celula(nivel, c, r) - ind_.inicio.data());
    }

    // Whether the cell has triangles of its own; its place in `inicio` then.
    bool existe(int nivel, int64_t c, int64_t r, size_t* onde) const
    {
        const uint32_t* o = ind_.celula(nivel, c, r);
        if (!o) {
            return false;
        }
        *onde = static_cast<size_t>(o - ind_.inicio.data());
        const size_t l = *onde / (kCelulasPorLadrilho + 1);
        const size_t k = *onde % (kCelulasPorLadrilho + 1);
        return (existe_[4 * l + k / 64] >> (k % 64)) & 1u;
    }

    // The cell's world box at its level, widened by the rounding of the mapping: points that a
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

    // The own cells: those of its level's cells over its box where it could hold a point.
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
        if (nivel == 0
            || !cobertos_.contem(IndiceMdt::chave(nivel, c, r))) {
            return;
        }
        for (int64_t j = 0; j < 2; ++j) {
            for (int64_t i = 0; i < 2; ++i) {
                const int64_t cf = 2 * c + i, rf = 2 * r + j;
                const IndiceMdt::Nivel& n = ind_.niveis[nivel - 1];
                if (cf >= n.colunas || rf >= n.linhas) {
                    continue;
                }
                double x0, x1, y0, y1;
                caixaDaCelula(nivel - 1, cf, rf, &x0, &x1, &y0, &y1);
                if (!filtro.podeConter(x0, x1, y0, y1)) {
                    continue;
                }
                size_t onde;
                if (existe(nivel - 1, cf, rf, &onde)) {
                    f(onde);
                }
                abaixo(filtro, nivel - 1, cf, rf, f);
            }
        }
    }

    IndiceMdt& ind_;
    Ladrilhos ladrilhos_;
    std::vector<uint64_t> existe_; // 256 bits a tile: its existing cells
    ConjuntoDeChaves cobertos_;    // tiles with an existing cell of a lower level beneath
    bool ocupado_[kMaxNiveis] = {};
};

} // namespace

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
    // Each pass visits the triangles that can hold a point, with their boxes.
    auto paraCada = [&](auto&& f) {
        for (int64_t t = 0; t < nTriangulos; ++t) {
            const Ponto3 &A = vertice(t, 0), &B = vertice(t, 1), &C = vertice(t, 2);
            const CaixaDoTriangulo caixa = caixaDoTriangulo(A, B, C);
            if (caixa.valido) {
                f(t, A, B, C, caixa);
            }
        }
    };

    // Counting passes, each cell's count one place after it, then the counts turned into
    // offsets.
    Celulas celulas(ind);
    int64_t listagens = 0;
    paraCada([&](int64_t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
                 const CaixaDoTriangulo& caixa) {
        celulas.contarProprias(A, B, C, caixa, &listagens);
    });
    celulas.marcarCobertos();
    paraCada([&](int64_t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
                 const CaixaDoTriangulo& caixa) {
        celulas.contarAbaixo(A, B, C, caixa, &listagens);
    });
    if (listagens >= std::numeric_limits<uint32_t>::max()) {
        ind.inicio.clear();
        return ind;
    }
    const size_t nLadrilhos = celulas.quantosLadrilhos();
    uint32_t total = 0;
    for (size_t l = 0; l < nLadrilhos; ++l) {
        uint32_t* o = &ind.inicio[l * (kCelulasPorLadrilho + 1)];
        o[0] = total;
        for (int c = 1; c <= kCelulasPorLadrilho; ++c) {
            total += o[c];
            o[c] = total;
        }
    }
    for (int nivel = 0; nivel < kMaxNiveis; ++nivel) {
        if (celulas.ocupado(nivel)) {
            ind.ocupados.push_back(nivel);
        }
    }

    // The copy of the vertices, tile by tile in the order the tiles were made and by cell within
    // a tile (a counting sort on the level-0 cell of each vertex); vertices in no level-0 cell
    // (every triangle of theirs a sliver on a higher level) come last.
    const size_t semCelula = nLadrilhos * (kCelulasPorLadrilho + 1);
    std::vector<uint32_t> porCelula(semCelula + 2, 0);
    std::vector<uint32_t> posicao(p.size(), 0);
    auto celulaDoVertice = [&](const Ponto3& v) {
        int64_t c, r;
        if (!ind.celulaDe(0, v.x, v.y, &c, &r)) {
            return semCelula;
        }
        const uint32_t* o = ind.celula(0, c, r);
        return o ? static_cast<size_t>(o - ind.inicio.data()) : semCelula;
    };
    for (size_t v = 0; v < p.size(); ++v) {
        if (vertices.usado[v]) {
            posicao[v] = static_cast<uint32_t>(celulaDoVertice(p[v]));
            ++porCelula[posicao[v] + 1];
        }
    }
    for (size_t c = 0; c + 1 < porCelula.size(); ++c) {
        porCelula[c + 1] += porCelula[c];
    }
    reservarGrande(ind.vizinhos, porCelula.back());
    ind.vizinhos.resize(porCelula.back());
    for (size_t v = 0; v < p.size(); ++v) {
        if (vertices.usado[v]) {
            const uint32_t onde = porCelula[posicao[v]]++;
            posicao[v] = onde;
            ind.vizinhos[onde] = p[v];
        }
    }
    porCelula = {};
    vertices.usado = {};

    // Filling pass: triangles in ascending number, each cell's next free place kept in its
    // offset, which ends at the next cell's start and is then moved back one place.
    reservarGrande(ind.listas, total);
    ind.listas.resize(total);
    paraCada([&](int64_t t, const Ponto3& A, const Ponto3& B, const Ponto3& C,
                 const CaixaDoTriangulo& caixa) {
        IndiceMdt::Lista lista;
        for (int j = 0; j < 3; ++j) {
            lista.v[j] = posicao[static_cast<size_t>(tri[static_cast<size_t>(3 * t + j)])];
        }
        if (caixa.limitado) {
            lista.v[0] |= IndiceMdt::kLimitado;
        }
        celulas.todas(A, B, C, caixa, [&](size_t onde) { ind.listas[ind.inicio[onde]++] = lista; });
    });
    for (size_t l = 0; l < nLadrilhos; ++l) {
        uint32_t* o = &ind.inicio[l * (kCelulasPorLadrilho + 1)];
        for (int c = kCelulasPorLadrilho; c > 0; --c) {
            o[c] = o[c - 1];
        }
        o[0] = l == 0 ? 0 : ind.inicio[l * (kCelulasPorLadrilho + 1) - 1];
    }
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
    const Ponto3* v = ind.vizinhos.data();
    // The lowest level whose cell here lists a triangle: that list holds every triangle that
    // could hold the point.
    for (const int nivel : ind.ocupados) {
        int64_t c, r;
        if (!ind.celulaDe(nivel, px, py, &c, &r)) {
            continue;
        }
        const uint32_t* o = ind.celula(nivel, c, r);
        if (!o || o[0] == o[1]) {
            continue;
        }
        for (uint32_t k = o[0]; k < o[1]; ++k) {
            const IndiceMdt::Lista& l = ind.listas[k];
            const Ponto3& A = v[l.v[0] & ~IndiceMdt::kLimitado];
            const Ponto3& B = v[l.v[1]];
            const Ponto3& C = v[l.v[2]];
            if (l.v[0] & IndiceMdt::kLimitado) {
                const CaixaDoTriangulo caixa = caixaDoTriangulo(A, B, C);
                if (!(px >= caixa.x0 && px <= caixa.x1 && py >= caixa.y0 && py <= caixa.y1)) {
                    continue;
                }
            }
            if (cotaNoTriangulo(A, B, C, px, py, z)) {
                return true;
            }
        }
        return false;
    }
    return false;
}

} // namespace Terreno
