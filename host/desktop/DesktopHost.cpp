#include "DesktopHost.h"

#include "BrivantoModule.h"
#include "DrawingFile.h"
#include "FileText.h"
#include "Gravacao.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPluginLoader>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host {

namespace {

// Scene coordinates have y downwards: north is -y.
QPointF toScene(const QPointF& p)
{
    return {p.x(), -p.y()};
}

QPointF fromScene(const QPointF& p)
{
    return {p.x(), -p.y()};
}

// Messages of a host without a screen, and failures of any host, for the person who ran it.
void toStandardError(const QString& text)
{
    std::fprintf(stderr, "brivanto-desktop: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

QPen cosmeticPen(const QColor& color, double width = 1.0)
{
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

void addText(QGraphicsScene* scene, const QString& text, const QPointF& at, double height,
    double angle, const QColor& color, int alignH, int alignV)
{
    auto* item = scene->addSimpleText(text);
    item->setBrush(color);
    const QRectF box = item->boundingRect();
    const double scale = height > 0 ? height / box.height() : 1.0;
    // Anchor: 0 left or 1 centre; 0 baseline, 1 bottom, 2 middle, 3 top.
    const double dx = alignH == 1 ? -box.width() / 2 : 0.0;
    const double dy = alignV == 3 ? 0.0 : alignV == 2 ? -box.height() / 2 : -box.height();
    QTransform t;
    t.translate(toScene(at).x(), toScene(at).y());
    t.rotate(-angle);
    t.scale(scale, scale);
    t.translate(dx, dy);
    item->setTransform(t);
}

// The point entities of one layer, each a small cross. One scene item per point costs about
// two kilobytes and makes the scene's index crawl; this item keeps only the positions and
// plots the crosses into an image of the part of the view it covers, at the view's scale.
class PointLayerItem : public QGraphicsItem {
public:
    PointLayerItem(std::vector<QPointF> points, const QColor& color)
        : points_(std::move(points)), color_(qPremultiply(color.rgba()))
    {
        double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const QPointF& p : points_) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        // The crosses' reach in metres, which also gives a single point a box the view can fit.
        // Nothing is drawn outside the box, so the view repaints the item correctly.
        if (!points_.empty())
            box_ = QRectF(QPointF(x0 - kArm, y0 - kArm), QPointF(x1 + kArm, y1 + kArm));
    }

    QRectF boundingRect() const override { return box_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QTransform toDevice = painter->worldTransform();
        QPaintDevice* device = painter->device();
        // Cut to the device before rounding to pixels: a box far off at this scale could
        // overflow the integers.
        QRectF shown = toDevice.mapRect(box_) & QRectF(0, 0, device->width(), device->height());
        if (painter->hasClipping())
            shown &= toDevice.mapRect(painter->clipBoundingRect());
        if (shown.isEmpty())
            return;
        const QRect area = shown.toAlignedRect();
        const double ratio = device->devicePixelRatioF();
        const int width = int(std::ceil(area.width() * ratio));
        const int height = int(std::ceil(area.height() * ratio));
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return;
        image.fill(Qt::transparent);
        // The cross keeps its size in metres while its arms are up to six pixels long; far out
        // a point is one pixel.
        const double scale = std::sqrt(std::abs(toDevice.determinant())) * ratio;
        const int arm = int(std::clamp(std::round(kArm * scale), 0.0, 6.0));
        const double m11 = toDevice.m11() * ratio, m12 = toDevice.m12() * ratio;
        const double m21 = toDevice.m21() * ratio, m22 = toDevice.m22() * ratio;
        const double dx = (toDevice.dx() - area.left()) * ratio;
        const double dy = (toDevice.dy() - area.top()) * ratio;
        auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
        const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
        for (const QPointF& p : points_) {
            const double x = m11 * p.x() + m21 * p.y() + dx;
            const double y = m12 * p.x() + m22 * p.y() + dy;
            // Also false for NaN: only finite, in-range values reach the conversions.
            if (!(x >= -arm && x < width + arm && y >= -arm && y < height + arm))
                continue;
            const int cx = int(std::floor(x));
            const int cy = int(std::floor(y));
            if (cy >= 0 && cy < height) {
                QRgb* row = pixels + cy * stride;
                for (int i = std::max(0, cx - arm), last = std::min(width - 1, cx + arm); i <= last;
                     ++i)
                    row[i] = color_;
            }
            if (cx >= 0 && cx < width)
                for (int j = std::max(0, cy - arm), last = std::min(height - 1, cy + arm);
                     j <= last; ++j)
                    pixels[j * stride + cx] = color_;
        }
        image.setDevicePixelRatio(ratio);
        painter->save();
        painter->resetTransform();
        painter->drawImage(area.topLeft(), image);
        painter->restore();
    }

private:
    static constexpr double kArm = 0.4; // metres

    std::vector<QPointF> points_; // scene coordinates
    QRgb color_;
    QRectF box_;
};

} // namespace

// ---------------------------------------------------------------------------------------------

DrawingView::DrawingView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("hostDrawingView"));
    setScene(scene_);
    setBackgroundBrush(QColor(33, 40, 48));
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void DrawingView::redraw()
{
    scene_->clear();
    if (!drawing_)
        return;
    auto color = [&](const QString& layer) {
        const Layer* l = drawing_->layer(layer);
        return l && l->color.isValid() ? l->color : QColor(Qt::white);
    };
    auto visible = [&](const QString& layer) { return drawing_->isLayerVisible(layer); };

    for (const PlacedImage& i : drawing_->images()) {
        if (!visible(i.layer) || i.image.isNull())
            continue;
        auto* item = scene_->addPixmap(QPixmap::fromImage(i.image));
        item->setTransformationMode(Qt::FastTransformation);
        item->setTransform(
            QTransform::fromScale(i.width / i.image.width(), i.height / i.image.height()));
        item->setPos(toScene({i.center.x() - i.width / 2, i.center.y() + i.height / 2}));
    }
    for (const BrivantoLinha& l : drawing_->polylines()) {
        if (!visible(l.camada) || l.vertices.empty())
            continue;
        QPainterPath path(toScene(l.vertices.front()));
        for (size_t k = 1; k < l.vertices.size(); ++k)
            path.lineTo(toScene(l.vertices[k]));
        scene_->addPath(path, cosmeticPen(l.cor.isValid() ? l.cor : color(l.camada), 1.5));
    }
    {
        // Layers in the order their first point comes; points of hidden layers are skipped.
        // Points of one layer mostly come together: the layer is looked up when it changes.
        std::vector<std::pair<QString, std::vector<QPointF>>> layers;
        QHash<QString, int> slotOf; // into `layers`, -1 for a hidden layer
        const QString* last = nullptr;
        int slot = -1;
        for (const BrivantoPonto& p : drawing_->pointEntities()) {
            if (!last || p.camada != *last) {
                last = &p.camada;
                const auto it = slotOf.constFind(p.camada);
                if (it != slotOf.cend()) {
                    slot = *it;
                } else {
                    slot = visible(p.camada) ? int(layers.size()) : -1;
                    if (slot >= 0)
                        layers.emplace_back(p.camada, std::vector<QPointF>());
                    slotOf.insert(p.camada, slot);
                }
            }
            if (slot >= 0 && std::isfinite(p.e) && std::isfinite(p.n))
                layers[size_t(slot)].second.push_back(toScene({p.e, p.n}));
        }
        for (auto& [name, points] : layers)
            scene_->addItem(new PointLayerItem(std::move(points), color(name)));
    }
    for (const BrivantoMarco& m : drawing_->markers()) {
        if (!visible(m.camada))
            continue;
        const double r = m.tamanho > 0 ? m.tamanho / 2 : 0.5;
        const QPointF s = toScene({m.e, m.n});
        scene_->addEllipse(QRectF(s - QPointF(r, r), s + QPointF(r, r)), cosmeticPen(m.cor));
        if (m.mostraNome)
            addText(scene_, m.nome, {m.e + r, m.n + r}, m.alturaTexto, 0, m.cor, 0, 0);
    }
    for (const BrivantoTexto& t : drawing_->texts())
        if (visible(t.camada))
            addText(scene_, t.texto, t.posicao, t.altura, t.angulo, t.cor, t.alinhamentoH,
                t.alinhamentoV);
    for (const DesktopDrawing::PlacedTable& p : drawing_->placedTables()) {
        const Table& t = p.table;
        const double h = t.textHeight > 0 ? t.textHeight : 1.0;
        const double row = 1.8 * h;
        std::vector<double> widths(size_t(t.header.size()), 0.0);
        auto widen = [&](const QStringList& cells) {
            for (int c = 0; c < cells.size() && c < int(widths.size()); ++c)
                widths[size_t(c)] = std::max(widths[size_t(c)], (cells[c].size() + 2) * 0.75 * h);
        };
        widen(t.header);
        for (const QStringList& r : t.rows)
            widen(r);
        double x = p.at.x();
        double y = p.at.y();
        addText(scene_, t.title, {x, y}, h * 1.2, 0, Qt::white, 0, 3);
        y -= row * 1.2;
        auto line = [&](const QStringList& cells) {
            double cx = x;
            for (int c = 0; c < cells.size() && c < int(widths.size()); ++c) {
                addText(scene_, cells[c], {cx + 0.5 * h, y - 0.3 * h}, h, 0, Qt::white, 0, 3);
                scene_->addRect(QRectF(toScene({cx, y}), QSizeF(widths[size_t(c)], row)),
                    cosmeticPen(QColor(180, 180, 180)));
                cx += widths[size_t(c)];
            }
            y -= row;
        };
        line(t.header);
        for (const QStringList& r : t.rows)
            line(r);
    }
}

void DrawingView::fitDrawing()
{
    fitPending_ = !isVisible();
    const QRectF box = scene_->itemsBoundingRect();
    if (!box.isEmpty())
        fitInView(box.adjusted(-box.width() * 0.05, -box.height() * 0.05, box.width() * 0.05,
                      box.height() * 0.05),
            Qt::KeepAspectRatio);
}

void DrawingView::mousePressEvent(QMouseEvent* event)
{
    if (drawing_ && event->button() == Qt::LeftButton
        && (drawing_->pendingPick() != PickKind::None || drawing_->tableWaiting())) {
        const QPointF at = fromScene(mapToScene(event->position().toPoint()));
        // Six screen pixels of tolerance for hitting a polyline.
        const double tolerance = 6.0 / std::max(1e-12, transform().m11());
        if (drawing_->pendingPick() != PickKind::None)
            drawing_->click(at, tolerance);
        else
            drawing_->placeTable(at);
        redraw();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void DrawingView::keyPressEvent(QKeyEvent* event)
{
    if (drawing_ && event->key() == Qt::Key_Escape) {
        drawing_->cancelPick();
        drawing_->cancelTable();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void DrawingView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (fitPending_ && isVisible())
        fitDrawing();
}

void DrawingView::wheelEvent(QWheelEvent* event)
{
    const double factor = std::pow(1.0015, event->angleDelta().y());
    scale(factor, factor);
}

// ---------------------------------------------------------------------------------------------

void DesktopDrawing::insertTable(const QString& title, const QStringList& header,
    const std::vector<QStringList>& rows, double textHeight)
{
    RecordingDrawing::insertTable(title, header, rows, textHeight);
    waiting_ = tables().back();
    view_.setFocus();
}

void DesktopDrawing::placeTable(const QPointF& at)
{
    if (!waiting_)
        return;
    placed_.push_back({*waiting_, at});
    waiting_.reset();
}

// ---------------------------------------------------------------------------------------------

DesktopHost::DesktopHost(bool interactive)
    : interactive_(interactive), view_(new DrawingView(this)), commandLine_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Brivanto — anfitrião de mesa"));
    setCentralWidget(view_);
    resize(1280, 860);
    commandLine_->setPlaceholderText(QStringLiteral("Comando (ex.: VOLRAPIDO) e Enter"));
    auto* commands = addToolBar(QStringLiteral("Comando"));
    commands->setObjectName(QStringLiteral("hostCommandBar"));
    commands->addWidget(new QLabel(QStringLiteral(" Comando: "), this));
    commands->addWidget(commandLine_);
    connect(commandLine_, &QLineEdit::returnPressed, this, [this] { runTypedCommand(); });

    QMenu* file = menuBar()->addMenu(QStringLiteral("Arquivo"));
    file->addAction(QStringLiteral("Abrir desenho..."), this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir desenho"),
            QString(), QStringLiteral("Desenhos (*.json *.asc);;Todos (*)"));
        QString error;
        if (!path.isEmpty() && !openFile(path, &error))
            reportError(QStringLiteral("Abrir desenho"), error);
    });
    file->addAction(QStringLiteral("Ajustar à janela"), this, [this] { view_->fitDrawing(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Sair"), this, &QWidget::close);
}

DesktopHost::~DesktopHost()
{
    // Tool dialogs hold the drawing: they go before it does.
    for (QDialog* d : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        delete d;
}

bool DesktopHost::openFile(const QString& path, QString* error)
{
    DrawingFile file;
    if (!readDrawingFile(path, &file, error))
        return false;
    auto drawing = std::make_unique<DesktopDrawing>(log_, *view_);
    for (const Layer& l : file.layers)
        drawing->addLayer(l.name, l.visible, l.color);
    drawing->addPointList(std::move(file.points));
    for (BrivantoLinha& l : file.polylines)
        drawing->addOpenPolyline(l.camada, std::move(l.vertices));
    for (const auto& [key, object] : file.objects)
        drawing->storeObject(key, object);

    for (QDialog* d : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        delete d;
    drawing_ = std::move(drawing);
    view_->setDrawing(drawing_.get());
    view_->redraw();
    view_->fitDrawing();
    setWindowTitle(QStringLiteral("Brivanto — %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool DesktopHost::loadModule(const QString& pluginPath, QString* error)
{
    const QString shown = displayPath(pluginPath);
    const QFileInfo info(pluginPath);
    if (!info.isFile()) {
        *error = info.exists() ? QStringLiteral("%1: o módulo não é um arquivo").arg(shown)
                               : QStringLiteral("%1: arquivo do módulo não encontrado").arg(shown);
        return false;
    }
    // A relative name would be looked up in Qt's library folders, not taken from ours.
    loader_ = std::make_unique<QPluginLoader>(info.absoluteFilePath());
    QObject* root = loader_->instance();
    if (!root) {
        *error = QStringLiteral("%1: não foi possível carregar o módulo (%2)")
                     .arg(shown, loader_->errorString());
        return false;
    }
    auto* module = qobject_cast<BrivantoModule*>(root);
    if (!module) {
        *error = QStringLiteral("%1: o plugin não é um módulo Brivanto").arg(shown);
        return false;
    }
    module->install(this);
    statusBar()->showMessage(statusBar()->currentMessage().isEmpty()
            ? QStringLiteral("%1 %2 carregado.").arg(module->name(), module->version())
            : statusBar()->currentMessage());
    return true;
}

bool DesktopHost::saveSnapshot(const QString& path, QString* error)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    const QByteArray format
        = QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!grab().toImage().save(&buffer, format.constData())) {
        *error = QStringLiteral("%1: não foi possível gerar a imagem").arg(displayPath(path));
        return false;
    }
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) {
        *error = QStringLiteral("%1: a pasta %2 não existe")
                     .arg(displayPath(path), displayPath(folder.filePath()));
        return false;
    }
    GravacaoSegura file(path);
    if (!file.abrir()) {
        *error = QStringLiteral("%1: não foi possível criar a imagem (%2)")
                     .arg(displayPath(path), file.motivo());
        return false;
    }
    file.gravar(bytes);
    if (!file.concluir()) {
        *error = QStringLiteral("%1: falha ao gravar a imagem (%2)")
                     .arg(displayPath(path), file.motivo());
        return false;
    }
    return true;
}

void DesktopHost::reportError(const QString& title, const QString& text)
{
    toStandardError(text);
    if (interactive_)
        QMessageBox::critical(isVisible() ? this : nullptr, title, text);
}

QMenu* DesktopHost::addMenu(const QString& title)
{
    return menuBar()->addMenu(title);
}

QWidget* DesktopHost::addToolPalette(const QString& title, const QString& objectName)
{
    QToolBar* palette = addToolBar(title);
    palette->setObjectName(objectName);
    palette->setIconSize(QSize(32, 32));
    return palette;
}

void DesktopHost::setActionIcon(QAction* action, const QString& iconName)
{
    if (!action)
        return;
    const auto it = icons_.find(iconName);
    if (it == icons_.end()) {
        // The host's own icons: a stock one stands in for any of them.
        action->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        return;
    }
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    it.value()(painter, palette().color(QPalette::WindowText));
    painter.end();
    action->setIcon(QIcon(pixmap));
}

void DesktopHost::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

void DesktopHost::refreshDrawing()
{
    view_->redraw();
}

void DesktopHost::showToolDialog(QDialog* dialog)
{
    if (dialog)
        dialog->show();
}

QString DesktopHost::askSaveFileName(
    QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent ? parent : this, title, suggestedName, filter);
}

void DesktopHost::spreadsheetSaved(const QString& path)
{
    statusBar()->showMessage(QStringLiteral("Planilha gravada: %1").arg(path));
}

void DesktopHost::showError(QWidget* parent, const QString& title, const QString& text)
{
    if (interactive_)
        QMessageBox::critical(parent ? parent : this, title, text);
    else
        toStandardError(QStringLiteral("%1: %2").arg(title, text));
}

void DesktopHost::showWarning(QWidget* parent, const QString& title, const QString& text)
{
    if (interactive_)
        QMessageBox::warning(parent ? parent : this, title, text);
    else
        toStandardError(QStringLiteral("%1: %2").arg(title, text));
}

void DesktopHost::registerCommand(
    const QStringList& aliases, const QString&, const QString&, std::function<void()> run)
{
    commands_.push_back({aliases, std::move(run)});
}

void DesktopHost::registerIcon(
    const QString& name, std::function<void(QPainter&, const QColor&)> paint)
{
    icons_.insert(name, std::move(paint));
}

void DesktopHost::runTypedCommand()
{
    const QString typed = commandLine_->text().trimmed().toUpper();
    commandLine_->clear();
    for (const Command& c : commands_)
        if (c.aliases.contains(typed)) {
            c.run();
            return;
        }
    statusBar()->showMessage(QStringLiteral("Comando desconhecido: %1").arg(typed));
}

} // namespace host
