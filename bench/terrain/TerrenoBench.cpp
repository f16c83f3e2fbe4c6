// Terrain model against CGAL's Delaunay triangulation (exact predicates), on the same inputs:
// build time, elevation queries per second and peak memory per point.

#include "Terreno.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Allocation accounting: live bytes and their peak, through the global operator new.

namespace {
std::atomic<size_t> gVivos{0};
std::atomic<size_t> gPico{0};

void* alocar(size_t n)
{
    void* p = std::malloc(n + 16);
    if (!p) {
        throw std::bad_alloc();
    }
    *static_cast<size_t*>(p) = n;
    const size_t agora = gVivos.fetch_add(n) + n;
    size_t pico = gPico.load();
    while (agora > pico && !gPico.compare_exchange_weak(pico, agora)) { }
    return static_cast<char*>(p) + 16;
}

void liberar(void* p)
{
    if (!p) {
        return;
    }
    void* base = static_cast<char*>(p) - 16;
    gVivos.fetch_sub(*static_cast<size_t*>(base));
    std::free(base);
}
} // namespace

void* operator new(size_t n)
{
    return alocar(n);
}
void* operator new[](size_t n)
{
    return alocar(n);
}
void operator delete(void* p) noexcept
{
    liberar(p);
}
void operator delete[](void* p) noexcept
{
    liberar(p);
}
void operator delete(void* p, size_t) noexcept
{
    liberar(p);
}
void operator delete[](void* p, size_t) noexcept
{
    liberar(p);
}

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<double, K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Dt = CGAL::Delaunay_triangulation_2<K, Tds>;

constexpr double kLeste = 512000.0, kNorte = 7480000.0; // survey coordinates

std::vector<Terreno::Ponto3> uniformes(int n)
{
    std::mt19937_64 g(42);
    const double lado = std::sqrt(double(n)) * 2.0; // about 4 m² per point
    std::uniform_real_distribution<double> u(0.0, lado);
    std::vector<Terreno::Ponto3> p(static_cast<size_t>(n));
    for (auto& q : p) {
        q.x = kLeste + u(g);
        q.y = kNorte + u(g);
        q.z = 700 + 0.01 * (q.x - kLeste) + 5 * std::sin((q.y - kNorte) / 50);
    }
    return p;
}

std::vector<Terreno::Ponto3> gradeGirada(int lado, double graus)
{
    const double a = graus * 3.141592653589793 / 180.0;
    std::vector<Terreno::Ponto3> p;
    p.reserve(static_cast<size_t>(lado) * lado);
    for (int j = 0; j < lado; ++j) {
        for (int i = 0; i < lado; ++i) {
            const double x = i * std::cos(a) - j * std::sin(a),
                         y = i * std::sin(a) + j * std::cos(a);
            p.push_back({kLeste + x, kNorte + y, 700 + 0.02 * i});
        }
    }
    return p;
}

// Survey lines: 1000 lines 10 m apart, a point every metre along each, a few centimetres off.
std::vector<Terreno::Ponto3> linhas()
{
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> ruido(-0.03, 0.03);
    std::vector<Terreno::Ponto3> p;
    p.reserve(1000000);
    for (int l = 0; l < 1000; ++l) {
        for (int k = 0; k < 1000; ++k) {
            p.push_back({kLeste + k + ruido(g), kNorte + 10.0 * l + ruido(g), 700 + 0.1 * l});
        }
    }
    return p;
}

const std::vector<Terreno::Ponto3>& entrada(int familia, int n)
{
    static std::map<std::pair<int, int>, std::vector<Terreno::Ponto3>> cache;
    auto& v = cache[{familia, n}];
    if (v.empty()) {
        v = familia == 0 ? uniformes(n) : familia == 1 ? gradeGirada(1000, 10) : linhas();
    }
    return v;
}

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::vector<std::pair<K::Point_2, double>> paraCgal(const std::vector<Terreno::Ponto3>& p)
{
    std::vector<std::pair<K::Point_2, double>> v;
    v.reserve(p.size());
    for (const auto& q : p) {
        v.emplace_back(K::Point_2(q.x, q.y), q.z);
    }
    return v;
}

// One run builds both models on the same points; the reported time is ours, the counters hold
// CGAL's time, the ratio and the peak memory of each build above what was live before it.
void construir(benchmark::State& state, int familia)
{
    const int n = static_cast<int>(state.range(0));
    const auto& p = entrada(familia, n);
    const auto cgalEntrada = paraCgal(p);
    double nosso = 0, cgal = 0, picoNosso = 0, picoCgal = 0;
    size_t triangulos = 0;
    for (auto _ : state) {
        size_t base = gVivos.load();
        gPico = base;
        const auto t0 = std::chrono::steady_clock::now();
        {
            const Terreno::Mdt m = Terreno::gerarMdt(p, Terreno::OpcoesMdt{});
            triangulos = m.triangulos.size() / 3;
            benchmark::DoNotOptimize(m.triangulos.data());
        }
        const auto t1 = std::chrono::steady_clock::now();
        picoNosso = double(gPico.load() - base);
        base = gVivos.load();
        gPico = base;
        const auto t2 = std::chrono::steady_clock::now();
        {
            Dt dt(cgalEntrada.begin(), cgalEntrada.end());
            benchmark::DoNotOptimize(dt.number_of_faces());
        }
        const auto t3 = std::chrono::steady_clock::now();
        picoCgal = double(gPico.load() - base);
        nosso += segundos(t0, t1);
        cgal += segundos(t2, t3);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.counters["cgal_s"] = cgal / double(state.iterations());
    state.counters["ours_over_cgal"] = nosso / cgal;
    state.counters["ns_per_pt"] = 1e9 * nosso / double(state.iterations()) / double(p.size());
    state.counters["peak_B_per_pt"] = picoNosso / double(p.size());
    state.counters["cgal_peak_B_per_pt"] = picoCgal / double(p.size());
    state.counters["triangles"] = double(triangulos);
}

void BM_Uniformes(benchmark::State& s)
{
    construir(s, 0);
}
void BM_GradeGirada10(benchmark::State& s)
{
    construir(s, 1);
}
void BM_LinhasDeLevantamento(benchmark::State& s)
{
    construir(s, 2);
}

BENCHMARK(BM_Uniformes)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradeGirada10)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_LinhasDeLevantamento)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 10^6 random queries on the 10^6-point model, in one run: cotaEm in the order they come,
// against CGAL answering the same batch as its users would, its queries sorted along a Hilbert
// curve (the sort counted) and each located from the face of the one before, then interpolated
// linearly in that face. The counters are rates and their ratio.
void BM_Consultas(benchmark::State& state)
{
    const auto& p = entrada(0, 1000000);
    const Terreno::Mdt m = Terreno::gerarMdt(p, Terreno::OpcoesMdt{});
    const auto cgalEntrada = paraCgal(p);
    Dt dt(cgalEntrada.begin(), cgalEntrada.end());
    const double lado = std::sqrt(1e6) * 2.0;
    std::mt19937_64 g(99);
    std::uniform_real_distribution<double> u(0.0, lado);
    std::vector<QPointF> consultas(1000000);
    for (auto& q : consultas) {
        q = QPointF(kLeste + u(g), kNorte + u(g));
    }
    Terreno::cotaEm(m, consultas[0], nullptr); // the index is built once per model
    double nosso = 0, cgal = 0, somaN = 0, somaC = 0;
    size_t achadosN = 0, achadosC = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const QPointF& q : consultas) {
            double z;
            if (Terreno::cotaEm(m, q, &z)) {
                somaN += z;
                ++achadosN;
            }
        }
        const auto t1 = std::chrono::steady_clock::now();
        std::vector<K::Point_2> ordenadas;
        ordenadas.reserve(consultas.size());
        for (const QPointF& q : consultas) {
            ordenadas.emplace_back(q.x(), q.y());
        }
        CGAL::spatial_sort(ordenadas.begin(), ordenadas.end());
        Dt::Face_handle dica;
        for (const K::Point_2& pt : ordenadas) {
            Dt::Locate_type tipo;
            int li;
            dica = dt.locate(pt, tipo, li, dica);
            if (dt.is_infinite(dica)) {
                continue;
            }
            const auto &a = dica->vertex(0)->point(), &b = dica->vertex(1)->point(),
                       &c = dica->vertex(2)->point();
            const double w = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
            const double l1
                = ((b.x() - pt.x()) * (c.y() - pt.y()) - (c.x() - pt.x()) * (b.y() - pt.y())) / w;
            const double l2
                = ((c.x() - pt.x()) * (a.y() - pt.y()) - (a.x() - pt.x()) * (c.y() - pt.y())) / w;
            somaC += l1 * dica->vertex(0)->info() + l2 * dica->vertex(1)->info()
                + (1 - l1 - l2) * dica->vertex(2)->info();
            ++achadosC;
        }
        const auto t2 = std::chrono::steady_clock::now();
        nosso += segundos(t0, t1);
        cgal += segundos(t1, t2);
        state.SetIterationTime(segundos(t0, t1));
    }
    benchmark::DoNotOptimize(somaN);
    benchmark::DoNotOptimize(somaC);
    const double it = double(state.iterations());
    const double nossoPorS = double(consultas.size()) * it / nosso;
    const double cgalPorS = double(consultas.size()) * it / cgal;
    state.counters["ours_queries_per_s"] = nossoPorS;
    state.counters["cgal_queries_per_s"] = cgalPorS;
    state.counters["ours_over_cgal_throughput"] = nossoPorS / cgalPorS;
    state.counters["ours_found"] = double(achadosN) / it;
    state.counters["cgal_found"] = double(achadosC) / it;
}
BENCHMARK(BM_Consultas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
