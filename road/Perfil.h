#pragma once

// Road alignment and profile: the horizontal alignment with circular curves and clothoid
// spirals built from a polyline of intersection points (PIs), the point and direction at a
// station, stationing and station labels, typed stations and elevations, the grade with
// parabolic vertical curves, the balanced grade and the terrain profile along the axis; and the
// road library over them: the platform at a station (superelevation, widening, side widths) and
// the cross-section over the terrain model with its cut and fill regions; the report tables and
// files and the stake-out points of the sections (Relatorio.h, LocacaoSecoes.h); the service
// notes and mass haul (Notas.h); the design-norm tables and check (Normas.h); the road's drawings
// and preview images (Desenhos.h, Imagens.h). The chief header of the road library; a caller
// that needs one subject alone includes its own header: the alignment Eixo.h, stationing
// Estacas.h, the grade Greide.h, typed elevations CotasDigitadas.h, the platform
// PlataformaNaEstaca.h, the cross-section SecaoTransversal.h.
//
// Conventions: metres; angles in radians; points are drawing coordinates, x east, y north;
// "left" is counter-clockwise seen from above. A station is a distance along the built axis from
// its first vertex. Numbers for people are formatted in pt-BR through br().

#include "CotasDigitadas.h"
#include "Desenhos.h"
#include "Eixo.h"
#include "Estacas.h"
#include "Greide.h"
#include "Imagens.h"
#include "LocacaoSecoes.h"
#include "Normas.h"
#include "Notas.h"
#include "ParamSecao.h"
#include "PlataformaNaEstaca.h"
#include "Relatorio.h"
#include "Secao.h"
#include "SecaoTransversal.h"
#include "Tabela.h"
