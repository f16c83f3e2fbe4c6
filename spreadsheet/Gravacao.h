#pragma once

// Saving a file whole or not at all. Every writer of the module goes through here, so that a
// save is reported as done only when every byte reached the file, and a failed one leaves any
// earlier file of that name as it was.

#include <QByteArrayView>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

class GravacaoSegura {
public:
    explicit GravacaoSegura(const QString& caminho);
    GravacaoSegura(const GravacaoSegura&) = delete;
    GravacaoSegura& operator=(const GravacaoSegura&) = delete;

    // False when the file cannot be created; `motivo()` and `explicacao()` then say why.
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

    // Whether concluir() failed after every byte was written: the new file could not take its
    // place (on Windows, an old file that another program holds open). To the person saving, the
    // file was not created.
    bool naoTomouOLugar() const { return naoTomouOLugar_; }

    // The system's text for the first failure of the file, as Qt gives it (in English, unless
    // the application loaded Qt's translations).
    QString motivo() const { return motivo_; }

    // The same failure in Portuguese, for the person who chose the path: what the path shows
    // when the file could not be created (a missing folder, a folder of that name, a read-only
    // file), a size limit when the system refused a write for the file's size, else what the
    // file's error code says.
    QString explicacao() const;

    // The writers' messages name the file, in the platform's separators, and give the
    // explanation in parentheses: "Não foi possível criar o arquivo: <path> (<why>)" when it
    // cannot be created or cannot take its place, "Falha ao gravar o conteúdo do arquivo: <path>
    // (<why>)" when its content did not all reach it; `causa` stands for the explanation where
    // the failure is not the file's.
    QString erroAoCriar() const;
    QString erroAoGravar(const QString& causa = QString()) const;
    // Whichever of the two the failure was.
    QString erro() const;

private:
    // erroDoSistema: errno right after the failed write, which can say more than Qt's code.
    void falhou(int erroDoSistema = 0);

    QSaveFile arquivo_;
    bool aberto_ = false;
    bool ok_ = true;
    bool criado_ = false;
    bool naoTomouOLugar_ = false;
    QFileDevice::FileError falha_ = QFileDevice::NoError;
    int erroDoSistema_ = 0;
    QString motivo_;
};

// The one checked save of a content held whole: writes `bytes` to `caminho` through
// GravacaoSegura and answers whether the file is in place, with the writers' message in `*erro`
// (when not null) otherwise.
bool gravarArquivo(const QString& caminho, QByteArrayView bytes, QString* erro);
