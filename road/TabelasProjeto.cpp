// The design tables of the road report: horizontal curves, grade and section-type parameters.

#include "RelatorioInterno.h"

#include "TopoTexto.h"

#include <cmath>
#include <cstddef>

namespace Perfil {

namespace {

// Shared "no" text for every yes/no item of the parameters table, so that each switched-off option
// reads the same.
const QString kNao = QStringLiteral("não");

// A side width of a width stretch: a negative one keeps the section type's.
QString larguraDoTrecho(double largura)
{
    // Zero is still a width here and prints with two decimals and " m". Only a negative value
    // prints "mantém", meaning the stretch leaves that side as the section type has it.
    return largura >= 0.0 ? numeroBr(largura, 2) + QStringLiteral(" m") : QStringLiteral("mantém");
}

// The side width of the section type: a negative one is half the platform.
double larguraDoLado(double largura, double plataforma)
{
    // Example: a side of -1 on a 7.0 m platform gives 3.5 m. A side of 0 stays 0, not half.
    return largura >= 0.0 ? largura : 0.5 * plataforma;
}

// Appends a two-cell row with the name as text and the value as given. The parameters table is
// built only from these rows.
void item(Tabela& t, const QString& nome, const QVariant& valor)
{
    t.linhas.push_back({texto(nome), valor});
}

} // namespace

// Builds one row per horizontal curve, in the order of eixo.curvas, named C1, C2 and so on from
// the one-based k+1. The Lc, SC and CS cells are filled only when the curve's ls is positive. The
// superelevation and superwidth cells are null, not 0, when their option is off.
Tabela tabelaCurvas(const Eixo& eixo, double intervalo, const ParamSecao& param)
{
    Tabela t;
    t.titulo = QStringLiteral("Curvas horizontais");
    t.cabecalho = {QStringLiteral("Curva"), QStringLiteral("PI"), QStringLiteral("Deflexão (°)"),
        QStringLiteral("Lado"), QStringLiteral("Raio (m)"), QStringLiteral("Espiral Lc (m)"),
        QStringLiteral("T (m)"), QStringLiteral("D total (m)"), QStringLiteral("Arco Dc (m)"),
        QStringLiteral("E (m)"), QStringLiteral("PC/TS (estaca)"), QStringLiteral("SC (estaca)"),
        QStringLiteral("CS (estaca)"), QStringLiteral("PT/ST (estaca)"),
        QStringLiteral("Superelevação (%)"), QStringLiteral("Superlargura (m)")};
    // Exactly one row is pushed per curve, so this reserve is the final size.
    t.linhas.reserve(eixo.curvas.size());
    for (std::size_t k = 0; k < eixo.curvas.size(); ++k) {
        const CurvaHorizontal& c = eixo.curvas[k];
        const bool espiral = c.ls > 0.0;
        // The fraction from superelevacaoParaRaio is scaled to percent to match the header. For
        // example, 0.08 becomes 8.
        const QVariant superelevacao = param.comSuperelevacao
            ? numero(100.0
                * superelevacaoParaRaio(c.raio, param.velocidadeDiretriz, param.superelevacaoMaxima,
                    param.caimentoTransversal))
            : vazio();
        // A number whenever the option is on, 0 included: the option was looked at.
        const QVariant superlargura = param.comSuperlargura ? numero(superlarguraParaRaio(c.raio,
                                          param.velocidadeDiretriz, param.entreEixos, param.faixas))
                                                            : vazio();
        // The sign of deflexao chooses the side: positive is esquerda, while zero or negative is
        // direita. The magnitude is shown in degrees through kGrausPorRadiano. The PC/TS and PT/ST
        // stations are filled for every curve.
        t.linhas.push_back({texto(QStringLiteral("C") + QString::number(k + 1)),
            texto(QStringLiteral("PI") + QString::number(c.pi)),
            numero(std::fabs(c.deflexao) * kGrausPorRadiano),
            texto(c.deflexao > 0.0 ? QStringLiteral("esquerda") : QStringLiteral("direita")),
            numero(c.raio), espiral ? numero(c.ls) : vazio(), numero(c.tangente),
            numero(c.desenvolvimento), numero(c.dc), numero(c.externa),
            texto(nomeEstaca(c.estacaTs, intervalo)),
            espiral ? texto(nomeEstaca(c.estacaSc, intervalo)) : vazio(),
            espiral ? texto(nomeEstaca(c.estacaCs, intervalo)) : vazio(),
            texto(nomeEstaca(c.estacaSt, intervalo)), superelevacao, superlargura});
    }
    return t;
}

// Builds one row per PVI in the order of pvis, with the grade that follows each from rampas.
Tabela tabelaGreide(const std::vector<Pvi>& pvis, double intervalo)
{
    Tabela t;
    t.titulo = QStringLiteral("Greide");
    t.cabecalho = {QStringLiteral("PVI"), QStringLiteral("Estaca"),
        QStringLiteral("Progressiva (m)"), QStringLiteral("Cota (m)"),
        QStringLiteral("Curva vertical L (m)"), QStringLiteral("Rampa seguinte (%)")};
    const std::vector<double> r = rampas(pvis);
    t.linhas.reserve(pvis.size());
    for (std::size_t i = 0; i < pvis.size(); ++i) {
        const Pvi& p = pvis[i];
        // The PVI number is a zero-based int, a whole-number cell. A row whose index is at or past
        // the size of r gets a null "next grade" cell instead of 0.
        t.linhas.push_back({QVariant(int(i)), texto(nomeEstaca(p.d, intervalo)), numero(p.d),
            numero(p.z), numero(p.L), i < r.size() ? numero(r[i]) : vazio()});
    }
    return t;
}

// The rows up to the superwidth and gutter items are always written, with "não" when an option is
// off. The removal, steps, duplication, dual-carriageway and pavement groups add rows only when
// their flag is set, so their absence means off. fator is printed as passed.
Tabela tabelaParametros(const Eixo& eixo, double intervalo, const ParamSecao& param, double fator)
{
    Tabela t;
    t.titulo = QStringLiteral("Parâmetros");
    t.cabecalho = {QStringLiteral("Item"), QStringLiteral("Valor")};
    const ParamSecao& p = param;
    item(t, QStringLiteral("Comprimento do eixo (m)"), numero(eixo.comprimento));
    item(t, QStringLiteral("Estaqueamento (m)"), numero(intervalo));
    // Shows the effective width, so a negative stored value appears as half the platform and not
    // as the negative number.
    item(t, QStringLiteral("Largura à esquerda (m)"),
        numero(larguraDoLado(p.larguraEsquerda, p.larguraPlataforma)));
    item(t, QStringLiteral("Largura à direita (m)"),
        numero(larguraDoLado(p.larguraDireita, p.larguraPlataforma)));
    // Fractions are scaled by 100 into the percent the item names. For example, 0.03 prints as 3.
    item(t, QStringLiteral("Caimento transversal (%)"), numero(100.0 * p.caimentoTransversal));
    item(t, QStringLiteral("Talude de corte (H:V)"), numero(p.taludeCorte));
    item(t, QStringLiteral("Talude de aterro (H:V)"), numero(p.taludeAterro));
    item(t, QStringLiteral("Superelevação"),
        texto(p.comSuperelevacao ? QStringLiteral("sim") : kNao));
    item(t, QStringLiteral("Velocidade diretriz (km/h)"), numero(p.velocidadeDiretriz));
    item(t, QStringLiteral("Superelevação máxima (%)"), numero(100.0 * p.superelevacaoMaxima));
    item(t, QStringLiteral("Transição (m)"), numero(p.comprimentoTransicao));
    item(t, QStringLiteral("Fator de compactação"), numero(fator));
    item(t, QStringLiteral("Superlargura"),
        texto(p.comSuperlargura ? QStringLiteral("sim — entre-eixos %1 m, %2 faixa(s)")
                                      .arg(numeroBr(p.entreEixos, 2), QString::number(p.faixas))
                                : kNao));
    item(t, QStringLiteral("Sarjeta (nos cortes)"),
        texto(p.comSarjeta
                ? QStringLiteral("sim — %1 m × %2 m")
                      .arg(numeroBr(p.larguraSarjeta, 2), numeroBr(p.profundidadeSarjeta, 2))
                : kNao));
    item(t, QStringLiteral("Banqueta (nos cortes)"),
        texto(p.comBanqueta
                ? QStringLiteral("sim — %1 m de largura a cada %2 m de altura")
                      .arg(numeroBr(p.larguraBanqueta, 2), numeroBr(p.alturaBanqueta, 2))
                : kNao));
    // Unlike the gutter and bench items, a disabled removal writes no row at all.
    if (p.comExpurgo)
        item(t, QStringLiteral("Expurgo — espessura (m)"), numero(p.espessuraExpurgo));
    if (p.comDegraus) {
        item(t, QStringLiteral("Degraus — altura (m)"), numero(p.alturaDegrau));
        item(t, QStringLiteral("Degraus — a partir da inclinação do terreno (%)"),
            numero(100.0 * p.inclinacaoDegraus));
    }
    // Only a negative ladoDuplicacao means the left side. Zero and positive values both read as
    // the right side.
    if (p.duplicacao) {
        item(t, QStringLiteral("Duplicação — pista nova"),
            texto(p.ladoDuplicacao < 0 ? QStringLiteral("à esquerda do eixo existente")
                                       : QStringLiteral("à direita do eixo existente")));
        item(t, QStringLiteral("Duplicação — eixo existente → bordo interno da pista nova (m)"),
            numero(p.afastamentoDuplicacao));
    }
    if (p.pistaDupla) {
        item(t, QStringLiteral("Pista dupla — canteiro central (m)"), numero(p.larguraCanteiro));
        item(t, QStringLiteral("Canteiro — rebaixo no meio (m)"), numero(p.rebaixoCanteiro));
    }
    // One row per layer, in the order of camadas. The thickness in metres is turned into
    // centimetres, so 0.05 prints as 5.
    if (p.comPavimento) {
        for (const CamadaPavimento& c : p.camadas)
            item(t, QStringLiteral("Pavimento — ") + c.nome + QStringLiteral(" (cm)"),
                numero(100.0 * c.espessura));
    }
    // One row per width stretch, numbered from 1. Its start and end are shown as stations through
    // the same interval as the other tables.
    for (std::size_t k = 0; k < p.trechosLargura.size(); ++k) {
        const TrechoLargura& w = p.trechosLargura[k];
        // All five at once, so that no filled text is read again for a placeholder.
        item(t, QStringLiteral("Trecho de largura ") + QString::number(k + 1),
            texto(QStringLiteral("est. %1 a %2 · esquerda %3 · direita %4 · transição %5 m")
                      .arg(nomeEstaca(w.de, intervalo), nomeEstaca(w.ate, intervalo),
                          larguraDoTrecho(w.larguraEsquerda), larguraDoTrecho(w.larguraDireita),
                          numeroBr(w.transicao, 1))));
    }
    return t;
}

} // namespace Perfil
