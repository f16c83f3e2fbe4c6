#pragma once

// The cross-section type of a road, described once and read station by station by the road
// library: side widths, crown and side slopes, superelevation and widening, gutters, benches,
// width and excavation-category stretches, pavement layers, median and duplication.
//
// Conventions: metres, km/h; cross and terrain slopes are fractions (0.02 = 2 %), positive when
// the edge lies below the axis; side slopes are H:V; distances along the road are metres from
// the start of the alignment; left-side fields come before right-side ones. Plain values: no
// invariants, read only by the library. A fresh record is all zeros and false; a design or an
// editor fills it.

#include <QString>

#include <cstdint>
#include <vector>

namespace Perfil {

// A stretch of the road with other side widths.
struct TrechoLargura {
    // The two ends, distances along the axis, in either order.
    double de = 0.0;
    double ate = 0.0;
    // Widths inside the stretch; negative keeps that side's width of the section type.
    double larguraEsquerda = 0.0;
    double larguraDireita = 0.0;
    // Length over which the width returns linearly to the normal width outside the stretch;
    // zero or negative: no transition.
    double transicao = 0.0;
};

// A stretch of the road with known shares of excavation categories, on any common scale (the
// service notes turn them into percentages of their sum).
struct TrechoCategoria {
    // The two ends, in either order.
    double de = 0.0;
    double ate = 0.0;
    double primeira = 0.0;
    double segunda = 0.0;
    double terceira = 0.0;
};

// One pavement layer.
struct CamadaPavimento {
    // The material's name as the reports show it.
    QString nome;
    // Thickness; a negative thickness counts as 0.
    double espessura = 0.0;
};

// The section type.
struct ParamSecao {
    // Total platform width; gives the side widths that are negative.
    double larguraPlataforma = 0.0;
    // Axis to left edge, and axis to right edge; negative means half of larguraPlataforma.
    double larguraEsquerda = 0.0;
    double larguraDireita = 0.0;
    // Normal crown cross slope of both sides.
    double caimentoTransversal = 0.0;
    // Cut and fill side slopes, H:V; values below 0.01 act as 0.01.
    double taludeCorte = 0.0;
    double taludeAterro = 0.0;
    // Half-length of the terrain profile taken across the axis; zero or negative: automatic.
    double alcanceLateral = 0.0;

    bool comSuperelevacao = false;
    double velocidadeDiretriz = 0.0;
    // emax, a fraction.
    double superelevacaoMaxima = 0.0;
    // Runoff length of superelevation and widening on curves without spirals; negative acts
    // as 0.
    double comprimentoTransicao = 0.0;

    bool comSuperlargura = false;
    // Wheelbase of the design vehicle; zero or negative gives no widening.
    double entreEixos = 0.0;
    // Lanes for the widening; below 1 counts as 1.
    int32_t faixas = 0;

    // Gutter at the platform edge of a side in cut; a negative width or depth acts as 0, and a
    // gutter of width 0 is not built.
    bool comSarjeta = false;
    double larguraSarjeta = 0.0;
    double profundidadeSarjeta = 0.0;

    // Benches on cut slopes: the rise between two benches and the width of one; benches need
    // both above 0.
    bool comBanqueta = false;
    double alturaBanqueta = 0.0;
    double larguraBanqueta = 0.0;

    std::vector<TrechoLargura> trechosLargura;
    std::vector<TrechoCategoria> categorias;

    // The pavement layers apply (the earthworks stop at the subgrade); top layer first.
    bool comPavimento = false;
    std::vector<CamadaPavimento> camadas;

    // Two carriageways with a central median; a negative width acts as 0, and the depression
    // of the median's middle below the grade is used only above 1e-9.
    bool pistaDupla = false;
    double larguraCanteiro = 0.0;
    double rebaixoCanteiro = 0.0;

    // A new carriageway beside the existing axis: its side (negative = left, otherwise right)
    // and the distance from the existing axis to its inner edge (negative acts as 0).
    bool duplicacao = false;
    int32_t ladoDuplicacao = 0;
    double afastamentoDuplicacao = 0.0;

    // Steps cut into steep ground under fills: their height (steps need it above 0) and the
    // terrain slope above which they are cut.
    bool comDegraus = false;
    double alturaDegrau = 0.0;
    double inclinacaoDegraus = 0.0;

    // Removal of unsuitable top material under cuts and fills; needs a thickness above 0.
    bool comExpurgo = false;
    double espessuraExpurgo = 0.0;

    // The new carriageway of a duplication is computed on a copy of the record with these
    // filled: fixed cross slopes (no crown, no superelevation), the lateral offset of the
    // section's own axis from the alignment (positive to the right) and an addition to the
    // grade elevation at every station. An ordinary section has inclinacoesFixas false and the
    // two offsets zero.
    bool inclinacoesFixas = false;
    double inclinacaoEsquerda = 0.0;
    double inclinacaoDireita = 0.0;
    double deslocamentoLateral = 0.0;
    double deslocamentoVertical = 0.0;
};

} // namespace Perfil
