#pragma once

// This process's memory as the kernel accounts for it (Linux), for benchmarks that give the peak
// of one step: reset the peak, run the step, read the peak.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace bancada {

// A size from /proc/self/status in bytes ("VmRSS:" resident now, "VmHWM:" the peak since the
// last reset); -1 when it cannot be read.
inline double memoriaDoProcesso(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toDouble() * 1024;
    return -1;
}

inline double residente()
{
    return memoriaDoProcesso("VmRSS:");
}

inline double picoResidente()
{
    return memoriaDoProcesso("VmHWM:");
}

// Starts a new peak from the memory resident now.
inline void zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The memory of one write, measured in a fresh process of this program: in the benchmark's own
// process, memory that earlier writes freed would be reused unseen. The program runs itself with
// "--medir-memoria=CASE PATH"; that run builds the case's input, starts a new peak, writes once
// and prints what was resident before the write and the peak during it.
struct MemoriaDaGravacao {
    double picoExtraMiB = -1; // the peak during the write above what was resident before it
    double picoTotalMiB = -1; // the process's peak during the write, input included
    double arquivoMiB = 0;
};

inline const std::string kMedirMemoria = "--medir-memoria=";

// To be called first in main: when the arguments ask for a measure, prepara(case) builds the
// input, grava(case, path) writes it, and *codigo receives the exit code (0 for a write that
// succeeded); false for an ordinary run.
inline bool medirSePedido(int argc, char** argv, const std::function<void(const std::string&)>& prepara,
    const std::function<bool(const std::string&, const QString&)>& grava, int* codigo)
{
    if (argc != 3 || std::string(argv[1]).rfind(kMedirMemoria, 0) != 0)
        return false;
    const std::string caso = std::string(argv[1]).substr(kMedirMemoria.size());
    const QString caminho = QString::fromLocal8Bit(argv[2]);
    prepara(caso);
    zerarPico();
    const double antes = residente();
    if (!grava(caso, caminho)) {
        *codigo = 1;
        return true;
    }
    std::printf("%.0f %.0f\n", antes, picoResidente());
    *codigo = 0;
    return true;
}

inline MemoriaDaGravacao medirEmOutroProcesso(const std::string& caso, const QString& caminho)
{
    MemoriaDaGravacao m;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return m;
    exe[n] = '\0';
    const std::string comando
        = std::string("'") + exe + "' " + kMedirMemoria + caso + " '" + caminho.toStdString() + "'";
    FILE* filho = popen(comando.c_str(), "r");
    if (!filho)
        return m;
    double antes = 0, pico = 0;
    const bool leu = std::fscanf(filho, "%lf %lf", &antes, &pico) == 2;
    if (pclose(filho) == 0 && leu) {
        constexpr double kMiB = 1024.0 * 1024.0;
        m.picoExtraMiB = (pico - antes) / kMiB;
        m.picoTotalMiB = pico / kMiB;
        m.arquivoMiB = double(QFileInfo(caminho).size()) / kMiB;
    }
    return m;
}

} // namespace bancada
