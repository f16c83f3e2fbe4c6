#pragma once

// The open drawing as the module sees it, and the entity records it reads and writes. The host
// implements the interface; the module never owns a drawing.

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// A point entity read from the drawing. `cota` 0 means the point has no elevation.
struct BrivantoPonto {
    QString nome;
    double e = 0.0;
    double n = 0.0;
    double cota = 0.0;
    QString camada;
};

// A polyline written into the drawing; `cor` is the colour of its layer.
struct BrivantoLinha {
    std::vector<QPointF> vertices;
    QString camada;
    QColor cor;
    int32_t estilo = 1;
};

// A text written into the drawing. `angulo` is in degrees counter-clockwise from east;
// `alinhamentoH` 0 left, 1 centre; `alinhamentoV` 0 baseline, 1 bottom, 2 middle, 3 top.
struct BrivantoTexto {
    QString texto;
    QPointF posicao;
    double altura = 0.0;
    double angulo = 0.0;
    QString camada;
    QColor cor;
    int32_t alinhamentoH = 0;
    int32_t alinhamentoV = 0;
};

// A point entity written into the drawing with its display attributes.
struct BrivantoMarco {
    QString nome;
    double e = 0.0;
    double n = 0.0;
    double cota = 0.0;
    QString camada;
    QColor cor;
    double tamanho = 0.0;
    double alturaTexto = 0.0;
    bool mostraNome = false;
    bool mostraCota = false;
};

// Coordinates are metres, x east and y north. Pick operations return at once; later exactly one
// of their two callbacks runs, on the GUI thread. A closed polyline repeats its first vertex last.
class BrivantoDesenho {
public:
    virtual std::vector<BrivantoPonto> points() const = 0;
    virtual int polylineCount() const = 0;
    virtual std::vector<QPointF> polylineVertices(int index) const = 0;
    virtual QString polylineLayer(int index) const = 0;
    virtual QStringList layers() const = 0;
    virtual bool isLayerVisible(const QString& layer) const = 0;
    virtual QString currentLayer() const = 0;
    virtual void setCurrentLayer(const QString& layer) = 0;
    virtual QJsonObject storedObject(const QString& key) const = 0;
    virtual void clearLayer(const QString& layer) = 0;
    virtual void ensureLayer(const QString& layer, const QColor& color) = 0;
    virtual void addPolylines(const std::vector<BrivantoLinha>& linhas) = 0;
    virtual void addTexts(const std::vector<BrivantoTexto>& textos) = 0;
    virtual void addImage(const QImage& image, const QPointF& center, double width, double height,
        const QString& layer)
        = 0;
    virtual void pickPoint(
        std::function<void(const QPointF&)> onPicked, std::function<void()> onCancel)
        = 0;
    virtual void pickClosedPolyline(
        std::function<void(const std::vector<QPointF>&)> onPicked, std::function<void()> onCancel)
        = 0;
    virtual void pickPolyline(
        std::function<void(const std::vector<QPointF>&)> onPicked, std::function<void()> onCancel)
        = 0;
    virtual void insertTable(const QString& title, const QStringList& header,
        const std::vector<QStringList>& rows, double textHeight)
        = 0;
    virtual void addPoints(const std::vector<BrivantoMarco>& marcos) = 0;

protected:
    // The host owns every drawing; the module never deletes one through this interface.
    ~BrivantoDesenho() = default;
};
