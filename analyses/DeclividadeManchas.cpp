// Patches of a slope band as outline polygons.

#include "DeclividadeInterno.h"

#include "Terraplenagem.h"

#include <QRectF>

#include <cmath>

namespace Declividade {

namespace {

// Clears, in mascara, every 4-connected patch of fewer than minimo cells. Cells touching only at
// a corner belong to different patches. A cleared cell stays visited, so it is met once.
void removerPequenas(std::vector<char>& mascara, int32_t nx, int32_t ny, int64_t minimo)
{
    const size_t total = mascara.size();
    std::vector<char> visto(total, 0);
    std::vector<size_t> fila;
    const size_t largura = static_cast<size_t>(nx);
    for (size_t semente = 0; semente < total; ++semente) {
        if (!mascara[semente] || visto[semente]) {
            continue;
        }
        fila.clear();
        fila.push_back(semente);
        visto[semente] = 1;
        // Each cell enters the list once, so the list never outgrows the grid.
        for (size_t k = 0; k < fila.size(); ++k) {
            const size_t cel = fila[k];
            const size_t i = cel % largura;
            const size_t j = cel / largura;
            const auto vizinho = [&](size_t v) {
                if (mascara[v] && !visto[v]) {
                    visto[v] = 1;
                    fila.push_back(v);
                }
            };
            if (i > 0) {
                vizinho(cel - 1);
            }
            if (i + 1 < largura) {
                vizinho(cel + 1);
            }
            if (j > 0) {
                vizinho(cel - largura);
            }
            if (j + 1 < static_cast<size_t>(ny)) {
                vizinho(cel + largura);
            }
        }
        if (static_cast<int64_t>(fila.size()) < minimo) {
            for (const size_t cel : fila) {
                mascara[cel] = 0;
            }
        }
    }
}

} // namespace

std::vector<std::vector<QPointF>> manchas(
    const Resultado& resultado, double grausMin, double grausMax, double areaMin)
{
    const size_t total = static_cast<size_t>(std::max(resultado.nx, 0))
        * static_cast<size_t>(std::max(resultado.ny, 0));
    if (resultado.nx <= 0 || resultado.ny <= 0 || resultado.declividades.size() < total) {
        return {};
    }
    const double lo = 100.0 * std::tan(grausMin * kPi / 180.0);
    const double hi = grausMax > 0.0 ? 100.0 * std::tan(grausMax * kPi / 180.0) : 1e18;

    // An end of the band that is a class limit of the result's theme is decided by the cell's
    // class, so that the patches of the Forest Code's 25° and 45° hold exactly the cells that the
    // table counts in those classes; any other end by the float slope. (The mechanisation classes
    // close at their limit, the band does not: there the slope decides.)
    int classeMin = -1;
    int classeMax = -1;
    if (resultado.tema != Mecanizacao) {
        const bool emGraus = resultado.tema == CodigoFlorestal;
        const double de = emGraus ? grausMin : lo;
        const double ate = emGraus ? grausMax : hi;
        const std::vector<Classe> tabela = classes(resultado.tema, resultado.limite);
        for (size_t k = 0; k + 1 < tabela.size(); ++k) {
            if (tabela[k].limite == de) {
                classeMin = static_cast<int>(k) + 1;
            }
            if (grausMax > 0.0 && tabela[k].limite == ate) {
                classeMax = static_cast<int>(k);
            }
        }
    }
    std::vector<uint8_t> calculadas;
    const std::vector<uint8_t>* classe = nullptr;
    if (classeMin >= 0 || classeMax >= 0) {
        classe = &classesDasCelulas(resultado, &calculadas);
    }

    std::vector<char> mascara(total, 0);
    bool alguma = false;
    for (size_t k = 0; k < total; ++k) {
        const double v = resultado.declividades[k];
        if (std::isnan(v)) {
            continue;
        }
        const int c = classe ? (*classe)[k] : 0;
        const bool acima = classeMin >= 0 ? c >= classeMin : lo <= v;
        const bool abaixo = classeMax >= 0 ? c <= classeMax : v < hi;
        if (acima && abaixo) {
            mascara[k] = 1;
            alguma = true;
        }
    }
    if (!alguma) {
        return {};
    }

    // Smallest patch kept, in cells: ⌈areaMin / celula²⌉, compared as a double first so that a
    // huge or NaN area converts nothing out of range (NaN keeps every patch, as 0 would).
    const double minimo = std::ceil(areaMin / (resultado.celula * resultado.celula));
    if (minimo >= 2.0) {
        const int64_t celulas = minimo > static_cast<double>(total)
            ? static_cast<int64_t>(total) + 1
            : static_cast<int64_t>(minimo);
        removerPequenas(mascara, resultado.nx, resultado.ny, celulas);
    }
    return Terraplenagem::contornoDeMascara(mascara, resultado.nx, resultado.ny,
        QRectF(resultado.x0, resultado.y0, resultado.largura, resultado.altura), resultado.celula);
}

} // namespace Declividade
