// The vertical profile: grade elevations with parabolic vertical curves, grades, the balanced
// grade, and the terrain profile along the axis.

#include "PerfilInterno.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace Perfil {

namespace {

// Run below which two PVIs count as this far apart, so that equal stations do not divide by
// zero.
constexpr double kCorridaMinima = 1e-9;
// A least-squares denominator within this fraction of the sum it comes from is zero: every
// sample at one station.
constexpr double kDenominadorNulo = 1e-12;

// Rise per metre from a to b.
double rampa(const Pvi& a, const Pvi& b)
{
    return (b.z - a.z) / std::max(b.d - a.d, kCorridaMinima);
}

// The open span (lo, hi) of PVI v's vertical curve; false when it has none (L not above 0, or a
// span too short to hold any station).
bool vaoDaCurva(const Pvi& v, double* lo, double* hi)
{
    *lo = v.d - v.L / 2.0;
    *hi = v.d + v.L / 2.0;
    return v.L > 0.0 && *lo < *hi;
}

bool dentroDaCurva(const Pvi& v, double d)
{
    double lo = 0.0, hi = 0.0;
    return vaoDaCurva(v, &lo, &hi) && d > lo && d < hi;
}

// The elevation at d of a list of two PVIs or more, given i, the first PVI from 1 on at or past
// d (the last when none is), and `curva`, the last interior PVI whose vertical curve holds d (0
// for none).
double cotaEm(const std::vector<Pvi>& pvis, size_t i, size_t curva, double d)
{
    const size_t n = pvis.size();
    if (curva != 0) {
        const Pvi& v = pvis[curva];
        const double g1 = rampa(pvis[curva - 1], v);
        const double g2 = rampa(v, pvis[curva + 1]);
        const double t = d - (v.d - v.L / 2.0);
        return v.z - v.L * g1 / 2.0 + g1 * t + (g2 - g1) / (2.0 * v.L) * t * t;
    }
    if (d <= pvis[0].d)
        return pvis[0].z + rampa(pvis[0], pvis[1]) * (d - pvis[0].d);
    if (d >= pvis[n - 1].d)
        return pvis[n - 1].z + rampa(pvis[n - 2], pvis[n - 1]) * (d - pvis[n - 1].d);
    return pvis[i - 1].z + rampa(pvis[i - 1], pvis[i]) * (d - pvis[i - 1].d);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

double cotaGreide(const std::vector<Pvi>& pvis, double d)
{
    const size_t n = pvis.size();
    if (n == 0)
        return kNaN;
    if (n == 1)
        return pvis[0].z;
    // The first PVI from 1 on at or past d; the last when none is (a NaN among the stations), so
    // the index never leaves the list.
    size_t i = 1;
    while (i + 1 < n && !(d <= pvis[i].d))
        ++i;
    // Later curves win where they overlap; the first and last PVIs carry none.
    size_t curva = 0;
    for (size_t j = 1; j + 1 < n; ++j)
        if (dentroDaCurva(pvis[j], d))
            curva = j;
    return cotaEm(pvis, i, curva, d);
}

Greide::Greide(std::vector<Pvi> pvis) : pvis_(std::move(pvis))
{
    const size_t n = pvis_.size();
    if (n < 2)
        return;
    // The first PVI from 1 on at or past d is the first whose station is the greatest so far and
    // at or past d; those greatest stations ascend (NaN until one is a number).
    std::vector<double> maiores;
    maiores.reserve(n - 2);
    size_t primeiroNumero = n - 1;
    double maior = kNaN;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double d = pvis_[i].d;
        if (std::isnan(maior) || d > maior)
            maior = d;
        if (!std::isnan(maior)) {
            if (maiores.empty())
                primeiroNumero = i;
            maiores.push_back(maior);
        }
    }
    antes_ = {primeiroNumero, 0};
    semNumero_ = {n - 1, 0};

    // The curves by the start of their spans, and their starts and ends ascending. Along sorted
    // PVIs with curves of similar lengths they come in order already: only what is out of order
    // is sorted.
    std::vector<size_t> porInicio;
    std::vector<double> inicios, fins;
    porInicio.reserve(n - 2);
    inicios.reserve(n - 2);
    fins.reserve(n - 2);
    for (size_t j = 1; j + 1 < n; ++j) {
        double lo = 0.0, hi = 0.0;
        if (vaoDaCurva(pvis_[j], &lo, &hi)) {
            porInicio.push_back(j);
            inicios.push_back(lo);
            fins.push_back(hi);
        }
    }
    const auto fim = [this](size_t j) { return pvis_[j].d + pvis_[j].L / 2.0; };
    if (!std::is_sorted(inicios.begin(), inicios.end())) {
        const auto inicio = [this](size_t j) { return pvis_[j].d - pvis_[j].L / 2.0; };
        std::sort(porInicio.begin(), porInicio.end(),
            [&inicio](size_t a, size_t b) { return inicio(a) < inicio(b); });
        std::sort(inicios.begin(), inicios.end());
    }
    if (!std::is_sorted(fins.begin(), fins.end()))
        std::sort(fins.begin(), fins.end());
    std::vector<double> pontas(inicios.size() + fins.size());
    std::merge(inicios.begin(), inicios.end(), fins.begin(), fins.end(), pontas.begin());
    estacas_.resize(pontas.size() + maiores.size());
    std::merge(pontas.begin(), pontas.end(), maiores.begin(), maiores.end(), estacas_.begin());
    estacas_.erase(std::unique(estacas_.begin(), estacas_.end()), estacas_.end());

    // One pass over the stations. The PVI: the first greatest station at or past x, and just
    // past x the first beyond it. The curve, as in cotasGreide: at x those that started before x
    // and end after it; just past x, those that start at x as well.
    marcos_.resize(estacas_.size());
    size_t alcancado = 0, passado = 0;
    size_t proxima = 0;
    std::priority_queue<size_t> abertas;
    for (size_t k = 0; k < estacas_.size(); ++k) {
        const double x = estacas_[k];
        while (alcancado < maiores.size() && maiores[alcancado] < x)
            ++alcancado;
        while (passado < maiores.size() && maiores[passado] <= x)
            ++passado;
        for (; proxima < porInicio.size() && inicios[proxima] < x; ++proxima)
            abertas.push(porInicio[proxima]);
        while (!abertas.empty() && !(x < fim(abertas.top())))
            abertas.pop();
        Marco& m = marcos_[k];
        m.no = {primeiroNumero + alcancado, abertas.empty() ? 0 : abertas.top()};
        for (; proxima < porInicio.size() && inicios[proxima] <= x; ++proxima)
            abertas.push(porInicio[proxima]);
        m.depois = {primeiroNumero + passado, abertas.empty() ? 0 : abertas.top()};
    }

    // The buckets, over the finite stations; none when they span no finite width.
    const auto primeiroFinito
        = std::find_if(estacas_.begin(), estacas_.end(), [](double x) { return std::isfinite(x); });
    const auto ultimoFinito = std::find_if(
        estacas_.rbegin(), estacas_.rend(), [](double x) { return std::isfinite(x); });
    if (primeiroFinito == estacas_.end())
        return;
    const double largura = *ultimoFinito - *primeiroFinito;
    const size_t quantos = size_t(ultimoFinito.base() - primeiroFinito);
    const double escala = double(quantos) / largura;
    if (quantos < 2 || !std::isfinite(escala) || !(escala > 0.0))
        return;
    inicio_ = *primeiroFinito;
    escala_ = escala;
    // The bucket of a station is computed here as in trecho, and rounding keeps it ascending.
    baldes_.resize(quantos + 1);
    size_t k = 0;
    for (size_t j = 0; j <= quantos; ++j) {
        while (k < estacas_.size() && (estacas_[k] - inicio_) * escala_ < double(j))
            ++k;
        baldes_[j] = k;
    }
}

const Greide::Trecho& Greide::trecho(double d) const
{
    if (std::isnan(d))
        return semNumero_;
    // The stations at or before d precede those of d's bucket; those after d follow them.
    const double* const primeira = estacas_.data();
    const double* de = primeira;
    const double* ate = primeira + estacas_.size();
    const double x = (d - inicio_) * escala_;
    if (!baldes_.empty() && x >= 0.0 && x < double(baldes_.size() - 1)) {
        const size_t j = size_t(x);
        de = primeira + baldes_[j];
        ate = primeira + baldes_[j + 1];
    }
    const size_t depois = size_t(std::upper_bound(de, ate, d) - primeira);
    if (depois == 0)
        return antes_;
    const Marco& m = marcos_[depois - 1];
    return estacas_[depois - 1] == d ? m.no : m.depois;
}

double Greide::cota(double d) const
{
    const size_t n = pvis_.size();
    if (n == 0)
        return kNaN;
    if (n == 1)
        return pvis_[0].z;
    const Trecho& t = trecho(d);
    return cotaEm(pvis_, t.pvi, t.curva, d);
}

std::vector<double> cotasGreide(const std::vector<Pvi>& pvis, const std::vector<double>& estacas)
{
    std::vector<double> cotas(estacas.size(), kNaN);
    const size_t n = pvis.size();
    if (n < 2) {
        if (n == 1)
            std::fill(cotas.begin(), cotas.end(), pvis[0].z);
        return cotas;
    }

    // The interior PVIs with a curve, by the start of its span.
    std::vector<size_t> porInicio;
    for (size_t j = 1; j + 1 < n; ++j) {
        double lo = 0.0, hi = 0.0;
        if (vaoDaCurva(pvis[j], &lo, &hi))
            porInicio.push_back(j);
    }
    const auto inicio = [&pvis](size_t j) { return pvis[j].d - pvis[j].L / 2.0; };
    const auto fim = [&pvis](size_t j) { return pvis[j].d + pvis[j].L / 2.0; };
    std::sort(porInicio.begin(), porInicio.end(),
        [&inicio](size_t a, size_t b) { return inicio(a) < inicio(b); });

    // Along the road, stations ascending (NaN, which no PVI reaches and no curve holds, last). The
    // first PVI from 1 on at or past d can only come later for a later d, whatever the order of
    // the list, so the scan for it goes on from where it stopped. A curve joins once its start is
    // behind d; the curve that decides is the last in the list among those joined whose end is
    // still ahead, and those whose end d has reached are dropped only when they come to the top.
    size_t i = 1;
    size_t proxima = 0;
    std::priority_queue<size_t> abertas;
    emOrdemDasEstacas(estacas, [&](size_t k) {
        const double d = estacas[k];
        while (i + 1 < n && !(d <= pvis[i].d))
            ++i;
        for (; proxima < porInicio.size() && inicio(porInicio[proxima]) < d; ++proxima)
            abertas.push(porInicio[proxima]);
        while (!abertas.empty() && !(d < fim(abertas.top())))
            abertas.pop();
        cotas[k] = cotaEm(pvis, i, abertas.empty() ? 0 : abertas.top(), d);
    });
    return cotas;
}

std::vector<double> rampas(const std::vector<Pvi>& pvis)
{
    std::vector<double> g;
    for (size_t i = 1; i < pvis.size(); ++i)
        g.push_back(100.0 * rampa(pvis[i - 1], pvis[i]));
    return g;
}

std::vector<Pvi> greideCompensado(const std::vector<PontoTerreno>& pontos, double comprimento)
{
    double m = 0.0, sd = 0.0, sz = 0.0, sdz = 0.0, sdd = 0.0;
    for (const PontoTerreno& p : pontos) {
        if (!p.temCota)
            continue;
        m += 1.0;
        sd += p.d;
        sz += p.z;
        sdz += p.d * p.z;
        sdd += p.d * p.d;
    }
    if (m < 2.0)
        return {};
    // With every sample at one station, m·Σd² and (Σd)² agree but for rounding: no grade.
    const double den = m * sdd - sd * sd;
    const double b
        = std::fabs(den) <= kDenominadorNulo * (m * sdd) ? 0.0 : (m * sdz - sd * sz) / den;
    const double a = (sz - b * sd) / m;
    return {Pvi{0.0, a, 0.0}, Pvi{comprimento, a + b * comprimento, 0.0}};
}

void ordenar(std::vector<Pvi>& pvis)
{
    std::stable_sort(
        pvis.begin(), pvis.end(), [](const Pvi& a, const Pvi& b) { return antesDe(a.d, b.d); });
}

std::vector<PontoTerreno> perfilTerreno(const Terreno::Mdt& mdt, const Eixo& eixo, double passo)
{
    std::vector<PontoTerreno> amostras;
    const double L = eixo.comprimento;
    if (!(L > 0.0) || !std::isfinite(L) || !(passo > 0.0) || !std::isfinite(passo))
        return amostras;
    const double intervalos = std::max(1.0, std::ceil(L / passo));
    if (!(intervalos + 1.0 + static_cast<double>(eixo.elementos.size())
            <= static_cast<double>(kMaxEstacas)))
        return amostras;
    const size_t N = static_cast<size_t>(intervalos);
    amostras.reserve(N + 1 + eixo.elementos.size());
    for (size_t k = 0; k <= N; ++k)
        amostras.push_back({std::min(static_cast<double>(k) * passo, L), 0.0, false});
    // Every tangent point, spiral end and arc end.
    for (const ElementoEixo& e : eixo.elementos)
        if (e.estacaInicial > 0.0)
            amostras.push_back({e.estacaInicial, 0.0, false});
    for (PontoTerreno& a : amostras) {
        double z = 0.0;
        a.temCota = Terreno::cotaEm(mdt, pontoEm(eixo, a.d, nullptr), &z);
        a.z = a.temCota ? z : 0.0;
    }
    std::sort(amostras.begin(), amostras.end(),
        [](const PontoTerreno& a, const PontoTerreno& b) { return antesDe(a.d, b.d); });
    return amostras;
}

} // namespace Perfil
