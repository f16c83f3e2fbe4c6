// The stake-out tool's failed saves as the surveyor meets them: the workbook's and the collector
// file's messages take one form, which names the file and says why, whether it cannot be
// created, cannot take the old one's place, or its content did not all reach it.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "Leitores.h"
#include "RecordingHost.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using host::RecordingHost;
using teste::clicar;

namespace {

class SalvarLocacao : public teste::ConfiguracaoLimpa<> {
protected:
    // An RTK base on B and one target, so that every output has a line to write.
    QDialog* abrir()
    {
        host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B").addPoint("ALVOS", 5, 5, 0, "P");
        topoLocacao(&host);
        QDialog* d = host.lastDialog();
        if (QComboBox* estacao = teste::widget<QComboBox>(d, "locEstacao")) {
            estacao->setEditText(QStringLiteral("B"));
            QTest::keyClick(estacao->lineEdit(), Qt::Key_Return);
        }
        return d;
    }
    RecordingHost host;
};

TEST_F(SalvarLocacao, AWorkbookThatCannotBeCreatedNamesTheFileAndWhy)
{
    QDialog* d = abrir();
    const QString caminho = teste::caminhoSemPasta("locacao.xlsx");
    host.answerSaveWith(caminho);
    clicar(d, "locExcel");
    teste::esperarFalhaAoSalvar(host, d, QStringLiteral("Locação"), caminho);
}

// An earlier file, alone in a fresh folder, whose name is at the length limit: it leaves the
// atomic save no room for its temporary name, so the file opens, and the save fails when the
// new file should take the old one's place.
QString anteriorNoLimite(const char* extensao)
{
    const QString caminho = QDir(leitores::novaPasta())
                                .filePath(QString(250, QLatin1Char('c')) + QLatin1String(extensao));
    EXPECT_TRUE(leitores::gravarBytes(caminho, "anterior"));
    return caminho;
}

// The earlier file is as it was, and nothing was left beside it.
void esperarAnterior(const QString& caminho)
{
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("anterior"));
    EXPECT_EQ(QFileInfo(caminho).dir().entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SalvarLocacao, AWorkbookThatCannotTakeTheOldOnesPlaceNamesTheFileAndWhy)
{
    QDialog* d = abrir();
    const QString longo = anteriorNoLimite(".xlsx");
    host.answerSaveWith(longo);
    clicar(d, "locExcel");
    teste::esperarFalhaAoSalvar(
        host, d, QStringLiteral("Locação"), longo, QStringLiteral("erro do sistema de arquivos"));
    esperarAnterior(longo);
}

TEST_F(SalvarLocacao, ACollectorFileThatCannotBePutInPlaceNamesTheFileAndWhy)
{
    QDialog* d = abrir();
    const QString longo = anteriorNoLimite(".txt");
    host.answerSaveWith(longo);
    clicar(d, "locColetora");
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.errors()[0].parent, d);
    EXPECT_EQ(host.errors()[0].title, QStringLiteral("Locação"));
    EXPECT_EQ(host.errors()[0].text,
        QStringLiteral("Não foi possível salvar:\nNão foi possível criar o arquivo: %1 (erro do "
                       "sistema de arquivos)")
            .arg(QDir::toNativeSeparators(longo)));
    esperarAnterior(longo);
    EXPECT_FALSE(host.lastStatus().contains(QStringLiteral("salvo em")));
    EXPECT_TRUE(d->isVisible());
}

// A file-size limit that cuts the content short, in a child process whose files cannot grow past
// a few bytes: both messages name the file and the limit.
TEST_F(SalvarLocacao, AFullDiskFailsTheSaveAndLeavesTheEarlierFile)
{
    struct Caso {
        const char* nome;
        const char* botao;
        const char* extensao;
        std::uint64_t limite;
    };
    // %1: the path in the platform's separators.
    const QString kCheio
        = QStringLiteral("Não foi possível salvar:\nFalha ao gravar o conteúdo do arquivo: %1 (o "
                         "arquivo passou do limite de tamanho permitido)");
    const Caso casos[] = {
        {"planilha", "locExcel", ".xlsx", 100},
        {"coletora", "locColetora", ".txt", 10},
    };
    QDialog* d = abrir();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho
            = QDir(leitores::novaPasta()).filePath(QStringLiteral("cheio") + c.extensao);
        ASSERT_TRUE(leitores::gravarBytes(caminho, "anterior"));
        // Answered in the child, whose host state the next case never sees.
        const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(c.limite, [&](QString* e) {
            host.answerSaveWith(caminho);
            clicar(d, c.botao);
            if (host.errors().size() != 1 || host.errors()[0].parent != d
                || host.errors()[0].title != QStringLiteral("Locação"))
                return true;
            *e = host.errors()[0].text;
            return host.lastStatus().contains(QStringLiteral("salv"));
        });
        ASSERT_TRUE(r.terminou);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro.toStdString(),
            kCheio.arg(QDir::toNativeSeparators(caminho)).toStdString());
        esperarAnterior(caminho);
    }
}

} // namespace
