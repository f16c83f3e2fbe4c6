// Stake-out files: the collector texts and the workbook. Numbers in the texts use QString::number,
// which ignores every locale, so a collector never meets a decimal comma.

#include "Locacao.h"

#include "XlsxSimples.h"

#include <QVariant>

#include <cmath>

namespace Locacao {

namespace {

QString fixo(double valor, int casas)
{
    return QString::number(valor, 'f', casas);
}

} // namespace

QString txtColetoraRtk(
    const QPointF& base, double cotaBase, bool temCotaBase, const std::vector<Linha>& linhas)
{
    const QString fim = QStringLiteral("\r\n");
    const QChar virgula = QLatin1Char(',');
    QString texto = QStringLiteral("Base,") + fixo(base.y(), 4) + virgula + fixo(base.x(), 4);
    // "nan" is no elevation a collector could take.
    if (temCotaBase && std::isfinite(cotaBase))
        texto += virgula + fixo(cotaBase, 3);
    texto += fim;
    int numero = 0;
    for (const Linha& l : linhas) {
        texto += QString::number(++numero) + virgula + fixo(l.pos.y(), 4) + virgula
            + fixo(l.pos.x(), 4) + fim;
    }
    return texto;
}

QString csvColetora(const std::vector<Linha>& linhas)
{
    const QChar pontoEVirgula = QLatin1Char(';');
    QString texto = QStringLiteral("nome;E;N;cota\n");
    for (const Linha& l : linhas) {
        // No field is quoted, so a name may not hold the separator.
        texto += QString(l.nome).replace(pontoEVirgula, QLatin1Char(',')) + pontoEVirgula
            + fixo(l.pos.x(), 3) + pontoEVirgula + fixo(l.pos.y(), 3) + pontoEVirgula
            + fixo(l.cota, 3) + QLatin1Char('\n');
    }
    return texto;
}

bool escreverXlsx(const QString& caminho, const QString& estacao, const QString& re,
    const std::vector<Linha>& linhas, QString* erro)
{
    // Built in the list that goes to the writer: a braced list would copy every row twice.
    std::vector<XlsxSimples::Aba> abas(1);
    XlsxSimples::Aba& aba = abas.front();
    aba.nome = QStringLiteral("Locação");
    aba.cabecalho
        = {QStringLiteral("Ponto"), QStringLiteral("Azimute"), QStringLiteral("Azimute (graus)"),
            QStringLiteral("Ângulo horário a partir da ré"), QStringLiteral("Ângulo (graus)"),
            QStringLiteral("Distância horizontal (m)"), QStringLiteral("Δ cota (m)"),
            QStringLiteral("E (m)"), QStringLiteral("N (m)"), QStringLiteral("Cota (m)")};
    aba.linhas.reserve(linhas.size() + 1);
    aba.linhas.push_back({QStringLiteral("Estação: ") + estacao, QVariant(), QVariant(),
        QStringLiteral("Ré: ") + (re.isEmpty() ? QStringLiteral("norte da quadrícula") : re)});
    for (const Linha& l : linhas) {
        // The target's own elevation shows only where the difference does.
        const QVariant dCota = l.temDCota ? QVariant(l.dCota) : QVariant();
        const QVariant cota = l.temDCota ? QVariant(l.cota) : QVariant();
        aba.linhas.push_back({l.nome, dms(l.azimute), l.azimute, dms(l.angulo), l.angulo,
            l.distancia, dCota, l.pos.x(), l.pos.y(), cota});
    }
    return XlsxSimples::escrever(caminho, abas, erro);
}

} // namespace Locacao
