// Design-norm tables: the limits of the DNIT manual (1999, also DER/PR) and of the DER/SP
// instruction (2005) by road class, relief and design speed.

#include "PerfilInterno.h"

#include <cmath>
#include <limits>

namespace Perfil {

namespace {

// Speed tables, one value at each of 30, 40, …, 120 km/h.

// Stopping sight distance (m): DNIT desirable and minimum, DER/SP.
constexpr double ds[] = {30, 45, 65, 85, 110, 140, 175, 210, 255, 310};
constexpr double mn[] = {30, 45, 60, 75, 90, 110, 130, 155, 180, 205};
constexpr double sp[] = {35, 50, 65, 85, 105, 130, 160, 185, 220, 250};
// DNIT K of sag curves and of crest curves, desirable and minimum.
constexpr double ccd[] = {4, 7, 12, 17, 24, 32, 42, 51, 64, 80};
constexpr double ccm[] = {4, 7, 11, 15, 19, 24, 29, 36, 43, 50};
constexpr double cxd[] = {2, 5, 10, 18, 29, 48, 74, 107, 158, 233};
constexpr double cxm[] = {2, 5, 9, 14, 20, 29, 41, 58, 79, 102};
// DER/SP K of sag and of crest curves.
constexpr double cc[] = {6, 9, 13, 18, 23, 30, 38, 45, 55, 63};
constexpr double cx[] = {2, 4, 7, 11, 17, 26, 39, 52, 74, 95};
// Side friction of DER/SP's radius formula; DNIT's is the superelevation design's
// (atritoTransversal).
constexpr double f[] = {0.28, 0.23, 0.19, 0.17, 0.15, 0.14, 0.13, 0.12, 0.11, 0.09};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A class or relief outside its list is the last entry, as its display name shows.
int indiceClasse(Classe classe)
{
    return classe >= Classe0 && classe <= ClasseIVB ? classe : ClasseIVB;
}

int colunaRelevo(Relevo relevo)
{
    return relevo >= Plano && relevo <= Montanhoso ? relevo : Montanhoso;
}

// Rows of the class tables: I-A and I-B share one; the speed table also joins IV-A and IV-B.
int linhaDeVelocidade(Classe classe)
{
    static constexpr int mapa[] = {0, 1, 1, 2, 3, 4, 4};
    return mapa[indiceClasse(classe)];
}

int linhaDeGeometria(Classe classe)
{
    static constexpr int mapa[] = {0, 1, 1, 2, 3, 4, 5};
    return mapa[indiceClasse(classe)];
}

double raioPelaFormula(double velocidade, double superelevacao, double atrito)
{
    return velocidade * velocidade / (127.0 * (superelevacao + atrito));
}

// DER/SP's radius at a superelevation of 8 %, at its own, unevenly spaced, speeds.
double raioTabeladoDerSp(double velocidade)
{
    static constexpr double vs[] = {30, 40, 50, 60, 70, 80, 100, 120};
    static constexpr double rs[] = {20, 40, 75, 115, 170, 230, 395, 665};
    constexpr int n = sizeof(vs) / sizeof(vs[0]);
    if (velocidade <= vs[0])
        return rs[0];
    if (velocidade > vs[n - 1])
        return rs[n - 1];
    for (int i = 1; i < n; ++i) {
        if (velocidade == vs[i])
            return rs[i];
        if (velocidade < vs[i])
            return rs[i - 1] + (rs[i] - rs[i - 1]) * (velocidade - vs[i - 1]) / (vs[i] - vs[i - 1]);
    }
    return kNaN;
}

} // namespace

double interpVel(const double* tabela, double velocidade)
{
    constexpr double kPrimeira = 30.0;
    constexpr double kPasso = 10.0;
    constexpr int kNos = 10;
    if (velocidade <= kPrimeira)
        return tabela[0];
    if (velocidade > kPrimeira + kPasso * (kNos - 1))
        return tabela[kNos - 1];
    for (int i = 1; i < kNos; ++i) {
        const double no = kPrimeira + kPasso * i;
        // On a node, its value itself: t[i−1] + (t[i] − t[i−1]) need not round back to t[i].
        if (velocidade == no)
            return tabela[i];
        if (velocidade < no) {
            const double anterior = no - kPasso;
            return tabela[i - 1] + (tabela[i] - tabela[i - 1]) * (velocidade - anterior) / kPasso;
        }
    }
    return kNaN;
}

QString nomeClasse(Classe classe)
{
    static const char16_t* const nomes[] = {u"Classe 0", u"Classe I-A", u"Classe I-B", u"Classe II",
        u"Classe III", u"Classe IV-A", u"Classe IV-B"};
    return QString::fromUtf16(nomes[indiceClasse(classe)]);
}

QString nomeRelevo(Relevo relevo)
{
    static const char16_t* const nomes[] = {u"plano", u"ondulado", u"montanhoso"};
    return QString::fromUtf16(nomes[colunaRelevo(relevo)]);
}

QString nomeNorma(Norma norma)
{
    if (norma == DerSp)
        return QStringLiteral("DER/SP — IP-DE-F00/001 (2005)");
    return QStringLiteral("DNIT — Manual de Projeto Geométrico de Rodovias Rurais (1999) · DER/PR");
}

double velocidadeMinimaClasse(Classe classe, Relevo relevo)
{
    static constexpr double t[][3] = {
        {120, 100, 80},
        {100, 80, 60},
        {100, 70, 50},
        {80, 60, 40},
        {60, 40, 30},
    };
    return t[linhaDeVelocidade(classe)][colunaRelevo(relevo)];
}

double rampaMaximaClasse(Classe classe, Relevo relevo, Norma norma)
{
    static constexpr double t[][3] = {
        {3, 4, 5},
        {3, 4.5, 6},
        {3, 5, 7},
        {4, 6, 8},
        {4, 6, 8},
        {6, 8, 8},
    };
    if (norma == DerSp && indiceClasse(classe) == ClasseIVB && colunaRelevo(relevo) == Montanhoso)
        return 10;
    return t[linhaDeGeometria(classe)][colunaRelevo(relevo)];
}

double larguraFaixaMinima(Classe classe, Relevo relevo)
{
    static constexpr double t[][3] = {
        {3.6, 3.6, 3.6},
        {3.6, 3.6, 3.5},
        {3.6, 3.5, 3.3},
        {3.5, 3.3, 3.3},
        {3.0, 3.0, 3.0},
        {2.5, 2.5, 2.5},
    };
    return t[linhaDeGeometria(classe)][colunaRelevo(relevo)];
}

double acostamentoMinimo(Classe classe, Relevo relevo)
{
    static constexpr double t[][3] = {
        {3.5, 3.0, 3.0},
        {3.0, 2.5, 2.5},
        {2.5, 2.5, 2.0},
        {2.5, 2.0, 1.5},
        {1.3, 1.3, 0.8},
        {1.0, 1.0, 0.5},
    };
    return t[linhaDeGeometria(classe)][colunaRelevo(relevo)];
}

double distanciaVisibilidadeParada(double velocidade, bool desejavel, Norma norma)
{
    if (norma == DerSp)
        return interpVel(sp, velocidade);
    return interpVel(desejavel ? ds : mn, velocidade);
}

double kMinimo(double velocidade, bool convexa, bool desejavel, Norma norma)
{
    if (norma == DerSp)
        return interpVel(convexa ? cx : cc, velocidade);
    if (convexa)
        return interpVel(desejavel ? cxd : cxm, velocidade);
    return interpVel(desejavel ? ccd : ccm, velocidade);
}

double raioMinimoNorma(double velocidade, double superelevacao, Norma norma)
{
    if (norma != DerSp)
        return raioPelaFormula(velocidade, superelevacao, atritoTransversal(velocidade));
    // The table holds for 8 % only; any other superelevation goes by the formula.
    if (std::abs(superelevacao - 0.08) < 1e-9)
        return raioTabeladoDerSp(velocidade);
    return raioPelaFormula(velocidade, superelevacao, interpVel(f, velocidade));
}

} // namespace Perfil
