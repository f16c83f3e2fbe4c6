#pragma once

// What the road library derives from the section type station by station: the cross-section
// over the terrain model, its cut and fill regions, the service note of each section and the
// mass-haul distribution of a run of notes.
//
// Conventions: metres, m², m³, haul moments m³·m. A section point is (offset, elevation): the
// offset is measured across the road from the section's axis, negative to the left and positive
// to the right looking toward increasing stations. Cross slopes are fractions, positive when the
// edge lies below the axis. Left-side fields come before right-side ones. Plain values: each
// record owns its strings and vectors; a fresh record is all zeros, false and empty.

#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Perfil {

// The cross-section at one station. In a duplication section every offset (lines, edges,
// offset distances) is measured from the existing axis, and cotaProjeto and cotaSubleito refer
// to the existing axis too.
struct Secao {
    // Distance along the axis and its station label.
    double distancia = 0.0;
    QString rotulo;
    // The terrain model answered at the section axis; false again when no terrain line crosses
    // the axis.
    bool temTerreno = false;
    // Terrain elevation at the axis (duplication: at the new carriageway's inner edge).
    double cotaTerreno = 0.0;
    // Grade elevation at the axis, the vertical shift included; NaN without vertical
    // intersection points.
    double cotaProjeto = 0.0;
    // Cut area with the steps; fill area with the steps and the removal under the fill.
    double areaCorte = 0.0;
    double areaAterro = 0.0;
    // Distances (non-negative) from the axis to the ends of the design line.
    double offsetEsquerdo = 0.0;
    double offsetDireito = 0.0;
    // Terrain line, ascending offsets.
    std::vector<QPointF> terreno;
    // Design line from the left offset point to the right one, strictly ascending offsets.
    std::vector<QPointF> projeto;
    // The side is in cut (its offset point is the crest of a cut slope); otherwise the toe of a
    // fill slope.
    bool corteEsquerdo = false;
    bool corteDireito = false;
    // Cross slopes used at this station.
    double inclinacaoEsquerda = 0.0;
    double inclinacaoDireita = 0.0;
    // The survey does not cover the section, and why; motivo is empty otherwise.
    bool incompleta = false;
    QString motivo;
    // Platform edges: (offset, elevation).
    QPointF bordoEsquerdo;
    QPointF bordoDireito;
    // The terrain line reaches the offset of that edge.
    bool terrenoNoBordoEsquerdo = false;
    bool terrenoNoBordoDireito = false;
    // Widening added on each side.
    double superlarguraEsquerda = 0.0;
    double superlarguraDireita = 0.0;
    // Side widths after the width stretches (duplication: the new carriageway's width on its
    // side, 0 on the other).
    double larguraEsquerda = 0.0;
    double larguraDireita = 0.0;
    // Subgrade elevation at the axis: cotaProjeto less the total pavement thickness.
    double cotaSubleito = 0.0;
    // Area of each pavement layer, in the order of the section type's layers.
    std::vector<double> areasCamadas;
    // Both sides with their widening, the median left out.
    double larguraPavimentada = 0.0;
    // Half the median width; 0 without a median.
    double meioCanteiro = 0.0;
    // Steps cut under fills and filled again.
    double areaDegraus = 0.0;
    // Removal of top material under the cut and under the fill.
    double areaExpurgoCorte = 0.0;
    double areaExpurgoAterro = 0.0;
    // The section of a new carriageway beside the existing axis.
    bool duplicacao = false;
    // Duplication: signed offsets (negative = left) of the new carriageway's axis and of its
    // inner edge from the existing axis, and the grade elevation at its own axis.
    double deslocamentoLateral = 0.0;
    double afastamentoBordoInterno = 0.0;
    double cotaEixoPistaNova = 0.0;
    // A gutter was built on that side.
    bool sarjetaEsquerda = false;
    bool sarjetaDireita = false;
    // Benches on each cut slope.
    int32_t banquetasEsquerda = 0;
    int32_t banquetasDireita = 0;
};

// One cut or fill region of a section.
struct RegiaoSecao {
    // The terrain points from left to right, then the design points from right to left; not
    // closed by a repeated point.
    std::vector<QPointF> poligono;
    // Cut: the terrain above the design line; otherwise fill.
    bool corte = false;
};

// The service note of one section. Its volumes are those of the stretch from the previous
// section to this one; the first note's are 0.
struct Nota {
    QString rotulo;
    double distancia = 0.0;
    double cotaTerreno = 0.0;
    double cotaProjeto = 0.0;
    // cotaTerreno − cotaProjeto: positive = cut at the axis, negative = fill.
    double altura = 0.0;
    bool temTerreno = false;
    double areaCorte = 0.0;
    double areaAterro = 0.0;
    double volumeCorte = 0.0;
    // Geometric fill volume.
    double volumeAterro = 0.0;
    // Brückner ordinate: the running balance up to this section.
    double bruckner = 0.0;
    // volumeAterro times the compaction factor.
    double aterroCorrigido = 0.0;
    double inclinacaoEsquerda = 0.0;
    double inclinacaoDireita = 0.0;
    bool incompleta = false;
    QString motivo;
    double offsetEsquerdo = 0.0;
    double offsetDireito = 0.0;
    double cotaSubleito = 0.0;
    std::vector<double> areasCamadas;
    // Volume of each layer of this section.
    std::vector<double> volumesCamadas;
    // Paved surface area.
    double areaPavimentada = 0.0;
    double volumeDegraus = 0.0;
    double volumeExpurgoCorte = 0.0;
    double volumeExpurgoAterro = 0.0;
};

// One haul segment between two balance points.
struct TrechoDistribuicao {
    // Start and end, distances along the axis.
    double de = 0.0;
    double ate = 0.0;
    // Compensated volume: the greatest distance of the Brückner line from the segment's base
    // line.
    double volume = 0.0;
    // Haul moment: the area between the Brückner line and the base line, m³·m.
    double momento = 0.0;
    // Mean haul distance, momento / volume.
    double dmt = 0.0;
    // The material moves toward increasing stations.
    bool paraFrente = false;
};

// The mass-haul distribution of a run of notes.
struct Distribuicao {
    // Haul segments in station order.
    std::vector<TrechoDistribuicao> trechos;
    double volumeTotal = 0.0;
    double momentoTotal = 0.0;
    // momentoTotal / volumeTotal; 0 when the volume is not above 1e-9.
    double dmtMedia = 0.0;
    // The final Brückner ordinate when positive (surplus to spoil), and minus it when not
    // positive (deficit to borrow); the other one is 0.
    double sobra = 0.0;
    double falta = 0.0;
};

} // namespace Perfil
