// One sheet of 100,000 rows by 10 columns (six numbers, four short texts) written by our
// XLSX writer and by libxlsxwriter from the same cells. Prints the time ratio ours/libxlsxwriter
// and, for each writer, the peak memory of one write against the file's size.
//   target: ratio at most 1.0; our peak below 3 x the file size

#include "XlsxSimples.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kLinhas = 100000;
constexpr int kColunas = 10;

const XlsxSimples::Aba& folha()
{
    static const XlsxSimples::Aba aba = [] {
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
    }();
    return aba;
}

QString pasta()
{
    static QTemporaryDir dir;
    return dir.path();
}

bool escreverNosso(const QString& caminho)
{
    QString erro;
    return XlsxSimples::escrever(caminho, {folha()}, &erro);
}

// The same workbook with libxlsxwriter's defaults: bold header, the four-decimal number format,
// whole numbers, widths of 18 on A to AD.
bool escreverLibxlsxwriter(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    lxw_workbook* livro = workbook_new(nome.constData());
    if (!livro)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(livro, "Estacas");
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* decimal = workbook_add_format(livro);
    format_set_num_format(decimal, "#,##0.0000");
    lxw_format* inteiro = workbook_add_format(livro);
    format_set_num_format_index(inteiro, 1);
    worksheet_set_column(ws, 0, 29, 18, nullptr);
    const XlsxSimples::Aba& a = folha();
    for (int j = 0; j < a.cabecalho.size(); ++j)
        worksheet_write_string(ws, 0, lxw_col_t(j), a.cabecalho[j].toUtf8().constData(), negrito);
    for (std::size_t i = 0; i < a.linhas.size(); ++i) {
        const auto r = lxw_row_t(i + 1);
        const QList<QVariant>& linha = a.linhas[i];
        for (int j = 0; j < linha.size(); ++j) {
            const QVariant& v = linha[j];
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

// Resident kilobytes from /proc/self/status ("VmRSS", "VmHWM").
long kb(const char* campo)
{
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind(campo, 0) == 0)
            return std::stol(linha.substr(std::string(campo).size() + 1));
    return -1;
}

struct Memoria {
    double picoExtraMb = 0; // peak during the write above what was resident before it
    double picoTotalMb = 0; // the process's peak during the write, input data included
    double arquivoMb = 0;
};

// Resets the peak (clear_refs 5), writes once, reads the new peak.
Memoria medir(const std::function<bool(const QString&)>& escrever, const QString& caminho)
{
    Memoria m;
    std::ofstream(std::string("/proc/self/clear_refs")) << "5";
    const long antes = kb("VmRSS:");
    if (!escrever(caminho))
        return m;
    const long pico = kb("VmHWM:");
    m.picoExtraMb = double(pico - antes) / 1024.0;
    m.picoTotalMb = double(pico) / 1024.0;
    m.arquivoMb = double(QFileInfo(caminho).size()) / (1024.0 * 1024.0);
    return m;
}

std::map<std::string, Memoria> memorias;

void rodar(
    benchmark::State& state, const std::function<bool(const QString&)>& escrever, const char* nome)
{
    folha();
    const QString caminho
        = pasta() + QStringLiteral("/") + QString::fromUtf8(nome) + QStringLiteral(".xlsx");
    for (auto _ : state)
        if (!escrever(caminho))
            state.SkipWithError("the write failed");
    const Memoria m = medir(escrever, caminho);
    memorias[nome] = m;
    state.counters["arquivo_MB"] = m.arquivoMb;
    state.counters["pico_extra_MB"] = m.picoExtraMb;
    state.counters["pico_total_MB"] = m.picoTotalMb;
    state.counters["pico_extra/arquivo"] = m.picoExtraMb / m.arquivoMb;
}

void BM_Nosso(benchmark::State& state)
{
    rodar(state, escreverNosso, "nosso");
}
void BM_Libxlsxwriter(benchmark::State& state)
{
    rodar(state, escreverLibxlsxwriter, "libxlsxwriter");
}

BENCHMARK(BM_Nosso)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Libxlsxwriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Relator relator;
    benchmark::RunSpecifiedBenchmarks(&relator);
    const auto nosso = relator.tempos.find("BM_Nosso");
    const auto deles = relator.tempos.find("BM_Libxlsxwriter");
    if (nosso != relator.tempos.end() && deles != relator.tempos.end())
        std::printf(
            "\ntime ours/libxlsxwriter: %.2f (target <= 1.0)\n", nosso->second / deles->second);
    const auto m = memorias.find("nosso");
    if (m != memorias.end() && m->second.arquivoMb > 0)
        std::printf(
            "our peak memory: %.1f MB above the input (%.2f x the %.1f MB file; target < 3), "
            "%.1f MB for the whole process (%.2f x)\n",
            m->second.picoExtraMb, m->second.picoExtraMb / m->second.arquivoMb, m->second.arquivoMb,
            m->second.picoTotalMb, m->second.picoTotalMb / m->second.arquivoMb);
    benchmark::Shutdown();
    return 0;
}
