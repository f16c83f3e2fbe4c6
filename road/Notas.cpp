// Service notes, the mass-haul distribution of the Brückner line, and excavation categories.

#include "PerfilInterno.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace Perfil {

namespace {

// Slack of the station comparisons along the Brückner line.
constexpr double kFolgaEstaca = 1e-12;
// An ordinate this close to 0 gives a segment no direction.
constexpr double kOrdenadaNula = 1e-12;
// A segment that moves no more than this is no haul.
constexpr double kVolumeNulo = 1e-9;
// Slack beyond each end of a category stretch.
constexpr double kFolgaCategoria = 1e-9;
// Floor of the sum of a stretch's shares, so that shares 0, 0, 0 give 0 %, not a division by 0.
constexpr double kSomaMinima = 1e-9;

struct PontoBruckner {
    double x = 0.0;
    double y = 0.0;
};

// The first index in [inicio, fim) at which `alcancado` holds, fim when none: `alcancado` is
// false and then true along the list, so the search moves the previous answer k either way.
// Over queries that ascend, as balance points do, the moves add up to the list's length.
template <class Alcancado>
std::size_t primeiroAlcancado(
    std::size_t k, std::size_t inicio, std::size_t fim, Alcancado alcancado)
{
    k = std::clamp(k, inicio, fim);
    while (k < fim && !alcancado(k))
        ++k;
    while (k > inicio && alcancado(k - 1))
        --k;
    return k;
}

// The Brückner line at station x, from its point k (the first from 1 on with x ≤ its station
// + 1e-12) and the one before, interpolated; the point's own ordinate over a stretch without
// length, and the last ordinate past the end (k = size).
double ordenadaEm(const std::vector<PontoBruckner>& linha, std::size_t k, double x)
{
    if (k >= linha.size())
        return linha.back().y;
    const PontoBruckner& p = linha[k - 1];
    const PontoBruckner& q = linha[k];
    const double dx = q.x - p.x;
    if (dx <= 0.0)
        return q.y;
    return p.y + (q.y - p.y) * (x - p.x) / dx;
}

// The area between a segment's polyline and its base line on the side the segment moves
// (ordinates already measured from the base and multiplied by the direction): trapezoids where
// both ends lie on that side, the triangle up to the crossing where the line passes the base.
double momentoDoTrecho(const std::vector<PontoBruckner>& pontos)
{
    double momento = 0.0;
    for (std::size_t i = 1; i < pontos.size(); ++i) {
        const double P = pontos[i - 1].y;
        const double Q = pontos[i].y;
        const double largura = pontos[i].x - pontos[i - 1].x;
        if (P >= 0.0 && Q >= 0.0) {
            momento += (P + Q) / 2.0 * largura;
        } else if (P > 0.0 && Q < 0.0) {
            const double r = P / (P - Q);
            momento += largura * P * r / 2.0;
        } else if (P < 0.0 && Q > 0.0) {
            const double r = P / (P - Q);
            momento += (1.0 - r) * Q * largura / 2.0;
        }
    }
    return momento;
}

bool sinaisOpostos(double a, double b)
{
    return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

} // namespace

std::vector<Nota> notasDeServico(const std::vector<Secao>& secoes, double compactacao)
{
    std::vector<Nota> notas;
    notas.reserve(secoes.size());
    for (std::size_t i = 0; i < secoes.size(); ++i) {
        const Secao& s = secoes[i];
        Nota n;
        n.rotulo = s.rotulo;
        n.distancia = s.distancia;
        n.cotaTerreno = s.cotaTerreno;
        n.cotaProjeto = s.cotaProjeto;
        n.altura = s.cotaTerreno - s.cotaProjeto;
        n.temTerreno = s.temTerreno;
        n.areaCorte = s.areaCorte;
        n.areaAterro = s.areaAterro;
        n.inclinacaoEsquerda = s.inclinacaoEsquerda;
        n.inclinacaoDireita = s.inclinacaoDireita;
        n.incompleta = s.incompleta;
        n.motivo = s.motivo;
        n.offsetEsquerdo = s.offsetEsquerdo;
        n.offsetDireito = s.offsetDireito;
        n.cotaSubleito = s.cotaSubleito;
        n.areasCamadas = s.areasCamadas;

        if (i > 0) {
            const Secao& a = secoes[i - 1];
            const double L = s.distancia - a.distancia;
            // Average-end rule over the stretch from the previous section.
            const auto media
                = [L](double anterior, double atual) { return (anterior + atual) / 2.0 * L; };
            n.volumeCorte = media(a.areaCorte, s.areaCorte);
            n.volumeAterro = media(a.areaAterro, s.areaAterro);
            n.volumeDegraus = media(a.areaDegraus, s.areaDegraus);
            n.volumeExpurgoCorte = media(a.areaExpurgoCorte, s.areaExpurgoCorte);
            n.volumeExpurgoAterro = media(a.areaExpurgoAterro, s.areaExpurgoAterro);
            if (!s.areasCamadas.empty())
                n.areaPavimentada = media(a.larguraPavimentada, s.larguraPavimentada);
            // The layers of this section; one the previous section lacks counts 0 there.
            n.volumesCamadas.reserve(s.areasCamadas.size());
            for (std::size_t k = 0; k < s.areasCamadas.size(); ++k) {
                const double anterior = k < a.areasCamadas.size() ? a.areasCamadas[k] : 0.0;
                n.volumesCamadas.push_back(media(anterior, s.areasCamadas[k]));
            }
            n.aterroCorrigido = n.volumeAterro * compactacao;
            n.bruckner
                = notas.back().bruckner + n.volumeCorte - n.volumeExpurgoCorte - n.aterroCorrigido;
        }
        notas.push_back(std::move(n));
    }
    return notas;
}

Distribuicao distribuicao(const std::vector<Nota>& notas)
{
    Distribuicao r;
    const std::size_t n = notas.size();
    if (n < 2)
        return r;

    // The line starts at ordinate 0 whatever the first note carries.
    std::vector<PontoBruckner> linha(n);
    for (std::size_t i = 0; i < n; ++i) {
        linha[i] = {notas[i].distancia, notas[i].bruckner - notas[0].bruckner};
        if (!std::isfinite(linha[i].x) || !std::isfinite(linha[i].y))
            return r;
        if (i > 0 && linha[i].x < linha[i - 1].x)
            return r;
    }
    const double final = linha.back().y;

    // Balance points: the ends, every crossing of the zero line, and every interior point that
    // lies on it exactly.
    std::vector<double> equilibrio;
    equilibrio.reserve(n + 1);
    equilibrio.push_back(linha.front().x);
    for (std::size_t i = 1; i < n; ++i) {
        const PontoBruckner& p = linha[i - 1];
        const PontoBruckner& q = linha[i];
        if (sinaisOpostos(p.y, q.y))
            equilibrio.push_back(p.x + (q.x - p.x) * p.y / (p.y - q.y));
        else if (q.y == 0.0 && i + 1 < n)
            equilibrio.push_back(q.x);
    }
    equilibrio.push_back(linha.back().x);

    // Four cursors move along the line as the segments advance, so the whole pass is linear in
    // the number of notes: the points that give the ordinates at a and at b, and the first and
    // one-past-last points strictly inside (a, b).
    std::size_t kA = 1;
    std::size_t kB = 1;
    std::size_t dentro = 0;
    std::size_t fora = 0;
    std::vector<PontoBruckner> trecho;
    for (std::size_t s = 0; s + 1 < equilibrio.size(); ++s) {
        const double a = equilibrio[s];
        const double b = equilibrio[s + 1];
        // The last segment is measured from the final ordinate: what it moves is what balances
        // against the surplus or deficit that leaves the road.
        const double base = s + 2 == equilibrio.size() ? final : 0.0;

        kA = primeiroAlcancado(
            kA, 1, n, [&](std::size_t k) { return a <= linha[k].x + kFolgaEstaca; });
        kB = primeiroAlcancado(
            kB, 1, n, [&](std::size_t k) { return b <= linha[k].x + kFolgaEstaca; });
        dentro = primeiroAlcancado(
            dentro, 0, n, [&](std::size_t i) { return a + kFolgaEstaca < linha[i].x; });
        fora = primeiroAlcancado(
            fora, 0, n, [&](std::size_t i) { return !(linha[i].x < b - kFolgaEstaca); });

        trecho.clear();
        trecho.push_back({a, ordenadaEm(linha, kA, a)});
        for (std::size_t i = dentro; i < fora; ++i)
            trecho.push_back(linha[i]);
        trecho.push_back({b, ordenadaEm(linha, kB, b)});

        // The direction is read on the line itself, at the middle point of the segment.
        const double meio = trecho[trecho.size() / 2].y;
        const double v = std::abs(meio) > kOrdenadaNula ? (meio > 0.0 ? 1.0 : -1.0) : 0.0;

        double volume = 0.0;
        for (PontoBruckner& p : trecho) {
            p.y = (p.y - base) * v;
            volume = std::max(volume, p.y);
        }
        if (volume <= kVolumeNulo)
            continue;
        const double momento = momentoDoTrecho(trecho);

        TrechoDistribuicao t;
        t.de = a;
        t.ate = b;
        t.volume = volume;
        t.momento = momento;
        t.dmt = momento / volume;
        t.paraFrente = v >= 0.0;
        r.trechos.push_back(t);
        r.volumeTotal += volume;
        r.momentoTotal += momento;
    }
    if (r.volumeTotal > kVolumeNulo)
        r.dmtMedia = r.momentoTotal / r.volumeTotal;
    r.sobra = final > 0.0 ? final : 0.0;
    r.falta = final < 0.0 ? -final : 0.0;
    return r;
}

void categoriaEm(
    const ParamSecao& param, double d, double* primeira, double* segunda, double* terceira)
{
    double p1 = 100.0;
    double p2 = 0.0;
    double p3 = 0.0;
    for (const TrechoCategoria& t : param.categorias) {
        const double de = std::min(t.de, t.ate) - kFolgaCategoria;
        const double ate = std::max(t.de, t.ate) + kFolgaCategoria;
        if (!(de <= d && d <= ate))
            continue;
        const double soma = std::max(t.primeira + t.segunda + t.terceira, kSomaMinima);
        p1 = 100.0 * t.primeira / soma;
        p2 = 100.0 * t.segunda / soma;
        p3 = 100.0 * t.terceira / soma;
    }
    if (primeira)
        *primeira = p1;
    if (segunda)
        *segunda = p2;
    if (terceira)
        *terceira = p3;
}

} // namespace Perfil
