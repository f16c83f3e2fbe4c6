// Cut and fill with side slopes on a grid near the 4,000,000-cell cap, against the floor it
// cannot go below: one terrain query per cell of the same grid. The "razao" counter is the
// computation's time over the floor's, both measured in the same run; the target is at most 2.
// The stake grid and the stake spacing should grow linearly with the number of stakes.

#include "Terraplenagem.h"

#include "Terrenos.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// 2 km × 2 km of rolling ground, 80,000 triangles, elevations 80 … 120 m.
const Terreno::Mdt& terreno()
{
    static const Terreno::Mdt mdt = teste::gradeRegular(0, 0, 10, 200, [](double x, double y) {
        return 100 + 12 * std::sin(x / 157.0) + 8 * std::cos(y / 97.0) + 0.004 * (x - y);
    });
    return mdt;
}

Terraplenagem::Plataforma plataforma(int vertices)
{
    Terraplenagem::Plataforma p;
    // A square, or a star of 100 or 1,000 vertices, some 1,000 m across.
    p.poligono = vertices == 4 ? teste::retangulo(500, 500, 1500, 1500)
                               : teste::poligonoRegular(1000, 1000, 560, vertices, 470);
    p.cota = 101;
    p.caimento = 0.5;
    p.direcao = 30;
    return p;
}

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_CalcularContraPiso(benchmark::State& state)
{
    const Terreno::Mdt& mdt = terreno();
    const Terraplenagem::Plataforma p = plataforma(static_cast<int>(state.range(0)));
    const Terraplenagem::Taludes taludes{true, 1.5, 2.0};
    // A cell that puts the box just under the cap.
    const Terraplenagem::Resultado ensaio = Terraplenagem::calcular(mdt, p, taludes, 1.0, false);
    const double celula = std::sqrt(ensaio.largura * ensaio.altura / 3.99e6);
    double tCalculo = 0, tPiso = 0;
    std::int64_t celulas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Terraplenagem::Resultado r = Terraplenagem::calcular(mdt, p, taludes, celula, true);
        const auto t1 = std::chrono::steady_clock::now();
        double soma = 0;
        for (int l = 0; l < r.ny; ++l)
            for (int c = 0; c < r.nx; ++c) {
                double z = 0;
                if (Terreno::cotaEm(
                        mdt, QPointF(r.x0 + (c + 0.5) * r.celula, r.y0 + (l + 0.5) * r.celula), &z))
                    soma += z;
            }
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(r.volumeCorte);
        tCalculo += segundos(t0, t1);
        tPiso += segundos(t1, t2);
        celulas = static_cast<std::int64_t>(r.nx) * r.ny;
        state.SetIterationTime(segundos(t0, t1));
    }
    state.counters["celulas"] = static_cast<double>(celulas);
    state.counters["piso_ms"] = 1e3 * tPiso / static_cast<double>(state.iterations());
    state.counters["razao"] = tCalculo / tPiso;
}
BENCHMARK(BM_CalcularContraPiso)
    ->Arg(4)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_GradeEstacas(benchmark::State& state)
{
    const Terreno::Mdt& mdt = terreno();
    Terraplenagem::Plataforma p;
    const double lado = static_cast<double>(state.range(0));
    p.poligono = teste::poligonoRegular(1000, 1000, lado, 64);
    p.cota = 100;
    std::size_t n = 0;
    for (auto _ : state) {
        const auto lista = Terraplenagem::gradeEstacas(mdt, p, 2.0);
        n = lista.size();
        benchmark::DoNotOptimize(lista.data());
    }
    state.SetComplexityN(static_cast<std::int64_t>(n));
    state.counters["estacas"] = static_cast<double>(n);
}
BENCHMARK(BM_GradeEstacas)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_EspacamentoEstacas(benchmark::State& state)
{
    Terraplenagem::Plataforma p;
    p.poligono = teste::poligonoRegular(1000, 1000, static_cast<double>(state.range(0)), 64);
    p.cota = 100;
    const auto lista = Terraplenagem::gradeEstacas(terreno(), p, 2.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Terraplenagem::espacamentoEstacas(lista));
    state.SetComplexityN(static_cast<std::int64_t>(lista.size()));
}
BENCHMARK(BM_EspacamentoEstacas)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
