// The stake-out tool at the sizes a drawing can bring to it.
//
// - Naming polyline vertices after the drawing points on them: the binned search against the
//   plain scan of every point for every vertex (the rule as stated); "razao" is the scan's time
//   over the binned search's, same run.
// - Listing the stations of a stored axis at the tool's bound (100,000 stations), labels, places
//   and grade elevations included.
// - One refresh of the dialog at that bound, through the recording host offscreen: targets,
//   lines in name order, table and summary. The target is one second: a stored interval that
//   small must not freeze the host.
// - Opening the tool on a drone survey of 100,000 and 1,000,000 points.

#include "LocacaoAlvos.h"
#include "RecordingHost.h"
#include "TopoFerramentas.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

namespace {

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A drone survey of n points 0.5 m apart at survey coordinates, and a traced polyline of m
// vertices, about a third of them on points.
struct Nuvem {
    std::vector<BrivantoPonto> pontos;
    std::vector<QPointF> vertices;
};

const Nuvem& nuvem(int n, int m)
{
    static std::map<std::pair<int, int>, Nuvem> guardadas;
    Nuvem& c = guardadas[{n, m}];
    if (!c.pontos.empty())
        return c;
    QRandomGenerator g(7);
    const int lado = int(std::sqrt(double(n)));
    for (int i = 0; i < n; ++i) {
        BrivantoPonto p;
        p.nome = QString::number(i + 1);
        p.e = 512000.0 + 0.5 * (i % lado) + 0.01 * g.generateDouble();
        p.n = 7461000.0 + 0.5 * (i / lado) + 0.01 * g.generateDouble();
        p.cota = 800.0 + g.generateDouble();
        p.camada = QStringLiteral("DRONE");
        c.pontos.push_back(p);
    }
    for (int k = 0; k < m; ++k) {
        const BrivantoPonto& p = c.pontos[size_t(g.bounded(n))];
        const double r = k % 3 == 0 ? 0.0 : 0.2;
        c.vertices.emplace_back(p.e + r, p.n + r);
    }
    return c;
}

void BM_VerticesDaPolilinha(benchmark::State& state)
{
    const Nuvem& c = nuvem(int(state.range(0)), int(state.range(1)));
    double tIndice = 0, tVarredura = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const LocacaoAlvos::Alvos a = LocacaoAlvos::daPolilinha(c.pontos, c.vertices);
        const auto t1 = std::chrono::steady_clock::now();
        std::ptrdiff_t soma = 0;
        for (const QPointF& v : c.vertices)
            soma += LocacaoAlvos::pontoMaisPerto(c.pontos, v, LocacaoAlvos::kDistanciaDoVertice);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(a.alvos.data());
        benchmark::DoNotOptimize(soma);
        tIndice += segundos(t0, t1);
        tVarredura += segundos(t1, t2);
        state.SetIterationTime(segundos(t0, t1));
    }
    state.counters["razao"] = tVarredura / tIndice;
}
BENCHMARK(BM_VerticesDaPolilinha)
    ->Args({100000, 2000})
    ->Args({250000, 20000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A straight axis 12.5 km long with a curve, stationed every 0.125 m: the tool's bound.
QJsonObject eixoNoLimite()
{
    return QJsonObject{
        {"eixo", QJsonArray{QJsonArray{0, 0}, QJsonArray{6000, 0}, QJsonArray{6000, 6499.0}}},
        {"raios", QJsonArray{0, 300, 0}},
        {"pvis",
            QJsonArray{QJsonObject{{"d", 0}, {"z", 800}}, QJsonObject{{"d", 6000}, {"z", 830}},
                QJsonObject{{"d", 12500}, {"z", 790}}}},
        {"esp", 0.125},
    };
}

void BM_EstacasDoEixoNoLimite(benchmark::State& state)
{
    const QJsonObject perfil = eixoNoLimite();
    size_t n = 0;
    for (auto _ : state) {
        const LocacaoAlvos::Alvos a = LocacaoAlvos::doEixo(perfil);
        n = a.alvos.size();
        benchmark::DoNotOptimize(a.alvos.data());
    }
    state.counters["estacas"] = double(n);
}
BENCHMARK(BM_EstacasDoEixoNoLimite)->Unit(benchmark::kMillisecond);

// The whole refresh the dialog runs when the axis at the bound is chosen as the source.
void BM_AtualizarNoLimite(benchmark::State& state)
{
    host::RecordingHost anfitriao;
    anfitriao.openDrawing()
        .addPoint("MARCOS", 6100, -50, 805, "EST-1")
        .storeObject(QStringLiteral("topoPerfil"), eixoNoLimite());
    topoLocacao(&anfitriao);
    QDialog* d = anfitriao.lastDialog();
    QComboBox* estacao = d->findChild<QComboBox*>(QStringLiteral("locEstacao"));
    estacao->setEditText(QStringLiteral("EST-1"));
    QTest::keyClick(estacao->lineEdit(), Qt::Key_Return);
    QComboBox* fonte = d->findChild<QComboBox*>(QStringLiteral("locFonte"));
    int linhas = 0;
    for (auto _ : state) {
        fonte->setCurrentIndex(2); // one refresh
        state.PauseTiming();
        linhas = d->findChild<QTableView*>(QStringLiteral("locTabela"))->model()->rowCount();
        fonte->setCurrentIndex(0);
        state.ResumeTiming();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_AtualizarNoLimite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the tool on a drone survey of n points: the points sorted by name, the two point
// combos and the layer list filled, the first refresh.
void BM_AbrirComLevantamento(benchmark::State& state)
{
    const Nuvem& c = nuvem(int(state.range(0)), 1);
    host::RecordingHost anfitriao;
    host::RecordingDrawing& desenho = anfitriao.openDrawing();
    for (const BrivantoPonto& p : c.pontos)
        desenho.addPoint(p.camada, p.e, p.n, p.cota, p.nome);
    for (auto _ : state) {
        topoLocacao(&anfitriao);
        state.PauseTiming();
        delete anfitriao.lastDialog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirComLevantamento)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tool reads and writes its settings: never the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
        QDir::temp().filePath(QStringLiteral("topo-bench-settings")));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
