// Decoding the same raw DEFLATE streams (about 64 MiB of mixed text and binary data, compressed
// by zlib at levels 1, 6 and 9) with ours, zlib and libdeflate; a summary of MB/s and ratios
// follows the usual table. Then a 2 GiB stream through the streaming output, with its peak
// memory. Target: at least 0.8 times zlib's throughput; under 32 MiB of peak for the stream.

#include "Inflate.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

constexpr qsizetype kTamanho = 64 << 20;

// Text, survey-like binary records, runs and a little noise, in blocks of varying size.
QByteArray corpus(qsizetype tamanho)
{
    static const char* const palavras[] = {"cota", "terreno", "volume", "corte", "aterro", "estaca",
        "talude", "plataforma", "curva", "nível", "área", "ponto", "desenho", "malha", "eixo",
        "declividade", "perfil", "seção"};
    std::mt19937 g(42);
    QByteArray b;
    // Reserves room for the last block's overshoot: a block is at most 4096 + 59999 = 64095 bytes,
    // plus at most one word, number or run past its end, all within the 70000 spare bytes before
    // the truncate below.
    b.reserve(tamanho + 70000);
    while (b.size() < tamanho) {
        // Block lengths range from 4096 to 64095 bytes.
        const qsizetype bloco = 4096 + qsizetype(g() % 60000);
        const qsizetype fim = b.size() + bloco;
        // Picks the kind of block: 0 to 3 are text (4 in 10), 4 to 6 are point records (3 in 10),
        // 7 and 8 are runs (2 in 10), and 9 is noise.
        switch (g() % 10) {
        case 0:
        case 1:
        case 2:
        case 3: // text with numbers
            while (b.size() < fim) {
                const auto r = g();
                // The same draw picks both the token and its separator. For example, r % 1000000 =
                // 123456 appends "123.456". The separator is a newline when r % 13 == 0, otherwise
                // ';' when r % 7 == 0, otherwise a space.
                if (r % 5 == 0)
                    b.append(QByteArray::number(double(r % 1000000) / 1000.0, 'f', 3));
                else
                    b.append(palavras[r % (sizeof palavras / sizeof *palavras)]);
                b.append(r % 13 == 0 ? '\n' : (r % 7 == 0 ? ';' : ' '));
            }
            break;
        case 4:
        case 5:
        case 6: { // points: east, north, elevation as doubles, plus an index
            double x = 500000.0 + g() % 1000, y = 7500000.0 + g() % 1000, z = 800.0;
            // Each record is 28 bytes: three doubles and the 32-bit index, in host byte order. x
            // climbs 0.5 to 1.49 per record, y follows a sine of the index and z drifts by -0.1 to
            // 0.099, so neighbouring records share most of their high bytes.
            for (quint32 i = 0; b.size() < fim; ++i) {
                x += 0.5 + (g() % 100) / 100.0;
                y += std::sin(i * 0.01);
                z += (int(g() % 200) - 100) / 1000.0;
                b.append(reinterpret_cast<const char*>(&x), 8)
                    .append(reinterpret_cast<const char*>(&y), 8);
                b.append(reinterpret_cast<const char*>(&z), 8)
                    .append(reinterpret_cast<const char*>(&i), 4);
            }
            break;
        }
        case 7:
        case 8: // runs
            while (b.size() < fim)
                b.append(QByteArray(1 + qsizetype(g() % 300), char(g() % 4)));
            break;
        default: // noise
            while (b.size() < fim)
                b.append(char(g()));
        }
    }
    // Cuts the last block's overshoot so the corpus is exactly tamanho bytes.
    b.truncate(tamanho);
    return b;
}

// Produces raw DEFLATE (windowBits -15, so no zlib header or trailer) in a single deflate call.
// The buffer is deflateBound plus 1024 bytes, so one call fits the whole stream. With Z_FULL_FLUSH
// no final block is written, which lets the caller concatenate copies and close them itself.
QByteArray comprimir(const QByteArray& dados, int nivel, int flush = Z_FINISH)
{
    z_stream z{};
    deflateInit2(&z, nivel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))) + 1024, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, flush);
    // total_out is the count actually written; the unused tail of the bound-sized buffer is
    // dropped.
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// Built on first use and shared by every benchmark and every content check.
const QByteArray& dados()
{
    static const QByteArray d = corpus(kTamanho);
    return d;
}

// Compresses each level once, on the first benchmark that asks for it. That happens before the
// timed loop, so compression never counts in the timings.
const QByteArray& fluxo(int nivel)
{
    static std::map<int, QByteArray> fluxos;
    auto it = fluxos.find(nivel);
    if (it == fluxos.end())
        it = fluxos.emplace(nivel, comprimir(dados(), nivel)).first;
    return it->second;
}

void conferir(benchmark::State& estado, bool ok)
{
    if (!ok)
        estado.SkipWithError("decoded output differs from the input");
}

// Each iteration allocates a fresh result, so the allocation is part of the timing. Only the size
// is checked in the loop; the full content is compared once after it, outside the timed region.
void Nosso(benchmark::State& estado)
{
    const QByteArray& z = fluxo(int(estado.range(0)));
    for (auto _ : estado) {
        QByteArray r = Inflate::rawDeflate(z, int(kTamanho), int(kTamanho));
        benchmark::DoNotOptimize(r.data());
        if (r.size() != kTamanho)
            conferir(estado, false);
    }
    conferir(estado, Inflate::rawDeflate(z, int(kTamanho), int(kTamanho)) == dados());
    estado.SetBytesProcessed(estado.iterations() * kTamanho);
}

// The sink only adds up the chunk lengths and returns true to keep decoding. The content is not
// kept, so only the total is checked.
void NossoFluxo(benchmark::State& estado)
{
    const QByteArray& z = fluxo(int(estado.range(0)));
    for (auto _ : estado) {
        long long total = 0;
        const bool ok = Inflate::rawDeflateToSink(
            z,
            [&](const char* p, long long n) {
                benchmark::DoNotOptimize(p);
                total += n;
                return true;
            },
            kTamanho);
        if (!ok || total != kTamanho)
            conferir(estado, false);
    }
    estado.SetBytesProcessed(estado.iterations() * kTamanho);
}

// The output buffer is allocated once, but the inflate state is set up and freed every iteration,
// so that cost is timed. Since the buffer is exactly kTamanho, one Z_FINISH call must reach
// Z_STREAM_END.
void Zlib(benchmark::State& estado)
{
    const QByteArray& z = fluxo(int(estado.range(0)));
    QByteArray saida(kTamanho, Qt::Uninitialized);
    for (auto _ : estado) {
        z_stream s{};
        inflateInit2(&s, -15);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
        s.avail_in = uInt(z.size());
        s.next_out = reinterpret_cast<Bytef*>(saida.data());
        s.avail_out = uInt(saida.size());
        const int r = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        if (r != Z_STREAM_END)
            conferir(estado, false);
        benchmark::DoNotOptimize(saida.data());
    }
    // saida holds the last iteration's output.
    conferir(estado, saida == dados());
    estado.SetBytesProcessed(estado.iterations() * kTamanho);
}

void Libdeflate(benchmark::State& estado)
{
    const QByteArray& z = fluxo(int(estado.range(0)));
    QByteArray saida(kTamanho, Qt::Uninitialized);
    // Allocated once, outside the timed loop; n receives the decoded size.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : estado) {
        size_t n = 0;
        if (libdeflate_deflate_decompress(
                d, z.constData(), size_t(z.size()), saida.data(), size_t(saida.size()), &n)
                != LIBDEFLATE_SUCCESS
            || n != size_t(kTamanho))
            conferir(estado, false);
        benchmark::DoNotOptimize(saida.data());
    }
    libdeflate_free_decompressor(d);
    conferir(estado, saida == dados());
    estado.SetBytesProcessed(estado.iterations() * kTamanho);
}

// Reads VmHWM, the peak resident size in kB, from Linux's status file. rfind(..., 0) == 0 is a
// prefix test, and stoll skips the leading spaces and stops before " kB". Returns -1 when the line
// is absent.
long long picoRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmHWM:", 0) == 0)
            return std::stoll(linha.substr(6));
    return -1;
}

// 2 GiB: a 4 MiB segment compressed with a full flush (byte-aligned, no reference before its
// start) repeated 512 times, then an empty final block. The peak resident memory is reset just
// before decoding, so what it grows by is the decoder's own.
void Fluxo2GiB(benchmark::State& estado)
{
    const QByteArray segmento = comprimir(corpus(4 << 20), 6, Z_FULL_FLUSH);
    QByteArray z;
    z.reserve(segmento.size() * 512 + 2);
    for (int i = 0; i < 512; ++i)
        z.append(segmento);
    z.append("\x03\x00", 2);
    // 512 × 4 MiB = 2147483648 bytes, which is past the range of int, hence long long.
    const long long esperado = 512LL * (4 << 20);
    for (auto _ : estado) {
        // Writing 5 to clear_refs resets the peak resident size to the current one, so the read
        // right after is the baseline that pico is measured from.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long long antes = picoRssKiB();
        long long total = 0;
        const bool ok = Inflate::rawDeflateToSink(
            z,
            [&](const char*, long long n) {
                total += n;
                return true;
            },
            esperado);
        // Both readings are in KiB and are turned into MiB below.
        const long long pico = picoRssKiB() - antes;
        if (!ok || total != esperado)
            conferir(estado, false);
        estado.counters["pico_MiB"] = double(pico) / 1024.0;
        estado.counters["entrada_MiB"] = double(z.size()) / (1 << 20);
    }
    estado.SetBytesProcessed(estado.iterations() * esperado);
}

// First, so that the window comes from fresh memory and shows in the peak.
BENCHMARK(Fluxo2GiB)->Iterations(1)->Unit(benchmark::kMillisecond);
// MinTime(1.0) adds the "/min_time:1.000" suffix to the run names that main looks up.
BENCHMARK(Nosso)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(NossoFluxo)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Zlib)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Libdeflate)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Collects the throughputs for the summary of ratios.
class Relator : public benchmark::ConsoleReporter {
public:
    // Every run that called SetBytesProcessed carries a "bytes_per_second" counter. It is stored
    // under the full run name, such as "Zlib/6/min_time:1.000", in decimal MB/s.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end())
                mbs[r.benchmark_name()] = it->second / 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> mbs;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Relator relator;
    benchmark::RunSpecifiedBenchmarks(&relator);
    std::printf("\n%-6s %10s %10s %10s %10s %12s %12s\n", "nível", "nosso", "fluxo", "zlib",
        "libdeflate", "nosso/zlib", "nosso/libdef");
    // operator[] on an absent name yields 0, so a level is printed only when both zlib and
    // libdeflate ran. For example, nosso at 400 MB/s against zlib at 320 gives nosso/zlib 1.25.
    for (int nivel : {1, 6, 9}) {
        const std::string n = "/" + std::to_string(nivel) + "/min_time:1.000";
        const double nosso = relator.mbs["Nosso" + n], fl = relator.mbs["NossoFluxo" + n],
                     zl = relator.mbs["Zlib" + n], ld = relator.mbs["Libdeflate" + n];
        if (zl > 0 && ld > 0)
            std::printf("%-6d %10.0f %10.0f %10.0f %10.0f %12.2f %12.2f\n", nivel, nosso, fl, zl,
                ld, nosso / zl, nosso / ld);
    }
    benchmark::Shutdown();
    return 0;
}
