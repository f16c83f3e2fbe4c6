// The slope grid: terrain sampled at each cell centre and half a cell to the west, east, south
// and north, central differences where both sides have terrain, one-sided where only one has.

#include "DeclividadeInterno.h"
#include "GradeAmostral.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Declividade {

namespace {

// Samples around each centre c[i]: c[i] + d for every offset d, all in one ascending list, since
// the sampler walks the triangles once per list. The sample after one centre and the sample
// before the next name nearly the same point: usually the very same double (then they share
// one sample, and one query serves both cells), sometimes an ulp apart in either order (hence
// the sort). posicao[i·n + t] is where the sample of centre i at offset t went.
void intercalar(const std::vector<double>& centros, std::initializer_list<double> deslocamentos,
    std::vector<double>& valores, std::vector<size_t>& posicao)
{
    const size_t n = deslocamentos.size();
    std::vector<double> brutos;
    brutos.reserve(centros.size() * n);
    for (const double c : centros) {
        for (const double d : deslocamentos) {
            brutos.push_back(c + d);
        }
    }
    std::vector<size_t> ordem(brutos.size());
    for (size_t k = 0; k < ordem.size(); ++k) {
        ordem[k] = k;
    }
    std::stable_sort(
        ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return brutos[a] < brutos[b]; });
    valores.clear();
    posicao.resize(brutos.size());
    for (const size_t k : ordem) {
        if (valores.empty() || !(valores.back() == brutos[k])) {
            valores.push_back(brutos[k]);
        }
        posicao[k] = valores.size() - 1;
    }
}

// The gradient along one axis from the samples before (a) and after (b) the centre, h away;
// each sample is the state and elevation of one point.
double gradiente(bool temA, double zA, bool temB, double zB, double z0, double h)
{
    if (temA && temB) {
        return (zB - zA) / (2.0 * h);
    }
    if (temA) {
        return (z0 - zA) / h;
    }
    if (temB) {
        return (zB - z0) / h;
    }
    return 0.0;
}

} // namespace

Resultado calcular(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    Tema tema, double celula, double limite, const QString& maquina)
{
    Resultado r;
    r.tema = tema;
    r.limite = limite;
    r.maquina = maquina;
    r.areas.assign(classes(tema, limite).size(), 0.0);
    if (mdt.triangulos.size() < 3) {
        return r;
    }
    GradeAmostral::Grade grade;
    if (!GradeAmostral::montarGrade(mdt, recortes, celula, 250.0, 0.5, &grade)) {
        return r;
    }
    GradeAmostral::copiarGrade(grade, r);
    const double c = r.celula;
    const size_t nx = static_cast<size_t>(r.nx);
    const size_t ny = static_cast<size_t>(r.ny);
    r.declividades.assign(nx * ny, std::numeric_limits<float>::quiet_NaN());
    r.classesDasCelulas.assign(nx * ny, kSemClasse);

    const double h = c / 2.0;
    const double areaCelula = c * c;
    const Classificador classe(tema, limite);
    GradeAmostral::Recorte recorte(std::move(grade.poligonos));

    // One sample set on the lattice of half cells: the centres, and the points half a cell west,
    // east, south and north of each; the corners between four cells are not wanted. In one set
    // the sampler meets each triangle once.
    Terreno::Amostras amostras;
    std::vector<size_t> posX, posY;
    std::vector<double> centrosX, centrosY;
    std::vector<unsigned char> dentro;
    int64_t contagem = 0;
    double soma = 0.0;
    const Terreno::Amostrador amostrador = GradeAmostral::amostradorDaGrade(mdt, r.y0, c, nx, ny);
    GradeAmostral::emPedacos(nx, ny, [&](const GradeAmostral::Pedaco& p) {
        const size_t largura = p.i1 - p.i0;
        const size_t nLinhas = p.j1 - p.j0;
        centrosX.resize(largura);
        for (size_t i = 0; i < largura; ++i) {
            centrosX[i] = r.x0 + (static_cast<double>(p.i0 + i) + 0.5) * c;
        }
        centrosY.resize(nLinhas);
        for (size_t l = 0; l < nLinhas; ++l) {
            centrosY[l] = r.y0 + (static_cast<double>(p.j0 + l) + 0.5) * c;
        }
        intercalar(centrosX, {-h, 0.0, h}, amostras.xs, posX);
        intercalar(centrosY, {-h, 0.0, h}, amostras.ys, posY);
        const size_t nxs = amostras.xs.size();
        // The samples of cell (i, l): west, centre, east on its row; south and north on its
        // column.
        const auto oeste = [&](size_t i, size_t l) { return posX[3 * i] + nxs * posY[3 * l + 1]; };
        const auto centro
            = [&](size_t i, size_t l) { return posX[3 * i + 1] + nxs * posY[3 * l + 1]; };
        const auto leste
            = [&](size_t i, size_t l) { return posX[3 * i + 2] + nxs * posY[3 * l + 1]; };
        const auto sul = [&](size_t i, size_t l) { return posX[3 * i + 1] + nxs * posY[3 * l]; };
        const auto norte
            = [&](size_t i, size_t l) { return posX[3 * i + 1] + nxs * posY[3 * l + 2]; };

        // Cells whose centre is inside the clip polygons: every sample of those is wanted.
        dentro.assign(largura * nLinhas, 1);
        if (!recorte.vazio()) {
            for (size_t l = 0; l < nLinhas; ++l) {
                recorte.linha(centrosY[l], centrosX, dentro.data() + largura * l);
            }
        }
        // A sample shared by two cells is wanted when either cell wants it.
        amostras.z.assign(nxs * amostras.ys.size(), 0.0);
        amostras.estado.assign(nxs * amostras.ys.size(), Terreno::kIgnorar);
        for (size_t l = 0; l < nLinhas; ++l) {
            for (size_t i = 0; i < largura; ++i) {
                if (!dentro[i + largura * l]) {
                    continue;
                }
                for (const size_t k :
                    {oeste(i, l), centro(i, l), leste(i, l), sul(i, l), norte(i, l)}) {
                    amostras.estado[k] = Terreno::kProcurar;
                }
            }
        }
        amostrador.amostrar(GradeAmostral::faixaDoPedaco(p, nx), amostras);

        const auto achado = [&](size_t k) { return amostras.estado[k] == Terreno::kAchado; };
        const std::vector<double>& z = amostras.z;
        for (size_t l = 0; l < nLinhas; ++l) {
            for (size_t i = 0; i < largura; ++i) {
                const size_t kc = centro(i, l);
                if (!achado(kc)) {
                    continue;
                }
                const size_t kw = oeste(i, l), ke = leste(i, l), ks = sul(i, l), kn = norte(i, l);
                const double gx = gradiente(achado(kw), z[kw], achado(ke), z[ke], z[kc], h);
                const double gy = gradiente(achado(ks), z[ks], achado(kn), z[kn], z[kc], h);
                const double s = 100.0 * std::hypot(gx, gy);
                const size_t celula = p.i0 + i + nx * (p.j0 + l);
                const int k = classe(s);
                r.declividades[celula] = GradeAmostral::comoFloat(s);
                r.classesDasCelulas[celula] = static_cast<uint8_t>(k);
                r.areas[static_cast<size_t>(k)] += areaCelula;
                r.areaTotal += areaCelula;
                ++contagem;
                soma += s;
                r.maxima = std::max(r.maxima, s);
            }
        }
    });
    if (contagem > 0) {
        r.media = soma / static_cast<double>(contagem);
    }
    return r;
}

} // namespace Declividade
