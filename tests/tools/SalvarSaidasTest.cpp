// Every output of the tools that cannot be written says so in one form, as the surveyor meets it
// over the dialog: "Não foi possível salvar:" and, on the next line, what failed, the file in the
// platform's separators and why in Portuguese. No partial file is left, and an earlier file of
// that name keeps its bytes.

#include "TopoFerramentas.h"

#include "ApoioMapas.h"
#include "ApoioTerraplenagem.h"
#include "Leitores.h"
#include "RecordingHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using host::RecordingHost;

namespace {

// One output of one tool: how its dialog is brought to where the output can be saved.
struct Saida {
    const char* nome;
    QString titulo; // of the tool's messages
    QDialog* (*abrir)(RecordingHost& host);
    const char* botao;
    const char* arquivo; // the name answered to the save dialog
};

void PrintTo(const Saida& s, std::ostream* os)
{
    *os << s.nome;
}

QDialog* abrirCorteEAterro(RecordingHost& host)
{
    teste::levantamentoTerra(host, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    teste::escolherPoligono(host, d, {50, 50});
    if (QCheckBox* taludes = teste::widget<QCheckBox>(d, "topoTaludes"))
        taludes->setChecked(false);
    return d;
}

QDialog* abrirVolumeRapido(RecordingHost& host)
{
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 5, 21, 21, [](double x, double) { return 100 + 0.05 * x; })
        .addClosedPolyline("CONTORNO", {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    teste::rodarEventos(); // the first pick starts from a timer
    EXPECT_TRUE(host.drawing()->click({50, 50}));
    return d;
}

QDialog* abrirMapaSobreRampa(RecordingHost& host, const teste::FerramentaDeMapa& f)
{
    teste::terrenoQuadrado(host, 100, 5, [](double x, double y) { return 100 + 0.1 * x + y; });
    return teste::abrirMapa(host, f);
}

QDialog* abrirLocacao(RecordingHost& host)
{
    host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B").addPoint("ALVOS", 5, 5, 0, "P");
    topoLocacao(&host);
    QDialog* d = host.lastDialog();
    if (QComboBox* estacao = teste::widget<QComboBox>(d, "locEstacao")) {
        QTest::keyClicks(estacao->lineEdit(), QStringLiteral("B"));
        QTest::keyClick(estacao->lineEdit(), Qt::Key_Return);
    }
    return d;
}

const Saida kSaidas[] = {
    {"CorteEAterro", QStringLiteral("Corte e Aterro"), abrirCorteEAterro, "topoExcel",
        "corte.xlsx"},
    {"VolumeRapido", QStringLiteral("Volume Rápido"), abrirVolumeRapido, "topoVolExcel",
        "volume.xlsx"},
    {"Declividade", QStringLiteral("Mapa de Declividade"),
        [](RecordingHost& h) { return abrirMapaSobreRampa(h, teste::declividade()); }, "declExcel",
        "declividade.xlsx"},
    {"Hipsometria", QStringLiteral("Mapa Hipsométrico"),
        [](RecordingHost& h) { return abrirMapaSobreRampa(h, teste::hipsometria()); }, "hipsoExcel",
        "hipsometria.xlsx"},
    {"PlanilhaDeLocacao", QStringLiteral("Locação"), abrirLocacao, "locExcel", "locacao.xlsx"},
    {"ArquivoDaColetora", QStringLiteral("Locação"), abrirLocacao, "locColetora",
        "coletora.csv"},
};

// How the save is made to fail: in a child process, so that the limit or the lost privileges
// end with it.
struct Falha {
    const char* nome;
    bool pastaSemPermissao; // else a file-size limit of a few bytes
    QString mensagem;       // %1: the path in the platform's separators
};

const Falha kFalhas[] = {
    {"LimiteDeTamanho", false,
        QStringLiteral("Não foi possível salvar:\nFalha ao gravar o conteúdo do arquivo: %1 (o "
                       "arquivo passou do limite de tamanho permitido)")},
    {"PastaSemPermissao", true,
        QStringLiteral("Não foi possível salvar:\nNão foi possível criar o arquivo: %1 (sem "
                       "permissão para gravar na pasta)")},
};

void PrintTo(const Falha& f, std::ostream* os)
{
    *os << f.nome;
}

class SalvarSaidas
    : public teste::ConfiguracaoLimpa<::testing::TestWithParam<std::tuple<Saida, Falha>>> { };

TEST_P(SalvarSaidas, AFailedSaveNamesTheFileAndWhyAndLeavesNoPartialFile)
{
    const auto& [saida, falha] = GetParam();
    RecordingHost host;
    QDialog* d = saida.abrir(host);
    ASSERT_NE(d, nullptr);
    for (const bool anterior : {true, false}) {
        SCOPED_TRACE(anterior ? "over an earlier file" : "a new file");
        const QString pasta = leitores::novaPasta();
        const QString caminho = QDir(pasta).filePath(QString::fromLatin1(saida.arquivo));
        if (anterior) {
            ASSERT_TRUE(leitores::gravarBytes(caminho, "anterior"));
        }
        const auto salvar = [&](QString* e) {
            host.answerSaveWith(caminho);
            teste::clicar(d, saida.botao);
            if (host.errors().size() != 1 || host.errors()[0].parent != d
                || host.errors()[0].title != saida.titulo)
                return true;
            *e = host.errors()[0].text;
            return !d->isVisible() || !host.savedSpreadsheets().isEmpty()
                || host.lastStatus().contains(QStringLiteral("salv"));
        };
        leitores::ResultadoFilho r;
        if (falha.pastaSemPermissao) {
            ASSERT_TRUE(QFile::setPermissions(pasta,
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                    | QFile::ReadOther | QFile::ExeOther));
            r = leitores::semPrivilegios(salvar);
            QFile::setPermissions(pasta,
                QFile::permissions(pasta) | QFile::WriteOwner | QFile::WriteUser);
        } else {
            r = leitores::comLimiteDeArquivo(10, salvar);
        }
        ASSERT_TRUE(r.terminou);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro.toStdString(),
            falha.mensagem.arg(QDir::toNativeSeparators(caminho)).toStdString());
        const QStringList restos = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
        if (anterior) {
            EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("anterior"));
            EXPECT_EQ(restos, QStringList{QString::fromLatin1(saida.arquivo)});
        } else {
            EXPECT_TRUE(restos.isEmpty()) << restos.join(u' ').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ferramentas, SalvarSaidas,
    ::testing::Combine(::testing::ValuesIn(kSaidas), ::testing::ValuesIn(kFalhas)),
    [](const ::testing::TestParamInfo<std::tuple<Saida, Falha>>& i) {
        return std::string(std::get<0>(i.param).nome) + "_" + std::get<1>(i.param).nome;
    });

} // namespace
