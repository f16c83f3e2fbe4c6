#include "OdsWriter.h"

#include "Gravacao.h"
#include "Pacote.h"

#include <QTime>
#include <array>

namespace OdsWriter {
namespace {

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

// What the central directory needs of an entry once it is written.
struct Gravada {
    std::uint32_t crc = 0;
    std::uint32_t tamanho = 0;
    std::uint32_t offset = 0;
};

// CRC-32 and the two sizes, in the order both headers hold them.
void poeCrcETamanhos(QByteArray& saida, const Gravada& e)
{
    poe32(saida, e.crc);
    poe32(saida, e.tamanho);
    poe32(saida, e.tamanho);
}

// The fields that the local and the central header share, from the flags to the extra-field
// length: stored, one time for all entries, no extra field.
void poeCamposComuns(
    QByteArray& saida, const QByteArray& nome, const HoraDos& hora, const Gravada& e)
{
    poe16(saida, soAscii(nome) ? 0 : kUtf8NameFlag);
    poe16(saida, 0);
    poe16(saida, hora.hora);
    poe16(saida, hora.data);
    poeCrcETamanhos(saida, e);
    poe16(saida, std::uint16_t(nome.size()));
    poe16(saida, 0);
}

// Where the CRC-32 sits in a local header.
constexpr qsizetype kPosicaoDoCrc = 14;

void falhar(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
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
    std::vector<Pacote::Entrada> ordem;
    ordem.reserve(entradas.size());
    const auto poe = [&ordem](const QString& nome, const QByteArray& dados) {
        ordem.push_back({nome, std::uint64_t(dados.size()),
            [&dados](Pacote::Saida& s) { s.poe(QByteArrayView(dados)); }});
    };
    const QString mimetype = QStringLiteral("mimetype");
    for (const auto& [nome, dados] : entradas)
        if (nome == mimetype)
            poe(nome, dados);
    for (const auto& [nome, dados] : entradas)
        if (nome != mimetype)
            poe(nome, dados);
    return Pacote::gravarZip(caminho, ordem, erro, quando);
}

} // namespace OdsWriter

namespace Pacote {

std::uint64_t tamanhoDoArquivo(const std::vector<Entrada>& entradas)
{
    std::uint64_t total = 22;
    for (const Entrada& e : entradas)
        total += 30 + 46 + 2 * std::uint64_t(e.nome.toUtf8().size()) + e.tamanho;
    return total;
}

namespace {

using namespace OdsWriter;

// Headers and small entries gather in a batch; a large entry goes to the file in pieces as it is
// made, after the batch before it. The save is atomic, so the end record exists on disk only
// once everything before it was written.
class Lote {
public:
    explicit Lote(GravacaoSegura& arquivo) : arquivo_(arquivo) { bytes.reserve(2 * kCheio); }

    QByteArray bytes;

    // Where the next byte of the batch goes in the file.
    std::uint64_t posicao() const { return noArquivo_ + std::uint64_t(bytes.size()); }

    void despejar()
    {
        arquivo_.gravar(bytes);
        noArquivo_ += std::uint64_t(bytes.size());
        bytes.resize(0);
    }

    void despejarSeCheio()
    {
        if (bytes.size() >= kCheio)
            despejar();
    }

    // A piece of a large entry, written after the batch before it.
    void gravarPedaco(QByteArrayView pedaco)
    {
        despejar();
        arquivo_.gravar(pedaco);
        noArquivo_ += std::uint64_t(pedaco.size());
    }

    // `campos` over the bytes at `posicao` in the header that begins at `inicio` in the file: in
    // the batch while the header is still in it, in the file once it left.
    void corrigir(std::uint64_t inicio, qsizetype posicao, const QByteArray& campos)
    {
        if (inicio >= noArquivo_)
            bytes.replace(qsizetype(inicio - noArquivo_) + posicao, campos.size(), campos);
        else
            arquivo_.regravar(qint64(inicio) + posicao, campos);
    }

private:
    static constexpr qsizetype kCheio = 1 << 16;
    GravacaoSegura& arquivo_;
    std::uint64_t noArquivo_ = 0; // bytes before the batch
};

// The entries' names in UTF-8 into `nomes`; false when the archive would not fit the format.
bool nomesQueCabem(const std::vector<Entrada>& entradas, std::vector<QByteArray>& nomes)
{
    nomes.reserve(entradas.size());
    bool cabe = entradas.size() <= kMaxEntries;
    for (const Entrada& e : entradas) {
        nomes.push_back(e.nome.toUtf8());
        cabe = cabe && nomes.back().size() <= kMaxNameBytes;
    }
    return cabe && tamanhoDoArquivo(entradas) <= kMaximoDoArquivo;
}

// Each entry's local header and data, in order, until the file fails. False when an entry wrote
// more than its promised size, which would overrun the fields the archive was checked against.
bool gravarEntradas(Lote& lote, GravacaoSegura& arquivo, const std::vector<Entrada>& entradas,
    const std::vector<QByteArray>& nomes, const HoraDos& hora, std::vector<Gravada>& gravadas)
{
    std::uint32_t crc = 0;
    Saida dados([&](QByteArrayView pedaco) {
        crc = crc32(pedaco, crc);
        lote.gravarPedaco(pedaco);
        return arquivo.ok();
    });
    gravadas.reserve(entradas.size());
    for (std::size_t i = 0; i < entradas.size() && arquivo.ok(); ++i) {
        const QByteArray& nome = nomes[i];
        Gravada g;
        const std::uint64_t inicio = lote.posicao();
        g.offset = std::uint32_t(inicio);
        poe32(lote.bytes, 0x04034B50u);
        poe16(lote.bytes, 20);
        poeCamposComuns(lote.bytes, nome, hora, g); // CRC and sizes are filled in below
        lote.bytes.append(nome);

        crc = 0;
        const std::uint64_t antes = dados.total();
        entradas[i].gravar(dados);
        const QByteArrayView resto = dados.tirarPendentes();
        const std::uint64_t tamanho = dados.total() - antes;
        const bool excedeu = tamanho > entradas[i].tamanho;
        g.crc = crc32(resto, crc);
        g.tamanho = std::uint32_t(tamanho);
        QByteArray campos;
        poeCrcETamanhos(campos, g);
        lote.corrigir(inicio, kPosicaoDoCrc, campos);
        lote.bytes.append(resto.data(), resto.size());
        lote.despejarSeCheio();
        gravadas.push_back(g);
        if (excedeu)
            return false;
    }
    return true;
}

// The central directory, one record per entry written, and the end record after it.
void gravarDiretorio(Lote& lote, const GravacaoSegura& arquivo,
    const std::vector<QByteArray>& nomes, const HoraDos& hora, const std::vector<Gravada>& gravadas)
{
    const std::uint64_t inicioDiretorio = lote.posicao();
    for (std::size_t i = 0; i < gravadas.size() && arquivo.ok(); ++i) {
        const QByteArray& nome = nomes[i];
        poe32(lote.bytes, 0x02014B50u);
        poe16(lote.bytes, 20);
        poe16(lote.bytes, 20);
        poeCamposComuns(lote.bytes, nome, hora, gravadas[i]);
        poe16(lote.bytes, 0);
        poe16(lote.bytes, 0);
        poe16(lote.bytes, 0);
        poe32(lote.bytes, 0);
        poe32(lote.bytes, gravadas[i].offset);
        lote.bytes.append(nome);
        lote.despejarSeCheio();
    }
    const std::uint64_t tamanhoDiretorio = lote.posicao() - inicioDiretorio;
    poe32(lote.bytes, 0x06054B50u);
    poe16(lote.bytes, 0);
    poe16(lote.bytes, 0);
    poe16(lote.bytes, std::uint16_t(nomes.size()));
    poe16(lote.bytes, std::uint16_t(nomes.size()));
    poe32(lote.bytes, std::uint32_t(tamanhoDiretorio));
    poe32(lote.bytes, std::uint32_t(inicioDiretorio));
    poe16(lote.bytes, 0);
    lote.despejar();
}

} // namespace

bool gravarZip(const QString& caminho, const std::vector<Entrada>& entradas, QString* erro,
    const QDateTime& quando)
{
    std::vector<QByteArray> nomes;
    if (!nomesQueCabem(entradas, nomes)) {
        falhar(erro, kErroLimites);
        return false;
    }
    GravacaoSegura arquivo(caminho);
    if (!arquivo.abrir()) {
        falhar(erro, arquivo.erroAoCriar());
        return false;
    }
    Lote lote(arquivo);
    const HoraDos hora = horaDos(quando);
    std::vector<Gravada> gravadas;
    if (!gravarEntradas(lote, arquivo, entradas, nomes, hora, gravadas)) {
        // Never concluded, so the file is discarded. An entry longer than it promised is the
        // program's fault, not the file's.
        falhar(erro,
            arquivo.ok() ? arquivo.erroAoGravar(QStringLiteral("conteúdo maior que o previsto"))
                         : arquivo.erro());
        return false;
    }
    gravarDiretorio(lote, arquivo, nomes, hora, gravadas);
    if (!arquivo.concluir()) {
        // Written whole but not put in place, the file was not created: the message says so, as
        // when it cannot be opened.
        falhar(erro, arquivo.erro());
        return false;
    }
    return true;
}

} // namespace Pacote
