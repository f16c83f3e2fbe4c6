#pragma once

// The design tables of the road report, shared by the report's files; not for other
// subsystems.

#include "PerfilInterno.h"
#include "Relatorio.h"

#include <QVariant>

namespace Perfil {

// Cells of the report tables: text, a number kept whole, and the empty cell (no value, never 0).
inline QVariant texto(const QString& t)
{
    return QVariant(t);
}

inline QVariant numero(double x)
{
    return QVariant(x);
}

inline QVariant vazio()
{
    return QVariant();
}

// "Curvas horizontais": one row per applied curve, with its superelevation and widening when
// those options are on.
Tabela tabelaCurvas(const Eixo& eixo, double intervalo, const ParamSecao& param);

// "Greide": one row per PVI, numbered from 0, with the grade to the next one.
Tabela tabelaGreide(const std::vector<Pvi>& pvis, double intervalo);

// "Parâmetros": item and value, fifteen fixed rows and those of the options that are on.
Tabela tabelaParametros(const Eixo& eixo, double intervalo, const ParamSecao& param, double fator);

} // namespace Perfil
