// Picks in the drawing as a host other than ours answers them: a host that answers a click with
// the ring drawn last that holds it, so that the limit the earthworks drew over a platform is its
// answer; a limit left from earlier, which stands for the user's ring it was traced from or for
// nothing; and the pick's prompt, which gives way once the pick ends.

#include "ApoioTerraplenagem.h"
#include "TopoCalculo.h"
#include "TopoFerramentas.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using host::PickKind;
using host::RecordingDrawing;
using host::RecordingHost;
using host::RingRule;
using teste::clicar;
using teste::rodarEventos;
using teste::texto;
using teste::widget;
using ::testing::EndsWith;

namespace {

const QString kLimite = QStringLiteral("LIMITE DA TERRAPLENAGEM");

std::vector<QPointF> quadrado(
    const QPointF& o, double oeste, double sul, double leste, double norte)
{
    return {o + QPointF(oeste, sul), o + QPointF(leste, sul), o + QPointF(leste, norte),
        o + QPointF(oeste, norte), o + QPointF(oeste, sul)};
}

const std::vector<QPointF> kPlato = quadrado({}, 40, 40, 60, 60);

// The survey: points every 10 m over a 100 m square from `o`, rising 10 m to the east, and the
// platform PLATO (by default the 20 m square at its middle, 400 m²), all moved by `o`, answered
// by a host that takes the ring drawn last under the click.
RecordingDrawing& levantamento(
    RecordingHost& host, const QPointF& o = QPointF(), const std::vector<QPointF>& plato = kPlato)
{
    RecordingDrawing& d = host.openDrawing();
    d.setRingRule(RingRule::LastDrawn);
    std::vector<QPointF> anel;
    for (const QPointF& p : plato)
        anel.push_back(o + p);
    d.addPointGrid(teste::kCamadaTerreno, o.x(), o.y(), 10, 11, 11, [o](double x, double) {
         return 100.0 + 0.1 * (x - o.x());
     }).addClosedPolyline("PLATO", anel);
    return d;
}

// What the earthworks dialog shows of its platform and of what it computed from it.
QStringList figurasDaTerra(QDialog* d)
{
    return {texto(d, "topoPoligono"), texto(d, "topoResultado"), texto(d, "topoEstInfo"),
        texto(d, "topoCavInfo")};
}

QStringList figurasDoVolume(QDialog* d)
{
    return {texto(d, "topoVolContornoInfo"), texto(d, "topoVolResultado")};
}

// The host warned once, over the dialog, under the tool's title, in these words.
void umAviso(const RecordingHost& host, QDialog* d, QStringView titulo, const QString& palavras)
{
    ASSERT_EQ(host.warnings().size(), 1u);
    EXPECT_EQ(host.warnings()[0].parent, d);
    EXPECT_EQ(host.warnings()[0].title, titulo);
    EXPECT_EQ(host.warnings()[0].text, palavras);
}

QDialog* abrirTerra(RecordingHost& host, bool taludes)
{
    QDialog* d = teste::abrirTerra(host);
    if (QCheckBox* c = widget<QCheckBox>(d, "topoTaludes"))
        c->setChecked(taludes);
    return d;
}

// The limit an earlier earthworks dialog drew around the platform clicked at `clique`, left in
// the drawing once that dialog is closed.
std::vector<QPointF> limiteDeAntes(RecordingHost& host, bool taludes, const QPointF& clique)
{
    QDialog* d = abrirTerra(host, taludes);
    teste::escolherPoligono(host, d, clique);
    clicar(d, "topoDesenhar");
    d->close();
    rodarEventos();
    const std::vector<BrivantoLinha> limites = host.drawing()->polylinesOn(kLimite);
    EXPECT_EQ(limites.size(), 1u);
    return limites.empty() ? std::vector<QPointF>() : limites[0].vertices;
}

// ---------------------------------------------------------------------------------------------
// The re-pick inside a platform, answered with the limit drawn over it

struct Reescolha {
    const char* nome;
    bool volumeRapido;
    bool taludes;
    QPointF origem;
    std::vector<QPointF> plataforma = kPlato; // from the origin
};

void PrintTo(const Reescolha& c, std::ostream* os)
{
    *os << c.nome;
}

class PeloUltimoDesenhado : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Reescolha>> {
};

// The earthworks keep their platform, with every figure as after the first pick; the quick volume
// takes the platform the limit was traced from, with the figures the platform's own ring gives.
TEST_P(PeloUltimoDesenhado, TheLimitStandsForItsPlatform)
{
    const Reescolha& c = GetParam();
    RecordingHost host;
    RecordingDrawing& desenho = levantamento(host, c.origem, c.plataforma);
    QPointF centro = c.origem;
    for (size_t i = 0; i + 1 < c.plataforma.size(); ++i)
        centro += c.plataforma[i] / double(c.plataforma.size() - 1);
    if (!c.volumeRapido) {
        QDialog* d = abrirTerra(host, c.taludes);
        teste::escolherPoligono(host, d, centro);
        const QStringList antes = figurasDaTerra(d);
        ASSERT_EQ(antes[0],
            QStringLiteral("polígono de %1 m² (%2 vértices)")
                .arg(numeroBr(areaDoAnel(c.plataforma), 1),
                    QString::number(c.plataforma.size() - 1)));
        clicar(d, "topoDesenhar");
        ASSERT_EQ(desenho.polylines().back().camada, kLimite); // drawn last, over the click

        teste::escolherPoligono(host, d, centro);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(figurasDaTerra(d), antes);
        EXPECT_EQ(host.currentStatus(),
            QStringLiteral("Corte e Aterro — a polilinha clicada, na camada LIMITE DA "
                           "TERRAPLENAGEM, foi desenhada desta plataforma, que continua em uso."));
        EXPECT_TRUE(host.warnings().empty());
        return;
    }
    limiteDeAntes(host, c.taludes, centro);
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    rodarEventos();
    ASSERT_TRUE(desenho.click(centro));
    const QStringList primeira = figurasDoVolume(d);
    EXPECT_EQ(primeira[0],
        QStringLiteral("contorno de %1 m²").arg(numeroBr(areaDoAnel(c.plataforma), 1)));
    EXPECT_EQ(host.currentStatus(),
        QStringLiteral("Volume Rápido — a polilinha clicada está na camada LIMITE DA "
                       "TERRAPLENAGEM, das ferramentas de volume: vale a polilinha fechada da "
                       "camada PLATO, de onde ela foi traçada."));
    // The platform's own ring, answered once the limit is hidden, gives the same figures.
    desenho.setLayerVisible(kLimite, false);
    clicar(d, "topoVolContorno");
    ASSERT_TRUE(desenho.click(centro));
    EXPECT_EQ(figurasDoVolume(d), primeira);
    EXPECT_EQ(host.currentStatus(), QString());
    EXPECT_TRUE(host.warnings().empty());
}

// Corners of 46°, 52° and 82°, edges at every angle to the grid.
const std::vector<QPointF> kTriangulo = {{30, 40}, {70, 45}, {45, 65}, {30, 40}};
const QPointF kLevantamento(361000, 7470000);

INSTANTIATE_TEST_SUITE_P(Reescolhas, PeloUltimoDesenhado,
    ::testing::Values(Reescolha{"EarthworksWithoutSideSlopes", false, false, {}},
        Reescolha{"EarthworksWithSideSlopes", false, true, {}},
        Reescolha{"QuickVolumeWithoutSideSlopes", true, false, {}},
        Reescolha{"QuickVolumeWithSideSlopes", true, true, {}},
        Reescolha{"EarthworksAtSurveyCoordinates", false, true, kLevantamento},
        Reescolha{"QuickVolumeAtSurveyCoordinatesWithoutSideSlopes", true, false, kLevantamento},
        Reescolha{"QuickVolumeAtSurveyCoordinatesWithSideSlopes", true, true, kLevantamento},
        Reescolha{"QuickVolumeOnATriangleWithoutSideSlopes", true, false, {}, kTriangulo},
        Reescolha{"QuickVolumeOnATriangleWithSideSlopes", true, true, kLevantamento, kTriangulo},
        Reescolha{"EarthworksOnATriangleWithoutSideSlopes", false, false, {}, kTriangulo}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// A limit left from earlier

struct LimiteDeAntes {
    const char* nome;
    bool taludes;
    // Rings of the user's beside the platform, drawn before the limit (hidden while it is
    // traced, so that it is the platform's).
    std::vector<std::pair<const char*, std::vector<QPointF>>> aneis;
    // A square drawn by hand on the limit's layer instead of the traced limit.
    bool limiteAMao;
    // Empty: refused. Otherwise the layer whose ring is taken.
    const char* tomada;
    // The platform on PLATO that the limit is traced from, and the click inside the limit.
    std::vector<QPointF> plataforma = kPlato;
    QPointF clique{50, 50};
};

void PrintTo(const LimiteDeAntes& c, std::ostream* os)
{
    *os << c.nome;
}

class UmLimiteDeAntes : public teste::ConfiguracaoLimpa<::testing::TestWithParam<LimiteDeAntes>> {
};

// The limit stands for the one ring of the user's it can have been traced from; where another ring
// fits it as well, or it is no traced limit at all, it is refused with a message that names its
// layer and the way on, and the dialog stays as it was.
TEST_P(UmLimiteDeAntes, StandsForTheRingItWasTracedFromOrIsRefused)
{
    const LimiteDeAntes& c = GetParam();
    RecordingHost host;
    RecordingDrawing& desenho = levantamento(host, {}, c.plataforma);
    for (const auto& [camada, anel] : c.aneis)
        desenho.addClosedPolyline(camada, anel).setLayerVisible(camada, false);
    if (c.limiteAMao)
        desenho.addClosedPolyline(kLimite, quadrado({}, 30, 30, 70, 70));
    else
        limiteDeAntes(host, c.taludes, c.clique);
    for (const auto& [camada, anel] : c.aneis)
        desenho.setLayerVisible(camada, true);

    QDialog* d = abrirTerra(host, c.taludes);
    const QStringList antes = figurasDaTerra(d);
    host.log().clear();
    teste::escolherPoligono(host, d, c.clique);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(desenho.pendingPick(), PickKind::None);
    if (c.tomada) {
        EXPECT_EQ(texto(d, "topoPoligono"), u"polígono de 400,0 m² (4 vértices)");
        EXPECT_EQ(host.currentStatus(),
            QStringLiteral("Corte e Aterro — a polilinha clicada está na camada LIMITE DA "
                           "TERRAPLENAGEM, das ferramentas de volume: vale a polilinha fechada "
                           "da camada %1, de onde ela foi traçada.")
                .arg(QLatin1String(c.tomada)));
        EXPECT_TRUE(host.warnings().empty());
        return;
    }
    umAviso(host, d, u"Corte e Aterro",
        QStringLiteral("O polígono escolhido está na camada LIMITE DA TERRAPLENAGEM, que as "
                       "ferramentas de volume desenham, e não se sabe de que polilinha fechada "
                       "ele foi traçado. Oculte a camada LIMITE DA TERRAPLENAGEM e clique de novo "
                       "dentro da polilinha fechada da plataforma."));
    EXPECT_EQ(figurasDaTerra(d), antes);
    EXPECT_EQ(host.currentStatus(), QString());
    EXPECT_EQ(host.log().count("points"), 0); // nothing computed again

    // The way on: the limit hidden, a click inside the platform's own outline, by its west edge
    // (outside the user's other rings).
    desenho.setLayerVisible(kLimite, false);
    teste::escolherPoligono(host, d, c.plataforma[0] + QPointF(0.02, 10));
    EXPECT_EQ(texto(d, "topoPoligono"), u"polígono de 400,0 m² (4 vértices)");
    EXPECT_EQ(host.warnings().size(), 1u);
}

const std::vector<QPointF> kEdificacao = quadrado({}, 45, 45, 55, 55);
// Five centimetres inside the platform's edges all round.
const std::vector<QPointF> kMuro = quadrado({}, 40.05, 40.05, 59.95, 59.95);

INSTANTIATE_TEST_SUITE_P(Limites, UmLimiteDeAntes,
    ::testing::Values(LimiteDeAntes{"WithoutSideSlopes", false, {}, false, "PLATO"},
        LimiteDeAntes{"WithSideSlopes", true, {}, false, "PLATO"},
        // The limit follows the platform's edges, not the building's.
        LimiteDeAntes{"WithoutSideSlopesABuildingOnThePlatform", false,
            {{"EDIFICACAO", kEdificacao}}, false, "PLATO"},
        // A ring far from the limit is no rival.
        LimiteDeAntes{"WithSideSlopesARingFarAway", true,
            {{"LONGE", quadrado({}, 200, 200, 220, 220)}}, false, "PLATO"},
        // The limit runs around both: either could be the platform.
        LimiteDeAntes{"WithSideSlopesABuildingOnThePlatform", true, {{"EDIFICACAO", kEdificacao}},
            false, nullptr},
        // The limit follows the edges of both.
        LimiteDeAntes{
            "WithoutSideSlopesAWallAlongTheEdges", false, {{"MURO", kMuro}}, false, nullptr},
        LimiteDeAntes{"ARingDrawnByHandOnTheLimitsLayer", false, {}, true, nullptr},
        // The limit runs around the surveyed half only, well inside the platform.
        LimiteDeAntes{"APlatformHalfOffTheSurvey", false, {}, false, nullptr,
            quadrado({}, 90, 40, 110, 60), {95, 50}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The quick volume's refusal in its own words.
TEST(UmLimiteDeAntesNoVolume, IsRefusedInTheToolsWords)
{
    topoSettings().clear();
    RecordingHost host;
    RecordingDrawing& desenho = levantamento(host);
    desenho.addClosedPolyline("MURO", kMuro);
    limiteDeAntes(host, false, {42, 42});
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    rodarEventos();
    ASSERT_TRUE(desenho.click({50, 50}));
    EXPECT_TRUE(d->isVisible());
    umAviso(host, d, u"Volume Rápido",
        QStringLiteral("O contorno escolhido está na camada LIMITE DA TERRAPLENAGEM, que as "
                       "ferramentas de volume desenham, e não se sabe de que polilinha fechada "
                       "ele foi traçado. Oculte a camada LIMITE DA TERRAPLENAGEM e clique de novo "
                       "dentro da polilinha fechada que cerca a área."));
    EXPECT_EQ(figurasDoVolume(d), (QStringList{"nenhum contorno escolhido", "—"}));
}

// A copy of the limit on a layer of the user's is the user's ring: taken as it is, whichever of
// the two the host answers.
TEST(UmLimiteCopiado, IsTheUsersRing)
{
    for (const bool copiaPorUltimo : {true, false}) {
        SCOPED_TRACE(copiaPorUltimo ? "the copy drawn last" : "the limit drawn last");
        topoSettings().clear();
        RecordingHost host;
        RecordingDrawing& desenho = levantamento(host);
        const std::vector<QPointF> limite = limiteDeAntes(host, false, {50, 50});
        desenho.addClosedPolyline("COPIA", limite);
        if (!copiaPorUltimo)
            desenho.addClosedPolyline(kLimite, limite);
        QDialog* d = abrirTerra(host, false);
        teste::escolherPoligono(host, d, {50, 50});
        EXPECT_EQ(texto(d, "topoPoligono"),
            QStringLiteral("polígono de %1 m² (%2 vértices)")
                .arg(numeroBr(areaDoAnel(limite), 1), QString::number(limite.size() - 1)));
        EXPECT_EQ(host.currentStatus(), QString());
        EXPECT_TRUE(host.warnings().empty());
        d->close();
        rodarEventos();
    }
}

// ---------------------------------------------------------------------------------------------
// The pick's prompt gives way once the pick ends

struct FimDaEscolha {
    const char* nome;
    // Starts the pick in the tool's dialog.
    std::function<QDialog*(RecordingHost&)> escolher;
    PickKind tipo;
    QPointF clique;
    bool esc;
};

void PrintTo(const FimDaEscolha& c, std::ostream* os)
{
    *os << c.nome;
}

class Prompt : public teste::ConfiguracaoLimpa<::testing::TestWithParam<FimDaEscolha>> { };

// A host keeps a status as it was given: the tool takes back its "…; Esc cancela" once the pick
// is answered or cancelled.
TEST_P(Prompt, GivesWayOnceThePickIsAnsweredOrCancelled)
{
    const FimDaEscolha& c = GetParam();
    RecordingHost host;
    RecordingDrawing& desenho = levantamento(host);
    desenho.addPoint("MARCOS", 10, 10, 100, "EST-1")
        .addPoint("MARCOS", 90, 10, 100, "RE-1")
        .addOpenPolyline("LOTE", {{0, 20}, {100, 20}});
    QDialog* d = c.escolher(host);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(desenho.pendingPick(), c.tipo);
    ASSERT_THAT(host.currentStatus().toStdString(), EndsWith("; Esc cancela"));
    if (c.esc)
        ASSERT_TRUE(desenho.cancelPick());
    else
        ASSERT_TRUE(desenho.click(c.clique));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(host.currentStatus(), QString());
    EXPECT_EQ(host.log().last("showStatus"), QStringList{QString()});
}

QDialog* escolherPlataforma(RecordingHost& host)
{
    QDialog* d = teste::abrirTerra(host);
    clicar(d, "topoEscolher");
    return d;
}

QDialog* escolherContorno(RecordingHost& host)
{
    topoVolumeRapido(&host);
    rodarEventos();
    return host.lastDialog();
}

// The stake-out with a total station (the second entry), its button pressed.
std::function<QDialog*(RecordingHost&)> escolherNaLocacao(const char* botao)
{
    return [botao](RecordingHost& host) {
        topoLocacao(&host);
        QDialog* d = host.lastDialog();
        if (QComboBox* equipamento = widget<QComboBox>(d, "locEquip"))
            equipamento->setCurrentIndex(1);
        clicar(d, botao);
        return d;
    };
}

INSTANTIATE_TEST_SUITE_P(Escolhas, Prompt,
    ::testing::Values(FimDaEscolha{"PlatformAnswered", escolherPlataforma, PickKind::ClosedPolyline,
                          {50, 50}, false},
        FimDaEscolha{"PlatformCancelled", escolherPlataforma, PickKind::ClosedPolyline, {}, true},
        FimDaEscolha{
            "ContourAnswered", escolherContorno, PickKind::ClosedPolyline, {50, 50}, false},
        FimDaEscolha{"ContourCancelled", escolherContorno, PickKind::ClosedPolyline, {}, true},
        FimDaEscolha{"StationAnswered", escolherNaLocacao("locPegarEstacao"), PickKind::Point,
            {11, 10}, false},
        FimDaEscolha{
            "StationCancelled", escolherNaLocacao("locPegarEstacao"), PickKind::Point, {}, true},
        FimDaEscolha{
            "BacksightAnswered", escolherNaLocacao("locPegarRe"), PickKind::Point, {90, 11}, false},
        FimDaEscolha{
            "BacksightCancelled", escolherNaLocacao("locPegarRe"), PickKind::Point, {}, true},
        FimDaEscolha{"PolylineAnswered", escolherNaLocacao("locPegarPolilinha"), PickKind::Polyline,
            {50, 20.2}, false},
        FimDaEscolha{"PolylineCancelled", escolherNaLocacao("locPegarPolilinha"),
            PickKind::Polyline, {}, true}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
