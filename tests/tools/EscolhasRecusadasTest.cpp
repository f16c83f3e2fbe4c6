// Picks that cannot give a tool what it needs say why, through the host's warning over the
// dialog, and leave the dialog as it was: a drawing with nothing to pick starts no pick, and an
// outline without area (a polyline drawn back over itself, a sliver) is refused.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "ApoioTerraplenagem.h"
#include "ComumDialogos.h"
#include "RecordingHost.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using host::PickKind;
using host::RecordingHost;
using teste::clicar;
using teste::rodarEventos;
using teste::texto;

namespace {

// ---------------------------------------------------------------------------------------------
// The rule: on average a centimetre wide at least (twice the area over the perimeter)

struct CasoDeArea {
    const char* nome;
    std::vector<QPointF> anel; // closed: the first vertex repeated last
    bool temArea;
};

class AreaDoContorno : public ::testing::TestWithParam<CasoDeArea> { };

TEST_P(AreaDoContorno, NeedsACentimetreOfWidthOnAverage)
{
    EXPECT_EQ(temArea(GetParam().anel), GetParam().temArea);
}

std::vector<QPointF> faixa(double largura)
{
    return {{0, 0}, {100, 0}, {100, largura}, {0, largura}, {0, 0}};
}

INSTANTIATE_TEST_SUITE_P(ComumDialogos, AreaDoContorno,
    ::testing::Values(CasoDeArea{"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true},
        CasoDeArea{"SquareAtSurveyCoordinates",
            {{500000, 7500000}, {500010, 7500000}, {500010, 7500010}, {500000, 7500010},
                {500000, 7500000}},
            true},
        // Twice 2 m² over 200.04 m is just under 2 cm; half a centimetre falls short.
        CasoDeArea{"StripTwoCentimetresWide", faixa(0.02), true},
        CasoDeArea{"StripHalfACentimetreWide", faixa(0.005), false},
        CasoDeArea{"Sliver", faixa(0.001), false},
        CasoDeArea{"DrawnBackOverItself", {{0, 0}, {50, 0}, {100, 0}, {0, 0}}, false},
        CasoDeArea{"OnePointRepeated", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, false},
        CasoDeArea{"Empty", {}, false},
        CasoDeArea{"NotANumber", {{0, 0}, {10, 0}, {10, std::nan("")}, {0, 10}, {0, 0}}, false}),
    [](const ::testing::TestParamInfo<CasoDeArea>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// The tools

const std::vector<QPointF> kLinha{{40, 40}, {50, 50}, {60, 60}, {40, 40}};
const std::vector<QPointF> kFatia{{40, 40}, {60, 40}, {60, 40.001}, {40, 40.001}, {40, 40}};

void esperarAviso(RecordingHost& host, QDialog* d, const QString& titulo, const QString& txt)
{
    ASSERT_EQ(host.warnings().size(), 1u);
    EXPECT_EQ(host.warnings()[0].parent, d);
    EXPECT_EQ(host.warnings()[0].title, titulo);
    EXPECT_EQ(host.warnings()[0].text, txt);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(host.drawing()->pendingPick(), PickKind::None);
}

TEST(EscolhaRecusada, AQuickVolumeWithNoClosedPolylineSaysSoInsteadOfPicking)
{
    RecordingHost host;
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 10, 11, 11, teste::plano100)
        .addOpenPolyline("ESTRADA", {{0, 0}, {100, 100}})
        .addClosedPolyline("LINHA", kLinha);
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    rodarEventos();
    esperarAviso(host, d, QStringLiteral("Volume Rápido"),
        QStringLiteral("O desenho não tem polilinha fechada com área para servir de contorno. "
                       "Desenhe o contorno da pilha, da cava ou da área e escolha de novo."));
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), QStringLiteral("nenhum contorno escolhido"));
    EXPECT_EQ(host.log().count("pickClosedPolyline"), 0);
}

TEST(EscolhaRecusada, AQuickVolumeContourWithoutAreaIsRefusedAndTheLastOneStays)
{
    for (const std::vector<QPointF>& contorno : {kLinha, kFatia}) {
        RecordingHost host;
        teste::levantamentoTerra(host, teste::rampa);
        topoVolumeRapido(&host);
        QDialog* d = host.lastDialog();
        rodarEventos();
        ASSERT_TRUE(host.drawing()->click({50, 50}));
        const QString info = texto(d, "topoVolContornoInfo");
        const QString resultado = texto(d, "topoVolResultado");
        clicar(d, "topoVolContorno");
        ASSERT_TRUE(host.drawing()->completePick(contorno));
        esperarAviso(host, d, QStringLiteral("Volume Rápido"),
            QStringLiteral("O contorno escolhido não tem área: é uma linha, ou uma faixa com "
                           "menos de 1 cm de largura. Escolha uma polilinha fechada que cerque a "
                           "área."));
        EXPECT_EQ(texto(d, "topoVolContornoInfo"), info);
        EXPECT_EQ(texto(d, "topoVolResultado"), resultado);
    }
}

TEST(EscolhaRecusada, APlatformPickWithNoClosedPolylineSaysSoInsteadOfPicking)
{
    RecordingHost host;
    host.openDrawing().addPointGrid("TERRENO", 0, 0, 10, 11, 11, teste::plano100);
    QDialog* d = teste::abrirTerra(host);
    clicar(d, "topoEscolher");
    esperarAviso(host, d, QStringLiteral("Corte e Aterro"),
        QStringLiteral("O desenho não tem polilinha fechada com área para servir de plataforma. "
                       "Desenhe o contorno da plataforma (ou do reservatório) e escolha de "
                       "novo."));
    EXPECT_EQ(texto(d, "topoPoligono"), QStringLiteral("nenhum polígono escolhido"));
}

TEST(EscolhaRecusada, APlatformWithoutAreaIsRefusedAndTheLastOneStays)
{
    for (const std::vector<QPointF>& poligono : {kLinha, kFatia}) {
        RecordingHost host;
        teste::levantamentoTerra(host, teste::rampa);
        QDialog* d = teste::abrirTerra(host);
        teste::escolherPoligono(host, d, {50, 50});
        const QStringList antes = {texto(d, "topoPoligono"), texto(d, "topoResultado"),
            texto(d, "topoEstInfo"), texto(d, "topoCavInfo")};
        const double cota = teste::widget<QDoubleSpinBox>(d, "topoCota")->value();
        clicar(d, "topoEscolher");
        ASSERT_TRUE(host.drawing()->completePick(poligono));
        esperarAviso(host, d, QStringLiteral("Corte e Aterro"),
            QStringLiteral("O polígono escolhido não tem área: é uma linha, ou uma faixa com "
                           "menos de 1 cm de largura. Escolha a polilinha fechada da "
                           "plataforma."));
        EXPECT_EQ((QStringList{texto(d, "topoPoligono"), texto(d, "topoResultado"),
                      texto(d, "topoEstInfo"), texto(d, "topoCavInfo")}),
            antes);
        EXPECT_EQ(teste::widget<QDoubleSpinBox>(d, "topoCota")->value(), cota);
    }
}

TEST(EscolhaRecusada, AStakeOutPolylinePickInADrawingWithoutPolylinesSaysSo)
{
    RecordingHost host;
    host.openDrawing().addPoint("MARCOS", 0, 0, 0, "B");
    topoLocacao(&host);
    QDialog* d = host.lastDialog();
    clicar(d, "locPegarPolilinha");
    esperarAviso(host, d, QStringLiteral("Locação"),
        QStringLiteral("O desenho não tem polilinhas. Desenhe a polilinha (lote, plataforma, "
                       "divisa) e escolha de novo."));
}

} // namespace
