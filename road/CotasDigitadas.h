#pragma once

// Typed (or pasted) station–elevation lines, and the strip terrain model they make along the
// axis.

#include "Terreno.h"

#include <QList>
#include <QString>

#include <vector>

namespace Perfil {

struct Eixo;

// A typed station–elevation pair.
struct CotaDigitada {
    double d = 0.0;
    double z = 0.0;
};

// Reads lines "station;elevation" (fields split by a tab, a semicolon or two or more blanks; a
// station as lerEstaca reads it, or metres with a final "m"), in the order of the text; a value
// that is not finite does not read. Each line that cannot be read appends a message to avisos
// (may be null); an unreadable first line whose elevation does not read is taken as a header and
// skipped silently.
std::vector<CotaDigitada> lerCotasDigitadas(
    const QString& texto, double intervalo, QList<QString>* avisos);

// A strip terrain model along the axis: five points across it at each typed station on the
// axis, from meiaLargura to the right to meiaLargura to the left; empty when it cannot be built.
Terreno::Mdt mdtDePerfilDigitado(
    const Eixo& eixo, std::vector<CotaDigitada> cotas, double meiaLargura);

} // namespace Perfil
