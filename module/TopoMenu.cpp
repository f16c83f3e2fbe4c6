/*
 * Installs the topography tools into a host: it registers the painted icons, makes one menu and
 * one tool palette sharing the same actions, and registers typed commands for each tool. Each
 * action and each command calls the same entry function of a tool with the host. Calls reach the
 * host in a fixed order: first the four icons of iconesIniciais, then, per tool in menu order, any
 * icon of its own, its action and, for tools with their own icon, its commands. After that come
 * the commands of the other tools, then the About entry, then a status message.
 */
#include "TopoMenu.h"

#include "BrivantoHost.h"
#include "TopoFerramentas.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

namespace {

// The same title names both the menu and the tool palette.
const QString kTopografia = QStringLiteral("Topografia");

struct IconePintado {
    QString nome;
    PintorIcone pintar;
};

// Registered first, before the menu exists, in this order.
const std::vector<IconePintado>& iconesIniciais()
{
    // The quick-volume icon is left out of this list. It comes with its tool entry (pintorComAcao)
    // and is registered in the install loop, just before its action.
    static const std::vector<IconePintado> icones = {
        {QStringLiteral("topolocacao"), pintarIconeLocacao},
        {QStringLiteral("topodeclividade"), pintarIconeDeclividade},
        {QStringLiteral("topohipsometria"), pintarIconeHipsometria},
        {QStringLiteral("topocorteaterro"), pintarIconeCorteAterro},
    };
    return icones;
}

// The action belongs to the menu, which is also the context of its connection: the action and
// its connection go with the menu. The icon never shows in the menu, only in the palette.
QAction* novaAcao(BrivantoHost* host, QMenu* menu, const QString& texto, const QString& nomeObjeto,
    const QString& dica, const QString& icone)
{
    // The menu becomes the action's parent, so the menu deletes it. The palette only lists the
    // same action and does not own it.
    auto* acao = new QAction(texto, menu);
    if (!nomeObjeto.isEmpty())
        acao->setObjectName(nomeObjeto);
    acao->setIconVisibleInMenu(false);
    if (!dica.isEmpty())
        acao->setToolTip(dica);
    // The icon name is handed to the host even for actions whose icon is hidden in the menu, since
    // the palette shows it.
    host->setActionIcon(acao, icone);
    return acao;
}

void criarAcao(BrivantoHost* host, QMenu* menu, QWidget* paleta, const FerramentaDoMenu& f)
{
    QAction* acao = novaAcao(host, menu, f.texto, f.entrada, f.dica, f.icone);
    const EntradaFerramenta abrir = f.abrir;
    // The lambda holds copies of the host pointer and the entry function, not the table row. With
    // the menu as the connection's context, the connection ends when the menu is destroyed.
    QObject::connect(acao, &QAction::triggered, menu, [host, abrir] { abrir(host); });
    menu->addAction(acao);
    // Without a palette the action appears in the menu only.
    if (paleta)
        paleta->addAction(acao);
}

void registrarComandos(BrivantoHost* host, const FerramentaDoMenu& f)
{
    const EntradaFerramenta abrir = f.abrir;
    // The typed command runs the same entry as the menu action, with the same host.
    host->registerCommand(f.comandos, f.tituloComando, f.descricao, [host, abrir] { abrir(host); });
}

void criarSobre(BrivantoHost* host, QMenu* menu)
{
    // The About action has no object name or tooltip. Its icon name is passed to the host like a
    // tool's.
    QAction* sobre = novaAcao(host, menu, QStringLiteral("Sobre o Brivanto Topografia"), QString(),
        QString(), QStringLiteral("infoblock"));
    QObject::connect(sobre, &QAction::triggered, menu, [host] {
        // The main window is fetched when the action is triggered, not when it is created, so the
        // box uses whatever window the host has then.
        QMessageBox::information(host->mainWindow(), QStringLiteral("Brivanto Topografia"),
            QStringLiteral(
                "Já disponível: Corte e Aterro / Platô (volumes, taludes, cota de equilíbrio, "
                "reservatório), Volume Rápido (pilha, cava, cota), Mapa de Declividade, Mapa "
                "Hipsométrico, Grade de Estaqueamento (na aba Estacas do Corte e Aterro) e "
                "Locação (estação total e RTK).\nPerfil, greide e seções de estradas e rodovias: "
                "módulo Brivanto Rodovias."));
    });
    menu->addAction(sobre);
}

} // namespace

const std::vector<FerramentaDoMenu>& ferramentasDoMenu()
{
    // The table is built on first call and kept for the session, in menu order. Each tooltip ends
    // with "· " and the first command alias, so aliases and tooltips change together. Only the
    // quick-volume entry carries its own icon painter; the others pass nullptr and rely on
    // iconesIniciais.
    static const std::vector<FerramentaDoMenu> ferramentas = {
        {QStringLiteral("Corte e Aterro / Platô..."), QStringLiteral("topoTerraplenagem"),
            QStringLiteral("topocorteaterro"),
            QStringLiteral("Corte e Aterro / Platô — volumes sobre o MDT, taludes, cota de "
                           "equilíbrio, mapa de corte e aterro e cota × área × volume de "
                           "reservatório · CORTEATERRO"),
            {QStringLiteral("CORTEATERRO"), QStringLiteral("TERRAPLENAGEM"),
                QStringLiteral("PLATO"), QStringLiteral("VOLUME")},
            QStringLiteral("Corte e Aterro / Platô"),
            QStringLiteral("Volumes de corte e aterro sobre o MDT dos pontos com cota: plataforma "
                           "(polígono) numa cota, plana ou com caimento, com taludes; cota de "
                           "equilíbrio (com fator de compactação), empolamento, mapa colorido, "
                           "limite da terraplenagem e cota × área × volume de reservatório."),
            topoTerraplenagem, nullptr},
        {QStringLiteral("Volume Rápido (pilha, cava, cota)..."), QStringLiteral("topoVolumeRapido"),
            QStringLiteral("topovolumerapido"),
            QStringLiteral("Volume Rápido — clique num contorno: volume de pilha ou cava (base na "
                           "borda) ou corte e aterro para uma cota fixa · VOLRAPIDO"),
            {QStringLiteral("VOLRAPIDO"), QStringLiteral("PILHA"), QStringLiteral("CAVA")},
            QStringLiteral("Volume Rápido"),
            QStringLiteral("Clique num contorno e veja o volume na hora: de pilha ou cava (base "
                           "pela borda do contorno, no terreno) ou de corte e aterro para deixar a "
                           "área numa cota fixa; mapa colorido."),
            topoVolumeRapido, pintarIconeVolumeRapido},
        {QStringLiteral("Mapa de Declividade..."), QStringLiteral("topoDeclividade"),
            QStringLiteral("topodeclividade"),
            QStringLiteral("Mapa de Declividade — classes da Embrapa ou do Código Florestal (25° a "
                           "45° uso restrito, acima de 45° APP), áreas, mapa, polígonos, quadro e "
                           "Excel · DECLIVIDADE"),
            {QStringLiteral("DECLIVIDADE"), QStringLiteral("DECLIV")},
            QStringLiteral("Mapa de Declividade"),
            QStringLiteral("Declividade do terreno em classes da Embrapa ou do Código Florestal "
                           "(até 25°, 25° a 45° uso restrito, acima de 45° APP); áreas por classe, "
                           "mapa com legenda, polígonos, quadro e Excel."),
            topoDeclividade, nullptr},
        {QStringLiteral("Mapa Hipsométrico..."), QStringLiteral("topoHipsometria"),
            QStringLiteral("topohipsometria"),
            QStringLiteral("Mapa Hipsométrico — terreno colorido por altitude com as cores de "
                           "hipsometria (azul → verde → vermelho), degradê ou faixas, relevo "
                           "sombreado, áreas por faixa, quadro e Excel · HIPSOMETRIA"),
            {QStringLiteral("HIPSOMETRIA"), QStringLiteral("HIPSO"), QStringLiteral("ALTIMETRIA")},
            QStringLiteral("Mapa Hipsométrico"),
            QStringLiteral("Terreno colorido por faixa de altitude com as cores de hipsometria "
                           "(azul = mais baixo, vermelho = mais alto), em degradê ou faixas, com "
                           "relevo sombreado; áreas por faixa, legenda, quadro e Excel."),
            topoHipsometria, nullptr},
        {QStringLiteral("Locação..."), QStringLiteral("topoLocacao"), QStringLiteral("topolocacao"),
            QStringLiteral("Locação — tabela a partir da estação e da ré (azimute, ângulo "
                           "horário, distância, Δ cota) para pontos, vértices ou estacas; quadro, "
                           "Excel e arquivo para a coletora · LOCAR"),
            {QStringLiteral("LOCAR"), QStringLiteral("TABLOCACAO"), QStringLiteral("IRRADIAR")},
            QStringLiteral("Locação"),
            QStringLiteral("Tabela para implantar pontos com a estação total: estação e ré (ou "
                           "norte), azimute, ângulo horário, distância e Δ cota para pontos, "
                           "vértices ou estacas do eixo; linhas no desenho, quadro, Excel e "
                           "arquivo para a coletora."),
            topoLocacao, nullptr},
    };
    return ferramentas;
}

void instalarTopografia(BrivantoHost* host)
{
    // With no host, nothing is registered and no status is shown.
    if (!host)
        return;
    for (const IconePintado& icone : iconesIniciais())
        host->registerIcon(icone.nome, icone.pintar);

    QMenu* menu = host->addMenu(kTopografia);
    // The palette is requested even when the menu comes back null, but it is used only through
    // menu actions.
    QWidget* paleta = host->addToolPalette(kTopografia, QStringLiteral("topoPalette"));

    // Without a menu the actions would have no owner; the typed commands still work.
    for (const FerramentaDoMenu& f : ferramentasDoMenu()) {
        // A tool with no entry function gets no icon, action or command, even if it has a painter.
        if (!f.abrir)
            continue;
        if (f.pintorComAcao)
            host->registerIcon(f.icone, f.pintorComAcao);
        if (menu)
            criarAcao(host, menu, paleta, f);
        // For the quick-volume tool, the order is icon, action, commands, all before any other
        // tool's commands.
        if (f.pintorComAcao)
            registrarComandos(host, f);
    }
    // The tools without their own painter get their commands only after every action exists. Corte
    // e Aterro, Declividade, Hipsometria and Locação follow the quick-volume commands in that
    // order.
    for (const FerramentaDoMenu& f : ferramentasDoMenu())
        if (f.abrir && !f.pintorComAcao)
            registrarComandos(host, f);

    // The separator and About are added only with a menu, so a host without one gets the typed
    // commands and the status line alone.
    if (menu) {
        menu->addSeparator();
        criarSobre(host, menu);
    }
    host->showStatus(QStringLiteral("Brivanto Topografia — menu Topografia disponível."));
}
