#pragma once

// Stake-out: from an occupied station (a total station zeroed on a backsight or on grid north) or
// an RTK base, the grid azimuth, horizontal angle, horizontal distance and elevation difference to
// each target, in a chosen order; the angle texts and the typed-angle parser; the collector texts
// and the stake-out workbook.
//
// Coordinates are drawing coordinates in metres, x = east, y = north. Angles are decimal degrees,
// azimuths clockwise from grid north.

#include <QPointF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Locacao {

struct Alvo {
    QString nome;
    QPointF pos;
    double cota = 0.0; // meaningful only when temCota; callers put 0 otherwise
    bool temCota = false;
};

struct Linha {
    QString nome;
    double azimute = 0.0;   // [0, 360), from the station to the target
    double angulo = 0.0;    // [0, 360), clockwise from the backsight (or from grid north)
    double distancia = 0.0; // horizontal, m, at least 1e-6
    double dCota = 0.0;     // target minus station, m; 0 unless temDCota
    bool temDCota = false;  // both elevations known
    QPointF pos;
    double cota = 0.0; // the target's elevation as it came
};

// The dialog passes its order combo's index; any value other than 0 and 1 keeps the list order.
enum Ordem : int32_t {
    PeloNome = 0,
    SentidoHorario = 1,
    ComoNaLista = 2,
};

// Grid azimuth from `de` to `para`, [0, 360); two equal points give 0.
double azimute(const QPointF& de, const QPointF& para);

// Natural name order: digit runs by value (P2 before P10), letter case ignored, pt-BR collation.
// Names that collate equal (p1, P1) are less in neither direction.
bool menorNome(const QString& a, const QString& b);

// The positions of `nomes` sorted stably by menorNome: the order a stable sort with it gives,
// without a collation per comparison: point numbers (digits alone) by their value, every other
// name by one collation key.
std::vector<size_t> ordemPorNome(const std::vector<QString>& nomes);

// Degrees, minutes and whole seconds, such as 45°30'00" (ends with a double quote). The angle is
// brought into [0, 360) and rounded once to whole seconds, so no 60" or 60' and no 360° appear.
// A non-finite angle gives an empty text.
QString dms(double graus);

// A typed angle: degrees, minutes and seconds (45°30'15", 45º 30’, 12 30, decimal comma or point),
// or a plain decimal number, which may be negative. An unreadable or non-finite text gives 0 with
// `*ok` false; `ok` may be null.
double paraGraus(const QString& texto, bool* ok = nullptr);

// One line per target at least 1e-6 m from the station, in the order asked for. `re` is read only
// when `usaRe`; without it the angles are azimuths, and a backsight on the station zeroes on
// north. Targets with non-finite coordinates are skipped; a non-finite backsight in use gives no
// lines, since no angle can be turned from it.
std::vector<Linha> calcular(const QPointF& estacao, double cotaEstacao, bool temCotaEstacao,
    const QPointF& re, bool usaRe, const std::vector<Alvo>& alvos, Ordem ordem);

// The text an RTK data collector imports, lines ended by CR LF:
//   Base,N,E[,cota]   then   1,N,E   2,N,E   ... in the order of `linhas`
// N and E with 4 decimals, the elevation (when known and finite) with 3, always with a decimal
// point whatever the locale. Names are not written.
QString txtColetoraRtk(
    const QPointF& base, double cotaBase, bool temCotaBase, const std::vector<Linha>& linhas);

// A point list, lines ended by LF: "nome;E;N;cota", then one line per stake-out line with the
// name (";" turned into ",") and E, N and elevation with 3 decimals.
QString csvColetora(const std::vector<Linha>& linhas);

// The workbook of one sheet "Locação": a row naming the station and the backsight as the caller
// puts them (an empty backsight is grid north), then one row per line with the angles as text
// and as numbers.
bool escreverXlsx(const QString& caminho, const QString& estacao, const QString& re,
    const std::vector<Linha>& linhas, QString* erro = nullptr);

} // namespace Locacao
