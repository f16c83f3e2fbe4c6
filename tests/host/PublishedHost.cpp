/*
 * Implements the test host: an in-memory drawing whose fixture builders and BrivantoDesenho
 * overrides share the layer, point, polyline and text vectors, and a host that records what a
 * module asks of it. Picks take two steps: pickPoint, pickClosedPolyline or pickPolyline store
 * callbacks through startPick, and nothing answers until a test calls click or escape. click
 * searches the stored polylines with the geometry helpers below and hands the result to the stored
 * callback once; escape runs the cancel callback instead. type runs the commands that
 * registerCommand keyed by alias.
 */
#include "PublishedHost.h"

#include <QDialog>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace published {

namespace {

// The even-odd rule over the ring's edges, the closing one included.
bool holds(const std::vector<QPointF>& ring, const QPointF& p)
{
    // On an empty ring the loop body never runs, so the answer is false.
    bool inside = false;
    // j starts at the last vertex, so the first edge taken is the closing one.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const QPointF& a = ring[i];
        const QPointF& b = ring[j];
        // The straddle test rejects horizontal edges, so the division never sees a zero height.
        // Example: square (0,0),(2,0),(2,2),(0,2),(0,0) and p=(1,1): only the edges at x=2 and x=0
        // straddle y=1, and only 1<2 toggles, so p is inside.
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
    }
    return inside;
}

bool closed(const std::vector<QPointF>& v)
{
    // Four is the least: a triangle plus its first vertex repeated, the form addRing produces.
    return v.size() >= 4 && v.front() == v.back();
}

// Each segment is clamped to t in [0,1] so the foot stays on it; a zero-length one uses its start.
// Example: segment (0,0)-(2,0), p=(3,1): t=6/4 clamps to 1, giving √2. Fewer than two vertices
// leave infinity, so such a line never qualifies.
double distance(const QPointF& p, const std::vector<QPointF>& line)
{
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const QPointF d = line[i + 1] - line[i];
        const double len2 = QPointF::dotProduct(d, d);
        const double t
            = len2 > 0 ? std::clamp(QPointF::dotProduct(p - line[i], d) / len2, 0.0, 1.0) : 0.0;
        const QPointF q = line[i] + t * d - p;
        best = std::min(best, std::hypot(q.x(), q.y()));
    }
    return best;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PublishedDrawing

void PublishedDrawing::addLayer(const QString& name, bool visible)
{
    // A repeated name is ignored, keeping the first visibility given.
    if (!findLayer(name))
        layers_.push_back({name, visible});
}

void PublishedDrawing::addPoint(
    const QString& layer, double e, double n, double cota, const QString& name)
{
    // The layer is made first so isLayerVisible finds the point's layer.
    addLayer(layer);
    points_.push_back({name, e, n, cota, layer});
}

void PublishedDrawing::addRing(const QString& layer, std::vector<QPointF> vertices)
{
    addLayer(layer);
    // Only an open ring is closed; an empty one stays empty. Three distinct vertices become four,
    // which closed() accepts.
    if (!vertices.empty() && vertices.front() != vertices.back())
        vertices.push_back(vertices.front());
    polylines_.push_back({std::move(vertices), layer, Qt::white, 1});
}

void PublishedDrawing::setLayerVisible(const QString& layer, bool visible)
{
    for (Layer& l : layers_)
        if (l.name == layer)
            l.visible = visible;
}

std::vector<BrivantoLinha> PublishedDrawing::polylinesOn(const QString& layer) const
{
    std::vector<BrivantoLinha> found;
    std::copy_if(polylines_.begin(), polylines_.end(), std::back_inserter(found),
        [&](const BrivantoLinha& l) { return l.camada == layer; });
    return found;
}

const PublishedDrawing::Layer* PublishedDrawing::findLayer(const QString& name) const
{
    const auto it = std::find_if(
        layers_.begin(), layers_.end(), [&](const Layer& l) { return l.name == name; });
    return it == layers_.end() ? nullptr : &*it;
}

void PublishedDrawing::startPick(Pick kind, std::function<void()> onCancel)
{
    // Any pending pick is cancelled, its onCancel run, before the new kind and callback are set.
    escape();
    pick_ = kind;
    onCancel_ = std::move(onCancel);
}

bool PublishedDrawing::click(const QPointF& at)
{
    // A waiting table takes the click first; a pick pending alongside stays pending.
    if (tableWaiting_) {
        tableWaiting_ = false;
        return true;
    }
    const Pick kind = pick_;
    std::vector<QPointF> answer;
    if (kind == Pick::ClosedPolyline) {
        // Walked from the back so the last drawn wins; open lines and lines on hidden or unknown
        // layers are skipped.
        for (auto it = polylines_.rbegin(); it != polylines_.rend() && answer.empty(); ++it)
            if (isLayerVisible(it->camada) && closed(it->vertices) && holds(it->vertices, at))
                answer = it->vertices;
    } else if (kind == Pick::Polyline) {
        // Only lines within 1.0 qualify, and with <= a later line at equal distance replaces an
        // earlier one.
        double best = 1.0;
        for (const BrivantoLinha& l : polylines_)
            if (distance(at, l.vertices) <= best) {
                best = distance(at, l.vertices);
                answer = l.vertices;
            }
    }
    // A point pick always answers; other picks with no match return false and stay pending.
    if (kind == Pick::None || (kind != Pick::Point && answer.empty()))
        return false;
    // The callbacks may start the next pick.
    pick_ = Pick::None;
    // Moving the callbacks out before calling lets one that starts a new pick keep its own fresh
    // callbacks.
    const auto onPoint = std::move(onPoint_);
    const auto onVertices = std::move(onVertices_);
    onCancel_ = nullptr;
    if (kind == Pick::Point)
        onPoint(at);
    else
        onVertices(answer);
    return true;
}

bool PublishedDrawing::escape()
{
    if (pick_ == Pick::None)
        return false;
    pick_ = Pick::None;
    onPoint_ = nullptr;
    onVertices_ = nullptr;
    // Cleared before the call so onCancel may start another pick.
    const auto onCancel = std::move(onCancel_);
    onCancel_ = nullptr;
    onCancel();
    return true;
}

std::vector<BrivantoPonto> PublishedDrawing::points() const
{
    return points_;
}

int PublishedDrawing::polylineCount() const
{
    return int(polylines_.size());
}

std::vector<QPointF> PublishedDrawing::polylineVertices(int index) const
{
    // An out-of-range index yields an empty result rather than failing.
    return index >= 0 && index < polylineCount() ? polylines_[size_t(index)].vertices
                                                 : std::vector<QPointF>();
}

QString PublishedDrawing::polylineLayer(int index) const
{
    return index >= 0 && index < polylineCount() ? polylines_[size_t(index)].camada : QString();
}

QStringList PublishedDrawing::layers() const
{
    QStringList names;
    for (const Layer& l : layers_)
        names << l.name;
    return names;
}

bool PublishedDrawing::isLayerVisible(const QString& layer) const
{
    const Layer* l = findLayer(layer);
    return l && l->visible;
}

// Always empty, whatever the key.
QJsonObject PublishedDrawing::storedObject(const QString&) const
{
    return QJsonObject();
}

void PublishedDrawing::clearLayer(const QString& layer)
{
    // One generic lambda serves all three vectors, each element having camada; the layer itself
    // stays in layers_.
    const auto on = [&](const auto& e) { return e.camada == layer; };
    points_.erase(std::remove_if(points_.begin(), points_.end(), on), points_.end());
    polylines_.erase(std::remove_if(polylines_.begin(), polylines_.end(), on), polylines_.end());
    texts_.erase(std::remove_if(texts_.begin(), texts_.end(), on), texts_.end());
}

void PublishedDrawing::ensureLayer(const QString& layer, const QColor&)
{
    // The color is dropped.
    addLayer(layer);
}

void PublishedDrawing::addPolylines(const std::vector<BrivantoLinha>& linhas)
{
    // No layer is made here, so polylines on a layer never added count as hidden to isLayerVisible
    // and to closed-polyline picks.
    polylines_.insert(polylines_.end(), linhas.begin(), linhas.end());
}

void PublishedDrawing::addTexts(const std::vector<BrivantoTexto>& textos)
{
    texts_.insert(texts_.end(), textos.begin(), textos.end());
}

void PublishedDrawing::addImage(const QImage&, const QPointF&, double, double, const QString&)
{
    ++images_;
}

void PublishedDrawing::pickPoint(
    std::function<void(const QPointF&)> onPicked, std::function<void()> onCancel)
{
    startPick(Pick::Point, std::move(onCancel));
    onPoint_ = std::move(onPicked);
}

void PublishedDrawing::pickClosedPolyline(
    std::function<void(const std::vector<QPointF>&)> onPicked, std::function<void()> onCancel)
{
    startPick(Pick::ClosedPolyline, std::move(onCancel));
    onVertices_ = std::move(onPicked);
}

void PublishedDrawing::pickPolyline(
    std::function<void(const std::vector<QPointF>&)> onPicked, std::function<void()> onCancel)
{
    startPick(Pick::Polyline, std::move(onCancel));
    onVertices_ = std::move(onPicked);
}

void PublishedDrawing::insertTable(
    const QString&, const QStringList&, const std::vector<QStringList>&, double)
{
    ++tables_;
    // The next click places the table.
    tableWaiting_ = true;
}

void PublishedDrawing::addPoints(const std::vector<BrivantoMarco>& marcos)
{
    // Each marco goes through addPoint, so its layer is created; its color, size and display flags
    // are not kept.
    for (const BrivantoMarco& m : marcos)
        addPoint(m.camada, m.e, m.n, m.cota, m.nome);
}

// ---------------------------------------------------------------------------------------------
// PublishedHost

PublishedHost::PublishedHost() : window_(std::make_unique<QWidget>()) { }

PublishedHost::~PublishedHost()
{
    // The tool dialogs are the window's children; they go with it, before the drawing.
    window_.reset();
}

bool PublishedHost::type(const QString& alias)
{
    const auto it = commands_.constFind(alias);
    if (it == commands_.cend())
        return false;
    // With QMap::insert a later registration of the same alias has replaced an earlier one.
    it.value()();
    return true;
}

QDialog* PublishedHost::lastDialog() const
{
    // QPointer turns null once a dialog is destroyed, so the newest live one is returned.
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QWidget* PublishedHost::mainWindow()
{
    return window_.get();
}

QMenu* PublishedHost::addMenu(const QString& title)
{
    menus_.push_back(std::make_unique<QMenu>(title));
    return menus_.back().get();
}

QWidget* PublishedHost::addToolPalette(const QString&, const QString& objectName)
{
    palettes_.push_back(std::make_unique<QWidget>());
    palettes_.back()->setObjectName(objectName);
    return palettes_.back().get();
}

void PublishedHost::setActionIcon(QAction*, const QString&) { }

void PublishedHost::showToolDialog(QDialog* dialog)
{
    dialogs_.emplace_back(dialog);
    dialog->show();
}

QString PublishedHost::askSaveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return QString();
}

void PublishedHost::spreadsheetSaved(const QString&) { }

void PublishedHost::showError(QWidget*, const QString&, const QString& text)
{
    errors_ << text;
}

void PublishedHost::showWarning(QWidget*, const QString&, const QString& text)
{
    warnings_ << text;
}

void PublishedHost::registerCommand(
    const QStringList& aliases, const QString&, const QString&, std::function<void()> run)
{
    for (const QString& alias : aliases)
        commands_.insert(alias, run);
}

void PublishedHost::registerIcon(const QString&, std::function<void(QPainter&, const QColor&)>) { }

} // namespace published
