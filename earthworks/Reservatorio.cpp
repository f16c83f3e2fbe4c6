// Elevation × area × volume table of a reservoir.

#include "TerraplenagemInterno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terraplenagem {

namespace {

// Upper bound on the rows of one table, so that a tiny passo over a tall terrain cannot grow it
// without end.
constexpr std::size_t kMaxLinhas = 5000;

// Positions south-west + c/2, + c, … below the far edge, by repeated addition; the count is
// bounded by the box, and a step too small to move the sum ends the walk.
template <typename F> void paraCadaPasso(double ini, double fim, double c, F&& f)
{
    // Caps how many positions can be visited. With ini 0, fim 10 and c 3 the cap is ceil(3.33) + 1
    // = 5, and the walk gives 1.5, 4.5 and 7.5 before v < fim fails.
    const double limite = std::ceil((fim - ini) / c) + 1.0;
    double anterior = -std::numeric_limits<double>::infinity();
    double k = 0.0;
    // v > anterior ends the walk once adding c no longer changes v at large coordinates.
    for (double v = ini + c / 2.0; v < fim && v > anterior && k < limite; v += c, k += 1.0) {
        f(v);
        anterior = v;
    }
}

} // namespace

std::vector<LinhaCAV> cotaAreaVolume(
    const Terreno::Mdt& mdt, const std::vector<QPointF>& contorno, double passo, double celula)
{
    std::vector<LinhaCAV> tabela;
    // No usable model or a step that is not a positive finite number gives the empty table.
    if (mdt.triangulos.size() < 3 || mdt.pontos.empty() || !(passo > 0.0) || !std::isfinite(passo))
        return tabela;

    const QPolygonF pol = poligono(contorno);
    // A contour of fewer than three vertices means no filtering; the box is then the extent of all
    // model points.
    const bool filtrar = pol.size() >= 3;
    if (filtrar && !finito(pol))
        return tabela;
    QRectF caixa;
    if (filtrar) {
        caixa = pol.boundingRect();
    } else {
        double x0 = mdt.pontos.front().x, x1 = x0, y0 = mdt.pontos.front().y, y1 = y0;
        for (const Terreno::Ponto3& p : mdt.pontos) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        caixa = QRectF(x0, y0, x1 - x0, y1 - y0);
    }
    const double w = caixa.width();
    const double h = caixa.height();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) || !(h > 0.0))
        return tabela;

    double c = celula;
    if (!(c > 0.0) || !std::isfinite(c)) {
        // The automatic cell is the box's geometric mean side over 200, held between 0.25 and 10
        // m, before limitarCelula caps the cell count.
        c = std::sqrt(w * h) / 200.0;
        c = c < 0.25 ? 0.25 : (c > 10.0 ? 10.0 : c);
    }
    c = limitarCelula(w, h, c, kMaxCelulas);

    std::vector<double> amostras;
    const double oeste = caixa.left(), leste = caixa.left() + w;
    const double sul = caixa.top(), norte = caixa.top() + h; // QRectF's top is the smallest y
    if (filtrar) {
        VarreduraPoligono varredura(pol);
        // Rows go with increasing y and the points of each row with increasing x, the order
        // VarreduraPoligono requires.
        paraCadaPasso(sul, norte, c, [&](double y) {
            varredura.linha(y);
            paraCadaPasso(oeste, leste, c, [&](double x) {
                double z = 0.0;
                if (varredura.dentro(x) && Terreno::cotaEm(mdt, QPointF(x, y), &z))
                    amostras.push_back(z);
            });
        });
    } else {
        paraCadaPasso(sul, norte, c, [&](double y) {
            paraCadaPasso(oeste, leste, c, [&](double x) {
                double z = 0.0;
                if (Terreno::cotaEm(mdt, QPointF(x, y), &z))
                    amostras.push_back(z);
            });
        });
    }
    // A hand-made model may carry elevations that are not numbers; they flood nothing.
    amostras.erase(std::remove_if(amostras.begin(), amostras.end(),
                       [](double z) { return !std::isfinite(z); }),
        amostras.end());
    if (amostras.empty())
        return tabela;
    // Sorting lets every level be filled in one forward pass over the samples.
    std::sort(amostras.begin(), amostras.end());

    const double c2 = c * c;
    const double sMax = amostras.back();
    // The first level is the multiple of passo at or below the lowest sample.
    double nivel = std::floor(amostras.front() / passo) * passo;
    std::size_t k = 0;
    double soma = 0.0;
    // The 0.999 allowance lets the loop emit the first level at or above the highest sample, where
    // every sample is flooded.
    while (nivel <= sMax + 0.999 * passo && tabela.size() < kMaxLinhas) {
        // k counts the samples strictly below the level and soma adds their elevations. Each of
        // them holds water of depth nivel − z over c², so the volume is c²(k·nivel − soma). With c
        // = 1, samples 1, 2, 3 and passo 1 the rows are (1, 0, 0), (2, 1, 1), (3, 2, 3) and (4, 3,
        // 6).
        while (k < amostras.size() && amostras[k] < nivel)
            soma += amostras[k++];
        const double n = static_cast<double>(k);
        tabela.push_back({nivel, n * c2, c2 * (n * nivel - soma)});
        nivel += passo;
    }
    return tabela;
}

} // namespace Terraplenagem
