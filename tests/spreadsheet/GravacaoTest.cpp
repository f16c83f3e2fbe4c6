// Why a save failed, as the person who chose the path reads it: in Portuguese, from what the path
// shows or from the file's error code, with the system's own text kept beside it.

#include "Gravacao.h"
#include "Leitores.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct CasoDeCriacao {
    const char* nome;
    // Builds what stands in the way inside a fresh folder and answers the path to save to.
    QString (*preparar)(const QString& pasta);
    const char* explicacao;
};

QString pastaQueFalta(const QString& pasta)
{
    return pasta + QStringLiteral("/falta/a.xlsx");
}

QString arquivoNoCaminho(const QString& pasta)
{
    leitores::gravarBytes(pasta + QStringLiteral("/arquivo"), "x");
    return pasta + QStringLiteral("/arquivo/a.xlsx");
}

QString pastaComONome(const QString& pasta)
{
    QDir(pasta).mkdir(QStringLiteral("a.xlsx"));
    return pasta + QStringLiteral("/a.xlsx");
}

class CriacaoRecusada : public ::testing::TestWithParam<CasoDeCriacao> { };

TEST_P(CriacaoRecusada, SaysWhyAndNamesTheFile)
{
    const QString caminho = GetParam().preparar(leitores::novaPasta());
    GravacaoSegura arquivo(caminho);
    ASSERT_FALSE(arquivo.abrir());
    EXPECT_EQ(arquivo.explicacao(), QString::fromUtf8(GetParam().explicacao));
    EXPECT_EQ(arquivo.erroAoCriar(),
        QStringLiteral("Não foi possível criar o arquivo: %1 (%2)")
            .arg(QDir::toNativeSeparators(caminho), QString::fromUtf8(GetParam().explicacao)));
    EXPECT_FALSE(arquivo.motivo().isEmpty());
    EXPECT_FALSE(arquivo.concluir());
    EXPECT_FALSE(arquivo.naoTomouOLugar());
}

INSTANTIATE_TEST_SUITE_P(GravacaoSegura, CriacaoRecusada,
    ::testing::Values(CasoDeCriacao{"MissingFolder", pastaQueFalta, "a pasta não existe"},
        CasoDeCriacao{
            "FileInThePath", arquivoNoCaminho, "parte do caminho é um arquivo, não uma pasta"},
        CasoDeCriacao{"FolderOfThatName", pastaComONome, "já existe uma pasta com esse nome"}),
    [](const ::testing::TestParamInfo<CasoDeCriacao>& i) { return std::string(i.param.nome); });

// A write cut short by a file-size limit (in a child process), after part of the bytes got
// through or before any did: the explanation names the limit, not the disk, and the system's
// text is the one of the failed write, not the one cancelling the save puts in its place.
TEST(GravacaoSegura, AFailedWriteKeepsItsOwnReason)
{
    for (const std::uint64_t limite : {std::uint64_t(1000), std::uint64_t(0)}) {
        SCOPED_TRACE(limite);
        const QString caminho = leitores::novaPasta() + QStringLiteral("/grande.txt");
        const leitores::ResultadoFilho r
            = leitores::comLimiteDeArquivo(limite, [&](QString* texto) {
                  GravacaoSegura arquivo(caminho);
                  if (!arquivo.abrir())
                      return false;
                  arquivo.gravar(QByteArray(5000, 'x'));
                  const bool ok = arquivo.concluir();
                  *texto = arquivo.explicacao() + QLatin1Char('|') + arquivo.motivo()
                      + QLatin1Char('|')
                      + (arquivo.naoTomouOLugar() ? QStringLiteral("no lugar")
                                                  : QStringLiteral("escrita"))
                      + QLatin1Char('|') + arquivo.erro();
                  return ok;
              });
        ASSERT_TRUE(r.terminou);
        EXPECT_FALSE(r.ok);
        const QStringList partes = r.erro.split(QLatin1Char('|'));
        ASSERT_EQ(partes.size(), 4);
        EXPECT_EQ(partes[0], QStringLiteral("o arquivo passou do limite de tamanho permitido"));
        EXPECT_FALSE(partes[1].isEmpty());
        EXPECT_FALSE(partes[1].contains(QStringLiteral("canceled"))) << partes[1].toStdString();
        EXPECT_EQ(partes[2], QStringLiteral("escrita"));
        EXPECT_EQ(partes[3],
            QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do "
                           "limite de tamanho permitido)")
                .arg(QDir::toNativeSeparators(caminho)));
        EXPECT_FALSE(QFile::exists(caminho));
    }
}

// The checked save of a whole content: in place when every byte got there, else the message
// of what failed, naming the file, and any earlier file as it was.
TEST(GravarArquivo, AnswersTheFileInPlaceOrSaysWhatFailed)
{
    const QString pasta = leitores::novaPasta();
    const QString caminho = pasta + QStringLiteral("/a.txt");
    QString erro = QStringLiteral("intocado");
    ASSERT_TRUE(gravarArquivo(caminho, "novo", &erro));
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("novo"));
    EXPECT_EQ(erro, QStringLiteral("intocado"));

    const QString semPasta = pasta + QStringLiteral("/falta/a.txt");
    EXPECT_FALSE(gravarArquivo(semPasta, "x", &erro));
    EXPECT_EQ(erro,
        QStringLiteral("Não foi possível criar o arquivo: %1 (a pasta não existe)")
            .arg(QDir::toNativeSeparators(semPasta)));
    EXPECT_FALSE(gravarArquivo(semPasta, "x", nullptr));

    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(
        2, [&](QString* e) { return gravarArquivo(caminho, "mais longo", e); });
    ASSERT_TRUE(r.terminou);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro,
        QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do limite de "
                       "tamanho permitido)")
            .arg(QDir::toNativeSeparators(caminho)));
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("novo"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

// A name at the length limit leaves the atomic save no room for its temporary name on Linux: the
// file opens, the save fails when it is put in place with no code Qt can name, and the file
// already there stays.
TEST(GravacaoSegura, ASaveThatCannotTakeTheOldFilesPlaceSaysSo)
{
    const QString pasta = leitores::novaPasta();
    const QString longo = QDir(pasta).filePath(QString(250, QLatin1Char('c')));
    ASSERT_TRUE(leitores::gravarBytes(longo, "anterior"));
    GravacaoSegura arquivo(longo);
    ASSERT_TRUE(arquivo.abrir());
    arquivo.gravar("novo");
    EXPECT_FALSE(arquivo.concluir());
    EXPECT_TRUE(arquivo.naoTomouOLugar());
    EXPECT_EQ(arquivo.explicacao(), QStringLiteral("erro do sistema de arquivos"));
    EXPECT_EQ(arquivo.erroAoCriar(),
        QStringLiteral("Não foi possível criar o arquivo: %1 (erro do sistema de arquivos)")
            .arg(QDir::toNativeSeparators(longo)));
    EXPECT_EQ(arquivo.erro(), arquivo.erroAoCriar());
    EXPECT_FALSE(arquivo.motivo().isEmpty());
    EXPECT_EQ(leitores::lerBytes(longo), QByteArray("anterior"));
}

} // namespace
