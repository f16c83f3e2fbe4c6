// The slope grid: terrain sampled at each cell centre and half a cell to the west, east, south
// and north, central differences where both sides have terrain, one-sided where only one has.

#include "DeclividadeInterno.h"
#include "GradeAmostral.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Declividade {

namespace {

enum Conjunto { kCentro, kOeste, kLeste, kSul, kNorte, kConjuntos };

// The gradient along one axis from the samples before (a) and after (b) the centre, h away.
double gradiente(const GradeAmostral::Amostras& a, const GradeAmostral::Amostras& b, size_t k,
    double z0, double h)
{
    const bool temA = a.estado[k] == GradeAmostral::kAchado;
    const bool temB = b.estado[k] == GradeAmostral::kAchado;
    if (temA && temB) {
        return (b.z[k] - a.z[k]) / (2.0 * h);
    }
    if (temA) {
        return (z0 - a.z[k]) / h;
    }
    if (temB) {
        return (b.z[k] - z0) / h;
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
    GradeAmostral::Caixa caixa;
    std::vector<QPolygonF> poligonos;
    if (!GradeAmostral::caixaDaGrade(mdt, recortes, &caixa, &poligonos)) {
        return r;
    }
    double c = celula;
    if (!(c > 0.0) || !std::isfinite(c)) {
        c = std::clamp(std::sqrt(caixa.largura * caixa.altura) / 250.0, 0.5, 25.0);
    }
    c = GradeAmostral::limitarCelula(caixa.largura, caixa.altura, c);

    r.x0 = caixa.x0;
    r.y0 = caixa.y0;
    r.largura = caixa.largura;
    r.altura = caixa.altura;
    r.celula = c;
    r.nx = GradeAmostral::celulasAoLongo(caixa.largura, c);
    r.ny = GradeAmostral::celulasAoLongo(caixa.altura, c);
    const size_t nx = static_cast<size_t>(r.nx);
    const size_t ny = static_cast<size_t>(r.ny);
    r.declividades.assign(nx * ny, std::numeric_limits<float>::quiet_NaN());

    const double h = c / 2.0;
    const double areaCelula = c * c;
    const Classificador classe(tema, limite);
    GradeAmostral::Recorte recorte(std::move(poligonos));

    GradeAmostral::Amostras conj[kConjuntos];
    std::vector<unsigned char> dentro;
    int64_t contagem = 0;
    double soma = 0.0;
    GradeAmostral::emPedacos(nx, ny, [&](const GradeAmostral::Pedaco& p) {
        const size_t largura = p.i1 - p.i0;
        const size_t nLinhas = p.j1 - p.j0;
        for (GradeAmostral::Amostras& a : conj) {
            a.xs.resize(largura);
            a.ys.resize(nLinhas);
            a.z.assign(largura * nLinhas, 0.0);
            a.estado.assign(largura * nLinhas, GradeAmostral::kIgnorar);
        }
        for (size_t i = 0; i < largura; ++i) {
            const double xc = r.x0 + (static_cast<double>(p.i0 + i) + 0.5) * c;
            conj[kCentro].xs[i] = xc;
            conj[kOeste].xs[i] = xc - h;
            conj[kLeste].xs[i] = xc + h;
            conj[kSul].xs[i] = xc;
            conj[kNorte].xs[i] = xc;
        }
        dentro.assign(largura, 1);
        for (size_t l = 0; l < nLinhas; ++l) {
            const double yc = r.y0 + (static_cast<double>(p.j0 + l) + 0.5) * c;
            conj[kCentro].ys[l] = yc;
            conj[kOeste].ys[l] = yc;
            conj[kLeste].ys[l] = yc;
            conj[kSul].ys[l] = yc - h;
            conj[kNorte].ys[l] = yc + h;
            if (!recorte.vazio()) {
                recorte.linha(yc, conj[kCentro].xs, dentro.data());
            }
            for (GradeAmostral::Amostras& a : conj) {
                std::copy(dentro.begin(), dentro.end(), a.estado.begin() + largura * l);
            }
        }
        GradeAmostral::amostrar(mdt, conj, kConjuntos);

        for (size_t l = 0; l < nLinhas; ++l) {
            for (size_t i = 0; i < largura; ++i) {
                const size_t k = i + largura * l;
                if (conj[kCentro].estado[k] != GradeAmostral::kAchado) {
                    continue;
                }
                const double z0 = conj[kCentro].z[k];
                const double gx = gradiente(conj[kOeste], conj[kLeste], k, z0, h);
                const double gy = gradiente(conj[kSul], conj[kNorte], k, z0, h);
                const double s = 100.0 * std::hypot(gx, gy);
                r.declividades[p.i0 + i + nx * (p.j0 + l)] = GradeAmostral::comoFloat(s);
                r.areas[static_cast<size_t>(classe(s))] += areaCelula;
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
