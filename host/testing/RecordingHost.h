#pragma once

// A stand-in host for tests: it keeps the drawing in memory and logs every call that the module
// makes, with its arguments, in order. Picks stay pending until the test completes or cancels
// them, the way a user clicks later; save-file dialogs answer from a queue the test fills.

#include "AsciiGrid.h"
#include "BrivantoHost.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace host {

// One call the module made, its arguments as text (numbers with up to 10 significant digits).
struct Call {
    QString op;
    QStringList args;
    QString text() const; // "op(arg1, arg2)"
};

// The host and the drawing write into one log, so the order across the two shows.
class CallLog {
public:
    // A host that reads no log keeps no calls: the log would grow for the whole session.
    explicit CallLog(bool keepCalls = true) : keep_(keepCalls) { }
    void add(const QString& op, const QStringList& args = {});
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> of(const QString& op) const;
    int count(const QString& op) const;
    // The arguments of the last call of op; empty when there was none.
    QStringList last(const QString& op) const;
    // Every call as text, in order.
    QStringList texts() const;
    void clear() { calls_.clear(); }

private:
    bool keep_;
    std::vector<Call> calls_;
};

struct Layer {
    QString name;
    QColor color;
    bool visible = true;
};

struct PlacedImage {
    QImage image;
    QPointF center;
    double width = 0;
    double height = 0;
    QString layer;
};

struct Table {
    QString title;
    QStringList header;
    std::vector<QStringList> rows;
    double textHeight = 0;
};

enum class PickKind { None, Point, ClosedPolyline, Polyline };

// Which of the closed polylines that hold a click answers a closed-polyline pick. The interface
// leaves that rule to the host, so the tools must work with either.
enum class RingRule {
    Smallest,  // the smallest by area, the last drawn of equal ones: the rings the user sees
               // nearest the cursor
    LastDrawn, // the one drawn last, as a host that tests its entities from the top does
};

struct PlacedTable {
    size_t table; // in tables()
    QPointF at;   // the title's top-left corner
};

class RecordingDrawing : public BrivantoDesenho {
public:
    explicit RecordingDrawing(CallLog& log) : log_(log) { }
    // The desktop host's drawing derives from this one.
    virtual ~RecordingDrawing() = default;

    // --- Fixture builders: they change the drawing without logging. ---
    RecordingDrawing& addLayer(
        const QString& name, bool visible = true, const QColor& color = Qt::white);
    // The layer is created, visible, when missing.
    RecordingDrawing& addPoint(
        const QString& layer, double e, double n, double cota, const QString& name = QString());
    // addPoint for a whole list at once, the points moved in as they are: the way a host loads a
    // drawing file without a second copy of its points.
    RecordingDrawing& addPointList(std::vector<BrivantoPonto> points);
    // One point per (x, y) of a regular grid, elevation z(x, y).
    RecordingDrawing& addPointGrid(const QString& layer, double x0, double y0, double step,
        int columns, int rows, const std::function<double(double, double)>& z);
    // Closes the ring when its last vertex differs from its first.
    RecordingDrawing& addClosedPolyline(const QString& layer, std::vector<QPointF> vertices);
    RecordingDrawing& addOpenPolyline(const QString& layer, std::vector<QPointF> vertices);
    RecordingDrawing& setLayerVisible(const QString& layer, bool visible);
    RecordingDrawing& storeObject(const QString& key, const QJsonObject& object);

    // --- What the drawing holds. ---
    const std::vector<Layer>& layerList() const { return layers_; }
    const Layer* layer(const QString& name) const;
    const std::vector<BrivantoPonto>& pointEntities() const { return points_; }
    const std::vector<BrivantoMarco>& markers() const { return markers_; }
    const std::vector<BrivantoLinha>& polylines() const { return polylines_; }
    const std::vector<BrivantoTexto>& texts() const { return texts_; }
    const std::vector<PlacedImage>& images() const { return images_; }
    const std::vector<Table>& tables() const { return tables_; }
    std::vector<BrivantoLinha> polylinesOn(const QString& layer) const;
    std::vector<BrivantoTexto> textsOn(const QString& layer) const;
    std::vector<BrivantoMarco> markersOn(const QString& layer) const;
    std::vector<PlacedImage> imagesOn(const QString& layer) const;
    // How many entities of any kind the layer holds.
    int entityCount(const QString& layer) const;
    // Breaches of the drawing contract seen so far (a layer cleared without being listed, an
    // entity added on a layer that does not exist); tests expect it empty.
    const QStringList& contractBreaches() const { return breaches_; }

    // --- The pending pick. ---
    PickKind pendingPick() const { return pick_.kind; }
    // Smallest until set otherwise.
    void setRingRule(RingRule rule) { ringRule_ = rule; }
    // A click at the point. For a closed-polyline pick it answers, by the ring rule, one of the
    // closed polylines (closed as the tools count it: polilinhaFechada) on visible layers that
    // hold the click, and, for a polyline pick, the nearest polyline within `tolerance`; where
    // nothing is hit the pick stays pending and the answer is false.
    bool click(const QPointF& at, double tolerance = 1.0);
    // Answers a polyline pick with these vertices as they are.
    bool completePick(const std::vector<QPointF>& vertices);
    // Esc. False when no pick was pending.
    bool cancelPick();

    // --- The table waiting for its place: the last one inserted, until the user places it
    // with a click or cancels it with Esc. ---
    bool tableWaiting() const { return waiting_.has_value(); }
    // False when no table was waiting.
    bool placeTable(const QPointF& at);
    bool cancelTable();
    const std::vector<PlacedTable>& placedTables() const { return placed_; }
    // Called once the waiting table is placed or cancelled, so that the host can take back the
    // prompt that asked for it.
    void onTableDone(std::function<void()> done) { tableDone_ = std::move(done); }

    // --- BrivantoDesenho ---
    std::vector<BrivantoPonto> points() const override;
    int polylineCount() const override;
    std::vector<QPointF> polylineVertices(int index) const override;
    QString polylineLayer(int index) const override;
    QStringList layers() const override;
    bool isLayerVisible(const QString& layer) const override;
    QString currentLayer() const override;
    void setCurrentLayer(const QString& layer) override;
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
    struct Pick {
        PickKind kind = PickKind::None;
        std::function<void(const QPointF&)> onPoint;
        std::function<void(const std::vector<QPointF>&)> onVertices;
        std::function<void()> onCancel;
    };

    Layer* findLayer(const QString& name);
    void appendLayer(const QString& name, const QColor& color, bool visible);
    void requireLayer(const QString& layer, const char* op);
    // requireLayer for every entity of a list; entities come in runs of one layer.
    template <class T> void requireLayers(const std::vector<T>& entities, const char* op);
    // Cancels a pending pick first, as a real drawing does when a new pick starts.
    void startPick(Pick pick);
    Pick takePick();

    CallLog& log_;
    std::vector<Layer> layers_;
    QHash<QString, size_t> layerIndex_; // layers are only ever appended
    std::vector<BrivantoPonto> points_;
    std::vector<BrivantoMarco> markers_;
    std::vector<BrivantoLinha> polylines_;
    std::vector<BrivantoTexto> texts_;
    std::vector<PlacedImage> images_;
    std::vector<Table> tables_;
    QMap<QString, QJsonObject> stored_;
    QString currentLayer_;
    QStringList breaches_;
    Pick pick_;
    RingRule ringRule_ = RingRule::Smallest;
    std::optional<size_t> waiting_; // in tables_
    std::vector<PlacedTable> placed_;
    std::function<void()> tableDone_;
};

struct Message {
    QWidget* parent = nullptr;
    QString title;
    QString text;
};

class RecordingHost : public BrivantoHost {
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // Opens a new empty drawing (dropping any earlier one) and returns it.
    RecordingDrawing& openDrawing();
    void closeDrawing();
    RecordingDrawing* drawing() { return drawing_.get(); }

    CallLog& log() { return log_; }
    const CallLog& log() const { return log_; }

    // The next askSaveFileName answers this path; with the queue empty it answers "" (cancel).
    void answerSaveWith(const QString& path) { saveAnswers_.push_back(path); }

    // Runs the command registered under the alias, as when the user types it.
    bool type(const QString& alias);
    // Renders a registered icon at 40 x 40 in the colour; a null image when unknown.
    QImage renderIcon(const QString& name, const QColor& color, int size = 40) const;
    QStringList iconNames() const { return icons_.keys(); }
    QStringList commandAliases() const;

    QMenu* menu(const QString& title) const;
    QWidget* palette(const QString& objectName) const;
    QString actionIcon(const QAction* action) const { return actionIcons_.value(action); }

    // The tool dialogs handed to showToolDialog that are still alive, oldest first.
    std::vector<QDialog*> dialogs() const;
    QDialog* lastDialog() const;

    std::vector<QString> statusTexts() const;
    // The last text shown, whether or not it still stands.
    QString lastStatus() const;
    // What the status line shows now: the last text shown, unless it was the prompt of a table
    // that has since been placed or cancelled.
    QString currentStatus() const { return status_; }
    const std::vector<Message>& errors() const { return errors_; }
    const std::vector<Message>& warnings() const { return warnings_; }
    const QStringList& savedSpreadsheets() const { return saved_; }

    // --- BrivantoHost ---
    QWidget* mainWindow() override;
    QMenu* addMenu(const QString& title) override;
    QWidget* addToolPalette(const QString& title, const QString& objectName) override;
    void setActionIcon(QAction* action, const QString& iconName) override;
    void showStatus(const QString& text) override;
    BrivantoDesenho* currentDrawing() override;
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
    struct Command {
        QStringList aliases;
        QString title;
        QString description;
        std::function<void()> run;
    };

    CallLog log_;
    std::unique_ptr<RecordingDrawing> drawing_;
    std::unique_ptr<QWidget> window_;
    std::vector<std::unique_ptr<QMenu>> menus_;
    std::vector<std::unique_ptr<QWidget>> palettes_;
    QMap<const QAction*, QString> actionIcons_;
    std::vector<Command> commands_;
    QMap<QString, std::function<void(QPainter&, const QColor&)>> icons_;
    std::vector<QPointer<QDialog>> dialogs_;
    std::deque<QString> saveAnswers_;
    std::vector<Message> errors_;
    std::vector<Message> warnings_;
    QStringList saved_;
    QString status_;
    QString tablePrompt_; // the last text shown while a table waited
};

} // namespace host
