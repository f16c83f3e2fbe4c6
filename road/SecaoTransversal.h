#pragma once

// The cross-section of the road at a station over the terrain model, and its cut and fill
// regions.

#include "ParamSecao.h"
#include "Secao.h"

#include <vector>

namespace Terreno {
struct Mdt;
}

namespace Perfil {

struct Eixo;
struct Pvi;

// The cross-section at station d: the terrain cut across the axis, the platform with its
// slopes, widening, gutters, median and pavement, the side slopes (benches in cut) out to the
// terrain, and the areas. The interval serves only the label. A section that cannot be built
// says so through temTerreno, a grade that is not a number, or incompleta and motivo.
Secao secao(const Terreno::Mdt& mdt, const Eixo& eixo, const std::vector<Pvi>& pvis, double d,
    const ParamSecao& param, double intervalo);

// The section's cut and fill polygons from left to right; empty without terrain or lines.
std::vector<RegiaoSecao> regioesDaSecao(const Secao& secao);

} // namespace Perfil
