/*
 * Tests for writing ZIP archives with OdsWriter, checked three ways: header fields read back from
 * the raw bytes, external readers (the unzip tool and the Python helper behind leitores::python),
 * and zlib as a reference for crc32. Entries are stored uncompressed, so each local header is
 * followed directly by that entry's bytes, and the central directory and 22-byte end record come
 * after the last entry. Other tests cover horaDos's DOS time packing, refusal of archives past the
 * format's 16- and 32-bit fields, and failures while creating or writing the file. Those failure
 * tests run writeZip or extractZipToDir under leitores::comLimiteDeArquivo with a byte limit.
 * Every test writes into a fresh folder from leitores::novaPasta, so no test sees another test's
 * files.
 */
#include "Leitores.h"
#include "OdsWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

using leitores::u16;
using leitores::u32;

namespace {

using Entradas = std::vector<std::pair<QString, QByteArray>>;

// What a write cut short by a file-size limit says of the file.
QString erroAoGravar(const QString& caminho)
{
    // The message is compared verbatim, so the path goes through toNativeSeparators here just as
    // it must in the writer's message.
    return QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do limite "
                          "de tamanho permitido)")
        .arg(QDir::toNativeSeparators(caminho));
}
// Only this prefix is fixed; the text after it depends on why creation failed.
const QString kPrefixoCriar = QStringLiteral("Não foi possível criar o arquivo: ");

// Seeded, so a given seed gives the same bytes on every run; bounded(256) yields 0..255, and every
// byte is overwritten, so the array can start uninitialized.
QByteArray aleatorios(qsizetype n, quint32 semente)
{
    QRandomGenerator g(semente);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

std::uint32_t crcZlib(const QByteArray& b)
{
    // Reference CRC from zlib with an initial value of 0; the uInt cast is enough because this is
    // only called on buffers far below 4 GiB.
    return std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

quint32 instante(const OdsWriter::HoraDos& h)
{
    // Date in the high 16 bits and time in the low 16 keeps chronological order as numeric order:
    // 2024-03-05 14:37:59 gives 0x5865 << 16 | 0x74BD = 0x586574BD.
    return quint32(h.data) << 16 | h.hora;
}

TEST(ZipArquivo, ListaVaziaGravaSoORegistroFinal)
{
    const QString caminho = leitores::novaPasta() + QStringLiteral("/vazio.zip");
    ASSERT_TRUE(OdsWriter::writeZip(caminho, {}, nullptr));
    // An empty archive is just the end-of-central-directory record: its 4-byte signature plus 18
    // zero bytes, 22 bytes in all.
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
}

// Every header field of an archive, read back from the raw bytes: "mimetype" moves to the front,
// "MimeType" keeps its place, an empty entry is followed at once by the next header, only the
// non-ASCII name carries the UTF-8 flag with its length in bytes, and an entry larger than the
// writer's pieces has its local header completed as a small one has.
TEST(ZipArquivo, CabecalhosCampoACampo)
{
    const QString acentuado = QStringLiteral("pasta/ação é.txt");
    const Entradas entradas{{QStringLiteral("b"), QByteArray("xyz")},
        {QStringLiteral("mimetype"), QByteArray("m")}, {QStringLiteral("a"), QByteArray()},
        {QStringLiteral("MimeType"), QByteArray("q")}, {acentuado, aleatorios(1000, 7)},
        {QStringLiteral("grande.bin"), aleatorios(700000, 8)}};
    // The expected order moves "mimetype" to the front and keeps the rest as given; "MimeType"
    // does not match, so the match is case-sensitive.
    const Entradas esperadas{
        entradas[1], entradas[0], entradas[2], entradas[3], entradas[4], entradas[5]};
    const QString caminho = leitores::novaPasta() + QStringLiteral("/a.zip");
    // Taking the time before and after the write through the same horaDos conversion brackets the
    // stamp, whatever rounding the conversion applies.
    const quint32 antes = instante(OdsWriter::horaDos(QDateTime::currentDateTime()));
    // Preset so the check below shows that a successful write leaves the error string as it was.
    QString erro = QStringLiteral("intocado");
    ASSERT_TRUE(OdsWriter::writeZip(caminho, entradas, &erro));
    const quint32 depois = instante(OdsWriter::horaDos(QDateTime::currentDateTime()));
    EXPECT_EQ(erro, QStringLiteral("intocado"));

    const QByteArray z = leitores::lerBytes(caminho);
    ASSERT_GE(z.size(), 22);
    // Time and date come from the first local header; every later header, local and central, must
    // repeat them exactly.
    const std::uint16_t hora = u16(z, 10);
    const std::uint16_t data = u16(z, 12);
    EXPECT_GE(quint32(data) << 16 | hora, antes);
    EXPECT_LE(quint32(data) << 16 | hora, depois);

    std::vector<std::uint32_t> offsets;
    qsizetype pos = 0;
    for (const auto& [nome, dados] : esperadas) {
        SCOPED_TRACE(nome.toStdString());
        const QByteArray n = nome.toUtf8();
        // 0x0800 is general-purpose bit 11 (UTF-8 names); no other flag bit may be set, so there
        // is no data descriptor.
        const std::uint16_t flags = nome == acentuado ? 0x0800 : 0;
        // Stops before u16/u32 read past the end of a truncated archive.
        ASSERT_LE(pos + 30 + n.size() + dados.size(), z.size());
        offsets.push_back(std::uint32_t(pos));
        EXPECT_EQ(u32(z, pos), 0x04034B50u);
        EXPECT_EQ(u16(z, pos + 4), 20);
        EXPECT_EQ(u16(z, pos + 6), flags);
        EXPECT_EQ(u16(z, pos + 8), 0);
        EXPECT_EQ(u16(z, pos + 10), hora);
        EXPECT_EQ(u16(z, pos + 12), data);
        // Bytes are stored, so the compressed size at 18 and the uncompressed size at 22 both
        // equal the data length.
        EXPECT_EQ(u32(z, pos + 14), crcZlib(dados));
        EXPECT_EQ(u32(z, pos + 18), std::uint32_t(dados.size()));
        EXPECT_EQ(u32(z, pos + 22), std::uint32_t(dados.size()));
        // Length in UTF-8 bytes, not characters: "pasta/ação é.txt" has 16 characters but 19
        // bytes, because ç, ã and é take two bytes each.
        EXPECT_EQ(u16(z, pos + 26), n.size());
        EXPECT_EQ(u16(z, pos + 28), 0);
        EXPECT_EQ(z.mid(pos + 30, n.size()), n);
        EXPECT_EQ(z.mid(pos + 30 + n.size(), dados.size()), dados);
        // The next header starts right after the data, for example 30 + 8 + 1 = 39 after
        // "mimetype" with its one byte.
        pos += 30 + n.size() + dados.size();
    }
    // The central directory begins right after the last entry's data.
    const qsizetype diretorio = pos;
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        const auto& [nome, dados] = esperadas[i];
        SCOPED_TRACE(nome.toStdString());
        const QByteArray n = nome.toUtf8();
        ASSERT_LE(pos + 46 + n.size(), z.size());
        EXPECT_EQ(u32(z, pos), 0x02014B50u);
        EXPECT_EQ(u16(z, pos + 4), 20);
        // Bytes 4 and 6 are "version made by" and "version needed", both 20.
        EXPECT_EQ(u16(z, pos + 6), 20);
        EXPECT_EQ(u16(z, pos + 8), nome == acentuado ? 0x0800 : 0);
        EXPECT_EQ(u16(z, pos + 10), 0);
        EXPECT_EQ(u16(z, pos + 12), hora);
        EXPECT_EQ(u16(z, pos + 14), data);
        EXPECT_EQ(u32(z, pos + 16), crcZlib(dados));
        EXPECT_EQ(u32(z, pos + 20), std::uint32_t(dados.size()));
        EXPECT_EQ(u32(z, pos + 24), std::uint32_t(dados.size()));
        EXPECT_EQ(u16(z, pos + 28), n.size());
        // Offsets 30 to 36 hold extra length, comment length, starting disk and internal
        // attributes, all expected to be zero.
        for (int campo = 30; campo < 38; campo += 2)
            EXPECT_EQ(u16(z, pos + campo), 0) << "offset " << campo;
        EXPECT_EQ(u32(z, pos + 38), 0u);
        // Each central record must point back at the offset where its local header was found in
        // the first loop.
        EXPECT_EQ(u32(z, pos + 42), offsets[i]);
        EXPECT_EQ(z.mid(pos + 46, n.size()), n);
        pos += 46 + n.size();
    }
    // The end record must be the final 22 bytes, which means the archive has no comment.
    ASSERT_EQ(pos + 22, z.size());
    EXPECT_EQ(u32(z, pos), 0x06054B50u);
    EXPECT_EQ(u16(z, pos + 4), 0);
    EXPECT_EQ(u16(z, pos + 6), 0);
    EXPECT_EQ(u16(z, pos + 8), esperadas.size());
    EXPECT_EQ(u16(z, pos + 10), esperadas.size());
    // Directory size and offset are derived from where the loops actually found the records, not
    // from a formula.
    EXPECT_EQ(u32(z, pos + 12), std::uint32_t(pos - diretorio));
    EXPECT_EQ(u32(z, pos + 16), std::uint32_t(diretorio));
    EXPECT_EQ(u16(z, pos + 20), 0);
}

TEST(ZipArquivo, LeitoresReaisLeemOQueFoiGravado)
{
    const Entradas entradas{
        {QStringLiteral("mimetype"), QByteArray("application/x-teste")},
        {QStringLiteral("vazio"), QByteArray()},
        {QStringLiteral("binário/ção 😀.bin"), aleatorios(100000, 11)},
        {QStringLiteral("a/b/c.xml"), QByteArray("<a>&amp;</a>\r\n")},
        {QStringLiteral("um"), QByteArray("1")},
    };
    const QString caminho = leitores::novaPasta() + QStringLiteral("/reais.zip");
    ASSERT_TRUE(OdsWriter::writeZip(caminho, entradas, nullptr));

    // unzip -t verifies every entry's CRC and exits with 0 only when all of them pass.
    const leitores::Processo t = leitores::executar(QStringLiteral("unzip"), {"-t", caminho});
    ASSERT_TRUE(t.iniciou) << "unzip is missing: run scripts/setup";
    EXPECT_EQ(t.codigo, 0) << t.saida.toStdString() << t.erros.toStdString();

    QString erro;
    const auto lido = leitores::python(QStringLiteral("zip"), caminho, &erro);
    ASSERT_TRUE(lido) << erro.toStdString();
    // A null "defeito" means the helper's reader found no fault in the archive.
    EXPECT_TRUE((*lido)[QStringLiteral("defeito")].isNull());
    const QJsonArray lidas = (*lido)[QStringLiteral("entradas")].toArray();
    ASSERT_EQ(lidas.size(), qsizetype(entradas.size()));
    const QDateTime agora = QDateTime::currentDateTime();
    for (qsizetype i = 0; i < lidas.size(); ++i) {
        const QJsonObject e = lidas[i].toObject();
        SCOPED_TRACE(entradas[std::size_t(i)].first.toStdString());
        EXPECT_EQ(e[QStringLiteral("nome")].toString(), entradas[std::size_t(i)].first);
        EXPECT_EQ(leitores::dadosDaEntrada(*lido, entradas[std::size_t(i)].first),
            entradas[std::size_t(i)].second);
        EXPECT_EQ(e[QStringLiteral("metodo")].toInt(), 0);
        EXPECT_EQ(e[QStringLiteral("extra")].toInt(), 0);
        const QJsonArray quando = e[QStringLiteral("quando")].toArray();
        ASSERT_EQ(quando.size(), 6);
        const QDateTime gravado(QDate(quando[0].toInt(), quando[1].toInt(), quando[2].toInt()),
            QTime(quando[3].toInt(), quando[4].toInt(), quando[5].toInt()));
        // Allows two minutes between the stamp the reader decodes and now, which absorbs the
        // two-second resolution of DOS time and the test's run time.
        EXPECT_LE(std::abs(gravado.secsTo(agora)), 120);
    }
}

TEST(Crc32, ExemploDoFormatoEZlibComoOraculo)
{
    // 0xCBF43926 is the standard CRC-32 check value for "123456789"; an empty input leaves the CRC
    // at 0.
    EXPECT_EQ(OdsWriter::crc32(QByteArrayView("123456789")), 0xCBF43926u);
    EXPECT_EQ(OdsWriter::crc32(QByteArrayView()), 0u);
    // The sizes sit on both sides of multiples of 8 and 64, plus one large buffer.
    for (qsizetype n : {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 1 << 20}) {
        SCOPED_TRACE(n);
        const QByteArray b = aleatorios(n, quint32(n));
        EXPECT_EQ(OdsWriter::crc32(b), crcZlib(b));
        // Summed in two pieces at an odd split, so the eight-byte steps fall out of line.
        const qsizetype corte = n / 3;
        // The second argument continues from the CRC of the first piece; for n = 1 the cut is 0,
        // so the first piece is empty.
        EXPECT_EQ(OdsWriter::crc32(QByteArrayView(b).sliced(corte),
                      OdsWriter::crc32(QByteArrayView(b).first(corte))),
            crcZlib(b));
    }
}

TEST(HoraDos, ExemploELimitesDoFormato)
{
    struct Caso {
        const char* nome;
        QDateTime quando;
        std::uint16_t hora, data;
    };
    // The example packs hour 14 << 11 | minute 37 << 5 | 59 / 2 = 0x74BD and (2024 - 1980) << 9 |
    // month 3 << 5 | day 5 = 0x5865. Earlier times and invalid ones clamp to 1980-01-01 00:00
    // (0x0000, 0x0021). Later times clamp to 2107-12-31 23:59:58 (0xBF7D, 0xFF9F).
    const Caso casos[] = {
        {"exemplo", QDateTime(QDate(2024, 3, 5), QTime(14, 37, 59)), 0x74BD, 0x5865},
        {"primeiro instante", QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 0x0000, 0x0021},
        {"antes de 1980", QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59)), 0x0000, 0x0021},
        {"muito antes", QDateTime(QDate(1066, 10, 14), QTime(9, 0, 0)), 0x0000, 0x0021},
        {"último dia", QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)), 0xBF7D, 0xFF9F},
        {"depois de 2107", QDateTime(QDate(2108, 1, 1), QTime(0, 0, 0)), 0xBF7D, 0xFF9F},
        {"inválido", QDateTime(), 0x0000, 0x0021},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const OdsWriter::HoraDos h = OdsWriter::horaDos(c.quando);
        EXPECT_EQ(h.hora, c.hora);
        EXPECT_EQ(h.data, c.data);
    }
}

// Data past 4 GiB is only mapped, never touched: the writer must refuse before reading it.
class MemoriaReservada {
public:
    explicit MemoriaReservada(std::size_t n) : n_(n)
    {
        // Anonymous, read-only and MAP_NORESERVE: 4 GiB of address space without committing
        // memory. On failure p_ is MAP_FAILED, which ok() reports.
        p_ = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~MemoriaReservada()
    {
        if (p_ != MAP_FAILED)
            munmap(p_, n_);
    }
    bool ok() const { return p_ != MAP_FAILED; }
    QByteArray bytes(qsizetype n) const
    {
        // fromRawData wraps the mapping without copying, so the returned array must not outlive
        // this object.
        return QByteArray::fromRawData(static_cast<const char*>(p_), n);
    }

private:
    std::size_t n_;
    void* p_;
};

TEST(ZipArquivo, RecusaOQueNaoCabeNosCamposDoFormato)
{
    const QString pasta = leitores::novaPasta();
    // A refusal must return false, give the exact limits message and leave no file at the path.
    const auto recusa = [&](const char* nome, const Entradas& entradas) {
        SCOPED_TRACE(nome);
        const QString caminho = pasta + QStringLiteral("/recusado.zip");
        QString erro;
        EXPECT_FALSE(OdsWriter::writeZip(caminho, entradas, &erro));
        EXPECT_EQ(erro,
            QStringLiteral("O arquivo excede os limites do formato ZIP (4 GiB, 65.535 "
                           "entradas ou nomes de 65.535 bytes)."));
        EXPECT_FALSE(QFileInfo::exists(caminho));
    };
    // Info-ZIP truncates names past its own limit, so zipfile checks the archives accepted here.
    const auto aceita = [&](const char* nome, const Entradas& entradas) {
        SCOPED_TRACE(nome);
        const QString caminho = pasta + QStringLiteral("/aceito.zip");
        QString erro;
        ASSERT_TRUE(OdsWriter::writeZip(caminho, entradas, &erro)) << erro.toStdString();
        const auto lido = leitores::python(QStringLiteral("zip"), caminho, &erro);
        ASSERT_TRUE(lido) << erro.toStdString();
        EXPECT_TRUE((*lido)[QStringLiteral("defeito")].isNull());
        const QJsonArray lidas = (*lido)[QStringLiteral("entradas")].toArray();
        ASSERT_EQ(lidas.size(), qsizetype(entradas.size()));
        EXPECT_EQ(lidas.last()[QStringLiteral("nome")].toString(), entradas.back().first);
    };
    Entradas muitas;
    // 65535 is the largest count a 16-bit field holds, so this archive must still be written and
    // pass unzip's quiet test.
    for (int i = 0; i < 65535; ++i)
        muitas.emplace_back(QString::number(i), QByteArray());
    {
        const QString caminho = pasta + QStringLiteral("/muitas.zip");
        ASSERT_TRUE(OdsWriter::writeZip(caminho, muitas, nullptr));
        const leitores::Processo t = leitores::executar(QStringLiteral("unzip"), {"-tqq", caminho});
        EXPECT_EQ(t.codigo, 0) << t.saida.toStdString() << t.erros.toStdString();
    }
    // One more entry makes 65536, which no longer fits the field.
    muitas.emplace_back(QStringLiteral("uma a mais"), QByteArray());
    recusa("65.536 entradas", muitas);

    aceita("nome de 65.535 bytes", {{QString(65535, QLatin1Char('n')), QByteArray("x")}});
    recusa("nome de 65.536 bytes", {{QString(65536, QLatin1Char('n')), QByteArray("x")}});
    // 32768 copies of é are 32768 characters but 65536 UTF-8 bytes, so the byte limit applies, not
    // the character count.
    recusa("nome de 65.536 bytes em UTF-8", {{QString(32768, QChar(0xE9)), QByteArray("x")}});

    // 1 << 32 bytes is 4 GiB, one past the largest value of a 32-bit size field.
    const MemoriaReservada grande(std::size_t(1) << 32);
    ASSERT_TRUE(grande.ok());
    recusa("uma entrada de 4 GiB", {{QStringLiteral("g"), grande.bytes(qsizetype(1) << 32)}});
    const QByteArray metade = grande.bytes(qsizetype(1) << 31);
    // Each half fits in 32 bits, but together they push offsets past 4 GiB; both entries share the
    // same mapped memory.
    recusa("duas de 2 GiB", {{QStringLiteral("a"), metade}, {QStringLiteral("b"), metade}});
}

TEST(ZipArquivo, PastaInexistenteOuDiretorio)
{
    const QString pasta = leitores::novaPasta();
    const Entradas entradas{{QStringLiteral("a"), QByteArray("1")}};
    // One path has a missing parent folder; the other is an existing directory. Both must fail at
    // creation, with or without an error pointer.
    for (const QString& caminho : {pasta + QStringLiteral("/nao/existe/a.zip"), pasta}) {
        SCOPED_TRACE(caminho.toStdString());
        QString erro;
        EXPECT_FALSE(OdsWriter::writeZip(caminho, entradas, &erro));
        EXPECT_TRUE(erro.startsWith(kPrefixoCriar)) << erro.toStdString();
        EXPECT_GT(erro.size(), kPrefixoCriar.size());
        EXPECT_FALSE(OdsWriter::writeZip(caminho, entradas, nullptr));
    }
    // A failed write must not create the missing parent folders.
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/nao")));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
}

// A file-size limit cuts the archive short at several points: nothing is reported as written, the
// file that was there before keeps its bytes, a new name is not left behind, and no temporary file
// stays in the folder.
TEST(ZipArquivo, DiscoCheioNuncaViraSucesso)
{
    const Entradas entradas{{QStringLiteral("grande"), aleatorios(300000, 3)},
        {QStringLiteral("pequeno"), QByteArray("fim")}};
    // Local headers, the central records and the end record add up to 300036 + 40 + 52 + 53 + 22 =
    // 300203 bytes.
    const std::uint64_t tamanho = 30 + 6 + 300000 + 30 + 7 + 3 + 46 + 6 + 46 + 7 + 22;
    // The limits cut the write at the very start, inside the large entry, halfway, just before the
    // end record and one byte short.
    for (std::uint64_t limite :
        {std::uint64_t(0), std::uint64_t(4096), tamanho / 2, tamanho - 22, tamanho - 1}) {
        for (bool existia : {true, false}) {
            SCOPED_TRACE(
                testing::Message() << "limite " << limite << (existia ? " sobre antigo" : ""));
            const QString pasta = leitores::novaPasta();
            const QString caminho = pasta + QStringLiteral("/cheio.zip");
            if (existia) {
                ASSERT_TRUE(leitores::gravarBytes(caminho, "conteúdo antigo"));
            }
            const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(limite,
                [&](QString* erro) { return OdsWriter::writeZip(caminho, entradas, erro); });
            ASSERT_TRUE(r.terminou);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.erro, erroAoGravar(caminho));
            if (existia) {
                EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("conteúdo antigo"));
            }
            // Hidden files are listed too, so a dot-named temporary file left behind would fail
            // the check.
            const QStringList restos = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(restos, existia ? QStringList{QStringLiteral("cheio.zip")} : QStringList{});
        }
    }
    // With room for exactly the archive, the same child succeeds: the limit is what failed above.
    const QString caminho = leitores::novaPasta() + QStringLiteral("/cabe.zip");
    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(
        tamanho, [&](QString* erro) { return OdsWriter::writeZip(caminho, entradas, erro); });
    ASSERT_TRUE(r.terminou);
    EXPECT_TRUE(r.ok) << r.erro.toStdString();
    // The exact size confirms the total computed above.
    EXPECT_EQ(QFileInfo(caminho).size(), qint64(tamanho));
}

// Written whole but unable to take the old file's place (a name at the length limit leaves the
// atomic save no room for its temporary name on Linux): the file was not created, and the
// message names it and says why; the old file keeps its bytes.
TEST(ZipArquivo, SemLugarParaOArquivoNovoDizQualEPorque)
{
    const QString pasta = leitores::novaPasta();
    // A 250-character file name; the existing file must keep its bytes after the failed save.
    const QString longo = QDir(pasta).filePath(QString(250, QLatin1Char('c')));
    ASSERT_TRUE(leitores::gravarBytes(longo, "anterior"));
    QString erro;
    EXPECT_FALSE(OdsWriter::writeZip(longo, {{QStringLiteral("a"), QByteArray("1")}}, &erro));
    EXPECT_EQ(erro,
        kPrefixoCriar + QDir::toNativeSeparators(longo)
            + QStringLiteral(" (erro do sistema de arquivos)"));
    EXPECT_EQ(leitores::lerBytes(longo), QByteArray("anterior"));
    // Only the earlier file may remain, with no temporary file beside it.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The extractor's save checks every write: an entry that cannot reach the file (the child's
// files may not pass 64 KiB) fails with its message and leaves the earlier file of its name.
TEST(Extracao, GravacaoQueFalhaNaoEDadaComoFeita)
{
    const QString pasta = leitores::novaPasta();
    // 300000 bytes, mostly 'z' with a letter every seventh byte, far past the 64 KiB limit the
    // extraction runs under.
    QByteArray grande(300000, 'z');
    for (int i = 0; i < grande.size(); i += 7)
        grande[i] = char('a' + i % 23);
    const QString zip = pasta + QStringLiteral("/entrada.zip");
    ASSERT_TRUE(OdsWriter::writeZip(zip,
        {{QStringLiteral("pequeno.txt"), "ok"}, {QStringLiteral("grande.bin"), grande}}, nullptr));
    const QByteArray bytes = leitores::lerBytes(zip);
    const QString destino = pasta + QStringLiteral("/destino");
    ASSERT_TRUE(QDir().mkpath(destino));
    // A file already named grande.bin, which the failed extraction must leave unchanged.
    ASSERT_TRUE(leitores::gravarBytes(destino + QStringLiteral("/grande.bin"), "anterior"));

    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(65536, [&](QString* e) {
        QList<QString> gravados;
        return OdsWriter::extractZipToDir(bytes, destino, {}, &gravados, e);
    });
    ASSERT_TRUE(r.terminou);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QStringLiteral("falha ao descomprimir: grande.bin")); // a short write
    EXPECT_EQ(leitores::lerBytes(destino + QStringLiteral("/grande.bin")), QByteArray("anterior"));
    // pequeno.txt is small enough to be written before the large entry fails, and it stays.
    EXPECT_EQ(leitores::lerBytes(destino + QStringLiteral("/pequeno.txt")), QByteArray("ok"));
}

// With the time stamp given, the same entries give the same bytes.
TEST(Gravacao, MesmaHoraMesmosBytes)
{
    const QString pasta = leitores::novaPasta();
    // Passing the same time to both calls removes the clock from the output, so any difference in
    // the bytes would come from the writer itself.
    const QDateTime quando(QDate(2031, 12, 31), QTime(23, 59, 58));
    const Entradas entradas{
        {QStringLiteral("mimetype"), "application/zip"}, {QStringLiteral("ação.txt"), "conteúdo"}};
    ASSERT_TRUE(OdsWriter::writeZip(pasta + QStringLiteral("/a.zip"), entradas, nullptr, quando));
    ASSERT_TRUE(OdsWriter::writeZip(pasta + QStringLiteral("/b.zip"), entradas, nullptr, quando));
    EXPECT_EQ(leitores::lerBytes(pasta + QStringLiteral("/a.zip")),
        leitores::lerBytes(pasta + QStringLiteral("/b.zip")));
    ASSERT_TRUE(OdsWriter::writeSpreadsheet(pasta + QStringLiteral("/a.ods"),
        {{QStringLiteral("Folha"), {{QStringLiteral("x")}}}}, nullptr, quando));
    ASSERT_TRUE(OdsWriter::writeSpreadsheet(pasta + QStringLiteral("/b.ods"),
        {{QStringLiteral("Folha"), {{QStringLiteral("x")}}}}, nullptr, quando));
    EXPECT_EQ(leitores::lerBytes(pasta + QStringLiteral("/a.ods")),
        leitores::lerBytes(pasta + QStringLiteral("/b.ods")));
}

} // namespace
