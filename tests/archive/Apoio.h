#pragma once

// What the archive tests share: raw DEFLATE streams made by zlib, test contents, and a bit writer
// for hand-made streams.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace apoio {

// A raw DEFLATE stream (no wrapper) of `dados` made by zlib.
QByteArray deflateZlib(const QByteArray& dados, int nivel, int estrategia);

// `n` bytes: zeros, random bytes (fixed seed), or text (Portuguese-like words and numbers).
QByteArray zeros(qsizetype n);
QByteArray aleatorio(qsizetype n, std::uint32_t semente = 1);
QByteArray texto(qsizetype n, std::uint32_t semente = 1);

// Writes a bit stream least significant bit first, as DEFLATE reads it.
class Bits {
public:
    // The low `n` bits of `v`, its bit 0 first (header fields, extra bits).
    Bits& campo(std::uint32_t v, int n);
    // A Huffman code of `n` bits, most significant bit first.
    Bits& codigo(std::uint32_t c, int n);
    // A symbol of the fixed literal/length code, and a fixed distance code.
    Bits& literalFixo(int simbolo);
    Bits& distanciaFixa(int simbolo) { return codigo(std::uint32_t(simbolo), 5); }
    // Pads to the byte boundary and appends whole bytes.
    Bits& bytes(const QByteArray& b);
    QByteArray fim() const;

private:
    QByteArray saida_;
    std::uint32_t acumulado_ = 0;
    int quantos_ = 0;
};

} // namespace apoio
