// Terrain model against CGAL's Delaunay triangulation (exact predicates), on the same inputs:
// build time per family and size, the triangle index's time and memory, elevation queries per
// second with and without a stray point, and vertical sections (per model size, beyond the model,
// and on a dense patch in a wide box).
//
// Families: uniform survey points, a regular grid, a road's cross-sections (axis east, north and
// at 45°), 20 jittered parallel survey lines, two lines 1,000 km apart, a survey with one point
// at (0, 0), a square boundary a metre apart with one point inside, the same square turned 30°,
// survey lines 20 m apart with a point every 0.25 m, and a circle. Targets: build ≤ 0.5 ×
// CGAL's insert(range) (≤ 1 × on the boundary and the circle, ≤ 2 × on the turned square and
// the dense survey lines) and a time per point within 2 × of the family's best size; queries
// ≥ 1.2 × CGAL's best batch; index ≤ 100 bytes per point; a 36 m section on 10^6 points
// ≤ 1.5 × one on 10^4, and one 1,000 × longer than the model ≤ 2 × one that spans it.

#include "Terreno.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <utility>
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

// Aligned blocks keep their size just before the aligned address, one alignment into the block.
void* alocarAlinhado(size_t n, std::align_val_t a)
{
    const size_t al = std::max(static_cast<size_t>(a), size_t{16});
    void* p = std::aligned_alloc(al, (n + 2 * al - 1) / al * al);
    if (!p) {
        throw std::bad_alloc();
    }
    char* q = static_cast<char*>(p) + al;
    *reinterpret_cast<size_t*>(q - 16) = n;
    const size_t agora = gVivos.fetch_add(n) + n;
    size_t pico = gPico.load();
    while (agora > pico && !gPico.compare_exchange_weak(pico, agora)) { }
    return q;
}

void liberarAlinhado(void* p, std::align_val_t a)
{
    if (!p) {
        return;
    }
    const size_t al = std::max(static_cast<size_t>(a), size_t{16});
    char* q = static_cast<char*>(p);
    gVivos.fetch_sub(*reinterpret_cast<size_t*>(q - 16));
    std::free(q - al);
}
} // namespace

void* operator new(size_t n, std::align_val_t a)
{
    return alocarAlinhado(n, a);
}
void* operator new[](size_t n, std::align_val_t a)
{
    return alocarAlinhado(n, a);
}
void operator delete(void* p, std::align_val_t a) noexcept
{
    liberarAlinhado(p, a);
}
void operator delete[](void* p, std::align_val_t a) noexcept
{
    liberarAlinhado(p, a);
}
void operator delete(void* p, size_t, std::align_val_t a) noexcept
{
    liberarAlinhado(p, a);
}
void operator delete[](void* p, size_t, std::align_val_t a) noexcept
{
    liberarAlinhado(p, a);
}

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
using Terreno::Ponto3;

constexpr double kLeste = 512000.0, kNorte = 7480000.0; // survey coordinates

enum Familia {
    kUniformes,
    kGrade,
    kSecoesLeste,
    kSecoesNorte,
    kSecoes45,
    kLinhasParalelas,
    kDuasLinhasLonge,
    kComPontoNaOrigem,
    kContornoQuadrado,
    kCirculo,
    kContornoGirado,
    kLinhasDensas,
};

const char* const kNomes[] = {"uniform", "grid", "sections_axis_east", "sections_axis_north",
    "sections_axis_45", "20_survey_lines", "two_lines_1000_km_apart", "survey_and_point_at_0_0",
    "square_boundary_and_one_inside", "circle", "square_boundary_turned_30", "dense_survey_lines"};

// A survey coordinate as a collector stores it: to the millimetre.
double milimetro(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

// About 4 m² per point in a square.
std::vector<Ponto3> uniformes(int n)
{
    std::mt19937_64 g(42);
    const double lado = std::sqrt(double(n)) * 2.0;
    std::uniform_real_distribution<double> u(0.0, lado);
    std::vector<Ponto3> p(static_cast<size_t>(n));
    for (auto& q : p) {
        q.x = kLeste + u(g);
        q.y = kNorte + u(g);
        q.z = 700 + 0.01 * (q.x - kLeste) + 5 * std::sin((q.y - kNorte) / 50);
    }
    return p;
}

std::vector<Ponto3> gerar(int familia, int n)
{
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> cota(700.0, 710.0), ruido(-0.03, 0.03);
    std::vector<Ponto3> p;
    p.reserve(static_cast<size_t>(n) + 1);
    switch (familia) {
    case kUniformes:
        return uniformes(n);
    case kComPontoNaOrigem:
        p = uniformes(n - 1);
        p.push_back({0.0, 0.0, 700.0});
        return p;
    case kGrade: {
        const int lado = static_cast<int>(std::sqrt(double(n)));
        for (int j = 0; j < lado; ++j) {
            for (int i = 0; i < lado; ++i) {
                p.push_back({kLeste + i, kNorte + j, 700 + 0.02 * i + 0.01 * j});
            }
        }
        return p;
    }
    case kSecoesLeste:
    case kSecoesNorte:
    case kSecoes45: {
        // 21 points 1.5 m apart across the axis, a section every 20 m along it.
        constexpr double kMeiaRaiz = 0.7071067811865476;
        for (int s = 0; static_cast<int>(p.size()) < n; ++s) {
            for (int k = -10; k <= 10 && static_cast<int>(p.size()) < n; ++k) {
                const double ao = 20.0 * s, at = 1.5 * k;
                const double x = familia == kSecoesLeste ? ao
                    : familia == kSecoesNorte            ? at
                                                         : (ao - at) * kMeiaRaiz;
                const double y = familia == kSecoesLeste ? at
                    : familia == kSecoesNorte            ? ao
                                                         : (ao + at) * kMeiaRaiz;
                p.push_back({kLeste + x, kNorte + y, cota(g)});
            }
        }
        return p;
    }
    case kLinhasParalelas: {
        // 20 lines 10 m apart, a point every metre along each, a few centimetres off.
        const int porLinha = n / 20;
        for (int l = 0; l < 20; ++l) {
            for (int k = 0; k < porLinha; ++k) {
                p.push_back({kLeste + k + ruido(g), kNorte + 10.0 * l + ruido(g), cota(g)});
            }
        }
        return p;
    }
    case kDuasLinhasLonge:
        for (int i = 0; i < n; ++i) {
            p.push_back({kLeste + (i / 2), kNorte + (i % 2) * 1e6, cota(g)});
        }
        return p;
    case kContornoQuadrado: {
        // A square perimeter walked a metre at a time, and one point inside.
        const int lado = n / 4;
        for (int i = 0; i < lado; ++i) {
            p.push_back({kLeste + i, kNorte, cota(g)});
        }
        for (int j = 0; j < lado; ++j) {
            p.push_back({kLeste + lado, kNorte + j, cota(g)});
        }
        for (int i = lado; i > 0; --i) {
            p.push_back({kLeste + i, kNorte + lado, cota(g)});
        }
        for (int j = lado; j > 0; --j) {
            p.push_back({kLeste, kNorte + j, cota(g)});
        }
        p.push_back({kLeste + 0.37 * lado, kNorte + 0.61 * lado, cota(g)});
        return p;
    }
    case kContornoGirado: {
        // The square perimeter walked along sides turned 30° from the axes, to the millimetre:
        // its sides are straight only up to the rounding.
        const double c = std::sqrt(3.0) / 2.0, s = 0.5;
        for (const Ponto3& q : gerar(kContornoQuadrado, n)) {
            const double i = q.x - kLeste, j = q.y - kNorte;
            p.push_back(
                {milimetro(kLeste + c * i - s * j), milimetro(kNorte + s * i + c * j), q.z});
        }
        return p;
    }
    case kLinhasDensas: {
        // Survey lines 20 m apart, a point every 0.25 m along each, over a square: 80 times
        // denser along the lines than across them.
        const int linhas = std::max(2, static_cast<int>(std::lround(std::sqrt(n / 80.0))));
        const int porLinha = n / linhas;
        for (int l = 0; l < linhas; ++l) {
            for (int k = 0; k < porLinha; ++k) {
                p.push_back({kLeste + 0.25 * k, kNorte + 20.0 * l, cota(g)});
            }
        }
        return p;
    }
    case kCirculo: {
        // A circle of points a metre apart.
        const double raio = n / (2 * 3.141592653589793);
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.141592653589793 * k / n;
            p.push_back({kLeste + raio * std::cos(a), kNorte + raio * std::sin(a), cota(g)});
        }
        return p;
    }
    }
    return p;
}

const std::vector<Ponto3>& entrada(int familia, int n)
{
    static std::map<std::pair<int, int>, std::vector<Ponto3>> cache;
    auto& v = cache[{familia, n}];
    if (v.empty()) {
        v = gerar(familia, n);
    }
    return v;
}

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::vector<std::pair<K::Point_2, double>> paraCgal(const std::vector<Ponto3>& p)
{
    std::vector<std::pair<K::Point_2, double>> v;
    v.reserve(p.size());
    for (const auto& q : p) {
        v.emplace_back(K::Point_2(q.x, q.y), q.z);
    }
    return v;
}

// One run builds both models on the same points; the reported time is ours, the counters hold
// CGAL's time, the ratio, our time per point and the peak memory of each build above what was
// live before it.
void BM_Construcao(benchmark::State& state)
{
    const int familia = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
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
            Dt dt;
            dt.insert(cgalEntrada.begin(), cgalEntrada.end());
            benchmark::DoNotOptimize(dt.number_of_faces());
        }
        const auto t3 = std::chrono::steady_clock::now();
        picoCgal = double(gPico.load() - base);
        nosso += segundos(t0, t1);
        cgal += segundos(t2, t3);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.SetLabel(kNomes[familia]);
    state.counters["cgal_s"] = cgal / double(state.iterations());
    state.counters["ours_over_cgal"] = nosso / cgal;
    state.counters["ns_per_pt"] = 1e9 * nosso / double(state.iterations()) / double(p.size());
    state.counters["peak_B_per_pt"] = picoNosso / double(p.size());
    state.counters["cgal_peak_B_per_pt"] = picoCgal / double(p.size());
    state.counters["triangles"] = double(triangulos);
}
BENCHMARK(BM_Construcao)
    ->ArgNames({"family", "n"})
    ->ArgsProduct({{kUniformes, kGrade, kSecoesLeste, kSecoesNorte, kSecoes45, kLinhasParalelas,
                       kDuasLinhasLonge, kComPontoNaOrigem},
        {10000, 100000, 300000, 1000000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
// Hull-heavy surveys (a property perimeter walked with a GPS, along the axes or turned, a
// circular tank), where nearly every point lies on the hull, and survey lines far denser along
// than across.
BENCHMARK(BM_Construcao)
    ->ArgNames({"family", "n"})
    ->ArgsProduct({{kContornoQuadrado, kCirculo}, {10000, 100000, 300000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
BENCHMARK(BM_Construcao)
    ->ArgNames({"family", "n"})
    ->ArgsProduct({{kContornoGirado, kLinhasDensas}, {10000, 30000, 100000, 300000, 1000000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

// The index of a 10^6-point model: its build time, what it keeps (bytes per point, the model's
// own lists not counted) and its peak while it is built.
void BM_Indice(benchmark::State& state)
{
    const int familia = static_cast<int>(state.range(0));
    const auto& p = entrada(familia, 1000000);
    double tempo = 0, mantido = 0, pico = 0;
    for (auto _ : state) {
        Terreno::Mdt m = Terreno::gerarMdt(p, Terreno::OpcoesMdt{});
        const size_t base = gVivos.load();
        gPico = base;
        const auto t0 = std::chrono::steady_clock::now();
        Terreno::cotaEm(m, QPointF(kLeste, kNorte), nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        mantido = double(gVivos.load() - base);
        pico = double(gPico.load() - base);
        tempo += segundos(t0, t1);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.SetLabel(kNomes[familia]);
    state.counters["index_B_per_pt"] = mantido / double(p.size());
    state.counters["build_peak_B_per_pt"] = pico / double(p.size());
}
BENCHMARK(BM_Indice)
    ->ArgNames({"family"})
    ->DenseRange(kUniformes, kComPontoNaOrigem)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 10^6 random queries on a 10^6-point model, in one run: cotaEm in the order they come, against
// CGAL answering the same batch as its users would, its queries sorted along a Hilbert curve
// (the sort counted) and each located from the face of the one before, then interpolated
// linearly in that face. The counters are rates and their ratio. The queries fall on the survey,
// also for the family with a point at (0, 0).
void BM_Consultas(benchmark::State& state)
{
    const int familia = static_cast<int>(state.range(0));
    const auto& p = entrada(familia, 1000000);
    const Terreno::Mdt m = Terreno::gerarMdt(p, Terreno::OpcoesMdt{});
    const auto cgalEntrada = paraCgal(p);
    Dt dt;
    dt.insert(cgalEntrada.begin(), cgalEntrada.end());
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
    state.SetLabel(kNomes[familia]);
    state.counters["ours_queries_per_s"] = nossoPorS;
    state.counters["cgal_queries_per_s"] = cgalPorS;
    state.counters["ours_over_cgal_throughput"] = nossoPorS / cgalPorS;
    state.counters["ours_found"] = double(achadosN) / it;
    state.counters["cgal_found"] = double(achadosC) / it;
}
BENCHMARK(BM_Consultas)
    ->ArgNames({"family"})
    ->Arg(kUniformes)
    ->Arg(kComPontoNaOrigem)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Road cross-sections: 10,000 sections 30 m long across a survey of n points; the time per
// section should follow the triangles a section crosses, not the model's size.
void BM_Secoes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto& p = entrada(kUniformes, n);
    const Terreno::Mdt m = Terreno::gerarMdt(p, Terreno::OpcoesMdt{});
    const double lado = std::sqrt(double(n)) * 2.0;
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(15.0, lado - 15.0), angulo(0.0, 3.14159);
    std::vector<std::pair<QPointF, QPointF>> secoes(10000);
    for (auto& s : secoes) {
        const QPointF c(kLeste + u(g), kNorte + u(g));
        const double a = angulo(g);
        const QPointF d(15.0 * std::cos(a), 15.0 * std::sin(a));
        s = {c - d, c + d};
    }
    Terreno::cortarLinha(m, secoes[0].first, secoes[0].second); // the index, once
    size_t pecas = 0;
    for (auto _ : state) {
        for (const auto& s : secoes) {
            pecas += Terreno::cortarLinha(m, s.first, s.second).size();
        }
    }
    state.counters["us_per_section"] = benchmark::Counter(
        double(secoes.size()) * 1e-6, benchmark::Counter::kIsIterationInvariantRate
            | benchmark::Counter::kInvert);
    state.counters["pieces_per_section"]
        = double(pecas) / double(state.iterations()) / double(secoes.size());
}
BENCHMARK(BM_Secoes)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

using Segmentos = std::vector<std::pair<QPointF, QPointF>>;

// Segments of a length at random angles about centres drawn from [x0, x1] × [y0, y1].
Segmentos segmentos(size_t n, double comprimento, double x0, double x1, double y0, double y1)
{
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1), angulo(0.0, 3.14159);
    Segmentos s(n);
    for (auto& q : s) {
        const QPointF c(ux(g), uy(g));
        const double a = angulo(g);
        const QPointF d(0.5 * comprimento * std::cos(a), 0.5 * comprimento * std::sin(a));
        q = {c - d, c + d};
    }
    return s;
}

// Seconds for the sections, once each; their pieces are added to `pecas`.
double cortar(const Terreno::Mdt& m, const Segmentos& s, double* pecas)
{
    const auto t0 = std::chrono::steady_clock::now();
    size_t n = 0;
    for (const auto& q : s) {
        n += Terreno::cortarLinha(m, q.first, q.second).size();
    }
    *pecas += double(n);
    return segundos(t0, std::chrono::steady_clock::now());
}

// Two lists of sections cut in turn on their models, the indexes built first: the µs per
// section of each, under the names given, the second's time over the first's, and the pieces per
// section.
void cortarEmPar(benchmark::State& state, const Terreno::Mdt& ma, const Segmentos& sa,
    const Terreno::Mdt& mb, const Segmentos& sb, const char* nomeA, const char* nomeB,
    const char* nomeRazao)
{
    double pecas = 0, ta = 0, tb = 0;
    cortar(ma, {sa[0]}, &pecas);
    cortar(mb, {sb[0]}, &pecas);
    pecas = 0;
    for (auto _ : state) {
        const double a = cortar(ma, sa, &pecas), b = cortar(mb, sb, &pecas);
        ta += a;
        tb += b;
        state.SetIterationTime(a + b);
    }
    const double it = double(state.iterations());
    state.counters[nomeA] = 1e6 * ta / it / double(sa.size());
    state.counters[nomeB] = 1e6 * tb / it / double(sb.size());
    state.counters[nomeRazao] = tb / ta;
    state.counters["pieces_per_section"] = pecas / it / double(sa.size() + sb.size());
}

// Sections 36 m long at random over uniform surveys of 10^4 and 10^6 points at the same density,
// in one run. Target: the larger model's time per section ≤ 1.5 × the smaller's.
void BM_SecaoPorTamanhoDoModelo(benchmark::State& state)
{
    const Terreno::Mdt pequeno
        = Terreno::gerarMdt(entrada(kUniformes, 10000), Terreno::OpcoesMdt{});
    const Terreno::Mdt grande
        = Terreno::gerarMdt(entrada(kUniformes, 1000000), Terreno::OpcoesMdt{});
    const auto secoes = [](int n) {
        const double lado = std::sqrt(double(n)) * 2.0;
        return segmentos(
            10000, 36.0, kLeste + 18, kLeste + lado - 18, kNorte + 18, kNorte + lado - 18);
    };
    cortarEmPar(state, pequeno, secoes(10000), grande, secoes(1000000), "us_per_section_1e4",
        "us_per_section_1e6", "ratio_1e6_over_1e4");
}
BENCHMARK(BM_SecaoPorTamanhoDoModelo)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sections through the middle of a uniform survey at random angles, just spanning it (its
// diagonal), and the same sections 1,000 × longer, in one run. Target: the long ones ≤ 2 × the
// spanning ones.
void BM_SecaoAlemDoModelo(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Terreno::Mdt m = Terreno::gerarMdt(entrada(kUniformes, n), Terreno::OpcoesMdt{});
    const double lado = std::sqrt(double(n)) * 2.0;
    const double meio = 0.5 * lado, folga = 0.05 * lado;
    const Segmentos curtas = segmentos(200, lado * std::sqrt(2.0), kLeste + meio - folga,
        kLeste + meio + folga, kNorte + meio - folga, kNorte + meio + folga);
    Segmentos longas = curtas;
    for (auto& q : longas) {
        const QPointF c = 0.5 * (q.first + q.second), d = 500.0 * (q.second - q.first);
        q = {c - d, c + d};
    }
    cortarEmPar(state, m, curtas, m, longas, "us_per_spanning_section", "us_per_1000x_section",
        "ratio_1000x_over_spanning");
}
BENCHMARK(BM_SecaoAlemDoModelo)
    ->Arg(10000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A dense patch and a wide box: 200,000 points over 20 m and four points within 5 km, so that
// level 0's cells are centimetres wide and the model's box 10 km across. Sections through the
// patch, 36 m to 7,500 km long, and from the patch to (0, 0).
void BM_SecaoNaManchaDensa(benchmark::State& state)
{
    static const Terreno::Mdt m = [] {
        std::mt19937_64 g(34);
        std::uniform_real_distribution<double> u(0.0, 20.0);
        std::vector<Ponto3> p;
        for (int k = 0; k < 200000; ++k) {
            const double x = u(g), y = u(g);
            p.push_back({kLeste + x, kNorte + y, 700 + 0.3 * x - 0.2 * y});
        }
        p.push_back({kLeste - 4000, kNorte + 2500, 650});
        p.push_back({kLeste + 3500, kNorte + 3000, 720});
        p.push_back({kLeste + 2000, kNorte - 4500, 690});
        p.push_back({kLeste - 3000, kNorte - 3500, 705});
        return Terreno::gerarMdt(p, Terreno::OpcoesMdt{});
    }();
    const double comprimentos[] = {36.0, 1e4, 1e6, 7.5e6, 0.0};
    const double L = comprimentos[state.range(0)];
    Segmentos s = segmentos(100, L, kLeste + 9, kLeste + 11, kNorte + 9, kNorte + 11);
    if (L == 0.0) {
        for (auto& q : s) {
            q.second = QPointF(0, 0);
        }
    }
    double pecas = 0, t = 0;
    cortar(m, {s[0]}, &pecas); // the index, once
    pecas = 0;
    for (auto _ : state) {
        const double a = cortar(m, s, &pecas);
        t += a;
        state.SetIterationTime(a);
    }
    const double it = double(state.iterations());
    state.SetLabel(L == 0.0 ? "to (0, 0)" : std::to_string(L) + " m");
    state.counters["us_per_section"] = 1e6 * t / it / double(s.size());
    state.counters["pieces_per_section"] = pecas / it / double(s.size());
}
BENCHMARK(BM_SecaoNaManchaDensa)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
