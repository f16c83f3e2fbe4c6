#pragma once

// Saving a file whole or not at all. Every writer of the module goes through here, so that a
// save is reported as done only when every byte reached the file, and a failed one leaves any
// earlier file of that name as it was.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class GravacaoSegura {
public:
    explicit GravacaoSegura(const QString& caminho);
    GravacaoSegura(const GravacaoSegura&) = delete;
    GravacaoSegura& operator=(const GravacaoSegura&) = delete;

    // False when the file cannot be created; `motivo()` then says why.
    bool abrir();

    // Writes every byte or remembers the failure; once a write has failed, later ones do nothing.
    void gravar(QByteArrayView bytes);
    // Writes `bytes` again over those written at `posicao`, then goes on at the end; a failure
    // counts as a failed write.
    void regravar(qint64 posicao, QByteArrayView bytes);
    bool ok() const { return ok_; }

    // Puts the file in place when every write, the flush and the device state were good, and
    // discards it otherwise. Returns whether the file is now in place.
    bool concluir();

    // The system's text for the last failure of the file.
    QString motivo() const { return arquivo_.errorString(); }

private:
    QSaveFile arquivo_;
    bool aberto_ = false;
    bool ok_ = true;
};

// Writes `conteudo` to `caminho` through GravacaoSegura. On failure returns false with
// "Não foi possível criar o arquivo: <motivo>" or "Falha ao gravar o conteúdo do arquivo." in
// `*erro` when `erro` is not null.
bool gravarArquivo(const QString& caminho, QByteArrayView conteudo, QString* erro);

extern const QString kErroCriarArquivo;  // "Não foi possível criar o arquivo: %1"
extern const QString kErroGravarArquivo; // "Falha ao gravar o conteúdo do arquivo."
