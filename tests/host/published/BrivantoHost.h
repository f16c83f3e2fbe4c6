#pragma once

// The host application as the module sees it. The host passes it to `install` and, through the
// actions and commands, to every tool entry. Every object argument is the caller's temporary:
// the host copies what it keeps. Every call happens on the GUI thread.

#include "BrivantoDesenho.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QColor;
class QDialog;
class QMenu;
class QPainter;
class QWidget;

class BrivantoHost {
public:
    virtual QWidget* mainWindow() = 0;
    virtual QMenu* addMenu(const QString& title) = 0;
    virtual QWidget* addToolPalette(const QString& title, const QString& objectName) = 0;
    virtual void setActionIcon(QAction* action, const QString& iconName) = 0;
    virtual void showStatus(const QString& text) = 0;
    // Null when no drawing is open.
    virtual BrivantoDesenho* currentDrawing() = 0;
    // After a batch of entities or images, never after a table.
    virtual void refreshDrawing() = 0;
    // Shows the finished modeless dialog and returns at once.
    virtual void showToolDialog(QDialog* dialog) = 0;
    // An empty path when the user cancels.
    virtual QString askSaveFileName(
        QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter)
        = 0;
    virtual void spreadsheetSaved(const QString& path) = 0;
    // A failure that stops the operation.
    virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
    // Missing input, or a search that found nothing.
    virtual void showWarning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void registerCommand(const QStringList& aliases, const QString& title,
        const QString& description, std::function<void()> run)
        = 0;
    // The painter draws in a 40 x 40 logical square, its outlines in the colour given.
    virtual void registerIcon(
        const QString& name, std::function<void(QPainter&, const QColor&)> paint)
        = 0;

protected:
    // The host owns itself; the module never deletes it through this interface.
    ~BrivantoHost() = default;
};
