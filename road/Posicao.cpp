// Position and direction along a built alignment, and the axis as a polyline.

#include "PerfilInterno.h"

#include <algorithm>
#include <cmath>

namespace Perfil {

namespace {

// An element answers for the stations up to its end plus this much.
constexpr double kFolgaFim = 1e-12;
// Finest sampling of curved elements in the axis polyline.
constexpr double kPassoMinimo = 0.05;
constexpr int kPontosMinimos = 4;

QPointF rodar(const QPointF& g, double phi)
{
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    return QPointF(g.x() * c - g.y() * s, g.x() * s + g.y() * c);
}

// The point and direction at u metres from the element's start (u already within [0, length]).
QPointF pontoNoElemento(const ElementoEixo& e, double u, QPointF* direcao)
{
    const double len = e.comprimento;
    if (e.arco) {
        const double phi = e.anguloInicial + e.sentido * u / e.raio;
        if (direcao)
            *direcao = e.sentido * QPointF(-std::sin(phi), std::cos(phi));
        return e.centro + e.raio * QPointF(std::cos(phi), std::sin(phi));
    }
    if (e.espiral) {
        const QPointF& g = e.direcao;
        const QPointF n(-g.y(), g.x());
        double x = 0.0, y = 0.0, t = 0.0;
        // The clothoid runs from the spiral's straight end: the start of an entry spiral, the
        // end of an exit spiral (then measured backwards).
        clotoide(e.doInicio ? u : len - u, e.raio, len, &x, &y, &t);
        if (direcao)
            *direcao = rodar(g, e.doInicio ? e.sentido * t : -e.sentido * t);
        return e.doInicio ? e.inicio + x * g + e.sentido * y * n
                          : e.fim - x * g + e.sentido * y * n;
    }
    const QPointF corda = e.fim - e.inicio;
    if (direcao) {
        const double n = std::hypot(corda.x(), corda.y());
        *direcao = n > 0.0 ? corda / n : QPointF(1.0, 0.0);
    }
    return len > 0.0 ? e.inicio + corda * (u / len) : e.inicio;
}

} // namespace

QPointF pontoEm(const Eixo& eixo, double d, QPointF* direcao)
{
    const std::vector<ElementoEixo>& el = eixo.elementos;
    if (el.empty()) {
        const std::vector<QPointF>& v = eixo.vertices;
        if (direcao) {
            *direcao = QPointF(1.0, 0.0);
            if (v.size() >= 2) {
                const QPointF lado = v[1] - v[0];
                const double n = std::hypot(lado.x(), lado.y());
                if (n > 0.0)
                    *direcao = lado / n;
            }
        }
        return v.empty() ? QPointF(0.0, 0.0) : v[0];
    }
    double s = d;
    if (s < 0.0)
        s = 0.0;
    if (s > eixo.comprimento)
        s = eixo.comprimento;
    // The first element whose end (plus kFolgaFim) is at or past s, the last when none is. The
    // ends rise along the axis (each start is the previous start plus its length), so a binary
    // search finds the same element as a walk from the first; a NaN station gets the last.
    auto it = std::partition_point(el.begin(), el.end(),
        [s](const ElementoEixo& e) { return !(s <= e.estacaInicial + e.comprimento + kFolgaFim); });
    if (it == el.end())
        --it;
    double u = s - it->estacaInicial;
    if (u > it->comprimento)
        u = it->comprimento;
    if (u < 0.0)
        u = 0.0;
    return pontoNoElemento(*it, u, direcao);
}

QPointF pontoEm(const Eixo& eixo, double d)
{
    return pontoEm(eixo, d, nullptr);
}

std::vector<QPointF> desenhoDoEixo(const Eixo& eixo, double passo)
{
    std::vector<QPointF> pontos;
    if (eixo.elementos.empty()) {
        if (!eixo.vertices.empty())
            pontos.push_back(eixo.vertices[0]);
        return pontos;
    }
    // A step that is not a number samples as finely as a step of 0.
    const double passoUsado = passo > kPassoMinimo ? passo : kPassoMinimo;
    // Counted before anything is allocated: a curve thousands of kilometres long, or a tiny
    // step, must not grow the list without bound.
    std::vector<double> amostras(eixo.elementos.size(), 0.0);
    double total = 1.0;
    for (size_t k = 0; k < eixo.elementos.size(); ++k) {
        const ElementoEixo& e = eixo.elementos[k];
        amostras[k] = (e.arco || e.espiral)
            ? std::max<double>(kPontosMinimos, std::ceil(e.comprimento / passoUsado))
            : 1.0;
        total += amostras[k];
    }
    if (!(total <= static_cast<double>(kMaxEstacas)))
        return pontos;
    pontos.reserve(static_cast<size_t>(total));
    pontos.push_back(eixo.elementos.front().inicio);
    for (size_t k = 0; k < eixo.elementos.size(); ++k) {
        const ElementoEixo& e = eixo.elementos[k];
        if (!(e.arco || e.espiral)) {
            pontos.push_back(e.fim);
            continue;
        }
        const size_t n = static_cast<size_t>(amostras[k]);
        for (size_t i = 1; i <= n; ++i)
            pontos.push_back(pontoEm(eixo,
                e.estacaInicial + static_cast<double>(i) * e.comprimento / static_cast<double>(n),
                nullptr));
    }
    return pontos;
}

} // namespace Perfil
