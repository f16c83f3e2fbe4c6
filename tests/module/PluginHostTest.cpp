// The plugin file as the product ships it, loaded with QPluginLoader into a process that holds
// none of the module's code and installed into the recording host: what it registers, the quick
// volume run end to end from a typed command and from the menu, the sample drawing giving every
// built tool its input, and the tool code present in the plugin file.

#include "BrivantoModule.h"
#include "RecordingHost.h"

#include "LeitorXlsx.h"
#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPluginLoader>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using host::PickKind;
using host::RecordingDrawing;
using host::RecordingHost;

namespace {

// Text of the quick volume's action, the same as its row in the module's table.
const QString kVolumeRapido = QStringLiteral("Volume Rápido (pilha, cava, cota)...");

class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TOPO_PLUGIN_FILE names the built plugin. instance() loads it and creates its root
        // object.
        loader.setFileName(QStringLiteral(TOPO_PLUGIN_FILE));
        modulo = qobject_cast<BrivantoModule*>(loader.instance());
        // The cast yields null when the root object is not a BrivantoModule. A fatal failure in
        // SetUp skips the test body, and errorString tells why loading failed.
        ASSERT_NE(modulo, nullptr) << loader.errorString().toStdString();
    }

    QPluginLoader loader;
    // Root object of the loaded plugin, seen through the module interface. Every TEST_F installs
    // through it.
    BrivantoModule* modulo = nullptr;
    // Declared last, so that it goes first, with the tool dialogs it still holds.
    RecordingHost host;
};

// Runs pending events, among them the zero-delay work by which the tool asks for its pick, and
// then dispatches deferred deletes of closed dialogs.
void rodarEventos()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T> T* filho(QDialog* d, const char* nome)
{
    // findChild searches all descendants by object name. A null dialog or a missing widget records
    // a non-fatal failure and returns null, so callers must check the result.
    T* w = d ? d->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
    if (!w)
        ADD_FAILURE() << "no widget " << nome;
    return w;
}

void clicar(QDialog* d, const char* nome)
{
    // With no button of that name, nothing is clicked and the failure is already recorded.
    if (QPushButton* b = filho<QPushButton>(d, nome))
        b->click();
}

// A volume that the result label shows ("Pilha (acima da base)", "Cava (abaixo da base)"),
// read back with the pt-BR locale; NaN when the label does not show it.
double volumeNoResultado(QDialog* d, const QString& rotulo)
{
    const QLabel* resultado = filho<QLabel>(d, "topoVolResultado");
    // The label is escaped so its parentheses match literally. The capture takes digits with '.'
    // and ','.
    const QRegularExpression padrao(
        QRegularExpression::escape(rotulo) + QStringLiteral(" ([0-9.,]+) m³"));
    const QRegularExpressionMatch m = padrao.match(resultado ? resultado->text() : QString());
    bool ok = false;
    // pt-BR uses '.' for thousands and ',' for decimals. A text such as "Pilha (acima da base)
    // 12.000,5 m³" reads as 12000.5. With no match, ok stays false and NaN is returned, which
    // fails any EXPECT_NEAR.
    const double v = m.hasMatch()
        ? QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(m.captured(1), &ok)
        : 0.0;
    return ok ? v : std::nan("");
}

double volumeDaPilha(QDialog* d)
{
    return volumeNoResultado(d, QStringLiteral("Pilha (acima da base)"));
}

// A pyramid 10 m high over the square (20, 20) – (80, 80) on level ground at 100 m, surveyed
// every 2.5 m: the pile inside that square holds 60² × 10 / 3 = 12,000 m³.
void abrirPiramide(RecordingHost& host)
{
    // A grid of 41 points spaced 2.5 spans 0–100. d is the Chebyshev distance from (50, 50): the
    // elevation is 110 at the centre and falls to 100 at d = 30, which is the square's edge at x
    // or y of 20 or 80. Beyond that, max keeps the ground at 100, so the pyramid's base is exactly
    // the contour.
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 2.5, 41, 41,
            [](double x, double y) {
                const double d = std::max(std::abs(x - 50), std::abs(y - 50));
                return 100 + std::max(0.0, 10 * (1 - d / 30));
            })
        .addClosedPolyline("PILHA", {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
}

QStringList simbolos(const QString& arquivo)
{
    QProcess nm;
    // -C demangles names so they can be matched as C++ signatures. --defined-only drops symbols
    // the file only imports.
    nm.start(QStringLiteral("nm"), {"-C", "--defined-only", arquivo});
    // A start failure, a timeout after 60 s or a nonzero exit gives an empty list. The caller
    // asserts the list is not empty.
    if (!nm.waitForFinished(60000) || nm.exitCode() != 0)
        return {};
    return QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

bool temSimbolo(const QStringList& simbolos, const QString& nome)
{
    // Substring match, so a partial name such as "VolumeRapido::calcular(" matches whatever its
    // parameters are.
    return std::any_of(
        simbolos.begin(), simbolos.end(), [&](const QString& s) { return s.contains(nome); });
}

// ---------------------------------------------------------------------------------------------

TEST_F(PluginHostTest, InstallRegistersTheIconsMenuPaletteCommandsAndStatus)
{
    modulo->install(&host);

    QStringList icones = host.iconNames();
    // Sorting makes the check ignore registration order. The fifth icon is the quick volume's.
    icones.sort();
    EXPECT_EQ(icones,
        (QStringList{"topocorteaterro", "topodeclividade", "topohipsometria", "topolocacao",
            "topovolumerapido"}));
    for (const QString& icone : icones) {
        // Each icon is rendered in black. More than 100 pixels with nonzero alpha shows the
        // painter actually drew something.
        const QImage imagem = host.renderIcon(icone, Qt::black);
        int pintados = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                pintados += qAlpha(imagem.pixel(x, y)) > 0;
        EXPECT_GT(pintados, 100) << icone.toStdString();
    }

    QMenu* menu = host.menu(QStringLiteral("Topografia"));
    QWidget* paleta = host.palette(QStringLiteral("topoPalette"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(paleta, nullptr);
    QAction* volume = menu->findChild<QAction*>(QStringLiteral("topoVolumeRapido"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->text(), kVolumeRapido);
    // The palette holds the very action found in the menu, not a copy.
    EXPECT_TRUE(paleta->actions().contains(volume));
    EXPECT_TRUE(menu->actions().at(menu->actions().size() - 2)->isSeparator());
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Sobre o Brivanto Topografia"));
    for (const char* alias : {"VOLRAPIDO", "PILHA", "CAVA"})
        EXPECT_TRUE(host.commandAliases().contains(QLatin1String(alias))) << alias;
    EXPECT_EQ(
        host.lastStatus(), QStringLiteral("Brivanto Topografia — menu Topografia disponível."));
}

TEST_F(PluginHostTest, QuickVolumeRunsEndToEndFromTheTypedCommand)
{
    modulo->install(&host);
    abrirPiramide(host);
    // Kept to inspect the pick request, the inserted image and the table after the tool runs.
    RecordingDrawing& desenho = *host.drawing();

    ASSERT_TRUE(host.type(QStringLiteral("PILHA")));
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), QStringLiteral("topoVolumeRapidoDialog"));
    EXPECT_EQ(d->parentWidget(), host.mainWindow());

    // The tool asks for the contour as soon as the event loop runs.
    rodarEventos();
    ASSERT_EQ(desenho.pendingPick(), PickKind::ClosedPolyline);
    // (50, 50) is the pyramid's apex and lies inside the PILHA contour. The tolerance of 120 m³
    // allows 1% on the 12,000 m³ expected from the pyramid formula.
    ASSERT_TRUE(desenho.click({50, 50}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_NEAR(volumeDaPilha(d), 12000.0, 120.0);

    clicar(d, "topoVolMapa");
    // The map button inserts one image on the "VOLUME RÁPIDO" layer.
    ASSERT_EQ(desenho.imagesOn(QStringLiteral("VOLUME RÁPIDO")).size(), 1u);

    const QString caminho = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("pilha.xlsx"));
    // The host's next save prompt answers with this path, so the Excel button writes there without
    // user input.
    host.answerSaveWith(caminho);
    clicar(d, "topoVolExcel");
    EXPECT_EQ(host.savedSpreadsheets(), QStringList{caminho});
    std::vector<teste::AbaLida> abas;
    QString erro;
    // The workbook is read back from disk to confirm the file is a valid xlsx whose first sheet is
    // "Volume".
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_FALSE(abas.empty());
    EXPECT_EQ(abas[0].nome, QStringLiteral("Volume"));

    clicar(d, "topoVolQuadro");
    rodarEventos();
    // The table button closes the dialog; after events run, the host holds no dialog.
    EXPECT_TRUE(host.dialogs().empty());
    ASSERT_EQ(desenho.tables().size(), 1u);
    // The drawing records no breach of its contract during the whole run.
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
}

TEST_F(PluginHostTest, QuickVolumeMenuActionOpensTheSameTool)
{
    modulo->install(&host);
    abrirPiramide(host);
    QAction* volume = host.menu(QStringLiteral("Topografia"))
                          ->findChild<QAction*>(QStringLiteral("topoVolumeRapido"));
    ASSERT_NE(volume, nullptr);
    volume->trigger();
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), QStringLiteral("topoVolumeRapidoDialog"));
    rodarEventos();
    // The same pick at the apex through the menu path must give the same 1% result.
    ASSERT_TRUE(host.drawing()->click({50, 50}));
    EXPECT_NEAR(volumeDaPilha(d), 12000.0, 120.0);
}

// ---------------------------------------------------------------------------------------------
// The sample drawing that scripts/run opens

QString arquivoDoProjeto(const QString& nome)
{
    // TOPO_SOURCE_DIR is set by the build, so the sample is read from the source tree wherever the
    // test runs.
    return QDir(QStringLiteral(TOPO_SOURCE_DIR)).filePath(nome);
}

// Reads the sample the way the desktop host reads a drawing: layers, points as [name, E, N,
// elevation, layer], polylines as they stand, stored objects.
bool lerAmostra(RecordingDrawing& desenho, QJsonObject& raiz)
{
    // Returns false when the file cannot be read or is not valid JSON. A missing key yields an
    // empty array, and that part simply adds nothing.
    QFile arquivo(arquivoDoProjeto(QStringLiteral("samples/amostra.json")));
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError falha;
    raiz = QJsonDocument::fromJson(arquivo.readAll(), &falha).object();
    if (falha.error != QJsonParseError::NoError)
        return false;
    for (const QJsonValue& v : raiz.value(QLatin1String("camadas")).toArray()) {
        const QJsonObject l = v.toObject();
        // Visibility defaults to true when a layer omits it.
        desenho.addLayer(l.value(QLatin1String("nome")).toString(),
            l.value(QLatin1String("visivel")).toBool(true),
            QColor::fromString(l.value(QLatin1String("cor")).toString()));
    }
    for (const QJsonValue& v : raiz.value(QLatin1String("pontos")).toArray()) {
        const QJsonArray p = v.toArray();
        // The array holds [name, E, N, elevation, layer], while addPoint takes the layer first and
        // the name last, hence the reordered indices.
        desenho.addPoint(p.at(4).toString(), p.at(1).toDouble(), p.at(2).toDouble(),
            p.at(3).toDouble(), p.at(0).toString());
    }
    for (const QJsonValue& v : raiz.value(QLatin1String("polilinhas")).toArray()) {
        const QJsonObject l = v.toObject();
        std::vector<QPointF> vertices;
        for (const QJsonValue& xy : l.value(QLatin1String("vertices")).toArray())
            vertices.emplace_back(xy.toArray().at(0).toDouble(), xy.toArray().at(1).toDouble());
        // Every polyline is added as open. A ring counts as closed only because its first vertex
        // repeats as its last, which is what fechadasNa tests.
        desenho.addOpenPolyline(l.value(QLatin1String("camada")).toString(), vertices);
    }
    const QJsonObject objetos = raiz.value(QLatin1String("objetos")).toObject();
    for (auto it = objetos.begin(); it != objetos.end(); ++it)
        desenho.storeObject(it.key(), it.value().toObject());
    return true;
}

std::vector<std::vector<QPointF>> fechadasNa(const RecordingDrawing& desenho, const QString& camada)
{
    std::vector<std::vector<QPointF>> fechadas;
    for (int i = 0; i < desenho.polylineCount(); ++i) {
        const std::vector<QPointF> v = desenho.polylineVertices(i);
        // A ring needs at least 4 vertices with the first equal to the last: a closed triangle,
        // for example, has 4.
        if (desenho.polylineLayer(i) == camada && v.size() >= 4 && v.front() == v.back())
            fechadas.push_back(v);
    }
    return fechadas;
}

TEST(AmostraDoDesenho, IsWhatTheGeneratorMakesOfTheRealGrid)
{
    QProcess gerar;
    // The generator runs on the real grid from the test data. Its standard output must equal the
    // committed sample byte for byte.
    gerar.start(QStringLiteral("python3"),
        {arquivoDoProjeto(QStringLiteral("samples/gerar_amostra.py")),
            teste::arquivoDeDados(QStringLiteral("pre_runout_dem.asc"))});
    ASSERT_TRUE(gerar.waitForFinished(120000));
    ASSERT_EQ(gerar.exitCode(), 0) << gerar.readAllStandardError().toStdString();
    QFile amostra(arquivoDoProjeto(QStringLiteral("samples/amostra.json")));
    ASSERT_TRUE(amostra.open(QIODevice::ReadOnly));
    // Any difference means the sample is stale or the generator changed.
    EXPECT_TRUE(gerar.readAllStandardOutput() == amostra.readAll())
        << "run samples/gerar_amostra.py again";
}

TEST(AmostraDoDesenho, GivesEveryToolItsInput)
{
    RecordingHost host;
    RecordingDrawing& desenho = host.openDrawing();
    QJsonObject raiz;
    ASSERT_TRUE(lerAmostra(desenho, raiz));

    // Terrain: the real grid's points with elevation, and the box they cover.
    double oeste = INFINITY, leste = -INFINITY, sul = INFINITY, norte = -INFINITY;
    int comCota = 0;
    for (const BrivantoPonto& p : desenho.points())
        if (p.camada == QStringLiteral("TERRENO") && p.cota != 0) {
            ++comCota;
            oeste = std::min(oeste, p.e);
            leste = std::max(leste, p.e);
            sul = std::min(sul, p.n);
            norte = std::max(norte, p.n);
        }
    EXPECT_GT(comCota, 9000);
    auto dentro = [&](const QPointF& p) {
        return p.x() >= oeste && p.x() <= leste && p.y() >= sul && p.y() <= norte;
    };

    // A platform, contours for the quick volume and the property's perimeter, closed and on the
    // surveyed ground.
    for (const char* camada : {"PLATAFORMA", "CONTORNOS", "PERÍMETRO DO IMÓVEL"}) {
        SCOPED_TRACE(camada);
        const auto fechadas = fechadasNa(desenho, QString::fromUtf8(camada));
        // Each of the three layers must hold at least one closed ring, and every vertex of each
        // ring must lie inside the terrain box.
        ASSERT_FALSE(fechadas.empty());
        for (const auto& anel : fechadas)
            EXPECT_TRUE(std::all_of(anel.begin(), anel.end(), dentro));
    }

    // Named points for the stake-out, with elevations, on the ground.
    int marcos = 0;
    for (const BrivantoPonto& p : desenho.points())
        if (p.camada == QStringLiteral("MARCOS")) {
            ++marcos;
            EXPECT_FALSE(p.nome.isEmpty());
            EXPECT_GT(p.cota, 0);
            EXPECT_TRUE(dentro({p.e, p.n})) << p.nome.toStdString();
        }
    // At least four named markers must exist, each with a positive elevation and lying on the
    // terrain.
    EXPECT_GE(marcos, 4);

    // The stored road axis as the stake-out reads it: vertices, a radius per vertex (none at the
    // ends), PVIs in order along the axis and the station interval.
    const QJsonObject perfil = desenho.storedObject(QStringLiteral("topoPerfil"));
    const QJsonArray eixo = perfil.value(QLatin1String("eixo")).toArray();
    const QJsonArray raios = perfil.value(QLatin1String("raios")).toArray();
    const QJsonArray pvis = perfil.value(QLatin1String("pvis")).toArray();
    ASSERT_GE(eixo.size(), 3);
    // One radius per axis vertex, with 0 at both ends.
    ASSERT_EQ(raios.size(), eixo.size());
    EXPECT_EQ(raios.first().toDouble(), 0);
    EXPECT_EQ(raios.last().toDouble(), 0);
    // Length of the axis as straight chords, ignoring curves. For example, vertices (0, 0), (30,
    // 40), (30, 100) give 50 + 60 = 110.
    double corda = 0;
    for (qsizetype i = 0; i < eixo.size(); ++i) {
        const QPointF v(eixo[i].toArray().at(0).toDouble(), eixo[i].toArray().at(1).toDouble());
        EXPECT_TRUE(dentro(v));
        EXPECT_TRUE(raios[i].isDouble());
        if (i > 0)
            corda += std::hypot(v.x() - eixo[i - 1].toArray().at(0).toDouble(),
                v.y() - eixo[i - 1].toArray().at(1).toDouble());
    }
    ASSERT_GE(pvis.size(), 2) << "a grade needs two PVIs";
    double anterior = -1;
    for (const QJsonValue& v : pvis) {
        const QJsonObject pvi = v.toObject();
        for (const char* campo : {"d", "z", "L"})
            EXPECT_TRUE(pvi.value(QLatin1String(campo)).isDouble()) << campo;
        // anterior starts at −1, so the first PVI may sit at station 0, and each later one must
        // lie strictly further along.
        EXPECT_GT(pvi.value(QLatin1String("d")).toDouble(), anterior);
        // No PVI may lie beyond the axis's chord length.
        EXPECT_LE(pvi.value(QLatin1String("d")).toDouble(), corda);
        anterior = pvi.value(QLatin1String("d")).toDouble();
    }
    // The station interval is expected to be 20.
    EXPECT_EQ(perfil.value(QLatin1String("esp")).toDouble(), 20);
}

TEST_F(PluginHostTest, SampleDrawingMeasuresAQuickVolumeAndOpensEveryTool)
{
    // The sample is loaded before install, as a drawing already open when the module arrives.
    RecordingDrawing& desenho = host.openDrawing();
    QJsonObject raiz;
    ASSERT_TRUE(lerAmostra(desenho, raiz));
    modulo->install(&host);

    // The quick volume of the first contour, clicked at its centre.
    const auto contornos = fechadasNa(desenho, QStringLiteral("CONTORNOS"));
    ASSERT_FALSE(contornos.empty());
    QPointF centro;
    // Mean of the ring's vertices without its repeated closing vertex. A square ring of five
    // vertices divides by 4.
    for (size_t i = 0; i + 1 < contornos[0].size(); ++i)
        centro += contornos[0][i] / double(contornos[0].size() - 1);
    ASSERT_TRUE(host.type(QStringLiteral("VOLRAPIDO")));
    QDialog* d = host.lastDialog();
    rodarEventos();
    ASSERT_TRUE(desenho.click(centro));
    const double pilha = volumeDaPilha(d);
    const double cava = volumeNoResultado(d, QStringLiteral("Cava (abaixo da base)"));
    // The sample contour is checked on pile and pit taken together, wanting more than 1000 m³ in
    // all.
    EXPECT_GT(pilha + cava, 1000.0) << "pile " << pilha << ", pit " << cava;
    d->close();
    rodarEventos();

    // Every tool the plugin offers opens its dialog on the sample, without a message.
    QMenu* menu = host.menu(QStringLiteral("Topografia"));
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
        // Only tool actions have an object name.
        if (a->objectName().isEmpty())
            continue; // the separator and About
        SCOPED_TRACE(a->objectName().toStdString());
        a->trigger();
        EXPECT_EQ(host.dialogs().size(), 1u);
        EXPECT_TRUE(host.errors().empty());
        EXPECT_TRUE(host.warnings().empty());
        // Every dialog is closed and events run, so each tool starts from zero dialogs and its
        // count of exactly one is its own.
        for (QDialog* aberto : host.dialogs())
            aberto->close();
        rodarEventos();
    }
}

TEST(PluginArquivo, HoldsTheToolCodeThatThisProcessDoesNot)
{
    const QStringList doPlugin = simbolos(QStringLiteral(TOPO_PLUGIN_FILE));
    // This test's own executable, whose symbols must lack the tool code.
    const QStringList desteTeste = simbolos(QCoreApplication::applicationFilePath());
    ASSERT_FALSE(doPlugin.isEmpty()) << "nm failed on the plugin";
    ASSERT_FALSE(desteTeste.isEmpty()) << "nm failed on the test";
    for (const char* codigo :
        {"topoVolumeRapido(BrivantoHost*)", "instalarTopografia(BrivantoHost*)",
            "pintarIconeVolumeRapido(QPainter&, QColor const&)", "VolumeRapido::calcular(",
            "Terraplenagem::mapa(", "Terreno::gerarMdt(", "XlsxSimples::escrever("}) {
        SCOPED_TRACE(codigo);
        // Each name must be defined in the plugin and absent from this process. That shows
        // everything above ran through the loaded plugin file.
        EXPECT_TRUE(temSimbolo(doPlugin, QLatin1String(codigo)));
        EXPECT_FALSE(temSimbolo(desteTeste, QLatin1String(codigo)));
    }
}

} // namespace
