// Typed (or pasted) station–elevation lines, and the strip terrain model they make along the
// axis.

#include "PerfilInterno.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Perfil {

namespace {

// Typed stations this close outside the axis still count as on it.
constexpr double kFolgaEixo = 1e-6;

// The station of a field: metres when it ends with "m" or "M", else a station name or count.
bool lerDistancia(const QString& campo, double intervalo, double* d)
{
    if (campo.endsWith(QLatin1Char('m'), Qt::CaseInsensitive)) {
        QString metros = campo.chopped(1).trimmed();
        metros.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        *d = metros.toDouble(&ok);
        return ok && std::isfinite(*d);
    }
    return lerEstaca(campo, intervalo, d);
}

// An elevation in either decimal form; with both "," and "." present the dots group thousands
// ("1.234,56").
bool lerCota(QString campo, double* z)
{
    if (campo.contains(QLatin1Char(',')) && campo.contains(QLatin1Char('.')))
        campo.remove(QLatin1Char('.'));
    campo.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *z = campo.toDouble(&ok);
    return ok && std::isfinite(*z);
}

} // namespace

std::vector<CotaDigitada> lerCotasDigitadas(
    const QString& texto, double intervalo, QList<QString>* avisos)
{
    static const QRegularExpression kLinhas(QStringLiteral("[\\r\\n]+"));
    // A single blank does not separate fields: "est 3" is one station.
    static const QRegularExpression kCampos(QStringLiteral("\\t|;|\\s{2,}"));
    std::vector<CotaDigitada> cotas;
    const QStringList linhas = texto.split(kLinhas, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString numero = QString::number(i + 1);
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty())
            continue;
        const QStringList campos = linha.split(kCampos, Qt::SkipEmptyParts);
        if (campos.size() < 2) {
            if (avisos)
                avisos->append(QStringLiteral("linha %1: precisa de estaca e cota").arg(numero));
            continue;
        }
        double d = 0.0, z = 0.0;
        const bool temEstaca = lerDistancia(campos[0].trimmed(), intervalo, &d);
        const bool temCota = lerCota(campos[1].trimmed(), &z);
        if (temEstaca && temCota) {
            cotas.push_back({d, z});
            continue;
        }
        // A first line whose elevation does not read is a header ("Estaca;Cota").
        if (i == 0 && !temCota)
            continue;
        if (avisos)
            avisos->append(QStringLiteral("linha %1: \"%2\" não entendida").arg(numero, linha));
    }
    return cotas;
}

Terreno::Mdt mdtDePerfilDigitado(
    const Eixo& eixo, std::vector<CotaDigitada> cotas, double meiaLargura)
{
    std::sort(cotas.begin(), cotas.end(),
        [](const CotaDigitada& a, const CotaDigitada& b) { return antesDe(a.d, b.d); });
    if (!(eixo.comprimento > 0.0) || cotas.size() < 2)
        return {};
    static constexpr double kTravessa[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
    std::vector<Terreno::Ponto3> pontos;
    for (const CotaDigitada& c : cotas) {
        if (!(c.d >= -kFolgaEixo && c.d <= eixo.comprimento + kFolgaEixo))
            continue;
        QPointF g;
        const QPointF p = pontoEm(eixo, c.d, &g);
        // From meiaLargura to the right (h = −1) to meiaLargura to the left (h = 1).
        for (const double h : kTravessa)
            pontos.push_back(
                {p.x() - h * meiaLargura * g.y(), p.y() + h * meiaLargura * g.x(), c.z});
    }
    if (pontos.size() <= 2)
        return {};
    return Terreno::gerarMdt(pontos, Terreno::OpcoesMdt());
}

} // namespace Perfil
