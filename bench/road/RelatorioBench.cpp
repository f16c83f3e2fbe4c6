// The report should grow linearly with the stations: its tables (running sums, the mass-haul
// distribution, labels and positions along the axis) and its CSV files, from 1,000 to 100,000
// stations. "ns_por_estaca" divides the time by the stations; Google Benchmark fits the order.

#include "Perfil.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kIntervalo = 20.0;

struct Projeto {
    Perfil::Eixo eixo;
    std::vector<Perfil::Secao> secoes;
    std::vector<Perfil::Nota> notas;
    std::vector<Perfil::Pvi> pvis;
    Perfil::ParamSecao param;
};

// A straight axis with sections every 20 m whose terrain waves around the grade, so that the
// Brückner line crosses zero every few hundred metres.
Projeto projeto(std::int64_t n)
{
    Projeto p;
    const double comprimento = kIntervalo * static_cast<double>(n - 1);
    p.eixo = Perfil::montarEixo({{500000, 7400000}, {500000 + comprimento, 7400000}}, {}, {});
    p.pvis = {{0, 100, 0}, {comprimento, 100, 0}};
    p.param.comExpurgo = true;
    p.param.categorias = {{0, comprimento / 2, 1, 1, 0}};
    p.secoes.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < p.secoes.size(); ++i) {
        Perfil::Secao& s = p.secoes[i];
        s.distancia = kIntervalo * static_cast<double>(i);
        s.rotulo = Perfil::nomeEstaca(s.distancia, kIntervalo);
        s.temTerreno = true;
        const double h = 2.0 * std::sin(static_cast<double>(i) / 5.0);
        s.cotaTerreno = 100.0 + h;
        s.cotaProjeto = 100.0;
        (h > 0 ? s.areaCorte : s.areaAterro) = 7.0 * std::fabs(h);
        s.areaExpurgoCorte = 0.1 * s.areaCorte;
        s.projeto = {{-8, 100 + h}, {-3.5, 99.93}, {0, 100}, {3.5, 99.93}, {8, 100 + h}};
        s.bordoEsquerdo = {-3.5, 99.93};
        s.bordoDireito = {3.5, 99.93};
        s.terrenoNoBordoEsquerdo = s.terrenoNoBordoDireito = true;
        s.offsetEsquerdo = s.offsetDireito = 8;
        s.inclinacaoEsquerda = s.inclinacaoDireita = 0.02;
    }
    p.notas = Perfil::notasDeServico(p.secoes, 1.25);
    return p;
}

void BM_TabelasRelatorio(benchmark::State& state)
{
    const Projeto p = projeto(state.range(0));
    for (auto _ : state) {
        const std::vector<Perfil::Tabela> ts = Perfil::tabelasRelatorio(
            p.eixo, p.secoes, p.notas, p.pvis, kIntervalo, p.param, 1.25);
        benchmark::DoNotOptimize(ts.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["ns_por_estaca"] = benchmark::Counter(static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TabelasRelatorio)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_CsvRelatorio(benchmark::State& state)
{
    const Projeto p = projeto(state.range(0));
    const std::vector<Perfil::Tabela> ts
        = Perfil::tabelasRelatorio(p.eixo, p.secoes, p.notas, p.pvis, kIntervalo, p.param, 1.25);
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("estrada.csv"));
    for (auto _ : state) {
        const bool ok = Perfil::escreverRelatorioCsv(base, ts, nullptr, nullptr);
        if (!ok)
            state.SkipWithError("the CSV files were not written");
    }
    state.SetComplexityN(state.range(0));
    state.counters["ns_por_estaca"] = benchmark::Counter(static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CsvRelatorio)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
