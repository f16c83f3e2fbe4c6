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
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPluginLoader>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QTranslator>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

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

// Device pixels per metre at this paint.
double pixelsPerMetre(const QPainter* painter)
{
    return std::sqrt(std::abs(painter->worldTransform().determinant()));
}

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The box of what an item holds. QRectF's own union drops rectangles of no size, which a
// horizontal line or a single point has.
class Extent {
public:
    void add(const QPointF& p)
    {
        x0_ = std::min(x0_, p.x());
        x1_ = std::max(x1_, p.x());
        y0_ = std::min(y0_, p.y());
        y1_ = std::max(y1_, p.y());
    }
    void add(const QRectF& r)
    {
        add(r.topLeft());
        add(r.bottomRight());
    }
    QRectF rect() const
    {
        return x0_ <= x1_ ? QRectF(QPointF(x0_, y0_), QPointF(x1_, y1_)) : QRectF();
    }

private:
    double x0_ = std::numeric_limits<double>::infinity();
    double y0_ = x0_;
    double x1_ = -x0_;
    double y1_ = -x0_;
};

// Whether the segment's box meets the rectangle.
bool meets(const QPointF& a, const QPointF& b, const QRectF& r)
{
    return std::max(a.x(), b.x()) >= r.left() && std::min(a.x(), b.x()) <= r.right()
        && std::max(a.y(), b.y()) >= r.top() && std::min(a.y(), b.y()) <= r.bottom();
}

// Pixels plotted straight into an image over the part of the device that an item may paint,
// then drawn in one go: for more points or lines than the painter could draw one by one in a
// paint. Coordinates given to it are its image's pixels (map turns scene coordinates into them).
class Canvas {
public:
    // `box` is what the item covers, in its own coordinates.
    Canvas(QPainter* painter, const QRectF& box)
    {
        const QTransform toDevice = painter->worldTransform();
        QPaintDevice* device = painter->device();
        // Cut to the device before rounding to pixels: a box far off at this scale could
        // overflow the integers.
        QRectF shown = toDevice.mapRect(box) & QRectF(0, 0, device->width(), device->height());
        if (painter->hasClipping())
            shown &= toDevice.mapRect(painter->clipBoundingRect());
        if (shown.isEmpty())
            return;
        area_ = shown.toAlignedRect();
        ratio_ = device->devicePixelRatioF();
        image_ = QImage(int(std::ceil(area_.width() * ratio_)),
            int(std::ceil(area_.height() * ratio_)), QImage::Format_ARGB32_Premultiplied);
        if (image_.isNull())
            return;
        image_.fill(Qt::transparent);
        scale_ = std::sqrt(std::abs(toDevice.determinant())) * ratio_;
        m11_ = toDevice.m11() * ratio_;
        m12_ = toDevice.m12() * ratio_;
        m21_ = toDevice.m21() * ratio_;
        m22_ = toDevice.m22() * ratio_;
        dx_ = (toDevice.dx() - area_.left()) * ratio_;
        dy_ = (toDevice.dy() - area_.top()) * ratio_;
        pixels_ = reinterpret_cast<QRgb*>(image_.bits());
        stride_ = image_.bytesPerLine() / qsizetype(sizeof(QRgb));
    }

    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Image pixels per metre.
    double scale() const { return scale_; }

    QPointF map(const QPointF& p) const
    {
        return {m11_ * p.x() + m21_ * p.y() + dx_, m12_ * p.x() + m22_ * p.y() + dy_};
    }

    // The row's pixels from x0 to x1, both within the image.
    void span(int y, int x0, int x1, QRgb color)
    {
        if (x0 <= x1)
            std::fill(pixels_ + y * stride_ + x0, pixels_ + y * stride_ + x1 + 1, color);
    }
    void pixel(int x, int y, QRgb color) { pixels_[y * stride_ + x] = color; }

    // A one-pixel line, cut to the image first (Liang and Barsky), then stepped pixel by pixel
    // (Bresenham). A line with an end that is not finite draws nothing.
    void line(QPointF a, QPointF b, QRgb color)
    {
        if (!finite(a) || !finite(b))
            return;
        const double w = width() - 1e-9, h = height() - 1e-9;
        const QPointF d = b - a;
        double t0 = 0, t1 = 1;
        const auto cut = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double r = q / p;
            if (p < 0) {
                if (r > t1)
                    return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0)
                    return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        if (!(cut(-d.x(), a.x()) && cut(d.x(), w - a.x()) && cut(-d.y(), a.y())
                && cut(d.y(), h - a.y())))
            return;
        // Within the image now, so the conversions cannot overflow.
        int x = int(std::clamp(a.x() + t0 * d.x(), 0.0, w));
        int y = int(std::clamp(a.y() + t0 * d.y(), 0.0, h));
        const int xEnd = int(std::clamp(a.x() + t1 * d.x(), 0.0, w));
        const int yEnd = int(std::clamp(a.y() + t1 * d.y(), 0.0, h));
        const int ax = std::abs(xEnd - x), sx = x < xEnd ? 1 : -1;
        const int ay = -std::abs(yEnd - y), sy = y < yEnd ? 1 : -1;
        int err = ax + ay;
        for (;;) {
            pixel(x, y, color);
            if (x == xEnd && y == yEnd)
                break;
            const int e2 = 2 * err;
            if (e2 >= ay) {
                err += ay;
                x += sx;
            }
            if (e2 <= ax) {
                err += ax;
                y += sy;
            }
        }
    }

    void draw(QPainter* painter)
    {
        image_.setDevicePixelRatio(ratio_);
        painter->save();
        painter->resetTransform();
        painter->drawImage(area_.topLeft(), image_);
        painter->restore();
    }

private:
    QRect area_;
    double ratio_ = 1;
    QImage image_;
    double scale_ = 1;
    double m11_ = 1, m12_ = 0, m21_ = 0, m22_ = 1, dx_ = 0, dy_ = 0;
    QRgb* pixels_ = nullptr;
    qsizetype stride_ = 0;
};

// Past this many lines, circles or texts in one paint the view draws them plainly: no
// antialiasing, and texts as a bar along their baseline, the way page layout programs show text
// too small or too dense to read. A million stake-out labels fitted in the window are a grey mass
// either way, and drawing each would take the paint many seconds.
constexpr int kManyInView = 20000;
// Texts shorter than this on screen are drawn as their bar.
constexpr double kLegiblePixels = 3.0;

// Every polyline of the drawing in one item: the vertices of all of them in one list, each with
// its colour, drawn from the segments that meet the part being painted.
class PolylinesItem : public QGraphicsItem {
public:
    PolylinesItem() { setFlag(ItemUsesExtendedStyleOption); }

    // The vertices in drawing coordinates; a vertex that is not finite breaks the polyline.
    void add(const std::vector<QPointF>& vertices, const QColor& color)
    {
        for (const QPointF& v : vertices) {
            if (!finite(v)) {
                close();
                continue;
            }
            vertices_.push_back(toScene(v));
            box_.add(vertices_.back());
        }
        close();
        if (colors_.size() < starts_.size() - 1)
            colors_.resize(starts_.size() - 1, color.rgba());
    }

    // Room for that many vertices and polylines, so that a million lines are not copied over
    // and over as the lists grow.
    void reserve(size_t vertices, size_t polylines)
    {
        vertices_.reserve(vertices);
        starts_.reserve(polylines + 1);
        colors_.reserve(polylines);
    }

    bool isEmpty() const { return starts_.size() < 2; }

    // Lines along one axis have a box of no height (or width), which the view never finds
    // exposed: the box gets a millimetre all round.
    QRectF boundingRect() const override
    {
        const QRectF box = box_.rect();
        return box.isNull() ? box : box.adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        const QRectF shown = option->exposedRect;
        qsizetype seen = 0;
        forEachSegment(shown, [&seen](const QPointF&, const QPointF&, QRgb) { ++seen; });
        if (seen == 0)
            return;
        if (seen > kManyInView) {
            Canvas canvas(painter, boundingRect());
            if (canvas.isNull())
                return;
            forEachSegment(shown, [&](const QPointF& a, const QPointF& b, QRgb color) {
                canvas.line(canvas.map(a), canvas.map(b), qPremultiply(color));
            });
            canvas.draw(painter);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        QList<QLineF> run;
        QRgb runColor = 0;
        const auto flush = [&] {
            if (run.isEmpty())
                return;
            painter->setPen(cosmeticPen(QColor::fromRgba(runColor), 1.5));
            painter->drawLines(run);
            run.clear();
        };
        forEachSegment(shown, [&](const QPointF& a, const QPointF& b, QRgb color) {
            if (color != runColor || run.size() >= 4096) {
                flush();
                runColor = color;
            }
            run.append(QLineF(a, b));
        });
        flush();
        painter->restore();
    }

private:
    // Ends the polyline being added: one with a single vertex is dropped.
    void close()
    {
        if (starts_.empty())
            starts_.push_back(0);
        const size_t first = starts_.back();
        if (vertices_.size() - first >= 2)
            starts_.push_back(uint32_t(vertices_.size()));
        else
            vertices_.resize(first);
    }

    template <class F> void forEachSegment(const QRectF& shown, F&& f) const
    {
        for (size_t k = 0; k + 1 < starts_.size(); ++k)
            for (size_t i = starts_[k]; i + 1 < starts_[k + 1]; ++i)
                if (meets(vertices_[i], vertices_[i + 1], shown))
                    f(vertices_[i], vertices_[i + 1], colors_[k]);
    }

    std::vector<QPointF> vertices_; // scene coordinates, polyline after polyline
    std::vector<uint32_t> starts_;  // where each polyline begins, and the end of the last
    std::vector<QRgb> colors_;      // one per polyline
    Extent box_;
};

// Every text of the drawing in one item, placed as a text item would be: its height is the
// font's line height, anchored left or centre, at the baseline, bottom, middle or top.
class TextsItem : public QGraphicsItem {
public:
    TextsItem() : metrics_(font_)
    {
        setFlag(ItemUsesExtendedStyleOption);
        lineHeight_ = metrics_.height();
        ascent_ = metrics_.ascent();
    }

    void add(const QString& text, const QPointF& at, double height, double angle,
        const QColor& color, int alignH, int alignV)
    {
        if (!finite(at) || !std::isfinite(height) || !std::isfinite(angle) || text.isEmpty())
            return;
        Text t;
        t.text = text;
        t.at = toScene(at);
        t.scale = float(height > 0 ? height / lineHeight_ : 1.0);
        t.angle = float(angle);
        t.width = float(widthOf(text));
        // Anchor: 0 left or 1 centre; 0 baseline, 1 bottom, 2 middle, 3 top.
        t.dx = alignH == 1 ? -t.width / 2 : 0.0f;
        t.dy = float(alignV == 3 ? 0.0 : alignV == 2 ? -lineHeight_ / 2 : -lineHeight_);
        t.color = color.rgba();
        box_.add(transformOf(t).mapRect(QRectF(0, 0, t.width, lineHeight_)));
        texts_.push_back(std::move(t));
    }

    void reserve(size_t texts) { texts_.reserve(texts); }

    bool isEmpty() const { return texts_.empty(); }

    QRectF boundingRect() const override { return box_.rect(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        const QRectF shown = option->exposedRect;
        const double perMetre = pixelsPerMetre(painter);
        std::vector<const Text*> seen;
        int legible = 0;
        for (const Text& t : texts_) {
            // The text lies within its length and height of its anchor, whatever its angle.
            const double reach = t.scale * (std::abs(t.dx) + t.width + lineHeight_);
            if (!shown.adjusted(-reach, -reach, reach, reach).contains(t.at))
                continue;
            seen.push_back(&t);
            if (t.scale * lineHeight_ * perMetre >= kLegiblePixels)
                ++legible;
        }
        if (seen.empty())
            return;
        const bool plain = seen.size() > size_t(kManyInView) || legible > kManyInView;
        std::optional<Canvas> bars;
        painter->save();
        const QTransform view = painter->worldTransform();
        painter->setFont(font_);
        painter->setRenderHint(QPainter::Antialiasing, true);
        for (const Text* t : seen) {
            const QTransform place = transformOf(*t);
            if (plain || t->scale * lineHeight_ * perMetre < kLegiblePixels) {
                if (!bars) {
                    // The bars are plotted from the scene, not from the last text drawn.
                    painter->setWorldTransform(view);
                    bars.emplace(painter, boundingRect());
                }
                const QLineF bar = place.map(QLineF(0, ascent_, t->width, ascent_));
                bars->line(bars->map(bar.p1()), bars->map(bar.p2()), qPremultiply(t->color));
                continue;
            }
            painter->setWorldTransform(place * view);
            painter->setPen(QColor::fromRgba(t->color));
            painter->drawText(QPointF(0, ascent_), t->text);
        }
        painter->restore();
        if (bars && !bars->isNull())
            bars->draw(painter);
    }

private:
    struct Text {
        QString text;
        QPointF at;      // scene coordinates
        float scale = 1; // scene units per font pixel
        float angle = 0; // degrees counter-clockwise
        float width = 0; // font pixels
        float dx = 0;    // the anchor's offset, font pixels
        float dy = 0;
        QRgb color = 0;
    };

    QTransform transformOf(const Text& t) const
    {
        QTransform m;
        m.translate(t.at.x(), t.at.y());
        m.rotate(-t.angle);
        m.scale(t.scale, t.scale);
        m.translate(t.dx, t.dy);
        return m;
    }

    // The sum of the characters' advances, each measured once: shaping every text of a
    // million would take longer than drawing them.
    double widthOf(const QString& text)
    {
        double w = 0;
        for (const QChar c : text) {
            auto it = advances_.constFind(c.unicode());
            if (it == advances_.cend())
                it = advances_.insert(c.unicode(), metrics_.horizontalAdvance(c));
            w += *it;
        }
        return w;
    }

    QFont font_;
    QFontMetricsF metrics_;
    double lineHeight_ = 1;
    double ascent_ = 1;
    QHash<char16_t, double> advances_;
    std::vector<Text> texts_;
    Extent box_;
};

// The markers the module writes (stakes): a circle each, in one item. Their names go with the
// texts.
class MarkersItem : public QGraphicsItem {
public:
    MarkersItem() { setFlag(ItemUsesExtendedStyleOption); }

    void add(const QPointF& center, double radius, const QColor& color)
    {
        if (!finite(center) || !std::isfinite(radius))
            return;
        const QPointF c = toScene(center);
        circles_.push_back({c, radius, color.rgba()});
        box_.add(QRectF(c - QPointF(radius, radius), c + QPointF(radius, radius)));
    }

    bool isEmpty() const { return circles_.empty(); }

    QRectF boundingRect() const override { return box_.rect(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        const QRectF shown = option->exposedRect;
        std::vector<const Circle*> seen;
        for (const Circle& c : circles_)
            if (shown.adjusted(-c.radius, -c.radius, c.radius, c.radius).contains(c.center))
                seen.push_back(&c);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, seen.size() <= size_t(kManyInView));
        painter->setBrush(Qt::NoBrush);
        for (const Circle* c : seen) {
            painter->setPen(cosmeticPen(QColor::fromRgba(c->color)));
            painter->drawEllipse(c->center, c->radius, c->radius);
        }
        painter->restore();
    }

private:
    struct Circle {
        QPointF center;
        double radius;
        QRgb color;
    };
    std::vector<Circle> circles_;
    Extent box_;
};

// A table placed in the drawing: its grid and its cells, the rows that meet the part being
// painted drawn, each cell a text as the drawing's texts are.
class TableItem : public QGraphicsItem {
public:
    TableItem(const Table& table, const QPointF& at) : table_(table)
    {
        setFlag(ItemUsesExtendedStyleOption);
        h_ = table.textHeight > 0 ? table.textHeight : 1.0;
        row_ = 1.8 * h_;
        widths_.assign(size_t(table.header.size()), 0.0);
        const auto widen = [&](const QStringList& cells) {
            for (int c = 0; c < cells.size() && c < int(widths_.size()); ++c)
                widths_[size_t(c)]
                    = std::max(widths_[size_t(c)], (cells[c].size() + 2) * 0.75 * h_);
        };
        widen(table.header);
        for (const QStringList& r : table.rows)
            widen(r);
        for (const double w : widths_)
            width_ += w;
        // Scene coordinates: the title's top at the click, the header below it, then the rows.
        origin_ = toScene(at);
        gridTop_ = origin_.y() + row_ * 1.2;
        title_.add(table.title, at, h_ * 1.2, 0, Qt::white, 0, 3);
        Extent box;
        box.add(title_.boundingRect());
        box.add(QRectF(origin_.x(), gridTop_, width_, row_ * double(table.rows.size() + 1)));
        box_ = box.rect();
    }

    QRectF boundingRect() const override { return box_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* w) override
    {
        title_.paint(painter, option, w);
        const QRectF shown = option->exposedRect;
        const qsizetype lines = qsizetype(table_.rows.size()) + 1; // the header first
        const qsizetype first = std::clamp(
            qsizetype(std::floor((shown.top() - gridTop_) / row_)), qsizetype(0), lines);
        const qsizetype last = std::clamp(
            qsizetype(std::ceil((shown.bottom() - gridTop_) / row_)), qsizetype(0), lines);
        if (first >= last)
            return;
        painter->save();
        painter->setPen(cosmeticPen(QColor(180, 180, 180)));
        const double top = gridTop_ + row_ * double(first);
        const double bottom = gridTop_ + row_ * double(last);
        QList<QLineF> grid;
        for (qsizetype r = first; r <= last; ++r)
            grid.append(QLineF(origin_.x(), gridTop_ + row_ * double(r), origin_.x() + width_,
                gridTop_ + row_ * double(r)));
        double x = origin_.x();
        grid.append(QLineF(x, top, x, bottom));
        for (const double cw : widths_) {
            x += cw;
            grid.append(QLineF(x, top, x, bottom));
        }
        painter->drawLines(grid);
        painter->restore();

        TextsItem cells;
        for (qsizetype r = first; r < last; ++r) {
            const QStringList& values = r == 0 ? table_.header : table_.rows[size_t(r - 1)];
            double cx = origin_.x();
            const double y = gridTop_ + row_ * double(r);
            for (int c = 0; c < values.size() && c < int(widths_.size()); ++c) {
                cells.add(
                    values[c], fromScene({cx + 0.5 * h_, y + 0.3 * h_}), h_, 0, Qt::white, 0, 3);
                cx += widths_[size_t(c)];
            }
        }
        cells.paint(painter, option, w);
    }

private:
    Table table_;
    double h_ = 1;
    double row_ = 1.8;
    std::vector<double> widths_;
    double width_ = 0;
    QPointF origin_;
    double gridTop_ = 0;
    TextsItem title_;
    QRectF box_;
};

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
        Canvas canvas(painter, box_);
        if (canvas.isNull())
            return;
        const int width = canvas.width();
        const int height = canvas.height();
        // The cross keeps its size in metres while its arms are up to six pixels long; far out
        // a point is one pixel.
        const int arm = int(std::clamp(std::round(kArm * canvas.scale()), 0.0, 6.0));
        for (const QPointF& p : points_) {
            const QPointF at = canvas.map(p);
            // Also false for NaN: only finite, in-range values reach the conversions.
            if (!(at.x() >= -arm && at.x() < width + arm && at.y() >= -arm
                    && at.y() < height + arm))
                continue;
            const int cx = int(std::floor(at.x()));
            const int cy = int(std::floor(at.y()));
            if (cy >= 0 && cy < height)
                canvas.span(cy, std::max(0, cx - arm), std::min(width - 1, cx + arm), color_);
            if (cx >= 0 && cx < width)
                for (int j = std::max(0, cy - arm), last = std::min(height - 1, cy + arm);
                     j <= last; ++j)
                    canvas.pixel(cx, j, color_);
        }
        canvas.draw(painter);
    }

private:
    static constexpr double kArm = 0.4; // metres

    std::vector<QPointF> points_; // scene coordinates
    QRgb color_;
    QRectF box_;
};

} // namespace

// ---------------------------------------------------------------------------------------------

bool installQtTranslations(QCoreApplication* app)
{
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// ---------------------------------------------------------------------------------------------

DrawingView::DrawingView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("hostDrawingView"));
    setScene(scene_);
    setBackgroundBrush(QColor(33, 40, 48));
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // The view is moved by dragging and zoomed with the wheel. Scroll bars would come and go as
    // the area around the drawing changes, and each time resize the view under the user's hand.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void DrawingView::setDrawing(DesktopDrawing* drawing)
{
    drawing_ = drawing;
    QGraphicsScene* old = scene_;
    scene_ = new QGraphicsScene(this);
    setScene(scene_);
    delete old;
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

    // Points at the bottom, then images (the maps, which a survey at a metre's spacing would
    // bury), markers, lines and texts, so that dense points never hide them; placed tables on
    // top.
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
    for (const PlacedImage& i : drawing_->images()) {
        if (!visible(i.layer) || i.image.isNull())
            continue;
        auto* item = scene_->addPixmap(QPixmap::fromImage(i.image));
        item->setTransformationMode(Qt::FastTransformation);
        item->setTransform(
            QTransform::fromScale(i.width / i.image.width(), i.height / i.image.height()));
        item->setPos(toScene({i.center.x() - i.width / 2, i.center.y() + i.height / 2}));
    }
    auto markers = std::make_unique<MarkersItem>();
    auto polylines = std::make_unique<PolylinesItem>();
    auto texts = std::make_unique<TextsItem>();
    size_t vertices = 0;
    for (const BrivantoLinha& l : drawing_->polylines())
        vertices += l.vertices.size();
    polylines->reserve(vertices, drawing_->polylines().size());
    texts->reserve(drawing_->markers().size() + drawing_->texts().size());
    for (const BrivantoMarco& m : drawing_->markers()) {
        if (!visible(m.camada))
            continue;
        const double r = m.tamanho > 0 ? m.tamanho / 2 : 0.5;
        markers->add({m.e, m.n}, r, m.cor);
        if (m.mostraNome)
            texts->add(m.nome, {m.e + r, m.n + r}, m.alturaTexto, 0, m.cor, 0, 0);
    }
    for (const BrivantoLinha& l : drawing_->polylines())
        if (visible(l.camada))
            polylines->add(l.vertices, l.cor.isValid() ? l.cor : color(l.camada));
    for (const BrivantoTexto& t : drawing_->texts())
        if (visible(t.camada))
            texts->add(
                t.texto, t.posicao, t.altura, t.angulo, t.cor, t.alinhamentoH, t.alinhamentoV);
    if (!markers->isEmpty())
        scene_->addItem(markers.release());
    if (!polylines->isEmpty())
        scene_->addItem(polylines.release());
    if (!texts->isEmpty())
        scene_->addItem(texts.release());
    for (const PlacedTable& p : drawing_->placedTables())
        scene_->addItem(new TableItem(drawing_->tables()[p.table], p.at));
    giveRoom();
}

void DrawingView::giveRoom(double reach)
{
    const QTransform before = viewportTransform();
    const QRectF seen = mapToScene(viewport()->rect()).boundingRect();
    const double dx = seen.width() * reach;
    const double dy = seen.height() * reach;
    QRectF area = seen.adjusted(-dx, -dy, dx, dy);
    const QRectF items = scene_->itemsBoundingRect();
    if (finite(items.topLeft()) && finite(items.bottomRight()))
        area |= items;
    setSceneRect(area);
    // The new area can only have moved the view by whole pixels (a scene that was centred in
    // it); those are scrolled back, which the margins leave room for.
    const QTransform after = viewportTransform();
    horizontalScrollBar()->setValue(
        horizontalScrollBar()->value() + int(std::lround(after.dx() - before.dx())));
    verticalScrollBar()->setValue(
        verticalScrollBar()->value() + int(std::lround(after.dy() - before.dy())));
}

void DrawingView::fitDrawing()
{
    fitPending_ = !isVisible();
    const QRectF box = scene_->itemsBoundingRect();
    if (box.isEmpty())
        return;
    const QRectF shown = box.adjusted(
        -box.width() * 0.05, -box.height() * 0.05, box.width() * 0.05, box.height() * 0.05);
    setSceneRect(shown);
    fitInView(shown, Qt::KeepAspectRatio);
    giveRoom();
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
    else
        giveRoom();
}

void DrawingView::wheelEvent(QWheelEvent* event)
{
    const double factor = std::pow(1.0015, event->angleDelta().y());
    // Room for what the zoom will show, so that the point under the mouse can stay there.
    giveRoom(std::max(1.0, 1.0 / factor));
    scale(factor, factor);
    giveRoom();
}

// ---------------------------------------------------------------------------------------------

void DesktopDrawing::insertTable(const QString& title, const QStringList& header,
    const std::vector<QStringList>& rows, double textHeight)
{
    RecordingDrawing::insertTable(title, header, rows, textHeight);
    view_.setFocus();
}

// ---------------------------------------------------------------------------------------------

DesktopHost::DesktopHost(bool interactive)
    : interactive_(interactive), view_(new DrawingView(this)), commandLine_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Brivanto — anfitrião de mesa"));
    setCentralWidget(view_);
    // Made now, so that the first message does not shorten the view under the user's hand.
    statusBar();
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
    drawing->onTableDone([this] {
        // What was shown while the table waited, its prompt, goes once the table is done.
        if (statusBar()->currentMessage() == tablePrompt_)
            statusBar()->clearMessage();
        tablePrompt_.clear();
    });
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
    if (drawing_ && drawing_->tableWaiting())
        tablePrompt_ = text;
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
