#include "Inflate.h"
#include "Apoio.h"
#include "ReferenceInflate.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <zlib.h>

namespace {

using apoio::Bits;

constexpr long long kPedaco = 4194304;

struct Fluxo {
    bool ok = false;
    QByteArray saida;
    std::vector<long long> pedacos;
};

// Decodes with rawDeflateToSink; the sink answers `responde(i)` on its i-th call.
Fluxo emFluxo(const QByteArray& dados, long long limite, std::function<bool(int)> responde = {})
{
    Fluxo f;
    int chamada = 0;
    f.ok = Inflate::rawDeflateToSink(
        dados,
        [&](const char* p, long long n) {
            f.pedacos.push_back(n);
            f.saida.append(p, qsizetype(n));
            return responde ? responde(chamada++) : true;
        },
        limite);
    return f;
}

// --- Differential tests against zlib ---------------------------------------------------------

enum class Conteudo { Zeros, Aleatorio, Texto };

QByteArray conteudo(Conteudo c, qsizetype n)
{
    switch (c) {
    case Conteudo::Zeros:
        return apoio::zeros(n);
    case Conteudo::Aleatorio:
        return apoio::aleatorio(n);
    case Conteudo::Texto:
        return apoio::texto(n);
    }
    return {};
}

struct CasoZlib {
    Conteudo tipo;
    qsizetype tamanho;
};

void PrintTo(const CasoZlib& c, std::ostream* os)
{
    *os << int(c.tipo) << "/" << c.tamanho;
}

class DiferencialZlib : public ::testing::TestWithParam<CasoZlib> { };

const int kEstrategias[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};

// Every level and strategy on small inputs; the larger ones keep a spread of them so that the
// run stays short under the sanitizers.
TEST_P(DiferencialZlib, AmbasAsSaidasDevolvemOsDadosDeCadaNivelEEstrategia)
{
    const CasoZlib caso = GetParam();
    const QByteArray dados = conteudo(caso.tipo, caso.tamanho);
    const bool grande = caso.tamanho > 65537;
    std::vector<int> niveis = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (grande)
        niveis
            = caso.tamanho > (1 << 20) ? std::vector<int>{0, 1, 9} : std::vector<int>{0, 1, 6, 9};
    for (int nivel : niveis) {
        for (int estrategia : kEstrategias) {
            if (grande && caso.tamanho > (1 << 20) && nivel == 0
                && estrategia != Z_DEFAULT_STRATEGY)
                continue;
            SCOPED_TRACE(testing::Message() << "nível " << nivel << ", estratégia " << estrategia);
            const QByteArray z = apoio::deflateZlib(dados, nivel, estrategia);
            ASSERT_FALSE(z.isEmpty());
            // The exact size as both the hint and the limit: output of exactly the limit passes.
            EXPECT_EQ(Inflate::rawDeflate(z, int(dados.size()), int(dados.size())), dados);
            EXPECT_EQ(Inflate::rawDeflate(z, 0, INT_MAX), dados);
            const Fluxo f = emFluxo(z, dados.size());
            EXPECT_TRUE(f.ok);
            EXPECT_EQ(f.saida, dados);
            EXPECT_EQ(f.pedacos.empty(), dados.isEmpty());
            for (size_t i = 0; i + 1 < f.pedacos.size(); ++i)
                EXPECT_GE(f.pedacos[i], kPedaco);
        }
    }
}

std::vector<CasoZlib> casosZlib()
{
    std::vector<CasoZlib> casos;
    for (Conteudo c : {Conteudo::Zeros, Conteudo::Aleatorio, Conteudo::Texto})
        for (qsizetype n : {0, 1, 32767, 32768, 32769, 65535, 65536, 65537, 1 << 20, 5 << 20})
            casos.push_back({c, n});
    return casos;
}

std::string nomeCasoZlib(const ::testing::TestParamInfo<CasoZlib>& info)
{
    static const char* const nomes[] = {"Zeros", "Aleatorio", "Texto"};
    return std::string(nomes[int(info.param.tipo)]) + "_" + std::to_string(info.param.tamanho);
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, DiferencialZlib, ::testing::ValuesIn(casosZlib()), nomeCasoZlib);

// Hand-over sizes of the streaming output, against the byte-by-byte decoder: compressed blocks
// hand over 4 MiB at a time; stored blocks are checked only after each block.
TEST(HandOver, PedacosSaoOsDoDecodificadorByteAByte)
{
    struct Caso {
        const char* nome;
        QByteArray dados;
        int nivel;
    };
    const Caso casos[] = {
        {"texto nível 6", apoio::texto(5 << 20), 6},
        {"aleatório nível 1 (blocos armazenados)", apoio::aleatorio(9 << 20), 1},
        {"texto nível 0", apoio::texto(9 << 20), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray z = apoio::deflateZlib(c.dados, c.nivel, Z_DEFAULT_STRATEGY);
        const Fluxo f = emFluxo(z, LLONG_MAX);
        const referencia::Resultado r = referencia::emFluxo(z, LLONG_MAX);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(f.ok);
        EXPECT_EQ(f.pedacos, r.pedacos);
        EXPECT_EQ(f.saida, c.dados);
    }
}

TEST(HandOver, DezMiBComprimidosChegamEmQuatroQuatroEDois)
{
    const QByteArray dados = apoio::texto(10 << 20);
    const Fluxo f = emFluxo(apoio::deflateZlib(dados, 6, Z_DEFAULT_STRATEGY), LLONG_MAX);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.pedacos, (std::vector<long long>{kPedaco, kPedaco, 2097152}));
    EXPECT_EQ(f.saida, dados);
}

// 70 stored blocks of 65,535 bytes: the 65th takes the window past 4 MiB + 32 KiB - 1, and all
// but its last 32 KiB go in one piece of 4,227,007 bytes; the remaining 360,443 come at the end.
TEST(HandOver, BlocoArmazenadoGrandeEntregaTudoMenosOHistorico)
{
    Bits b;
    QByteArray esperado;
    for (int i = 0; i < 70; ++i) {
        const QByteArray bloco = apoio::aleatorio(65535, std::uint32_t(i + 7));
        b.campo(i == 69 ? 1 : 0, 1)
            .campo(0, 2)
            .bytes(QByteArray("\xFF\xFF\x00\x00", 4))
            .bytes(bloco);
        esperado.append(bloco);
    }
    const Fluxo f = emFluxo(b.fim(), LLONG_MAX);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.pedacos, (std::vector<long long>{4227007, 360443}));
    EXPECT_EQ(f.saida, esperado);
}

TEST(HandOver, SinkQueRecusaOPrimeiroPedacoFazFalhar)
{
    const QByteArray z = apoio::deflateZlib(apoio::texto(6 << 20), 6, Z_DEFAULT_STRATEGY);
    const Fluxo f = emFluxo(z, LLONG_MAX, [](int) { return false; });
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.pedacos, std::vector<long long>{kPedaco});

    // Refusing only the last piece fails too.
    const Fluxo g = emFluxo(z, LLONG_MAX, [](int i) { return i == 0; });
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.pedacos.size(), 2u);
}

TEST(HandOver, SinkVazioFalha)
{
    const QByteArray z = apoio::deflateZlib("abc", 6, Z_DEFAULT_STRATEGY);
    EXPECT_FALSE(Inflate::rawDeflateToSink(z, {}, 100));
}

// --- Results and limits ------------------------------------------------------------------------

TEST(Resultados, BlocoFixoSoComFimDaVazio)
{
    const QByteArray z("\x03\x00", 2);
    EXPECT_TRUE(Inflate::rawDeflate(z, 0, 100).isEmpty());
    const Fluxo f = emFluxo(z, 100);
    EXPECT_TRUE(f.ok);
    EXPECT_TRUE(f.pedacos.empty());
}

TEST(Resultados, BlocoArmazenadoCopiadoSemConferirNlen)
{
    for (const char* nlen : {"\xFA\xFF", "\x00\x00", "\x34\x12"}) {
        SCOPED_TRACE(testing::Message() << "NLEN " << QByteArray(nlen, 2).toHex().constData());
        const QByteArray z = QByteArray("\x01\x05\x00", 3) + QByteArray(nlen, 2) + "olá!";
        EXPECT_EQ(Inflate::rawDeflate(z, 5, 5), QByteArray("olá!"));
        const Fluxo f = emFluxo(z, 5);
        EXPECT_TRUE(f.ok);
        EXPECT_EQ(f.saida, QByteArray("olá!"));
    }
}

// "a", then a match of length 10 at distance 1, in a fixed block.
TEST(Resultados, DistanciaUmRepeteOPadrao)
{
    Bits b;
    b.campo(1, 1).campo(1, 2).literalFixo('a').literalFixo(264).distanciaFixa(0).literalFixo(256);
    EXPECT_EQ(Inflate::rawDeflate(b.fim(), 0, 100), QByteArray(11, 'a'));
    EXPECT_EQ(emFluxo(b.fim(), 100).saida, QByteArray(11, 'a'));
}

TEST(Resultados, BytesDepoisDoBlocoFinalSaoIgnorados)
{
    const QByteArray dados = apoio::texto(5000);
    const QByteArray z = apoio::deflateZlib(dados, 9, Z_DEFAULT_STRATEGY) + apoio::aleatorio(300);
    EXPECT_EQ(Inflate::rawDeflate(z, 0, 5000), dados);
    EXPECT_EQ(emFluxo(z, 5000).saida, dados);
}

// The limit is checked before every symbol and after every stored block: output of exactly the
// limit passes, one byte more fails, in either block kind and in both outputs.
TEST(Resultados, LimiteExatoPassaEUmByteAMaisFalha)
{
    const QByteArray dados = apoio::texto(100000);
    for (int nivel : {0, 6}) {
        SCOPED_TRACE(testing::Message() << "nível " << nivel);
        const QByteArray z = apoio::deflateZlib(dados, nivel, Z_DEFAULT_STRATEGY);
        EXPECT_EQ(Inflate::rawDeflate(z, 100000, 100000), dados);
        EXPECT_TRUE(Inflate::rawDeflate(z, 100000, 99999).isEmpty());
        EXPECT_TRUE(emFluxo(z, 100000).ok);
        EXPECT_FALSE(emFluxo(z, 99999).ok);
    }
    // A match that passes the limit fails even when the end-of-block code follows it.
    Bits b;
    b.campo(1, 1).campo(1, 2).literalFixo('a').literalFixo(264).distanciaFixa(0).literalFixo(256);
    EXPECT_TRUE(Inflate::rawDeflate(b.fim(), 0, 10).isEmpty());
    EXPECT_FALSE(emFluxo(b.fim(), 10).ok);
}

TEST(Resultados, EsperadoMaiorQueOsDadosEApenasUmaDica)
{
    const QByteArray dados = apoio::texto(3000);
    const QByteArray z = apoio::deflateZlib(dados, 6, Z_DEFAULT_STRATEGY);
    EXPECT_EQ(Inflate::rawDeflate(z, INT_MAX, INT_MAX), dados);
    EXPECT_EQ(Inflate::rawDeflate(z, 10, INT_MAX), dados);
}

// --- Faulty streams ------------------------------------------------------------------------------

struct CasoFalha {
    const char* nome;
    QByteArray dados;
};

void PrintTo(const CasoFalha& c, std::ostream* os)
{
    *os << c.nome;
}

class Falhas : public ::testing::TestWithParam<CasoFalha> { };

TEST_P(Falhas, AmbasAsSaidasFalham)
{
    const QByteArray& z = GetParam().dados;
    EXPECT_TRUE(Inflate::rawDeflate(z, 100, 1 << 20).isEmpty());
    EXPECT_FALSE(emFluxo(z, 1 << 20).ok);
    EXPECT_FALSE(referencia::emMemoria(z, 1 << 20).ok); // the vector is what its name says
}

// A dynamic block header whose code-length code gives 2-bit codes to the symbols 0, 1, 2 and 18
// (00, 01, 10, 11), for HLIT = 257 and HDIST = 1.
Bits cabecalhoDinamico()
{
    Bits b;
    b.campo(1, 1).campo(2, 2).campo(0, 5).campo(0, 5).campo(14, 4);
    // order: 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
    const int tamanhos[18] = {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    for (int t : tamanhos)
        b.campo(std::uint32_t(t), 3);
    return b;
}

std::vector<CasoFalha> casosFalha()
{
    std::vector<CasoFalha> c;
    c.push_back({"Vazio", QByteArray()});
    c.push_back({"ArmazenadoAlemDaEntrada",
        QByteArray("\x01\x05\x00\xFA\xFF"
                   "abc",
            8)});
    c.push_back({"ArmazenadoSemLenCompleto", QByteArray("\x01\x05\x00", 3)});
    {
        Bits b; // a match before any literal
        b.campo(1, 1).campo(1, 2).literalFixo(257).distanciaFixa(0).literalFixo(256);
        c.push_back({"DistanciaAntesDeQualquerSaida", b.fim()});
    }
    {
        Bits b; // "ab", then distance 3
        b.campo(1, 1).campo(1, 2).literalFixo('a').literalFixo('b').literalFixo(257).distanciaFixa(
            2);
        b.literalFixo(256);
        c.push_back({"DistanciaAlemDaSaida", b.fim()});
    }
    c.push_back({"TipoDeBloco3", QByteArray("\x07\x00", 2)});
    for (int s : {286, 287}) {
        Bits b;
        b.campo(1, 1).campo(1, 2).literalFixo('a').literalFixo(s).distanciaFixa(0).literalFixo(256);
        c.push_back({s == 286 ? "Simbolo286" : "Simbolo287", b.fim()});
    }
    for (int d : {30, 31}) {
        Bits b;
        b.campo(1, 1).campo(1, 2).literalFixo('a').literalFixo(257).distanciaFixa(d).literalFixo(
            256);
        c.push_back({d == 30 ? "Distancia30" : "Distancia31", b.fim()});
    }
    {
        Bits b; // a non-final block, then nothing
        b.campo(0, 1).campo(1, 2).literalFixo('a').literalFixo(256);
        c.push_back({"TerminaAntesDoBlocoFinal", b.fim()});
    }
    {
        Bits b;
        b.campo(1, 1).campo(1, 2).literalFixo('a').literalFixo('b');
        c.push_back({"TerminaNoMeioDoBloco", b.fim()});
    }
    {
        // The first code length is a repeat (16) with nothing to repeat: code-length code with
        // symbol 16 alone at length 1.
        Bits b;
        b.campo(1, 1).campo(2, 2).campo(0, 5).campo(0, 5).campo(0, 4);
        b.campo(1, 3).campo(0, 3).campo(0, 3).campo(0, 3).codigo(0, 1).campo(0, 2);
        c.push_back({"RepeticaoSemAnterior", b.fim()});
    }
    {
        // Literal/length code with only 'd' (0) and end of block (10): the pattern 11 matches
        // nothing.
        Bits b = cabecalhoDinamico();
        b.codigo(3, 2).campo(100 - 11, 7).codigo(1, 2).codigo(3, 2).campo(138 - 11, 7);
        b.codigo(3, 2).campo(155 - 138 - 11, 7).codigo(2, 2).codigo(1, 2);
        b.codigo(1, 1).codigo(1, 1);
        c.push_back({"CodigoSemCorrespondencia", b.fim()});
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(Vetores, Falhas, ::testing::ValuesIn(casosFalha()),
    [](const ::testing::TestParamInfo<CasoFalha>& info) { return std::string(info.param.nome); });

// --- Agreement with the byte-by-byte decoder
// --------------------------------------------------------

// Lengths 'a', 'b', 'c' = 2, 'd' = 1, end of block = 1, distance 0 = 1: over-subscribed. The
// canonical walk gives 'd' the code 0 and end of block 1, and never reaches the 2-bit codes
// (their values start at 4); zlib refuses such a code, this decoder reads it as the walk does.
TEST(Referencia, CodigoSobrecarregadoSeLeComoOPercursoCanonico)
{
    Bits b = cabecalhoDinamico();
    b.codigo(3, 2).campo(97 - 11, 7);                                 // 0..96: zero
    b.codigo(2, 2).codigo(2, 2).codigo(2, 2).codigo(1, 2);            // a b c: 2, d: 1
    b.codigo(3, 2).campo(138 - 11, 7).codigo(3, 2).campo(17 - 11, 7); // 101..255: zero
    b.codigo(1, 2).codigo(1, 2);              // end of block: 1, distance 0: 1
    b.codigo(0, 1).codigo(0, 1).codigo(1, 1); // d d end
    const QByteArray z = b.fim();
    EXPECT_EQ(referencia::emMemoria(z, 100).saida, QByteArray("dd"));
    EXPECT_EQ(Inflate::rawDeflate(z, 0, 100), QByteArray("dd"));
    EXPECT_EQ(emFluxo(z, 100).saida, QByteArray("dd"));
}

// Mutated and random streams: same success, same bytes, same hand-overs as the plain decoder,
// under random limits. Incomplete and over-subscribed codes, truncations and bad distances all
// come up here.
TEST(Referencia, FluxosMutadosDecodificamComoODecodificadorSimples)
{
    std::vector<QByteArray> bases;
    constexpr int kTamanho = 1500;
    const QByteArray texto = apoio::texto(kTamanho, 3);
    for (int nivel : {1, 6, 9})
        bases.push_back(apoio::deflateZlib(texto, nivel, Z_DEFAULT_STRATEGY));
    bases.push_back(apoio::deflateZlib(texto, 6, Z_FIXED));
    bases.push_back(apoio::deflateZlib(texto, 6, Z_HUFFMAN_ONLY));
    bases.push_back(apoio::deflateZlib(apoio::texto(300, 4), 0, Z_DEFAULT_STRATEGY));

    std::mt19937 gerador(2024);
    int sucessos = 0, casos = 0;
    for (int i = 0; i < 2500; ++i) {
        QByteArray z;
        if (i % 4 == 3) { // random bytes behind a dynamic block header
            z = apoio::aleatorio(64 + gerador() % 200, std::uint32_t(i));
            z[0] = char((z[0] & ~7) | 5);
        } else {
            z = bases[gerador() % bases.size()];
            const int mudancas = 1 + int(gerador() % 3);
            for (int m = 0; m < mudancas; ++m) {
                const qsizetype p = qsizetype(gerador() % std::uint32_t(z.size()));
                if (gerador() % 3 == 0)
                    z[p] = char(gerador());
                else
                    z[p] = char(z[p] ^ char(1 << (gerador() % 8)));
            }
            if (gerador() % 8 == 0)
                z.truncate(qsizetype(gerador() % std::uint32_t(z.size())));
        }
        const long long limites[] = {1 << 20, kTamanho, kTamanho - 1, 100};
        const long long limite = limites[gerador() % 4];
        SCOPED_TRACE(testing::Message()
            << "caso " << i << ", limite " << limite << ": " << z.toHex().left(80).constData());
        const referencia::Resultado memoria = referencia::emMemoria(z, limite);
        const QByteArray nossa
            = Inflate::rawDeflate(z, int(gerador() % (2 * kTamanho)), int(limite));
        ASSERT_EQ(nossa, memoria.saida);
        const referencia::Resultado fluxo = referencia::emFluxo(z, limite);
        const Fluxo f = emFluxo(z, limite);
        ASSERT_EQ(f.ok, fluxo.ok);
        ASSERT_EQ(f.saida, fluxo.saida);
        ASSERT_EQ(f.pedacos, fluxo.pedacos);
        sucessos += memoria.ok && !memoria.saida.isEmpty();
        ++casos;
    }
    // Not a vacuous comparison: many mutated streams still decode to something.
    EXPECT_GT(sucessos, casos / 50);
}

} // namespace
