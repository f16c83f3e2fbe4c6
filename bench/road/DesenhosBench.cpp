// The road's drawings and previews over a 50 km road: the profile drawing against its floor (the
// grade elevations it samples, in one cotasGreide pass; "razao" is the drawing's time over
// the floor's, both measured in the same run), from 10 PVIs to a long profile of 10,000, the
// sheet of 2,501 sections and the mass diagram, and the three previews at the sizes a designer
// looks at.

#include "Perfil.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cmath>

namespace {

constexpr double kComprimento = 50000.0;
constexpr double kIntervalo = 20.0;

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A rolling terrain sampled every 5 m.
const std::vector<Perfil::PontoTerreno>& terreno()
{
    static const std::vector<Perfil::PontoTerreno> t = [] {
        std::vector<Perfil::PontoTerreno> v;
        for (double d = 0; d <= kComprimento; d += 5)
            v.push_back({d, 800 + 15 * std::sin(d / 700) + 4 * std::sin(d / 90), true});
        return v;
    }();
    return t;
}

// n PVIs evenly spread, alternating 6 m above and below the mean, with 150 m curves.
std::vector<Perfil::Pvi> greide(int n)
{
    std::vector<Perfil::Pvi> v;
    for (int i = 0; i < n; ++i)
        v.push_back({kComprimento * i / (n - 1), 800.0 + (i % 2 ? 6 : -6), i % 2 ? 150.0 : 120.0});
    return v;
}

// One service note per station, with a Brückner line that swings through zero.
const std::vector<Perfil::Nota>& notas()
{
    static const std::vector<Perfil::Nota> n = [] {
        std::vector<Perfil::Nota> v;
        for (const double d : Perfil::distanciasDasEstacas(kComprimento, kIntervalo)) {
            Perfil::Nota x;
            x.distancia = d;
            x.rotulo = Perfil::nomeEstaca(d, kIntervalo);
            x.temTerreno = true;
            x.cotaTerreno = 800 + 15 * std::sin(d / 700);
            x.cotaProjeto = 800 + 10 * std::sin(d / 1100);
            x.altura = x.cotaTerreno - x.cotaProjeto;
            x.bruckner = 40000 * std::sin(d / 3000);
            v.push_back(x);
        }
        return v;
    }();
    return n;
}

// A section as the library builds them: 80 terrain points across 100 m, a seven-point design
// line, and a cut on the left and a fill on the right.
Perfil::Secao secao(double d)
{
    Perfil::Secao s;
    s.distancia = d;
    s.rotulo = Perfil::nomeEstaca(d, kIntervalo);
    s.temTerreno = true;
    s.cotaProjeto = 800;
    s.cotaSubleito = 799.6;
    s.cotaTerreno = 800.2;
    for (int i = 0; i < 80; ++i) {
        const double o = -50 + 100.0 * i / 79;
        s.terreno.push_back({o, 800.2 - 0.06 * o + 0.3 * std::sin(o + d)});
    }
    s.projeto = {{-9.5, 801.3}, {-4.3, 799.5}, {-3.5, 799.53}, {0, 799.6}, {3.5, 799.53},
        {4.3, 799.5}, {9, 797.2}};
    s.offsetEsquerdo = 9.5;
    s.offsetDireito = 9;
    s.bordoEsquerdo = {-3.5, 799.53};
    s.bordoDireito = {3.5, 799.53};
    s.terrenoNoBordoEsquerdo = s.terrenoNoBordoDireito = true;
    s.corteEsquerdo = true;
    s.inclinacaoEsquerda = s.inclinacaoDireita = 0.02;
    s.areaCorte = 12.5;
    s.areaAterro = 8.25;
    return s;
}

void BM_DesenhoPerfilContraPiso(benchmark::State& state)
{
    const std::vector<Perfil::Pvi> pvis = greide(static_cast<int>(state.range(0)));
    // The drawing samples the grade max(100, L / 2) + 1 times.
    const int amostras = static_cast<int>(kComprimento / 2);
    double tDesenho = 0, tPiso = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Perfil::Desenho d = Perfil::desenhoPerfil(
            terreno(), pvis, notas(), kComprimento, kIntervalo, {0, 0}, 10, 2);
        const auto t1 = std::chrono::steady_clock::now();
        std::vector<double> ds(static_cast<size_t>(amostras) + 1);
        for (int k = 0; k <= amostras; ++k)
            ds[static_cast<size_t>(k)] = k * kComprimento / amostras;
        double soma = 0;
        for (const double z : Perfil::cotasGreide(pvis, ds))
            soma += z;
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(d.linhasProjeto.data());
        benchmark::DoNotOptimize(soma);
        tDesenho += segundos(t0, t1);
        tPiso += segundos(t1, t2);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.counters["pvis"] = static_cast<double>(pvis.size());
    state.counters["razao"] = tDesenho / tPiso;
}
BENCHMARK(BM_DesenhoPerfilContraPiso)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DesenhoMassas(benchmark::State& state)
{
    for (auto _ : state) {
        const Perfil::Desenho d = Perfil::desenhoMassas(notas(), kComprimento, kIntervalo, {0, 0},
            Perfil::escalaMassas(notas(), kComprimento), 2);
        benchmark::DoNotOptimize(d.linhasProjeto.data());
    }
    state.counters["notas"] = static_cast<double>(notas().size());
}
BENCHMARK(BM_DesenhoMassas)->Unit(benchmark::kMillisecond);

void BM_DesenhoSecoes(benchmark::State& state)
{
    std::vector<Perfil::Secao> secoes;
    for (const double d : Perfil::distanciasDasEstacas(kComprimento, kIntervalo))
        secoes.push_back(secao(d));
    for (auto _ : state) {
        const Perfil::Desenho d = Perfil::desenhoSecoes(secoes, {0, 0}, 10, 1.5);
        benchmark::DoNotOptimize(d.molduras.data());
    }
    state.counters["secoes"] = static_cast<double>(secoes.size());
}
BENCHMARK(BM_DesenhoSecoes)->Unit(benchmark::kMillisecond);

// Ten thousand terrain samples and 20 PVIs (one every 2.6 km) across 838 pixel columns.
void BM_ImagemPerfil(benchmark::State& state)
{
    const std::vector<Perfil::Pvi> pvis = greide(20);
    for (auto _ : state) {
        const QImage img
            = Perfil::imagemPerfil(terreno(), pvis, kComprimento, kIntervalo, {900, 320});
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_ImagemPerfil)->Unit(benchmark::kMillisecond);

void BM_ImagemSecao(benchmark::State& state)
{
    const Perfil::Secao s = secao(1000);
    for (auto _ : state) {
        const QImage img = Perfil::imagemSecao(s, {720, 420}, false);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_ImagemSecao)->Unit(benchmark::kMillisecond);

void BM_ImagemMassas(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage img
            = Perfil::imagemMassas(notas(), kComprimento, kIntervalo, {900, 300}, true);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_ImagemMassas)->Unit(benchmark::kMillisecond);

} // namespace

// The previews draw text, which needs the application's fonts: an offscreen one.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
