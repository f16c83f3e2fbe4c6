#pragma once

// Earthwork of a road from its cross-sections: the service note of each section with the
// volumes between consecutive sections and the Brückner ordinate, the mass-haul distribution
// of a run of notes, and the shares of excavation categories at a station.
//
// Conventions: metres, m², m³, haul moments m³·m; volumes by the average-end rule. The
// Brückner ordinate is the running balance of usable cut (cut less the removal under it)
// against compacted fill (fill times the compaction factor): it rises in cut, falls in fill.

#include "ParamSecao.h"
#include "Secao.h"

#include <vector>

namespace Perfil {

// One note per section, in the given order (station order). A note's volumes are those of the
// stretch from the previous section, whose length is taken as it comes, sign included; the
// first note's volumes and ordinate are 0. Sections without terrain take part with their zero
// areas. `compactacao` multiplies the fill volume before it is balanced against the cut.
std::vector<Nota> notasDeServico(const std::vector<Secao>& secoes, double compactacao);

// The Brückner line split at its balance points into haul segments, each with its compensated
// volume, haul moment and mean haul distance; the final ordinate is the surplus or deficit,
// and the last segment is measured from it. Empty (every total 0) with fewer than two notes,
// or when a distance is smaller than the one before or a distance or an ordinate is not finite:
// such a line has no meaningful haul.
Distribuicao distribuicao(const std::vector<Nota>& notas);

// The percentages of 1st, 2nd and 3rd category excavation at distance d: 100, 0, 0 outside
// every category stretch; inside, the stretch's shares as percentages of their sum, the last
// stretch that holds d winning. A stretch holds its ends, 1e-9 m beyond them included. Any
// pointer may be null.
void categoriaEm(
    const ParamSecao& param, double d, double* primeira, double* segunda, double* terceira);

} // namespace Perfil
