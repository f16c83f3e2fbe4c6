/*
 * Shared file reading and error positioning for the hosts' readers. readWholeFile refuses a file
 * in a fixed order: missing, a folder, not a regular file, unopenable, too large, empty, then a
 * short read. textPosition turns a byte offset into a line and a column, and errorAt puts them in
 * front of a message.
 */
#include "FileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {

QString displayPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool readWholeFile(const QString& path, QByteArray* bytes, QString* error)
{
    const QString shown = displayPath(path);
    const QFileInfo info(path);
    // Existence is checked before the kind of file, so a missing path is never reported as "not a
    // regular file".
    if (!info.exists()) {
        // A relative path is taken from the current folder; saying which one settles "but it is
        // right there".
        *error = info.isRelative() ? QStringLiteral("%1: arquivo não encontrado (procurado em %2)")
                                         .arg(shown, displayPath(info.absoluteFilePath()))
                                   : QStringLiteral("%1: arquivo não encontrado").arg(shown);
        return false;
    }
    if (info.isDir()) {
        *error = QStringLiteral("%1: é uma pasta, não um arquivo").arg(shown);
        return false;
    }
    // Devices and pipes have no size to check before reading, and /dev/zero never ends.
    if (!info.isFile()) {
        *error = QStringLiteral("%1: não é um arquivo comum").arg(shown);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = info.isReadable() ? QStringLiteral("%1: não foi possível abrir o arquivo (%2)")
                                         .arg(shown, file.errorString())
                                   : QStringLiteral("%1: sem permissão de leitura").arg(shown);
        return false;
    }
    // The size is checked before reading, so a file over kMaxFileBytes is never loaded.
    const qint64 size = file.size();
    if (size > kMaxFileBytes) {
        *error = QStringLiteral("%1: arquivo grande demais (%2 bytes; o limite é %3)")
                     .arg(shown, QString::number(size), QString::number(kMaxFileBytes));
        return false;
    }
    if (size == 0) {
        *error = QStringLiteral("%1: o arquivo está vazio").arg(shown);
        return false;
    }
    *bytes = file.read(size);
    // A read shorter than the size leaves nothing behind: bytes is cleared, so a false return
    // never comes with partial data.
    if (bytes->size() != size) {
        *error = QStringLiteral("%1: leitura interrompida (%2)").arg(shown, file.errorString());
        bytes->clear();
        return false;
    }
    return true;
}

TextPosition textPosition(QByteArrayView text, qint64 offset)
{
    TextPosition at;
    // The offset is clamped to [0, size]; an offset past the end gives the position just after the
    // last byte.
    const qint64 end = std::min<qint64>(std::max<qint64>(offset, 0), text.size());
    for (qint64 i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++at.line;
            at.column = 1;
        } else if (c != '\r' && (uchar(c) & 0xC0) != 0x80) {
            ++at.column;
        }
    }
    return at;
}

QString errorAt(const QString& path, QByteArrayView text, qint64 offset, const QString& message)
{
    const TextPosition at = textPosition(text, offset);
    return QStringLiteral("%1, linha %2, coluna %3: %4")
        .arg(displayPath(path), QString::number(at.line), QString::number(at.column), message);
}

} // namespace host
