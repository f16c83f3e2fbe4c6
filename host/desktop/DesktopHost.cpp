#include "DesktopHost.h"

#include "BrivantoModule.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QJsonArray>
#include <QJsonDocument>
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

#include <cmath>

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

} // namespace

// ---------------------------------------------------------------------------------------------

DrawingView::DrawingView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this))
{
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
    const double cross = 0.4;
    for (const BrivantoPonto& p : drawing_->pointEntities()) {
        if (!visible(p.camada))
            continue;
        const QPointF s = toScene({p.e, p.n});
        const QPen pen = cosmeticPen(color(p.camada));
        scene_->addLine(QLineF(s - QPointF(cross, 0), s + QPointF(cross, 0)), pen);
        scene_->addLine(QLineF(s - QPointF(0, cross), s + QPointF(0, cross)), pen);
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

DesktopHost::DesktopHost() : view_(new DrawingView(this)), commandLine_(new QLineEdit(this))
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
            QMessageBox::critical(this, QStringLiteral("Abrir desenho"), error);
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
    auto drawing = std::make_unique<DesktopDrawing>(log_, *view_);
    if (path.endsWith(QLatin1String(".asc"), Qt::CaseInsensitive)) {
        const std::vector<BrivantoPonto> points
            = pointsFromAsciiGrid(path, QStringLiteral("TERRENO"));
        if (points.empty()) {
            *error = QStringLiteral("Grade sem pontos ou ilegível: %1").arg(path);
            return false;
        }
        drawing->addLayer(QStringLiteral("TERRENO"), true, QColor(200, 200, 200));
        for (const BrivantoPonto& p : points)
            drawing->addPoint(p.camada, p.e, p.n, p.cota, p.nome);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        QJsonParseError parse;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parse).object();
        if (parse.error != QJsonParseError::NoError) {
            *error = parse.errorString();
            return false;
        }
        for (const QJsonValue& v : root.value(QLatin1String("camadas")).toArray()) {
            const QJsonObject l = v.toObject();
            drawing->addLayer(l.value(QLatin1String("nome")).toString(),
                l.value(QLatin1String("visivel")).toBool(true),
                QColor(l.value(QLatin1String("cor")).toString(QStringLiteral("#ffffff"))));
        }
        for (const QJsonValue& v : root.value(QLatin1String("pontos")).toArray()) {
            const QJsonArray p = v.toArray();
            drawing->addPoint(p.at(4).toString(), p.at(1).toDouble(), p.at(2).toDouble(),
                p.at(3).toDouble(), p.at(0).toString());
        }
        for (const QJsonValue& v : root.value(QLatin1String("polilinhas")).toArray()) {
            const QJsonObject l = v.toObject();
            std::vector<QPointF> vertices;
            for (const QJsonValue& xy : l.value(QLatin1String("vertices")).toArray())
                vertices.emplace_back(xy.toArray().at(0).toDouble(), xy.toArray().at(1).toDouble());
            drawing->addOpenPolyline(l.value(QLatin1String("camada")).toString(), vertices);
        }
        const QJsonObject stored = root.value(QLatin1String("objetos")).toObject();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            drawing->storeObject(it.key(), it.value().toObject());
    }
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
    loader_ = std::make_unique<QPluginLoader>(pluginPath);
    QObject* root = loader_->instance();
    auto* module = qobject_cast<BrivantoModule*>(root);
    if (!module) {
        *error = loader_->errorString();
        return false;
    }
    module->install(this);
    statusBar()->showMessage(statusBar()->currentMessage().isEmpty()
            ? QStringLiteral("%1 %2 carregado.").arg(module->name(), module->version())
            : statusBar()->currentMessage());
    return true;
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
    QMessageBox::critical(parent ? parent : this, title, text);
}

void DesktopHost::showWarning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent ? parent : this, title, text);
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
