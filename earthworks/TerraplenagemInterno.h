#pragma once

// Shared by the files of the earthworks library (the platform computations and the quick volume);
// not for other subsystems.

#include "Terraplenagem.h"
#include "TopoCalculo.h"

#include <QPolygonF>

#include <cstdint>
#include <vector>

namespace Terraplenagem {

// Cells of one platform or quick-volume grid at most (limitarCelula's cap).
inline constexpr double kMaxCelulas = 4000000.0;

// Elevation differences within this much of zero count as neither cut nor fill, so that a
// platform level with the terrain has none despite interpolation rounding.
inline constexpr double kZeroCota = 1e-9;

// The cleaned polygon: the vertices without one closing repeat of the first (Qt's fuzzy point
// equality).
QPolygonF poligono(const std::vector<QPointF>& vertices);

// Area of a cleaned polygon of three or more vertices, taken relative to its first vertex.
double areaPoligono(const QPolygonF& p);

bool finito(const QPolygonF& p);

// The platform's design surface with the constants of cotaProjeto computed once; em() gives the
// same bits as cotaProjeto.
class Superficie {
public:
    Superficie(const Plataforma& plataforma, const QPolygonF& limpo);
    bool plana() const { return plana_; }
    double em(const QPointF& p) const
    {
        if (plana_)
            return cota_;
        const double s = (p.x() - cx_) * cosD_ + (p.y() - cy_) * sinD_;
        return cota_ - s * caimento_ / 100.0;
    }

private:
    bool plana_ = true;
    double cota_ = 0.0;
    double caimento_ = 0.0;
    double cx_ = 0.0;
    double cy_ = 0.0;
    double cosD_ = 1.0;
    double sinD_ = 0.0;
};

// QPolygonF::containsPoint(p, Qt::OddEvenFill) for many points, row by row: the same edges (the
// closing edge only when the last vertex differs from the first, near-horizontal edges skipped by
// qFuzzyCompare), the same crossing arithmetic and the same rule (a crossing at or west of the
// point counts), so every answer equals Qt's. Rows must come with non-decreasing finite y, and the
// points of a row with non-decreasing x.
class VarreduraPoligono {
public:
    explicit VarreduraPoligono(const QPolygonF& p);
    void linha(double y);
    bool dentro(double x)
    {
        while (cursor_ < cruzamentos_.size() && cruzamentos_[cursor_] <= x)
            ++cursor_;
        return (cursor_ & 1u) != 0;
    }

private:
    struct Aresta {
        double x1, y1, y2, inclinacao;
    };
    std::vector<Aresta> arestas_; // by y1
    std::size_t proxima_ = 0;
    std::vector<std::size_t> ativas_;
    std::vector<double> cruzamentos_;
    std::size_t cursor_ = 0;
};

// The nearest point of a closed polygon's boundary (edges from vertex i − 1 to vertex i mod n,
// i = 1 … n) to the cell centres of a grid: the smallest distance, and on a tie the edge that
// comes first. Candidate edges are kept per block of 4 × 4 cells, for one band of kAlturaFaixa
// rows at a time, so that a query looks at a few edges.
class BordaMaisProxima {
public:
    static constexpr int kLadoBloco = 4;
    static constexpr int kAlturaFaixa = 64;

    // alcance: distances beyond it are not needed (a cell that far gets no answer).
    BordaMaisProxima(const QPolygonF& limpo, double x0, double y0, double celula, int nx, int ny,
        double alcance);

    // Prepares the rows r0 … r0 + kAlturaFaixa − 1 (r0 a multiple of kAlturaFaixa).
    void faixa(int r0);

    // A lower bound of the boundary distance of the cell's centre p; +inf when the whole block
    // lies beyond alcance.
    double limiteInferior(int c, int r, const QPointF& p) const;

    // The nearest distance and point for the centre p of cell (c, r) of the current band.
    double consulta(int c, int r, const QPointF& p, QPointF* m) const;

private:
    struct Bloco {
        double qx = 0.0, qy = 0.0, dq = 0.0;
        std::uint32_t ini = 0, fim = 0;
        bool longe = true;
    };
    struct No {
        int c0, c1, r0, r1;
        std::uint32_t ini, fim;
    };
    const Bloco& bloco(int c, int r) const;
    double distancia(std::size_t i, double px, double py, double* t) const;

    std::vector<double> ax_, ay_, bx_, by_;
    double x0_, y0_, celula_, alcance_, folga_;
    int nx_, ny_;
    int r0_ = 0;
    int colunasBloco_ = 0;
    std::vector<Bloco> blocos_;
    std::vector<std::uint32_t> candidatos_;
    std::vector<double> distQ_;
    std::vector<No> nivel_, proximo_;
    std::vector<std::uint32_t> poolA_, poolB_;
};

// calcular, also counting the platform cells where the terrain gave an elevation.
Resultado calcularComContagem(const Terreno::Mdt& mdt, const Plataforma& plataforma,
    const Taludes& taludes, double celula, bool gerarContorno, std::int64_t* comTerreno);

} // namespace Terraplenagem
