// The desktop host on a drawing of 10^6 points (a 1000 x 1000 survey grid, written as the sample
// drawing is):
//   - loading the file and drawing the window once, against parsing the same file with Qt's
//     JSON reader alone (QJsonDocument, the way the host read drawings before);
//   - the host program's peak memory in snapshot mode, less its peak on an empty drawing,
//     against the points' own size in memory (their records and name strings);
//   - the stake-out tool run in the window from a corner of the grid, drawing its million lines
//     and two million texts: the click on "Desenhar linhas" (the tool's lists, the drawing's
//     copies and the redraw), the paint of the whole drawing fitted in the window that follows
//     and a paint zoomed in on 50 m around the station, with the peak memory of the three above
//     the loaded drawing.

#include "DesktopHost.h"
#include "MemoriaDoProcesso.h"
#include "TopoFerramentas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

constexpr int kLado = 1000; // points per side

const QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    return dir;
}

// The drawing, written once per run.
const QString& arquivo()
{
    static const QString caminho = [] {
        const QString c = QDir(pasta().path()).filePath(QStringLiteral("milhao.json"));
        QByteArray texto
            = R"({"camadas":[{"nome":"TERRENO","cor":"#c8c8c8","visivel":true}],"pontos":[)";
        texto.reserve(64 * kLado * kLado);
        for (int i = 0; i < kLado * kLado; ++i) {
            const double e = 361020.596 + (i % kLado) * 0.5;
            const double n = 71438.434 - (i / kLado) * 0.5;
            const double z = 480 + std::sin(i * 1e-3) * 20;
            texto += (i ? ",[\"" : "[\"") + QByteArray::number(i + 1) + "\","
                + QByteArray::number(e, 'f', 3) + ',' + QByteArray::number(n, 'f', 3) + ','
                + QByteArray::number(z, 'f', 3) + ",\"TERRENO\"]";
        }
        texto += "]}\n";
        QFile f(c);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size())
            qFatal("cannot write the drawing");
        return c;
    }();
    return caminho;
}

void BM_QtJsonReaderAlone(benchmark::State& state)
{
    const QString c = arquivo();
    for (auto _ : state) {
        QFile f(c);
        f.open(QIODevice::ReadOnly);
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        benchmark::DoNotOptimize(doc.object().size());
    }
    state.SetItemsProcessed(state.iterations() * kLado * kLado);
}
BENCHMARK(BM_QtJsonReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HostLoadsAndDrawsOnce(benchmark::State& state)
{
    const QString c = arquivo();
    for (auto _ : state) {
        host::DesktopHost janela(false);
        janela.resize(1280, 860);
        janela.show();
        QString erro;
        if (!janela.openFile(c, &erro)) {
            state.SkipWithError(erro.toStdString().c_str());
            break;
        }
        const QImage imagem = janela.grab().toImage();
        benchmark::DoNotOptimize(imagem.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kLado * kLado);
}
BENCHMARK(BM_HostLoadsAndDrawsOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the program and answers its peak resident memory in bytes, -1 when it fails. Only a small
// process measures this way: a child's peak counts the pages of the process it was forked from,
// so the benchmark runs itself as this helper before it runs the host.
double picoDoFilho(char** argv)
{
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage uso{};
    if (wait4(pid, &status, 0, &uso) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(uso.ru_maxrss) * 1024;
}

const char kAjudante[] = "--pico-do-anfitriao";

// Peak resident memory, in bytes, of the host program run to a snapshot of the drawing.
double picoDoAnfitriao(const QString& desenho)
{
    QProcess ajudante;
    ajudante.start(QCoreApplication::applicationFilePath(),
        {QLatin1String(kAjudante), QStringLiteral(TOPO_DESKTOP_EXE), QStringLiteral("--snapshot"),
            QDir(pasta().path()).filePath(QStringLiteral("foto.png")), desenho});
    if (!ajudante.waitForFinished(120'000) || ajudante.exitCode() != 0)
        return -1;
    return ajudante.readAllStandardOutput().trimmed().toDouble();
}

size_t alocado()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The points as the drawing holds them, built with nothing else alive.
double tamanhoDosPontos()
{
    const size_t antes = alocado();
    double tamanho = 0;
    {
        const QString camada = QStringLiteral("TERRENO");
        std::vector<BrivantoPonto> pontos;
        pontos.reserve(size_t(kLado) * kLado);
        for (int i = 0; i < kLado * kLado; ++i)
            pontos.push_back({QString::number(i + 1), 361020.596 + i, 71438.434, 480, camada});
        tamanho = double(alocado() - antes);
    }
    return tamanho;
}

void BM_HostPeakMemory(benchmark::State& state)
{
    const QString vazio = QDir(pasta().path()).filePath(QStringLiteral("vazio.json"));
    QFile f(vazio);
    f.open(QIODevice::WriteOnly);
    f.write("{}");
    f.close();
    double pico = 0, base = 0;
    for (auto _ : state) {
        pico = picoDoAnfitriao(arquivo());
        base = picoDoAnfitriao(vazio);
    }
    if (pico < 0 || base < 0) {
        state.SkipWithError("the host did not run");
        return;
    }
    const double pontos = tamanhoDosPontos();
    const double mib = 1024.0 * 1024.0;
    state.counters["peak_MiB"] = pico / mib;
    state.counters["empty_drawing_MiB"] = base / mib;
    state.counters["points_own_MiB"] = pontos / mib;
    state.counters["added_over_points"] = (pico - base) / pontos;
}
BENCHMARK(BM_HostPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

double segundosDesde(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_HostDrawsTheStakeOutOfAMillionPoints(benchmark::State& state)
{
    const QString c = arquivo();
    double desenhar = 0, pintar = 0, pintarPerto = 0, pico = 0;
    for (auto _ : state) {
        host::DesktopHost janela(false);
        janela.resize(1280, 860);
        janela.show();
        QString erro;
        if (!janela.openFile(c, &erro)) {
            state.SkipWithError(erro.toStdString().c_str());
            break;
        }
        QApplication::processEvents();
        malloc_trim(0);
        const double carregado = bancada::residente();
        topoLocacao(&janela);
        QDialog* d = janela.findChild<QDialog*>(QStringLiteral("topoLocDialog"));
        d->findChild<QComboBox*>(QStringLiteral("locEquip"))->setCurrentIndex(1);
        d->findChild<QCheckBox*>(QStringLiteral("locSemRe"))->setChecked(true);
        d->findChild<QComboBox*>(QStringLiteral("locEstacao"))->setEditText(QStringLiteral("1"));
        QApplication::processEvents();
        bancada::zerarPico();
        auto t0 = std::chrono::steady_clock::now();
        d->findChild<QPushButton*>(QStringLiteral("locDesenhar"))->click();
        desenhar = segundosDesde(t0);
        t0 = std::chrono::steady_clock::now();
        const QImage imagem = janela.grab().toImage();
        pintar = segundosDesde(t0);
        benchmark::DoNotOptimize(imagem.constBits());
        auto* vista = janela.findChild<QGraphicsView*>(QStringLiteral("hostDrawingView"));
        // Point 1, the station, is the grid's north-west corner.
        vista->fitInView(QRectF(361020.596 - 25, -71438.434 - 25, 50, 50), Qt::KeepAspectRatio);
        t0 = std::chrono::steady_clock::now();
        const QImage perto = vista->viewport()->grab().toImage();
        pintarPerto = segundosDesde(t0);
        benchmark::DoNotOptimize(perto.constBits());
        pico = bancada::picoResidente() - carregado;
        state.SetIterationTime(desenhar + pintar + pintarPerto);
    }
    state.counters["desenhar_s"] = desenhar;
    state.counters["pintar_s"] = pintar;
    state.counters["pintar_perto_s"] = pintarPerto;
    state.counters["pico_MiB"] = pico / (1024.0 * 1024.0);
}
BENCHMARK(BM_HostDrawsTheStakeOutOfAMillionPoints)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], kAjudante) == 0) {
        const double pico = picoDoFilho(argv + 2);
        std::printf("%.0f\n", pico);
        return pico < 0 ? 1 : 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The stake-out tool's settings go with the scratch files too.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta().path());
    // The host program's settings go with the scratch files.
    qputenv("XDG_CONFIG_HOME", pasta().path().toLocal8Bit());
    arquivo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
