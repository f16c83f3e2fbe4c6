/*
 * Resolves names in the test data folder and returns one scratch folder per run, created on the
 * first call.
 */
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace teste {

QString arquivoDeDados(const QString& nome)
{
    return QDir(QStringLiteral(TOPO_DATA_DIR)).filePath(nome);
}

QString pastaTemporaria()
{
    static QTemporaryDir pasta;
    return pasta.path();
}

} // namespace teste
