#pragma once

// Driving a tool dialog offscreen the way a user does: finding its widgets by object name,
// clicking, typing a value and confirming it with Enter, and letting the event loop run.

#include "Dialogos.h"
#include "RecordingHost.h"
#include "TestSupport.h"
#include "TopoSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace teste {

// Types the value into the field and presses Enter.
inline void digitar(QDialog* d, const char* nome, double valor)
{
    if (QDoubleSpinBox* campo = widget<QDoubleSpinBox>(d, nome)) {
        campo->setValue(valor);
        QTest::keyClick(campo, Qt::Key_Return);
    }
}

// Types the name into the stake-out's point field key by key, as the user does, so that its
// completer acts, and commits it with Enter.
inline void teclarPonto(QDialog* d, const char* campo, const QString& nome)
{
    QComboBox* c = widget<QComboBox>(d, campo);
    if (!c)
        return;
    d->activateWindow();
    c->lineEdit()->setFocus();
    QTest::keyClicks(c->lineEdit(), nome);
    QTest::keyClick(c->lineEdit(), Qt::Key_Return);
}

// A file path whose folder is a plain file, so that nothing can be created there.
inline QString caminhoSemPasta(const QString& arquivo)
{
    const QString falsaPasta = QDir(pastaTemporaria()).filePath(QStringLiteral("nao-e-pasta"));
    QFile f(falsaPasta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return falsaPasta + QLatin1Char('/') + arquivo;
}

// A failed save, as the user meets it: one error over the dialog, under the tool's title, with
// the writer's message, which names the file and says why in Portuguese (by default, why a path
// made by caminhoSemPasta fails); nothing reported as saved, and the dialog still open.
inline void esperarFalhaAoSalvar(const host::RecordingHost& host, QDialog* d, const QString& titulo,
    const QString& caminho,
    const QString& porque = QStringLiteral("parte do caminho é um arquivo, não uma pasta"))
{
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.errors()[0].parent, d);
    EXPECT_EQ(host.errors()[0].title, titulo);
    EXPECT_EQ(host.errors()[0].text.toStdString(),
        (QStringLiteral("Não foi possível salvar:\nNão foi possível criar o arquivo: %1 (%2)")
                .arg(QDir::toNativeSeparators(caminho), porque))
            .toStdString());
    EXPECT_TRUE(host.savedSpreadsheets().isEmpty());
    EXPECT_THAT(
        host.lastStatus().toStdString(), ::testing::Not(::testing::HasSubstr("planilha salva")));
    EXPECT_TRUE(d->isVisible());
}

// The entry's messages: at most the one error and the one warning expected (an empty text: none),
// without a parent, under the tool's title.
inline void esperarMensagensDaEntrada(const host::RecordingHost& host, const QString& titulo,
    const QString& erro, const QString& aviso)
{
    for (const auto& [mensagens, esperado] :
        {std::pair{host.errors(), erro}, std::pair{host.warnings(), aviso}}) {
        if (esperado.isEmpty()) {
            EXPECT_TRUE(mensagens.empty());
            continue;
        }
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].parent, nullptr);
        EXPECT_EQ(mensagens[0].title, titulo);
        EXPECT_EQ(mensagens[0].text, esperado);
    }
}

// The dialog as the user sees it, grabbed offscreen at its preferred size. When the environment
// variable is set, the picture is also written as PNG to the file it names (the pictures in docs/
// come from here).
inline QImage retratar(QDialog* d, const char* variavel)
{
    d->adjustSize();
    const QImage imagem = d->grab().toImage();
    const QString destino = qEnvironmentVariable(variavel);
    if (!destino.isEmpty()) {
        EXPECT_TRUE(imagem.save(destino, "PNG"));
    }
    return imagem;
}

// Every test starts from an empty settings store; Base is ::testing::Test or a TestWithParam.
template <typename Base = ::testing::Test> class ConfiguracaoLimpa : public Base {
protected:
    void SetUp() override { topoSettings().clear(); }
};

} // namespace teste
