#pragma once

// What install registers with the host: the painted icons, the "Topografia" menu and palette,
// one action and one group of typed commands per tool, the About entry and the closing status
// text. Every action and command calls its tool's entry with the host given to install; nothing
// is kept anywhere else.

#include "TopoIcones.h"

#include <QString>
#include <QStringList>

#include <vector>

class BrivantoHost;

using EntradaFerramenta = void (*)(BrivantoHost* host);

// One tool as the menu, the palette and the command line offer it.
struct FerramentaDoMenu {
    QString texto;   // of the action
    QString entrada; // the entry's name, which is also the action's object name
    QString icone;
    QString dica;
    QStringList comandos; // aliases, upper case
    QString tituloComando;
    QString descricao; // of the command group
    // Null while the tool is not built: it then gets neither action nor commands.
    EntradaFerramenta abrir = nullptr;
    // The quick-volume tool brings its icon and its commands with its action: the icon is
    // registered just before the action and the commands right after it. The other tools' icons
    // are registered before the menu exists, and their commands after the last action.
    PintorIcone pintorComAcao = nullptr;
};

// The tools in the order of their actions.
const std::vector<FerramentaDoMenu>& ferramentasDoMenu();

// Registers everything with the host. A second call registers everything again.
void instalarTopografia(BrivantoHost* host);
