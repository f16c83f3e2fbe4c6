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

// The first PVI from `desde` on whose station d has not passed (d <= its d); the last when none
// is (a NaN among the stations), so the index never leaves the list. From 1 on it is the PVI that
// ends the straight grade holding d. For a later d it can only come later, whatever the order of
// the list, so a pass along the road goes on from where the last search stopped.
size_t primeiroPviEmOuApos(const std::vector<Pvi>& pvis, double d, size_t desde = 1)
{
    size_t i = desde;
    while (i + 1 < pvis.size() && !(d <= pvis[i].d))
        ++i;
    return i;
}

// The interior PVIs' stations that pass every earlier one, ascending (those before the first
// number are left out): where the first PVI at or past d can change, for a list in any order.
std::vector<double> maximosAcumulados(const std::vector<Pvi>& pvis)
{
    std::vector<double> maiores;
    maiores.reserve(pvis.size() - 2);
    for (size_t i = 1; i + 1 < pvis.size(); ++i) {
        const double d = pvis[i].d;
        if (maiores.empty() ? !std::isnan(d) : d > maiores.back())
            maiores.push_back(d);
    }
    return maiores;
}

// The interior PVIs with a curve by the start of its span, and those starts ascending beside
// them. Along sorted PVIs with curves of similar lengths they come in order already: only what is
// out of order is sorted.
struct Curvas {
    std::vector<size_t> porInicio;
    std::vector<double> inicios;
};

Curvas curvasPorInicio(const std::vector<Pvi>& pvis)
{
    Curvas c;
    const size_t n = pvis.size();
    c.porInicio.reserve(n - 2);
    c.inicios.reserve(n - 2);
    for (size_t j = 1; j + 1 < n; ++j) {
        double lo = 0.0, hi = 0.0;
        if (vaoDaCurva(pvis[j], &lo, &hi)) {
            c.porInicio.push_back(j);
            c.inicios.push_back(lo);
        }
    }
    if (!std::is_sorted(c.inicios.begin(), c.inicios.end())) {
        const auto inicio = [&pvis](size_t j) { return pvis[j].d - pvis[j].L / 2.0; };
        std::sort(c.porInicio.begin(), c.porInicio.end(),
            [&inicio](size_t a, size_t b) { return inicio(a) < inicio(b); });
        for (size_t k = 0; k < c.porInicio.size(); ++k)
            c.inicios[k] = inicio(c.porInicio[k]);
    }
    return c;
}

// The ends of the curves' spans, ascending.
std::vector<double> finsOrdenados(const std::vector<Pvi>& pvis, const Curvas& curvas)
{
    std::vector<double> fins;
    fins.reserve(curvas.porInicio.size());
    for (const size_t j : curvas.porInicio)
        fins.push_back(pvis[j].d + pvis[j].L / 2.0);
    if (!std::is_sorted(fins.begin(), fins.end()))
        std::sort(fins.begin(), fins.end());
    return fins;
}

// Every station where the answer may change, ascending and distinct: the stations that decide
// the PVI and the ends of the curves' spans.
std::vector<double> estacasQueDecidem(const std::vector<double>& maiores,
    const std::vector<double>& inicios, const std::vector<double>& fins)
{
    std::vector<double> pontas(inicios.size() + fins.size());
    std::merge(inicios.begin(), inicios.end(), fins.begin(), fins.end(), pontas.begin());
    std::vector<double> estacas(pontas.size() + maiores.size());
    std::merge(pontas.begin(), pontas.end(), maiores.begin(), maiores.end(), estacas.begin());
    estacas.erase(std::unique(estacas.begin(), estacas.end()), estacas.end());
    return estacas;
}

// A pass along the road, asked at stations that ascend (NaN, which no PVI reaches and no curve
// holds, last). The curve that decides at x is the last in the list among those that started
// before x and end after it; just past x, among those that start at x as well. A curve joins
// once its start is behind; one whose end the pass has reached leaves only when it comes to the
// top.
class Passagem {
public:
    // The curves by the start of their spans, with those starts ascending beside them.
    Passagem(const std::vector<Pvi>& pvis, const std::vector<size_t>& porInicio,
        const std::vector<double>& inicios)
        : pvis_(pvis), porInicio_(porInicio), inicios_(inicios)
    {
    }

    // The first PVI from 1 on at or past x: the search cotaGreide makes, resumed.
    size_t pvi(double x) { return pvi_ = primeiroPviEmOuApos(pvis_, x, pvi_); }

    size_t curvaEm(double x)
    {
        for (; proxima_ < porInicio_.size() && inicios_[proxima_] < x; ++proxima_)
            abertas_.push(porInicio_[proxima_]);
        while (!abertas_.empty() && !(x < fim(abertas_.top())))
            abertas_.pop();
        return curvaNoTopo();
    }

    // After curvaEm(x).
    size_t curvaLogoApos(double x)
    {
        for (; proxima_ < porInicio_.size() && inicios_[proxima_] <= x; ++proxima_)
            abertas_.push(porInicio_[proxima_]);
        return curvaNoTopo();
    }

private:
    double fim(size_t j) const { return pvis_[j].d + pvis_[j].L / 2.0; }
    size_t curvaNoTopo() const { return abertas_.empty() ? 0 : abertas_.top(); }

    const std::vector<Pvi>& pvis_;
    const std::vector<size_t>& porInicio_;
    const std::vector<double>& inicios_;
    size_t pvi_ = 1;
    size_t proxima_ = 0;
    std::priority_queue<size_t> abertas_;
};

} // namespace

double cotaGreide(const std::vector<Pvi>& pvis, double d)
{
    const size_t n = pvis.size();
    if (n == 0)
        return kNaN;
    if (n == 1)
        return pvis[0].z;
    // Later curves win where they overlap; the first and last PVIs carry none.
    size_t curva = 0;
    for (size_t j = 1; j + 1 < n; ++j)
        if (dentroDaCurva(pvis[j], d))
            curva = j;
    return cotaEm(pvis, primeiroPviEmOuApos(pvis, d), curva, d);
}

Greide::Greide(std::vector<Pvi> pvis) : pvis_(std::move(pvis))
{
    const size_t n = pvis_.size();
    if (n < 2)
        return;
    const Curvas curvas = curvasPorInicio(pvis_);
    estacas_
        = estacasQueDecidem(maximosAcumulados(pvis_), curvas.inicios, finsOrdenados(pvis_, curvas));
    marcar(curvas.porInicio, curvas.inicios);
    // Before every station that decides, no curve has begun and every number is ahead.
    antes_ = {primeiroPviEmOuApos(pvis_, -HUGE_VAL), 0};
    semNumero_ = {n - 1, 0};
    repartirEmBaldes();
}

void Greide::marcar(const std::vector<size_t>& porInicio, const std::vector<double>& inicios)
{
    // Just past a station the PVI is the next one's: the first PVI at or past any d is a station
    // that passes every earlier one, so none lies between two stations that decide; past the
    // last, none is reached.
    Passagem passagem(pvis_, porInicio, inicios);
    marcos_.resize(estacas_.size());
    for (size_t k = 0; k < estacas_.size(); ++k) {
        const double x = estacas_[k];
        Marco& m = marcos_[k];
        m.no.pvi = passagem.pvi(x);
        m.no.curva = passagem.curvaEm(x);
        m.depois.curva = passagem.curvaLogoApos(x);
        if (k > 0)
            marcos_[k - 1].depois.pvi = m.no.pvi;
    }
    if (!marcos_.empty())
        marcos_.back().depois.pvi = pvis_.size() - 1;
}

void Greide::repartirEmBaldes()
{
    // Over the finite stations; no buckets when they span no finite width.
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
    // The pass that prepares a Greide, made at the stations themselves: a Greide built for the
    // call, its stations that decide and their buckets, costs two to three times this pass where
    // the PVIs are about as many as the stations.
    const Curvas curvas = curvasPorInicio(pvis);
    Passagem passagem(pvis, curvas.porInicio, curvas.inicios);
    emOrdemDasEstacas(estacas, [&](size_t k) {
        const double d = estacas[k];
        const size_t i = passagem.pvi(d);
        cotas[k] = cotaEm(pvis, i, passagem.curvaEm(d), d);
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
