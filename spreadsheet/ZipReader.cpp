#include "Gravacao.h"
#include "Inflate.h"
#include "OdsWriter.h"

#include <QArrayData>
#include <QFileInfo>
#include <cstring>
#include <map>

namespace OdsWriter {
namespace {

constexpr quint32 kAssinaturaFim = 0x06054B50;
constexpr quint32 kAssinaturaCentral = 0x02014B50;
constexpr quint32 kAssinaturaLocal = 0x04034B50;
constexpr qint64 kTamanhoFim = 22;
constexpr qint64 kTamanhoCentral = 46;
constexpr qint64 kTamanhoLocal = 30;
constexpr qint64 kComentarioMaximo = 65535;
constexpr quint16 kFlagCriptografada = 0x0001;

// What one call may produce. An entry's output must equal its declared size, so the declared
// sizes are checked against these before anything is decoded.
constexpr long long kLimiteEntradaMemoria = 0x10000000; // 256 MiB
constexpr long long kLimiteTotalMemoria = 0x40000000;   // 1 GiB
constexpr long long kLimiteTotalArquivos = 0x200000000; // 8 GiB
// No DEFLATE data expands more than 1032 times (a 258-byte match takes at least two bits).
constexpr long long kExpansaoMaxima = 1032;

// Little-endian fields; a 16-bit field with a byte outside the archive reads as 0.
quint32 le16(const QByteArray& zip, qint64 p)
{
    if (p < 0 || p + 2 > zip.size())
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(zip.constData()) + p;
    return quint32(b[0]) | quint32(b[1]) << 8;
}

quint32 le32(const QByteArray& zip, qint64 p)
{
    return le16(zip, p) | le16(zip, p + 2) << 16;
}

// Position of the end of central directory record, or -1.
qint64 acharFim(const QByteArray& zip)
{
    const qint64 n = zip.size();
    if (n < kTamanhoFim)
        return -1;
    const qint64 ultima = std::max<qint64>(0, n - kTamanhoFim - kComentarioMaximo);
    for (qint64 p = n - kTamanhoFim; p >= ultima; --p)
        if (le32(zip, p) == kAssinaturaFim)
            return p;
    return -1;
}

struct Central {
    QString nome;
    bool nomeComNul = false;
    quint16 flags = 0;
    quint16 metodo = 0;
    quint32 crc = 0;
    qint64 comprimido = 0;
    qint64 original = 0;
    qint64 local = 0;
    qint64 seguinte = 0; // the next central header
};

// False when the header lacks its signature or, with its name, extra field and comment, does not
// end before the end record `fim`: a directory cut short must not borrow the end record's bytes.
bool lerCentral(const QByteArray& zip, qint64 r, qint64 fim, Central& c)
{
    if (r + kTamanhoCentral > fim || le32(zip, r) != kAssinaturaCentral)
        return false;
    c.flags = quint16(le16(zip, r + 8));
    c.metodo = quint16(le16(zip, r + 10));
    c.crc = le32(zip, r + 16);
    c.comprimido = le32(zip, r + 20);
    c.original = le32(zip, r + 24);
    const qint64 tamanhoNome = le16(zip, r + 28);
    c.local = le32(zip, r + 42);
    c.seguinte = r + kTamanhoCentral + tamanhoNome + le16(zip, r + 30) + le16(zip, r + 32);
    if (c.seguinte > fim)
        return false;
    const char* nome = zip.constData() + r + kTamanhoCentral;
    c.nomeComNul = std::memchr(nome, 0, size_t(tamanhoNome)) != nullptr;
    c.nome = QString::fromUtf8(nome, tamanhoNome);
    return true;
}

// The local header and data of one entry: [inicio, fim) in the archive, data from `dados`.
struct Trecho {
    qint64 inicio = 0;
    qint64 dados = 0;
    qint64 fim = 0;
};

// Entries whose bytes are shared with another entry are refused: that is how small archives
// claim to hold far more than they do.
class Ocupacao {
public:
    bool ocupar(const Trecho& t)
    {
        auto depois = trechos_.lower_bound(t.inicio);
        if (depois != trechos_.end() && depois->first < t.fim)
            return false;
        if (depois != trechos_.begin() && std::prev(depois)->second > t.inicio)
            return false;
        trechos_.emplace_hint(depois, t.inicio, t.fim);
        return true;
    }

private:
    std::map<qint64, qint64> trechos_;
};

void relatar(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
}

// A name holding NUL is refused before anything else: it would name a different file.
bool nomeValido(const Central& c, QString* erro)
{
    if (!c.nomeComNul)
        return true;
    QString nome = c.nome;
    relatar(erro,
        QStringLiteral("nome de entrada inválido no zip: ")
            + nome.replace(QChar(0), QChar(0xFFFD)));
    return false;
}

// Checks that hold for every entry whose data is read: its encryption flag, where its
// bytes lie, its method and its declared sizes. `total` gathers the declared sizes of the call.
bool validarEntrada(const QByteArray& zip, const Central& c, Ocupacao& ocupacao,
    long long limiteEntrada, long long& total, long long limiteTotal, Trecho& t, QString* erro)
{
    if (c.flags & kFlagCriptografada) {
        relatar(erro, QStringLiteral("entrada do zip criptografada: ") + c.nome);
        return false;
    }
    const qint64 o = c.local;
    if (o + kTamanhoLocal > zip.size() || le32(zip, o) != kAssinaturaLocal) {
        relatar(erro, QStringLiteral("entrada do zip corrompida: ") + c.nome);
        return false;
    }
    t.inicio = o;
    t.dados = o + kTamanhoLocal + le16(zip, o + 26) + le16(zip, o + 28);
    t.fim = t.dados + c.comprimido;
    if (t.fim > zip.size()) {
        relatar(erro, QStringLiteral("entrada do zip truncada: ") + c.nome);
        return false;
    }
    if (!ocupacao.ocupar(t)) {
        relatar(erro, QStringLiteral("entradas do zip sobrepostas: ") + c.nome);
        return false;
    }
    if (c.metodo != 0 && c.metodo != 8) {
        relatar(erro, QStringLiteral("método de compressão não suportado em ") + c.nome);
        return false;
    }
    if (c.metodo == 0 && c.comprimido != c.original) {
        relatar(erro, QStringLiteral("entrada do zip corrompida: ") + c.nome);
        return false;
    }
    if (c.original > limiteEntrada || total + c.original > limiteTotal) {
        relatar(erro, QStringLiteral("entrada do zip grande demais: ") + c.nome);
        return false;
    }
    if (c.metodo == 8 && c.original > kExpansaoMaxima * c.comprimido) {
        relatar(erro, QStringLiteral("falha ao descomprimir: ") + c.nome);
        return false;
    }
    total += c.original;
    return true;
}

// A copy that reports a failed allocation instead of throwing.
bool copiar(const char* p, qsizetype n, QByteArray& destino)
{
    if (n == 0) {
        destino = QByteArray();
        return true;
    }
    const auto par = QTypedArrayData<char>::allocate(n + 1, QArrayData::KeepSize);
    if (!par.first)
        return false;
    std::memcpy(par.second, p, size_t(n));
    par.second[n] = '\0';
    destino = QByteArray(QByteArray::DataPointer(par.first, par.second, n));
    return true;
}

struct Pendente {
    Central central;
    Trecho trecho;
};

} // namespace

std::vector<std::pair<QString, QByteArray>> readZip(const QByteArray& zip, QString* erro)
{
    const qint64 fim = acharFim(zip);
    if (fim < 0) {
        relatar(erro, QStringLiteral("arquivo .ods/.zip inválido (sem diretório central)"));
        return {};
    }
    const quint32 quantas = le16(zip, fim + 10);
    qint64 r = le32(zip, fim + 16);

    // Every header, place and size is checked before anything is decoded, since a fault anywhere
    // means an empty result.
    std::vector<Pendente> pendentes;
    pendentes.reserve(quantas);
    Ocupacao ocupacao;
    long long total = 0;
    for (quint32 i = 0; i < quantas; ++i) {
        Pendente p;
        if (!lerCentral(zip, r, fim, p.central)) {
            relatar(erro, QStringLiteral("diretório central corrompido"));
            return {};
        }
        if (!nomeValido(p.central, erro))
            return {};
        if (!validarEntrada(zip, p.central, ocupacao, kLimiteEntradaMemoria, total,
                kLimiteTotalMemoria, p.trecho, erro))
            return {};
        r = p.central.seguinte;
        pendentes.push_back(std::move(p));
    }

    std::vector<std::pair<QString, QByteArray>> entradas;
    entradas.reserve(pendentes.size());
    for (const Pendente& p : pendentes) {
        const Central& c = p.central;
        const char* bytes = zip.constData() + p.trecho.dados;
        QByteArray conteudo;
        if (c.metodo == 0) {
            if (!copiar(bytes, qsizetype(c.comprimido), conteudo)) {
                relatar(erro, QStringLiteral("entrada do zip grande demais: ") + c.nome);
                return {};
            }
        } else if (c.original > 0) {
            const QByteArray comprimidos = QByteArray::fromRawData(bytes, qsizetype(c.comprimido));
            conteudo = Inflate::rawDeflate(comprimidos, int(c.original), int(c.original));
            if (conteudo.size() != c.original) {
                relatar(erro, QStringLiteral("falha ao descomprimir: ") + c.nome);
                return {};
            }
        }
        if (crc32(conteudo) != c.crc) {
            relatar(erro, QStringLiteral("CRC-32 incorreto em ") + c.nome);
            return {};
        }
        entradas.emplace_back(c.nome, std::move(conteudo));
    }
    return entradas;
}

QStringList zipEntryNames(const QByteArray& zip)
{
    QStringList nomes;
    const qint64 fim = acharFim(zip);
    if (fim < 0)
        return nomes;
    const quint32 quantas = le16(zip, fim + 10);
    qint64 r = le32(zip, fim + 16);
    for (quint32 i = 0; i < quantas; ++i) {
        Central c;
        if (!lerCentral(zip, r, fim, c) || c.nomeComNul)
            break;
        nomes.append(c.nome);
        r = c.seguinte;
    }
    return nomes;
}

bool extractZipToDir(const QByteArray& zip, const QString& pasta,
    const std::function<bool(const QString&)>& filtro, QList<QString>* gravados, QString* erro)
{
    const qint64 fim = acharFim(zip);
    if (fim < 0) {
        relatar(erro, QStringLiteral("arquivo .zip inválido (sem diretório central)"));
        return false;
    }
    const quint32 quantas = le16(zip, fim + 10);
    qint64 r = le32(zip, fim + 16);
    Ocupacao ocupacao;
    long long total = 0;
    for (quint32 i = 0; i < quantas; ++i) {
        Central c;
        if (!lerCentral(zip, r, fim, c)) {
            relatar(erro, QStringLiteral("diretório central corrompido"));
            return false;
        }
        if (!nomeValido(c, erro))
            return false;
        r = c.seguinte;
        // Folders inside the archive are dropped: every file lands directly in `pasta`.
        const QString base = QFileInfo(c.nome).fileName();
        if (base.isEmpty() || c.nome.endsWith(QLatin1Char('/')) || (filtro && !filtro(c.nome)))
            continue;
        Trecho t;
        if (!validarEntrada(
                zip, c, ocupacao, kLimiteTotalArquivos, total, kLimiteTotalArquivos, t, erro))
            return false;

        // Only a regular file or nothing may stand at the target: a symbolic link would be
        // followed out of the folder, and "." or ".." name the folders themselves.
        const QString caminho = pasta + QLatin1Char('/') + base;
        const QFileInfo alvo(caminho);
        if (base == QLatin1String(".") || base == QLatin1String("..") || alvo.isSymLink()
            || (alvo.exists() && !alvo.isFile())) {
            relatar(erro, QStringLiteral("não foi possível gravar ") + caminho);
            return false;
        }
        // Written aside and renamed into place only when complete, so a failed entry leaves any
        // earlier file of that name as it was.
        GravacaoSegura arquivo(caminho);
        if (!arquivo.abrir()) {
            relatar(erro, QStringLiteral("não foi possível gravar ") + caminho);
            return false;
        }
        const char* bytes = zip.constData() + t.dados;
        quint32 crc = 0;
        long long escritos = 0;
        bool gravou;
        if (c.metodo == 0) {
            arquivo.gravar(QByteArrayView(bytes, qsizetype(c.comprimido)));
            gravou = arquivo.ok();
            crc = crc32(QByteArrayView(bytes, qsizetype(c.comprimido)));
            escritos = c.comprimido;
        } else {
            const auto sink = [&](const char* p, long long n) {
                arquivo.gravar(QByteArrayView(p, qsizetype(n)));
                if (!arquivo.ok())
                    return false;
                crc = crc32(QByteArrayView(p, qsizetype(n)), crc);
                escritos += n;
                return true;
            };
            gravou = Inflate::rawDeflateToSink(
                QByteArray::fromRawData(bytes, qsizetype(c.comprimido)), sink, c.original);
        }
        if (!gravou || escritos != c.original) {
            relatar(erro, QStringLiteral("falha ao descomprimir: ") + c.nome);
            return false;
        }
        if (crc != c.crc) {
            relatar(erro, QStringLiteral("CRC-32 incorreto em ") + c.nome);
            return false;
        }
        if (!arquivo.concluir()) {
            relatar(erro, QStringLiteral("falha ao descomprimir: ") + c.nome);
            return false;
        }
        if (gravados)
            gravados->append(caminho);
    }
    return true;
}

} // namespace OdsWriter
