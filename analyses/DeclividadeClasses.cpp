// The class tables, the class lookup, the percent/degree conversions and the machine list.

#include "DeclividadeInterno.h"

#include "TopoTexto.h"

#include <algorithm>
#include <cmath>

namespace Declividade {

namespace {

// Open upper bound of the last class in every table; finite slopes above it still land in the last
// class through the fall-through return in classeDe and Classificador.
constexpr double kSemLimite = 1e9;

// The bounds of the relief and Forest Code tables, in the order of classes().
const std::vector<double>& limitesDe(Tema tema)
{
    // Relief bounds are in percent and Forest Code bounds in degrees, each exclusive, in the order
    // of the class tables built by classes().
    static const std::vector<double> relevo{3, 8, 20, 45, 75, kSemLimite};
    static const std::vector<double> codigo{25, 45, kSemLimite};
    // Any theme other than CodigoFlorestal gets the relief bounds; classeDe and Classificador deal
    // with Mecanizacao before asking for them.
    return tema == CodigoFlorestal ? codigo : relevo;
}

Classe classe(const QString& nome, double limite, QStringView cor)
{
    return {nome, limite, QColor::fromString(cor)};
}

// The smallest slope in percent whose degrees reach graus (atan is monotone), by bisection
// over the doubles; infinity when no slope reaches it.
double limiarPct(double graus)
{
    // The bisection keeps paraGraus(abaixo) < graus <= paraGraus(acima) throughout, so acima is
    // always a slope that reaches the limit.
    double abaixo = 0.0;
    double acima = 1e300;
    // For NaN, or for degrees at or past 90, no finite slope reaches the limit, so every finite
    // slope stays below the threshold.
    if (!(paraGraus(acima) >= graus)) {
        return INFINITY;
    }
    if (paraGraus(abaixo) >= graus) {
        return abaixo;
    }
    // At most some 1,100 halvings separate two doubles this far apart.
    for (int passo = 0; passo < 2200; ++passo) {
        const double meio = abaixo + (acima - abaixo) / 2.0;
        // The loop stops once no double lies strictly between the two ends, which leaves acima as
        // the smallest reaching slope, e.g. about 46.63% for 25° and about 100% for 45°.
        if (!(meio > abaixo && meio < acima)) {
            break;
        }
        (paraGraus(meio) >= graus ? acima : abaixo) = meio;
    }
    return acima;
}

} // namespace

double paraGraus(double pct)
{
    return std::atan(pct / 100.0) * 180.0 / kPi;
}

double paraPct(double graus)
{
    return std::tan(graus * kPi / 180.0) * 100.0;
}

std::vector<Classe> classes(Tema tema, double limite)
{
    // The mechanisation table has two classes split at the requested limit, with names built from
    // that limit in percent and in degrees.
    if (tema == Mecanizacao) {
        // 12 reads "12", 12.5 reads "12,5".
        const QString pct = numeroBr(limite, limite == std::round(limite) ? 0 : 1);
        return {
            classe(
                QStringLiteral("Aceita — até %1% (%2°)").arg(pct, numeroBr(paraGraus(limite), 1)),
                limite, u"#43a047"),
            classe(
                QStringLiteral("Acima do limite — mais de %1%").arg(pct), kSemLimite, u"#e53935"),
        };
    }
    if (tema == CodigoFlorestal) {
        return {
            classe(QStringLiteral("Até 25°"), 25, u"#9ccc65"),
            classe(QStringLiteral("25° a 45° — uso restrito"), 45, u"#ffb300"),
            classe(QStringLiteral("Acima de 45° — APP"), kSemLimite, u"#e53935"),
        };
    }
    return {
        classe(QStringLiteral("Plano (0–3%)"), 3, u"#1a9850"),
        classe(QStringLiteral("Suave ondulado (3–8%)"), 8, u"#91cf60"),
        classe(QStringLiteral("Ondulado (8–20%)"), 20, u"#d9ef8b"),
        classe(QStringLiteral("Forte ondulado (20–45%)"), 45, u"#fee08b"),
        classe(QStringLiteral("Montanhoso (45–75%)"), 75, u"#fc8d59"),
        classe(QStringLiteral("Escarpado (> 75%)"), kSemLimite, u"#d73027"),
    };
}

int classeDe(Tema tema, double valor, double limite)
{
    if (tema == Mecanizacao) {
        // NaN is above the limit: the comparison below is false for it.
        return limite < valor || std::isnan(valor) ? 1 : 0;
    }
    // The bounds are those of classes(tema, 0), without building its names and colours.
    const std::vector<double>& limites = limitesDe(tema);
    // Forest Code values are compared in degrees: 100% is 45°, which is not below 45, so it falls
    // into class 2.
    const double v = tema == CodigoFlorestal ? paraGraus(valor) : valor;
    for (size_t k = 0; k < limites.size(); ++k) {
        if (limites[k] > v) {
            return static_cast<int>(k);
        }
    }
    // Reached only when v is at or above every bound, e.g. 2e9 percent, and it returns the last
    // class.
    return static_cast<int>(limites.size()) - 1;
}

std::vector<Maquina> maquinasPadrao()
{
    return {
        {QStringLiteral("Colhedora de cana"), 12},
        {QStringLiteral("Colhedora de grãos"), 15},
        {QStringLiteral("Pulverizador autopropelido"), 15},
        {QStringLiteral("Trator com plantadora / implemento"), 20},
        {QStringLiteral("Harvester (sem guincho)"), 35},
        {QStringLiteral("Forwarder (sem guincho)"), 35},
        {QStringLiteral("Skidder"), 40},
        {QStringLiteral("Harvester / forwarder com guincho (TAW)"), 75},
    };
}

Classificador::Classificador(Tema tema, double limite) : tema_(tema), limite_(limite)
{
    if (tema_ == Mecanizacao) {
        return;
    }
    // Copies the bounds so that the Forest Code ones can be turned from degrees into percent
    // thresholds in place.
    limites_ = limitesDe(tema_);
    if (tema_ == CodigoFlorestal) {
        for (double& l : limites_) {
            l = limiarPct(l);
        }
    }
}

int Classificador::operator()(double valor) const
{
    if (tema_ == Mecanizacao) {
        return classeDe(tema_, valor, limite_);
    }
    if (std::isnan(valor)) {
        return classeDe(tema_, valor, limite_);
    }
    for (size_t k = 0; k < limites_.size(); ++k) {
        const double l = limites_[k];
        // Near a threshold, the percent comparison and the degree comparison in classeDe could
        // round to different sides, so classeDe decides and both give the same answer.
        if (tema_ == CodigoFlorestal && std::fabs(valor - l) <= 1e-9 * std::fabs(l)) {
            return classeDe(tema_, valor, limite_);
        }
        if (l > valor) {
            return static_cast<int>(k);
        }
    }
    return static_cast<int>(limites_.size()) - 1;
}

const std::vector<uint8_t>& classesDasCelulas(const Resultado& r, std::vector<uint8_t>* calculadas)
{
    // A negative nx or ny counts as zero cells.
    const size_t total
        = static_cast<size_t>(std::max(r.nx, 0)) * static_cast<size_t>(std::max(r.ny, 0));
    // A stored class vector that covers the whole grid is used as it is; a shorter one, e.g. empty
    // in a hand-built result, is ignored.
    if (r.classesDasCelulas.size() >= total) {
        return r.classesDasCelulas;
    }
    const Classificador classe(r.tema, r.limite);
    // Cells beyond the end of declividades keep kSemClasse.
    const size_t n = std::min(total, r.declividades.size());
    calculadas->assign(total, kSemClasse);
    for (size_t k = 0; k < n; ++k) {
        const float v = r.declividades[k];
        if (!std::isnan(v)) {
            (*calculadas)[k] = static_cast<uint8_t>(classe(v));
        }
    }
    return *calculadas;
}

} // namespace Declividade
