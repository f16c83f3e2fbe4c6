#pragma once

// Stationing: station names and labels with their curve points, typed stations, and the station
// lists of an axis; and the one pt-BR locale the road code formats its numbers with.

#include "Eixo.h"
#include "ParamSecao.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace Perfil {

// The one pt-BR locale of the road code (decimal comma, "." grouping).
const QLocale& br();

// A station's name: whole intervals plus the remainder, "12" or "12+5,30"; with no positive
// interval, the distance with 2 decimals.
QString nomeEstaca(double d, double intervalo);

// nomeEstaca followed by the tags of the curve points within 0.01 m: " (PC1)", " (TS1)",
// " (SC1)", " (CS1)", " (ST1)", " (PT1)", curves numbered from 1. On an axis as montarEixo
// builds it, whose curve points rise along the list (as pontoEm relies on for its elements), in
// time logarithmic in the curves; for the stations of an axis, rotulosEstacas.
QString rotuloEstaca(const Eixo& eixo, double d, double intervalo);

// rotuloEstaca at each of `estacas`: the same labels, found in one pass along the axis over its
// curve points sorted by station, in time proportional to the curve points and the stations
// (stations out of order are sorted first).
std::vector<QString> rotulosEstacas(
    const Eixo& eixo, const std::vector<double>& estacas, double intervalo);

// Reads "est 12+5,30", "12 + 5", "EST.3" or a bare count of intervals ("12.5"); false (d left
// as it was) for anything else, a negative count, or a value that is not finite.
bool lerEstaca(const QString& texto, double intervalo, double* d);

// The regular stations 0, intervalo, 2·intervalo, … below comprimento − 1e-6, then comprimento.
// Empty for a length or an interval that is not finite and positive, and past 1,000,000
// stations.
std::vector<double> distanciasDasEstacas(double comprimento, double intervalo);

// The regular stations plus every curve point, ascending; of values within 0.01 m of each other
// the later is kept. With no usable interval, the curve points alone; empty past 1,000,000
// stations or for an axis whose length is not finite.
std::vector<double> estacasDoEixo(const Eixo& eixo, double intervalo);

// estacasDoEixo plus the ends of the width stretches and of their transitions inside the axis;
// here of values within 0.01 m the earlier is kept. Bounded like estacasDoEixo.
std::vector<double> estacasComTrechos(const Eixo& eixo, double intervalo, const ParamSecao& param);

} // namespace Perfil
