// The check of a finished design against a standard's limits for its road class and relief,
// and its report table.
//
// Every limit is tested as "the value reaches it" (value + slack ≥ minimum, value ≤ maximum +
// slack), so that a value that is not a number fails instead of passing unnoticed.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace Perfil {

namespace {

using Nivel = Verificacao::Nivel;

// Slack of the speed, width, grade, K and vertical-curve comparisons.
constexpr double kFolga = 1e-9;
// Slack of the radius and spiral comparisons, and of station comparisons along the road.
constexpr double kFolgaMetrica = 1e-6;
// The axis more than this in cut needs a grade that drains.
constexpr double kAlturaDeCorte = 0.05;
// Grades below this (percent) do not drain a cut.
constexpr double kRampaDeDrenagem = 0.499999999;
// A grade above this (percent) over more than kRampaLonga metres earns a remark.
constexpr double kRampaForte = 8.000000001;
constexpr double kRampaLonga = 300.0;
// Grade changes (percent) below which a PVI has no vertical curve to check, and from which a
// PVI without a curve is a break in the grade.
constexpr double kSemQuebra = 1e-9;
constexpr double kQuebra = 0.5;
// The shortest vertical curve, per km/h of design speed.
constexpr double kCurvaVerticalPorVelocidade = 0.6;

Verificacao item(Nivel nivel, QString oQue, QString onde, QString valor, QString limite,
    QString observacao = QString())
{
    Verificacao v;
    v.nivel = nivel;
    v.item = std::move(oQue);
    v.onde = std::move(onde);
    v.valor = std::move(valor);
    v.limite = std::move(limite);
    v.observacao = std::move(observacao);
    return v;
}

// A side of the section type: its own width, or half the platform when it is negative (or not
// a number), as the platform itself is built.
double larguraDoLado(double largura, double plataforma)
{
    return largura >= 0.0 ? largura : plataforma / 2.0;
}

bool classeDePistaDupla(Classe classe)
{
    return classe == Classe0 || classe == ClasseIA;
}

void verificarLados(
    std::vector<Verificacao>& itens, const ParamSecao& param, Classe classe, Relevo relevo)
{
    const double faixa = larguraFaixaMinima(classe, relevo);
    const double acostamento = acostamentoMinimo(classe, relevo);
    const int n = param.pistaDupla || param.duplicacao ? 2 : 1;
    const QString faixas
        = n == 2 ? QStringLiteral("2 faixas ≥ 2 × %1 m") : QStringLiteral("faixa ≥ %1 m");
    const QString limite = (faixas + QStringLiteral(" + acostamento %2 m"))
                               .arg(numeroBr(faixa, 2), numeroBr(acostamento, 2));
    const QString lembrete = classeDePistaDupla(classe) && !param.pistaDupla
        ? QStringLiteral("classe de pista dupla: marque Pista dupla na seção-tipo")
        : QString();

    const struct {
        double largura;
        QString nomePista;
        QString nomeLado;
    } lados[] = {
        {param.larguraEsquerda, QStringLiteral("Largura da pista esquerda"),
            QStringLiteral("Largura à esquerda (eixo → bordo)")},
        {param.larguraDireita, QStringLiteral("Largura da pista direita"),
            QStringLiteral("Largura à direita (eixo → bordo)")},
    };
    for (const auto& lado : lados) {
        const double w = larguraDoLado(lado.largura, param.larguraPlataforma);
        Nivel nivel = Verificacao::Atende;
        QString observacao = lembrete;
        if (!(n * faixa <= w + kFolga)) {
            nivel = Verificacao::NaoAtende;
            observacao = n == 2 ? QStringLiteral("não cabem as 2 faixas")
                                : QStringLiteral("menor que a faixa mínima");
        } else if (!(n * faixa + acostamento <= w + kFolga)) {
            nivel = Verificacao::Atencao;
            observacao = QStringLiteral("cabe a faixa, mas não o acostamento");
        }
        itens.push_back(item(nivel, param.pistaDupla ? lado.nomePista : lado.nomeLado,
            QStringLiteral("seção-tipo"), numeroBr(w, 2) + QStringLiteral(" m"), limite,
            observacao));
    }
}

void verificarCurvas(std::vector<Verificacao>& itens, const Eixo& eixo, double velocidade,
    double emax, double intervalo, Norma norma)
{
    const double rmin = raioMinimoNorma(velocidade, emax, norma);
    const QString limiteRaio
        = QStringLiteral("≥ %1 m (e máx. %2 %)").arg(numeroBr(rmin, 1), numeroBr(100.0 * emax, 0));
    for (std::size_t k = 0; k < eixo.curvas.size(); ++k) {
        const CurvaHorizontal& c = eixo.curvas[k];
        const QString onde = QStringLiteral("C%1 (PI%2) · est. %3")
                                 .arg(QString::number(k + 1), QString::number(c.pi),
                                     nomeEstaca(c.estacaTs, intervalo));
        const bool raioAtende = c.raio + kFolgaMetrica >= rmin;
        itens.push_back(item(raioAtende ? Verificacao::Atende : Verificacao::NaoAtende,
            QStringLiteral("Raio da curva horizontal"), onde,
            numeroBr(c.raio, 1) + QStringLiteral(" m"), limiteRaio));
        if (c.ls > 0.0) {
            const double lsmin = espiralMinima(c.raio, velocidade);
            const bool espiralAtende = c.ls + kFolgaMetrica >= lsmin;
            itens.push_back(item(espiralAtende ? Verificacao::Atende : Verificacao::Atencao,
                QStringLiteral("Comprimento da espiral"), onde,
                numeroBr(c.ls, 1) + QStringLiteral(" m"),
                QStringLiteral("≥ %1 m").arg(numeroBr(lsmin, 0))));
        }
    }
}

// The stations of the notes whose axis is in cut, ascending, to find whether a grade stretch
// holds one without scanning every note for every stretch.
std::vector<double> estacasEmCorte(const std::vector<Nota>& notas)
{
    std::vector<double> estacas;
    for (const Nota& n : notas)
        if (n.temTerreno && n.altura > kAlturaDeCorte && !std::isnan(n.distancia))
            estacas.push_back(n.distancia);
    std::sort(estacas.begin(), estacas.end());
    return estacas;
}

// Some station strictly between de + 1e-6 and ate − 1e-6.
bool haEstacaEntre(const std::vector<double>& estacas, double de, double ate)
{
    const double lo = de + kFolgaMetrica;
    const double hi = ate - kFolgaMetrica;
    if (!(lo < hi))
        return false;
    const auto it = std::upper_bound(estacas.begin(), estacas.end(), lo);
    return it != estacas.end() && *it < hi;
}

// g: the grades between consecutive PVIs of p.
void verificarRampas(std::vector<Verificacao>& itens, const std::vector<Pvi>& p,
    const std::vector<double>& g, const std::vector<Nota>& notas, Classe classe, Relevo relevo,
    double intervalo, Norma norma)
{
    if (p.size() < 2)
        return;
    const double rmax = rampaMaximaClasse(classe, relevo, norma);
    const QString limite = QStringLiteral("≤ %1 %").arg(numeroBr(rmax, 1));
    const std::vector<double> cortes = estacasEmCorte(notas);
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const QString onde
            = QStringLiteral("est. %1 a %2")
                  .arg(nomeEstaca(p[k].d, intervalo), nomeEstaca(p[k + 1].d, intervalo));
        const double rampa = std::abs(g[k]);
        const QString valor = numeroBr(g[k], 2) + QStringLiteral(" %");
        const bool longa = rampa > kRampaForte && p[k + 1].d - p[k].d > kRampaLonga;
        itens.push_back(item(rampa <= rmax + kFolga ? Verificacao::Atende : Verificacao::NaoAtende,
            QStringLiteral("Rampa"), onde, valor, limite,
            longa ? QStringLiteral("rampa acima de 8 % com mais de 300 m") : QString()));
        if (rampa < kRampaDeDrenagem && haEstacaEntre(cortes, p[k].d, p[k + 1].d))
            itens.push_back(
                item(Verificacao::Atencao, QStringLiteral("Rampa mínima em corte (drenagem)"), onde,
                    valor, QStringLiteral("≥ 0,50 %"),
                    QStringLiteral("trecho em corte quase plano: a água não escoa pela sarjeta")));
    }
}

// The PVI's curve length where it bounds a neighbour's: a length of 0 or less is no curve.
double meiaCurva(const Pvi& p)
{
    return p.L > 0.0 ? p.L / 2.0 : 0.0;
}

// g: the grades between consecutive PVIs of p; A = g2 − g1 at each interior PVI, negative at a
// crest (convex curve), positive at a sag (concave curve).
void verificarCurvasVerticais(std::vector<Verificacao>& itens, const std::vector<Pvi>& p,
    const std::vector<double>& g, double velocidade, double intervalo, Norma norma)
{
    const std::size_t n = p.size();
    if (n < 3)
        return;
    const double lMinimo = kCurvaVerticalPorVelocidade * velocidade;
    const double parada = distanciaVisibilidadeParada(velocidade, false, norma);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const QString onde = QStringLiteral("PVI %1 · est. %2")
                                 .arg(QString::number(i), nomeEstaca(p[i].d, intervalo));
        const double A = g[i] - g[i - 1];
        const double absA = std::abs(A);
        if (absA < kSemQuebra)
            continue;
        const bool convexa = A < 0.0;
        const double kmin = kMinimo(velocidade, convexa, false, norma);
        const double L = p[i].L;

        if (!(L > 0.0)) {
            if (absA >= kQuebra)
                itens.push_back(item(Verificacao::NaoAtende, QStringLiteral("Curva vertical"), onde,
                    QStringLiteral("sem curva (A = %1 %)").arg(numeroBr(A, 2)),
                    QStringLiteral("L ≥ %1 m").arg(numeroBr(std::max(kmin * absA, lMinimo), 0)),
                    QStringLiteral("quebra no greide")));
            continue;
        }

        const double K = L / absA;
        const double kdes = kMinimo(velocidade, convexa, true, norma);
        QString limiteK = std::abs(kdes - kmin) < kFolga
            ? QStringLiteral("≥ %1").arg(numeroBr(kmin, 1))
            : QStringLiteral("≥ %1 (desejável %2)").arg(numeroBr(kmin, 1), numeroBr(kdes, 1));
        limiteK += QStringLiteral(" · parada %1 m").arg(numeroBr(parada, 0));
        const bool kAtende = K + kFolga >= kmin;
        itens.push_back(item(kAtende ? Verificacao::Atende : Verificacao::NaoAtende,
            convexa ? QStringLiteral("K da curva vertical convexa")
                    : QStringLiteral("K da curva vertical côncava"),
            onde, numeroBr(K, 1), limiteK,
            kAtende ? QString()
                    : QStringLiteral("L mínimo para este PVI: %1 m")
                          .arg(numeroBr(std::ceil(absA * kmin), 0))));

        const QString valorL = numeroBr(L, 1) + QStringLiteral(" m");
        itens.push_back(item(L + kFolga >= lMinimo ? Verificacao::Atende : Verificacao::Atencao,
            QStringLiteral("Comprimento da curva vertical"), onde, valorL,
            QStringLiteral("≥ %1 m (0,6·V)").arg(numeroBr(lMinimo, 0))));

        // The curve must stay between the neighbouring PVIs at the ends of the grade line, and
        // between the neighbouring curves elsewhere.
        const double inferior = i == 1 ? p[0].d : p[i - 1].d + meiaCurva(p[i - 1]);
        const double superior = i + 2 == n ? p[n - 1].d : p[i + 1].d - meiaCurva(p[i + 1]);
        const bool cabe = p[i].d - L / 2.0 >= inferior - kFolgaMetrica
            && p[i].d + L / 2.0 <= superior + kFolgaMetrica;
        if (!cabe)
            itens.push_back(item(Verificacao::NaoAtende, QStringLiteral("Curva vertical"), onde,
                valorL, QString(),
                QStringLiteral("a curva passa do PVI vizinho ou encosta na curva seguinte")));
    }
}

QString textoNivel(Nivel nivel)
{
    switch (nivel) {
    case Verificacao::Atende:
        return QStringLiteral("atende");
    case Verificacao::Atencao:
        return QStringLiteral("atenção");
    case Verificacao::NaoAtende:
        break;
    }
    return QStringLiteral("NÃO ATENDE");
}

} // namespace

std::vector<Verificacao> verificarNormas(const Eixo& eixo, const std::vector<Pvi>& pvis,
    const std::vector<Nota>& notas, const ParamSecao& param, Classe classe, Relevo relevo,
    double intervalo, Norma norma)
{
    std::vector<Verificacao> itens;
    const double V = param.velocidadeDiretriz;
    const double emax = param.superelevacaoMaxima;

    const double vmin = velocidadeMinimaClasse(classe, relevo);
    const bool velocidadeAtende = V + kFolga >= vmin;
    itens.push_back(item(velocidadeAtende ? Verificacao::Atende : Verificacao::Atencao,
        QStringLiteral("Velocidade diretriz"), QStringLiteral("projeto"),
        numeroBr(V, 0) + QStringLiteral(" km/h"),
        QStringLiteral("≥ %1 km/h").arg(numeroBr(vmin, 0)),
        velocidadeAtende ? QString()
                         : QStringLiteral("abaixo da mínima da %1 em relevo %2")
                               .arg(nomeClasse(classe), nomeRelevo(relevo))));

    verificarLados(itens, param, classe, relevo);
    verificarCurvas(itens, eixo, V, emax, intervalo, norma);

    for (const QString& aviso : eixo.avisos)
        itens.push_back(item(Verificacao::NaoAtende, QStringLiteral("Curva horizontal"),
            QStringLiteral("eixo"), QString(), QString(), aviso));

    // Grades and vertical curves are checked along the road, PVIs at one station in the order
    // they came.
    std::vector<Pvi> p = pvis;
    ordenar(p);
    const std::vector<double> g = rampas(p);
    verificarRampas(itens, p, g, notas, classe, relevo, intervalo, norma);
    verificarCurvasVerticais(itens, p, g, V, intervalo, norma);
    return itens;
}

Tabela tabelaVerificacao(
    const std::vector<Verificacao>& verificacoes, Classe classe, Relevo relevo, Norma norma)
{
    Tabela t;
    t.titulo = QStringLiteral("Verificação de normas");
    t.cabecalho = {QStringLiteral("Item"), QStringLiteral("Onde"), QStringLiteral("Valor"),
        QStringLiteral("Limite"), QStringLiteral("Situação"), QStringLiteral("Observação")};
    t.linhas.reserve(verificacoes.size() + 1);
    for (const Verificacao& v : verificacoes)
        t.linhas.push_back({v.item, v.onde, v.valor, v.limite, textoNivel(v.nivel), v.observacao});
    t.linhas.push_back({QStringLiteral("Referência"),
        nomeClasse(classe) + QStringLiteral(", relevo ") + nomeRelevo(relevo), QString(), QString(),
        QString(), nomeNorma(norma)});
    return t;
}

} // namespace Perfil
