#include "GradeAmostral.h"

#include "TopoCalculo.h"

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

} // namespace

bool caixaDaArea(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    CaixaDaArea* caixa, std::vector<QPolygonF>* poligonos)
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

bool montarGrade(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes,
    double celula, double divisor, double minima, Grade* grade)
{
    if (!caixaDaArea(mdt, recortes, &grade->caixa, &grade->poligonos)) {
        return false;
    }
    const CaixaDaArea& b = grade->caixa;
    double c = celula;
    if (!(c > 0.0) || !std::isfinite(c)) {
        c = std::clamp(std::sqrt(b.largura * b.altura) / divisor, minima, 25.0);
    }
    grade->celula = limitarCelula(b.largura, b.altura, c, kMaxCelulas);
    grade->nx = celulasAoLongo(b.largura, grade->celula);
    grade->ny = celulasAoLongo(b.altura, grade->celula);
    return true;
}

QImage imagemDaGrade(int32_t nx, int32_t ny)
{
    QImage img(std::max(1, nx), std::max(1, ny), QImage::Format_ARGB32);
    if (!img.isNull()) {
        img.fill(Qt::transparent);
    }
    return img;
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

} // namespace GradeAmostral
