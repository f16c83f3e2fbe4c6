#pragma once

// Independent readers of the files the spreadsheet library writes: Python's zipfile and openpyxl,
// Info-ZIP's unzip, xmllint and, where installed, LibreOffice; and a child process with a file-size
// limit to make the disk fill up mid-write.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace leitores {

struct Processo {
    bool iniciou = false;
    int codigo = -1;
    QByteArray saida;
    QByteArray erros;
};

Processo executar(const QString& programa, const QStringList& argumentos, int msLimite = 120000,
    const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());

// A fresh empty folder under the run's temporary folder.
QString novaPasta();

QByteArray lerBytes(const QString& caminho);
bool gravarBytes(const QString& caminho, const QByteArray& bytes);

// What /usr/bin/python3 (zipfile for "zip", openpyxl for "xlsx") reads from the file. On failure
// `erro` says why, including a missing interpreter.
std::optional<QJsonObject> python(const QString& modo, const QString& caminho, QString* erro);

// The same for several files (more than one), in their order, with one interpreter start.
std::optional<QJsonArray> python(const QString& modo, const QStringList& caminhos, QString* erro);

// The bytes of one entry as zipfile read them, or nullopt when the archive has no such entry.
std::optional<QByteArray> dadosDaEntrada(const QJsonObject& arquivo, const QString& nome);

// Extracts the archive with unzip and runs xmllint on every XML entry; returns the complaints,
// one per bad entry (empty when all are well formed).
QStringList xmlMalFormado(const QString& caminho);

// Converts the file's first sheet to CSV with LibreOffice; nullopt when LibreOffice is absent.
// `erro` is set when it is present but the conversion fails.
std::optional<QByteArray> csvDoLibreOffice(const QString& caminho, QString* erro);

std::uint16_t u16(const QByteArray& b, qsizetype pos);
std::uint32_t u32(const QByteArray& b, qsizetype pos);

// Runs `escrever` in a child process whose files may grow to `limite` bytes at most (SIGXFSZ
// ignored, so the write fails with EFBIG instead of killing the child).
struct ResultadoFilho {
    bool terminou = false; // the child exited normally and reported
    bool ok = false;
    QString erro;
};
ResultadoFilho comLimiteDeArquivo(
    std::uint64_t limite, const std::function<bool(QString*)>& escrever);

// Runs `escrever` in a child process without privileges (every capability dropped), so that a
// folder's permission bits hold even when the tests run as root.
ResultadoFilho semPrivilegios(const std::function<bool(QString*)>& escrever);

} // namespace leitores
