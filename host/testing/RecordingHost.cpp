/*
 * A host and a drawing that record instead of showing anything: each interface call is appended to
 * a CallLog that the host and its drawing share, and the drawing keeps its layers and entities in
 * vectors. A test first builds contents with RecordingDrawing's chainable builders, then runs a
 * tool through commands, answers its picks with click, completePick or cancelPick, and answers
 * table placement with placeTable or cancelTable. It then reads back the log, the contents and the
 * breaches, which are calls made on layers that do not exist. Only one pick and one table wait at
 * a time; starting another replaces the pending one.
 */
#include "RecordingHost.h"

#include "TopoCalculo.h"

#include <QAction>
#include <QDialog>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <cmath>
#include <limits>

namespace host {

namespace {

QString num(double v)
{
    // Ten significant digits, so logged coordinates keep metre and millimetre precision in the
    // usual ranges.
    return QString::number(v, 'g', 10);
}

QString point(const QPointF& p)
{
    return QStringLiteral("(%1 %2)").arg(num(p.x()), num(p.y()));
}

QString pointer(const void* p)
{
    return p ? QStringLiteral("0x%1").arg(quintptr(p), 0, 16) : QStringLiteral("null");
}

// The distance to each segment is taken at the projection clamped to it; a zero-length segment
// uses its first vertex. For example, p (1 1) and the segment (0 0)-(2 0) give t = 0.5 and a
// distance of 1. With no vertices the result stays infinity, so the polyline can never be picked.
double distanceToPolyline(const QPointF& p, const std::vector<QPointF>& v)
{
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const QPointF a = v[i];
        const QPointF d = v[i + 1] - a;
        const double len2 = QPointF::dotProduct(d, d);
        const double t
            = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, QLineF(p, a + t * d).length());
    }
    // With one vertex the loop above runs no segment, so the point's own distance is used.
    if (v.size() == 1)
        best = QLineF(p, v.front()).length();
    return best;
}

// Whether the ring holds the click, by the tools' own test: QPolygonF::containsPoint with the
// odd-even rule, which closes the ring from its last vertex back to its first and leaves out the
// edges it finds level by its fuzzy compare (a rise within about 7.5e-6 m at northings of
// 7.5·10⁶). A crossing test of our own would answer otherwise beside such an edge. A ring wholly
// north or south of the click has no edge whose span holds the click's y, so containsPoint
// answers false there; that is told without copying the ring.
bool ringHolds(const std::vector<QPointF>& v, const QPointF& p)
{
    double south = std::numeric_limits<double>::infinity();
    double north = -south;
    for (const QPointF& q : v) {
        south = std::min(south, q.y()); // a vertex whose y is not a number spans nothing
        north = std::max(north, q.y());
    }
    if (p.y() < south || p.y() > north)
        return false;
    return QPolygonF(QList<QPointF>(v.begin(), v.end())).containsPoint(p, Qt::OddEvenFill);
}

template <typename T> void eraseOnLayer(std::vector<T>& items, const QString& layer)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                    [&](const T& item) { return item.camada == layer; }),
        items.end());
}

template <typename T> std::vector<T> onLayer(const std::vector<T>& items, const QString& layer)
{
    std::vector<T> found;
    for (const T& item : items)
        if (item.camada == layer)
            found.push_back(item);
    return found;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CallLog

QString Call::text() const
{
    return op + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void CallLog::add(const QString& op, const QStringList& args)
{
    // With keep_ false, calls pass unrecorded.
    if (keep_)
        calls_.push_back({op, args});
}

std::vector<Call> CallLog::of(const QString& op) const
{
    std::vector<Call> found;
    for (const Call& c : calls_)
        if (c.op == op)
            found.push_back(c);
    return found;
}

int CallLog::count(const QString& op) const
{
    // Counts through of(), which copies every matching call.
    return int(of(op).size());
}

QStringList CallLog::last(const QString& op) const
{
    // Scans from the newest call, so the arguments are those of the most recent call; an empty
    // list means no such call.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->op == op)
            return it->args;
    return {};
}

QStringList CallLog::texts() const
{
    QStringList all;
    for (const Call& c : calls_)
        all << c.text();
    return all;
}

// ---------------------------------------------------------------------------------------------
// RecordingDrawing: fixture builders

RecordingDrawing& RecordingDrawing::addLayer(const QString& name, bool visible, const QColor& color)
{
    // An existing layer is updated in place, so a name never appears twice in layers_.
    if (Layer* l = findLayer(name)) {
        l->visible = visible;
        l->color = color;
    } else {
        appendLayer(name, color, visible);
    }
    return *this;
}

void RecordingDrawing::appendLayer(const QString& name, const QColor& color, bool visible)
{
    // The index is the position the push is about to give the layer.
    layerIndex_.insert(name, layers_.size());
    layers_.push_back({name, color, visible});
}

RecordingDrawing& RecordingDrawing::addPoint(
    const QString& layer, double e, double n, double cota, const QString& name)
{
    if (!findLayer(layer))
        addLayer(layer);
    BrivantoPonto p;
    // The default name is the running count of points_ only; markers added through addPoints do
    // not advance it.
    p.nome = name.isEmpty() ? QString::number(points_.size() + 1) : name;
    p.e = e;
    p.n = n;
    p.cota = cota;
    p.camada = layer;
    points_.push_back(p);
    return *this;
}

RecordingDrawing& RecordingDrawing::addPointList(std::vector<BrivantoPonto> points)
{
    const size_t first = points_.size();
    // An empty store takes the list by swap, which copies nothing.
    if (points_.empty())
        points_.swap(points);
    else
        points_.insert(points_.end(), std::make_move_iterator(points.begin()),
            std::make_move_iterator(points.end()));
    // Points of one layer mostly come together: the layer is looked up when it changes.
    const QString* checked = nullptr;
    // checked points into points_, which does not grow inside this loop, so the pointer stays
    // valid. A name is filled from the point's position over all points, for example 4 for the
    // first unnamed one after three earlier points.
    for (size_t i = first; i < points_.size(); ++i) {
        BrivantoPonto& p = points_[i];
        if (!checked || p.camada != *checked) {
            if (!findLayer(p.camada))
                addLayer(p.camada);
            checked = &p.camada;
        }
        if (p.nome.isEmpty())
            p.nome = QString::number(i + 1);
    }
    return *this;
}

RecordingDrawing& RecordingDrawing::addPointGrid(const QString& layer, double x0, double y0,
    double step, int columns, int rows, const std::function<double(double, double)>& z)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Rows step northwards here: row r lies at y0 + r·step.
            const double x = x0 + c * step;
            const double y = y0 + r * step;
            addPoint(layer, x, y, z(x, y));
        }
    return *this;
}

RecordingDrawing& RecordingDrawing::addClosedPolyline(
    const QString& layer, std::vector<QPointF> vertices)
{
    // The ring is closed by repeating the first vertex; an empty list stays empty.
    if (!vertices.empty() && vertices.front() != vertices.back())
        vertices.push_back(vertices.front());
    return addOpenPolyline(layer, std::move(vertices));
}

RecordingDrawing& RecordingDrawing::addOpenPolyline(
    const QString& layer, std::vector<QPointF> vertices)
{
    if (!findLayer(layer))
        addLayer(layer);
    BrivantoLinha l;
    l.vertices = std::move(vertices);
    l.camada = layer;
    // The polyline takes the layer's colour as it is now; a later change of colour does not
    // recolour it.
    l.cor = findLayer(layer)->color;
    polylines_.push_back(l);
    return *this;
}

RecordingDrawing& RecordingDrawing::setLayerVisible(const QString& layer, bool visible)
{
    if (Layer* l = findLayer(layer))
        l->visible = visible;
    return *this;
}

RecordingDrawing& RecordingDrawing::storeObject(const QString& key, const QJsonObject& object)
{
    stored_.insert(key, object);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// RecordingDrawing: contents

const Layer* RecordingDrawing::layer(const QString& name) const
{
    const auto it = layerIndex_.constFind(name);
    return it == layerIndex_.cend() ? nullptr : &layers_[*it];
}

Layer* RecordingDrawing::findLayer(const QString& name)
{
    // The lookup is shared with the const overload; the cast only strips the const that the
    // overload added.
    return const_cast<Layer*>(layer(name));
}

std::vector<BrivantoLinha> RecordingDrawing::polylinesOn(const QString& layer) const
{
    return onLayer(polylines_, layer);
}

std::vector<BrivantoTexto> RecordingDrawing::textsOn(const QString& layer) const
{
    return onLayer(texts_, layer);
}

std::vector<BrivantoMarco> RecordingDrawing::markersOn(const QString& layer) const
{
    return onLayer(markers_, layer);
}

std::vector<PlacedImage> RecordingDrawing::imagesOn(const QString& layerName) const
{
    std::vector<PlacedImage> found;
    for (const PlacedImage& i : images_)
        if (i.layer == layerName)
            found.push_back(i);
    return found;
}

int RecordingDrawing::entityCount(const QString& layerName) const
{
    // Counts points_ only; markers come in through markersOn, so none is counted twice.
    return int(onLayer(points_, layerName).size() + markersOn(layerName).size()
        + polylinesOn(layerName).size() + textsOn(layerName).size() + imagesOn(layerName).size());
}

void RecordingDrawing::requireLayer(const QString& layerName, const char* op)
{
    // A missing layer is recorded as a breach rather than aborting, so the call still goes ahead
    // and the test can check breaches_ afterwards.
    if (!layer(layerName))
        breaches_ << QStringLiteral("%1 on missing layer \"%2\"").arg(QLatin1String(op), layerName);
}

template <class T>
void RecordingDrawing::requireLayers(const std::vector<T>& entities, const char* op)
{
    // Looks up the layer only when it changes between neighbouring entities: layers A, A, B, A
    // give three checks.
    const QString* checked = nullptr;
    for (const T& e : entities)
        if (!checked || e.camada != *checked) {
            requireLayer(e.camada, op);
            checked = &e.camada;
        }
}

// ---------------------------------------------------------------------------------------------
// RecordingDrawing: picking

void RecordingDrawing::startPick(Pick pick)
{
    // A new pick cancels the pending one: the cancel is logged and the old callback runs before
    // the new pick is stored.
    if (pick_.kind != PickKind::None) {
        log_.add(QStringLiteral("pickCancelledByNewPick"));
        Pick old = takePick();
        if (old.onCancel)
            old.onCancel();
    }
    pick_ = std::move(pick);
}

RecordingDrawing::Pick RecordingDrawing::takePick()
{
    // The callbacks may start the next pick, so the pending one is cleared before they run.
    Pick taken = std::move(pick_);
    pick_ = Pick();
    return taken;
}

bool RecordingDrawing::click(const QPointF& at, double tolerance)
{
    switch (pick_.kind) {
    case PickKind::None:
        return false;
    // The click is passed on as picked, with no tolerance and no search.
    case PickKind::Point: {
        Pick p = takePick();
        p.onPoint(at);
        return true;
    }
    case PickKind::ClosedPolyline: {
        // Nested rings (a platform inside its drawn limit) each hold the click; the smallest is
        // the one the user sees around the cursor. Equal areas: the last drawn wins, so that the
        // rule of the last drawn counts every area as nought.
        const BrivantoLinha* best = nullptr;
        double bestArea = std::numeric_limits<double>::infinity();
        const QString* shownLayer = nullptr; // polylines come in runs of one layer
        // The visibility of a run of one layer is looked up once; a polyline on a missing layer
        // counts as hidden.
        bool shown = true;
        for (const BrivantoLinha& l : polylines_) {
            if (!shownLayer || l.camada != *shownLayer) {
                const Layer* found = layer(l.camada);
                shown = found && found->visible;
                shownLayer = &l.camada;
            }
            if (!shown || !polilinhaFechada(l.vertices) || !ringHolds(l.vertices, at))
                continue;
            // Under RingRule::Smallest, rings of area 100 and 25 that both hold the click give the
            // one of 25. Under the other rule every area is 0, and <= lets the last ring drawn
            // win.
            const double area = ringRule_ == RingRule::Smallest ? areaDoAnel(l.vertices) : 0.0;
            if (area <= bestArea) {
                bestArea = area;
                best = &l;
            }
        }
        // A copy: the answer may draw, which moves the polylines.
        return best && completePick(std::vector<QPointF>(best->vertices));
    }
    case PickKind::Polyline: {
        const BrivantoLinha* best = nullptr;
        // Only polylines within the tolerance count, the bound included; an equal distance goes to
        // the later polyline.
        double bestDistance = tolerance;
        for (const BrivantoLinha& l : polylines_) {
            const double d = distanceToPolyline(at, l.vertices);
            if (d <= bestDistance) {
                bestDistance = d;
                best = &l;
            }
        }
        // A copy: the answer may draw, which moves the polylines.
        return best && completePick(std::vector<QPointF>(best->vertices));
    }
    }
    return false;
}

bool RecordingDrawing::completePick(const std::vector<QPointF>& vertices)
{
    // Also callable directly by a test to answer a vertex pick with chosen vertices; false when no
    // such pick waits.
    if (pick_.kind != PickKind::ClosedPolyline && pick_.kind != PickKind::Polyline)
        return false;
    Pick p = takePick();
    p.onVertices(vertices);
    return true;
}

bool RecordingDrawing::cancelPick()
{
    // False when nothing waits; otherwise the pick is cleared before its cancel callback runs.
    if (pick_.kind == PickKind::None)
        return false;
    Pick p = takePick();
    p.onCancel();
    return true;
}

// ---------------------------------------------------------------------------------------------
// RecordingDrawing: BrivantoDesenho

std::vector<BrivantoPonto> RecordingDrawing::points() const
{
    log_.add(QStringLiteral("points"));
    // Markers follow the plain points, turned into points with the same name, position, elevation
    // and layer.
    std::vector<BrivantoPonto> all = points_;
    for (const BrivantoMarco& m : markers_) {
        BrivantoPonto p;
        p.nome = m.nome;
        p.e = m.e;
        p.n = m.n;
        p.cota = m.cota;
        p.camada = m.camada;
        all.push_back(p);
    }
    return all;
}

int RecordingDrawing::polylineCount() const
{
    return int(polylines_.size());
}

std::vector<QPointF> RecordingDrawing::polylineVertices(int index) const
{
    // An index out of range gives empty vertices and, below, an empty layer name.
    if (index < 0 || index >= polylineCount())
        return {};
    return polylines_[size_t(index)].vertices;
}

QString RecordingDrawing::polylineLayer(int index) const
{
    if (index < 0 || index >= polylineCount())
        return {};
    return polylines_[size_t(index)].camada;
}

QStringList RecordingDrawing::layers() const
{
    QStringList names;
    for (const Layer& l : layers_)
        names << l.name;
    return names;
}

bool RecordingDrawing::isLayerVisible(const QString& name) const
{
    const Layer* l = layer(name);
    return l && l->visible;
}

QString RecordingDrawing::currentLayer() const
{
    return currentLayer_;
}

void RecordingDrawing::setCurrentLayer(const QString& name)
{
    log_.add(QStringLiteral("setCurrentLayer"), {name});
    // The name is stored as given; no layer is created for it.
    currentLayer_ = name;
}

QJsonObject RecordingDrawing::storedObject(const QString& key) const
{
    log_.add(QStringLiteral("storedObject"), {key});
    return stored_.value(key);
}

void RecordingDrawing::clearLayer(const QString& name)
{
    log_.add(QStringLiteral("clearLayer"), {name});
    // A missing layer is recorded as a breach, and the erase still runs.
    requireLayer(name, "clearLayer");
    eraseOnLayer(points_, name);
    eraseOnLayer(markers_, name);
    eraseOnLayer(polylines_, name);
    eraseOnLayer(texts_, name);
    images_.erase(std::remove_if(images_.begin(), images_.end(),
                      [&](const PlacedImage& i) { return i.layer == name; }),
        images_.end());
}

void RecordingDrawing::ensureLayer(const QString& name, const QColor& color)
{
    log_.add(QStringLiteral("ensureLayer"), {name, color.name(QColor::HexArgb)});
    // An existing layer keeps its visibility and takes the new colour; a new layer starts visible.
    if (Layer* l = findLayer(name))
        l->color = color;
    else
        appendLayer(name, color, true);
}

void RecordingDrawing::addPolylines(const std::vector<BrivantoLinha>& linhas)
{
    log_.add(QStringLiteral("addPolylines"), {QString::number(linhas.size())});
    requireLayers(linhas, "addPolylines");
    polylines_.insert(polylines_.end(), linhas.begin(), linhas.end());
}

void RecordingDrawing::addTexts(const std::vector<BrivantoTexto>& textos)
{
    log_.add(QStringLiteral("addTexts"), {QString::number(textos.size())});
    requireLayers(textos, "addTexts");
    texts_.insert(texts_.end(), textos.begin(), textos.end());
}

void RecordingDrawing::addImage(const QImage& image, const QPointF& center, double width,
    double height, const QString& layerName)
{
    log_.add(QStringLiteral("addImage"),
        {QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), point(center), num(width),
            num(height), layerName});
    requireLayer(layerName, "addImage");
    images_.push_back({image, center, width, height, layerName});
}

void RecordingDrawing::pickPoint(
    std::function<void(const QPointF&)> onPicked, std::function<void()> onCancel)
{
    log_.add(QStringLiteral("pickPoint"));
    Pick p;
    p.kind = PickKind::Point;
    p.onPoint = std::move(onPicked);
    p.onCancel = std::move(onCancel);
    startPick(std::move(p));
}

void RecordingDrawing::pickClosedPolyline(
    std::function<void(const std::vector<QPointF>&)> onPicked, std::function<void()> onCancel)
{
    log_.add(QStringLiteral("pickClosedPolyline"));
    Pick p;
    p.kind = PickKind::ClosedPolyline;
    p.onVertices = std::move(onPicked);
    p.onCancel = std::move(onCancel);
    startPick(std::move(p));
}

void RecordingDrawing::pickPolyline(
    std::function<void(const std::vector<QPointF>&)> onPicked, std::function<void()> onCancel)
{
    log_.add(QStringLiteral("pickPolyline"));
    Pick p;
    p.kind = PickKind::Polyline;
    p.onVertices = std::move(onPicked);
    p.onCancel = std::move(onCancel);
    startPick(std::move(p));
}

void RecordingDrawing::insertTable(const QString& title, const QStringList& header,
    const std::vector<QStringList>& rows, double textHeight)
{
    log_.add(QStringLiteral("insertTable"),
        {title, QString::number(header.size()), QString::number(rows.size()), num(textHeight)});
    tables_.push_back({title, header, rows, textHeight});
    // waiting_ holds the index of the newest table; a second insertTable before placement replaces
    // the one waiting.
    waiting_ = tables_.size() - 1;
}

bool RecordingDrawing::placeTable(const QPointF& at)
{
    if (!waiting_)
        return false;
    // The placement is recorded by the table's index, so placed_ refers into tables_.
    placed_.push_back({*waiting_, at});
    waiting_.reset();
    // Both placing and cancelling run the done callback, which the host uses to clear its prompt.
    if (tableDone_)
        tableDone_();
    return true;
}

bool RecordingDrawing::cancelTable()
{
    if (!waiting_)
        return false;
    waiting_.reset();
    if (tableDone_)
        tableDone_();
    return true;
}

void RecordingDrawing::addPoints(const std::vector<BrivantoMarco>& marcos)
{
    log_.add(QStringLiteral("addPoints"), {QString::number(marcos.size())});
    requireLayers(marcos, "addPoints");
    markers_.insert(markers_.end(), marcos.begin(), marcos.end());
}

// ---------------------------------------------------------------------------------------------
// RecordingHost

RecordingHost::RecordingHost() = default;

RecordingHost::~RecordingHost()
{
    // Dialogs first: their closures hold the drawing, which must outlive them.
    for (const QPointer<QDialog>& d : dialogs_)
        delete d.data();
    // The window goes next, after the dialogs, through an explicit reset.
    window_.reset();
}

RecordingDrawing& RecordingHost::openDrawing()
{
    // Shares log_, so the drawing's calls are interleaved with the host's in one log. A second
    // call replaces the drawing and drops the old one's contents.
    drawing_ = std::make_unique<RecordingDrawing>(log_);
    drawing_->onTableDone([this] {
        // What was shown while the table waited, its prompt, goes once the table is done.
        if (status_ == tablePrompt_)
            status_.clear();
        tablePrompt_.clear();
    });
    return *drawing_;
}

void RecordingHost::closeDrawing()
{
    drawing_.reset();
}

bool RecordingHost::type(const QString& alias)
{
    // The first command holding the alias runs, in the order of registration.
    for (const Command& c : commands_)
        if (c.aliases.contains(alias)) {
            c.run();
            return true;
        }
    return false;
}

QImage RecordingHost::renderIcon(const QString& name, const QColor& color, int size) const
{
    const auto it = icons_.find(name);
    if (it == icons_.end())
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Icons paint on a 40-unit square, scaled to the size asked for: 20 px gives a scale of 0.5.
    // An unknown name gives a null image.
    painter.scale(size / 40.0, size / 40.0);
    it.value()(painter, color);
    return image;
}

QStringList RecordingHost::commandAliases() const
{
    QStringList all;
    for (const Command& c : commands_)
        all << c.aliases;
    return all;
}

QMenu* RecordingHost::menu(const QString& title) const
{
    for (const auto& m : menus_)
        if (m->title() == title)
            return m.get();
    return nullptr;
}

QWidget* RecordingHost::palette(const QString& objectName) const
{
    for (const auto& p : palettes_)
        if (p->objectName() == objectName)
            return p.get();
    return nullptr;
}

std::vector<QDialog*> RecordingHost::dialogs() const
{
    std::vector<QDialog*> alive;
    // QPointer turns null when its dialog is deleted, so closed and destroyed dialogs drop out.
    for (const QPointer<QDialog>& d : dialogs_)
        if (d)
            alive.push_back(d.data());
    return alive;
}

QDialog* RecordingHost::lastDialog() const
{
    const std::vector<QDialog*> alive = dialogs();
    return alive.empty() ? nullptr : alive.back();
}

std::vector<QString> RecordingHost::statusTexts() const
{
    std::vector<QString> texts;
    for (const Call& c : log_.of(QStringLiteral("showStatus")))
        texts.push_back(c.args.value(0));
    return texts;
}

QString RecordingHost::lastStatus() const
{
    return log_.last(QStringLiteral("showStatus")).value(0);
}

QWidget* RecordingHost::mainWindow()
{
    // The window is created on the first request and reused afterwards.
    if (!window_) {
        window_ = std::make_unique<QWidget>();
        window_->setObjectName(QStringLiteral("recordingHostMainWindow"));
    }
    return window_.get();
}

QMenu* RecordingHost::addMenu(const QString& title)
{
    log_.add(QStringLiteral("addMenu"), {title});
    menus_.push_back(std::make_unique<QMenu>(title));
    return menus_.back().get();
}

QWidget* RecordingHost::addToolPalette(const QString& title, const QString& objectName)
{
    log_.add(QStringLiteral("addToolPalette"), {title, objectName});
    auto palette = std::make_unique<QWidget>();
    palette->setWindowTitle(title);
    palette->setObjectName(objectName);
    palettes_.push_back(std::move(palette));
    return palettes_.back().get();
}

void RecordingHost::setActionIcon(QAction* action, const QString& iconName)
{
    log_.add(QStringLiteral("setActionIcon"),
        {action ? action->text() : QStringLiteral("null"), iconName});
    actionIcons_.insert(action, iconName);
}

void RecordingHost::showStatus(const QString& text)
{
    log_.add(QStringLiteral("showStatus"), {text});
    status_ = text;
    // Text shown while a table waits is remembered as its prompt, for the done callback to clear.
    if (drawing_ && drawing_->tableWaiting())
        tablePrompt_ = text;
}

BrivantoDesenho* RecordingHost::currentDrawing()
{
    log_.add(QStringLiteral("currentDrawing"));
    return drawing_.get();
}

void RecordingHost::refreshDrawing()
{
    log_.add(QStringLiteral("refreshDrawing"));
}

void RecordingHost::showToolDialog(QDialog* dialog)
{
    log_.add(
        QStringLiteral("showToolDialog"), {dialog ? dialog->objectName() : QStringLiteral("null")});
    // A null dialog is logged but is neither kept nor shown.
    if (!dialog)
        return;
    dialogs_.emplace_back(dialog);
    dialog->show();
}

QString RecordingHost::askSaveFileName(
    QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter)
{
    QString answer;
    // Answers are queued by the test and used in order; once the queue is empty, the answer is an
    // empty string.
    if (!saveAnswers_.empty()) {
        answer = saveAnswers_.front();
        saveAnswers_.pop_front();
    }
    log_.add(QStringLiteral("askSaveFileName"), {pointer(parent), title, suggestedName, filter});
    return answer;
}

void RecordingHost::spreadsheetSaved(const QString& path)
{
    log_.add(QStringLiteral("spreadsheetSaved"), {path});
    saved_ << path;
}

void RecordingHost::showError(QWidget* parent, const QString& title, const QString& text)
{
    log_.add(QStringLiteral("showError"), {pointer(parent), title, text});
    errors_.push_back({parent, title, text});
}

void RecordingHost::showWarning(QWidget* parent, const QString& title, const QString& text)
{
    log_.add(QStringLiteral("showWarning"), {pointer(parent), title, text});
    warnings_.push_back({parent, title, text});
}

void RecordingHost::registerCommand(const QStringList& aliases, const QString& title,
    const QString& description, std::function<void()> run)
{
    // Aliases are logged joined by '|', so a single argument holds all of them.
    log_.add(QStringLiteral("registerCommand"), {aliases.join(QLatin1Char('|')), title});
    commands_.push_back({aliases, title, description, std::move(run)});
}

void RecordingHost::registerIcon(
    const QString& name, std::function<void(QPainter&, const QColor&)> paint)
{
    log_.add(QStringLiteral("registerIcon"), {name});
    icons_.insert(name, std::move(paint));
}

} // namespace host
