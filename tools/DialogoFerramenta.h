#pragma once

// What the tool dialogs share.

#include <QString>

class QPushButton;
class QWidget;

// A push button that Enter never presses: Enter in a field of a tool dialog recalculates, and
// must never start a pick or an output. An empty object name leaves the button without one.
QPushButton* botaoDeFerramenta(const QString& texto, const QString& nomeObjeto, QWidget* pai);
