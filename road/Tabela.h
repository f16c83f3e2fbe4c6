#pragma once

// One report table of the road library: the title also names its CSV file and its workbook
// sheet. A cell holds a QString (text), a double (a number at full precision, in the unit the
// header names), an int (a whole number) or nothing (a null QVariant: no value, never 0).

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace Perfil {

struct Tabela {
    QString titulo;
    QList<QString> cabecalho;
    std::vector<QList<QVariant>> linhas;
};

} // namespace Perfil
