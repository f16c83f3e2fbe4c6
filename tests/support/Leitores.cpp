/*
 * Runs outside tools through executar, which bounds start and finish times and collects the exit
 * code and output. python, xmlMalFormado and csvDoLibreOffice each launch one reader, working in
 * fresh folders from novaPasta, and turn its output into JSON, complaints or CSV bytes. emFilho
 * forks a child that applies a restriction and then runs the caller's writer, sending back a
 * one-byte verdict and error text through a pipe. comLimiteDeArquivo and semPrivilegios supply the
 * restriction.
 */
#include "Leitores.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace leitores {

Processo executar(const QString& programa, const QStringList& argumentos, int msLimite,
    const QProcessEnvironment& ambiente)
{
    Processo r;
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    // A program gets thirty seconds to start. One that never starts leaves iniciou false, which
    // callers use to tell a missing tool from a failing one.
    r.iniciou = p.waitForStarted(30000);
    if (!r.iniciou)
        return r;
    // On timeout the child is killed and reaped, and r keeps codigo −1 with no output.
    if (!p.waitForFinished(msLimite)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = p.readAllStandardOutput();
    r.erros = p.readAllStandardError();
    return r;
}

QString novaPasta()
{
    const QString pasta = QDir(teste::pastaTemporaria())
                              .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(pasta);
    return pasta;
}

QByteArray lerBytes(const QString& caminho)
{
    QFile f(caminho);
    // An unreadable file and an empty one both give empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool gravarBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

namespace {

std::optional<QJsonObject> executarPython(const QStringList& argumentos, QString* erro)
{
    const QString interpretador = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(interpretador).isExecutable()) {
        *erro = QStringLiteral("/usr/bin/python3 is missing: run scripts/setup");
        return std::nullopt;
    }
    const Processo p
        = executar(interpretador, QStringList{QStringLiteral(TOPO_LER_PLANILHA)} + argumentos);
    if (p.codigo != 0) {
        *erro = QStringLiteral("python3 failed (%1): %2")
                    .arg(p.codigo)
                    .arg(QString::fromUtf8(p.erros));
        return std::nullopt;
    }
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(p.saida, &e);
    if (e.error != QJsonParseError::NoError) {
        *erro = QStringLiteral("bad JSON from python3: ") + e.errorString();
        return std::nullopt;
    }
    return doc.object();
}

} // namespace

std::optional<QJsonObject> python(const QString& modo, const QString& caminho, QString* erro)
{
    return executarPython({modo, caminho}, erro);
}

std::optional<QJsonArray> python(const QString& modo, const QStringList& caminhos, QString* erro)
{
    const auto lido = executarPython(QStringList{modo} + caminhos, erro);
    if (!lido)
        return std::nullopt;
    // The multi-file reply nests its per-file objects under "varios"; if the key is missing, the
    // result is an empty array.
    return (*lido)[QStringLiteral("varios")].toArray();
}

std::optional<QByteArray> dadosDaEntrada(const QJsonObject& arquivo, const QString& nome)
{
    // Returns the first entry whose name matches, decoding its base64 "dados".
    for (const QJsonValue& v : arquivo[QStringLiteral("entradas")].toArray())
        if (v[QStringLiteral("nome")].toString() == nome)
            return QByteArray::fromBase64(v[QStringLiteral("dados")].toString().toLatin1());
    return std::nullopt;
}

QStringList xmlMalFormado(const QString& caminho)
{
    const QString pasta = novaPasta();
    const Processo u = executar(QStringLiteral("unzip"),
        {QStringLiteral("-qq"), QStringLiteral("-o"), caminho, QStringLiteral("-d"), pasta});
    if (u.codigo != 0)
        return {QStringLiteral("unzip failed: ") + QString::fromUtf8(u.erros)};
    QStringList queixas;
    int xmls = 0;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        // Every file except mimetype counts as XML, whatever its extension.
        if (QFileInfo(arquivo).fileName() == QLatin1String("mimetype"))
            continue;
        ++xmls;
        const Processo x
            = executar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), arquivo});
        // A missing xmllint stops at the first file with a single complaint rather than one per
        // entry.
        if (!x.iniciou)
            return {QStringLiteral("xmllint is missing: run scripts/setup")};
        if (x.codigo != 0)
            queixas << QDir(pasta).relativeFilePath(arquivo) + QStringLiteral(": ")
                    + QString::fromUtf8(x.erros);
    }
    if (xmls == 0)
        queixas << QStringLiteral("no XML entry found");
    return queixas;
}

std::optional<QByteArray> csvDoLibreOffice(const QString& caminho, QString* erro)
{
    QString programa = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (programa.isEmpty())
        return std::nullopt;
    const QString saida = novaPasta();
    // A fresh profile folder gives this conversion its own user installation instead of the
    // user's.
    const QString perfil = novaPasta();
    // LibreOffice writes numbers in its locale's form, which it takes from the environment (the
    // filter's language token does not change that), so it runs in the C locale to write
    // "1234.5" on a Brazilian machine too.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Raw values (not as shown), UTF-8, comma-separated, first sheet.
    const Processo p = executar(programa,
        {QStringLiteral("-env:UserInstallation=file://") + perfil, QStringLiteral("--headless"),
            QStringLiteral("--convert-to"),
            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"),
            QStringLiteral("--outdir"), saida, caminho},
        240000, ambiente);
    // LibreOffice names the output after the input's base name: dados.xlsx becomes dados.csv in
    // saida.
    const QString csv
        = QDir(saida).filePath(QFileInfo(caminho).completeBaseName() + QStringLiteral(".csv"));
    if (p.codigo != 0 || !QFileInfo::exists(csv)) {
        *erro = QStringLiteral("LibreOffice did not convert (%1): %2 %3")
                    .arg(p.codigo)
                    .arg(QString::fromUtf8(p.saida), QString::fromUtf8(p.erros));
        // Returns an empty array, not nullopt, with erro set, so callers can tell a failed
        // conversion from an absent LibreOffice. erro must not be null here.
        return QByteArray();
    }
    return lerBytes(csv);
}

std::uint16_t u16(const QByteArray& b, qsizetype pos)
{
    // Reads little-endian: bytes 0x34, 0x12 at pos give 0x1234. pos + 1 must lie inside b.
    return std::uint16_t(std::uint8_t(b.at(pos)) | std::uint8_t(b.at(pos + 1)) << 8);
}

std::uint32_t u32(const QByteArray& b, qsizetype pos)
{
    return std::uint32_t(u16(b, pos)) | std::uint32_t(u16(b, pos + 2)) << 16;
}

namespace {

// Runs `escrever` in a child process after `preparar` (false: the child gives up), and takes
// its answer back through a pipe.
ResultadoFilho emFilho(
    const std::function<bool()>& preparar, const std::function<bool(QString*)>& escrever)
{
    ResultadoFilho r;
    int canal[2];
    if (pipe(canal) != 0)
        return r;
    const pid_t filho = fork();
    if (filho == 0) {
        // The child closes its read end. The parent closes its write end below, so read sees end
        // of file once the child exits instead of blocking on the parent's own open copy.
        close(canal[0]);
        if (!preparar())
            _exit(3);
        QString erro;
        const bool ok = escrever(&erro);
        const QByteArray relato = QByteArray(ok ? "1" : "0") + erro.toUtf8();
        const bool enviou
            = write(canal[1], relato.constData(), size_t(relato.size())) == ssize_t(relato.size());
        _exit(enviou ? 0 : 4);
    }
    close(canal[1]);
    QByteArray relato;
    char bloco[4096];
    for (ssize_t n; (n = read(canal[0], bloco, sizeof bloco)) > 0;)
        relato.append(bloco, qsizetype(n));
    close(canal[0]);
    int estado = 0;
    // If fork failed, filho is −1 and the parent still reaches here. With the write end closed the
    // read loop ends at once, and this test returns the empty result.
    if (filho < 0 || waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado)
        || WEXITSTATUS(estado) != 0 || relato.isEmpty())
        return r;
    r.terminou = true;
    r.ok = relato.at(0) == '1';
    r.erro = QString::fromUtf8(relato.mid(1));
    return r;
}

} // namespace

ResultadoFilho comLimiteDeArquivo(
    std::uint64_t limite, const std::function<bool(QString*)>& escrever)
{
    return emFilho(
        [limite] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limites{};
            // Sets both the soft and hard limits to limite, in the child only, so the parent keeps
            // writing without the limit.
            limites.rlim_cur = limites.rlim_max = rlim_t(limite);
            return setrlimit(RLIMIT_FSIZE, &limites) == 0;
        },
        escrever);
}

ResultadoFilho semPrivilegios(const std::function<bool(QString*)>& escrever)
{
    return emFilho(
        [] {
            // Dropping capabilities is always allowed; with none left, root is held to the
            // permission bits like anyone else.
            __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct dados[_LINUX_CAPABILITY_U32S_3] = {};
            return syscall(SYS_capset, &cabecalho, dados) == 0;
        },
        escrever);
}

} // namespace leitores
