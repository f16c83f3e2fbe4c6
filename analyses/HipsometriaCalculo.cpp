// The elevation grid, the band interval and the bands with their areas.

#include "Hipsometria.h"

#include "GradeAmostral.h"
#include "Terraplenagem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Hipsometria {

namespace {

constexpr double kMaxFaixas = 200.0;

// ⌈(cotaMax − base) / a − 1e-9⌉ as a double: the −1e-9 keeps a maximum on a band boundary, up to
// rounding, from opening a band above it.
double contarFaixas(double cotaMax, double base, double a)
{
    return std::ceil((cotaMax - base) / a - 1e-9);
}

// What the pass gathers of the elevations found, for the statistics and the bands.
struct Estatistica {
    int64_t contagem = 0;
    double soma = 0.0;
    double menor = 1e300;
    double maior = -1e300;
};

// The elevation at each cell centre inside the clip polygons, into r.cotas, piece by piece.
Estatistica amostrarCotas(const Terreno::Mdt& mdt, GradeAmostral::Grade& grade, Resultado& r)
{
    const double c = r.celula;
    const size_t nx = static_cast<size_t>(r.nx);
    const size_t ny = static_cast<size_t>(r.ny);
    r.cotas.assign(nx * ny, std::numeric_limits<float>::quiet_NaN());

    GradeAmostral::Recorte recorte(std::move(grade.poligonos));
    Terreno::Amostras a;
    Estatistica e;
    const Terreno::Amostrador amostrador = GradeAmostral::amostradorDaGrade(mdt, r.y0, c, nx, ny);
    GradeAmostral::emPedacos(nx, ny, [&](const GradeAmostral::Pedaco& p) {
        const size_t largura = p.i1 - p.i0;
        const size_t nLinhas = p.j1 - p.j0;
        a.xs.resize(largura);
        a.ys.resize(nLinhas);
        a.z.assign(largura * nLinhas, 0.0);
        a.estado.assign(largura * nLinhas, Terreno::kProcurar);
        for (size_t i = 0; i < largura; ++i) {
            a.xs[i] = r.x0 + (static_cast<double>(p.i0 + i) + 0.5) * c;
        }
        for (size_t l = 0; l < nLinhas; ++l) {
            a.ys[l] = r.y0 + (static_cast<double>(p.j0 + l) + 0.5) * c;
            if (!recorte.vazio()) {
                recorte.linha(a.ys[l], a.xs, a.estado.data() + largura * l);
            }
        }
        amostrador.amostrar(GradeAmostral::faixaDoPedaco(p, nx), a);
        for (size_t l = 0; l < nLinhas; ++l) {
            for (size_t i = 0; i < largura; ++i) {
                const size_t k = i + largura * l;
                if (a.estado[k] != Terreno::kAchado) {
                    continue;
                }
                const double z = a.z[k];
                r.cotas[p.i0 + i + nx * (p.j0 + l)] = GradeAmostral::comoFloat(z);
                ++e.contagem;
                e.soma += z;
                e.menor = std::min(e.menor, z);
                e.maior = std::max(e.maior, z);
            }
        }
    });
    return e;
}

// The band interval actually used and the bands over [cotaMin, cotaMax], each with its colour.
void montarFaixas(Resultado& r, double intervalo)
{
    double a0 = intervalo > 0.0 && std::isfinite(intervalo)
        ? intervalo
        : intervaloAutomatico(r.cotaMin, r.cotaMax);
    double base = 0.0;
    double n = 0.0;
    const auto valido = [&] { return std::isfinite(base) && n <= kMaxFaixas && n > -1.0; };
    // Each doubling halves the count. An interval so small that the elevations over it overflow
    // doubles too; two thousand doublings span every double.
    for (int passo = 0; passo < 2100; ++passo) {
        base = std::floor(r.cotaMin / a0) * a0;
        n = contarFaixas(r.cotaMax, base, a0);
        if (valido()) {
            break;
        }
        a0 *= 2.0;
    }
    if (!valido()) {
        // Only elevations near the ends of the double range get here: one band over them.
        base = r.cotaMin;
        a0 = r.cotaMax - r.cotaMin;
        n = 1.0;
    }
    r.intervalo = a0;
    const int faixas = std::max(1, static_cast<int>(n));
    r.faixas.resize(static_cast<size_t>(faixas));
    for (int j = 0; j < faixas; ++j) {
        Faixa& f = r.faixas[static_cast<size_t>(j)];
        f.de = j * a0 + base;
        f.ate = (j + 1) * a0 + base;
        // The lowest band takes the ramp's first colour, the highest its last.
        const double t = faixas > 1 ? static_cast<double>(j) / (faixas - 1) : 0.5;
        f.cor = Terraplenagem::corAgisoft(t);
    }
}

// Each cell with an elevation adds its area to its band and to the total.
void somarAreas(Resultado& r)
{
    const double areaCelula = r.celula * r.celula;
    for (const float z : r.cotas) {
        if (std::isnan(z)) {
            continue;
        }
        r.faixas[static_cast<size_t>(std::max(0, faixaDe(r, z)))].area += areaCelula;
        r.areaTotal += areaCelula;
    }
}

} // namespace

double intervaloAutomatico(double cotaMin, double cotaMax)
{
    const double r = cotaMax - cotaMin;
    if (r <= 0.0) {
        return 1.0;
    }
    static constexpr double kPassos[]
        = {0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10, 20, 25, 50, 100, 200, 250, 500};
    for (const double s : kPassos) {
        if (r / s <= 10.0) {
            return s;
        }
    }
    return 1000.0;
}

int faixaDe(const Resultado& resultado, double cota)
{
    if (resultado.faixas.empty()) {
        return -1;
    }
    const double k = std::floor((cota - resultado.faixas.front().de) / resultado.intervalo);
    if (std::isnan(k)) {
        return -1;
    }
    const double ultima = static_cast<double>(resultado.faixas.size() - 1);
    // Clamped as a double, so that no value outside the bands is converted.
    return static_cast<int>(std::clamp(k, 0.0, ultima));
}

Resultado calcular(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    double intervalo, double celula)
{
    Resultado r;
    if (mdt.triangulos.size() < 3) {
        return r;
    }
    GradeAmostral::Grade grade;
    if (!GradeAmostral::montarGrade(mdt, recortes, celula, 300.0, 0.1, &grade)) {
        return r;
    }
    GradeAmostral::copiarGrade(grade, r);
    const Estatistica e = amostrarCotas(mdt, grade, r);
    if (e.contagem == 0) {
        r.nx = 0;
        r.ny = 0;
        r.cotas.clear();
        r.cotas.shrink_to_fit();
        return r;
    }
    r.cotaMin = e.menor;
    r.cotaMax = e.maior;
    r.cotaMedia = e.soma / static_cast<double>(e.contagem);
    montarFaixas(r, intervalo);
    somarAreas(r);
    return r;
}

} // namespace Hipsometria
