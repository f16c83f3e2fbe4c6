/*
 * Tests OdsWriter's ZIP reading and extraction through readZip, zipEntryNames and extractZipToDir.
 * The archives come from three places: fixtures that an external Python script builds once per
 * suite, a round trip through writeZip, and archives that montar assembles byte by byte from
 * Entrada records whose fields may contradict their data. The failure cases check the exact error
 * text, that readZip returns no entries, and that extraction either writes nothing or stops after
 * the last good entry, leaving the file it failed on untouched. The extraction tests also check
 * that entry paths are flattened to base names, that folder and filtered entries are skipped, and
 * that existing symbolic links are not written through.
 */
#include "Apoio.h"
#include "OdsWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <zlib.h>

namespace {

using Entradas = std::vector<std::pair<QString, QByteArray>>;

// --- A hand-made archive, field by field --------------------------------------------------------

struct Entrada {
    // Raw name bytes, written unchanged into both headers, so a test can embed a NUL, slashes or
    // backslashes.
    QByteArray nome;
    QByteArray dados; // the bytes stored after the local header
    // Compression method in both headers: 0 is stored and 8 is deflate; any other value is written
    // exactly as given.
    quint16 metodo = 0;
    // General-purpose flags; bit 0 set marks the entry as encrypted, which the Criptografada case
    // uses.
    quint16 flags = 0;
    // crc, comprimido and original are written as set even when they disagree with dados, which is
    // how the corruption cases are built.
    quint32 crc = 0;
    quint32 comprimido = 0;
    quint32 original = 0;
    // Extra field bytes placed only in the local header; the central header always declares an
    // empty extra field.
    QByteArray extraLocal;
    std::optional<quint32> local; // points the central header at another local header
};

// Builds a consistent stored entry: the CRC is OdsWriter::crc32 of the content and both sizes
// equal its length, so "abc" gives 3 and 3.
Entrada armazenada(const QByteArray& nome, const QByteArray& conteudo)
{
    Entrada e;
    e.nome = nome;
    e.dados = conteudo;
    e.crc = OdsWriter::crc32(conteudo);
    e.comprimido = e.original = quint32(conteudo.size());
    return e;
}

// Starts from the stored entry so the CRC and original size stay those of the uncompressed
// content, then replaces the data with apoio::deflateZlib at level 6 and updates only the
// compressed size.
Entrada comprimida(const QByteArray& nome, const QByteArray& conteudo)
{
    Entrada e = armazenada(nome, conteudo);
    e.metodo = 8;
    e.dados = apoio::deflateZlib(conteudo, 6, Z_DEFAULT_STRATEGY);
    e.comprimido = quint32(e.dados.size());
    return e;
}

// Overrides for the end record; when left empty, montar writes a consistent archive.
struct Opcoes {
    std::optional<int> quantas; // the end record's entry count
    QByteArray depoisDoFim;     // bytes after the end record (its comment-length field says 0)
};

// Appends the low 16 bits little-endian, low byte first: 0x1234 appends 0x34 then 0x12, and higher
// bits are dropped.
void poe16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// Writes a 32-bit value as two little-endian 16-bit halves, low half first.
void poe32(QByteArray& b, quint32 v)
{
    poe16(b, v & 0xFFFF);
    poe16(b, v >> 16);
}

// Lays out the archive in standard ZIP order: each local header followed by its name, local extra
// and data, then one central header per entry, then a 22-byte end record. Offsets come from the
// bytes written so far, so every central header points at its real local header unless
// Entrada::local overrides it.
QByteArray montar(const std::vector<Entrada>& entradas, const Opcoes& opcoes = {})
{
    QByteArray zip;
    std::vector<quint32> locais;
    for (const Entrada& e : entradas) {
        // Remembers where this local header starts so the matching central header can point at it.
        locais.push_back(quint32(zip.size()));
        poe32(zip, 0x04034B50);
        poe16(zip, 20);
        poe16(zip, e.flags);
        poe16(zip, e.metodo);
        // Modification time and date are zero in both headers.
        poe32(zip, 0);
        poe32(zip, e.crc);
        poe32(zip, e.comprimido);
        poe32(zip, e.original);
        poe16(zip, quint32(e.nome.size()));
        poe16(zip, quint32(e.extraLocal.size()));
        zip.append(e.nome).append(e.extraLocal).append(e.dados);
    }
    // The central directory begins right after the last entry's data; the end record stores this
    // offset.
    const quint32 central = quint32(zip.size());
    for (size_t i = 0; i < entradas.size(); ++i) {
        const Entrada& e = entradas[i];
        poe32(zip, 0x02014B50);
        poe16(zip, 20);
        poe16(zip, 20);
        poe16(zip, e.flags);
        poe16(zip, e.metodo);
        poe32(zip, 0);
        poe32(zip, e.crc);
        poe32(zip, e.comprimido);
        poe32(zip, e.original);
        poe16(zip, quint32(e.nome.size()));
        // Extra length, comment length, start disk and internal attributes are all zero, and so
        // are the 32-bit external attributes, so the central header carries only the name.
        poe16(zip, 0);
        poe16(zip, 0);
        poe16(zip, 0);
        poe16(zip, 0);
        poe32(zip, 0);
        // An overriding offset lets two central headers share one local header, or lets one point
        // past the end of the archive.
        poe32(zip, e.local.value_or(locais[i]));
        zip.append(e.nome);
    }
    const quint32 tamanhoCentral = quint32(zip.size()) - central;
    // A forced count goes into both count fields of the end record and can differ from the number
    // of headers actually written.
    const quint32 quantas = quint32(opcoes.quantas.value_or(int(entradas.size())));
    poe32(zip, 0x06054B50);
    // Disk numbers are zero, describing a single-disk archive.
    poe16(zip, 0);
    poe16(zip, 0);
    poe16(zip, quantas);
    poe16(zip, quantas);
    poe32(zip, tamanhoCentral);
    poe32(zip, central);
    // The comment length is zero, so any depoisDoFim bytes are trailing data that the declared
    // comment does not cover.
    poe16(zip, 0);
    return zip + opcoes.depoisDoFim;
}

// Result of one extractZipToDir call: the success flag, the error text, and in gravados the paths
// written, in the order they were written.
struct Extracao {
    bool ok = false;
    QString erro;
    QList<QString> gravados;
};

// The filter defaults to empty; the tests show that an empty filter extracts every file entry.
Extracao extrair(
    const QByteArray& zip, const QString& pasta, std::function<bool(const QString&)> filtro = {})
{
    Extracao x;
    x.ok = OdsWriter::extractZipToDir(zip, pasta, filtro, &x.gravados, &x.erro);
    return x;
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    // Returns a marker text when the file cannot be opened, so a missing file compares unequal to
    // the expected content instead of equal to an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não existe>");
}

void gravar(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    // These ASSERTs end only this helper on failure; gtest marks the test as failed, but the
    // caller keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

QStringList listar(const QString& pasta)
{
    // Names sorted alphabetically, with hidden and system entries included and . and .. excluded,
    // so any stray file left by extraction shows up.
    return QDir(pasta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// --- Archives made by Info-ZIP zip and Python's zipfile ----------------------------------------

class FerramentasReais : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once for the whole parameterised suite: recreates an empty fixtures folder, runs the
    // fixture script with python3 into it and loads manifest.json, which maps each archive's file
    // name to its entry names in archive order.
    static void SetUpTestSuite()
    {
        pasta_ = teste::pastaTemporaria() + "/fixtures";
        QDir(pasta_).removeRecursively();
        QDir().mkpath(pasta_);
        QProcess p;
        p.start("/usr/bin/python3", {TOPO_FIXTURES_SCRIPT, pasta_});
        p.waitForFinished(120000);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        QFile m(pasta_ + "/manifest.json");
        ASSERT_TRUE(m.open(QIODevice::ReadOnly));
        // A manifest that is not a JSON object yields an empty object, so each test then finds no
        // names and stops.
        manifesto_ = QJsonDocument::fromJson(m.readAll()).object();
    }

    // Shared by every instance of the suite and filled only by SetUpTestSuite.
    static QString pasta_;
    static QJsonObject manifesto_;
};

QString FerramentasReais::pasta_;
QJsonObject FerramentasReais::manifesto_;

TEST_P(FerramentasReais, LidasExtraidasEListadasComoOZipfileAsLe)
{
    // The parameter is an archive file name; the original contents of its entries are under the
    // src subfolder of the fixtures.
    const QString arquivo = GetParam();
    const QByteArray zip = ler(pasta_ + "/" + arquivo);
    QStringList nomes;
    for (const QJsonValue& v : manifesto_.value(arquivo).toArray())
        nomes << v.toString();
    // An archive missing from the manifest gives an empty list; stopping here keeps the test from
    // passing with nothing compared.
    ASSERT_FALSE(nomes.isEmpty());

    EXPECT_EQ(OdsWriter::zipEntryNames(zip), nomes);

    QString erro;
    const Entradas entradas = OdsWriter::readZip(zip, &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    ASSERT_EQ(entradas.size(), size_t(nomes.size()));
    QStringList arquivos;
    for (size_t i = 0; i < entradas.size(); ++i) {
        SCOPED_TRACE(nomes[int(i)].toStdString());
        EXPECT_EQ(entradas[i].first, nomes[int(i)]);
        // Names ending in '/' are folder entries: readZip must give them empty data, and
        // extraction must not write them.
        const bool pasta = nomes[int(i)].endsWith('/');
        EXPECT_EQ(entradas[i].second, pasta ? QByteArray() : ler(pasta_ + "/src/" + nomes[int(i)]));
        if (!pasta)
            arquivos << nomes[int(i)];
    }

    QTemporaryDir destino;
    const Extracao x = extrair(zip, destino.path());
    EXPECT_TRUE(x.ok) << x.erro.toStdString();
    ASSERT_EQ(x.gravados.size(), arquivos.size());
    for (int i = 0; i < arquivos.size(); ++i) {
        // Extraction flattens each path to its base name, so dir/f.txt is expected at
        // destino/f.txt, and gravados follows archive order.
        const QString base = QFileInfo(arquivos[i]).fileName();
        EXPECT_EQ(x.gravados[i], destino.path() + "/" + base);
        EXPECT_EQ(ler(x.gravados[i]), ler(pasta_ + "/src/" + arquivos[i])) << base.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Arquivos, FerramentasReais,
    ::testing::Values("py_stored.zip", "py_deflated.zip", "py_descriptor.zip", "py_extra.zip",
        "py_utf8.zip", "iz_stored.zip", "iz_deflated.zip", "iz_stream.zip"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // Test names are the file names without their four-character .zip suffix, so py_stored.zip
        // becomes py_stored.
        std::string n = info.param;
        return n.substr(0, n.size() - 4);
    });

TEST(Leitura, ArquivoDoGravadorVoltaIgual)
{
    const QString caminho = teste::pastaTemporaria() + "/gravado.zip";
    const Entradas entradas = {{"content.xml", "<a>olá</a>"},
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}};
    QString erro;
    ASSERT_TRUE(OdsWriter::writeZip(caminho, entradas, &erro)) << erro.toStdString();
    const QByteArray zip = ler(caminho);
    const Entradas lidas = OdsWriter::readZip(zip, &erro);
    // writeZip receives content.xml first, yet the archive read back starts with mimetype: the
    // writer puts mimetype first, and readZip and zipEntryNames keep archive order.
    EXPECT_EQ(lidas, (Entradas{entradas[1], entradas[0]}));
    EXPECT_EQ(OdsWriter::zipEntryNames(zip), (QStringList{"mimetype", "content.xml"}));
}

// --- The end record
// ---------------------------------------------------------------------------------

TEST(Leitura, FimDoDiretorioProcuradoNosUltimos22Mais65535Bytes)
{
    // A one-entry archive whose end record is its last 22 bytes.
    const QByteArray um = montar({armazenada("a.txt", "abc")});
    struct Caso {
        const char* nome;
        QByteArray zip;
        bool achado;
    };
    // 21 bytes is one short of an end record. The 65535-byte trailer puts the record's start
    // exactly 22 + 65535 bytes before the end, the farthest the search may reach; one more byte
    // puts it out of reach.
    const Caso casos[] = {
        {"21 bytes", um.right(21), false},
        {"sem assinatura", apoio::aleatorio(5000), false},
        {"comentário de 65535 bytes", um + QByteArray(65535, 'c'), true},
        {"comentário de 65536 bytes", um + QByteArray(65536, 'c'), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        const Entradas e = OdsWriter::readZip(c.zip, &erro);
        EXPECT_EQ(e.size(), c.achado ? 1u : 0u);
        // The two calls word this failure differently: the reader's message mentions .ods/.zip,
        // the extractor's only .zip.
        EXPECT_EQ(erro,
            c.achado ? QString() : QString("arquivo .ods/.zip inválido (sem diretório central)"));
        EXPECT_EQ(OdsWriter::zipEntryNames(c.zip), c.achado ? QStringList{"a.txt"} : QStringList{});
        QTemporaryDir d;
        const Extracao x = extrair(c.zip, d.path());
        EXPECT_EQ(x.ok, c.achado);
        EXPECT_EQ(x.erro,
            c.achado ? QString() : QString("arquivo .zip inválido (sem diretório central)"));
    }
}

TEST(Leitura, ArquivoSemEntradasNaoTocaNoErro)
{
    // An archive with only an end record declaring zero entries counts as valid.
    const QByteArray vazio = montar({});
    // Seeding the error text shows that success leaves it unchanged rather than clearing it.
    QString erro = "intocado";
    EXPECT_TRUE(OdsWriter::readZip(vazio, &erro).empty());
    EXPECT_EQ(erro, "intocado");
    EXPECT_TRUE(OdsWriter::zipEntryNames(vazio).isEmpty());
    QTemporaryDir d;
    // A null gravados pointer is accepted.
    EXPECT_TRUE(OdsWriter::extractZipToDir(vazio, d.path(), {}, nullptr, &erro));
    EXPECT_EQ(erro, "intocado");
}

// The end record says 3, the directory holds 2.
TEST(Leitura, DiretorioMenorQueOFimDeclara)
{
    // Opcoes{3, {}} forces a count of 3 over two real headers.
    const QByteArray zip = montar({armazenada("a.txt", "A"), comprimida("b.txt", "BBBB")}, {3, {}});
    QString erro;
    EXPECT_TRUE(OdsWriter::readZip(zip, &erro).empty());
    EXPECT_EQ(erro, "diretório central corrompido");
    // zipEntryNames still lists the two headers it can read, while readZip rejects the whole
    // archive.
    EXPECT_EQ(OdsWriter::zipEntryNames(zip), (QStringList{"a.txt", "b.txt"}));
    QTemporaryDir d;
    const Extracao x = extrair(zip, d.path());
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.erro, "diretório central corrompido");
    // Extraction writes both entries before finding the missing third header, so those files stay
    // and are reported even though the call fails.
    EXPECT_EQ(x.gravados, (QList<QString>{d.path() + "/a.txt", d.path() + "/b.txt"}));
}

TEST(Leitura, Metodo8DeTamanhoZeroNaoEDecodificado)
{
    // Original size 0 with method 8 and three junk bytes as data: readZip returns empty content
    // without inflating them, and the CRC of empty content matches.
    Entrada e = armazenada("vazio.txt", "");
    e.metodo = 8;
    e.dados = "\xFF\xFF\xFF";
    e.comprimido = 3;
    QString erro;
    EXPECT_EQ(OdsWriter::readZip(montar({e}), &erro), (Entradas{{"vazio.txt", QByteArray()}}));
    EXPECT_TRUE(erro.isEmpty());
}

// --- Every failure and its message
// ----------------------------------------------------------------

struct CasoMensagem {
    // One failure case: a builder for its archive and the expected message from each call. The two
    // messages differ only in the size-bomb case.
    const char* nome;
    std::function<QByteArray()> zip;
    QString lendo;     // readZip's message
    QString extraindo; // extractZipToDir's message
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoMensagem& c, std::ostream* os)
{
    *os << c.nome;
}

class Mensagens : public ::testing::TestWithParam<CasoMensagem> { };

// Each failure leaves the result empty (readZip) or stops with nothing written and the old
// file of that name as it was (extractZipToDir).
TEST_P(Mensagens, FalhaComOTextoExato)
{
    const CasoMensagem& c = GetParam();
    const QByteArray zip = c.zip();
    QString erro;
    EXPECT_TRUE(OdsWriter::readZip(zip, &erro).empty());
    EXPECT_EQ(erro, c.lendo);

    QTemporaryDir d;
    // Files already present under the entries' names must survive a failed extraction unchanged.
    for (const char* nome : {"x.txt", "y.txt"})
        gravar(d.path() + "/" + nome, "velho");
    const Extracao x = extrair(zip, d.path());
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.erro, c.extraindo);
    // Each archive fails on its first and only entry, so nothing may have been written.
    EXPECT_TRUE(x.gravados.isEmpty());
    EXPECT_EQ(listar(d.path()), (QStringList{"x.txt", "y.txt"}));
    EXPECT_EQ(ler(d.path() + "/x.txt"), "velho");
    EXPECT_EQ(ler(d.path() + "/y.txt"), "velho");
}

std::vector<CasoMensagem> casosMensagem()
{
    // A shared 20000-character text, captured by copy in the lambdas that deflate it, so the
    // stream is long enough to damage.
    const QByteArray texto = apoio::texto(20000);
    std::vector<CasoMensagem> c;
    c.push_back({"CentralForaDoArquivo",
        [] {
            // The end record's offset field occupies its bytes -6 to -3; setting byte -4, the
            // third byte of the offset, to 0x70 adds 0x70 × 65536 = 7,340,032 to the offset.
            QByteArray z = montar({armazenada("x.txt", "abc")});
            z[z.size() - 4] = char(0x70); // central directory offset past the end
            return z;
        },
        "diretório central corrompido", "diretório central corrompido"});
    c.push_back({"CentralSemAssinatura",
        [] {
            QByteArray z = montar({armazenada("x.txt", "abc")});
            // Changes the third byte of the central header's signature so it no longer reads as
            // one.
            z[z.indexOf("PK\x01\x02") + 2] = 9;
            return z;
        },
        "diretório central corrompido", "diretório central corrompido"});
    c.push_back({"LocalSemAssinatura",
        [] {
            QByteArray z = montar({armazenada("x.txt", "abc")});
            // Changes the last byte of the local header's signature while the central directory
            // still points at it.
            z[3] = 9;
            return z;
        },
        "entrada do zip corrompida: x.txt", "entrada do zip corrompida: x.txt"});
    c.push_back({"LocalForaDoArquivo",
        [] {
            Entrada e = armazenada("x.txt", "abc");
            // Points the central header near 2 GiB, far beyond the archive.
            e.local = 0x7FFFFFF0;
            return montar({e});
        },
        "entrada do zip corrompida: x.txt", "entrada do zip corrompida: x.txt"});
    c.push_back({"DadosAlemDoFim",
        [] {
            Entrada e = armazenada("x.txt", "abc");
            // Declares 100000 bytes when only 3 follow the header; reading past the end is
            // reported as truncation.
            e.comprimido = e.original = 100000;
            return montar({e});
        },
        "entrada do zip truncada: x.txt", "entrada do zip truncada: x.txt"});
    c.push_back({"Metodo12",
        [] {
            Entrada e = armazenada("x.txt", "abc");
            // Method 12 is neither 0 nor 8, the only methods these tests see accepted.
            e.metodo = 12;
            return montar({e});
        },
        "método de compressão não suportado em x.txt",
        "método de compressão não suportado em x.txt"});
    c.push_back({"DeflateDefeituoso",
        [texto] {
            Entrada e = comprimida("x.txt", texto);
            // Flips bits in the middle of the stream and drops its last quarter; the compressed
            // size is then set to match the cut.
            e.dados[e.dados.size() / 2] = char(e.dados[e.dados.size() / 2] ^ 0x55);
            e.dados.truncate(e.dados.size() * 3 / 4);
            e.comprimido = quint32(e.dados.size());
            return montar({e});
        },
        "falha ao descomprimir: x.txt", "falha ao descomprimir: x.txt"});
    c.push_back({"DeflateAlemDoTamanhoDeclarado",
        [texto] {
            Entrada e = comprimida("x.txt", texto);
            // The declared original size is below the inflated text, so inflating produces more
            // than declared.
            e.original = 10000;
            return montar({e});
        },
        "falha ao descomprimir: x.txt", "falha ao descomprimir: x.txt"});
    c.push_back({"DeflateAquemDoTamanhoDeclarado",
        [texto] {
            Entrada e = comprimida("x.txt", texto);
            // Here the declared size is above the inflated text; a short result is also a
            // decompression failure.
            e.original = 30000;
            return montar({e});
        },
        "falha ao descomprimir: x.txt", "falha ao descomprimir: x.txt"});
    c.push_back({"ArmazenadaComTamanhosDiferentes",
        [] {
            Entrada e = armazenada("x.txt", "abcdef");
            // Six stored bytes declared with an original size of 3: for method 0 the two sizes
            // must be equal.
            e.original = 3;
            return montar({e});
        },
        "entrada do zip corrompida: x.txt", "entrada do zip corrompida: x.txt"});
    c.push_back({"CrcIncorretoArmazenada",
        [] {
            Entrada e = armazenada("x.txt", "abcdef");
            // A single flipped CRC bit must be caught after the data is read or inflated; here it
            // is the lowest bit, and in the compressed case the highest.
            e.crc ^= 1;
            return montar({e});
        },
        "CRC-32 incorreto em x.txt", "CRC-32 incorreto em x.txt"});
    c.push_back({"CrcIncorretoComprimida",
        [texto] {
            Entrada e = comprimida("x.txt", texto);
            e.crc ^= 0x80000000u;
            return montar({e});
        },
        "CRC-32 incorreto em x.txt", "CRC-32 incorreto em x.txt"});
    c.push_back({"Criptografada",
        [] {
            Entrada e = armazenada("x.txt", "abcdef");
            // Flag bit 0 marks the entry as encrypted, and the entry is refused by name.
            e.flags = 1;
            return montar({e});
        },
        "entrada do zip criptografada: x.txt", "entrada do zip criptografada: x.txt"});
    // The NUL makes the name invalid; the message shows the name as text with U+FFFD in place of
    // the NUL.
    c.push_back(
        {"NomeComNul", [] { return montar({armazenada(QByteArray("x\0y.txt", 7), "abc")}); },
            QString("nome de entrada inválido no zip: x") + QChar(0xFFFD) + "y.txt",
            QString("nome de entrada inválido no zip: x") + QChar(0xFFFD) + "y.txt"});
    // Declares 3 GiB behind 100 bytes: refused before decoding anything.
    c.push_back({"BombaDeclarandoGigabytes",
        [] {
            // 100000 equal bytes deflate to a short stream. The declared 0xC0000000 exceeds the
            // per-entry limit: readZip reports the size, while extraction reports a decompression
            // failure.
            Entrada e = comprimida("x.txt", QByteArray(100000, 'z'));
            e.original = 0xC0000000u;
            return montar({e});
        },
        "entrada do zip grande demais: x.txt", "falha ao descomprimir: x.txt"});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Casos, Mensagens, ::testing::ValuesIn(casosMensagem()),
    [](const ::testing::TestParamInfo<CasoMensagem>& info) {
        // Case names become the test names.
        return std::string(info.param.nome);
    });

// Two central headers point at one local entry: the second is refused. Only x's bytes are ever
// read, so the extraction writes x and stops at y.
TEST(Leitura, EntradasSobrepostasSaoRecusadas)
{
    // y copies x's CRC and sizes, and its local offset 0 is where x's local header was written,
    // since x comes first.
    Entrada x = comprimida("x.txt", apoio::texto(5000));
    Entrada y = x;
    y.nome = "y.txt";
    y.local = 0;
    const QByteArray zip = montar({x, y});
    QString erro;
    EXPECT_TRUE(OdsWriter::readZip(zip, &erro).empty());
    EXPECT_EQ(erro, "entradas do zip sobrepostas: y.txt");
    QTemporaryDir d;
    const Extracao e = extrair(zip, d.path());
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.erro, "entradas do zip sobrepostas: y.txt");
    // x.txt was written before y was refused, so it stays.
    EXPECT_EQ(listar(d.path()), QStringList{"x.txt"});
}

TEST(Extracao, PastaInexistenteNaoPodeSerGravada)
{
    QTemporaryDir d;
    // Extraction does not create a missing destination; the first write fails, and the message
    // names the full target path.
    const QString pasta = d.path() + "/nao-existe";
    const Extracao x = extrair(montar({armazenada("a.txt", "abc")}), pasta);
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.erro, "não foi possível gravar " + pasta + "/a.txt");
    EXPECT_FALSE(QFileInfo::exists(pasta));
}

// Five entries of 256 MiB - 1 each pass the per-entry limit but not the 1 GiB of one call; the
// sizes are checked before anything is decoded, so this fails at once.
TEST(Leitura, LimiteTotalPorChamada)
{
    // Each entry declares 0x0FFFFFFF = 268,435,455 bytes. Four of them total 1,073,741,820, just
    // under the 1,073,741,824 of 1 GiB; the fifth raises the total to 1,342,177,275, so the
    // message names e5.bin.
    std::vector<Entrada> entradas;
    for (int i = 1; i <= 5; ++i) {
        Entrada e;
        e.nome = "e" + QByteArray::number(i) + ".bin";
        e.metodo = 8;
        // Random bytes seeded by the entry number give each entry distinct data of the same
        // length.
        e.dados = apoio::aleatorio(0x0FFFFFFF / 1032 + 1, std::uint32_t(i));
        e.comprimido = quint32(e.dados.size());
        e.original = 0x0FFFFFFF;
        entradas.push_back(e);
    }
    QString erro;
    EXPECT_TRUE(OdsWriter::readZip(montar(entradas), &erro).empty());
    EXPECT_EQ(erro, "entrada do zip grande demais: e5.bin");

    Entrada grande = entradas[0];
    grande.original = 0x10000001; // one byte past the 256 MiB of one entry
    EXPECT_TRUE(OdsWriter::readZip(montar({grande}), &erro).empty());
    EXPECT_EQ(erro, "entrada do zip grande demais: e1.bin");
}

// --- Extraction
// -------------------------------------------------------------------------------------

TEST(Extracao, PastasDoArquivoSaoDescartadas)
{
    // The folder entry docs/ is skipped, and docs/a.txt and b/a.txt both flatten to a.txt, so the
    // later entry overwrites the earlier one.
    const QByteArray zip = montar({armazenada("docs/", ""), comprimida("docs/a.txt", "primeiro"),
        armazenada("b/a.txt", "segundo")});
    QTemporaryDir d;
    const Extracao x = extrair(zip, d.path());
    EXPECT_TRUE(x.ok) << x.erro.toStdString();
    // gravados lists the same path twice, once for each write.
    EXPECT_EQ(x.gravados, (QList<QString>{d.path() + "/a.txt", d.path() + "/a.txt"}));
    EXPECT_EQ(listar(d.path()), QStringList{"a.txt"});
    EXPECT_EQ(ler(d.path() + "/a.txt"), "segundo");
}

TEST(Extracao, FiltroRecebeONomeCompletoDasEntradasDeArquivo)
{
    const QByteArray zip
        = montar({armazenada("conteudo/", ""), armazenada("conteudo/content.xml", "<x/>"),
            comprimida("imagem.png", "PNG"), armazenada("styles.xml", "<s/>")});
    QTemporaryDir d;
    QStringList perguntados;
    // The filter records every name it is asked about and accepts only names ending in .xml.
    const Extracao x = extrair(zip, d.path(), [&](const QString& nome) {
        perguntados << nome;
        return nome.endsWith(".xml");
    });
    EXPECT_TRUE(x.ok);
    // The folder entry conteudo/ is never offered to the filter, and the accepted nested file is
    // still written under its base name.
    EXPECT_EQ(perguntados, (QStringList{"conteudo/content.xml", "imagem.png", "styles.xml"}));
    EXPECT_EQ(listar(d.path()), (QStringList{"content.xml", "styles.xml"}));
}

// Hostile names all land inside the destination, flattened to their base names; nothing appears
// beside it.
TEST(Extracao, NomesHostisFicamDentroDoDestino)
{
    QTemporaryDir raiz;
    const QString destino = raiz.path() + "/destino";
    QDir().mkpath(destino);
    // The base names are fora.txt, absoluto.txt and b.txt; the backslash name is kept whole,
    // because backslash is not treated as a separator.
    const QByteArray zip
        = montar({armazenada("../../fora.txt", "1"), comprimida("/tmp/absoluto.txt", "2"),
            armazenada("a/../../b.txt", "3"), armazenada("..\\..\\janelas.txt", "4")});
    const Extracao x = extrair(zip, destino);
    EXPECT_TRUE(x.ok) << x.erro.toStdString();
    EXPECT_EQ(listar(raiz.path()), QStringList{"destino"});
    EXPECT_EQ(
        listar(destino), (QStringList{"..\\..\\janelas.txt", "absoluto.txt", "b.txt", "fora.txt"}));
    EXPECT_EQ(ler(destino + "/absoluto.txt"), "2");

    // Names whose base name is .. or . cannot be written as files, so extraction fails, naming the
    // resulting path, and nothing appears beside destino.
    for (const char* nome : {"x/..", "x/.", ".."}) {
        SCOPED_TRACE(nome);
        const Extracao y = extrair(montar({armazenada(nome, "5")}), destino);
        EXPECT_FALSE(y.ok);
        EXPECT_EQ(y.erro, "não foi possível gravar " + destino + "/" + QFileInfo(nome).fileName());
        EXPECT_EQ(listar(raiz.path()), QStringList{"destino"});
    }
}

// A symbolic link already in the destination is never written through, whether it points at a
// file or a folder outside.
TEST(Extracao, LinkSimbolicoNoDestinoNaoESeguido)
{
    QTemporaryDir raiz;
    const QString destino = raiz.path() + "/destino";
    const QString fora = raiz.path() + "/fora";
    QDir().mkpath(destino);
    QDir().mkpath(fora);
    gravar(fora + "/alvo.txt", "original");
    // Three links inside the destination: one to a file outside, one to the outside folder and one
    // to a missing file.
    ASSERT_TRUE(QFile::link(fora + "/alvo.txt", destino + "/a.txt"));
    ASSERT_TRUE(QFile::link(fora, destino + "/b.txt"));
    ASSERT_TRUE(QFile::link(fora + "/nada.txt", destino + "/c.txt")); // dangling

    for (const char* nome : {"a.txt", "b.txt", "c.txt"}) {
        SCOPED_TRACE(nome);
        // The entry sub/<name> flattens to the link's own name, so the write targets the link
        // itself.
        const Extracao x
            = extrair(montar({comprimida(QByteArray("sub/") + nome, "hostil")}), destino);
        EXPECT_FALSE(x.ok);
        EXPECT_EQ(x.erro, "não foi possível gravar " + destino + "/" + nome);
        EXPECT_TRUE(QFileInfo(destino + "/" + nome).isSymLink());
    }
    // The outside target keeps its content, and no file was created through the folder link or the
    // dangling link.
    EXPECT_EQ(ler(fora + "/alvo.txt"), "original");
    EXPECT_EQ(listar(fora), QStringList{"alvo.txt"});
}

// Files before the fault stay; the failed one leaves its old file.
TEST(Extracao, FalhaNoMeioGuardaOsAnterioresENaoEstragaOVelho)
{
    // The second entry's CRC is wrong: a.txt is written, b.txt fails after its data is inflated,
    // and c.txt is never reached.
    Entrada ruim = comprimida("b.txt", apoio::texto(50000));
    ruim.crc ^= 1;
    const QByteArray zip
        = montar({armazenada("a.txt", "novo"), ruim, armazenada("c.txt", "nunca")});
    QTemporaryDir d;
    gravar(d.path() + "/b.txt", "velho");
    const Extracao x = extrair(zip, d.path());
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.erro, "CRC-32 incorreto em b.txt");
    EXPECT_EQ(x.gravados, QList<QString>{d.path() + "/a.txt"});
    EXPECT_EQ(listar(d.path()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(ler(d.path() + "/a.txt"), "novo");
    EXPECT_EQ(ler(d.path() + "/b.txt"), "velho");
}

// --- Damaged archives
// ---------------------------------------------------------------------------------

// Every prefix of an archive, and the archive with its central directory cut short under an
// intact end record: always a clean failure with a message, never a partial result.
TEST(Danos, TruncamentosFalhamDeFormaLimpa)
{
    // Three entries mixing deflated and stored data and a nested path, so the cuts land in every
    // kind of field.
    const QByteArray zip = montar({comprimida("pasta/um.txt", apoio::texto(700)),
        armazenada("dois.bin", "22"), comprimida("tres.txt", apoio::texto(300, 9))});
    // Offset of the first central header, found by its signature.
    const qsizetype central = zip.indexOf("PK\x01\x02");
    // The end record is the last 22 bytes, because montar writes no comment.
    const qsizetype fim = zip.size() - 22;
    QTemporaryDir d;
    // n runs from 0 up to one byte short of the whole archive.
    for (qsizetype n = 0; n < zip.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "primeiros " << n << " bytes");
        QString erro;
        EXPECT_TRUE(OdsWriter::readZip(zip.left(n), &erro).empty());
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_FALSE(extrair(zip.left(n), d.path()).ok);
    }
    for (qsizetype k = 0; k < fim - central; ++k) {
        SCOPED_TRACE(testing::Message() << "diretório central cortado em " << k);
        // Keeps k bytes of the central directory, then the intact end record, whose offset and
        // counts still describe the full directory.
        const QByteArray cortado = zip.left(central + k) + zip.mid(fim);
        QString erro;
        EXPECT_TRUE(OdsWriter::readZip(cortado, &erro).empty());
        EXPECT_FALSE(erro.isEmpty());
        const QStringList nomes = OdsWriter::zipEntryNames(cortado);
        // zipEntryNames returns the headers read before the cut: always a leading part of the full
        // list, never all three.
        EXPECT_LT(nomes.size(), 3);
        EXPECT_EQ(
            nomes, (QStringList{"pasta/um.txt", "dois.bin", "tres.txt"}).mid(0, nomes.size()));
        EXPECT_FALSE(extrair(cortado, d.path()).ok);
    }
}

TEST(Danos, NomeComNulEncerraALista)
{
    // The NUL in the second name stops the listing there, so c.txt is not reported even though its
    // header is intact.
    const QByteArray zip = montar({armazenada("a.txt", "1"),
        armazenada(QByteArray("b\0.txt", 6), "2"), armazenada("c.txt", "3")});
    EXPECT_EQ(OdsWriter::zipEntryNames(zip), QStringList{"a.txt"});
}

} // namespace
