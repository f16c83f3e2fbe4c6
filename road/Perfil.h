#pragma once

// Road alignment and profile: the horizontal alignment with circular curves and clothoid
// spirals built from a polyline of intersection points (PIs), the point and direction at a
// station, stationing and station labels, typed stations and elevations, the grade with
// parabolic vertical curves, the balanced grade and the terrain profile along the axis; and the
// road library over them: the platform at a station (superelevation, widening, side widths) and
// the cross-section over the terrain model with its cut and fill regions; the report tables and
// files and the stake-out points of the sections (Relatorio.h, LocacaoSecoes.h); the service
// notes and mass haul (Notas.h); the design-norm tables and check (Normas.h); the road's drawings
// and preview images (Desenhos.h, Imagens.h).
//
// Conventions: metres; angles in radians; points are drawing coordinates, x east, y north;
// "left" is counter-clockwise seen from above. A station is a distance along the built axis from
// its first vertex. Numbers for people are formatted in pt-BR through br().

#include "Desenhos.h"
#include "Imagens.h"
#include "LocacaoSecoes.h"
#include "Normas.h"
#include "Notas.h"
#include "ParamSecao.h"
#include "Relatorio.h"
#include "Secao.h"
#include "Tabela.h"
#include "Terreno.h"

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Perfil {

// One applied horizontal curve: tangent – spiral – arc – spiral – tangent, or a simple circular
// curve when ls is 0 (then thetaS, p, k, xs and ys are 0, SC = TS and CS = ST).
struct CurvaHorizontal {
    // Index of the curve's vertex in Eixo::vertices.
    int32_t pi = 0;
    QPointF pontoPi;
    // TS (PC without spiral) and ST (PT).
    QPointF pontoTs;
    QPointF pontoSt;
    QPointF centro;
    double raio = 0.0;
    // Signed deflection I, > 0 turns left.
    double deflexao = 0.0;
    // T, from the PI to TS and to ST.
    double tangente = 0.0;
    // D = 2·Ls + Dc.
    double desenvolvimento = 0.0;
    // E = (R + p) / cos(I/2) − R.
    double externa = 0.0;
    double estacaTs = 0.0;
    double estacaSt = 0.0;
    // Spiral length Ls.
    double ls = 0.0;
    // θs = Ls / (2R).
    double thetaS = 0.0;
    // Shift of the arc, Ys − R·(1 − cos θs).
    double p = 0.0;
    // Xs − R·sin θs.
    double k = 0.0;
    // Length Dc of the circular arc.
    double dc = 0.0;
    // Clothoid coordinates of SC relative to TS.
    double xs = 0.0;
    double ys = 0.0;
    QPointF pontoSc;
    QPointF pontoCs;
    // Without spiral: TS's station, and TS's station + Dc.
    double estacaSc = 0.0;
    double estacaCs = 0.0;
};

// One geometric element of the axis, in travel order. Neither flag: a straight tangent.
struct ElementoEixo {
    bool arco = false;
    bool espiral = false;
    QPointF inicio;
    QPointF fim;
    // Arcs only.
    QPointF centro;
    // Arcs and spirals.
    double raio = 0.0;
    // Arcs: polar angle of inicio seen from centro.
    double anguloInicial = 0.0;
    // +1 left turn, −1 right turn; tangents carry +1.
    double sentido = 1.0;
    // Spirals only: unit tangent, in travel order, at the spiral's straight end (TS for the entry
    // spiral, ST for the exit spiral).
    QPointF direcao;
    // The zero-curvature end is the start: false only for exit spirals (CS→ST).
    bool doInicio = true;
    double estacaInicial = 0.0;
    double comprimento = 0.0;
};

// The built alignment; a plain value, read only once built.
struct Eixo {
    // Kept vertices (consecutive ones within 1 µm dropped); an index here is a PI number.
    std::vector<QPointF> vertices;
    // Cumulative chord length up to each kept vertex.
    std::vector<double> distancias;
    // Sum of the elements; 0 with fewer than two vertices.
    double comprimento = 0.0;
    // Per kept vertex, clamped to at least 0, the ends forced to 0; they keep the input value
    // where a curve was simplified or dropped.
    std::vector<double> raios;
    std::vector<double> espirais;
    std::vector<CurvaHorizontal> curvas;
    // Consecutive elements join end to start.
    std::vector<ElementoEixo> elementos;
    // Spiral warnings first, then fit warnings.
    QList<QString> avisos;
};

// raios[i] and espirais[i] belong to input vertex i; missing entries count 0. A curve whose
// spirals would use up its deflection is built without them, and one that does not fit between
// its tangents is left out; both leave a warning.
Eixo montarEixo(const std::vector<QPointF>& vertices, const std::vector<double>& raios,
    const std::vector<double>& espirais);

// The point at arc length s on a clothoid that starts straight and reaches radius R at length
// Ls, in the frame of its start (x along the start tangent, y towards the curve), and its
// tangent angle t; series to τ⁷, with τ = s² / (2·R·Ls). Any out-pointer may be null.
void clotoide(double s, double R, double Ls, double* x, double* y, double* t);

// The largest radius that fits at interior kept vertex i, with that vertex's spiral, between the
// tangents of the neighbouring curves; 0 when none fits or i is not interior.
double raioMaximo(const Eixo& eixo, int i);

// Minimum spiral length for a radius (m) and a design speed (km/h): at least 30 m, rounded up
// to a multiple of 5 m; 0 for a radius <= 0.
double espiralMinima(double raio, double velocidade);

// The point of the axis at station d, clamped to the axis; direcao (may be null) receives the
// unit tangent there, in travel order. At a station shared by two elements the earlier answers.
// Without elements: the first vertex (or the origin) and the direction of the first side. A NaN
// station has no place: the point is NaN.
QPointF pontoEm(const Eixo& eixo, double d, QPointF* direcao);
QPointF pontoEm(const Eixo& eixo, double d);

// The axis as a polyline, curved elements sampled about every passo metres (at least 0.05 m,
// at least 4 points each). Empty past 1,000,000 points.
std::vector<QPointF> desenhoDoEixo(const Eixo& eixo, double passo);

// The one pt-BR locale of the road code (decimal comma, "." grouping).
const QLocale& br();

// A station's name: whole intervals plus the remainder, "12" or "12+5,30"; with no positive
// interval, the distance with 2 decimals.
QString nomeEstaca(double d, double intervalo);

// nomeEstaca followed by the tags of the curve points within 0.01 m: " (PC1)", " (TS1)",
// " (SC1)", " (CS1)", " (ST1)", " (PT1)", curves numbered from 1. Scans every curve: for the
// stations of an axis, rotulosEstacas.
QString rotuloEstaca(const Eixo& eixo, double d, double intervalo);

// rotuloEstaca at each of `estacas`: the same labels, found in one pass along the axis over its
// curve points sorted by station, in time proportional to the curve points and the stations
// (stations out of order are sorted first).
std::vector<QString> rotulosEstacas(
    const Eixo& eixo, const std::vector<double>& estacas, double intervalo);

// Reads "est 12+5,30", "12 + 5", "EST.3" or a bare count of intervals ("12.5"); false (d left
// as it was) for anything else, a negative count, or a value that is not finite.
bool lerEstaca(const QString& texto, double intervalo, double* d);

// The regular stations 0, intervalo, 2·intervalo, … below comprimento − 1e-6, then comprimento.
// Empty for a length or an interval that is not finite and positive, and past 1,000,000
// stations.
std::vector<double> distanciasDasEstacas(double comprimento, double intervalo);

// The regular stations plus every curve point, ascending; of values within 0.01 m of each other
// the later is kept. With no usable interval, the curve points alone; empty past 1,000,000
// stations or for an axis whose length is not finite.
std::vector<double> estacasDoEixo(const Eixo& eixo, double intervalo);

// estacasDoEixo plus the ends of the width stretches and of their transitions inside the axis;
// here of values within 0.01 m the earlier is kept. Bounded like estacasDoEixo.
std::vector<double> estacasComTrechos(const Eixo& eixo, double intervalo, const ParamSecao& param);

// A vertical intersection point with a symmetric parabolic curve of length L centred on it
// (0 or less: none).
struct Pvi {
    double d = 0.0;
    double z = 0.0;
    double L = 0.0;
};

// One terrain sample along the axis; z is 0 where temCota is false.
struct PontoTerreno {
    double d = 0.0;
    double z = 0.0;
    bool temCota = false;
};

// The operations below expect PVIs sorted by d (ordenar); they do not sort them.

// Grade elevation at station d: straight grades between PVIs, continued beyond the ends, and the
// parabola of each interior PVI with L > 0 strictly within L/2 of it (the later PVI wins where
// curves overlap). NaN without PVIs. Scans every PVI: for many stations, cotasGreide.
double cotaGreide(const std::vector<Pvi>& pvis, double d);

// cotaGreide at each of `estacas`: the same doubles for any list of PVIs, found in one pass along
// the road over the PVIs and their curves sorted by start, in time proportional to the PVIs and
// the stations, a logarithm aside (stations out of order are sorted first).
std::vector<double> cotasGreide(const std::vector<Pvi>& pvis, const std::vector<double>& estacas);

// Grades in percent between consecutive PVIs.
std::vector<double> rampas(const std::vector<Pvi>& pvis);

// The least-squares straight grade through the samples with terrain, as two PVIs at 0 and
// comprimento; empty with fewer than two such samples.
std::vector<Pvi> greideCompensado(const std::vector<PontoTerreno>& pontos, double comprimento);

// Sorts by d ascending, stably; a PVI whose d is NaN goes last.
void ordenar(std::vector<Pvi>& pvis);

// Terrain samples every passo metres and at every element start, sorted by station. Empty for
// an axis without length, a step that is not finite and positive, or past 1,000,000 samples.
std::vector<PontoTerreno> perfilTerreno(const Terreno::Mdt& mdt, const Eixo& eixo, double passo);

// Platform at a station: cross slopes, widening and side widths. Slopes are fractions, positive
// when the edge lies below the axis; the out-pointers are always written and must not be null.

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

// Cross-sections over the terrain model.

// The cross-section at station d: the terrain cut across the axis, the platform with its
// slopes, widening, gutters, median and pavement, the side slopes (benches in cut) out to the
// terrain, and the areas. The interval serves only the label. A section that cannot be built
// says so through temTerreno, a grade that is not a number, or incompleta and motivo.
Secao secao(const Terreno::Mdt& mdt, const Eixo& eixo, const std::vector<Pvi>& pvis, double d,
    const ParamSecao& param, double intervalo);

// The section's cut and fill polygons from left to right; empty without terrain or lines.
std::vector<RegiaoSecao> regioesDaSecao(const Secao& secao);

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
