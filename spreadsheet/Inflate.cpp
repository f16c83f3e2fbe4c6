#include "Inflate.h"

#include <QArrayData>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Inflate {
namespace {

// RFC 1951, section 3.2.5: base values and extra bits of the length symbols 257 to 285 and of the
// distance symbols 0 to 29.
constexpr int kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43,
    51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtraBits[29]
    = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257,
    385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8,
    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int kMaxCodeBits = 15;

// Symbols are looked up in tables indexed by the next stream bits instead of walking the code bit
// by bit. A code longer than the primary table's index goes through a subtable that the primary
// entry points to; subtables are sized by the longest code under their prefix.
constexpr int kBitsLiterais = 11;
constexpr int kBitsDistancias = 8;
constexpr int kBitsComprimentos = 7; // code-length codes have at most 7 bits: no subtables

// Each subtable belongs to at least one symbol and holds at most 2^(15 - primary bits) entries.
constexpr int kMaxLiterais = 288;
constexpr int kMaxValoresDinamicos = 288 + 32 + 137; // a final repeat may run 137 values past
constexpr int kMaxDistancias = kMaxValoresDinamicos - 257;
constexpr int kTamanhoLiterais = (1 << kBitsLiterais) + kMaxLiterais * (1 << (15 - kBitsLiterais));
constexpr int kTamanhoDistancias = (1 << kBitsDistancias)
    + std::min(kMaxDistancias, 1 << kBitsDistancias) * (1 << (15 - kBitsDistancias));

// Table entry: bits 0-7 the bits to consume, 8-11 the extra bits that follow (for a subtable
// link: its index bits), 12-15 the kind, 16-31 the value (literal, base, or subtable start).
enum Tipo : std::uint32_t {
    kLiteral = 0,
    kComprimento = 1,
    kFimDeBloco = 2,
    kSubtabela = 3,
    kInvalido = 4, // no code, or a symbol that fails when decoded (286, 287, distances 30 and up)
    kDistancia = 5,
};

constexpr std::uint32_t entrada(Tipo tipo, unsigned extra, unsigned valor)
{
    return extra << 8 | std::uint32_t(tipo) << 12 | valor << 16;
}
inline unsigned bitsDe(std::uint32_t e)
{
    return e & 0xFFu;
}
inline unsigned extraDe(std::uint32_t e)
{
    return (e >> 8) & 0xFu;
}
inline unsigned tipoDe(std::uint32_t e)
{
    return (e >> 12) & 0xFu;
}
inline unsigned valorDe(std::uint32_t e)
{
    return e >> 16;
}

std::uint32_t entradaLiteral(int s)
{
    if (s < 256)
        return entrada(kLiteral, 0, unsigned(s));
    if (s == 256)
        return entrada(kFimDeBloco, 0, 0);
    if (s <= 285)
        return entrada(
            kComprimento, unsigned(kLengthExtraBits[s - 257]), unsigned(kLengthBase[s - 257]));
    return entrada(kInvalido, 0, 0);
}

std::uint32_t entradaDistancia(int s)
{
    if (s < 30)
        return entrada(kDistancia, unsigned(kDistanceExtraBits[s]), unsigned(kDistanceBase[s]));
    return entrada(kInvalido, 0, 0);
}

std::uint32_t entradaComprimento(int s)
{
    return entrada(kLiteral, 0, unsigned(s));
}

// Input position. `bits` holds the next stream bits from bit 0; past the end of the input it is
// fed zero bytes, counted in `virtuais`, and a read that reaches into them means the input ran
// out (checked once per symbol, before anything is written).
struct BitReader {
    const std::uint8_t* proximo;
    const std::uint8_t* fim;
    std::uint64_t bits = 0;
    unsigned validos = 0;
    unsigned virtuais = 0;

    explicit BitReader(const QByteArray& dados)
        : proximo(reinterpret_cast<const std::uint8_t*>(dados.constData())),
          fim(proximo + dados.size())
    {
    }

    // Leaves at least 56 bits in the buffer. Bits above `validos` may hold the low bits of the
    // byte at `proximo`, which the next refill ORs in again unchanged.
    void recarregar()
    {
        if (fim - proximo >= 8) {
            std::uint64_t palavra;
            std::memcpy(&palavra, proximo, 8);
            bits |= qFromLittleEndian(palavra) << validos;
            proximo += (63 - validos) >> 3;
            validos |= 56;
            return;
        }
        while (validos < 56) {
            std::uint64_t byte = 0;
            if (proximo < fim)
                byte = *proximo++;
            else
                ++virtuais;
            bits |= byte << validos;
            validos += 8;
        }
    }

    bool esgotado() const { return validos < 8 * virtuais; }

    unsigned ler(unsigned n)
    {
        const unsigned v = unsigned(bits & ((std::uint64_t(1) << n) - 1));
        bits >>= n;
        validos -= n;
        return v;
    }

    // Skips to the next byte boundary and gives the whole bytes still buffered back to the input.
    void alinhar()
    {
        ler(validos & 7);
        proximo -= validos / 8 - virtuais;
        bits = 0;
        validos = 0;
        virtuais = 0;
    }
};

// A canonical Huffman code as a lookup table (primary part of 2^bits entries, then subtables).
struct HuffmanTree {
    const std::uint32_t* tabela;
    int bits;
};

unsigned inverter(unsigned codigo, int n)
{
    unsigned r = 0;
    for (int i = 0; i < n; ++i, codigo >>= 1)
        r = (r << 1) | (codigo & 1u);
    return r;
}

// Builds the table of the canonical code of `comprimentos` (one length per symbol; 0, or anything
// outside 1 to 15, gives no code) into `tabela`. Symbol j of length L gets the L-bit code
// first(L) + j, first(1) = 0 and first(L + 1) = 2 (first(L) + count(L)), read most significant bit
// first. Neither completeness nor over-subscription is checked: a code whose value does not fit
// in L bits can never be read (the bit-by-bit walk over the same counts never reaches it either),
// and a bit pattern that matches no code is an invalid entry that fails when it is decoded.
template <typename EntradaDe>
HuffmanTree buildTree(const std::uint8_t* comprimentos, int n, int bitsPrimarios,
    std::uint32_t* tabela, EntradaDe entradaDe)
{
    int contagem[kMaxCodeBits + 1] = {};
    for (int s = 0; s < n; ++s)
        if (comprimentos[s] >= 1 && comprimentos[s] <= kMaxCodeBits)
            ++contagem[comprimentos[s]];
    int inicio[kMaxCodeBits + 2] = {};
    for (int L = 1; L <= kMaxCodeBits; ++L)
        inicio[L + 1] = inicio[L] + contagem[L];
    int ordenados[kMaxValoresDinamicos];
    for (int s = 0; s < n; ++s)
        if (comprimentos[s] >= 1 && comprimentos[s] <= kMaxCodeBits)
            ordenados[inicio[comprimentos[s]]++] = s;

    const unsigned tamanhoPrimario = 1u << bitsPrimarios;
    std::fill(tabela, tabela + tamanhoPrimario, entrada(kInvalido, 0, 0));
    std::uint8_t maiorSob[1 << kBitsLiterais] = {}; // longest code under each primary prefix

    // Pass 1: codes that fit the primary table, and the subtable size of each longer prefix.
    std::uint64_t primeiro = 0;
    int indice = 0;
    int alcancaveis = 0; // symbols in canonical order whose codes can be read
    for (int L = 1; L <= kMaxCodeBits; ++L) {
        for (int j = 0; j < contagem[L]; ++j) {
            const std::uint64_t codigo = primeiro + unsigned(j);
            if (codigo >= (std::uint64_t(1) << L))
                break;
            ++alcancaveis;
            const int s = ordenados[indice + j];
            if (L <= bitsPrimarios) {
                const std::uint32_t e = entradaDe(s) | unsigned(L);
                for (unsigned i = inverter(unsigned(codigo), L); i < tamanhoPrimario; i += 1u << L)
                    tabela[i] = e;
            } else {
                const unsigned prefixo
                    = inverter(unsigned(codigo >> (L - bitsPrimarios)), bitsPrimarios);
                maiorSob[prefixo] = std::uint8_t(L);
            }
        }
        indice += contagem[L];
        primeiro = (primeiro + unsigned(contagem[L])) * 2;
    }

    unsigned livre = tamanhoPrimario;
    for (unsigned p = 0; p < tamanhoPrimario; ++p) {
        if (maiorSob[p] == 0)
            continue;
        const unsigned bitsSub = unsigned(maiorSob[p]) - unsigned(bitsPrimarios);
        tabela[p] = entrada(kSubtabela, bitsSub, livre) | unsigned(bitsPrimarios);
        std::fill(tabela + livre, tabela + livre + (1u << bitsSub), entrada(kInvalido, 0, 0));
        livre += 1u << bitsSub;
    }

    // Pass 2: the longer codes, into their subtables.
    primeiro = 0;
    indice = 0;
    for (int L = 1; L <= kMaxCodeBits && alcancaveis > 0; ++L) {
        for (int j = 0; j < contagem[L] && alcancaveis > 0; ++j, --alcancaveis) {
            const std::uint64_t codigo = primeiro + unsigned(j);
            if (L <= bitsPrimarios)
                continue;
            const int resto = L - bitsPrimarios;
            const std::uint32_t link = tabela[inverter(unsigned(codigo >> resto), bitsPrimarios)];
            const unsigned tamanhoSub = 1u << extraDe(link);
            const std::uint32_t e = entradaDe(ordenados[indice + j]) | unsigned(resto);
            std::uint32_t* sub = tabela + valorDe(link);
            for (unsigned i = inverter(unsigned(codigo) & ((1u << resto) - 1), resto);
                 i < tamanhoSub; i += 1u << resto)
                sub[i] = e;
        }
        indice += contagem[L];
        primeiro = (primeiro + unsigned(contagem[L])) * 2;
    }
    return {tabela, bitsPrimarios};
}

// Needs at least 15 bits in the buffer (real or past the end).
inline std::uint32_t decodeSymbol(BitReader& br, const HuffmanTree& arvore)
{
    std::uint32_t e = arvore.tabela[br.bits & ((1u << arvore.bits) - 1)];
    if (tipoDe(e) == kSubtabela) {
        br.ler(unsigned(arvore.bits));
        e = arvore.tabela[valorDe(e) + (br.bits & ((1u << extraDe(e)) - 1))];
    }
    br.ler(bitsDe(e));
    return e;
}

struct TabelasFixas {
    std::uint32_t literais[1 << kBitsLiterais];
    std::uint32_t distancias[1 << kBitsDistancias];
    HuffmanTree kFixedLiteralTree;
    HuffmanTree kFixedDistanceTree;
};

HuffmanTree buildFixedLiteralTree(std::uint32_t* tabela)
{
    std::uint8_t comprimentos[288];
    std::fill(comprimentos, comprimentos + 144, 8);
    std::fill(comprimentos + 144, comprimentos + 256, 9);
    std::fill(comprimentos + 256, comprimentos + 280, 7);
    std::fill(comprimentos + 280, comprimentos + 288, 8);
    return buildTree(comprimentos, 288, kBitsLiterais, tabela, entradaLiteral);
}

const TabelasFixas& tabelasFixas()
{
    static const TabelasFixas* const fixas = [] {
        static TabelasFixas t;
        t.kFixedLiteralTree = buildFixedLiteralTree(t.literais);
        // Only the 30 distance symbols: the codes 11110 and 11111 match nothing.
        std::uint8_t comprimentos[30];
        std::fill(comprimentos, comprimentos + 30, 5);
        t.kFixedDistanceTree
            = buildTree(comprimentos, 30, kBitsDistancias, t.distancias, entradaDistancia);
        return &t;
    }();
    return *fixas;
}

struct TabelasDinamicas {
    std::uint32_t literais[kTamanhoLiterais];
    std::uint32_t distancias[kTamanhoDistancias];
    std::uint32_t comprimentos[1 << kBitsComprimentos];
};

bool readDynamicTrees(
    BitReader& br, TabelasDinamicas& t, HuffmanTree& literais, HuffmanTree& distancias)
{
    static constexpr std::uint8_t kOrdem[19]
        = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    br.recarregar();
    const int hlit = int(br.ler(5)) + 257;
    const int hdist = int(br.ler(5)) + 1;
    const int hclen = int(br.ler(4)) + 4;
    std::uint8_t tamanhosCl[19] = {};
    for (int i = 0; i < hclen; ++i) {
        br.recarregar();
        tamanhosCl[kOrdem[i]] = std::uint8_t(br.ler(3));
    }
    if (br.esgotado())
        return false;
    const HuffmanTree cl
        = buildTree(tamanhosCl, 19, kBitsComprimentos, t.comprimentos, entradaComprimento);

    std::uint8_t valores[kMaxValoresDinamicos];
    const int necessarios = hlit + hdist;
    int n = 0;
    while (n < necessarios) {
        br.recarregar();
        const std::uint32_t e = decodeSymbol(br, cl);
        if (tipoDe(e) == kInvalido)
            return false;
        const unsigned simbolo = valorDe(e);
        if (simbolo < 16) {
            valores[n++] = std::uint8_t(simbolo);
        } else {
            std::uint8_t valor = 0;
            int repeticoes;
            if (simbolo == 16) {
                if (n == 0)
                    return false;
                valor = valores[n - 1];
                repeticoes = 3 + int(br.ler(2));
            } else if (simbolo == 17) {
                repeticoes = 3 + int(br.ler(3));
            } else {
                repeticoes = 11 + int(br.ler(7));
            }
            std::fill(valores + n, valores + n + repeticoes, valor);
            n += repeticoes;
        }
        if (br.esgotado())
            return false;
    }
    literais = buildTree(valores, hlit, kBitsLiterais, t.literais, entradaLiteral);
    distancias
        = buildTree(valores + hlit, n - hlit, kBitsDistancias, t.distancias, entradaDistancia);
    return true;
}

// Room kept after the written bytes before each symbol: the longest match, plus the up to seven
// bytes that a word-wise copy writes past its end.
constexpr qsizetype kFolga = 258 + 16;

// Output storage: a QByteArray block allocated without exceptions, so that the memory output
// becomes the result without a copy and a failed allocation is a plain failure.
class Bloco {
public:
    Bloco() = default;
    Bloco(const Bloco&) = delete;
    Bloco& operator=(const Bloco&) = delete;
    ~Bloco()
    {
        if (cabecalho_)
            QTypedArrayData<char>::deallocate(cabecalho_);
    }

    std::uint8_t* dados() { return reinterpret_cast<std::uint8_t*>(dados_); }
    qsizetype capacidade() const { return capacidade_; }

    bool crescer(qsizetype capacidade)
    {
        if (capacidade <= capacidade_)
            return true;
        // One more byte for the terminator QByteArray keeps after its data.
        const auto par = cabecalho_
            ? QTypedArrayData<char>::reallocateUnaligned(
                cabecalho_, dados_, capacidade + 1, QArrayData::KeepSize)
            : QTypedArrayData<char>::allocate(capacidade + 1, QArrayData::KeepSize);
        if (!par.first)
            return false;
        cabecalho_ = par.first;
        dados_ = par.second;
        capacidade_ = capacidade;
        aconselharPaginasGrandes();
        return true;
    }

    QByteArray entregar(qsizetype tamanho)
    {
        if (tamanho == 0)
            return QByteArray();
        dados_[tamanho] = '\0';
        QByteArray::DataPointer d(cabecalho_, dados_, tamanho);
        cabecalho_ = nullptr;
        dados_ = nullptr;
        capacidade_ = 0;
        return QByteArray(std::move(d));
    }

private:
    // Fresh pages of a large output are faulted in one by one as the decoder writes them, which
    // can cost more than decoding; 2 MiB pages cut that by a large factor. Only a hint.
    void aconselharPaginasGrandes()
    {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr std::uintptr_t kPagina = std::uintptr_t(2) << 20;
        if (capacidade_ < qsizetype(4 * kPagina))
            return;
        const auto inicio
            = (reinterpret_cast<std::uintptr_t>(dados_) + kPagina - 1) & ~(kPagina - 1);
        const auto fim = (reinterpret_cast<std::uintptr_t>(dados_) + std::uintptr_t(capacidade_))
            & ~(kPagina - 1);
        if (fim > inicio)
            madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE);
#endif
    }

    QTypedArrayData<char>* cabecalho_ = nullptr;
    char* dados_ = nullptr;
    qsizetype capacidade_ = 0;
};

// Grows `bloco` to hold at least `minimo` bytes, doubling up to `maximo`.
bool garantir(Bloco& bloco, qsizetype minimo, qsizetype maximo)
{
    if (minimo <= bloco.capacidade())
        return true;
    return bloco.crescer(std::max(minimo, std::min(maximo, bloco.capacidade() * 2)));
}

struct SaidaMemoria {
    Bloco bloco;
    std::uint8_t* buf = nullptr;
    qsizetype tamanho = 0;
    long long limite;

    explicit SaidaMemoria(long long limite) : limite(limite) { }

    long long total() const { return tamanho; }
    qsizetype maximo() const { return qsizetype(limite) + kFolga; }

    bool reservar(qsizetype n)
    {
        if (!bloco.crescer(n))
            return false;
        buf = bloco.dados();
        return true;
    }

    bool antesDoSimbolo()
    {
        if (tamanho > limite)
            return false;
        if (bloco.capacidade() - tamanho < kFolga) {
            if (!garantir(bloco, tamanho + kFolga, maximo()))
                return false;
            buf = bloco.dados();
        }
        return true;
    }

    void depoisDoSimbolo() { }

    // Largest size at which the next symbol needs no check.
    qsizetype limiteRapido() const
    {
        return qsizetype(std::min<long long>(limite, bloco.capacidade() - kFolga));
    }

    // A stored block that would pass the limit fails now rather than after being copied.
    bool armazenado(const std::uint8_t* p, qsizetype n)
    {
        if (tamanho + n > limite)
            return false;
        if (!garantir(bloco, tamanho + n + kFolga, maximo()))
            return false;
        buf = bloco.dados();
        std::memcpy(buf + tamanho, p, size_t(n));
        tamanho += n;
        return true;
    }

    bool terminar() { return true; }
};

using Sink = std::function<bool(const char*, long long)>;

// A full window of 4 MiB + 32 KiB is handed over down to its last 32 KiB, which later matches
// may still reach; within compressed blocks that makes pieces of exactly 4 MiB.
constexpr qsizetype kHistorico = 32768;
constexpr qsizetype kGatilho = 4194304 + kHistorico; // window size that triggers a hand-over
constexpr qsizetype kJanelaMaxima = kGatilho - 1 + 65535 + kFolga;

struct SaidaFluxo {
    const Sink& sink;
    long long limite;
    Bloco janela;
    std::uint8_t* buf = nullptr;
    qsizetype tamanho = 0;
    long long entregues = 0;
    bool parado = false;

    SaidaFluxo(const Sink& sink, long long limite) : sink(sink), limite(limite) { }

    long long total() const { return entregues + tamanho; }

    bool reservar(qsizetype n)
    {
        if (!janela.crescer(std::min(n, kJanelaMaxima)))
            return false;
        buf = janela.dados();
        return true;
    }

    void entregar(qsizetype n)
    {
        if (!sink(reinterpret_cast<const char*>(buf), n))
            parado = true;
        std::memmove(buf, buf + n, size_t(tamanho - n));
        tamanho -= n;
        entregues += n;
    }

    bool antesDoSimbolo()
    {
        if (parado || total() > limite)
            return false;
        if (janela.capacidade() - tamanho < kFolga) {
            if (!garantir(janela, tamanho + kFolga, kJanelaMaxima))
                return false;
            buf = janela.dados();
        }
        return true;
    }

    // The window holds at most one symbol past the trigger, so this hands over exactly what a
    // byte-by-byte check would have: the 4 MiB before the last 32 KiB at the moment it filled.
    void depoisDoSimbolo()
    {
        if (tamanho >= kGatilho)
            entregar(kGatilho - kHistorico);
    }

    // Largest window size at which the next symbol needs no check and no hand-over.
    qsizetype limiteRapido() const
    {
        return qsizetype(
            std::min<long long>({kGatilho - 1, limite - entregues, janela.capacidade() - kFolga}));
    }

    bool armazenado(const std::uint8_t* p, qsizetype n)
    {
        if (!garantir(janela, tamanho + n + kFolga, kJanelaMaxima))
            return false;
        buf = janela.dados();
        std::memcpy(buf + tamanho, p, size_t(n));
        tamanho += n;
        if (tamanho >= kGatilho)
            entregar(tamanho - kHistorico);
        return !parado && total() <= limite;
    }

    bool terminar()
    {
        if (parado)
            return false;
        if (tamanho == 0)
            return true;
        return sink(reinterpret_cast<const char*>(buf), tamanho);
    }
};

// Appends `n` bytes that start `distancia` bytes back; an overlapping copy repeats the pattern.
// May write up to seven bytes past the end, inside the room kept by kFolga.
inline void copiar(std::uint8_t* destino, unsigned distancia, unsigned n)
{
    const std::uint8_t* origem = destino - distancia;
    if (distancia >= 8) {
        std::uint8_t* const fim = destino + n;
        do {
            std::memcpy(destino, origem, 8);
            destino += 8;
            origem += 8;
        } while (destino < fim);
    } else if (distancia == 1) {
        std::memset(destino, *origem, n);
    } else {
        for (unsigned i = 0; i < n; ++i)
            destino[i] = origem[i];
    }
}

// The output's checks (limit, stop, room, hand-over) are folded into one bound: while the written
// size stays at or below `rapido` none of them can fire, so the loop tests one number per symbol
// and runs the full checks only when it passes. A hand-over due after a symbol is made at the top
// of the next iteration, before anything else is read, as the per-byte rule has it. The reader
// and the output position live in locals, which byte stores into the output cannot alias.
template <typename Saida>
bool inflateBlock(
    BitReader& entrada, const HuffmanTree& literais, const HuffmanTree& distancias, Saida& saida)
{
    BitReader br = entrada;
    std::uint8_t* buf = saida.buf;
    qsizetype tamanho = saida.tamanho;
    long long entregues = 0; // bytes already handed over, no longer in the buffer
    qsizetype rapido = -1;
    bool ok = false;
    for (;;) {
        if (tamanho > rapido) {
            saida.tamanho = tamanho;
            saida.depoisDoSimbolo();
            if (!saida.antesDoSimbolo())
                break;
            buf = saida.buf;
            tamanho = saida.tamanho;
            entregues = saida.total() - tamanho;
            rapido = saida.limiteRapido();
        }
        br.recarregar(); // 56 bits: enough for a length, its extra bits, a distance and its own
        std::uint32_t e = decodeSymbol(br, literais);
        const unsigned tipo = tipoDe(e);
        if (tipo == kLiteral) {
            if (br.esgotado())
                break;
            buf[tamanho++] = std::uint8_t(valorDe(e));
            continue;
        }
        if (tipo == kFimDeBloco) {
            ok = !br.esgotado();
            break;
        }
        if (tipo != kComprimento)
            break;
        const unsigned comprimento = valorDe(e) + br.ler(extraDe(e));
        e = decodeSymbol(br, distancias);
        if (tipoDe(e) != kDistancia)
            break;
        const unsigned distancia = valorDe(e) + br.ler(extraDe(e));
        if (br.esgotado() || distancia > entregues + tamanho)
            break;
        copiar(buf + tamanho, distancia, comprimento);
        tamanho += comprimento;
    }
    entrada = br;
    saida.tamanho = tamanho;
    return ok;
}

template <typename Saida> bool blocoArmazenado(BitReader& br, Saida& saida)
{
    br.alinhar();
    if (br.fim - br.proximo < 4)
        return false;
    const qsizetype len = qsizetype(br.proximo[0]) | qsizetype(br.proximo[1]) << 8;
    br.proximo += 4; // NLEN is not compared with LEN
    if (br.fim - br.proximo < len)
        return false;
    const std::uint8_t* bytes = br.proximo;
    br.proximo += len;
    return saida.armazenado(bytes, len);
}

template <typename Saida> bool inflar(const QByteArray& dados, Saida& saida)
{
    BitReader br(dados);
    // Dynamic tables are too large for the stack; taken only when a dynamic block comes.
    std::unique_ptr<TabelasDinamicas> dinamicas;

    for (;;) {
        br.recarregar();
        const bool ultimo = br.ler(1) != 0;
        const unsigned tipo = br.ler(2);
        if (br.esgotado())
            return false;
        if (tipo == 0) {
            if (!blocoArmazenado(br, saida))
                return false;
        } else if (tipo == 1) {
            const TabelasFixas& fixas = tabelasFixas();
            if (!inflateBlock(br, fixas.kFixedLiteralTree, fixas.kFixedDistanceTree, saida))
                return false;
        } else if (tipo == 2) {
            if (!dinamicas)
                dinamicas.reset(new (std::nothrow) TabelasDinamicas);
            if (!dinamicas)
                return false;
            HuffmanTree literais{};
            HuffmanTree distancias{};
            if (!readDynamicTrees(br, *dinamicas, literais, distancias))
                return false;
            if (!inflateBlock(br, literais, distancias, saida))
                return false;
        } else {
            return false;
        }
        if (ultimo)
            return saida.terminar();
    }
}

// No DEFLATE stream expands more than 1032 times: a 258-byte match takes at least two bits.
constexpr long long kExpansaoMaxima = 1032;

} // namespace

QByteArray rawDeflate(const QByteArray& dados, int esperado, int limite)
{
    SaidaMemoria saida(limite);
    const long long teto = std::min<long long>(limite, kExpansaoMaxima * dados.size());
    const long long reserva = esperado > 0 ? std::min<long long>(esperado, teto)
                                           : std::min<long long>(teto, 4 * dados.size());
    if (!saida.reservar(qsizetype(std::max<long long>(reserva, 0)) + kFolga))
        return QByteArray();
    if (!inflar(dados, saida))
        return QByteArray();
    return saida.bloco.entregar(saida.tamanho);
}

bool rawDeflateToSink(const QByteArray& dados,
    const std::function<bool(const char*, long long)>& sink, long long limite)
{
    if (!sink)
        return false;
    SaidaFluxo saida(sink, limite);
    if (!saida.reservar(std::min<qsizetype>(kJanelaMaxima, 4 * dados.size() + 65536)))
        return false;
    return inflar(dados, saida);
}

} // namespace Inflate
