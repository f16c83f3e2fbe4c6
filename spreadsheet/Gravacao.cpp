#include "Gravacao.h"

const QString kErroCriarArquivo = QStringLiteral("Não foi possível criar o arquivo: %1");
const QString kErroGravarArquivo = QStringLiteral("Falha ao gravar o conteúdo do arquivo.");

GravacaoSegura::GravacaoSegura(const QString& caminho) : arquivo_(caminho) { }

bool GravacaoSegura::abrir()
{
    // Unbuffered, so that write() reports what the system took rather than what a buffer took
    // (with a buffer, Qt 6.4's commit() can succeed after a failed write).
    aberto_ = arquivo_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ok_ = aberto_;
    return aberto_;
}

void GravacaoSegura::gravar(QByteArrayView bytes)
{
    if (!ok_ || bytes.isEmpty())
        return;
    ok_ = arquivo_.write(bytes.data(), bytes.size()) == bytes.size();
}

void GravacaoSegura::regravar(qint64 posicao, QByteArrayView bytes)
{
    if (!ok_)
        return;
    const qint64 fim = arquivo_.pos();
    ok_ = arquivo_.seek(posicao) && arquivo_.write(bytes.data(), bytes.size()) == bytes.size()
        && arquivo_.seek(fim);
}

bool GravacaoSegura::concluir()
{
    if (!aberto_)
        return false;
    aberto_ = false;
    // Each step can fail on its own: a short write, data the system took but could not flush,
    // and the rename that replaces the old file.
    ok_ = ok_ && arquivo_.flush() && arquivo_.error() == QFileDevice::NoError && arquivo_.commit();
    if (!ok_)
        arquivo_.cancelWriting();
    return ok_;
}

bool gravarArquivo(const QString& caminho, QByteArrayView conteudo, QString* erro)
{
    GravacaoSegura arquivo(caminho);
    if (!arquivo.abrir()) {
        if (erro)
            *erro = kErroCriarArquivo.arg(arquivo.motivo());
        return false;
    }
    arquivo.gravar(conteudo);
    if (!arquivo.concluir()) {
        if (erro)
            *erro = kErroGravarArquivo;
        return false;
    }
    return true;
}
