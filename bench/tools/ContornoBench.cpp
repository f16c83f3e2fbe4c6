// Closed outlines at the sizes a drawing can bring to a pick.
//
// - The crossing test on a densely walked boundary (a wavy circle at survey coordinates, a few
//   millimetres between vertices) of 10^5 and 10^6 vertices, which it must accept.
// - One click of a closed-polyline pick in the recording host over 10,000 rings of 100 vertices
//   each, eleven of them nested around the click.

#include "ComumDialogos.h"
#include "RecordingHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<QPointF> anelOndulado(int vertices, QPointF centro, double raio)
{
    std::vector<QPointF> anel;
    anel.reserve(vertices + 1);
    for (int i = 0; i < vertices; ++i) {
        const double t = 2.0 * kPi * i / vertices;
        const double r = raio * (1.0 + 0.02 * std::sin(40.0 * t));
        anel.emplace_back(centro.x() + r * std::cos(t), centro.y() + r * std::sin(t));
    }
    anel.push_back(anel.front());
    return anel;
}

void BM_SeCruzaAnelDenso(benchmark::State& state)
{
    const std::vector<QPointF> anel
        = anelOndulado(int(state.range(0)), QPointF(500000.0, 7500000.0), 150.0);
    bool cruza = true;
    for (auto _ : state) {
        cruza = seCruza(anel);
        benchmark::DoNotOptimize(cruza);
    }
    if (cruza)
        state.SkipWithError("a simple ring was taken for a crossing one");
    state.counters["vertices"] = double(anel.size());
}
BENCHMARK(BM_SeCruzaAnelDenso)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CliqueEntreMuitosAneis(benchmark::State& state)
{
    host::RecordingHost anfitriao;
    host::RecordingDrawing& desenho = anfitriao.openDrawing();
    const QPointF clique(500000.0, 7500000.0);
    // A hundred by a hundred rings, 50 m apart, and eleven more around the click.
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i)
            desenho.addClosedPolyline(QStringLiteral("LOTES"),
                anelOndulado(100, clique + QPointF(50.0 * i - 2475.0, 50.0 * j - 2475.0), 20.0));
    for (int k = 1; k <= 11; ++k)
        desenho.addClosedPolyline(QStringLiteral("LIMITES"), anelOndulado(100, clique, 30.0 * k));
    int vertices = 0;
    for (auto _ : state) {
        desenho.pickClosedPolyline(
            [&](const std::vector<QPointF>& v) { vertices = int(v.size()); }, [] {});
        if (!desenho.click(clique))
            state.SkipWithError("the click found no ring");
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_CliqueEntreMuitosAneis)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
