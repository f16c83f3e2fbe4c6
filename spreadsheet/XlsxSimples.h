#pragma once

// Minimal XLSX workbooks: headers and typed cells, stored uncompressed in a ZIP package.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace XlsxSimples {

// One worksheet. The QVariant type of each cell decides what is written: double and float become
// numbers with four grouped decimals, int, unsigned int and long long whole numbers, a valid QDate
// a date; a null value or an empty text leaves the cell out; anything else is written as text.
struct Aba {
    QString nome;
    QList<QString> cabecalho;            // row 1, bold
    std::vector<QList<QVariant>> linhas; // from row 2; rows may have any length
};

// Writes the workbook holding `abas`, in their order, to `caminho`, its parts stamped with the
// time `quando`. Sheet names are cleaned of \ / ? * [ ] : and cut to 31 characters; an empty or
// repeated name gets a numbered one. A sheet past the format's limits (1,048,576 rows with the
// header, 16,384 columns, 32,767 characters in a cell), or a workbook past the ZIP format's
// 4 GiB, is refused and nothing is written. Each worksheet goes to the file as it is made, so a
// save takes a few megabytes beyond `abas` whatever their size. Returns false, with the reason in
// `*erro` when `erro` is not null, unless every byte reached the file; a failed write leaves an
// earlier file of that name as it was.
bool escrever(const QString& caminho, const std::vector<Aba>& abas, QString* erro,
    const QDateTime& quando = QDateTime::currentDateTime());

} // namespace XlsxSimples
