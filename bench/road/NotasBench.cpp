// The mass-haul distribution should grow linearly with the notes, whatever the number of haul
// segments: a Brückner line that crosses zero every few stations (many short segments) and one
// that stays on one side for long runs (few long ones), from 1,000 to 1,000,000 notes. The
// "razao_piso" counter is the distribution's time over one pass that reads every note and
// builds the line's points, measured in the same run.

#include "Perfil.h"
#include "TopoCalculo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Notes every 20 m whose ordinate waves with the given period, in stations.
std::vector<Perfil::Nota> notasEmOnda(std::int64_t n, double periodo)
{
    std::vector<Perfil::Nota> notas(static_cast<size_t>(n));
    for (size_t i = 0; i < notas.size(); ++i) {
        const double t = static_cast<double>(i);
        notas[i].distancia = 20.0 * t;
        notas[i].bruckner = 1000.0 * std::sin(2.0 * kPi * (t + 0.25) / periodo);
    }
    return notas;
}

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void distribuir(benchmark::State& state, double periodo)
{
    const std::vector<Perfil::Nota> notas = notasEmOnda(state.range(0), periodo);
    double tDistribuicao = 0, tPiso = 0;
    size_t trechos = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Perfil::Distribuicao d = Perfil::distribuicao(notas);
        const auto t1 = std::chrono::steady_clock::now();
        std::vector<QPointF> linha;
        linha.reserve(notas.size());
        for (const Perfil::Nota& n : notas)
            linha.emplace_back(n.distancia, n.bruckner - notas[0].bruckner);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(d.momentoTotal);
        benchmark::DoNotOptimize(linha.data());
        trechos = d.trechos.size();
        tDistribuicao += segundos(t0, t1);
        tPiso += segundos(t1, t2);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.SetComplexityN(state.range(0));
    state.counters["trechos"] = static_cast<double>(trechos);
    state.counters["ns_por_nota"] = 1e9 * tDistribuicao
        / (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)));
    state.counters["razao_piso"] = tDistribuicao / tPiso;
}

void BM_DistribuicaoTrechosCurtos(benchmark::State& state)
{
    distribuir(state, 7.0);
}
BENCHMARK(BM_DistribuicaoTrechosCurtos)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void BM_DistribuicaoTrechosLongos(benchmark::State& state)
{
    distribuir(state, 5000.0);
}
BENCHMARK(BM_DistribuicaoTrechosLongos)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
