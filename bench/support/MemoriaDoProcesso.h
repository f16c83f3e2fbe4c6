#pragma once

// This process's memory as the kernel accounts for it (Linux), for benchmarks that give the peak
// of one step: reset the peak, run the step, read the peak.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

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

} // namespace bancada
