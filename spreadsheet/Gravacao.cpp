#include "Gravacao.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

const QString kErroCriarArquivo = QStringLiteral("Não foi possível criar o arquivo: %1");
const QString kErroGravarArquivo = QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1");

// Only the codes that creating, writing and renaming a file can give have their own words. A
// write refused for the file's size (a limit set on the process, or the largest file the disk's
// file system holds) is named as such: Qt files it under the same code as a failing disk.
QString explicarCodigo(QFileDevice::FileError codigo, int erroDoSistema)
{
    if (erroDoSistema == EFBIG)
        return QStringLiteral("o arquivo passou do limite de tamanho permitido");
    switch (codigo) {
    case QFileDevice::ResourceError:
        return QStringLiteral("disco cheio ou sem recursos do sistema");
    case QFileDevice::PermissionsError:
        return QStringLiteral("sem permissão para gravar o arquivo");
    case QFileDevice::OpenError:
        return QStringLiteral("o sistema não deixou abrir o arquivo para gravação");
    case QFileDevice::RenameError:
        return QStringLiteral("o arquivo novo não pôde tomar o lugar do anterior");
    case QFileDevice::WriteError:
        return QStringLiteral("erro de gravação no disco");
    default:
        return QStringLiteral("erro do sistema de arquivos");
    }
}

} // namespace

GravacaoSegura::GravacaoSegura(const QString& caminho) : arquivo_(caminho) { }

void GravacaoSegura::falhou(int erroDoSistema)
{
    if (falha_ != QFileDevice::NoError)
        return;
    // A failure that left no code is still a failed write.
    falha_ = arquivo_.error() != QFileDevice::NoError ? arquivo_.error() : QFileDevice::WriteError;
    motivo_ = arquivo_.errorString();
    erroDoSistema_ = erroDoSistema;
}

bool GravacaoSegura::abrir()
{
    // Unbuffered, so that write() reports what the system took rather than what a buffer took
    // (with a buffer, Qt 6.4's commit() can succeed after a failed write).
    aberto_ = arquivo_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    criado_ = aberto_;
    ok_ = aberto_;
    if (!aberto_)
        falhou();
    return aberto_;
}

void GravacaoSegura::gravar(QByteArrayView bytes)
{
    if (!ok_ || bytes.isEmpty())
        return;
    // Qt 6.4 answers a write that the system cut short with the count it got through and no
    // error code, and one that got nothing through with the disk's code: only errno, read at
    // once, tells a file-size limit (EFBIG) in both. Cleared first, so that an earlier call's
    // value, or a platform whose files do not set it, reads as nothing.
    errno = 0;
    ok_ = arquivo_.write(bytes.data(), bytes.size()) == bytes.size();
    if (!ok_)
        falhou(errno);
}

void GravacaoSegura::regravar(qint64 posicao, QByteArrayView bytes)
{
    if (!ok_)
        return;
    const qint64 fim = arquivo_.pos();
    errno = 0;
    ok_ = arquivo_.seek(posicao) && arquivo_.write(bytes.data(), bytes.size()) == bytes.size()
        && arquivo_.seek(fim);
    if (!ok_)
        falhou(errno);
}

bool GravacaoSegura::concluir()
{
    if (!aberto_)
        return false;
    aberto_ = false;
    // Each step can fail on its own: a short write, data the system took but could not flush,
    // and the rename that replaces the old file. The failure is taken before cancelling, which
    // puts a text of its own in its place.
    const bool escrito = ok_ && arquivo_.flush() && arquivo_.error() == QFileDevice::NoError;
    ok_ = escrito && arquivo_.commit();
    naoTomouOLugar_ = escrito && !ok_;
    if (!ok_) {
        falhou();
        arquivo_.cancelWriting();
    }
    return ok_;
}

QString GravacaoSegura::explicacao() const
{
    if (!criado_) {
        const QFileInfo alvo(arquivo_.fileName());
        const QFileInfo pasta(alvo.absolutePath());
        if (alvo.isDir())
            return QStringLiteral("já existe uma pasta com esse nome");
        if (!pasta.exists())
            return QStringLiteral("a pasta não existe");
        if (!pasta.isDir())
            return QStringLiteral("parte do caminho é um arquivo, não uma pasta");
        if (alvo.exists() && !alvo.isWritable())
            return QStringLiteral("o arquivo existente é somente leitura");
        if (!pasta.isWritable())
            return QStringLiteral("sem permissão para gravar na pasta");
    }
    return explicarCodigo(falha_, erroDoSistema_);
}

namespace {

QString arquivoEMotivo(const QString& caminho, const QString& motivo)
{
    return QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(caminho), motivo);
}

} // namespace

QString GravacaoSegura::erroAoCriar() const
{
    return kErroCriarArquivo.arg(arquivoEMotivo(arquivo_.fileName(), explicacao()));
}

QString GravacaoSegura::erroAoGravar(const QString& causa) const
{
    return kErroGravarArquivo.arg(
        arquivoEMotivo(arquivo_.fileName(), causa.isEmpty() ? explicacao() : causa));
}

QString GravacaoSegura::erro() const
{
    return !criado_ || naoTomouOLugar_ ? erroAoCriar() : erroAoGravar();
}

bool gravarArquivo(const QString& caminho, QByteArrayView bytes, QString* erro)
{
    GravacaoSegura arquivo(caminho);
    if (arquivo.abrir()) {
        arquivo.gravar(bytes);
        if (arquivo.concluir())
            return true;
    }
    if (erro)
        *erro = arquivo.erro();
    return false;
}
