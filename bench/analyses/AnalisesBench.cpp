// From 200,000 scattered survey points (a 3 km square at UTM coordinates) to a slope grid of
// 10^6 cells, measured in one run:
//   BM_MdtDeclividadeContraGdalGrid: our model build plus Declividade::calcular against
//     `gdal_grid -a linear` making the same grid from the same points, net of its start-up (a
//     run on three points into one cell, subtracted); "razao" is ours over GDAL's, target 0.1.
//   BM_DeclividadeContraPiso: Declividade::calcular alone against the floor of one cotaEm query
//     per cell on the same model, the floor's index already built; "razao" is ours over the
//     floor, target 1.5, and "razao_primeira" the same for the first computation, on fresh
//     memory.
// BM_HipsometriaContraPiso measures the elevation grid the same way, target 1.5.
// BM_MemoriaDoMapaDeDeclividade: the process's peak resident memory while a slope map is made
// from 4·10^6 points (model, Declividade::calcular, map and both patch sets; 10^6 cells),
// target under 1 GiB ("pico_MiB"), with what each step adds above what was resident before it
// ("antes_MiB": the process and its points): the model's build and what it keeps, the computation
// ("calcular_ms" its time; it samples the model without its index), and the map and patches. It
// runs in a process of its own.

#include "Declividade.h"
#include "Hipsometria.h"
#include "Terreno.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr double kX0 = 512000.0;
constexpr double kY0 = 7480000.0;
constexpr double kLado = 3000.0;
constexpr double kCelula = 3.0;

// n survey points scattered over the square, rolling ground with a short ripple.
std::vector<Terreno::Ponto3> espalhados(int n)
{
    std::mt19937 g(2024);
    std::uniform_real_distribution<double> u(0.0, kLado);
    std::vector<Terreno::Ponto3> v;
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = u(g), y = u(g);
        const double z = 700 + 60 * std::sin(x / 230.0) * std::cos(y / 170.0) + 0.05 * x
            + 12 * std::sin((x + 2 * y) / 41.0);
        v.push_back({kX0 + x, kY0 + y, z});
    }
    return v;
}

const std::vector<Terreno::Ponto3>& pontos()
{
    static const std::vector<Terreno::Ponto3> p = espalhados(200000);
    return p;
}

// Indexed before anything is timed, for the floor's queries; the computations sample the model
// without its index.
const Terreno::Mdt& modelo()
{
    static const Terreno::Mdt m = [] {
        Terreno::Mdt mdt = Terreno::gerarMdt(pontos(), {});
        Terreno::cotaEm(mdt, QPointF(kX0, kY0), nullptr);
        return mdt;
    }();
    return m;
}

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Points as a CSV with a VRT that makes them 3D points, which gdal_grid reads.
QString escreverPontos(
    const QString& pasta, const QString& nome, const std::vector<Terreno::Ponto3>& p)
{
    QFile csv(pasta + u'/' + nome + QStringLiteral(".csv"));
    if (!csv.open(QIODevice::WriteOnly))
        return {};
    QByteArray texto = "x,y,z\n";
    for (const Terreno::Ponto3& q : p)
        texto += QByteArray::number(q.x, 'f', 4) + ',' + QByteArray::number(q.y, 'f', 4) + ','
            + QByteArray::number(q.z, 'f', 4) + '\n';
    csv.write(texto);
    QFile vrt(pasta + u'/' + nome + QStringLiteral(".vrt"));
    if (!vrt.open(QIODevice::WriteOnly))
        return {};
    vrt.write(
        QStringLiteral("<OGRVRTDataSource><OGRVRTLayer name=\"%1\"><SrcDataSource>%2/%1.csv"
                       "</SrcDataSource><GeometryType>wkbPoint25D</GeometryType>"
                       "<GeometryField encoding=\"PointFromColumns\" x=\"x\" y=\"y\" z=\"z\"/>"
                       "</OGRVRTLayer></OGRVRTDataSource>")
            .arg(nome, pasta)
            .toUtf8());
    return vrt.fileName();
}

// Seconds of one gdal_grid run, or a negative number when it failed.
double gdalGrid(const QString& vrt, const QString& camada, double x0, double y0, double x1,
    double y1, int nx, int ny, const QString& saida)
{
    const QByteArray comando
        = QStringLiteral("gdal_grid -q -a linear -ot Float32 -of GTiff -l %1 -txe %2 %3 -tye %4 "
                         "%5 -outsize %6 %7 %8 %9 >/dev/null 2>&1")
              .arg(camada)
              .arg(x0, 0, 'f', 4)
              .arg(x1, 0, 'f', 4)
              .arg(y0, 0, 'f', 4)
              .arg(y1, 0, 'f', 4)
              .arg(nx)
              .arg(ny)
              .arg(vrt, saida)
              .toLocal8Bit();
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(comando.constData());
    const auto t1 = std::chrono::steady_clock::now();
    return rc == 0 ? segundos(t0, t1) : -1.0;
}

// Resident MiB from /proc/self/status: "VmRSS:" now, "VmHWM:" the peak since the last reset.
double residenteMiB(const char* campo)
{
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind(campo, 0) == 0)
            return std::stod(linha.substr(std::string(campo).size())) / 1024.0;
    return -1.0;
}

// Sets the peak back to what is resident now, so that the next reading is one step's peak.
void zerarPico()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

const char kFilho[] = "--memoria-do-mapa";

// The slope map on 4·10^6 points, step by step, in a process of its own (see main): each step's
// peak above what was resident before it, and the process's peak.
void memoriaDoMapa()
{
    std::vector<Terreno::Ponto3> p = espalhados(4000000);
    const double antes = residenteMiB("VmRSS:");
    zerarPico();
    double pico = 0;
    const auto passo = [&](double base, const char* nome) {
        const double topo = residenteMiB("VmHWM:");
        std::printf("%s %.1f\n", nome, topo - base);
        pico = std::max(pico, topo);
        zerarPico();
    };
    Terreno::Mdt mdt = Terreno::gerarMdt(p, {});
    const double modelo = residenteMiB("VmRSS:");
    std::printf("modelo_MiB %.1f\n", modelo - antes);
    passo(antes, "modelo_pico_MiB");
    const auto t0 = std::chrono::steady_clock::now();
    const Declividade::Resultado r
        = Declividade::calcular(mdt, {}, Declividade::CodigoFlorestal, kCelula, 0, QString());
    std::printf("calcular_ms %.1f\n", 1e3 * segundos(t0, std::chrono::steady_clock::now()));
    const double calculado = residenteMiB("VmRSS:");
    passo(modelo, "calcular_pico_MiB");
    {
        const QImage mapa = Declividade::mapa(r);
        const auto restritas = Declividade::manchas(r, 25, 45, 200);
        const auto app = Declividade::manchas(r, 45, 0, 200);
        benchmark::DoNotOptimize(restritas.size() + app.size() + mapa.width());
        passo(calculado, "mapa_e_manchas_pico_MiB");
    }
    std::printf("antes_MiB %.1f\npico_MiB %.1f\ncelulas %d\n", antes, pico, r.nx * r.ny);
}

void BM_MemoriaDoMapaDeDeclividade(benchmark::State& state)
{
    for (auto _ : state) {
        // This program again, named before the shell that runs it takes over /proc/self.
        const QByteArray comando = '\''
            + QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit() + "' " + kFilho;
        FILE* filho = popen(comando.constData(), "r");
        if (!filho) {
            state.SkipWithError("could not start the measuring process");
            return;
        }
        char nome[64];
        double valor = 0;
        while (std::fscanf(filho, "%63s %lf", nome, &valor) == 2)
            state.counters[nome] = valor;
        if (pclose(filho) != 0 || !state.counters.count("pico_MiB")) {
            state.SkipWithError("the measuring process failed");
            return;
        }
    }
}
BENCHMARK(BM_MemoriaDoMapaDeDeclividade)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MdtDeclividadeContraGdalGrid(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_grid")).isEmpty()) {
        state.SkipWithError("gdal_grid is missing: run scripts/setup");
        return;
    }
    QTemporaryDir pasta;
    const QString vrt = escreverPontos(pasta.path(), QStringLiteral("pontos"), pontos());
    const QString tres = escreverPontos(pasta.path(), QStringLiteral("tres"),
        {{kX0, kY0, 1}, {kX0 + 1, kY0, 2}, {kX0, kY0 + 1, 3}});
    double nosso = 0, gdal = 0, partida = 0, mdtSeg = 0;
    int64_t celulas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Terreno::Mdt mdt = Terreno::gerarMdt(pontos(), {});
        const auto tm = std::chrono::steady_clock::now();
        const Declividade::Resultado r
            = Declividade::calcular(mdt, {}, Declividade::CodigoFlorestal, kCelula, 0, QString());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r.media);
        celulas = static_cast<int64_t>(r.nx) * r.ny;
        const double g = gdalGrid(vrt, QStringLiteral("pontos"), r.x0, r.y0, r.x0 + r.nx * r.celula,
            r.y0 + r.ny * r.celula, r.nx, r.ny, pasta.filePath(QStringLiteral("grade.tif")));
        const double s = gdalGrid(tres, QStringLiteral("tres"), kX0, kY0, kX0 + 1, kY0 + 1, 1, 1,
            pasta.filePath(QStringLiteral("um.tif")));
        if (g < 0 || s < 0) {
            state.SkipWithError("gdal_grid failed");
            return;
        }
        nosso += segundos(t0, t1);
        mdtSeg += segundos(t0, tm);
        gdal += g;
        partida += s;
        state.SetIterationTime(segundos(t0, t1));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["celulas"] = static_cast<double>(celulas);
    state.counters["gdal_ms"] = 1e3 * (gdal - partida) / n;
    state.counters["partida_ms"] = 1e3 * partida / n;
    state.counters["mdt_ms"] = 1e3 * mdtSeg / n;
    state.counters["razao"] = nosso / (gdal - partida);
}
BENCHMARK(BM_MdtDeclividadeContraGdalGrid)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One cotaEm query per cell centre of the grid r describes: the floor of any grid sampler.
double piso(const Terreno::Mdt& mdt, double x0, double y0, double c, int nx, int ny)
{
    double soma = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            double z = 0;
            if (Terreno::cotaEm(mdt, QPointF(x0 + (i + 0.5) * c, y0 + (j + 0.5) * c), &z))
                soma += z;
        }
    return soma;
}

// Times calcular (a function of the model giving a result with the grid fields) against the
// floor on its grid, in the same run; "razao" is the first over the second, on memory that the
// allocator already holds. Two computations run before: glibc maps the first one's large blocks
// afresh and unmaps them when they are freed (raising its mapping threshold), and the second
// takes them from new heap. A page's first touch costs some 6 ms per MiB on the shared machine,
// as much as the computation itself, so the first one is reported apart: "razao_primeira", the
// cold case when no benchmark ran before it in the process.
template <class F> void contraPiso(benchmark::State& state, F&& calcular)
{
    const Terreno::Mdt& mdt = modelo();
    const auto antes = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(calcular(mdt).areaTotal);
    const double primeira = segundos(antes, std::chrono::steady_clock::now());
    benchmark::DoNotOptimize(calcular(mdt).areaTotal);
    double tCalculo = 0, tPiso = 0;
    int64_t celulas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = calcular(mdt);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(piso(mdt, r.x0, r.y0, r.celula, r.nx, r.ny));
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r.areaTotal);
        tCalculo += segundos(t0, t1);
        tPiso += segundos(t1, t2);
        celulas = static_cast<int64_t>(r.nx) * r.ny;
        state.SetIterationTime(segundos(t0, t1));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["celulas"] = static_cast<double>(celulas);
    state.counters["piso_ms"] = 1e3 * tPiso / n;
    state.counters["razao"] = tCalculo / tPiso;
    state.counters["razao_primeira"] = primeira / (tPiso / n);
}

void BM_DeclividadeContraPiso(benchmark::State& state)
{
    contraPiso(state, [](const Terreno::Mdt& mdt) {
        return Declividade::calcular(mdt, {}, Declividade::CodigoFlorestal, kCelula, 0, QString());
    });
}
BENCHMARK(BM_DeclividadeContraPiso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HipsometriaContraPiso(benchmark::State& state)
{
    contraPiso(
        state, [](const Terreno::Mdt& mdt) { return Hipsometria::calcular(mdt, {}, 0, kCelula); });
}
BENCHMARK(BM_HipsometriaContraPiso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// With kFilho, only the slope map's memory, in a fresh process, so that no other benchmark's
// memory and none of its allocator's state counts.
int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == kFilho) {
        memoriaDoMapa();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
