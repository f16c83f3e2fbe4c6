// Stake-out angles, distances and orders, and the angle texts.

#include "Locacao.h"

#include "TopoCalculo.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace Locacao {

namespace {

constexpr double kDistanciaMinima = 1e-6; // m: a target nearer than this is the station itself
constexpr long kSegundosNoCirculo = 360L * 3600L;

// atan2 of the east over the north difference, in degrees brought into [0, 360). The second step
// catches a tiny negative angle that the first turned into exactly 360.
double azimuteDe(double dE, double dN)
{
    double a = std::atan2(dE, dN) * 180.0 / kPi;
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

bool finito(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// A number of a degree-minute-second capture, or 0 when the part was left out. False when the
// text cannot be read as a finite number.
bool parteDms(const QString& captura, double& valor)
{
    valor = 0.0;
    if (captura.isEmpty())
        return true;
    bool ok = false;
    valor = QString(captura).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(valor);
}

// Natural pt-BR order that ignores case; built once, on first use.
const QCollator& colador()
{
    static const QCollator colador = [] {
        QCollator novo(QLocale(QLocale::Portuguese, QLocale::Brazil));
        novo.setNumericMode(true);
        novo.setCaseSensitivity(Qt::CaseInsensitive);
        return novo;
    }();
    return colador;
}

// The value of a name of ASCII digits alone with no leading zero ("0" itself aside) and at most
// 18 of them; false for any other name. Numeric mode compares such a name, one digit run, by its
// value, so two of them collate as their values compare, and distinct ones never collate equal.
bool valorDoNumero(const QString& nome, std::uint64_t* valor)
{
    const qsizetype n = nome.size();
    if (n == 0 || n > 18 || (n > 1 && nome.front() == u'0'))
        return false;
    std::uint64_t v = 0;
    for (const QChar c : nome) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + std::uint64_t(u - u'0');
    }
    *valor = v;
    return true;
}

// Whether the collator orders numbers by value, as it does where numeric mode is supported;
// where it is not, every name takes its collation key.
bool numerosPorValor()
{
    static const bool sim = colador().compare(QStringLiteral("9"), QStringLiteral("10")) < 0
        && colador().compare(QStringLiteral("10"), QStringLiteral("11")) < 0;
    return sim;
}

} // namespace

double azimute(const QPointF& de, const QPointF& para)
{
    return azimuteDe(para.x() - de.x(), para.y() - de.y());
}

bool menorNome(const QString& a, const QString& b)
{
    return colador().compare(a, b) < 0;
}

std::vector<size_t> ordemPorNome(const std::vector<QString>& nomes)
{
    // Point numbers (names of digits alone) are ordered by value, which is their collation
    // order; the other names by their collation keys, which compare as the collator does (ICU
    // sort keys), names that collate equal keeping their order. The two runs are then merged by
    // the collator, an equal pair in list order, which is the order a stable sort gives.
    std::vector<std::pair<std::uint64_t, size_t>> numeros;
    std::vector<size_t> outros;
    const bool porValor = numerosPorValor();
    for (size_t i = 0; i < nomes.size(); ++i) {
        std::uint64_t v = 0;
        if (porValor && valorDoNumero(nomes[i], &v))
            numeros.emplace_back(v, i);
        else
            outros.push_back(i);
    }
    std::sort(numeros.begin(), numeros.end());
    {
        std::vector<QCollatorSortKey> chaves;
        chaves.reserve(outros.size());
        for (const size_t i : outros)
            chaves.push_back(colador().sortKey(nomes[i]));
        std::vector<size_t> posicoes(outros.size());
        std::iota(posicoes.begin(), posicoes.end(), size_t(0));
        std::stable_sort(posicoes.begin(), posicoes.end(),
            [&chaves](size_t a, size_t b) { return chaves[a].compare(chaves[b]) < 0; });
        for (size_t& p : posicoes)
            p = outros[p];
        outros = std::move(posicoes);
    }

    // Each other name goes after the numbers that come before it, found by a search that
    // doubles its step from where the last one stopped: few comparisons whether the other names
    // are few or many.
    const auto antes = [&nomes](size_t numero, size_t outro) {
        const int c = colador().compare(nomes[numero], nomes[outro]);
        return c < 0 || (c == 0 && numero < outro);
    };
    std::vector<size_t> ordem;
    ordem.reserve(nomes.size());
    size_t i = 0;
    for (const size_t outro : outros) {
        size_t passo = 1;
        while (i + passo <= numeros.size() && antes(numeros[i + passo - 1].second, outro))
            passo *= 2;
        auto lo = numeros.begin() + std::ptrdiff_t(i + passo / 2);
        auto hi = numeros.begin() + std::ptrdiff_t(std::min(i + passo - 1, numeros.size()));
        const auto fim = std::partition_point(lo, hi,
            [&](const std::pair<std::uint64_t, size_t>& n) { return antes(n.second, outro); });
        for (auto it = numeros.begin() + std::ptrdiff_t(i); it != fim; ++it)
            ordem.push_back(it->second);
        i = size_t(fim - numeros.begin());
        ordem.push_back(outro);
    }
    for (; i < numeros.size(); ++i)
        ordem.push_back(numeros[i].second);
    return ordem;
}

QString dms(double graus)
{
    if (!std::isfinite(graus))
        return QString();
    double r = std::fmod(graus, 360.0);
    if (r < 0.0)
        r += 360.0;
    // Round the total once: rounding seconds alone would give 10°59'60" for 10.999999°. r < 360,
    // so the product stays far inside a long.
    long s = std::lround(r * 3600.0);
    if (s >= kSegundosNoCirculo)
        s -= kSegundosNoCirculo;
    // "%1°%2'%3\"", the degrees as a plain integer and minutes and seconds in two digits, written
    // into one buffer: a table of a million angles makes one string each.
    const long grausInteiros = s / 3600;
    const long minutos = s % 3600 / 60;
    const long segundos = s % 60;
    char16_t texto[10];
    qsizetype n = 0;
    if (grausInteiros >= 100)
        texto[n++] = char16_t(u'0' + grausInteiros / 100);
    if (grausInteiros >= 10)
        texto[n++] = char16_t(u'0' + grausInteiros / 10 % 10);
    texto[n++] = char16_t(u'0' + grausInteiros % 10);
    texto[n++] = u'°';
    texto[n++] = char16_t(u'0' + minutos / 10);
    texto[n++] = char16_t(u'0' + minutos % 10);
    texto[n++] = u'\'';
    texto[n++] = char16_t(u'0' + segundos / 10);
    texto[n++] = char16_t(u'0' + segundos % 10);
    texto[n++] = u'"';
    return QString(reinterpret_cast<const QChar*>(texto), n);
}

double paraGraus(const QString& texto, bool* ok)
{
    static const QRegularExpression padrao(QStringLiteral(
        R"(^(\d+(?:[.,]\d+)?)\s*[°º ]\s*(\d+(?:[.,]\d+)?)?\s*['’ ]?\s*(\d+(?:[.,]\d+)?)?\s*["”]?$)"));
    const QString limpo = texto.trimmed();
    bool lido = false;
    double graus = 0.0;
    const QRegularExpressionMatch m = padrao.match(limpo);
    if (m.hasMatch()) {
        double g = 0.0, min = 0.0, seg = 0.0;
        lido = parteDms(m.captured(1), g) && parteDms(m.captured(2), min)
            && parteDms(m.captured(3), seg);
        graus = g + min / 60.0 + seg / 3600.0;
    } else {
        graus = QString(limpo).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&lido);
    }
    // Qt reads "nan" and "inf" as numbers; a digit run too long for a double overflows.
    if (!lido || !std::isfinite(graus)) {
        lido = false;
        graus = 0.0;
    }
    if (ok)
        *ok = lido;
    return graus;
}

std::vector<Linha> calcular(const QPointF& estacao, double cotaEstacao, bool temCotaEstacao,
    const QPointF& re, bool usaRe, const std::vector<Alvo>& alvos, Ordem ordem)
{
    std::vector<Linha> linhas;
    if (!finito(estacao) || (usaRe && !finito(re)))
        return linhas;
    // A backsight on the station gives atan2(0, 0) = 0: zeroed on north.
    const double azRe = usaRe ? azimute(estacao, re) : 0.0;
    linhas.reserve(alvos.size());
    for (const Alvo& alvo : alvos) {
        const double dE = alvo.pos.x() - estacao.x();
        const double dN = alvo.pos.y() - estacao.y();
        const double distancia = std::hypot(dE, dN);
        // Written so that NaN fails too. hypot gives infinity for an infinite or overflowing
        // difference, even beside a NaN.
        if (!(distancia >= kDistanciaMinima) || !std::isfinite(distancia))
            continue;
        Linha l;
        l.nome = alvo.nome;
        l.azimute = azimuteDe(dE, dN);
        l.angulo = std::fmod(l.azimute - azRe + 720.0, 360.0);
        l.distancia = distancia;
        if (temCotaEstacao && alvo.temCota) {
            const double d = alvo.cota - cotaEstacao;
            if (std::isfinite(d)) {
                l.dCota = d;
                l.temDCota = true;
            }
        }
        l.pos = alvo.pos;
        l.cota = alvo.cota;
        linhas.push_back(std::move(l));
    }
    switch (ordem) {
    case PeloNome: {
        std::vector<QString> nomes;
        nomes.reserve(linhas.size());
        for (const Linha& l : linhas)
            nomes.push_back(l.nome);
        std::vector<Linha> ordenadas;
        ordenadas.reserve(linhas.size());
        for (const size_t i : ordemPorNome(nomes))
            ordenadas.push_back(std::move(linhas[i]));
        linhas = std::move(ordenadas);
        break;
    }
    case SentidoHorario:
        std::stable_sort(linhas.begin(), linhas.end(),
            [](const Linha& a, const Linha& b) { return a.angulo < b.angulo; });
        break;
    default:
        break;
    }
    return linhas;
}

} // namespace Locacao
