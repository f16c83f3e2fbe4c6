/*
 * Reads an ESRI ASCII grid: six header key/value pairs, with keys matched regardless of case, then
 * nx·ny values row by row. Each valid cell becomes a point at its centre. Any read failure or
 * implausible header returns a default Grade.
 */
#include "GradeAscii.h"

#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cmath>

namespace teste {

Grade lerGrade(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&arquivo);
    QMap<QString, double> cabecalho;
    for (int i = 0; i < 6; ++i) {
        QString chave;
        double valor = 0;
        in >> chave >> valor;
        if (in.status() != QTextStream::Ok)
            return {};
        cabecalho.insert(chave.toLower(), valor);
    }
    // A key missing from the header reads as 0, which the size and cellsize check below rejects.
    const double colunas = cabecalho.value(QStringLiteral("ncols"));
    const double linhas = cabecalho.value(QStringLiteral("nrows"));
    Grade g;
    g.x0 = cabecalho.value(QStringLiteral("xllcorner"));
    g.y0 = cabecalho.value(QStringLiteral("yllcorner"));
    g.celula = cabecalho.value(QStringLiteral("cellsize"));
    g.semValor = cabecalho.value(QStringLiteral("nodata_value"));
    if (!(colunas >= 1 && linhas >= 1 && colunas * linhas <= 1e7 && g.celula > 0))
        return {};
    g.nx = int(colunas);
    g.ny = int(linhas);
    g.z.resize(size_t(g.nx) * size_t(g.ny));
    for (double& v : g.z) {
        in >> v;
        if (in.status() != QTextStream::Ok)
            return {};
    }
    for (int r = 0; r < g.ny; ++r)
        for (int c = 0; c < g.nx; ++c) {
            // Row 0 is northernmost, so its centres lie at y0 + (ny − 0.5)·celula; for example, ny
            // = 2 puts row 0 at y0 + 1.5·celula.
            const double v = g.z[size_t(r) * size_t(g.nx) + size_t(c)];
            if (v != g.semValor && std::isfinite(v))
                g.pontos.push_back(
                    {g.x0 + (c + 0.5) * g.celula, g.y0 + (g.ny - r - 0.5) * g.celula, v});
        }
    return g;
}

} // namespace teste
