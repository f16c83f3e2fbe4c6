// The report should grow linearly with the stations: its tables (running sums, the mass-haul
// distribution, labels and positions along the axis) and its CSV files, from 1,000 to 100,000
// stations. "ns_por_estaca" divides the time by the stations; Google Benchmark fits the order.
//
// The road library's three workbooks at 100,000 stations: the service notes, the report tables
// and the sections' stake-out points. Each save's peak memory above what was resident before it
// is measured in a fresh process of this program; "pico/arquivo" is that peak over the file's
// size, the target at most 1.5.

#include "Perfil.h"

#include "MemoriaDoProcesso.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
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

constexpr std::int64_t kEstacasDasPlanilhas = 100000;

// The input of each workbook, built once per process.
struct Entradas {
    Projeto projeto;
    std::vector<Perfil::Tabela> tabelas;
    std::vector<Perfil::PontoLocacao> pontos;
};

const Entradas& entradas()
{
    static const Entradas e = [] {
        Entradas x{projeto(kEstacasDasPlanilhas), {}, {}};
        const Projeto& p = x.projeto;
        x.tabelas = Perfil::tabelasRelatorio(
            p.eixo, p.secoes, p.notas, p.pvis, kIntervalo, p.param, 1.25);
        Perfil::OpcoesLocacao opcoes;
        opcoes.comEixo = opcoes.comBordos = opcoes.comOffsets = true;
        x.pontos = Perfil::pontosLocacao(p.eixo, p.secoes, opcoes, nullptr);
        return x;
    }();
    return e;
}

bool gravar(const std::string& caso, const QString& caminho)
{
    const Entradas& e = entradas();
    const Projeto& p = e.projeto;
    if (caso == "notas")
        return Perfil::escreverXlsx(caminho, p.notas, p.pvis, kIntervalo, p.param, 1.25, nullptr);
    if (caso == "relatorio")
        return Perfil::escreverRelatorioXlsx(caminho, e.tabelas, nullptr);
    if (caso == "locacao")
        return Perfil::escreverXlsxLocacao(caminho, e.pontos, nullptr);
    return false;
}

void BM_Planilha(benchmark::State& state, const std::string& caso)
{
    entradas();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QString::fromStdString(caso) + QStringLiteral(".xlsx"));
    for (auto _ : state)
        if (!gravar(caso, caminho))
            state.SkipWithError("the workbook was not written");
    const bancada::MemoriaDaGravacao m = bancada::medirEmOutroProcesso(caso, caminho);
    state.counters["arquivo_MiB"] = m.arquivoMiB;
    state.counters["pico_MiB"] = m.picoExtraMiB;
    state.counters["pico/arquivo"] = m.picoExtraMiB / m.arquivoMiB;
    state.counters["linhas"] = caso == "locacao" ? double(entradas().pontos.size())
                                                 : double(kEstacasDasPlanilhas);
}
BENCHMARK_CAPTURE(BM_Planilha, notas, std::string("notas"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Planilha, relatorio, std::string("relatorio"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Planilha, locacao, std::string("locacao"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    int codigo = 0;
    if (bancada::medirSePedido(
            argc, argv, [](const std::string&) { entradas(); }, gravar, &codigo))
        return codigo;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
