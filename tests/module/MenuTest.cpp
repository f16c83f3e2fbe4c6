// What install registers with the host, through the recording host: the icons, the menu and the
// palette, each tool's action and typed commands with their texts and in their order, the About
// box and the status text; what an action or a command does with and without a drawing; a second
// install; hosts that give no menu or no palette.
//
// A tool whose entry is not built yet has no action and no commands: the expectations below hold
// all five tools as their texts stand, and each test asks the module's table which are built.

#include "TopoMenu.h"
#include "TopoModule.h"

#include "RecordingHost.h"

#include "TopoFerramentas.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using host::RecordingHost;
using ::testing::ElementsAreArray;

namespace {

// Text of the About action; the tests also expect it as that action's tooltip and inside the
// logged setActionIcon entry for About.
const QString kSobre = QStringLiteral("Sobre o Brivanto Topografia");
// Status text install shows. It is the last entry of the expected log, and it is expected even on
// hosts that give no menu or palette.
const QString kStatus = QStringLiteral("Brivanto Topografia — menu Topografia disponível.");

// Expectations for one tool, in the same order as the module's table. The first seven fields are
// compared with the FerramentaDoMenu row at the same index. tituloMensagem is checked only by the
// no-drawing test, and dialogo only by the dialog-opening test.
struct Esperada {
    QString texto;
    QString entrada;
    QString icone;
    QString dica;
    QStringList comandos;
    QString tituloComando;
    QString descricao;
    QString tituloMensagem; // of the tool's messages
    QString dialogo;        // its dialog's object name
};

// Built once and returned by reference. The first test compares tabela[i] with esperadas()[i], so
// the order here must match the module's table row for row, not just hold the same rows.
const std::vector<Esperada>& esperadas()
{
    static const std::vector<Esperada> todas = {
        {QStringLiteral("Corte e Aterro / Platô..."), QStringLiteral("topoTerraplenagem"),
            QStringLiteral("topocorteaterro"),
            QStringLiteral("Corte e Aterro / Platô — volumes sobre o MDT, taludes, cota de "
                           "equilíbrio, mapa de corte e aterro e cota × área × volume de "
                           "reservatório · CORTEATERRO"),
            {"CORTEATERRO", "TERRAPLENAGEM", "PLATO", "VOLUME"},
            QStringLiteral("Corte e Aterro / Platô"),
            QStringLiteral("Volumes de corte e aterro sobre o MDT dos pontos com cota: plataforma "
                           "(polígono) numa cota, plana ou com caimento, com taludes; cota de "
                           "equilíbrio (com fator de compactação), empolamento, mapa colorido, "
                           "limite da terraplenagem e cota × área × volume de reservatório."),
            QStringLiteral("Corte e Aterro"), QStringLiteral("topoTerraDialog")},
        {QStringLiteral("Volume Rápido (pilha, cava, cota)..."), QStringLiteral("topoVolumeRapido"),
            QStringLiteral("topovolumerapido"),
            QStringLiteral("Volume Rápido — clique num contorno: volume de pilha ou cava (base na "
                           "borda) ou corte e aterro para uma cota fixa · VOLRAPIDO"),
            {"VOLRAPIDO", "PILHA", "CAVA"}, QStringLiteral("Volume Rápido"),
            QStringLiteral("Clique num contorno e veja o volume na hora: de pilha ou cava (base "
                           "pela borda do contorno, no terreno) ou de corte e aterro para deixar a "
                           "área numa cota fixa; mapa colorido."),
            QStringLiteral("Volume Rápido"), QStringLiteral("topoVolumeRapidoDialog")},
        {QStringLiteral("Mapa de Declividade..."), QStringLiteral("topoDeclividade"),
            QStringLiteral("topodeclividade"),
            QStringLiteral("Mapa de Declividade — classes da Embrapa ou do Código Florestal (25° a "
                           "45° uso restrito, acima de 45° APP), áreas, mapa, polígonos, quadro e "
                           "Excel · DECLIVIDADE"),
            {"DECLIVIDADE", "DECLIV"}, QStringLiteral("Mapa de Declividade"),
            QStringLiteral("Declividade do terreno em classes da Embrapa ou do Código Florestal "
                           "(até 25°, 25° a 45° uso restrito, acima de 45° APP); áreas por classe, "
                           "mapa com legenda, polígonos, quadro e Excel."),
            QStringLiteral("Mapa de Declividade"), QStringLiteral("topoDeclDialog")},
        {QStringLiteral("Mapa Hipsométrico..."), QStringLiteral("topoHipsometria"),
            QStringLiteral("topohipsometria"),
            QStringLiteral("Mapa Hipsométrico — terreno colorido por altitude com as cores de "
                           "hipsometria (azul → verde → vermelho), degradê ou faixas, relevo "
                           "sombreado, áreas por faixa, quadro e Excel · HIPSOMETRIA"),
            {"HIPSOMETRIA", "HIPSO", "ALTIMETRIA"}, QStringLiteral("Mapa Hipsométrico"),
            QStringLiteral("Terreno colorido por faixa de altitude com as cores de hipsometria "
                           "(azul = mais baixo, vermelho = mais alto), em degradê ou faixas, com "
                           "relevo sombreado; áreas por faixa, legenda, quadro e Excel."),
            QStringLiteral("Mapa Hipsométrico"), QStringLiteral("topoHipsoDialog")},
        {QStringLiteral("Locação..."), QStringLiteral("topoLocacao"), QStringLiteral("topolocacao"),
            QStringLiteral("Locação — tabela a partir da estação e da ré (azimute, ângulo "
                           "horário, distância, Δ cota) para pontos, vértices ou estacas; quadro, "
                           "Excel e arquivo para a coletora · LOCAR"),
            {"LOCAR", "TABLOCACAO", "IRRADIAR"}, QStringLiteral("Locação"),
            QStringLiteral("Tabela para implantar pontos com a estação total: estação e ré (ou "
                           "norte), azimute, ângulo horário, distância e Δ cota para pontos, "
                           "vértices ou estacas do eixo; linhas no desenho, quadro, Excel e "
                           "arquivo para a coletora."),
            QStringLiteral("Locação"), QStringLiteral("topoLocDialog")},
    };
    return todas;
}

// Linear search of the module's table by entry name. It returns a pointer into the vector that
// ferramentasDoMenu() returns, and nullptr when no row has that name. With duplicate names, the
// first row wins.
const FerramentaDoMenu* linhaDoModulo(const QString& entrada)
{
    for (const FerramentaDoMenu& f : ferramentasDoMenu())
        if (f.entrada == entrada)
            return &f;
    return nullptr;
}

// A tool counts as built only when its row exists and its abrir pointer is set. A name missing
// from the table counts as not built rather than failing here.
bool construida(const Esperada& e)
{
    const FerramentaDoMenu* f = linhaDoModulo(e.entrada);
    return f && f->abrir;
}

// Filters esperadas() and keeps its order. Every expectation below runs on this list, so once a
// row gets its abrir, the tests expect that tool's action and commands without other edits.
std::vector<Esperada> construidas()
{
    std::vector<Esperada> lista;
    for (const Esperada& e : esperadas())
        if (construida(e))
            lista.push_back(e);
    return lista;
}

// Lets zero-delay timers fire and closed dialogs go.
void rodarEventos()
{
    QCoreApplication::processEvents();
    // Deferred deletes are dispatched explicitly here. Tests that call fecharDialogos rely on the
    // closed dialogs no longer being in host.dialogs() when the next access opens one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every dialog the host holds and then runs events.
// EveryActionAndCommandOpensItsToolsDialog needs this, because it asserts exactly one dialog after
// each access.
void fecharDialogos(RecordingHost& host)
{
    for (QDialog* d : host.dialogs())
        d->close();
    rodarEventos();
}

// A drawing every tool can start on: a 100 m square of surveyed points on a gentle slope and a
// closed polyline inside it.
void abrirLevantamento(RecordingHost& host)
{
    // A spacing of 10 with 11 points per side spans 10 × (11 − 1) = 100 m from the origin. The
    // elevation 100 + 0.05x + 0.02y runs from 100 m at (0, 0) to 107 m at (100, 100). The square
    // contour (20, 20)–(80, 80) lies well inside the grid.
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 10, 11, 11,
            [](double x, double y) { return 100 + 0.05 * x + 0.02 * y; })
        .addClosedPolyline("CONTORNO", {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
}

// The recording host, keeping also what its log leaves out (each command group's description, the
// menus it gave), and able to give no menu or no palette.
class Hospedeira : public RecordingHost {
public:
    // The base call still builds and logs the menu, and the menu is kept in menus. With darMenu
    // off, only the module is denied it. This lets the last test check that a withheld menu got no
    // actions.
    QMenu* addMenu(const QString& title) override
    {
        QMenu* menu = RecordingHost::addMenu(title);
        menus.push_back(menu);
        return darMenu ? menu : nullptr;
    }
    // As with addMenu: the palette is created and logged, but it is handed to the module only when
    // darPaleta is set.
    QWidget* addToolPalette(const QString& title, const QString& objectName) override
    {
        QWidget* paleta = RecordingHost::addToolPalette(title, objectName);
        return darPaleta ? paleta : nullptr;
    }
    // Records the description before forwarding, so descricoes follows registration order. This is
    // the order InstallRegistersInOrderWithTheTextsAndCommandNames compares against.
    void registerCommand(const QStringList& aliases, const QString& title,
        const QString& description, std::function<void()> run) override
    {
        descricoes << description;
        RecordingHost::registerCommand(aliases, title, description, std::move(run));
    }

    // Both default to true, so a Hospedeira acts like a plain RecordingHost unless a test turns
    // one off.
    bool darMenu = true;
    bool darPaleta = true;
    // One entry per addMenu call, including menus withheld from the module. A second install
    // therefore leaves two entries.
    std::vector<QMenu*> menus;
    QStringList descricoes;
};

// The calls of install as the recording host logs them, in the order the menu is built: four
// icons, the menu and the palette, then each built tool's action (the quick volume's icon just
// before its action and its commands right after it), the other commands, the About entry and
// the status text.
QStringList registrosEsperados()
{
    // With all five tools built, the list has 19 entries. They are: 4 icons, the menu and palette
    // (2), the quick volume's icon (1), 5 setActionIcon calls, the quick volume's registerCommand
    // (1), 4 other registerCommand calls, About (1) and the status (1).
    QStringList r;
    // These four icons are expected first whatever is built. Only the quick volume's icon depends
    // on its row being built.
    for (const char* icone :
        {"topolocacao", "topodeclividade", "topohipsometria", "topocorteaterro"})
        r << QStringLiteral("registerIcon(%1)").arg(QLatin1String(icone));
    r << QStringLiteral("addMenu(Topografia)")
      << QStringLiteral("addToolPalette(Topografia, topoPalette)");
    auto comandos = [](const Esperada& e) {
        // Aliases are joined with '|' and followed by the command title, in the form the log's
        // text is expected to take for registerCommand.
        return QStringLiteral("registerCommand(%1, %2)").arg(e.comandos.join('|'), e.tituloComando);
    };
    for (const Esperada& e : construidas()) {
        const bool volumeRapido = e.entrada == QStringLiteral("topoVolumeRapido");
        if (volumeRapido)
            r << QStringLiteral("registerIcon(topovolumerapido)");
        r << QStringLiteral("setActionIcon(%1, %2)").arg(e.texto, e.icone);
        if (volumeRapido)
            r << comandos(e);
    }
    // Second pass: every other built tool's commands come after all the actions, in table order.
    for (const Esperada& e : construidas())
        if (e.entrada != QStringLiteral("topoVolumeRapido"))
            r << comandos(e);
    // About is expected to use the "infoblock" icon, which has no registerIcon entry of its own in
    // the log.
    r << QStringLiteral("setActionIcon(%1, infoblock)").arg(kSobre);
    r << QStringLiteral("showStatus(%1)").arg(kStatus);
    return r;
}

QStringList registrosDe(const RecordingHost& host)
{
    // Only these six operations are compared. Any other call the host logs during install is left
    // out of the comparison.
    static const QStringList kRegistro = {"registerIcon", "addMenu", "addToolPalette",
        "setActionIcon", "registerCommand", "showStatus"};
    QStringList r;
    for (const host::Call& c : host.log().calls())
        if (kRegistro.contains(c.op))
            r << c.text();
    return r;
}

// ---------------------------------------------------------------------------------------------

TEST(Menu, TableHoldsTheFiveToolsWithTheirTextsInActionOrder)
{
    const std::vector<FerramentaDoMenu>& tabela = ferramentasDoMenu();
    // The sizes must match even for tools not built yet, because the table carries every row
    // whether or not abrir is set.
    ASSERT_EQ(tabela.size(), esperadas().size());
    for (size_t i = 0; i < tabela.size(); ++i) {
        const FerramentaDoMenu& f = tabela[i];
        const Esperada& e = esperadas()[i];
        SCOPED_TRACE(e.entrada.toStdString());
        EXPECT_EQ(f.texto, e.texto);
        EXPECT_EQ(f.entrada, e.entrada);
        EXPECT_EQ(f.icone, e.icone);
        EXPECT_EQ(f.dica, e.dica);
        EXPECT_EQ(f.comandos, e.comandos);
        EXPECT_EQ(f.tituloComando, e.tituloComando);
        EXPECT_EQ(f.descricao, e.descricao);
    }
    // The quick volume is the only row expected to carry pintorComAcao. Its icon is also the one
    // the expected log registers right before its action rather than up front.
    const FerramentaDoMenu* volume = linhaDoModulo(QStringLiteral("topoVolumeRapido"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->abrir, &topoVolumeRapido);
    EXPECT_EQ(volume->pintorComAcao, &pintarIconeVolumeRapido);
    for (const FerramentaDoMenu& f : tabela) {
        if (&f == volume)
            continue;
        EXPECT_EQ(f.pintorComAcao, nullptr) << f.entrada.toStdString();
    }
}

TEST(Menu, InstallRegistersInOrderWithTheTextsAndCommandNames)
{
    Hospedeira host;
    TopoModule().install(&host);

    // ElementsAreArray checks both the count and the order of every registration entry.
    EXPECT_THAT(registrosDe(host), ElementsAreArray(registrosEsperados()));
    QStringList descricoes;
    QStringList aliases;
    for (const Esperada& e : construidas())
        aliases << e.comandos;
    // Commands in their order of registration: the quick volume's come first.
    const QString volumeRapido = QStringLiteral("topoVolumeRapido");
    for (const Esperada& e : construidas())
        if (e.entrada == volumeRapido)
            descricoes << e.descricao;
    for (const Esperada& e : construidas())
        if (e.entrada != volumeRapido)
            descricoes << e.descricao;
    EXPECT_EQ(host.descricoes, descricoes);
    // Both lists are sorted, so this check covers only which aliases exist. Their order is already
    // covered by the log comparison above.
    QStringList registrados = host.commandAliases();
    registrados.sort();
    aliases.sort();
    EXPECT_EQ(registrados, aliases);
    EXPECT_EQ(host.lastStatus(), kStatus);
}

TEST(Menu, MenuHoldsTheToolsASeparatorAndAboutAndThePaletteOnlyTheTools)
{
    RecordingHost host;
    TopoModule().install(&host);
    QMenu* menu = host.menu(QStringLiteral("Topografia"));
    QWidget* paleta = host.palette(QStringLiteral("topoPalette"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(paleta, nullptr);
    EXPECT_EQ(paleta->windowTitle(), QStringLiteral("Topografia"));

    const std::vector<Esperada> ferramentas = construidas();
    ASSERT_FALSE(ferramentas.empty());
    const QList<QAction*> doMenu = menu->actions();
    // Built tools, plus a separator, plus About. With five tools built, the menu holds 7 actions.
    ASSERT_EQ(doMenu.size(), qsizetype(ferramentas.size() + 2));
    // The palette holds the same QAction objects as the menu's first entries, compared by pointer,
    // and neither the separator nor About.
    EXPECT_EQ(paleta->actions(), doMenu.mid(0, qsizetype(ferramentas.size())));
    for (size_t i = 0; i < ferramentas.size(); ++i) {
        const Esperada& e = ferramentas[i];
        QAction* a = doMenu[qsizetype(i)];
        SCOPED_TRACE(e.entrada.toStdString());
        EXPECT_EQ(a->text(), e.texto);
        EXPECT_EQ(a->objectName(), e.entrada);
        EXPECT_EQ(a->toolTip(), e.dica);
        EXPECT_EQ(host.actionIcon(a), e.icone);
        EXPECT_FALSE(a->isIconVisibleInMenu());
        // Each action is parented to the menu, so acessar can find it with findChild by its object
        // name.
        EXPECT_EQ(a->parent(), menu);
    }
    EXPECT_TRUE(doMenu[qsizetype(ferramentas.size())]->isSeparator());
    QAction* sobre = doMenu.last();
    EXPECT_EQ(sobre->text(), kSobre);
    EXPECT_TRUE(sobre->objectName().isEmpty());
    EXPECT_EQ(sobre->toolTip(), kSobre) << "no tooltip of its own";
    EXPECT_EQ(host.actionIcon(sobre), QStringLiteral("infoblock"));
    EXPECT_FALSE(sobre->isIconVisibleInMenu());
    EXPECT_EQ(sobre->parent(), menu);
}

// Every way into a tool: its action and each of its aliases.
struct Acesso {
    Esperada ferramenta;
    QString comando; // empty: the action
    QString nome() const { return comando.isEmpty() ? ferramenta.texto : comando; }
};

// One access per built action and one per alias. With all five tools built, that is 5 actions + 15
// aliases = 20 accesses.
std::vector<Acesso> acessos()
{
    std::vector<Acesso> todos;
    for (const Esperada& e : construidas()) {
        todos.push_back({e, QString()});
        for (const QString& c : e.comandos)
            todos.push_back({e, c});
    }
    return todos;
}

void acessar(RecordingHost& host, const Acesso& a)
{
    if (!a.comando.isEmpty()) {
        // A typed alias must be accepted by the host. What it then does is checked by the caller.
        EXPECT_TRUE(host.type(a.comando));
        return;
    }
    QMenu* menu = host.menu(QStringLiteral("Topografia"));
    QAction* acao = menu ? menu->findChild<QAction*>(a.ferramenta.entrada) : nullptr;
    // A fatal assertion here returns only from this helper. The caller's next assertion then
    // reports the missing action as well.
    ASSERT_NE(acao, nullptr);
    acao->trigger();
}

TEST(Menu, EveryActionAndCommandWithoutADrawingSaysSo)
{
    RecordingHost host;
    TopoModule().install(&host);
    for (const Acesso& a : acessos()) {
        SCOPED_TRACE(a.nome().toStdString());
        // Errors accumulate across accesses, so each access is measured against the previous count
        // and must add exactly one message.
        const size_t antes = host.errors().size();
        acessar(host, a);
        ASSERT_EQ(host.errors().size(), antes + 1);
        const host::Message& m = host.errors().back();
        // The message is expected to have no parent widget.
        EXPECT_EQ(m.parent, nullptr);
        EXPECT_EQ(m.title, a.ferramenta.tituloMensagem);
        EXPECT_EQ(m.text, QStringLiteral("Abra um desenho primeiro."));
        // Without a drawing, no tool may leave a dialog open.
        EXPECT_TRUE(host.dialogs().empty());
    }
}

TEST(Menu, EveryActionAndCommandOpensItsToolsDialog)
{
    RecordingHost host;
    // The drawing is opened before install, so every access finds a drawing to work on.
    abrirLevantamento(host);
    TopoModule().install(&host);
    for (const Acesso& a : acessos()) {
        SCOPED_TRACE(a.nome().toStdString());
        acessar(host, a);
        ASSERT_EQ(host.dialogs().size(), 1u);
        QDialog* d = host.dialogs().front();
        EXPECT_EQ(d->objectName(), a.ferramenta.dialogo);
        // Each tool dialog must be parented to the host's main window.
        EXPECT_EQ(d->parent(), host.mainWindow());
        // This holds across all accesses, so no access may produce an error message even once.
        EXPECT_TRUE(host.errors().empty());
        fecharDialogos(host);
    }
}

TEST(Menu, ActionsAndCommandsNeedOnlyTheHostNotTheModuleObject)
{
    RecordingHost host;
    abrirLevantamento(host);
    {
        // The module object lives only in this scope. The command below runs after it is
        // destroyed, so the registered callbacks must not depend on it.
        TopoModule modulo;
        modulo.install(&host);
        // install keeps nothing in the module object.
        EXPECT_TRUE(modulo.children().isEmpty());
        EXPECT_TRUE(modulo.dynamicPropertyNames().isEmpty());
    }
    ASSERT_TRUE(host.type(QStringLiteral("PILHA")));
    ASSERT_NE(host.lastDialog(), nullptr);
    EXPECT_EQ(host.lastDialog()->objectName(), QStringLiteral("topoVolumeRapidoDialog"));
    fecharDialogos(host);
}

TEST(Menu, SecondInstallRegistersEverythingAgain)
{
    Hospedeira host;
    TopoModule modulo;
    modulo.install(&host);
    const QStringList primeira = registrosDe(host);
    modulo.install(&host);
    // A second install repeats the whole filtered log once more, in the same order.
    EXPECT_EQ(registrosDe(host), primeira + primeira);

    const QStringList aliases = host.commandAliases();
    for (const Esperada& e : construidas())
        for (const QString& c : e.comandos)
            EXPECT_EQ(aliases.count(c), 2) << c.toStdString();

    // Each menu holds its own actions, and the second one's work as the first one's do.
    ASSERT_EQ(host.menus.size(), 2u);
    EXPECT_EQ(host.menus[1]->actions().size(), host.menus[0]->actions().size());
    // The drawing opens only after both installs, so actions must look for the drawing when
    // triggered, not when installed.
    abrirLevantamento(host);
    QAction* acao = host.menus[1]->findChild<QAction*>(QStringLiteral("topoVolumeRapido"));
    ASSERT_NE(acao, nullptr);
    // The two installs create distinct action objects.
    EXPECT_NE(acao, host.menus[0]->findChild<QAction*>(QStringLiteral("topoVolumeRapido")));
    acao->trigger();
    // Triggering the second menu's action opens one dialog, not one per install.
    ASSERT_EQ(host.dialogs().size(), 1u);
    EXPECT_EQ(host.dialogs().front()->objectName(), QStringLiteral("topoVolumeRapidoDialog"));
    fecharDialogos(host);
}

TEST(Menu, AboutShowsTheModalInformationBoxOverTheMainWindow)
{
    RecordingHost host;
    TopoModule().install(&host);
    // About is expected as the menu's last action.
    QAction* sobre = host.menu(QStringLiteral("Topografia"))->actions().last();

    struct Visto {
        bool aberta = false;
        QWidget* pai = nullptr;
        QString titulo;
        QString texto;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QMessageBox::StandardButtons botoes;
        bool modal = false;
    } visto;
    // The box runs its own modal loop: read it from inside that loop, then press OK.
    QTimer::singleShot(0, [&visto] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box active, the lambda returns without clicking. visto.aberta then stays
        // false and the assertion below fails.
        if (!caixa)
            return;
        visto.aberta = true;
        visto.pai = caixa->parentWidget();
        visto.titulo = caixa->windowTitle();
        visto.texto = caixa->text();
        visto.icone = caixa->icon();
        visto.botoes = caixa->standardButtons();
        visto.modal = caixa->isModal();
        // Clicking OK ends the box's modal loop, which lets trigger return to the test.
        caixa->button(QMessageBox::Ok)->click();
    });
    sobre->trigger();

    ASSERT_TRUE(visto.aberta);
    EXPECT_EQ(visto.pai, host.mainWindow());
    EXPECT_EQ(visto.titulo, QStringLiteral("Brivanto Topografia"));
    EXPECT_EQ(visto.texto,
        QStringLiteral("Já disponível: Corte e Aterro / Platô (volumes, taludes, cota de "
                       "equilíbrio, reservatório), Volume Rápido (pilha, cava, cota), Mapa de "
                       "Declividade, Mapa Hipsométrico, Grade de Estaqueamento (na aba Estacas do "
                       "Corte e Aterro) e Locação (estação total e RTK).\nPerfil, greide e seções "
                       "de estradas e rodovias: módulo Brivanto Rodovias."));
    EXPECT_EQ(visto.icone, QMessageBox::Information);
    EXPECT_EQ(visto.botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(visto.modal);
    // The About box is not counted among the host's tool dialogs.
    EXPECT_TRUE(host.dialogs().empty());
}

TEST(Menu, HostWithoutMenuOrPaletteStillGetsTheCommands)
{
    TopoModule().install(nullptr); // nothing to register with, and no crash

    // Both runs withhold the palette. The first also withholds the menu, and the second gives it.
    for (const bool comMenu : {false, true}) {
        SCOPED_TRACE(comMenu ? "menu, no palette" : "no menu, no palette");
        Hospedeira host;
        host.darMenu = comMenu;
        host.darPaleta = false;
        TopoModule().install(&host);
        EXPECT_EQ(host.lastStatus(), kStatus);
        EXPECT_TRUE(host.commandAliases().contains(QStringLiteral("VOLRAPIDO")));
        // No drawing is open, so CAVA is still accepted but yields the single no-drawing message
        // expected on the next line.
        EXPECT_TRUE(host.type(QStringLiteral("CAVA")));
        EXPECT_EQ(host.errors().size(), 1u);
        // Even when withheld, the menu is asked for once and recorded by Hospedeira.
        ASSERT_EQ(host.menus.size(), 1u);
        EXPECT_EQ(
            host.menus[0]->actions().size(), comMenu ? qsizetype(construidas().size() + 2) : 0);
    }
}

} // namespace
