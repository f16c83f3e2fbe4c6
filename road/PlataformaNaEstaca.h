#pragma once

// The platform at a station: cross slopes (crown, or superelevation in and near horizontal
// curves), the widening of the inner side of a curve, and the side widths after the width
// stretches of the section type. Slopes are fractions, positive when the edge lies below the
// axis; the out-pointers are always written and must not be null.

#include "ParamSecao.h"

#include <cstdint>

namespace Perfil {

struct Eixo;

// Side friction for a design speed (km/h): 0.20 up to 30 km/h, 0.11 above 120, linear between
// the rows of the table; NaN for a speed that is not a number.
double atritoTransversal(double velocidade);

// V² / (127 · (emax + f(V))).
double raioMinimo(double velocidade, double emax);

// The superelevation of a curve of radius R: emax up to the minimum radius, then
// emax · (2·Rmin/R − Rmin²/R²); 0 for R <= 0 or when it does not exceed the crown slope.
double superelevacaoParaRaio(double raio, double velocidade, double emax, double caimento);

// Crown on both sides, or, with superelevation, the slopes of the curve that is furthest into
// its runoff (spiral, or a runoff 60 % on the tangent and 40 % in the curve).
void inclinacoesEm(
    const Eixo& eixo, double d, const ParamSecao& param, double* esquerda, double* direita);

// n · (R − √(R² − L²)) + V / (10·√R) rounded up to 0.2 m; 0 below 0.4 m, for R <= 0, L <= 0
// or L >= R.
double superlarguraParaRaio(double raio, double velocidade, double entreEixos, int32_t faixas);

// The widening of the inner side of each curve, scaled through its runoff; each side keeps the
// greatest over all curves.
void superlarguraEm(
    const Eixo& eixo, double d, const ParamSecao& param, double* esquerda, double* direita);

// The side widths of the section type after its width stretches and their transitions.
void larguraEm(const ParamSecao& param, double d, double* esquerda, double* direita);

} // namespace Perfil
