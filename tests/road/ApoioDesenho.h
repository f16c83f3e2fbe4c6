#pragma once

// Checks shared by the tests of the road drawings and sheets.

#include "ApoioSecao.h"
#include "GradeAscii.h"
#include "Perfil.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QString>

#include <cmath>
#include <vector>

namespace apoio {

inline bool finito(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Every coordinate, text place, height and angle of the drawing is finite, and no text shows
// a number that is not ("nan", "inf", "∞").
inline void esperarTudoFinito(const Perfil::Desenho& d)
{
    for (const auto* lista : {&d.linhasTerreno, &d.linhasProjeto, &d.linhasAuxiliares,
             &d.regioesCorte, &d.regioesAterro, &d.molduras})
        for (const std::vector<QPointF>& l : *lista)
            for (const QPointF& p : l)
                EXPECT_TRUE(finito(p)) << p.x() << " " << p.y();
    for (const Perfil::Texto& t : d.textos) {
        EXPECT_TRUE(finito(t.posicao)) << t.texto.toStdString();
        EXPECT_TRUE(std::isfinite(t.altura) && std::isfinite(t.angulo)) << t.texto.toStdString();
        for (const QString& proibido : {QStringLiteral("nan"), QStringLiteral("inf"),
                 QStringLiteral("∞"), QStringLiteral("NaN")})
            EXPECT_FALSE(t.texto.contains(proibido, Qt::CaseInsensitive)) << t.texto.toStdString();
    }
    EXPECT_TRUE(finito(d.limites.topLeft()) && finito(d.limites.bottomRight()));
}

inline bool vazio(const Perfil::Desenho& d)
{
    return d.linhasTerreno.empty() && d.linhasProjeto.empty() && d.linhasAuxiliares.empty()
        && d.textos.empty() && d.regioesCorte.empty() && d.regioesAterro.empty()
        && d.molduras.empty();
}

// The texts whose content is exactly t.
inline std::vector<Perfil::Texto> textosIguais(const Perfil::Desenho& d, const QString& t)
{
    std::vector<Perfil::Texto> r;
    for (const Perfil::Texto& x : d.textos)
        if (x.texto == t)
            r.push_back(x);
    return r;
}

inline void esperarPonto(const QPointF& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x(), x, tol);
    EXPECT_NEAR(p.y(), y, tol);
}

// The text's place, height and anchor codes.
inline void esperarTexto(
    const Perfil::Texto& t, double x, double y, double altura, int h, int v, double angulo = 0.0)
{
    SCOPED_TRACE(t.texto.toStdString());
    esperarPonto(t.posicao, x, y);
    EXPECT_NEAR(t.altura, altura, 1e-12);
    EXPECT_EQ(t.alinhamentoH, h);
    EXPECT_EQ(t.alinhamentoV, v);
    EXPECT_NEAR(t.angulo, angulo, 1e-9);
}

// Real ground: the Hugo survey's terrain model and an axis of three vertices across it with a
// 150 m curve at the middle one.
struct EstradaReal {
    Terreno::Mdt mdt;
    Perfil::Eixo eixo;
};

inline EstradaReal estradaSobreHugo()
{
    const teste::Grade g = teste::lerGrade(teste::arquivoDeDados(QStringLiteral("hugo_site.asc")));
    EXPECT_GT(g.pontos.size(), 100u);
    const double w = g.celula * g.nx, h = g.celula * g.ny;
    return {Terreno::gerarMdt(g.pontos, Terreno::OpcoesMdt()),
        Perfil::montarEixo({{g.x0 + 0.25 * w, g.y0 + 0.35 * h}, {g.x0 + 0.5 * w, g.y0 + 0.55 * h},
                               {g.x0 + 0.8 * w, g.y0 + 0.45 * h}},
            {0, 150, 0}, {})};
}

} // namespace apoio
