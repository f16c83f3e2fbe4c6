#pragma once

// What the hosts' readers of outside files share: the whole file's bytes, refused with a reason
// before anything is read when the file is missing, not a regular file or too large; and the
// line and column of a byte, for messages that point into the file.
//
// Messages are in Portuguese and start with the file's path as the caller gave it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace host {

// The most bytes a drawing file may have; the most points or vertices a drawing may hold. The
// second bound keeps a drawing well under the memory of a desktop machine (a point costs about
// 120 bytes in the drawing).
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
constexpr qint64 kMaxDrawingPoints = 10'000'000;

// Reads the whole file into `*bytes`. A file that a concurrent writer truncates cannot fault a
// read the way it can fault a mapping, so the file is read, not mapped. False with the reason.
bool readWholeFile(const QString& path, QByteArray* bytes, QString* error);

// The path as messages show it.
QString displayPath(const QString& path);

// Line and column, from 1, of the byte at `offset`. Columns count characters: UTF-8 continuation
// bytes do not count. LF, CR LF and a lone CR each end a line.
struct TextPosition {
    qint64 line = 1;
    qint64 column = 1;
};
TextPosition textPosition(QByteArrayView text, qint64 offset);

// "<path>, linha L, coluna C: <message>".
QString errorAt(const QString& path, QByteArrayView text, qint64 offset, const QString& message);

} // namespace host
