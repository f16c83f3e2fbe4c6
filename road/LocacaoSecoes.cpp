// Stake-out points of the cross-sections, their collector text and their workbook.

#include "LocacaoSecoes.h"

#include "PerfilInterno.h"
#include "XlsxSimples.h"

#include <QVariant>

#include <cmath>

namespace Perfil {

namespace {

// An offset this far from the axis is on a side; an edge at the axis is no edge.
constexpr double kLado = 1e-9;

// The station label without its curve tags (" (PC1)"), commas as points, so that the name is
// a single field in a comma-separated collector file. A label that starts with the tag keeps
// it: it has nothing else to name the point by.
QString radicalDoNome(const QString& rotulo)
{
    const qsizetype corte = rotulo.indexOf(QStringLiteral(" ("));
    QString radical = corte > 0 ? rotulo.left(corte) : rotulo;
    radical.replace(u',', u'.');
    return radical;
}

QString descricaoDoEixo(const Secao& s)
{
    if (s.meioCanteiro > kLado)
        return QStringLiteral("eixo (meio do canteiro)");
    if (std::fabs(s.cotaSubleito - s.cotaProjeto) > kLado)
        return QStringLiteral("eixo (subleito)");
    return QStringLiteral("eixo");
}

// The points of one section, appended in order across the road.
class PontosDaSecao {
public:
    PontosDaSecao(const Eixo& eixo, const Secao& s, std::vector<PontoLocacao>& saida)
        : secao_(s), radical_(radicalDoNome(s.rotulo)), saida_(saida)
    {
        origem_ = pontoEm(eixo, s.distancia, &direcao_);
    }

    PontoLocacao& poe(
        const QString& codigo, const QString& descricao, double afastamento, double cotaProjeto)
    {
        PontoLocacao p;
        p.nome = QStringLiteral("E%1-%2").arg(radical_, codigo);
        p.estaca = secao_.rotulo;
        p.codigo = codigo;
        p.descricao = descricao;
        p.distancia = secao_.distancia;
        p.afastamento = afastamento;
        // Along the normal (dy, −dx), which points to the right of the direction of travel.
        p.e = origem_.x() + afastamento * direcao_.y();
        p.n = origem_.y() - afastamento * direcao_.x();
        p.cotaProjeto = cotaProjeto;
        double z = 0.0;
        p.temTerreno = zEm(secao_.terreno, afastamento, &z);
        p.cotaTerreno = p.temTerreno ? z : 0.0;
        saida_.push_back(p);
        return saida_.back();
    }

    // An offset point, tied to the platform edge of its side when that edge is valid.
    void poeOffset(const QString& codigo, const QString& descricao, const QPointF& ponto,
        bool bordoValido, const QPointF& bordo)
    {
        PontoLocacao& p = poe(codigo, descricao, ponto.x(), ponto.y());
        if (bordoValido) {
            p.distanciaBordo = std::fabs(bordo.x() - p.afastamento);
            p.desnivelBordo = bordo.y() - p.cotaProjeto;
        }
    }

private:
    const Secao& secao_;
    const QString radical_;
    std::vector<PontoLocacao>& saida_;
    QPointF origem_;
    QPointF direcao_;
};

} // namespace

std::vector<PontoLocacao> pontosLocacao(const Eixo& eixo, const std::vector<Secao>& secoes,
    const OpcoesLocacao& opcoes, int* incompletas)
{
    std::vector<PontoLocacao> pontos;
    int semOffsets = 0;
    for (const Secao& s : secoes) {
        if (!s.temTerreno || s.projeto.size() < 2)
            continue;
        if (opcoes.comOffsets && s.incompleta)
            ++semOffsets;
        const bool offsets = opcoes.comOffsets && !s.incompleta;
        const bool bordoE = s.terrenoNoBordoEsquerdo && s.bordoEsquerdo.x() < -kLado;
        const bool bordoD = s.terrenoNoBordoDireito && s.bordoDireito.x() > kLado;
        const bool canteiro = s.meioCanteiro > kLado;

        PontosDaSecao secao(eixo, s, pontos);
        if (offsets)
            secao.poeOffset(QStringLiteral("OE"),
                s.corteEsquerdo ? QStringLiteral("crista do corte (esquerda)")
                                : QStringLiteral("pé do aterro (esquerda)"),
                s.projeto.front(), bordoE, s.bordoEsquerdo);
        if (opcoes.comBordos && bordoE)
            secao.poe(QStringLiteral("BE"), QStringLiteral("bordo esquerdo"), s.bordoEsquerdo.x(),
                s.bordoEsquerdo.y());
        if (opcoes.comBordos && canteiro)
            secao.poe(QStringLiteral("BIE"), QStringLiteral("bordo interno esquerdo (canteiro)"),
                -s.meioCanteiro, s.cotaSubleito);
        if (opcoes.comEixo && s.duplicacao) {
            // The new carriageway's grade less the pavement: its subgrade, as the design line.
            secao.poe(QStringLiteral("EXN"), QStringLiteral("eixo da pista nova"),
                s.deslocamentoLateral, s.cotaEixoPistaNova - (s.cotaProjeto - s.cotaSubleito));
        } else if (opcoes.comEixo) {
            double z = 0.0;
            if (!zEm(s.projeto, 0.0, &z))
                z = s.cotaSubleito;
            secao.poe(QStringLiteral("EX"), descricaoDoEixo(s), 0.0, z);
        }
        if (opcoes.comBordos && canteiro)
            secao.poe(QStringLiteral("BID"), QStringLiteral("bordo interno direito (canteiro)"),
                s.meioCanteiro, s.cotaSubleito);
        if (opcoes.comBordos && bordoD)
            secao.poe(QStringLiteral("BD"), QStringLiteral("bordo direito"), s.bordoDireito.x(),
                s.bordoDireito.y());
        if (offsets)
            secao.poeOffset(QStringLiteral("OD"),
                s.corteDireito ? QStringLiteral("crista do corte (direita)")
                               : QStringLiteral("pé do aterro (direita)"),
                s.projeto.back(), bordoD, s.bordoDireito);
    }
    if (incompletas)
        *incompletas = semOffsets;
    return pontos;
}

QString csvLocacao(const std::vector<PontoLocacao>& pontos)
{
    const auto numero = [](double x) { return QString::number(x, 'f', 4); };
    QString texto;
    for (const PontoLocacao& p : pontos)
        texto += QStringLiteral("%1,%2,%3,%4\r\n")
                     .arg(p.nome, numero(p.n), numero(p.e), numero(p.cotaProjeto));
    return texto;
}

bool escreverXlsxLocacao(
    const QString& caminho, const std::vector<PontoLocacao>& pontos, QString* erro)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Locação");
    aba.cabecalho = {QStringLiteral("Ponto"), QStringLiteral("Estaca"), QStringLiteral("Código"),
        QStringLiteral("Descrição"), QStringLiteral("Offset (m; − esq. / + dir.)"),
        QStringLiteral("E (m)"), QStringLiteral("N (m)"), QStringLiteral("Cota de projeto (m)"),
        QStringLiteral("Cota do terreno (m)"), QStringLiteral("Corte (+) / aterro (−) (m)"),
        QStringLiteral("Offset → bordo: distância (m)"),
        QStringLiteral("Offset → bordo: desnível (m)")};
    aba.linhas.reserve(pontos.size());
    for (const PontoLocacao& p : pontos) {
        // An offset point lies on the ground by construction: it has no cut or fill, but its
        // way to the platform edge.
        const bool offset = p.codigo.startsWith(u'O');
        aba.linhas.push_back({p.nome, p.estaca, p.codigo, p.descricao, p.afastamento, p.e, p.n,
            p.cotaProjeto, p.temTerreno ? QVariant(p.cotaTerreno) : QVariant(),
            p.temTerreno && !offset ? QVariant(p.cotaTerreno - p.cotaProjeto) : QVariant(),
            offset ? QVariant(p.distanciaBordo) : QVariant(),
            offset ? QVariant(p.desnivelBordo) : QVariant()});
    }
    return XlsxSimples::escrever(caminho, {aba}, erro);
}

} // namespace Perfil
