#pragma once

// A host written from the interfaces as the host application publishes them, and from nothing of
// ours: the tests build it against tests/host/published/, a copy of those headers kept apart from
// contract/. It keeps the drawing in memory; picks wait until the test clicks, and a click inside
// closed polylines answers the one drawn last that holds it, as a host that tests its entities
// from the top does.

#include "BrivantoHost.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QMenu;
class QWidget;

namespace published {

class PublishedDrawing : public BrivantoDesenho {
public:
    enum class Pick { None, Point, ClosedPolyline, Polyline };

    // --- Fixture builders. ---
    void addLayer(const QString& name, bool visible = true);
    // The layer is created, visible, when missing.
    void addPoint(const QString& layer, double e, double n, double cota, const QString& name);
    // Closes the ring with its first vertex.
    void addRing(const QString& layer, std::vector<QPointF> vertices);
    void setLayerVisible(const QString& layer, bool visible);

    // --- What it holds. ---
    std::vector<BrivantoLinha> polylinesOn(const QString& layer) const;
    size_t imageCount() const { return images_; }
    size_t tableCount() const { return tables_; }
    bool tableWaiting() const { return tableWaiting_; }

    // --- The user. ---
    Pick pendingPick() const { return pick_; }
    // Answers the pending pick: a point with the click, a closed polyline with the last drawn on a
    // visible layer that holds it, a polyline with the nearest within a metre; places a waiting
    // table. False when nothing answers.
    bool click(const QPointF& at);
    // Esc: cancels the pending pick. False when none was pending.
    bool escape();

    // --- BrivantoDesenho ---
    std::vector<BrivantoPonto> points() const override;
    int polylineCount() const override;
    std::vector<QPointF> polylineVertices(int index) const override;
    QString polylineLayer(int index) const override;
    QStringList layers() const override;
    bool isLayerVisible(const QString& layer) const override;
    QString currentLayer() const override { return current_; }
    void setCurrentLayer(const QString& layer) override { current_ = layer; }
    QJsonObject storedObject(const QString& key) const override;
    void clearLayer(const QString& layer) override;
    void ensureLayer(const QString& layer, const QColor& color) override;
    void addPolylines(const std::vector<BrivantoLinha>& linhas) override;
    void addTexts(const std::vector<BrivantoTexto>& textos) override;
    void addImage(const QImage& image, const QPointF& center, double width, double height,
        const QString& layer) override;
    void pickPoint(
        std::function<void(const QPointF&)> onPicked, std::function<void()> onCancel) override;
    void pickClosedPolyline(std::function<void(const std::vector<QPointF>&)> onPicked,
        std::function<void()> onCancel) override;
    void pickPolyline(std::function<void(const std::vector<QPointF>&)> onPicked,
        std::function<void()> onCancel) override;
    void insertTable(const QString& title, const QStringList& header,
        const std::vector<QStringList>& rows, double textHeight) override;
    void addPoints(const std::vector<BrivantoMarco>& marcos) override;

private:
    struct Layer {
        QString name;
        bool visible = true;
    };
    const Layer* findLayer(const QString& name) const;
    // A new pick cancels the pending one, as a drawing application does.
    void startPick(Pick kind, std::function<void()> onCancel);

    std::vector<Layer> layers_;
    std::vector<BrivantoPonto> points_;
    std::vector<BrivantoLinha> polylines_;
    std::vector<BrivantoTexto> texts_;
    size_t images_ = 0;
    size_t tables_ = 0;
    bool tableWaiting_ = false;
    QString current_;
    Pick pick_ = Pick::None;
    std::function<void(const QPointF&)> onPoint_;
    std::function<void(const std::vector<QPointF>&)> onVertices_;
    std::function<void()> onCancel_;
};

class PublishedHost : public BrivantoHost {
public:
    PublishedHost();
    ~PublishedHost();
    PublishedHost(const PublishedHost&) = delete;
    PublishedHost& operator=(const PublishedHost&) = delete;

    PublishedDrawing& drawing() { return drawing_; }
    // Runs the command registered under the alias, as when the user types it.
    bool type(const QString& alias);
    // The last tool dialog shown that is still alive.
    QDialog* lastDialog() const;
    const QString& status() const { return status_; }
    const QStringList& warnings() const { return warnings_; }
    const QStringList& errors() const { return errors_; }

    // --- BrivantoHost ---
    QWidget* mainWindow() override;
    QMenu* addMenu(const QString& title) override;
    QWidget* addToolPalette(const QString& title, const QString& objectName) override;
    void setActionIcon(QAction* action, const QString& iconName) override;
    void showStatus(const QString& text) override { status_ = text; }
    BrivantoDesenho* currentDrawing() override { return &drawing_; }
    void refreshDrawing() override { }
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
    PublishedDrawing drawing_;
    std::unique_ptr<QWidget> window_;
    std::vector<std::unique_ptr<QMenu>> menus_;
    std::vector<std::unique_ptr<QWidget>> palettes_;
    QMap<QString, std::function<void()>> commands_;
    std::vector<QPointer<QDialog>> dialogs_;
    QString status_;
    QStringList warnings_;
    QStringList errors_;
};

} // namespace published
