/*
 * Decodificador runs one decode over a borrowed byte array. inflar reads each block header and
 * hands the block to armazenado, or to bloco with either the fixed trees or the trees built by
 * dinamico. All of these pull input through bits and push output through acrescentar. Output
 * collects in janela_; in streaming mode, entregar moves all but the last 32 KiB to the sink and
 * records each size in pedacos_. decodificar does not reset the position or the output, so each
 * object is decoded once.
 */
#pragma once

// The raw DEFLATE decoder written the plain way, bit by bit and byte by byte: code lengths become
// counts and a symbol list, each symbol is found by walking the canonical code one bit at a time,
// and the streaming output checks its window after every byte. The table-driven decoder must
// agree with it on every stream, valid or not: result, bytes, limit and hand-over sizes. The
// tests and the fuzz targets share it.

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

namespace referencia {

struct Resultado {
    bool ok = false;
    QByteArray saida;               // memory: the result; streaming: everything handed over
    std::vector<long long> pedacos; // streaming: the size of each hand-over, in order
};

class Decodificador {
public:
    // `responde(i)` is the sink's answer to its i-th call (from 0).
    Decodificador(const QByteArray& dados, bool fluxo, long long limite,
        std::function<bool(int)> responde = {})
        : dados_(dados), fluxo_(fluxo), limite_(limite), responde_(std::move(responde))
    {
    }

    // In memory mode a failure gives an empty saida; in streaming mode saida holds whatever was
    // handed over, even when ok is false.
    Resultado decodificar()
    {
        Resultado r;
        r.ok = inflar();
        r.pedacos = pedacos_;
        r.saida = fluxo_ ? entregue_ : (r.ok ? janela_ : QByteArray());
        return r;
    }

private:
    // contagem[L] counts the codes of length L; simbolos lists the symbols by length, then by
    // symbol value, which is canonical code order.
    struct Arvore {
        int contagem[16] = {};
        std::vector<int> simbolos;
    };

    bool bits(int n, std::uint32_t& v)
    {
        // Between calls fewer than 8 bits stay buffered, since bytes are only added while bits are
        // short. Running out of input gives false.
        while (cheios_ < n) {
            if (pos_ >= dados_.size())
                return false;
            buffer_ |= std::uint32_t(std::uint8_t(dados_[pos_++])) << cheios_;
            cheios_ += 8;
        }
        v = n == 0 ? 0 : buffer_ & ((1u << n) - 1);
        // The n == 32 case avoids a shift by the full width.
        buffer_ = n == 32 ? 0 : buffer_ >> n;
        cheios_ -= n;
        return true;
    }

    // Any lengths are accepted, incomplete or over-subscribed; lengths of 0 or above 15 leave a
    // symbol out. For lengths {2, 1, 2}: contagem[1] = 1 and contagem[2] = 2, offset[1] = 0 and
    // offset[2] = 1, so simbolos = [1, 0, 2].
    static Arvore construir(const std::vector<int>& comprimentos)
    {
        Arvore a;
        for (int L : comprimentos)
            if (L >= 1 && L <= 15)
                ++a.contagem[L];
        int offset[17] = {};
        for (int L = 1; L <= 15; ++L)
            offset[L + 1] = offset[L] + a.contagem[L];
        a.simbolos.assign(comprimentos.size(), 0);
        for (size_t s = 0; s < comprimentos.size(); ++s) {
            const int L = comprimentos[s];
            if (L >= 1 && L <= 15)
                a.simbolos[size_t(offset[L]++)] = int(s);
        }
        return a;
    }

    // Reads one bit per length, most significant first. primeiro is the first code of length L and
    // indice counts the symbols of shorter lengths. With the tree above, bit 0 matches at length 1
    // and gives symbol 1; bits 1, 0 give codigo 2 = primeiro at length 2, so simbolos[1] = 0.
    // After 15 bits without a match, or at the end of input, the result is -1.
    int simbolo(const Arvore& a)
    {
        int codigo = 0, primeiro = 0, indice = 0;
        for (int L = 1; L <= 15; ++L) {
            std::uint32_t b;
            if (!bits(1, b))
                return -1;
            codigo |= int(b);
            const int n = a.contagem[L];
            if (codigo - primeiro < n)
                return a.simbolos[size_t(indice + codigo - primeiro)];
            indice += n;
            primeiro = (primeiro + n) * 2;
            codigo *= 2;
        }
        return -1;
    }

    long long total() const { return entregues_ + janela_.size(); }

    void entregar(long long n)
    {
        pedacos_.push_back(n);
        entregue_.append(janela_.left(n));
        // The bytes count as handed over even when the sink refuses; parado_ only stops the decode
        // at the next check.
        if (!(responde_ ? responde_(chamadas_++) : true))
            parado_ = true;
        janela_.remove(0, n);
        entregues_ += n;
    }

    void acrescentar(char c)
    {
        janela_.append(c);
        // 4227071 is 4 MiB + 32 KiB - 1, so at 4227072 bytes exactly 4194304 leave. The 32768
        // bytes that stay cover the largest distance.
        if (fluxo_ && janela_.size() > 4227071)
            entregar(janela_.size() - 32768);
    }

    bool bloco(const Arvore& lit, const Arvore& dist)
    {
        static const int base[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35,
            43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int extra[29] = {
            0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int dbase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
            257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int dextra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8,
            9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            // The limit is checked before each symbol, so a match that overshoots fails here,
            // before an end-of-block code after it is read.
            if (total() > limite_ || (fluxo_ && parado_))
                return false;
            const int s = simbolo(lit);
            if (s < 0)
                return false;
            if (s < 256) {
                acrescentar(char(s));
                continue;
            }
            if (s == 256)
                return true;
            // The fixed code can give 286 and 287, which have no length entry.
            if (s > 285)
                return false;
            std::uint32_t e;
            if (!bits(extra[s - 257], e))
                return false;
            const int comprimento = base[s - 257] + int(e);
            const int d = simbolo(dist);
            if (d < 0 || d > 29)
                return false;
            if (!bits(dextra[d], e))
                return false;
            const long long distancia = dbase[d] + int(e);
            // total() counts bytes already handed over, so a distance may reach into history
            // before the window was trimmed.
            if (distancia > total())
                return false;
            // Copying byte by byte lets a match overlap its own output: after "a", length 10 at
            // distance 1 gives eleven 'a's. A hand-over during the copy keeps indexing from the
            // end valid.
            for (int i = 0; i < comprimento; ++i)
                acrescentar(janela_[janela_.size() - distancia]);
        }
    }

    bool armazenado()
    {
        // Dropping the partial byte aligns to the next byte. NLEN is skipped unread, so any value
        // passes.
        buffer_ = 0;
        cheios_ = 0;
        if (pos_ + 4 > dados_.size())
            return false;
        const int len = std::uint8_t(dados_[pos_]) | std::uint8_t(dados_[pos_ + 1]) << 8;
        pos_ += 4;
        if (pos_ + len > dados_.size())
            return false;
        janela_.append(dados_.mid(pos_, len));
        pos_ += len;
        // In memory mode the limit is checked only after the whole block.
        if (!fluxo_)
            return janela_.size() <= limite_;
        // There is one check per stored block, so a piece can exceed 4 MiB: 65 blocks of 65535
        // bytes reach 4259775, and 4227007 go at once.
        if (janela_.size() > 4227071)
            entregar(janela_.size() - 32768);
        return !parado_ && total() <= limite_;
    }

    bool dinamico(Arvore& lit, Arvore& dist)
    {
        static const int ordem[19]
            = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::uint32_t hlit, hdist, hclen;
        if (!bits(5, hlit) || !bits(5, hdist) || !bits(4, hclen))
            return false;
        std::vector<int> cl(19, 0);
        for (std::uint32_t i = 0; i < hclen + 4; ++i) {
            std::uint32_t v;
            if (!bits(3, v))
                return false;
            cl[size_t(ordem[i])] = int(v);
        }
        const Arvore arvoreCl = construir(cl);
        // HLIT + 257 literal/length lengths, then HDIST + 1 distance lengths, read as one sequence
        // so repeats may cross between them.
        const size_t necessarios = hlit + 257 + hdist + 1;
        std::vector<int> valores;
        while (valores.size() < necessarios) {
            const int s = simbolo(arvoreCl);
            if (s < 0)
                return false;
            if (s < 16) {
                valores.push_back(s);
                continue;
            }
            std::uint32_t e;
            int valor = 0, vezes;
            // 16 repeats the previous length 3 to 6 times and fails with nothing before it; 17
            // gives 3 to 10 zeros and 18 gives 11 to 138.
            if (s == 16) {
                if (valores.empty() || !bits(2, e))
                    return false;
                valor = valores.back();
                vezes = 3 + int(e);
            } else if (s == 17) {
                if (!bits(3, e))
                    return false;
                vezes = 3 + int(e);
            } else {
                if (!bits(7, e))
                    return false;
                vezes = 11 + int(e);
            }
            valores.insert(valores.end(), size_t(vezes), valor);
        }
        lit = construir(std::vector<int>(valores.begin(), valores.begin() + hlit + 257));
        dist = construir(std::vector<int>(valores.begin() + hlit + 257, valores.end()));
        return true;
    }

    bool inflar()
    {
        // Fixed literal/length lengths: 0–143 get 8, 144–255 get 9, 256–279 get 7, 280–287 get 8;
        // the fixed distance tree has 30 codes of 5 bits.
        std::vector<int> fixos(288, 8);
        std::fill(fixos.begin() + 144, fixos.begin() + 256, 9);
        std::fill(fixos.begin() + 256, fixos.begin() + 280, 7);
        const Arvore litFixa = construir(fixos);
        const Arvore distFixa = construir(std::vector<int>(30, 5));
        for (;;) {
            std::uint32_t ultimo, tipo;
            if (!bits(1, ultimo) || !bits(2, tipo))
                return false;
            if (tipo == 0) {
                if (!armazenado())
                    return false;
            } else if (tipo == 1) {
                if (!bloco(litFixa, distFixa))
                    return false;
            } else if (tipo == 2) {
                Arvore lit, dist;
                if (!dinamico(lit, dist) || !bloco(lit, dist))
                    return false;
            } else {
                return false;
            }
            // Bytes after the final block are never read. In streaming mode, the window left at
            // the end goes out as the last piece unless it is empty, so empty output makes no
            // hand-over.
            if (ultimo) {
                if (!fluxo_)
                    return true;
                if (parado_)
                    return false;
                if (janela_.isEmpty())
                    return true;
                const long long n = janela_.size();
                pedacos_.push_back(n);
                entregue_.append(janela_);
                return responde_ ? responde_(chamadas_++) : true;
            }
        }
    }

    // Held by reference: the caller's array must outlive the decoder.
    const QByteArray& dados_;
    qsizetype pos_ = 0;
    std::uint32_t buffer_ = 0;
    int cheios_ = 0;
    bool fluxo_;
    long long limite_;
    std::function<bool(int)> responde_;
    QByteArray janela_;
    QByteArray entregue_;
    long long entregues_ = 0;
    // Set when the sink refuses. It is checked before each symbol, after each stored block and at
    // the final block.
    bool parado_ = false;
    // The index passed to responde_, counting every sink call from 0.
    int chamadas_ = 0;
    std::vector<long long> pedacos_;
};

inline Resultado emMemoria(const QByteArray& dados, long long limite)
{
    return Decodificador(dados, false, limite).decodificar();
}

inline Resultado emFluxo(
    const QByteArray& dados, long long limite, std::function<bool(int)> responde = {})
{
    return Decodificador(dados, true, limite, std::move(responde)).decodificar();
}

} // namespace referencia
