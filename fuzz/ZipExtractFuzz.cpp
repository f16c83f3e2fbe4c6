// extractZipToDir on any bytes into a fresh folder: no crash, and nothing but regular files
// directly inside that folder, each one listed as written.

#include "OdsWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    static QTemporaryDir raiz;
    const QString pasta = raiz.path() + "/destino";
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const QByteArray zip(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    QList<QString> gravados;
    QString erro;
    const bool ok = OdsWriter::extractZipToDir(zip, pasta, {}, &gravados, &erro);
    if (!ok && erro.isEmpty())
        std::abort();
    for (const QString& g : gravados)
        if (QFileInfo(g).absolutePath() != QFileInfo(pasta).absoluteFilePath())
            std::abort();
    const QStringList fora
        = QDir(raiz.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (fora != QStringList{"destino"})
        std::abort();
    for (const QFileInfo& f : QDir(pasta).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!f.isFile() || f.isSymLink() || !gravados.contains(f.filePath()))
            std::abort();
    return 0;
}
