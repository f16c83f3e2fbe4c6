#include "GradeAmostral.h"

#include <QtGlobal>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace GradeAmostral {

namespace {

// West, east, south and north of a sequence of points: the first makes the zero-size box at
// itself, each further one widens it.
struct Limites {
    bool vazio = true;
    bool finito = true;
    double oeste = 0.0;
    double leste = 0.0;
    double sul = 0.0;
    double norte = 0.0;

    void incluir(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            finito = false;
            return;
        }
        if (vazio) {
            oeste = leste = x;
            sul = norte = y;
            vazio = false;
            return;
        }
        oeste = std::min(oeste, x);
        leste = std::max(leste, x);
        sul = std::min(sul, y);
        norte = std::max(norte, y);
    }
};

// The column (or row) of the terrain index that Terreno::cotaEm looks in for the coordinate v,
// by its own expressions; −1 where cotaEm answers false before looking.
int32_t celulaDoIndice(double v, double origem, double celula, int32_t n)
{
    if (!std::isfinite(v)) {
        return -1;
    }
    const double c = (v - origem) / celula;
    if (c < -1e-9 || c > n + 1e-9) {
        return -1;
    }
    if (!(c > 0.0)) {
        return 0;
    }
    if (c >= static_cast<double>(n - 1)) {
        return n - 1;
    }
    return static_cast<int32_t>(c);
}

// For each column (or row) of the index, the run [ini, fim) of ascending coordinates that fall in
// it; the mapping is monotone, so each run is contiguous. ini = −1: none.
struct Faixas {
    std::vector<int32_t> ini;
    std::vector<int32_t> fim;
    int32_t menor = 0;
    int32_t maior = -1;
};

void faixasDe(const std::vector<double>& v, double origem, double celula, int32_t n, Faixas& f)
{
    f.ini.assign(static_cast<size_t>(n), -1);
    f.fim.assign(static_cast<size_t>(n), -1);
    f.menor = n;
    f.maior = -1;
    for (size_t k = 0; k < v.size(); ++k) {
        const int32_t c = celulaDoIndice(v[k], origem, celula, n);
        if (c < 0) {
            continue;
        }
        if (f.ini[static_cast<size_t>(c)] < 0) {
            f.ini[static_cast<size_t>(c)] = static_cast<int32_t>(k);
        }
        f.fim[static_cast<size_t>(c)] = static_cast<int32_t>(k) + 1;
        f.menor = std::min(f.menor, c);
        f.maior = std::max(f.maior, c);
    }
}

// Terreno::cotaEm's test and interpolation in one triangle, the same expressions in the same
// order, so that the elevation is the same to the bit.
inline bool cotaNoTriangulo(const Terreno::Ponto3& A, const Terreno::Ponto3& B,
    const Terreno::Ponto3& C, double w, double px, double py, double* z)
{
    const double l1 = ((B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y)) / w;
    if (l1 < -1e-9) {
        return false;
    }
    const double l2 = ((C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y)) / w;
    if (l2 < -1e-9) {
        return false;
    }
    if (1.0 - l1 - l2 < -1e-9) {
        return false;
    }
    *z = C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
    return true;
}

void amostrarUmAUm(const Terreno::Mdt& mdt, Amostras* conjuntos, int n)
{
    for (int q = 0; q < n; ++q) {
        Amostras& a = conjuntos[q];
        const size_t nxs = a.xs.size();
        for (size_t r = 0; r < a.ys.size(); ++r) {
            for (size_t c = 0; c < nxs; ++c) {
                const size_t k = c + nxs * r;
                double z = 0.0;
                if (a.estado[k] == kProcurar
                    && Terreno::cotaEm(mdt, QPointF(a.xs[c], a.ys[r]), &z)) {
                    a.z[k] = z;
                    a.estado[k] = kAchado;
                }
            }
        }
    }
}

// The run [*a, *b) of v within [ini, fim) whose values lie in [lo, hi].
void intervalo(const std::vector<double>& v, int32_t ini, int32_t fim, double lo, double hi,
    int32_t* a, int32_t* b)
{
    const auto inicio = v.begin();
    *a = static_cast<int32_t>(std::lower_bound(inicio + ini, inicio + fim, lo) - inicio);
    *b = static_cast<int32_t>(std::upper_bound(inicio + *a, inicio + fim, hi) - inicio);
}

constexpr int kMaxConjuntos = 8;

} // namespace

bool caixaDaGrade(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    Caixa* caixa, std::vector<QPolygonF>* poligonos)
{
    poligonos->clear();
    Limites b;
    for (const std::vector<QPointF>& pol : recortes) {
        for (const QPointF& v : pol) {
            b.incluir(v.x(), v.y());
        }
        if (pol.size() > 2) {
            QPolygonF p;
            p.reserve(static_cast<qsizetype>(pol.size()));
            for (const QPointF& v : pol) {
                p.append(v);
            }
            poligonos->push_back(std::move(p));
        }
    }
    if (poligonos->empty()) {
        for (const Terreno::Ponto3& p : mdt.pontos) {
            b.incluir(p.x, p.y);
        }
    }
    if (b.vazio || !b.finito) {
        return false;
    }
    caixa->x0 = b.oeste;
    caixa->y0 = b.sul;
    caixa->largura = b.leste - b.oeste;
    caixa->altura = b.norte - b.sul;
    return caixa->largura > 0.0 && caixa->altura > 0.0 && std::isfinite(caixa->largura)
        && std::isfinite(caixa->altura);
}

double limitarCelula(double largura, double altura, double celula)
{
    double c = celula;
    while ((largura / c) * (altura / c) > kMaxCelulas) {
        c *= kFatorCelula;
    }
    const auto ao = [&](double lado) { return std::max(1.0, std::ceil(lado / c)); };
    while (ao(largura) * ao(altura) > 2.0 * kMaxCelulas) {
        c *= kFatorCelula;
    }
    return c;
}

int32_t celulasAoLongo(double lado, double celula)
{
    const double n = std::ceil(lado / celula);
    return n > 1.0 ? static_cast<int32_t>(n) : 1;
}

Recorte::Recorte(std::vector<QPolygonF> poligonos) : poligonos_(std::move(poligonos)) { }

void Recorte::linha(double y, const std::vector<double>& xs, unsigned char* dentro)
{
    std::fill(dentro, dentro + xs.size(), static_cast<unsigned char>(0));
    // containsPoint counts, for every edge that is not horizontal (fuzzy) and whose half-open
    // span [low y, high y) holds y, one crossing at x when x <= the point's x; odd is inside.
    // A NaN crossing never counts, so it is left out of the sorted list.
    const auto aresta = [&](const QPointF& p1, const QPointF& p2) {
        double x1 = p1.x();
        double y1 = p1.y();
        double x2 = p2.x();
        double y2 = p2.y();
        if (qFuzzyCompare(y1, y2)) {
            return;
        }
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (y >= y1 && y < y2) {
            const double x = x1 + ((x2 - x1) / (y2 - y1)) * (y - y1);
            if (!std::isnan(x)) {
                cortes_.push_back(x);
            }
        }
    };
    for (const QPolygonF& pol : poligonos_) {
        cortes_.clear();
        for (qsizetype i = 1; i < pol.size(); ++i) {
            aresta(pol[i - 1], pol[i]);
        }
        // The implicit closing edge, skipped when the last vertex equals the first (Qt's fuzzy
        // point equality, as containsPoint uses).
        if (pol.last() != pol.first()) {
            aresta(pol.last(), pol.first());
        }
        if (cortes_.empty()) {
            continue;
        }
        std::sort(cortes_.begin(), cortes_.end());
        size_t k = 0;
        for (size_t c = 0; c < xs.size(); ++c) {
            while (k < cortes_.size() && cortes_[k] <= xs[c]) {
                ++k;
            }
            if (k % 2 == 1) {
                dentro[c] = 1;
            }
        }
    }
}

void amostrar(const Terreno::Mdt& mdt, Amostras* conjuntos, int n)
{
    if (n <= 0 || mdt.triangulos.size() < 3) {
        return;
    }
    // A query builds (or refreshes) the model's index; the raster walk reads that same index.
    Terreno::cotaEm(mdt, QPointF(0.0, 0.0), nullptr);
    const Terreno::IndiceMdt* ind = mdt.indice.get();
    if (n > kMaxConjuntos || !ind || ind->nx <= 0 || ind->ny <= 0
        || ind->nPontos != static_cast<int64_t>(mdt.pontos.size())
        || ind->nTriangulos != static_cast<int64_t>(mdt.triangulos.size() / 3)) {
        amostrarUmAUm(mdt, conjuntos, n);
        return;
    }

    Faixas colunas[kMaxConjuntos];
    Faixas linhas[kMaxConjuntos];
    int32_t ciMin = ind->nx, ciMax = -1, riMin = ind->ny, riMax = -1;
    for (int q = 0; q < n; ++q) {
        faixasDe(conjuntos[q].xs, ind->x0, ind->celula, ind->nx, colunas[q]);
        faixasDe(conjuntos[q].ys, ind->y0, ind->celula, ind->ny, linhas[q]);
        ciMin = std::min(ciMin, colunas[q].menor);
        ciMax = std::max(ciMax, colunas[q].maior);
        riMin = std::min(riMin, linhas[q].menor);
        riMax = std::max(riMax, linhas[q].maior);
    }

    const Terreno::Ponto3* pts = mdt.pontos.data();
    const int* tri = mdt.triangulos.data();
    struct Bloco {
        int32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        int64_t faltam = 0; // points still to find
    };
    Bloco blocos[kMaxConjuntos];

    for (int32_t ri = riMin; ri <= riMax; ++ri) {
        for (int32_t ci = ciMin; ci <= ciMax; ++ci) {
            int64_t faltam = 0;
            for (int q = 0; q < n; ++q) {
                Bloco& b = blocos[q];
                b = Bloco();
                const Faixas& fl = linhas[q];
                const Faixas& fc = colunas[q];
                if (fl.ini.empty() || fc.ini.empty() || fl.ini[static_cast<size_t>(ri)] < 0
                    || fc.ini[static_cast<size_t>(ci)] < 0) {
                    continue;
                }
                b.r0 = fl.ini[static_cast<size_t>(ri)];
                b.r1 = fl.fim[static_cast<size_t>(ri)];
                b.c0 = fc.ini[static_cast<size_t>(ci)];
                b.c1 = fc.fim[static_cast<size_t>(ci)];
                const Amostras& a = conjuntos[q];
                const size_t nxs = a.xs.size();
                for (int32_t r = b.r0; r < b.r1; ++r) {
                    const unsigned char* e = a.estado.data() + nxs * static_cast<size_t>(r);
                    for (int32_t c = b.c0; c < b.c1; ++c) {
                        b.faltam += e[c] == kProcurar;
                    }
                }
                faltam += b.faltam;
            }
            if (faltam == 0) {
                continue;
            }

            const size_t celula
                = static_cast<size_t>(ri) * static_cast<size_t>(ind->nx) + static_cast<size_t>(ci);
            const int fimLista = ind->inicio[celula + 1];
            for (int k = ind->inicio[celula]; k < fimLista && faltam > 0; ++k) {
                const int t = ind->ids[static_cast<size_t>(k)];
                const Terreno::Ponto3& A = pts[tri[3 * t]];
                const Terreno::Ponto3& B = pts[tri[3 * t + 1]];
                const Terreno::Ponto3& C = pts[tri[3 * t + 2]];
                const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
                if (std::fabs(w) < 1e-15) {
                    continue; // cotaEm skips it too
                }
                const double xmin = std::min({A.x, B.x, C.x});
                const double xmax = std::max({A.x, B.x, C.x});
                const double ymin = std::min({A.y, B.y, C.y});
                const double ymax = std::max({A.y, B.y, C.y});
                const double lado = std::max(xmax - xmin, ymax - ymin);
                const double escala = std::max(
                    {std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
                // Points that the test accepts lie within `folga` of the triangle's box: 1e-9 of
                // the barycentric tolerance (at most 1e-9 of a height), and the rounding of the
                // barycentric expressions, which grows with the triangle's aspect (razao bounds
                // its longest side over its lowest height). A sliver beyond 1e6, or a triangle
                // with a non-finite coordinate (whose NaN test accepts every point), is tested
                // against every point of the cell instead.
                const double razao = 1.5 * lado * lado / std::fabs(w);
                const bool porCaixa = razao <= 1e6;
                const double folga = 4e-9 * lado + 64.0 * DBL_EPSILON * razao * (lado + escala);

                for (int q = 0; q < n; ++q) {
                    Bloco& b = blocos[q];
                    if (b.faltam == 0) {
                        continue;
                    }
                    Amostras& a = conjuntos[q];
                    int32_t r0 = b.r0, r1 = b.r1, c0 = b.c0, c1 = b.c1;
                    if (porCaixa) {
                        intervalo(a.ys, b.r0, b.r1, ymin - folga, ymax + folga, &r0, &r1);
                        if (r0 >= r1) {
                            continue;
                        }
                        intervalo(a.xs, b.c0, b.c1, xmin - folga, xmax + folga, &c0, &c1);
                    }
                    const size_t nxs = a.xs.size();
                    for (int32_t r = r0; r < r1; ++r) {
                        const double py = a.ys[static_cast<size_t>(r)];
                        const size_t base = nxs * static_cast<size_t>(r);
                        for (int32_t c = c0; c < c1; ++c) {
                            const size_t idx = base + static_cast<size_t>(c);
                            if (a.estado[idx] != kProcurar) {
                                continue;
                            }
                            double z;
                            if (cotaNoTriangulo(A, B, C, w, a.xs[static_cast<size_t>(c)], py, &z)) {
                                a.z[idx] = z;
                                a.estado[idx] = kAchado;
                                --b.faltam;
                                --faltam;
                            }
                        }
                    }
                }
            }
        }
    }
}

} // namespace GradeAmostral
