#pragma once

// A small desktop host for running the module's tools by hand: a main window with the drawing in
// a view, the menus and palettes the module asks for, a command line for typed commands, and the
// drawing kept in the same in-memory model as the recording host.

#include "RecordingHost.h"

#include <QGraphicsView>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QCoreApplication;
class QGraphicsScene;
class QLineEdit;
class QPluginLoader;

namespace host {

class DesktopDrawing;

// Qt's own texts (the standard buttons, the file dialog) in Portuguese (Brazil), as the module's
// are, from the translations Qt installs. False when they are not installed: those texts stay in
// English.
bool installQtTranslations(QCoreApplication* app);

// The view of the drawing: x east to the right, north up, one scene unit per metre. Point
// entities are drawn as one item per layer, and markers, polylines and texts as one item each,
// so that a drawing of a million points and lines stays light.
class DrawingView : public QGraphicsView {
public:
    explicit DrawingView(QWidget* parent = nullptr);
    // Shows another drawing, from a scene of its own: a scene's extent only ever grows, and the
    // last drawing's would keep the new one from being fitted.
    void setDrawing(DesktopDrawing* drawing);
    // Redraws every entity and keeps the current view.
    void redraw();
    // Shows the whole drawing, now or, before the view has its size, once it has. Only this
    // moves the view: redrawing, a larger window and new entities leave it where it was.
    void fitDrawing();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the area the view may show to the drawing and `reach` times what it shows now on
    // every side, keeping the view where it is. A scene smaller than the view would be centred
    // in it and move it whenever it grows, as a far legend makes it.
    void giveRoom(double reach = 1.0);

    QGraphicsScene* scene_;
    bool fitPending_ = false;
    DesktopDrawing* drawing_ = nullptr;
};

// The recording drawing, which takes the keyboard when a table waits for the user's click.
class DesktopDrawing final : public RecordingDrawing {
public:
    DesktopDrawing(CallLog& log, DrawingView& view) : RecordingDrawing(log), view_(view) { }

    void insertTable(const QString& title, const QStringList& header,
        const std::vector<QStringList>& rows, double textHeight) override;

private:
    DrawingView& view_;
};

class DesktopHost : public QMainWindow, public BrivantoHost {
public:
    // A host that is not interactive (a snapshot, or no screen to show a window on) never opens
    // a message box, which nobody could close: its messages go to the standard error only.
    explicit DesktopHost(bool interactive = true);
    ~DesktopHost() override;

    // Opens a drawing file (DrawingFile.h: a JSON drawing, or an ESRI ASCII grid as points on
    // the layer TERRENO). False, with the reason in Portuguese, on a file it cannot read; the
    // drawing open before stays open.
    bool openFile(const QString& path, QString* error);
    // Loads the module from its plugin file and installs it.
    bool loadModule(const QString& pluginPath, QString* error);
    // Saves a picture of the window, in the format its name's suffix names (PNG otherwise).
    bool saveSnapshot(const QString& path, QString* error);
    // A failure for the person running the host: on the standard error and, when interactive,
    // in a message box.
    void reportError(const QString& title, const QString& text);

    // --- BrivantoHost ---
    QWidget* mainWindow() override { return this; }
    QMenu* addMenu(const QString& title) override;
    QWidget* addToolPalette(const QString& title, const QString& objectName) override;
    void setActionIcon(QAction* action, const QString& iconName) override;
    void showStatus(const QString& text) override;
    BrivantoDesenho* currentDrawing() override { return drawing_.get(); }
    void refreshDrawing() override;
    void showToolDialog(QDialog* dialog) override;
    QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggestedName,
        const QString& filter) override;
    void spreadsheetSaved(const QString& path) override;
    void showError(QWidget* parent, const QString& title, const QString& text) override;
    void showWarning(QWidget* parent, const QString& title, const QString& text) override;
    void registerCommand(const QStringList& aliases, const QString& title,
        const QString& description, std::function<void()> run) override;
    void registerIcon(
        const QString& name, std::function<void(QPainter&, const QColor&)> paint) override;

private:
    void runTypedCommand();

    struct Command {
        QStringList aliases;
        std::function<void()> run;
    };

    bool interactive_;
    QString tablePrompt_; // the last status shown while a table waited
    CallLog log_{false};
    DrawingView* view_;
    QLineEdit* commandLine_;
    std::unique_ptr<DesktopDrawing> drawing_;
    std::unique_ptr<QPluginLoader> loader_;
    std::vector<Command> commands_;
    QMap<QString, std::function<void(QPainter&, const QColor&)>> icons_;
};

} // namespace host
