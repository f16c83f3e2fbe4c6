#include "OdsWriter.h"

#include "Gravacao.h"

#include <QTime>
#include <array>

namespace OdsWriter {
namespace {

struct ZipEntry {
    QString name;
    QByteArray data;
    std::uint32_t crc = 0;
    std::uint32_t offset = 0;
};

// Readers take 0xFFFFFFFF and 0xFFFF as "look in the ZIP64 record", which this writer never
// writes, so every field stays below them.
constexpr std::uint64_t kMaxArchiveSize = 0xFFFFFFFEu;
constexpr std::size_t kMaxEntries = 0xFFFF;
constexpr qsizetype kMaxNameBytes = 0xFFFF;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;

const QString kErroLimites = QStringLiteral(
    "O arquivo excede os limites do formato ZIP (4 GiB, 65.535 entradas ou nomes de "
    "65.535 bytes).");

// Slicing by eight: table[k][b] is the CRC register after byte b followed by k zero bytes, so
// eight bytes are folded with eight lookups instead of a chain of eight dependent ones.
using TabelaCrc = std::array<std::array<std::uint32_t, 256>, 8>;

TabelaCrc montarTabelaCrc()
{
    TabelaCrc t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

const TabelaCrc& crc32Table()
{
    static const TabelaCrc tabela = montarTabelaCrc();
    return tabela;
}

void poe16(QByteArray& saida, std::uint16_t v)
{
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    saida.append(b, 2);
}

void poe32(QByteArray& saida, std::uint32_t v)
{
    const char b[4]
        = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    saida.append(b, 4);
}

bool soAscii(const QByteArray& nome)
{
    for (char c : nome)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The fields that the local and the central header share, from the flags to the extra-field
// length: stored, one time for all entries, no extra field.
void poeCamposComuns(
    QByteArray& saida, const QByteArray& nome, const HoraDos& hora, const ZipEntry& e)
{
    poe16(saida, soAscii(nome) ? 0 : kUtf8NameFlag);
    poe16(saida, 0);
    poe16(saida, hora.hora);
    poe16(saida, hora.data);
    poe32(saida, e.crc);
    poe32(saida, std::uint32_t(e.data.size()));
    poe32(saida, std::uint32_t(e.data.size()));
    poe16(saida, std::uint16_t(nome.size()));
    poe16(saida, 0);
}

void falhar(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
}

bool writeEntries(
    const QString& caminho, std::vector<ZipEntry>& entries, QString* erro, const QDateTime& quando)
{
    std::vector<QByteArray> nomes;
    nomes.reserve(entries.size());
    std::uint64_t total = 22;
    bool cabe = entries.size() <= kMaxEntries;
    for (const ZipEntry& e : entries) {
        nomes.push_back(e.name.toUtf8());
        const auto n = std::uint64_t(nomes.back().size());
        cabe = cabe && nomes.back().size() <= kMaxNameBytes;
        total += 30 + n + std::uint64_t(e.data.size()) + 46 + n;
    }
    if (!cabe || total > kMaxArchiveSize) {
        falhar(erro, kErroLimites);
        return false;
    }

    GravacaoSegura arquivo(caminho);
    if (!arquivo.abrir()) {
        falhar(erro, arquivo.erroAoCriar());
        return false;
    }

    // Headers and small entries gather in a staging buffer; a large entry goes to the file from
    // its own bytes, so that no second copy of the archive is ever held. The save is atomic, so
    // the end record exists on disk only once everything before it was written.
    constexpr qsizetype kLote = 1 << 16;
    QByteArray lote;
    lote.reserve(2 * kLote);
    const auto despeja = [&] {
        arquivo.gravar(lote);
        lote.resize(0);
    };

    const HoraDos hora = horaDos(quando);
    std::uint32_t posicao = 0;
    for (std::size_t i = 0; i < entries.size() && arquivo.ok(); ++i) {
        ZipEntry& e = entries[i];
        const QByteArray& nome = nomes[i];
        e.crc = crc32(e.data);
        e.offset = posicao;
        poe32(lote, 0x04034B50u);
        poe16(lote, 20);
        poeCamposComuns(lote, nome, hora, e);
        lote.append(nome);
        if (e.data.size() >= kLote) {
            despeja();
            arquivo.gravar(e.data);
        } else {
            lote.append(e.data);
        }
        if (lote.size() >= kLote)
            despeja();
        posicao += std::uint32_t(30 + nome.size() + e.data.size());
    }
    const std::uint32_t inicioDiretorio = posicao;
    for (std::size_t i = 0; i < entries.size() && arquivo.ok(); ++i) {
        const ZipEntry& e = entries[i];
        const QByteArray& nome = nomes[i];
        poe32(lote, 0x02014B50u);
        poe16(lote, 20);
        poe16(lote, 20);
        poeCamposComuns(lote, nome, hora, e);
        poe16(lote, 0);
        poe16(lote, 0);
        poe16(lote, 0);
        poe32(lote, 0);
        poe32(lote, e.offset);
        lote.append(nome);
        if (lote.size() >= kLote)
            despeja();
        posicao += std::uint32_t(46 + nome.size());
    }
    poe32(lote, 0x06054B50u);
    poe16(lote, 0);
    poe16(lote, 0);
    poe16(lote, std::uint16_t(entries.size()));
    poe16(lote, std::uint16_t(entries.size()));
    poe32(lote, posicao - inicioDiretorio);
    poe32(lote, inicioDiretorio);
    poe16(lote, 0);
    despeja();

    if (!arquivo.concluir()) {
        falhar(erro, kErroGravarArquivo);
        return false;
    }
    return true;
}

} // namespace

std::uint32_t crc32(QByteArrayView dados, std::uint32_t crc)
{
    const TabelaCrc& t = crc32Table();
    auto p = reinterpret_cast<const unsigned char*>(dados.data());
    qsizetype n = dados.size();
    std::uint32_t c = ~crc;
    while (n >= 8) {
        const std::uint32_t a = c
            ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                | std::uint32_t(p[3]) << 24);
        c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24]
            ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    // The plain form: one lookup per byte.
    while (n-- > 0)
        c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
    return ~c;
}

HoraDos horaDos(const QDateTime& quando)
{
    QDate dia = quando.date();
    QTime hora = quando.time();
    if (!quando.isValid() || dia.year() < 1980) {
        dia = QDate(1980, 1, 1);
        hora = QTime(0, 0, 0);
    } else if (dia.year() > 2107) {
        dia = QDate(2107, 12, 31);
        hora = QTime(23, 59, 58);
    }
    HoraDos h;
    h.hora = std::uint16_t(hora.hour() << 11 | hora.minute() << 5 | hora.second() / 2);
    h.data = std::uint16_t((dia.year() - 1980) << 9 | dia.month() << 5 | dia.day());
    return h;
}

bool writeZip(const QString& caminho, const std::vector<std::pair<QString, QByteArray>>& entradas,
    QString* erro, const QDateTime& quando)
{
    std::vector<ZipEntry> entries;
    entries.reserve(entradas.size());
    const QString mimetype = QStringLiteral("mimetype");
    for (const auto& [nome, dados] : entradas)
        if (nome == mimetype)
            entries.push_back({nome, dados});
    for (const auto& [nome, dados] : entradas)
        if (nome != mimetype)
            entries.push_back({nome, dados});
    return writeEntries(caminho, entries, erro, quando);
}

} // namespace OdsWriter
