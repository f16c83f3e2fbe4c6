// Outlines of a cell mask by marching squares on the cell centres.

#include "TerraplenagemInterno.h"

#include <cmath>
#include <unordered_map>

namespace Terraplenagem {

namespace {

struct Seg {
    QPointF a;
    QPointF b;
};

struct Chave {
    long long x;
    long long y;
    bool operator==(const Chave& o) const { return x == o.x && y == o.y; }
};

struct HashChave {
    std::size_t operator()(const Chave& k) const
    {
        return std::hash<long long>()(k.x) ^ (std::hash<long long>()(k.y) * 0x9E3779B97F4A7C15ull);
    }
};

// Points that agree to about a millimetre meet.
Chave chaveDe(const QPointF& p)
{
    return {std::llround(p.x() * 1000.0), std::llround(p.y() * 1000.0)};
}

// The pieces of outline, by marching squares over the cells' centres, from the cell at
// (x0, y0). Every piece keeps the in side on its right: outer borders run clockwise, holes
// counter-clockwise. The saddles (5, 10) cut off their out corners, so cells that touch only at a
// corner belong to one region.
std::vector<Seg> pedacosDaMascara(
    const std::vector<char>& mascara, int nx, int ny, double x0, double y0, double celula)
{
    // Cells outside the grid count as out, so every region is bounded and every outline closes.
    const auto dentro = [&](int c, int r) {
        return c >= 0 && c < nx && r >= 0 && r < ny
            && mascara[static_cast<std::size_t>(c) + static_cast<std::size_t>(nx) * r] != 0;
    };
    const auto ponto = [&](double u, double v) {
        return QPointF(x0 + (u + 0.5) * celula, y0 + (v + 0.5) * celula);
    };

    std::vector<Seg> pedacos;
    for (int r = -1; r < ny; ++r) {
        for (int c = -1; c < nx; ++c) {
            const int caso = (dentro(c, r) ? 1 : 0) | (dentro(c + 1, r) ? 2 : 0)
                | (dentro(c + 1, r + 1) ? 4 : 0) | (dentro(c, r + 1) ? 8 : 0);
            if (caso == 0 || caso == 15)
                continue;
            const QPointF esq = ponto(c, r + 0.5);
            const QPointF dir = ponto(c + 1, r + 0.5);
            const QPointF baixo = ponto(c + 0.5, r);
            const QPointF topo = ponto(c + 0.5, r + 1);
            switch (caso) {
            case 1:
                pedacos.push_back({esq, baixo});
                break;
            case 2:
                pedacos.push_back({baixo, dir});
                break;
            case 3:
                pedacos.push_back({esq, dir});
                break;
            case 4:
                pedacos.push_back({dir, topo});
                break;
            case 5:
                pedacos.push_back({esq, topo});
                pedacos.push_back({dir, baixo});
                break;
            case 6:
                pedacos.push_back({baixo, topo});
                break;
            case 7:
                pedacos.push_back({esq, topo});
                break;
            case 8:
                pedacos.push_back({topo, esq});
                break;
            case 9:
                pedacos.push_back({topo, baixo});
                break;
            case 10:
                pedacos.push_back({topo, dir});
                pedacos.push_back({baixo, esq});
                break;
            case 11:
                pedacos.push_back({topo, dir});
                break;
            case 12:
                pedacos.push_back({dir, esq});
                break;
            case 13:
                pedacos.push_back({dir, baixo});
                break;
            case 14:
                pedacos.push_back({baixo, esq});
                break;
            default:
                break;
            }
        }
    }
    return pedacos;
}

// The pieces chained into outlines, each piece followed by the one that starts where it ends;
// chains of fewer than four points are dropped.
std::vector<std::vector<QPointF>> encadear(const std::vector<Seg>& pedacos)
{
    std::vector<std::vector<QPointF>> saida;
    std::unordered_map<Chave, std::size_t, HashChave> porInicio;
    porInicio.reserve(pedacos.size());
    for (std::size_t i = 0; i < pedacos.size(); ++i)
        porInicio[chaveDe(pedacos[i].a)] = i;

    std::vector<char> visitado(pedacos.size(), 0);
    for (std::size_t i = 0; i < pedacos.size(); ++i) {
        if (visitado[i])
            continue;
        std::vector<QPointF> linha{pedacos[i].a};
        std::size_t atual = i;
        for (;;) {
            visitado[atual] = 1;
            linha.push_back(pedacos[atual].b);
            const auto it = porInicio.find(chaveDe(pedacos[atual].b));
            if (it == porInicio.end() || visitado[it->second])
                break;
            atual = it->second;
        }
        if (linha.size() > 3)
            saida.push_back(std::move(linha));
    }
    return saida;
}

std::vector<std::vector<QPointF>> contornoMascaraImpl(
    const std::vector<char>& mascara, int nx, int ny, const QRectF& grade, double celula)
{
    if (nx <= 0 || ny <= 0)
        return {};
    const std::size_t total = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (mascara.size() < total || !std::isfinite(grade.x()) || !std::isfinite(grade.y())
        || !std::isfinite(celula))
        return {};
    return encadear(pedacosDaMascara(mascara, nx, ny, grade.x(), grade.y(), celula));
}

} // namespace

std::vector<std::vector<QPointF>> contornoDeMascara(
    const std::vector<char>& mascara, int nx, int ny, const QRectF& grade, double celula)
{
    return contornoMascaraImpl(mascara, nx, ny, grade, celula);
}

} // namespace Terraplenagem
