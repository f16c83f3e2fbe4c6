// Stationing a 50 km axis of 200 curves against the floor it serves: one pontoEm per station
// of the same list (the stake-out places every station it lists). The "razao" counter is the
// stationing's time over the floor's, both measured in the same run; the target is at most 2.
// Stationing, and listing with placement and labels, should grow linearly with the stations.

#include "Perfil.h"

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
            rumo += (i % 2 ? 1 : -1) * 20.0 * 3.14159265358979323846 / 180.0;
            raios.push_back(400);
            espirais.push_back(i % 2 ? 60 : 0);
        }
        return Perfil::montarEixo(v, raios, espirais);
    }();
    return e;
}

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
        double soma = 0;
        for (const double d : v) {
            QPointF g;
            soma += Perfil::pontoEm(e, d, &g).x() + g.y();
            soma += Perfil::rotuloEstaca(e, d, intervalo).size();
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

} // namespace

BENCHMARK_MAIN();
