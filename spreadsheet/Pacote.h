#pragma once

// What the workbook writers share to stream their parts into a stored ZIP file without ever
// holding a part whole: a byte sink that hands its bytes on in pieces, XML text, and the ZIP
// writer that takes each entry as a function writing its bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace Pacote {

// Bytes gathered in a buffer of a fixed size and handed to the destination whenever it fills,
// so that writing a part of any size takes the memory of one piece. Without a destination the
// bytes are only counted.
class Saida {
public:
    // Receives each piece; false stops the output (the file failed), and later bytes are only
    // counted.
    using Destino = std::function<bool(QByteArrayView)>;

    explicit Saida(Destino destino = {});
    Saida(const Saida&) = delete;
    Saida& operator=(const Saida&) = delete;

    // Room for `k` bytes at the end, to be written through the pointer and taken with avancar.
    char* reservar(qsizetype k);
    void avancar(qsizetype k) { usado_ += k; }
    void poe(std::string_view s);
    void poe(QByteArrayView s);
    void poeInteiro(long long v);

    // Hands the pending bytes to the destination.
    void despejar();
    // Takes the pending bytes back instead, counted as handed on; the view holds until the next
    // put.
    QByteArrayView tirarPendentes();
    // False once the destination refused a piece: a producer may stop early.
    bool ok() const { return ok_; }
    // Every byte put so far, handed on or not.
    std::uint64_t total() const { return entregues_ + std::uint64_t(usado_); }

private:
    void entregar(QByteArrayView pedaco);

    QByteArray bytes_;
    qsizetype usado_ = 0;
    std::uint64_t entregues_ = 0;
    Destino destino_;
    bool ok_ = true;
};

// `texto` as XML character data in UTF-8: & < > and the double quote escaped (the apostrophe too
// when `apostrofo`), and the characters that XML 1.0 forbids (C0 controls other than tab, line
// feed and carriage return, U+FFFE, U+FFFF, unpaired surrogates) as U+FFFD, since one of them
// makes the whole part unreadable.
void poeTexto(Saida& s, QStringView texto, bool apostrofo);

// One entry of a stored ZIP archive: `gravar` writes its bytes, at most `tamanho` of them.
struct Entrada {
    QString nome;
    std::uint64_t tamanho = 0;
    std::function<void(Saida&)> gravar;
};

// Readers take 0xFFFFFFFF as "look in the ZIP64 record", which this writer never writes, so
// every size and offset stays below it.
constexpr std::uint64_t kMaximoDoArquivo = 0xFFFFFFFEu;

// The size of the archive of `entradas` when each holds `tamanho` bytes.
std::uint64_t tamanhoDoArquivo(const std::vector<Entrada>& entradas);

// Writes `entradas`, in their order, as the stored archive of OdsWriter::writeZip, with its
// failures and messages: an archive that would not fit the format with every entry at its
// `tamanho` is refused before anything is written. Each entry's data is written as it is made,
// and its local header is completed once its CRC-32 and size are known.
bool gravarZip(const QString& caminho, const std::vector<Entrada>& entradas, QString* erro,
    const QDateTime& quando);

} // namespace Pacote
