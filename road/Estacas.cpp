// Stationing: the regular stations and curve points of an alignment, their names and labels, and
// typed stations.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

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

// A curve point that tags a station's label.
struct PontoDeCurva {
    double estaca;
    const char* ponto;
};

// The points of a curve in the order of their tags: TS (PC without spirals), then SC and CS with
// spirals, then ST (PT). Returns how many of `pontos` it filled.
size_t pontosDaCurva(const CurvaHorizontal& c, PontoDeCurva (&pontos)[4])
{
    const bool comEspiral = c.ls > 0.0;
    size_t n = 0;
    pontos[n++] = {c.estacaTs, comEspiral ? "TS" : "PC"};
    if (comEspiral) {
        pontos[n++] = {c.estacaSc, "SC"};
        pontos[n++] = {c.estacaCs, "CS"};
    }
    pontos[n++] = {c.estacaSt, comEspiral ? "ST" : "PT"};
    return n;
}

bool naEstaca(double d, double estaca)
{
    return std::fabs(d - estaca) <= kMesmaEstaca;
}

// " (TS2)" for the TS of the second curve: at most this many characters.
constexpr qsizetype kMaiorMarca = 25;

void marcar(QString& rotulo, const char* ponto, size_t curva)
{
    char numero[20];
    const char* const fim = std::to_chars(numero, numero + sizeof numero, curva + 1).ptr;
    rotulo += QLatin1String(" (");
    rotulo += QLatin1String(ponto);
    rotulo += QLatin1String(numero, fim - numero);
    rotulo += QLatin1Char(')');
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
    // The curve points of a built axis rise along the list, curve after curve, so |d - point|
    // falls and then grows along it (rounding keeps both monotone): the points within 0.01 m of d
    // lie between the first curve whose ST is not too far below d and the first whose TS is too
    // far above it. A NaN, once reached, stays to the end of the list and is near nothing.
    const std::vector<CurvaHorizontal>& curvas = eixo.curvas;
    const auto abaixo = [d](double estaca) { return estaca < d && !naEstaca(d, estaca); };
    const auto primeira = std::partition_point(curvas.begin(), curvas.end(),
        [&abaixo](const CurvaHorizontal& c) { return abaixo(c.estacaSt); });
    for (auto c = primeira; c != curvas.end(); ++c) {
        if (!(c->estacaTs <= d) && !naEstaca(d, c->estacaTs))
            break;
        PontoDeCurva pontos[4];
        const size_t n = pontosDaCurva(*c, pontos);
        for (size_t k = 0; k < n; ++k)
            if (naEstaca(d, pontos[k].estaca))
                marcar(rotulo, pontos[k].ponto, size_t(c - curvas.begin()));
    }
    return rotulo;
}

std::vector<QString> rotulosEstacas(
    const Eixo& eixo, const std::vector<double>& estacas, double intervalo)
{
    struct Marca {
        double estaca;
        size_t curva;
        size_t ordem; // among its curve's points
        const char* ponto;
    };
    std::vector<Marca> marcas;
    for (size_t i = 0; i < eixo.curvas.size(); ++i) {
        PontoDeCurva pontos[4];
        const size_t n = pontosDaCurva(eixo.curvas[i], pontos);
        // A station that is not finite is never within 0.01 m of anything, and a NaN would
        // break the sort.
        for (size_t k = 0; k < n; ++k)
            if (std::isfinite(pontos[k].estaca))
                marcas.push_back({pontos[k].estaca, i, k, pontos[k].ponto});
    }
    std::sort(marcas.begin(), marcas.end(),
        [](const Marca& a, const Marca& b) { return a.estaca < b.estaca; });
    // The scan's order: curve by curve, each curve's points in its order.
    const auto naVarredura = [](const Marca& a, const Marca& b) {
        return std::tie(a.curva, a.ordem) < std::tie(b.curva, b.ordem);
    };

    // Along the axis, stations ascending (NaN, near no point, last). |d - estaca| falls as the
    // points rise to d and grows past it (rounding keeps both monotone), so the points within
    // 0.01 m of d are one run, from the first point that is not too far below d; a point too far
    // below d is too far below any later station, so the run's start only moves forward.
    std::vector<QString> rotulos(estacas.size());
    size_t inicio = 0;
    std::vector<Marca> aqui;
    emOrdemDasEstacas(estacas, [&](size_t k) {
        const double d = estacas[k];
        while (inicio < marcas.size() && marcas[inicio].estaca < d
            && !naEstaca(d, marcas[inicio].estaca))
            ++inicio;
        size_t fim = inicio;
        while (fim < marcas.size() && naEstaca(d, marcas[fim].estaca))
            ++fim;
        aqui.assign(marcas.begin() + std::ptrdiff_t(inicio), marcas.begin() + std::ptrdiff_t(fim));
        std::sort(aqui.begin(), aqui.end(), naVarredura);
        QString rotulo = nomeEstaca(d, intervalo);
        if (!aqui.empty())
            rotulo.reserve(rotulo.size() + qsizetype(aqui.size()) * kMaiorMarca);
        for (const Marca& m : aqui)
            marcar(rotulo, m.ponto, m.curva);
        rotulos[k] = std::move(rotulo);
    });
    return rotulos;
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
