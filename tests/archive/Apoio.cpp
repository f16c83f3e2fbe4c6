/*
 * Produces test inputs: zlib raw DEFLATE streams, seeded pseudo-random bytes and word-like text,
 * plus Bits, which builds hand-made streams by packing fields least significant bit first into
 * whole bytes. A Bits object is filled by chained calls and read out with fim, which can be called
 * more than once.
 */
#include "Apoio.h"

#include <random>
#include <zlib.h>

namespace apoio {

QByteArray deflateZlib(const QByteArray& dados, int nivel, int estrategia)
{
    z_stream z{};
    // The negative window size asks zlib for a raw stream with a 32 KiB window; an init failure
    // gives an empty result.
    if (deflateInit2(&z, nivel, Z_DEFLATED, -15, 9, estrategia) != Z_OK)
        return QByteArray();
    // deflateBound plus slack lets one Z_FINISH call finish the stream; anything short of
    // Z_STREAM_END returns empty.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))) + 1024, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

QByteArray zeros(qsizetype n)
{
    return QByteArray(n, '\0');
}

QByteArray aleatorio(qsizetype n, std::uint32_t semente)
{
    std::mt19937 gerador(semente);
    QByteArray b(n, Qt::Uninitialized);
    // Only the low byte of each output is kept, so the same seed always gives the same bytes.
    for (char& c : b)
        c = char(gerador() & 0xFF);
    return b;
}

QByteArray texto(qsizetype n, std::uint32_t semente)
{
    static const char* const palavras[] = {"cota", "terreno", "volume", "corte", "aterro", "estaca",
        "talude", "plataforma", "curva", "nível", "área", "ponto", "desenho", "malha", "eixo",
        "declividade", "perfil", "seção", "norte", "leste", "m³", "hectares", "PV", "levantamento"};
    std::mt19937 gerador(semente);
    QByteArray b;
    b.reserve(n + 32);
    while (b.size() < n) {
        const auto r = gerador();
        // About one draw in seven gives a number with two decimals: 12345 becomes "123.45". The
        // output overshoots by at most one word and is cut back to n.
        if (r % 7 == 0)
            b.append(QByteArray::number(double(r % 100000) / 100.0, 'f', 2));
        else
            b.append(palavras[r % (sizeof palavras / sizeof *palavras)]);
        b.append(r % 11 == 0 ? '\n' : ' ');
    }
    b.truncate(n);
    return b;
}

Bits& Bits::campo(std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) {
        // Bits fill the pending byte from its bit 0; with eight bits, the byte goes to the output.
        acumulado_ |= ((v >> i) & 1u) << quantos_;
        if (++quantos_ == 8) {
            saida_.append(char(acumulado_));
            acumulado_ = 0;
            quantos_ = 0;
        }
    }
    return *this;
}

Bits& Bits::codigo(std::uint32_t c, int n)
{
    // Sends one bit at a time from the top, so c = 6, n = 3 writes 1, 1, 0.
    for (int i = n - 1; i >= 0; --i)
        campo((c >> i) & 1u, 1);
    return *this;
}

Bits& Bits::literalFixo(int s)
{
    // The DEFLATE fixed literal/length code: 'a' (97) is 0x30 + 97 in 8 bits.
    if (s < 144)
        return codigo(std::uint32_t(0x30 + s), 8);
    if (s < 256)
        return codigo(std::uint32_t(0x190 + s - 144), 9);
    if (s < 280)
        return codigo(std::uint32_t(s - 256), 7);
    return codigo(std::uint32_t(0xC0 + s - 280), 8);
}

Bits& Bits::bytes(const QByteArray& b)
{
    // Zero bits pad the pending byte, so the appended bytes start on a byte boundary.
    if (quantos_ > 0)
        campo(0, 8 - quantos_);
    saida_.append(b);
    return *this;
}

QByteArray Bits::fim() const
{
    QByteArray r = saida_;
    // A partial byte is added with its unused high bits zero, without changing the writer.
    if (quantos_ > 0)
        r.append(char(acumulado_));
    return r;
}

} // namespace apoio
