// Our XLSX writer against libxlsxwriter on the same cells, with the peak memory of one write above
// what was resident before it (measured in a fresh process of this program), against the file's
// size:
// - one sheet of 100,000 rows by 10 columns (six numbers, four short texts), libxlsxwriter with
//   its defaults; target: time ratio ours/libxlsxwriter at most 1.0;
// - the stake-out sheet at a million targets, ten columns as the stake-out tool writes them
//   (name, azimuth and angle as text and in degrees, distance, elevation difference, east,
//   north, elevation), libxlsxwriter in its constant-memory mode, which its users take for large
//   sheets; target: our peak at most 1.5 x the file size (streamed, it is a few megabytes).

#include "TopoCalculo.h"
#include "XlsxSimples.h"

#include "MemoriaDoProcesso.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kLinhas = 100000;
constexpr int kColunas = 10;

// A sheet of the sizes below, built once per process.
const std::vector<XlsxSimples::Aba>& folha()
{
    static const std::vector<XlsxSimples::Aba> abas{[] {
        XlsxSimples::Aba a{QStringLiteral("Estacas"), {}, {}};
        for (int j = 0; j < kColunas; ++j)
            a.cabecalho << QStringLiteral("Coluna %1").arg(j + 1);
        a.linhas.reserve(kLinhas);
        const QString tipos[]
            = {QStringLiteral("corte"), QStringLiteral("aterro"), QStringLiteral("nulo")};
        for (int i = 0; i < kLinhas; ++i) {
            const double e = 500000.0 + i * 0.731;
            const double n = 7500000.0 - i * 0.417;
            a.linhas.push_back({QStringLiteral("E%1").arg(i), e, n, 812.25 + (i % 997) * 0.01,
                (i % 1000) * 0.125 - 60.0, i, QStringLiteral("P-%1").arg(i % 5000), tipos[i % 3],
                std::sqrt(double(i)), QStringLiteral("ok")});
        }
        return a;
    }()};
    return abas;
}

// Degrees, minutes and whole seconds, as the stake-out sheet shows its angles.
QString dms(double graus)
{
    const long s = std::lround(graus * 3600.0) % (360 * 3600);
    return QStringLiteral("%1°%2'%3\"")
        .arg(s / 3600)
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

constexpr int kAlvos = 1000000;

const std::vector<XlsxSimples::Aba>& folhaLocacao()
{
    static const std::vector<XlsxSimples::Aba> abas{[] {
        XlsxSimples::Aba a{QStringLiteral("Locação"),
            {QStringLiteral("Ponto"), QStringLiteral("Azimute"), QStringLiteral("Azimute (graus)"),
                QStringLiteral("Ângulo horário a partir da ré"), QStringLiteral("Ângulo (graus)"),
                QStringLiteral("Distância horizontal (m)"), QStringLiteral("Δ cota (m)"),
                QStringLiteral("E (m)"), QStringLiteral("N (m)"), QStringLiteral("Cota (m)")},
            {}};
        a.linhas.reserve(kAlvos + 1);
        a.linhas.push_back({QStringLiteral("Estação: E-1"), QVariant(), QVariant(),
            QStringLiteral("Ré: norte da quadrícula")});
        QRandomGenerator g(29);
        for (int i = 0; i < kAlvos; ++i) {
            const double e = 512000.0 + (i % 1000) * 1.0 + g.generateDouble() * 0.01;
            const double n = 7461000.0 + (i / 1000) * 1.0 + g.generateDouble() * 0.01;
            const double dx = e - 512500.0;
            const double dy = n - 7461500.0;
            double az = std::atan2(dx, dy) * 180.0 / kPi;
            if (az < 0)
                az += 360.0;
            const double cota = 812.0 + g.generateDouble() * 30.0;
            a.linhas.push_back({QString::number(i + 1), dms(az), az, dms(az), az,
                std::hypot(dx, dy), cota - 815.0, e, n, cota});
        }
        return a;
    }()};
    return abas;
}

QString pasta()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The same workbook with libxlsxwriter: bold header, the four-decimal number format, whole
// numbers, widths of 18 on A to AD, null cells left out; rows in order, as its constant-memory
// mode needs.
bool escreverLibxlsxwriter(const XlsxSimples::Aba& a, const QString& caminho, bool memoriaConstante)
{
    const QByteArray nome = QFile::encodeName(caminho);
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* livro = workbook_new_opt(nome.constData(), &opcoes);
    if (!livro)
        return false;
    const QByteArray nomeDaFolha = a.nome.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(livro, nomeDaFolha.constData());
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* decimal = workbook_add_format(livro);
    format_set_num_format(decimal, "#,##0.0000");
    lxw_format* inteiro = workbook_add_format(livro);
    format_set_num_format_index(inteiro, 1);
    worksheet_set_column(ws, 0, 29, 18, nullptr);
    for (int j = 0; j < a.cabecalho.size(); ++j)
        worksheet_write_string(ws, 0, lxw_col_t(j), a.cabecalho[j].toUtf8().constData(), negrito);
    for (std::size_t i = 0; i < a.linhas.size(); ++i) {
        const auto r = lxw_row_t(i + 1);
        const QList<QVariant>& linha = a.linhas[i];
        for (int j = 0; j < linha.size(); ++j) {
            const QVariant& v = linha[j];
            if (!v.isValid() || v.isNull())
                continue;
            if (v.typeId() == QMetaType::Double)
                worksheet_write_number(ws, r, lxw_col_t(j), v.toDouble(), decimal);
            else if (v.typeId() == QMetaType::Int)
                worksheet_write_number(ws, r, lxw_col_t(j), v.toDouble(), inteiro);
            else
                worksheet_write_string(
                    ws, r, lxw_col_t(j), v.toString().toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(livro) == LXW_NO_ERROR;
}

// The sheets are handed over as a list built beforehand: a braced list would copy every row.
bool escreverNosso(const std::vector<XlsxSimples::Aba>& abas, const QString& caminho)
{
    QString erro;
    return XlsxSimples::escrever(caminho, abas, &erro);
}

// What each benchmark writes, by its name; its input is built on first use.
bool escreverCaso(const std::string& nome, const QString& caminho)
{
    if (nome == "BM_Nosso")
        return escreverNosso(folha(), caminho);
    if (nome == "BM_Libxlsxwriter")
        return escreverLibxlsxwriter(folha().front(), caminho, false);
    if (nome == "BM_LocacaoNosso")
        return escreverNosso(folhaLocacao(), caminho);
    if (nome == "BM_LocacaoLibxlsxwriterMemoriaConstante")
        return escreverLibxlsxwriter(folhaLocacao().front(), caminho, true);
    return false;
}

void prepararCaso(const std::string& nome)
{
    if (nome.rfind("BM_Locacao", 0) == 0)
        folhaLocacao();
    else
        folha();
}

std::map<std::string, bancada::MemoriaDaGravacao> memorias;

void rodar(benchmark::State& state, const std::string& nome)
{
    prepararCaso(nome);
    const QString caminho
        = pasta() + QStringLiteral("/") + QString::fromStdString(nome) + QStringLiteral(".xlsx");
    for (auto _ : state)
        if (!escreverCaso(nome, caminho))
            state.SkipWithError("the write failed");
    const bancada::MemoriaDaGravacao m = bancada::medirEmOutroProcesso(nome, caminho);
    memorias[nome] = m;
    state.counters["arquivo_MB"] = m.arquivoMiB;
    state.counters["pico_extra_MB"] = m.picoExtraMiB;
    state.counters["pico_total_MB"] = m.picoTotalMiB;
    state.counters["pico_extra/arquivo"] = m.picoExtraMiB / m.arquivoMiB;
}

void BM_Nosso(benchmark::State& state)
{
    rodar(state, "BM_Nosso");
}
void BM_Libxlsxwriter(benchmark::State& state)
{
    rodar(state, "BM_Libxlsxwriter");
}
void BM_LocacaoNosso(benchmark::State& state)
{
    rodar(state, "BM_LocacaoNosso");
}
void BM_LocacaoLibxlsxwriterMemoriaConstante(benchmark::State& state)
{
    rodar(state, "BM_LocacaoLibxlsxwriterMemoriaConstante");
}

BENCHMARK(BM_Nosso)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Libxlsxwriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_LocacaoNosso)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LocacaoLibxlsxwriterMemoriaConstante)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

class Relator : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                tempos[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tempos;
};

void relatar(const Relator& relator, const char* titulo, const std::string& nosso,
    const std::string& deles, const char* alvoTempo, const char* alvoMemoria)
{
    const auto t = relator.tempos.find(nosso);
    const auto u = relator.tempos.find(deles);
    if (t != relator.tempos.end() && u != relator.tempos.end())
        std::printf("\n%s: time ours/libxlsxwriter %.2f%s\n", titulo, t->second / u->second,
            alvoTempo);
    for (const std::string& nome : {nosso, deles}) {
        const auto m = memorias.find(nome);
        if (m != memorias.end() && m->second.arquivoMiB > 0 && m->second.picoExtraMiB >= 0)
            std::printf("  %s: peak %.1f MB above the input (%.2f x the %.1f MB file%s), "
                        "%.1f MB for the whole process, in a process of its own\n",
                nome.c_str(), m->second.picoExtraMiB, m->second.picoExtraMiB / m->second.arquivoMiB,
                m->second.arquivoMiB, nome == nosso ? alvoMemoria : "", m->second.picoTotalMiB);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int codigo = 0;
    if (bancada::medirSePedido(argc, argv, prepararCaso, escreverCaso, &codigo))
        return codigo;
    benchmark::Initialize(&argc, argv);
    Relator relator;
    benchmark::RunSpecifiedBenchmarks(&relator);
    relatar(relator, "100,000 x 10", "BM_Nosso", "BM_Libxlsxwriter", " (target <= 1.0)",
        "; target < 3");
    relatar(relator, "stake-out sheet, 1,000,000 x 10", "BM_LocacaoNosso",
        "BM_LocacaoLibxlsxwriterMemoriaConstante", "", "; target <= 1.5");
    benchmark::Shutdown();
    return 0;
}
