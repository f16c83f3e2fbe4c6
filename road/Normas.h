#pragma once

// Geometric limits of two Brazilian rural-road standards, selected by road class, terrain
// relief and standard, and the check of a finished design against them.
//
// Conventions: speeds km/h, lengths metres, grades percent, superelevation a fraction
// (0.08 = 8 %), K in metres of vertical-curve length per percent of algebraic grade difference
// (L = K·A). A class or relief outside its list counts as the last entry of the list (Classe
// IV-B, montanhoso), as the display names show it; a standard other than DER/SP is DNIT.

#include "ParamSecao.h"
#include "Secao.h"
#include "Tabela.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Perfil {

struct Eixo;
struct Pvi;

// Road class; 0 and I-A are dual-carriageway classes.
enum Classe : int {
    Classe0 = 0,
    ClasseIA = 1,
    ClasseIB = 2,
    ClasseII = 3,
    ClasseIII = 4,
    ClasseIVA = 5,
    ClasseIVB = 6,
};

// Terrain relief: the column of every class table.
enum Relevo : int {
    Plano = 0,
    Ondulado = 1,
    Montanhoso = 2,
};

// Design standard. DNIT's choice also stands for DER/PR.
enum Norma : int {
    Dnit = 0,
    DerSp = 1,
};

// Display names: "Classe II", "ondulado" (lower case), and the standard with its document.
QString nomeClasse(Classe classe);
QString nomeRelevo(Relevo relevo);
QString nomeNorma(Norma norma);

// Class tables.
double velocidadeMinimaClasse(Classe classe, Relevo relevo);
// DER/SP allows 10 % for Classe IV-B in mountainous relief; otherwise the class table, which
// does not depend on the standard.
double rampaMaximaClasse(Classe classe, Relevo relevo, Norma norma);
double larguraFaixaMinima(Classe classe, Relevo relevo);
double acostamentoMinimo(Classe classe, Relevo relevo);

// Speed tables, interpolated linearly between 30 and 120 km/h and held beyond; NaN for a speed
// that is not a number. DER/SP has one value where DNIT has a desirable and a minimum one.
double distanciaVisibilidadeParada(double velocidade, bool desejavel, Norma norma);
double kMinimo(double velocidade, bool convexa, bool desejavel, Norma norma);

// V² / (127·(e + f(V))) with the standard's side friction; DER/SP at e = 8 % takes its own
// tabulated radii instead.
double raioMinimoNorma(double velocidade, double superelevacao, Norma norma);

// One item of a design check, with its texts ready to show.
struct Verificacao {
    enum Nivel : int32_t {
        Atende = 0,
        Atencao = 1,
        NaoAtende = 2,
    };
    Nivel nivel = Atende;
    // What is checked, where (the design, the section type, a curve, a grade stretch or a
    // PVI), the design's value with its unit, the limit, and a remark (often empty).
    QString item;
    QString onde;
    QString valor;
    QString limite;
    QString observacao;
};

// The design against the standard's limits for its class and relief, in this order: design
// speed, the two side widths, each horizontal curve (radius, then spiral), the alignment's
// warnings, each grade (maximum, then drainage of cuts), each interior PVI's vertical curve.
// The design speed and the maximum superelevation are the section type's. PVIs come in any
// order (they are checked sorted by station); the interval only names the stations. A value
// that is not a number never passes a limit.
std::vector<Verificacao> verificarNormas(const Eixo& eixo, const std::vector<Pvi>& pvis,
    const std::vector<Nota>& notas, const ParamSecao& param, Classe classe, Relevo relevo,
    double intervalo, Norma norma);

// "Verificação de normas": one text row per item, then the reference row with the class,
// relief and standard.
Tabela tabelaVerificacao(
    const std::vector<Verificacao>& verificacoes, Classe classe, Relevo relevo, Norma norma);

} // namespace Perfil
