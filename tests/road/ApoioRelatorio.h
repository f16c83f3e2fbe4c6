#pragma once

// Fixtures shared by the tests of the road report, its files and the stake-out points: a small
// straight road over a planar terrain, and a readable form of report cells.

#include "ApoioSecao.h"
#include "Perfil.h"
#include "Terrenos.h"

#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

namespace apoio {

// A 100 m axis at survey coordinates heading (0.8, 0.6), stations every 20 m, over a plane that
// rises 5 % along the axis and is level across it (100 m at the start, 105 m at the end), under
// a flat grade at 102 m: 2 m of fill at the start, balance near station 2, 3 m of cut at the
// end. 3.5 m a side, 2 % crown, cut 1:1, fill 1.5:1, compaction 1.25.
struct EstradaReta {
    static constexpr double kIntervalo = 20.0;
    static constexpr double kFator = 1.25;
    const QPointF origem{500000.0, 7400000.0};
    const QPointF direcao{0.8, 0.6};
    Perfil::Eixo eixo;
    Terreno::Mdt mdt;
    std::vector<Perfil::Pvi> pvis{{0, 102, 0}, {100, 102, 0}};
    Perfil::ParamSecao param;
    std::vector<Perfil::Secao> secoes;
    std::vector<Perfil::Nota> notas;

    EstradaReta()
    {
        eixo = Perfil::montarEixo({origem, origem + 100.0 * direcao}, {}, {});
        const QPointF o = origem;
        const QPointF u = direcao;
        mdt = teste::quadradoPlano(origem - QPointF(150, 150), 400, [o, u](double x, double y) {
            return 100.0 + 0.05 * ((x - o.x()) * u.x() + (y - o.y()) * u.y());
        });
        param = tipoSimples(7);
        calcular();
    }

    // Sections and notes again, after a change of the section type.
    void calcular()
    {
        secoes.clear();
        for (double d : Perfil::distanciasDasEstacas(eixo.comprimento, kIntervalo))
            secoes.push_back(Perfil::secao(mdt, eixo, pvis, d, param, kIntervalo));
        notas = Perfil::notasDeServico(secoes, kFator);
    }

    // The terrain at distance d along the axis.
    static double terreno(double d) { return 100.0 + 0.05 * d; }
};

// A cell as text, kind first: "t:texto", "d:1.5", "i:3", "-" for the empty cell.
inline QString celula(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("-");
    switch (v.typeId()) {
    case QMetaType::Double:
        return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Int:
        return QStringLiteral("i:") + v.toString();
    case QMetaType::QString:
        return QStringLiteral("t:") + v.toString();
    default:
        return QStringLiteral("?:") + v.toString();
    }
}

// A row as "t:TOTAL | - | d:0", for comparisons that print readably.
inline std::string linha(const QList<QVariant>& celulas)
{
    QStringList l;
    for (const QVariant& v : celulas)
        l << celula(v);
    return l.join(QStringLiteral(" | ")).toStdString();
}

inline std::string cabecalho(const Perfil::Tabela& t)
{
    return QStringList(t.cabecalho).join(QStringLiteral(" | ")).toStdString();
}

inline const Perfil::Tabela* tabela(const std::vector<Perfil::Tabela>& ts, const QString& titulo)
{
    for (const Perfil::Tabela& t : ts) {
        if (t.titulo == titulo)
            return &t;
    }
    return nullptr;
}

} // namespace apoio
