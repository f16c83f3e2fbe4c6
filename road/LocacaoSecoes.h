#pragma once

// The points a surveyor sets out at every station of a road: where the side slopes meet the
// ground (offset points), the platform edges, the inner edges of a median and the axis, each
// with its position, design elevation and the terrain elevation at the same place; and their
// collector text and workbook.
//
// Conventions: an offset is measured across the road from the section's axis, negative to the
// left and positive to the right looking toward increasing stations, and is laid off along the
// normal to the alignment. Within a section the points run from left to right: OE, BE, BIE,
// EX or EXN, BID, BD, OD.

#include "Secao.h"

#include <QString>

#include <vector>

namespace Perfil {

struct Eixo;

// Which point groups to build.
struct OpcoesLocacao {
    // The axis point ("EX", or "EXN" on the new carriageway of a duplication).
    bool comEixo = false;
    // The platform edges ("BE", "BD") and a median's inner edges ("BIE", "BID").
    bool comBordos = false;
    // The ends of the design line on the terrain ("OE", "OD").
    bool comOffsets = false;
};

// One stake-out point; a fresh one is all zeros, false and empty.
struct PontoLocacao {
    // "E" + the station label before any curve tag, commas as points, + "-" + the code:
    // "E12+10.30-OE".
    QString nome;
    // The section's full station label.
    QString estaca;
    QString codigo;
    QString descricao;
    // The section's distance along the axis.
    double distancia = 0.0;
    // Signed offset across the road.
    double afastamento = 0.0;
    double e = 0.0;
    double n = 0.0;
    double cotaProjeto = 0.0;
    // The section's terrain line at the point's offset; 0 when it does not reach there.
    double cotaTerreno = 0.0;
    bool temTerreno = false;
    // Offset points only (0 otherwise, and 0 when the edge of their side is not valid): the
    // horizontal distance to that side's platform edge, and the edge's elevation less the
    // point's design elevation.
    double distanciaBordo = 0.0;
    double desnivelBordo = 0.0;
};

// The points of every section with terrain at its axis and a design line, in section order.
// An incomplete section gets no offset points; when offset points are asked for, each such
// section is counted in `*incompletas` (may be null).
std::vector<PontoLocacao> pontosLocacao(const Eixo& eixo, const std::vector<Secao>& secoes,
    const OpcoesLocacao& opcoes, int* incompletas);

// "name,north,east,design elevation" per point, four decimals after a point, CR LF after every
// line, no header; empty for no point.
QString csvLocacao(const std::vector<PontoLocacao>& pontos);

// The workbook of the points, one sheet "Locação" with the cut or fill at each point. False,
// with the reason in `*erro` (may be null), unless every byte was written.
bool escreverXlsxLocacao(
    const QString& caminho, const std::vector<PontoLocacao>& pontos, QString* erro);

} // namespace Perfil
