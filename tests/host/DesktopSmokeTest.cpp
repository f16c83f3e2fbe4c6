// The desktop host as people run it: the program itself in snapshot mode, on the sample
// drawing and on files it must refuse, each run bounded in time so that a hang fails the test.

#include "DrawingFile.h"

#include "Arquivos.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

struct Execucao {
    bool terminou = false;
    int codigo = -1;
    QString erros; // the standard error
};

// Runs the host (the built program unless told) from `pasta`, with no screen unless the
// environment says offscreen; `noFilho` runs in the child before the program starts.
Execucao executar(const QStringList& argumentos, const QString& pasta = teste::pastaTemporaria(),
    bool offscreen = true, const QString& programa = QStringLiteral(TOPO_DESKTOP_EXE),
    const std::function<void()>& noFilho = {})
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The module's settings go to the run's scratch space, not to the user's.
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), teste::pastaTemporaria());
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(pasta);
    if (noFilho)
        processo.setChildProcessModifier(noFilho);
    processo.start(programa, argumentos);
    Execucao e;
    // Seconds, not minutes: the sanitizer build is the slow one.
    e.terminou = processo.waitForFinished(60'000);
    if (!e.terminou) {
        processo.kill();
        processo.waitForFinished();
    }
    e.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    e.erros = QString::fromUtf8(processo.readAllStandardError());
    return e;
}

QString foto(const QString& nome)
{
    return QDir(teste::pastaTemporaria()).filePath(nome);
}

// The box of what the picture shows inside the view: the view is the part of the window in its
// background colour, and the drawing whatever else lies in it.
QRect caixaDoDesenho(const QImage& imagem, QRect* vista)
{
    const QRgb fundo = qRgb(33, 40, 48);
    QRect v, d;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if ((imagem.pixel(x, y) & 0xFFFFFF) == (fundo & 0xFFFFFF))
                v |= QRect(x, y, 1, 1);
    for (int y = v.top() + 2; y < v.bottom() - 1; ++y)
        for (int x = v.left() + 2; x < v.right() - 1; ++x)
            if ((imagem.pixel(x, y) & 0xFFFFFF) != (fundo & 0xFFFFFF))
                d |= QRect(x, y, 1, 1);
    *vista = v;
    return d;
}

TEST(DesktopSmoke, TheSampleDrawingIsPicturedWholeAndFitted)
{
    const QString imagem = foto(QStringLiteral("amostra.png"));
    const Execucao e
        = executar({QStringLiteral("--snapshot"), imagem, QStringLiteral(TOPO_SAMPLE_DRAWING)});
    ASSERT_TRUE(e.terminou);
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    // A good run has nothing of its own to report: Qt's Portuguese texts were found and loaded.
    EXPECT_FALSE(e.erros.contains(QStringLiteral("brivanto-desktop: "))) << e.erros.toStdString();

    // The sample's extent: every point and vertex on a visible layer.
    host::DrawingFile amostra;
    QString erro;
    ASSERT_TRUE(host::readDrawingFile(QStringLiteral(TOPO_SAMPLE_DRAWING), &amostra, &erro));
    QStringList ocultas;
    for (const host::Layer& l : amostra.layers)
        if (!l.visible)
            ocultas << l.name;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const auto incluir = [&](double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (const BrivantoPonto& p : amostra.points)
        if (!ocultas.contains(p.camada))
            incluir(p.e, p.n);
    for (const BrivantoLinha& l : amostra.polylines)
        if (!ocultas.contains(l.camada))
            for (const QPointF& v : l.vertices)
                incluir(v.x(), v.y());

    const QImage picture(imagem);
    ASSERT_FALSE(picture.isNull());
    QRect vista;
    const QRect desenho = caixaDoDesenho(picture, &vista);
    ASSERT_FALSE(desenho.isEmpty());
    // Fitted with a margin of a twentieth each side, keeping the drawing's proportions.
    const double escala
        = std::min(vista.width() / (1.1 * (x1 - x0)), vista.height() / (1.1 * (y1 - y0)));
    // The view keeps a few pixels of its own around what it fits.
    EXPECT_NEAR(desenho.width(), (x1 - x0) * escala, 2 + 0.01 * desenho.width());
    EXPECT_NEAR(desenho.height(), (y1 - y0) * escala, 2 + 0.01 * desenho.height());
    EXPECT_NEAR(desenho.center().x(), vista.center().x(), 3);
    EXPECT_NEAR(desenho.center().y(), vista.center().y(), 3);
}

// The same program where Qt's translations are not to be found says so, and still runs: so the
// quiet good run above is the sign that they were loaded. A copy of the program gets a qt.conf
// beside it that points the translations at an empty folder and keeps Qt's own plugins.
TEST(DesktopSmoke, QtsTranslationsNotFoundAreReportedAndTheRunGoesOn)
{
    const QString pasta = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("sem-traducoes"));
    const QString vazia = QDir(pasta).filePath(QStringLiteral("traducoes"));
    ASSERT_TRUE(QDir().mkpath(vazia));
    const QString programa = QDir(pasta).filePath(QStringLiteral("brivanto-desktop"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOPO_DESKTOP_EXE), programa));
    ASSERT_TRUE(
        QFile::setPermissions(programa, QFile::permissions(QStringLiteral(TOPO_DESKTOP_EXE))));
    const QByteArray conf
        = "[Paths]\nPlugins=" + QLibraryInfo::path(QLibraryInfo::PluginsPath).toUtf8()
        + "\nTranslations=" + vazia.toUtf8() + "\n";
    QFile arquivo(QDir(pasta).filePath(QStringLiteral("qt.conf")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(arquivo.write(conf), conf.size());
    arquivo.close();

    const QString imagem = foto(QStringLiteral("sem-traducoes.png"));
    const Execucao e
        = executar({QStringLiteral("--snapshot"), imagem, QStringLiteral(TOPO_SAMPLE_DRAWING)},
            teste::pastaTemporaria(), true, programa);
    ASSERT_TRUE(e.terminou);
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(QStringLiteral(
        "brivanto-desktop: traduções do Qt não encontradas: os diálogos do Qt ficam em inglês\n")))
        << e.erros.toStdString();
    EXPECT_FALSE(QImage(imagem).isNull());
}

TEST(DesktopSmoke, BadFilesEndTheRunWithTheirMessage)
{
    const QString malformado
        = teste::arquivoCom(QStringLiteral("malformado.json"), "{\"pontos\": [[\"1\", 2,");
    const QString grade = teste::arquivoCom(QStringLiteral("grade.asc"), "ncols 2\nnrows 2\n");
    const QString imagem = foto(QStringLiteral("nunca.png"));
    const struct {
        const char* nome;
        QStringList argumentos;
        int codigo;
        QString mensagem;
    } casos[] = {
        {"JSON malformado", {"--snapshot", imagem, malformado}, 1,
            malformado
                + QStringLiteral(
                    ", linha 1, coluna 21: o arquivo terminou antes do fim do desenho")},
        {"arquivo que não existe", {"--snapshot", imagem, "/nao/existe.json"}, 1,
            QStringLiteral("/nao/existe.json: arquivo não encontrado")},
        {"grade quebrada", {"--snapshot", imagem, grade}, 1,
            grade
                + QStringLiteral(
                    ", linha 3, coluna 1: cabeçalho incompleto: falta «xllcorner ou xllcenter»")},
        // Qt's own -plugin would take this and load the built plugin instead.
        {"plugin que não existe",
            {"--plugin", "/nao/existe.so", "--snapshot", imagem, TOPO_SAMPLE_DRAWING}, 1,
            QStringLiteral("/nao/existe.so: arquivo do módulo não encontrado")},
        {"imagem numa pasta que não existe",
            {"--snapshot", "/nao/existe/foto.png", TOPO_SAMPLE_DRAWING}, 1,
            QStringLiteral("/nao/existe/foto.png: a pasta /nao/existe não existe")},
        {"opção desconhecida", {"-plugin", "/nao/existe.so"}, 2,
            QStringLiteral("opção desconhecida: -plugin (veja --help)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Execucao e = executar(c.argumentos);
        ASSERT_TRUE(e.terminou);
        EXPECT_EQ(e.codigo, c.codigo);
        EXPECT_TRUE(e.erros.contains(QStringLiteral("brivanto-desktop: ") + c.mensagem + '\n'))
            << e.erros.toStdString();
    }
    EXPECT_FALSE(QFile::exists(imagem));
}

TEST(DesktopSmoke, PathsAreTakenFromTheCallersFolderAndNoScreenIsNeededForASnapshot)
{
    const QString desenho = teste::arquivoCom(
        QStringLiteral("relativo.json"), R"({"pontos":[["1",0,0,1,"T"],["2",10,10,2,"T"]]})");
    const QString pasta = QFileInfo(desenho).absolutePath();
    // No QT_QPA_PLATFORM and no display: the host goes offscreen by itself.
    const Execucao e = executar(
        {QStringLiteral("--snapshot"), QStringLiteral("foto.png"), QStringLiteral("relativo.json")},
        pasta, false);
    ASSERT_TRUE(e.terminou);
    EXPECT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_FALSE(QImage(QDir(pasta).filePath(QStringLiteral("foto.png"))).isNull());

    // Without a snapshot there is nothing it could show the window on.
    const Execucao semTela = executar({QStringLiteral("relativo.json")}, pasta, false);
    ASSERT_TRUE(semTela.terminou);
    EXPECT_EQ(semTela.codigo, 1);
    EXPECT_TRUE(semTela.erros.contains(QStringLiteral("sem tela"))) << semTela.erros.toStdString();
}

// Under a file-size limit (ulimit -f) the host is not killed by the kernel's signal when a save
// goes past it: the save fails with its message, and the host ends the run itself.
TEST(DesktopSmoke, AFileSizeLimitFailsTheSaveWithoutKillingTheHost)
{
    const QString imagem = foto(QStringLiteral("limitada.png"));
    const Execucao e
        = executar({QStringLiteral("--snapshot"), imagem, QStringLiteral(TOPO_SAMPLE_DRAWING)},
            teste::pastaTemporaria(), true, QStringLiteral(TOPO_DESKTOP_EXE), [] {
                // As a shell leaves it: the signal at its default, which ends the process.
                std::signal(SIGXFSZ, SIG_DFL);
                rlimit limite{};
                limite.rlim_cur = limite.rlim_max = 4096;
                setrlimit(RLIMIT_FSIZE, &limite);
            });
    ASSERT_TRUE(e.terminou);
    EXPECT_EQ(e.codigo, 1) << e.erros.toStdString(); // -1 when a signal ended it
    EXPECT_TRUE(e.erros.contains(QStringLiteral("brivanto-desktop: ") + imagem
        + QStringLiteral(": falha ao gravar a imagem (")))
        << e.erros.toStdString();
    EXPECT_FALSE(QFile::exists(imagem));
}

} // namespace
