// Stationing: the regular stations and curve points of an alignment, their names and labels, and
// typed stations.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Perfil {

namespace {

// A remainder closer than this to a whole station names the whole station.
constexpr double kRestoNulo = 0.005;
// Stations closer than this are one station, and a curve point this close carries its tag.
constexpr double kMesmaEstaca = 0.01;
// The last regular station stays this far below the length, which is always a station.
constexpr double kFolgaFinal = 1e-6;

bool intervaloValido(double intervalo)
{
    return intervalo > 0.0 && std::isfinite(intervalo);
}

// A whole number of stations as a plain integer, without grouping. Kept in a double: a distance
// from a drawing may hold more intervals than an int does.
QString inteiro(double n)
{
    return QString::number(n + 0.0, 'f', 0);
}

// The regular stations into *saida; false when there would be more than kMaxEstacas (then
// *saida is empty). A length or interval that is not finite and positive gives none.
bool regulares(double comprimento, double intervalo, std::vector<double>* saida)
{
    saida->clear();
    if (!(comprimento > 0.0) || !std::isfinite(comprimento) || !intervaloValido(intervalo))
        return true;
    const double c = comprimento - kFolgaFinal;
    if (c <= 0.0) {
        saida->push_back(comprimento);
        return true;
    }
    // The count is known before anything is allocated; the repeated addition below may give one
    // station more than the quotient says, which the bound inside the loop still catches.
    const double estimativa = std::ceil(c / intervalo) + 1.0;
    if (!(estimativa <= static_cast<double>(kMaxEstacas)))
        return false;
    saida->reserve(static_cast<size_t>(estimativa) + 1);
    for (double s = 0.0; s < c; s += intervalo) {
        if (saida->size() >= kMaxEstacas) {
            saida->clear();
            return false;
        }
        saida->push_back(s);
    }
    saida->push_back(comprimento);
    if (saida->size() > kMaxEstacas) {
        saida->clear();
        return false;
    }
    return true;
}

void acrescentarFinito(std::vector<double>& lista, double v)
{
    if (std::isfinite(v))
        lista.push_back(v);
}

// The stations of estacasDoEixo into *saida; false (and *saida empty) when the list would be
// longer than kMaxEstacas or the axis length is not finite.
bool estacasComCurvas(const Eixo& eixo, double intervalo, std::vector<double>* saida)
{
    if (!std::isfinite(eixo.comprimento) || !regulares(eixo.comprimento, intervalo, saida)) {
        saida->clear();
        return false;
    }
    std::vector<double>& v = *saida;
    for (const CurvaHorizontal& c : eixo.curvas) {
        acrescentarFinito(v, c.estacaTs);
        acrescentarFinito(v, c.estacaSt);
        if (c.ls > 0.0) {
            acrescentarFinito(v, c.estacaSc);
            acrescentarFinito(v, c.estacaCs);
        }
    }
    std::sort(v.begin(), v.end());
    // Of values within kMesmaEstaca of the last kept one, the later replaces it: a regular
    // station just before a TS gives way to the TS.
    size_t kept = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (kept == 0 || v[i] - v[kept - 1] > kMesmaEstaca)
            v[kept++] = v[i];
        else
            v[kept - 1] = v[i];
    }
    v.resize(kept);
    if (v.size() > kMaxEstacas) {
        v.clear();
        return false;
    }
    return true;
}

} // namespace

const QLocale& br()
{
    return localBr();
}

QString nomeEstaca(double d, double intervalo)
{
    if (!intervaloValido(intervalo) || !std::isfinite(d))
        return numeroBr(d, 2);
    const double n = std::floor(d / intervalo + 1e-9);
    const double r = d - n * intervalo;
    if (r < kRestoNulo)
        return inteiro(n);
    if (intervalo - r < kRestoNulo)
        return inteiro(n + 1.0);
    return QStringLiteral("%1+%2").arg(inteiro(n), numeroBr(r, 2));
}

QString rotuloEstaca(const Eixo& eixo, double d, double intervalo)
{
    QString rotulo = nomeEstaca(d, intervalo);
    const auto aqui = [d](double estaca) { return std::fabs(d - estaca) <= kMesmaEstaca; };
    const auto marca = [&rotulo](const char* ponto, size_t curva) {
        rotulo += QStringLiteral(" (%1%2)").arg(QLatin1String(ponto), QString::number(curva));
    };
    for (size_t i = 0; i < eixo.curvas.size(); ++i) {
        const CurvaHorizontal& c = eixo.curvas[i];
        const size_t numero = i + 1;
        const bool comEspiral = c.ls > 0.0;
        if (aqui(c.estacaTs))
            marca(comEspiral ? "TS" : "PC", numero);
        if (comEspiral && aqui(c.estacaSc))
            marca("SC", numero);
        if (comEspiral && aqui(c.estacaCs))
            marca("CS", numero);
        if (aqui(c.estacaSt))
            marca(comEspiral ? "ST" : "PT", numero);
    }
    return rotulo;
}

bool lerEstaca(const QString& texto, double intervalo, double* d)
{
    static const QRegularExpression kPalavra(QStringLiteral("(?i)^est\\.?\\s*"));
    static const QRegularExpression kComResto(
        QStringLiteral("^(\\d+)\\s*\\+\\s*(\\d+(?:\\.\\d+)?)$"));
    QString t = texto.trimmed();
    t.replace(kPalavra, QString());
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double valor = 0.0;
    const QRegularExpressionMatch m = kComResto.match(t);
    if (m.hasMatch()) {
        bool okN = false, okR = false;
        const double n = m.captured(1).toDouble(&okN);
        const double r = m.captured(2).toDouble(&okR);
        // \d also matches digits of other scripts, which toDouble does not read.
        if (!okN || !okR)
            return false;
        valor = n * intervalo + r;
    } else {
        // A bare number is a count of stations, fractions allowed.
        bool ok = false;
        const double x = t.toDouble(&ok);
        if (!ok || !(x >= 0.0))
            return false;
        valor = x * intervalo;
    }
    // "inf", "1e999" or an interval that is not finite read as numbers but are no station.
    if (!std::isfinite(valor))
        return false;
    if (d)
        *d = valor;
    return true;
}

std::vector<double> distanciasDasEstacas(double comprimento, double intervalo)
{
    std::vector<double> v;
    regulares(comprimento, intervalo, &v);
    return v;
}

std::vector<double> estacasDoEixo(const Eixo& eixo, double intervalo)
{
    std::vector<double> v;
    estacasComCurvas(eixo, intervalo, &v);
    return v;
}

std::vector<double> estacasComTrechos(const Eixo& eixo, double intervalo, const ParamSecao& param)
{
    std::vector<double> v;
    if (!estacasComCurvas(eixo, intervalo, &v))
        return v;
    const double fim = eixo.comprimento - kFolgaFinal;
    const auto dentro = [&](double x) {
        if (x > kFolgaFinal && x < fim)
            v.push_back(x);
    };
    for (const TrechoLargura& t : param.trechosLargura) {
        double lo = 0.0, hi = 0.0, transicao = 0.0;
        if (!extremosDoTrecho(t, &lo, &hi, &transicao))
            continue;
        dentro(lo - transicao);
        dentro(lo);
        dentro(hi);
        dentro(hi + transicao);
    }
    std::sort(v.begin(), v.end());
    // Here the earlier of two values within kMesmaEstaca is kept.
    size_t kept = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (kept == 0 || v[i] - v[kept - 1] > kMesmaEstaca)
            v[kept++] = v[i];
    v.resize(kept);
    if (v.size() > kMaxEstacas)
        v.clear();
    return v;
}

} // namespace Perfil
