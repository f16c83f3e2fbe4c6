#pragma once

// Scratch files for the readers' tests.

#include <QByteArray>
#include <QString>

namespace teste {

// Writes the bytes to a new file of that name in a fresh folder of the run's scratch space and
// returns its path.
QString arquivoCom(const QString& nome, const QByteArray& conteudo);

} // namespace teste
