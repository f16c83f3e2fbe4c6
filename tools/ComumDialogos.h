#pragma once

// Small pieces that the tool dialogs share.

#include <QPointF>
#include <QPointer>
#include <QString>

#include <vector>

class QDialog;
class QPushButton;
class QWidget;

// A push button that Enter never presses: Enter in a number field recalculates, and must not
// start a pick or an output. An empty name leaves the button without an object name.
QPushButton* botaoDeDialogo(const QString& texto, const QString& nome, QWidget* pai);

// Half the absolute shoelace sum over consecutive vertices, taken from the first vertex so that
// survey-scale coordinates lose nothing in the products. No term closes the ring: the closing
// repeat that the drawing hands over does. Fewer than two vertices give 0.
double areaDoAnel(const std::vector<QPointF>& vertices);

// Whether a pick's answer still has a dialog to go to: the dialog exists and has not been
// closed. Closing a dialog that deletes itself clears Qt::WA_DeleteOnClose and schedules the
// deletion, so a closed dialog waiting for it counts as gone.
bool dialogoAberto(const QPointer<QDialog>& dialogo);
