// Stationing a 50 km axis of 200 curves against the floor it serves: one pontoEm per station
// of the same list (the stake-out places every station it lists). The "razao" counter is the
// stationing's time over the floor's, both measured in the same run; the target is at most 2.
// Stationing, and listing with placement and labels, should grow linearly with the stations.
//
// The stake-out's listing of a long road: about 84,000 stations of a 500 km axis, each labelled
// and given its grade elevation, with 2,000 curves and a profile of 20,000 PVIs against the same
// with 3 curves and 3 PVIs on an axis of the same length. "razao" is the long road's time over
// the short one's, the two measured in turn in the same run; the target is at most 2. The same
// one station at a time (rotuloEstaca, Greide::cota), with the same target; and the scan of
// every PVI and curve per station, as the list was made before, timed once beside them.

#include "Perfil.h"
#include "TopoCalculo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// 201 sides of 250 m zigzagging by ±20°, every vertex a curve of R = 400 m, every other one
// with 60 m spirals, at survey coordinates.
const Perfil::Eixo& eixo()
{
    static const Perfil::Eixo e = [] {
        std::vector<QPointF> v{{512000.0, 7461000.0}};
        std::vector<double> raios{0}, espirais{0};
        double rumo = 0.3;
        for (int i = 0; i < 201; ++i) {
            v.push_back(v.back() + 250.0 * QPointF(std::cos(rumo), std::sin(rumo)));
            rumo += (i % 2 ? 1 : -1) * 20.0 * kPi / 180.0;
            raios.push_back(400);
            espirais.push_back(i % 2 ? 60 : 0);
        }
        return Perfil::montarEixo(v, raios, espirais);
    }();
    return e;
}

// A zigzag of `lados` sides adding up to 500 km, every vertex a curve of R = 400 m, every other
// one with 60 m spirals.
Perfil::Eixo eixoDe500km(int lados)
{
    std::vector<QPointF> v{{512000.0, 7461000.0}};
    std::vector<double> raios{0}, espirais{0};
    double rumo = 0.3;
    for (int i = 0; i < lados; ++i) {
        v.push_back(v.back() + 500000.0 / lados * QPointF(std::cos(rumo), std::sin(rumo)));
        rumo += (i % 2 ? 1 : -1) * 20.0 * kPi / 180.0;
        raios.push_back(400);
        espirais.push_back(i % 2 ? 60 : 0);
    }
    return Perfil::montarEixo(v, raios, espirais);
}

// n PVIs evenly over the axis, 4 m above and below 800 by turns, with curves of a third of the
// distance between them.
std::vector<Perfil::Pvi> perfilDe(int n, double comprimento)
{
    std::vector<Perfil::Pvi> p;
    const double passo = comprimento / (n - 1);
    for (int i = 0; i < n; ++i)
        p.push_back({passo * i, 800.0 + (i % 2 ? 4 : -4), i == 0 || i == n - 1 ? 0 : passo / 3});
    return p;
}

struct Estrada {
    Perfil::Eixo eixo;
    std::vector<Perfil::Pvi> pvis;
};

const Estrada& longa()
{
    static const Estrada e = [] {
        Estrada x{eixoDe500km(2001), {}};
        x.pvis = perfilDe(20000, x.eixo.comprimento);
        return x;
    }();
    return e;
}

const Estrada& curta()
{
    static const Estrada e = [] {
        Estrada x{eixoDe500km(4), {}};
        x.pvis = perfilDe(3, x.eixo.comprimento);
        return x;
    }();
    return e;
}

constexpr double kIntervaloDaLocacao = 6.0;

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_EstacasContraPiso(benchmark::State& state)
{
    const Perfil::Eixo& e = eixo();
    double tEstacas = 0, tPiso = 0;
    size_t n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<double> estacas = Perfil::estacasDoEixo(e, 20);
        const auto t1 = std::chrono::steady_clock::now();
        double soma = 0;
        for (const double d : estacas)
            soma += Perfil::pontoEm(e, d, nullptr).x();
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(soma);
        tEstacas += segundos(t0, t1);
        tPiso += segundos(t1, t2);
        n = estacas.size();
        state.SetIterationTime(segundos(t0, t1));
    }
    state.counters["curvas"] = static_cast<double>(e.curvas.size());
    state.counters["km"] = e.comprimento / 1000;
    state.counters["estacas"] = static_cast<double>(n);
    state.counters["piso_us"] = 1e6 * tPiso / static_cast<double>(state.iterations());
    state.counters["razao"] = tEstacas / tPiso;
}
BENCHMARK(BM_EstacasContraPiso)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Intervals of 20, 5, 1 and 0.2 m: about 2,500 to 250,000 stations.
void BM_EstacasDoEixo(benchmark::State& state)
{
    const double intervalo = 20.0 / static_cast<double>(state.range(0));
    size_t n = 0;
    for (auto _ : state) {
        const std::vector<double> v = Perfil::estacasDoEixo(eixo(), intervalo);
        n = v.size();
        benchmark::DoNotOptimize(v.data());
    }
    state.SetComplexityN(static_cast<std::int64_t>(n));
    state.counters["estacas"] = static_cast<double>(n);
}
BENCHMARK(BM_EstacasDoEixo)
    ->Arg(1)
    ->Arg(4)
    ->Arg(20)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// What the stake-out does with the list: every station placed, with its direction and label.
void BM_ListaDeLocacao(benchmark::State& state)
{
    const Perfil::Eixo& e = eixo();
    const double intervalo = 20.0 / static_cast<double>(state.range(0));
    size_t n = 0;
    for (auto _ : state) {
        const std::vector<double> v = Perfil::estacasDoEixo(e, intervalo);
        const std::vector<QString> rotulos = Perfil::rotulosEstacas(e, v, intervalo);
        double soma = 0;
        for (size_t k = 0; k < v.size(); ++k) {
            QPointF g;
            soma += Perfil::pontoEm(e, v[k], &g).x() + g.y();
            soma += static_cast<double>(rotulos[k].size());
        }
        n = v.size();
        benchmark::DoNotOptimize(soma);
    }
    state.SetComplexityN(static_cast<std::int64_t>(n));
    state.counters["estacas"] = static_cast<double>(n);
}
BENCHMARK(BM_ListaDeLocacao)
    ->Arg(1)
    ->Arg(4)
    ->Arg(20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The stations of the road, each labelled and given its grade elevation, as the stake-out lists
// them; the number of stations goes to *estacas.
double listar(const Estrada& e, size_t* estacas)
{
    const std::vector<double> v = Perfil::estacasDoEixo(e.eixo, kIntervaloDaLocacao);
    const std::vector<QString> rotulos = Perfil::rotulosEstacas(e.eixo, v, kIntervaloDaLocacao);
    const std::vector<double> cotas = Perfil::cotasGreide(e.pvis, v);
    double soma = 0;
    for (size_t k = 0; k < v.size(); ++k)
        soma += static_cast<double>(rotulos[k].size()) + cotas[k];
    *estacas = v.size();
    return soma;
}

// `percorrer(road, &stations)` over the long road and the short one in turn, the long one timed;
// the target is a "razao" (long over short) of at most 2.
template <class F> void longaContraCurta(benchmark::State& state, F&& percorrer)
{
    const Estrada& l = longa();
    const Estrada& c = curta();
    double tLonga = 0, tCurta = 0;
    size_t nLonga = 0, nCurta = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(percorrer(l, &nLonga));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(percorrer(c, &nCurta));
        const auto t2 = std::chrono::steady_clock::now();
        tLonga += segundos(t0, t1);
        tCurta += segundos(t1, t2);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.counters["estacas_longa"] = static_cast<double>(nLonga);
    state.counters["estacas_curta"] = static_cast<double>(nCurta);
    state.counters["curvas"] = static_cast<double>(l.eixo.curvas.size());
    state.counters["pvis"] = static_cast<double>(l.pvis.size());
    state.counters["curta_ms"] = 1e3 * tCurta / static_cast<double>(state.iterations());
    state.counters["razao"] = tLonga / tCurta;
}

void BM_EstradaLongaContraCurta(benchmark::State& state)
{
    longaContraCurta(state, listar);
}
BENCHMARK(BM_EstradaLongaContraCurta)->UseManualTime()->Unit(benchmark::kMillisecond);

// The stations of the road (listed before the clock starts) asked one at a time, as a section
// is: each labelled by rotuloEstaca and given its elevation by a Greide built once for the road,
// its building timed with them.
double umaAUma(const Estrada& e, const std::vector<double>& estacas)
{
    const Perfil::Greide greide(e.pvis);
    double soma = 0;
    for (const double d : estacas)
        soma += static_cast<double>(Perfil::rotuloEstaca(e.eixo, d, kIntervaloDaLocacao).size())
            + greide.cota(d);
    return soma;
}

// The one-station forms over the long road against the short one.
void BM_UmaEstacaPorVezLongaContraCurta(benchmark::State& state)
{
    const std::vector<double> vLonga = Perfil::estacasDoEixo(longa().eixo, kIntervaloDaLocacao);
    const std::vector<double> vCurta = Perfil::estacasDoEixo(curta().eixo, kIntervaloDaLocacao);
    longaContraCurta(state, [&](const Estrada& e, size_t* estacas) {
        const std::vector<double>& v = &e == &longa() ? vLonga : vCurta;
        *estacas = v.size();
        return umaAUma(e, v);
    });
}
BENCHMARK(BM_UmaEstacaPorVezLongaContraCurta)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same list of the long road by the scans that define labels and grade elevations.
void BM_EstradaLongaPorVarredura(benchmark::State& state)
{
    const Estrada& l = longa();
    for (auto _ : state) {
        const std::vector<double> v = Perfil::estacasDoEixo(l.eixo, kIntervaloDaLocacao);
        double soma = 0;
        for (const double d : v)
            soma += static_cast<double>(Perfil::rotuloEstaca(l.eixo, d, kIntervaloDaLocacao).size())
                + Perfil::cotaGreide(l.pvis, d);
        benchmark::DoNotOptimize(soma);
    }
}
BENCHMARK(BM_EstradaLongaPorVarredura)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
