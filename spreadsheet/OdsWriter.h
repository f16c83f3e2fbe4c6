#pragma once

// ZIP packages (stored entries) and the OpenDocument spreadsheets written with them.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace OdsWriter {

// Writes `entradas` as a ZIP archive of stored (uncompressed) entries to `caminho`: every entry
// named exactly "mimetype" first, then the others, each group in the given order, all stamped
// with the local time `quando` (the same time gives the same bytes). Names and bytes are taken as
// they are. Returns false, with the reason in `*erro` when `erro` is not null, when the archive
// would not fit the 32-bit format (4 GiB, 65,535 entries, 65,535-byte names) or any byte did not
// reach the file; a failed write leaves an earlier file of that name as it was.
bool writeZip(const QString& caminho, const std::vector<std::pair<QString, QByteArray>>& entradas,
    QString* erro, const QDateTime& quando = QDateTime::currentDateTime());

// CRC-32 as ZIP uses it (reflected 0xEDB88320, initial and final complement); `crc` carries the
// value of the bytes before `dados`, so a long stream can be summed in pieces.
std::uint32_t crc32(QByteArrayView dados, std::uint32_t crc = 0);

// The DOS time and date fields of a local time, clamped to the years 1980 to 2107 that they hold.
struct HoraDos {
    std::uint16_t hora = 0;
    std::uint16_t data = 0;
};
HoraDos horaDos(const QDateTime& quando);

// One table of an OpenDocument spreadsheet: every cell is text.
struct Sheet {
    QString name;
    std::vector<QStringList> rows;
};

// Writes an OpenDocument spreadsheet of text cells, one table per sheet, to `caminho`, stamped
// with `quando`, with the failures and messages of writeZip. The content goes to the file as it
// is made (after a first pass that only counts its bytes).
bool writeSpreadsheet(const QString& caminho, const std::vector<Sheet>& sheets, QString* erro,
    const QDateTime& quando = QDateTime::currentDateTime());

// Reading ZIP archives held whole in memory: stored and DEFLATE entries, no ZIP64, no encryption.
// Every CRC-32 and declared size is verified; entries that share bytes, encrypted entries and names
// holding NUL are refused. Each call produces at most 1 GiB (readZip, 256 MiB per entry) or
// 8 GiB (extractZipToDir) in all.

// Every entry of the central directory in its order, as (name, bytes), folders included. On any
// fault an empty list, with the reason in `*erro` when `erro` is not null; an archive without
// entries also gives an empty list but leaves `*erro` untouched.
std::vector<std::pair<QString, QByteArray>> readZip(const QByteArray& zip, QString* erro);

// The names of the central directory's entries in order, folders included; at the first fault,
// the names gathered before it.
QStringList zipEntryNames(const QByteArray& zip);

// Writes each file entry that passes `filtro` (every one when it is empty; it receives the full
// name) into the existing folder `pasta`, flattened to its base name, and appends each written
// path to `*gravados`. Stops at the first fault and returns false with the reason in `*erro`;
// files written before it stay. A failed entry leaves any earlier file of its name untouched,
// and a symbolic link or anything but a regular file at the target is never written through.
bool extractZipToDir(const QByteArray& zip, const QString& pasta,
    const std::function<bool(const QString&)>& filtro, QList<QString>* gravados, QString* erro);

} // namespace OdsWriter
