// Fast forms of the two polygon questions that every grid cell asks: is its centre inside the
// polygon (row by row), and which point of the polygon's boundary is nearest to it.

#include "TerraplenagemInterno.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terraplenagem {

VarreduraPoligono::VarreduraPoligono(const QPolygonF& p)
{
    if (p.isEmpty())
        return;
    const auto aresta = [this](const QPointF& p1, const QPointF& p2) {
        double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
        if (qFuzzyCompare(y1, y2))
            return;
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        arestas_.push_back({x1, y1, y2, (x2 - x1) / (y2 - y1)});
    };
    for (qsizetype i = 1; i < p.size(); ++i)
        aresta(p[i - 1], p[i]);
    if (p.last() != p.first())
        aresta(p.last(), p.first());
    std::stable_sort(arestas_.begin(), arestas_.end(),
        [](const Aresta& a, const Aresta& b) { return a.y1 < b.y1; });
}

void VarreduraPoligono::linha(double y)
{
    // An edge counts for y1 <= y < y2; rows only move north, so an edge that has ended never
    // comes back.
    while (proxima_ < arestas_.size() && arestas_[proxima_].y1 <= y)
        ativas_.push_back(proxima_++);
    ativas_.erase(std::remove_if(ativas_.begin(), ativas_.end(),
                      [&](std::size_t i) { return !(y < arestas_[i].y2); }),
        ativas_.end());
    cruzamentos_.clear();
    for (const std::size_t i : ativas_) {
        const Aresta& a = arestas_[i];
        cruzamentos_.push_back(a.x1 + a.inclinacao * (y - a.y1));
    }
    std::sort(cruzamentos_.begin(), cruzamentos_.end());
    cursor_ = 0;
}

BordaMaisProxima::BordaMaisProxima(
    const QPolygonF& limpo, double x0, double y0, double celula, int nx, int ny, double alcance)
    : x0_(x0), y0_(y0), celula_(celula), alcance_(alcance), nx_(nx), ny_(ny)
{
    const qsizetype n = limpo.size();
    for (qsizetype i = 1; i <= n; ++i) {
        const QPointF& a = limpo[i - 1];
        const QPointF& b = limpo[i % n];
        ax_.push_back(a.x());
        ay_.push_back(a.y());
        bx_.push_back(b.x());
        by_.push_back(b.y());
    }
    // Slack on every bound: far above the rounding of a distance at these coordinates, far below
    // anything that matters; it only lets a few more edges through.
    const double escala = 1.0
        + std::max({std::fabs(x0), std::fabs(y0), std::fabs(x0 + nx * celula),
            std::fabs(y0 + ny * celula)});
    folga_ = 1e-10 * escala;
    colunasBloco_ = (nx + kLadoBloco - 1) / kLadoBloco;
}

double BordaMaisProxima::distancia(std::size_t i, double px, double py, double* t) const
{
    const double abx = bx_[i] - ax_[i];
    const double aby = by_[i] - ay_[i];
    const double l2 = abx * abx + aby * aby;
    double u = 0.0;
    if (l2 > 0.0) {
        u = ((px - ax_[i]) * abx + (py - ay_[i]) * aby) / l2;
        u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    }
    const double dx = px - (ax_[i] + u * abx);
    const double dy = py - (ay_[i] + u * aby);
    if (t)
        *t = u;
    return std::sqrt(dx * dx + dy * dy);
}

void BordaMaisProxima::faixa(int r0)
{
    // Blocks split in halves from the whole band down to 4 × 4 cells. A block keeps the edges
    // whose distance from its centre Q is at most dmin(Q) + 2ρ, ρ the distance from Q to its
    // farthest cell centre: for a cell P of the block, the nearest edge e* has
    // d(Q, e*) <= d(P, e*) + ρ <= d(P, e_Q) + ρ <= dmin(Q) + 2ρ. The rule applied to a child
    // keeps a subset of what its parent kept, so each level filters the one above.
    r0_ = r0;
    const int r1 = std::min(ny_, r0 + kAlturaFaixa);
    const int linhasBloco = (r1 - r0 + kLadoBloco - 1) / kLadoBloco;
    blocos_.assign(
        static_cast<std::size_t>(colunasBloco_) * static_cast<std::size_t>(linhasBloco), Bloco{});
    candidatos_.clear();
    distQ_.clear();
    nivel_.clear();
    poolA_.resize(ax_.size());
    for (std::size_t i = 0; i < ax_.size(); ++i)
        poolA_[i] = static_cast<std::uint32_t>(i);
    nivel_.push_back({0, nx_, r0, r1, 0, static_cast<std::uint32_t>(poolA_.size())});

    std::vector<std::pair<double, std::uint32_t>> perto;
    while (!nivel_.empty()) {
        proximo_.clear();
        poolB_.clear();
        for (const No& no : nivel_) {
            const double xa = x0_ + (no.c0 + 0.5) * celula_;
            const double xb = x0_ + (no.c1 - 1 + 0.5) * celula_;
            const double ya = y0_ + (no.r0 + 0.5) * celula_;
            const double yb = y0_ + (no.r1 - 1 + 0.5) * celula_;
            const double qx = (xa + xb) / 2.0;
            const double qy = (ya + yb) / 2.0;
            const double rho = 0.5 * std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
            perto.clear();
            double dmin = std::numeric_limits<double>::infinity();
            for (std::uint32_t k = no.ini; k < no.fim; ++k) {
                const double d = distancia(poolA_[k], qx, qy, nullptr);
                perto.emplace_back(d, poolA_[k]);
                dmin = std::min(dmin, d);
            }
            if (!(dmin - rho <= alcance_ + folga_))
                continue; // every cell beyond reach: the blocks stay "far"
            const double corte = dmin + 2.0 * rho + folga_;
            perto.erase(std::remove_if(perto.begin(), perto.end(),
                            [&](const auto& e) { return e.first > corte; }),
                perto.end());
            const int largura = no.c1 - no.c0;
            const int altura = no.r1 - no.r0;
            if (largura <= kLadoBloco && altura <= kLadoBloco) {
                std::sort(perto.begin(), perto.end());
                Bloco& b = blocos_[static_cast<std::size_t>((no.r0 - r0) / kLadoBloco)
                        * static_cast<std::size_t>(colunasBloco_)
                    + static_cast<std::size_t>(no.c0 / kLadoBloco)];
                b.qx = qx;
                b.qy = qy;
                b.dq = dmin;
                b.longe = false;
                b.ini = static_cast<std::uint32_t>(candidatos_.size());
                for (const auto& e : perto) {
                    candidatos_.push_back(e.second);
                    distQ_.push_back(e.first);
                }
                b.fim = static_cast<std::uint32_t>(candidatos_.size());
                continue;
            }
            const auto ini = static_cast<std::uint32_t>(poolB_.size());
            for (const auto& e : perto)
                poolB_.push_back(e.second);
            const auto fim = static_cast<std::uint32_t>(poolB_.size());
            const int wl = (largura + kLadoBloco - 1) / kLadoBloco;
            const int hl = (altura + kLadoBloco - 1) / kLadoBloco;
            if (wl >= hl) {
                const int meio = no.c0 + kLadoBloco * (wl / 2);
                proximo_.push_back({no.c0, meio, no.r0, no.r1, ini, fim});
                proximo_.push_back({meio, no.c1, no.r0, no.r1, ini, fim});
            } else {
                const int meio = no.r0 + kLadoBloco * (hl / 2);
                proximo_.push_back({no.c0, no.c1, no.r0, meio, ini, fim});
                proximo_.push_back({no.c0, no.c1, meio, no.r1, ini, fim});
            }
        }
        std::swap(nivel_, proximo_);
        std::swap(poolA_, poolB_);
    }
}

const BordaMaisProxima::Bloco& BordaMaisProxima::bloco(int c, int r) const
{
    return blocos_[static_cast<std::size_t>((r - r0_) / kLadoBloco)
            * static_cast<std::size_t>(colunasBloco_)
        + static_cast<std::size_t>(c / kLadoBloco)];
}

double BordaMaisProxima::limiteInferior(int c, int r, const QPointF& p) const
{
    const Bloco& b = bloco(c, r);
    if (b.longe)
        return std::numeric_limits<double>::infinity();
    const double dx = p.x() - b.qx;
    const double dy = p.y() - b.qy;
    return b.dq - std::sqrt(dx * dx + dy * dy) - folga_;
}

double BordaMaisProxima::consulta(int c, int r, const QPointF& p, QPointF* m) const
{
    const Bloco& b = bloco(c, r);
    const double px = p.x();
    const double py = p.y();
    const double dx = px - b.qx;
    const double dy = py - b.qy;
    const double rp = std::sqrt(dx * dx + dy * dy);
    // Candidates come by distance from Q; d(P, e) >= d(Q, e) − |P − Q|, so once that bound
    // passes the best distance no later edge can reach it, nor tie with it.
    double melhor = std::numeric_limits<double>::infinity();
    std::uint32_t escolhida = std::numeric_limits<std::uint32_t>::max();
    double tEscolhida = 0.0;
    for (std::uint32_t k = b.ini; k < b.fim; ++k) {
        if (distQ_[k] - rp > melhor + folga_)
            break;
        double t = 0.0;
        const std::uint32_t i = candidatos_[k];
        const double d = distancia(i, px, py, &t);
        if (d < melhor || (d == melhor && i < escolhida)) {
            melhor = d;
            escolhida = i;
            tEscolhida = t;
        }
    }
    if (escolhida != std::numeric_limits<std::uint32_t>::max() && m) {
        const double abx = bx_[escolhida] - ax_[escolhida];
        const double aby = by_[escolhida] - ay_[escolhida];
        *m = QPointF(ax_[escolhida] + tEscolhida * abx, ay_[escolhida] + tEscolhida * aby);
    }
    return melhor;
}

} // namespace Terraplenagem
