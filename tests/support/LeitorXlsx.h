#pragma once

// The workbook as openpyxl (/usr/bin/python3) reads it, so that our writer is checked by a real
// reader and not only by our own code.

#include <QString>
#include <QVariant>

#include <vector>

namespace teste {

// One cell: its Python type ("int", "float", "str", or "" for an empty cell) and its value.
struct CelulaLida {
    QString tipo;
    QVariant valor;
};

struct AbaLida {
    QString nome;
    std::vector<std::vector<CelulaLida>> linhas; // row 1 (the header) first
};

// False, with the reason in `erro`, when python3 or openpyxl cannot read the file.
bool lerXlsx(const QString& caminho, std::vector<AbaLida>& abas, QString& erro);

} // namespace teste
