#pragma once

// Small rules of arithmetic and geometry that several layers share, written once.

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// π as a double: every conversion between degrees and radians uses this one value.
inline constexpr double kPi = 3.141592653589793;

// A direction in degrees, as atan2 gives it ([−180, 180]), turned by half a circle where it would
// point left, so that a text along the line reads from left to right. The two folds differ only
// on a line running due south (−90), and each tool's labels keep their own: contour labels turn
// it to 90 like due north, into (−90, 90]; the stake-out lines' labels keep it at −90, in
// [−90, 90].
inline double anguloLegivelSulVirado(double graus)
{
    if (graus > 90.0) {
        return graus - 180.0;
    }
    return graus <= -90.0 ? graus + 180.0 : graus;
}

inline double anguloLegivelSulMantido(double graus)
{
    if (graus > 90.0) {
        return graus - 180.0;
    }
    return graus < -90.0 ? graus + 180.0 : graus;
}

// The share of parte in total, in percent; 0 when nothing was measured (total not above 0). The
// slope and hypsometry tools show each class's share in four places with two orders of the
// operations, which can differ in the last bit and so, rarely, in the last digit shown. Each pair
// below must agree within itself, so each place calls the function of its pair; the two pairs
// need not agree with each other.

// Divide first (parte / total × 100): the legend drawn beside the map and the "%" column of the
// workbook, so that the workbook repeats the legend's figures.
inline double porcentagemDaRazao(double parte, double total)
{
    return total > 0.0 ? parte / total * 100.0 : 0.0;
}

// Multiply first (100 × parte / total): the "%" column of the dialog's table and of the table
// the dialog places in the drawing, so that the placed table repeats what the dialog showed.
inline double porcentagemDoProduto(double parte, double total)
{
    return total > 0.0 ? 100.0 * parte / total : 0.0;
}

// Whether a cell grid of nx × ny cells holds a value (NaN included) for each of them: both counts
// positive and at least nx · ny values. Maps are drawn only from a complete grid.
inline bool gradeCompleta(int32_t nx, int32_t ny, std::size_t valores)
{
    return nx > 0 && ny > 0
        && valores >= static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
}

// The step by which limitarCelula grows a cell.
inline constexpr double kFatorCelula = 1.5;

// The cell of a grid over a largura × altura box, held to about maxCelulas cells: celula grows by
// kFatorCelula while (largura / celula) × (altura / celula) exceeds maxCelulas, then while the
// rounded-up counts of columns and rows (each at least 1) multiply to more than twice that. The
// first test uses unrounded quotients, so a sliver far thinner than a cell could still round up to
// a row of millions of cells; the second holds the counts themselves. Needs finite sizes and a
// finite positive cell; the loops then end after a bounded number of growths.
inline double limitarCelula(double largura, double altura, double celula, double maxCelulas)
{
    while ((largura / celula) * (altura / celula) > maxCelulas) {
        celula *= kFatorCelula;
    }
    const auto contagem = [&](double c) {
        return std::max(1.0, std::ceil(largura / c)) * std::max(1.0, std::ceil(altura / c));
    };
    while (contagem(celula) > 2.0 * maxCelulas) {
        celula *= kFatorCelula;
    }
    return celula;
}

// A drawing hands a closed polyline over with its first vertex repeated last. Two rules read that
// repeat, and they differ on purpose at both ends:
// - polilinhaFechada: the polyline is a ring one can click inside or clip to: a corner besides
//   the repeat (four vertices at least) and an end within a centimetre of the start, the
//   centimetre included. The tools' contours and clip layers, and the stand-in hosts' pick of a
//   closed polyline, so that every ring a tool offers can be clicked.
// - terminaNoPrimeiro: the last vertex is the closing repeat, to be left out of a vertex list:
//   more than two vertices and an end strictly less than a centimetre from the start. The
//   stake-out's polyline vertices, where a two-vertex line whose ends meet keeps both.
inline bool polilinhaFechada(const std::vector<QPointF>& v)
{
    return v.size() >= 4
        && std::hypot(v.back().x() - v.front().x(), v.back().y() - v.front().y()) <= 0.01;
}

inline bool terminaNoPrimeiro(const std::vector<QPointF>& v)
{
    return v.size() > 2
        && std::hypot(v.back().x() - v.front().x(), v.back().y() - v.front().y()) < 0.01;
}

// Half the absolute shoelace sum over consecutive vertices, taken from the first vertex so that
// survey-scale coordinates lose nothing in the products. No term closes the ring: the closing
// repeat that the drawing hands over does. Fewer than two vertices give 0, a vertex that is not a
// number gives NaN. The tools' outlines, and the stand-in hosts' smallest ring under a click.
inline double areaDoAnel(const std::vector<QPointF>& v)
{
    if (v.empty())
        return 0.0;
    const QPointF o = v.front();
    double dobro = 0.0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const QPointF a = v[i] - o;
        const QPointF b = v[i + 1] - o;
        dobro += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(dobro) / 2.0;
}
