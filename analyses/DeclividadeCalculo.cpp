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

// Where the five samples of each cell of a piece went in its sample set: west, centre and east
// on the cell's row; south and north on its column.
struct Vizinhanca {
    std::vector<double> centrosX, centrosY;
    std::vector<size_t> posX, posY;
    size_t nxs = 0; // sample columns

    size_t oeste(size_t i, size_t l) const { return posX[3 * i] + nxs * posY[3 * l + 1]; }
    size_t centro(size_t i, size_t l) const { return posX[3 * i + 1] + nxs * posY[3 * l + 1]; }
    size_t leste(size_t i, size_t l) const { return posX[3 * i + 2] + nxs * posY[3 * l + 1]; }
    size_t sul(size_t i, size_t l) const { return posX[3 * i + 1] + nxs * posY[3 * l]; }
    size_t norte(size_t i, size_t l) const { return posX[3 * i + 1] + nxs * posY[3 * l + 2]; }
};

// The sums behind the mean slope.
struct Soma {
    int64_t contagem = 0;
    double total = 0.0;
};

Resultado resultadoVazio(Tema tema, double limite, const QString& maquina)
{
    Resultado r;
    r.tema = tema;
    r.limite = limite;
    r.maquina = maquina;
    r.areas.assign(classes(tema, limite).size(), 0.0);
    return r;
}

// One sample set on the lattice of half cells for piece p: the centres, and the points half a
// cell west, east, south and north of each; the corners between four cells are not wanted. In one
// set the sampler meets each triangle once.
void posicionarAmostras(
    const Resultado& r, const GradeAmostral::Pedaco& p, Vizinhanca& v, Terreno::Amostras& amostras)
{
    const double c = r.celula;
    const double h = c / 2.0;
    const size_t largura = p.i1 - p.i0;
    const size_t nLinhas = p.j1 - p.j0;
    v.centrosX.resize(largura);
    for (size_t i = 0; i < largura; ++i) {
        v.centrosX[i] = r.x0 + (static_cast<double>(p.i0 + i) + 0.5) * c;
    }
    v.centrosY.resize(nLinhas);
    for (size_t l = 0; l < nLinhas; ++l) {
        v.centrosY[l] = r.y0 + (static_cast<double>(p.j0 + l) + 0.5) * c;
    }
    intercalar(v.centrosX, {-h, 0.0, h}, amostras.xs, v.posX);
    intercalar(v.centrosY, {-h, 0.0, h}, amostras.ys, v.posY);
    v.nxs = amostras.xs.size();
}

// The samples to look up: every sample of a cell whose centre is inside the clip polygons; a
// sample shared by two cells is wanted when either cell wants it.
void marcarAmostras(const Vizinhanca& v, GradeAmostral::Recorte& recorte,
    std::vector<unsigned char>& dentro, Terreno::Amostras& amostras)
{
    const size_t largura = v.centrosX.size();
    const size_t nLinhas = v.centrosY.size();
    dentro.assign(largura * nLinhas, 1);
    if (!recorte.vazio()) {
        for (size_t l = 0; l < nLinhas; ++l) {
            recorte.linha(v.centrosY[l], v.centrosX, dentro.data() + largura * l);
        }
    }
    amostras.z.assign(v.nxs * amostras.ys.size(), 0.0);
    amostras.estado.assign(v.nxs * amostras.ys.size(), Terreno::kIgnorar);
    for (size_t l = 0; l < nLinhas; ++l) {
        for (size_t i = 0; i < largura; ++i) {
            if (!dentro[i + largura * l]) {
                continue;
            }
            for (const size_t k :
                {v.oeste(i, l), v.centro(i, l), v.leste(i, l), v.sul(i, l), v.norte(i, l)}) {
                amostras.estado[k] = Terreno::kProcurar;
            }
        }
    }
}

// The slope, class and area of each cell of piece p whose centre found terrain, into r; the sums
// go on from soma.
Soma classificarCelulas(const GradeAmostral::Pedaco& p, const Vizinhanca& v,
    const Terreno::Amostras& amostras, const Classificador& classe, Resultado& r, Soma soma)
{
    const double c = r.celula;
    const double h = c / 2.0;
    const double areaCelula = c * c;
    const size_t nx = static_cast<size_t>(r.nx);
    const size_t largura = p.i1 - p.i0;
    const size_t nLinhas = p.j1 - p.j0;
    const auto achado = [&](size_t k) { return amostras.estado[k] == Terreno::kAchado; };
    const std::vector<double>& z = amostras.z;
    for (size_t l = 0; l < nLinhas; ++l) {
        for (size_t i = 0; i < largura; ++i) {
            const size_t kc = v.centro(i, l);
            if (!achado(kc)) {
                continue;
            }
            const size_t kw = v.oeste(i, l), ke = v.leste(i, l), ks = v.sul(i, l),
                         kn = v.norte(i, l);
            const double gx = gradiente(achado(kw), z[kw], achado(ke), z[ke], z[kc], h);
            const double gy = gradiente(achado(ks), z[ks], achado(kn), z[kn], z[kc], h);
            const double s = 100.0 * std::hypot(gx, gy);
            const size_t celula = p.i0 + i + nx * (p.j0 + l);
            const int k = classe(s);
            r.declividades[celula] = GradeAmostral::comoFloat(s);
            r.classesDasCelulas[celula] = static_cast<uint8_t>(k);
            r.areas[static_cast<size_t>(k)] += areaCelula;
            r.areaTotal += areaCelula;
            ++soma.contagem;
            soma.total += s;
            r.maxima = std::max(r.maxima, s);
        }
    }
    return soma;
}

} // namespace

Resultado calcular(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    Tema tema, double celula, double limite, const QString& maquina)
{
    Resultado r = resultadoVazio(tema, limite, maquina);
    if (mdt.triangulos.size() < 3) {
        return r;
    }
    GradeAmostral::Grade grade;
    if (!GradeAmostral::montarGrade(mdt, recortes, celula, 250.0, 0.5, &grade)) {
        return r;
    }
    GradeAmostral::copiarGrade(grade, r);
    const size_t nx = static_cast<size_t>(r.nx);
    const size_t ny = static_cast<size_t>(r.ny);
    r.declividades.assign(nx * ny, std::numeric_limits<float>::quiet_NaN());
    r.classesDasCelulas.assign(nx * ny, kSemClasse);

    const Classificador classe(tema, limite);
    GradeAmostral::Recorte recorte(std::move(grade.poligonos));
    Vizinhanca vizinhanca;
    Terreno::Amostras amostras;
    std::vector<unsigned char> dentro;
    Soma soma;
    const Terreno::Amostrador amostrador
        = GradeAmostral::amostradorDaGrade(mdt, r.y0, r.celula, nx, ny);
    GradeAmostral::emPedacos(nx, ny, [&](const GradeAmostral::Pedaco& p) {
        posicionarAmostras(r, p, vizinhanca, amostras);
        marcarAmostras(vizinhanca, recorte, dentro, amostras);
        amostrador.amostrar(GradeAmostral::faixaDoPedaco(p, nx), amostras);
        soma = classificarCelulas(p, vizinhanca, amostras, classe, r, soma);
    });
    if (soma.contagem > 0) {
        r.media = soma.total / static_cast<double>(soma.contagem);
    }
    return r;
}

} // namespace Declividade
