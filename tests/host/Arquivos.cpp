/*
 * Writes given bytes to a named file inside a new numbered scratch subfolder for tests.
 */
#include "Arquivos.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace teste {

QString arquivoCom(const QString& nome, const QByteArray& conteudo)
{
    // The counter gives each call its own folder, so calls with the same name get different paths.
    static int proxima = 0;
    const QString pasta
        = QDir(pastaTemporaria()).filePath(QStringLiteral("arquivos-%1").arg(++proxima));
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        return QString();
    return caminho;
}

} // namespace teste
