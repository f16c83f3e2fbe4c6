// The platform at a station: the cross slopes (crown, or superelevation in and near horizontal
// curves), the widening of the inner side of a curve, and the side widths after the width
// stretches of the section type.

#include "PerfilInterno.h"

#include <algorithm>
#include <cmath>

namespace Perfil {

namespace {

// Share of a curve's runoff, without spirals, that lies on the tangent; the rest lies inside
// the curve.
constexpr double kRunoffNaTangente = 0.6;
// Widening below this is not built; above, it is rounded up to whole steps.
constexpr double kSuperlarguraMinima = 0.4;
constexpr double kPassoSuperlargura = 0.2;

double limitar01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// How far station d lies into the curve's superelevation and widening, 0 on the tangent to 1 on
// the full curve: through the spirals when it has them, otherwise through a runoff of length lr
// (negative counts 0) placed 60 % before TS and after ST, or at once at TS and ST without
// runoff. NaN for a station that is not a number (std::clamp passes it through), which the
// callers leave out as a factor never greater than the one kept.
double fatorCurva(const CurvaHorizontal& c, double d, double lr)
{
    const double ts = c.estacaTs;
    const double st = c.estacaSt;
    if (c.ls > 0.0)
        return limitar01(std::min((st - d) / c.ls, (d - ts) / c.ls));
    if (!(lr > 0.0))
        return ts <= d && d <= st ? 1.0 : 0.0;
    const double antes = kRunoffNaTangente * lr;
    return limitar01(std::min((st + antes - d) / lr, (d - (ts - antes)) / lr));
}

// The inner side of a curve is the side it turns to.
bool ladoInternoEsquerdo(const CurvaHorizontal& c)
{
    return c.deflexao > 0.0;
}

// emax up to the minimum radius, then falling as 2·Rmin/R − (Rmin/R)²; R > 0.
double superelevacaoBruta(double raio, double velocidade, double emax)
{
    const double rmin = raioMinimo(velocidade, emax);
    if (raio <= rmin)
        return emax;
    return emax * (2.0 * rmin / raio - rmin * rmin / (raio * raio));
}

// A side width of the section type: a negative (or NaN) one is half the platform, and what is
// still not a non-negative number is 0.
double larguraBase(double largura, double plataforma)
{
    if (!(largura >= 0.0))
        largura = plataforma / 2.0;
    return largura >= 0.0 ? largura : 0.0;
}

} // namespace

double atritoTransversal(double velocidade)
{
    static constexpr double kAtrito[]
        = {0.20, 0.18, 0.16, 0.15, 0.15, 0.14, 0.14, 0.13, 0.12, 0.11}; // 30 to 120 km/h
    return interpVel(kAtrito, velocidade);
}

double raioMinimo(double velocidade, double emax)
{
    return velocidade * velocidade / (127.0 * (emax + atritoTransversal(velocidade)));
}

double superelevacaoParaRaio(double raio, double velocidade, double emax, double caimento)
{
    if (!(raio > 0.0))
        return 0.0;
    const double e = superelevacaoBruta(raio, velocidade, emax);
    return e <= caimento ? 0.0 : e;
}

void inclinacoesEm(
    const Eixo& eixo, double d, const ParamSecao& param, double* esquerda, double* direita)
{
    const double c = param.caimentoTransversal;
    *esquerda = c;
    *direita = c;
    if (!param.comSuperelevacao)
        return;

    // The curve furthest into its runoff; ties keep the earlier one, and a factor of 0 (or NaN)
    // is never kept.
    const CurvaHorizontal* escolhida = nullptr;
    double melhorFator = 0.0;
    double melhorE = 0.0;
    for (const CurvaHorizontal& curva : eixo.curvas) {
        if (!(curva.raio > 0.0))
            continue;
        const double e
            = superelevacaoBruta(curva.raio, param.velocidadeDiretriz, param.superelevacaoMaxima);
        // Written so that an e that is not a number leaves the curve out too.
        if (!(e > c) || !(e > 0.0))
            continue;
        const double m = fatorCurva(curva, d, param.comprimentoTransicao);
        if (m > melhorFator) {
            escolhida = &curva;
            melhorFator = m;
            melhorE = e;
        }
    }
    if (!escolhida)
        return;
    const double interna = (melhorE - c) * melhorFator + c;
    const double externa = (-melhorE - c) * melhorFator + c;
    if (ladoInternoEsquerdo(*escolhida)) {
        *esquerda = interna;
        *direita = externa;
    } else {
        *esquerda = externa;
        *direita = interna;
    }
}

double superlarguraParaRaio(double raio, double velocidade, double entreEixos, int32_t faixas)
{
    if (!(raio > 0.0) || !(entreEixos > 0.0) || !(entreEixos < raio))
        return 0.0;
    const double n = faixas < 1 ? 1.0 : static_cast<double>(faixas);
    const double w = n * (raio - std::sqrt(raio * raio - entreEixos * entreEixos))
        + velocidade / (10.0 * std::sqrt(raio));
    if (w < kSuperlarguraMinima)
        return 0.0;
    // The 1e-9 keeps a widening that is a whole number of steps up to rounding at that number.
    return std::ceil(w / kPassoSuperlargura - 1e-9) * kPassoSuperlargura;
}

void superlarguraEm(
    const Eixo& eixo, double d, const ParamSecao& param, double* esquerda, double* direita)
{
    *esquerda = 0.0;
    *direita = 0.0;
    if (!param.comSuperlargura)
        return;
    for (const CurvaHorizontal& curva : eixo.curvas) {
        const double w = superlarguraParaRaio(
                             curva.raio, param.velocidadeDiretriz, param.entreEixos, param.faixas)
            * fatorCurva(curva, d, param.comprimentoTransicao);
        if (!(w > 0.0))
            continue;
        double* lado = ladoInternoEsquerdo(curva) ? esquerda : direita;
        *lado = std::max(*lado, w);
    }
}

void larguraEm(const ParamSecao& param, double d, double* esquerda, double* direita)
{
    const double baseE = larguraBase(param.larguraEsquerda, param.larguraPlataforma);
    const double baseD = larguraBase(param.larguraDireita, param.larguraPlataforma);
    *esquerda = baseE;
    *direita = baseD;
    double fatorE = 0.0;
    double fatorD = 0.0;
    for (const TrechoLargura& t : param.trechosLargura) {
        double lo = 0.0, hi = 0.0, lt = 0.0;
        if (!extremosDoTrecho(t, &lo, &hi, &lt))
            continue;
        double f = 1.0;
        if (!(lo <= d && d <= hi)) {
            if (lt == 0.0)
                continue;
            const double fora = d < lo ? lo - d : d - hi;
            f = limitar01(1.0 - fora / lt);
            // Also leaves out every stretch at a station that is not a number.
            if (!(f > 0.0))
                continue;
        }
        // Equal factors: the later stretch wins. A negative stretch width keeps that side.
        if (t.larguraEsquerda >= 0.0 && fatorE <= f) {
            fatorE = f;
            *esquerda = baseE + (t.larguraEsquerda - baseE) * f;
        }
        if (t.larguraDireita >= 0.0 && fatorD <= f) {
            fatorD = f;
            *direita = baseD + (t.larguraDireita - baseD) * f;
        }
    }
}

} // namespace Perfil
