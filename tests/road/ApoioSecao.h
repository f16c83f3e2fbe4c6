#pragma once

// The section type that the road tests and the section benchmark start from.

#include "ParamSecao.h"

namespace apoio {

// A platform of `largura`, half to each side, a 2 % crown, cut 1:1 and fill 1.5:1; every other
// option off.
inline Perfil::ParamSecao tipoSimples(double largura)
{
    Perfil::ParamSecao p;
    p.larguraPlataforma = largura;
    p.larguraEsquerda = p.larguraDireita = -1;
    p.caimentoTransversal = 0.02;
    p.taludeCorte = 1;
    p.taludeAterro = 1.5;
    return p;
}

} // namespace apoio
