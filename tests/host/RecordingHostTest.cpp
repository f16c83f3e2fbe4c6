// The recording host is the ground every tool test stands on, so it gets tests of its own: the
// drawing it keeps, the log, the pending pick and the scripted save dialog.

#include "RecordingHost.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using host::PickKind;
using host::RecordingDrawing;
using host::RecordingHost;
using ::testing::ElementsAre;

namespace {

// A would-be tool, written the way the real ones are: it checks the drawing, asks for a closed
// polyline, and reports how many points with elevation lie inside.
void contarPontos(BrivantoHost* h)
{
    // The published host answers null when no drawing is open, so the tool reports it and returns
    // before any drawing call; WithoutADrawingShowsTheError runs this path on a host that opened
    // none.
    BrivantoDesenho* d = h->currentDrawing();
    if (!d) {
        h->showError(
            nullptr, QStringLiteral("Contagem"), QStringLiteral("Abra um desenho primeiro."));
        return;
    }
    // The prompt goes out before the pick starts, and the expected log in
    // CountsThePointsInsideTheClickedContour keeps that order.
    h->showStatus(QStringLiteral("Contagem — clique dentro de um contorno; Esc cancela"));
    // The pick only registers the two callbacks and returns; the first runs later, when a click
    // lands inside a ring, and the second when the pick is cancelled. Both capture the raw host
    // and drawing pointers, so those must still exist when the pick is answered.
    d->pickClosedPolyline(
        [h, d](const std::vector<QPointF>& contorno) {
            const QPolygonF anel(QList<QPointF>(contorno.begin(), contorno.end()));
            int dentro = 0;
            // A point with elevation zero counts as having none and is skipped. The containment
            // test is Qt's even-odd rule, the same test the recording host's pick answers with.
            for (const BrivantoPonto& p : d->points())
                if (p.cota != 0 && anel.containsPoint({p.e, p.n}, Qt::OddEvenFill))
                    ++dentro;
            // The layer is ensured before the text is added, because adding to a layer the drawing
            // does not have is logged as a contract breach (see ContractBreachesAreRecorded).
            d->ensureLayer(QStringLiteral("CONTAGEM"), Qt::yellow);
            BrivantoTexto t;
            t.texto = QString::number(dentro);
            t.camada = QStringLiteral("CONTAGEM");
            d->addTexts({t});
            // The refresh comes once, after the batch of texts, not after each entity.
            h->refreshDrawing();
            h->showStatus(QStringLiteral("Contagem — %1 pontos").arg(dentro));
        },
        [h] { h->showStatus(QStringLiteral("Contagem — cancelada")); });
}

// The grid has 5 × 5 points 10 m apart from (0, 0), at elevation 100 + x. The contour from 5 to 35
// holds the 3 × 3 grid points at 10, 20 and 30, so the count is 9. The extra point at (25, 25)
// lies inside but has elevation 0, so it would make 10 if counted.
TEST(WouldBeTool, CountsThePointsInsideTheClickedContour)
{
    RecordingHost host;
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 10, 5, 5, [](double x, double) { return 100 + x; })
        .addPoint("TERRENO", 25, 25, 0) // no elevation: not terrain
        .addClosedPolyline("CONTORNO", {{5, 5}, {35, 5}, {35, 35}, {5, 35}});

    contarPontos(&host);
    // click answers true only when it completes the pending pick; the callback runs inside this
    // call, before it returns.
    ASSERT_TRUE(host.drawing()->click({20, 20}));

    EXPECT_EQ(host.lastStatus(), QStringLiteral("Contagem — 9 pontos"));
    ASSERT_EQ(host.drawing()->textsOn("CONTAGEM").size(), 1u);
    EXPECT_EQ(host.drawing()->textsOn("CONTAGEM")[0].texto, QStringLiteral("9"));
    EXPECT_TRUE(host.drawing()->contractBreaches().isEmpty());
    // points() appears once, from inside the callback. Qt::yellow is logged in ARGB hex as
    // #ffffff00.
    EXPECT_THAT(host.log().texts(),
        ElementsAre("currentDrawing()",
            "showStatus(Contagem — clique dentro de um contorno; Esc cancela)",
            "pickClosedPolyline()", "points()", "ensureLayer(CONTAGEM, #ffffff00)", "addTexts(1)",
            "refreshDrawing()", "showStatus(Contagem — 9 pontos)"));
}

TEST(WouldBeTool, WithoutADrawingShowsTheError)
{
    RecordingHost host;
    contarPontos(&host);
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(host.errors()[0].text, QStringLiteral("Abra um desenho primeiro."));
    // The log keeps the parent argument as given, here null.
    EXPECT_EQ(host.errors()[0].parent, nullptr);
}

TEST(Picking, ClickOutsideEveryContourKeepsThePickPending)
{
    RecordingHost host;
    // A triangle added closed without repeating its first vertex; the click at (50, 50) lies
    // outside it.
    host.openDrawing().addClosedPolyline("C", {{0, 0}, {10, 0}, {10, 10}});
    contarPontos(&host);
    EXPECT_FALSE(host.drawing()->click({50, 50}));
    EXPECT_EQ(host.drawing()->pendingPick(), PickKind::ClosedPolyline);
    // cancelPick runs the tool's cancel callback, which shows the cancelled status; with nothing
    // pending, the second call answers false.
    EXPECT_TRUE(host.drawing()->cancelPick());
    EXPECT_EQ(host.drawing()->pendingPick(), PickKind::None);
    EXPECT_EQ(host.lastStatus(), QStringLiteral("Contagem — cancelada"));
    EXPECT_FALSE(host.drawing()->cancelPick());
}

// The host counts a polyline closed as the tools do, so that every contour a tool offers can be
// clicked: the end may miss the start by up to a centimetre.
TEST(Picking, AClosedPolylinePickTakesEveryRingTheToolsCountAsClosed)
{
    struct Caso {
        const char* nome;
        QPointF fim; // the last vertex of a 10 m square drawn from (0, 0)
        bool aceita;
    };
    // The end's distance from (0, 0) is 0, 0.005, 0.01 and 0.011 m. The limit of one centimetre is
    // inclusive, so 0.01 is accepted and 0.011 is not.
    const Caso casos[] = {
        {"the first vertex repeated", {0, 0}, true},
        {"five millimetres short", {0, 0.005}, true},
        {"a centimetre short", {0.01, 0}, true},
        {"eleven millimetres short", {0, 0.011}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RecordingHost host;
        RecordingDrawing& d = host.openDrawing();
        const std::vector<QPointF> anel = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, c.fim};
        // Added as an open polyline: the pick judges closedness from the vertices, not from how
        // the polyline entered the drawing.
        d.addOpenPolyline("C", anel);
        std::vector<QPointF> escolhido;
        d.pickClosedPolyline([&](const std::vector<QPointF>& v) { escolhido = v; }, [] {});
        EXPECT_EQ(d.click({5, 5}), c.aceita);
        // The callback gets the vertices exactly as drawn, the near-miss end included.
        EXPECT_EQ(escolhido, c.aceita ? anel : std::vector<QPointF>());
    }
}

// Rings nested as a tool leaves them (a platform inside the limit drawn around it later, a
// reservoir inside its property): by default the click answers the smallest ring that holds it,
// whatever the drawing order; by the rule of the last drawn, the last that holds it. Either way a
// ring on a hidden layer cannot be clicked.
TEST(Picking, AClickInsideNestedRingsAnswersTheVisibleOneTheRingRuleTakes)
{
    using host::RingRule;
    // Areas 400 m² for the platform, 1600 m² for the limit and 10 000 m² for the property, all
    // around (50, 50).
    const std::vector<QPointF> plato = {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
    const std::vector<QPointF> limite = {{30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}};
    const std::vector<QPointF> imovel = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, std::vector<QPointF>>> aneis; // in drawing order
        QStringList ocultas;
        QPointF clique;
        std::vector<QPointF> esperado; // empty: the pick stays pending
        // By default the smallest ring by area wins; LastDrawn takes the latest drawn visible ring
        // that holds the click.
        RingRule regra = RingRule::Smallest;
    };
    // (35, 50) lies inside the limit (30 to 70) but outside the platform (40 to 60). (20, 50) lies
    // outside both rings, so under LastDrawn the pick stays pending.
    const Caso casos[] = {
        {"the limit drawn after the platform", {{"PLATO", plato}, {"LIMITE", limite}}, {}, {50, 50},
            plato},
        {"the limit drawn before the platform", {{"LIMITE", limite}, {"PLATO", plato}}, {},
            {50, 50}, plato},
        {"three rings, the largest last",
            {{"PLATO", plato}, {"LIMITE", limite}, {"IMOVEL", imovel}}, {}, {50, 50}, plato},
        {"between the platform and the limit", {{"PLATO", plato}, {"LIMITE", limite}}, {}, {35, 50},
            limite},
        {"the platform's layer hidden", {{"PLATO", plato}, {"LIMITE", limite}}, {"PLATO"}, {50, 50},
            limite},
        {"every ring hidden", {{"PLATO", plato}, {"LIMITE", limite}}, {"PLATO", "LIMITE"}, {50, 50},
            {}},
        {"last drawn: the limit after the platform", {{"PLATO", plato}, {"LIMITE", limite}}, {},
            {50, 50}, limite, RingRule::LastDrawn},
        {"last drawn: the limit before the platform", {{"LIMITE", limite}, {"PLATO", plato}}, {},
            {50, 50}, plato, RingRule::LastDrawn},
        {"last drawn: three rings, the largest last",
            {{"PLATO", plato}, {"LIMITE", limite}, {"IMOVEL", imovel}}, {}, {50, 50}, imovel,
            RingRule::LastDrawn},
        {"last drawn: the last one's layer hidden",
            {{"PLATO", plato}, {"LIMITE", limite}, {"IMOVEL", imovel}}, {"IMOVEL"}, {50, 50},
            limite, RingRule::LastDrawn},
        {"last drawn: outside the last one", {{"PLATO", plato}, {"LIMITE", limite}}, {}, {20, 50},
            {}, RingRule::LastDrawn},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RecordingHost host;
        RecordingDrawing& d = host.openDrawing();
        d.setRingRule(c.regra);
        for (const auto& [camada, anel] : c.aneis)
            d.addClosedPolyline(camada, anel);
        // Layers are hidden after the rings are added; a ring on a hidden layer is never a
        // candidate, so when every ring is hidden the click finds nothing.
        for (const QString& camada : c.ocultas)
            d.setLayerVisible(camada, false);
        std::vector<QPointF> escolhido;
        d.pickClosedPolyline([&](const std::vector<QPointF>& v) { escolhido = v; }, [] {});
        // The click answers true only when a ring was taken, and then the pending pick clears to
        // None; otherwise it stays ClosedPolyline.
        EXPECT_EQ(d.click(c.clique), !c.esperado.empty());
        EXPECT_EQ(escolhido, c.esperado);
        EXPECT_EQ(d.pendingPick(), c.esperado.empty() ? PickKind::ClosedPolyline : PickKind::None);
    }
}

// A ring at survey coordinates whose south edge rises 5 µm over 100 m, less than Qt's fuzzy
// compare tells from level at a northing of 7.5·10⁶ (about 7.5 µm): QPolygonF::containsPoint, the
// tools' test of a point in a contour, leaves that edge out, and the pick answers as it does.
//
//   D(500000, 7500100) ─────────── C(500100, 7500100)
//   │                                               │
//   A(500000, 7500000) ───────── B(500100, 7500000.000005)
TEST(Picking, AClickBesideANearlyLevelEdgeAtSurveyNorthingsAnswersAsTheToolsTest)
{
    const std::vector<QPointF> anel = {{500000, 7500000}, {500100, 7500000.000005},
        {500100, 7500100}, {500000, 7500100}, {500000, 7500000}};
    const QPolygonF dasFerramentas(QList<QPointF>(anel.begin(), anel.end()));
    struct Caso {
        const char* nome;
        QPointF clique;
        bool dentro;
    };
    const Caso casos[] = {
        {"well inside", {500050, 7500050}, true},
        {"a micrometre up, above the edge", {500010, 7500000.000001}, true},
        {"a micrometre up, below the edge that Qt leaves out", {500050, 7500000.000001}, true},
        {"on the northing of its south-west corner", {500050, 7500000}, true},
        {"on the northing of its north edge", {500050, 7500100}, false},
        {"a tenth of a metre south of the ring", {500050, 7499999.9}, false},
    };
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    // One drawing serves every case. A case that misses leaves its pick pending, and the next
    // pickClosedPolyline cancels it first through its empty cancel callback.
    d.addClosedPolyline("C", anel);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(dasFerramentas.containsPoint(c.clique, Qt::OddEvenFill), c.dentro);
        std::vector<QPointF> escolhido;
        d.pickClosedPolyline([&](const std::vector<QPointF>& v) { escolhido = v; }, [] {});
        EXPECT_EQ(d.click(c.clique), c.dentro);
        EXPECT_EQ(escolhido, c.dentro ? anel : std::vector<QPointF>());
    }
}

// Two rings of one area, one over the other: the one drawn last is on top.
TEST(Picking, OfTwoEqualRingsTheLastDrawnIsPicked)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    const std::vector<QPointF> primeiro = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // Both rings cover the same square in opposite directions, so their areas tie under the
    // smallest-ring rule; the later one, "B", is taken.
    const std::vector<QPointF> segundo = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    d.addClosedPolyline("A", primeiro).addClosedPolyline("B", segundo);
    std::vector<QPointF> escolhido;
    d.pickClosedPolyline([&](const std::vector<QPointF>& v) { escolhido = v; }, [] {});
    ASSERT_TRUE(d.click({5, 5}));
    EXPECT_EQ(escolhido, segundo);
}

TEST(Picking, ANewPickCancelsThePendingOneFirstAndNothingCallsBackDuringThePick)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    std::vector<QString> events;
    d.pickPoint([&](const QPointF&) { events.push_back("first picked"); },
        [&] { events.push_back("first cancelled"); });
    // Starting a pick calls neither callback.
    EXPECT_TRUE(events.empty());
    d.pickPoint([&](const QPointF& p) { events.push_back(QStringLiteral("second %1").arg(p.x())); },
        [&] { events.push_back("second cancelled"); });
    // The pending pick is cancelled while the second pick starts, before anything else happens.
    EXPECT_THAT(events, ElementsAre("first cancelled"));
    EXPECT_TRUE(d.click({7, 1}));
    // p.x() is 7.0, which QString::arg writes as "7".
    EXPECT_THAT(events, ElementsAre("first cancelled", "second 7"));
    EXPECT_EQ(d.pendingPick(), PickKind::None);
}

TEST(Picking, ACallbackMayStartTheNextPick)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    int picks = 0;
    // next refers to itself by reference, so each answered pick starts the following one from
    // inside its callback. After the first two clicks a new pick must be pending when click
    // returns; the third callback starts none, so nothing is left pending.
    std::function<void()> next = [&] {
        d.pickPoint(
            [&](const QPointF&) {
                if (++picks < 3)
                    next();
            },
            [] {});
    };
    next();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(d.click({0, 0}));
    EXPECT_EQ(picks, 3);
    EXPECT_EQ(d.pendingPick(), PickKind::None);
}

TEST(Picking, PolylinePickAnswersTheNearestPolylineWithinTolerance)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    d.addOpenPolyline("EIXO", {{0, 0}, {100, 0}}).addOpenPolyline("OUTRO", {{0, 3}, {100, 3}});
    std::vector<QPointF> got;
    d.pickPolyline([&](const std::vector<QPointF>& v) { got = v; }, [] {});
    // Within a tolerance of 2: (50, 10) is 10 m from EIXO and 7 m from OUTRO, so the click misses
    // both. (50, 2.5) is 2.5 m from EIXO and 0.5 m from OUTRO, so only OUTRO qualifies.
    EXPECT_FALSE(d.click({50, 10}, 2.0));
    EXPECT_TRUE(d.click({50, 2.5}, 2.0));
    EXPECT_THAT(got, ElementsAre(QPointF(0, 3), QPointF(100, 3)));
}

TEST(Drawing, APointListComesInWithItsLayersAndRunningNumbers)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    d.addPoint("A", 0, 0, 1);
    // Each entry ends with its layer. An empty name takes the point's running position in the
    // whole drawing, counting named points too: "1" from addPoint, then "2", "x" kept, and "4".
    // New layers appear in first-use order and are visible.
    d.addPointList({{"", 1, 1, 2, "B"}, {"x", 2, 2, 3, "A"}, {"", 3, 3, 4, "C"}});
    EXPECT_THAT(d.layers(), ElementsAre("A", "B", "C"));
    std::vector<QString> names;
    for (const BrivantoPonto& p : d.pointEntities())
        names.push_back(p.nome);
    EXPECT_THAT(names, ElementsAre("1", "2", "x", "4"));
    EXPECT_TRUE(d.isLayerVisible("C"));
}

TEST(Drawing, ClearLayerRemovesEveryKindOfEntityOnThatLayerOnly)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    d.addPoint("A", 1, 1, 5)
        .addPoint("B", 2, 2, 6)
        .addClosedPolyline("A", {{0, 0}, {1, 0}, {1, 1}});
    BrivantoTexto t;
    t.camada = "A";
    d.addTexts({t});
    BrivantoMarco m;
    m.camada = "A";
    d.addPoints({m});
    d.addImage(QImage(2, 2, QImage::Format_ARGB32), {0, 0}, 2, 2, "A");
    // Five entities on "A": a point, a polyline, a text, a marker and an image; the point on "B"
    // is not counted.
    EXPECT_EQ(d.entityCount("A"), 5);

    d.clearLayer("A");
    EXPECT_EQ(d.entityCount("A"), 0);
    EXPECT_EQ(d.entityCount("B"), 1);
    // clearLayer empties the layer but keeps it in the layer list.
    EXPECT_TRUE(d.layers().contains("A"));
}

TEST(Drawing, PointsIncludeMarkersAndAreAFreshCopy)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    d.addPoint("T", 1, 2, 3, "P1");
    d.ensureLayer("M", Qt::red);
    BrivantoMarco m;
    m.nome = "E1";
    m.e = 4;
    m.n = 5;
    m.cota = 6;
    m.camada = "M";
    d.addPoints({m});

    // points() returns plain points and markers together in the order they were added, the marker
    // carrying its name and layer.
    std::vector<BrivantoPonto> pts = d.points();
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].nome, "E1");
    EXPECT_EQ(pts[1].camada, "M");
    // The vector is a copy: changing it leaves the drawing's elevation at 3.
    pts[0].cota = 99;
    EXPECT_EQ(d.points()[0].cota, 3);
}

TEST(Drawing, ContractBreachesAreRecorded)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    d.clearLayer("NUNCA LISTADA");
    BrivantoLinha l;
    l.camada = "SEM CAMADA";
    d.addPolylines({l});
    // Writing to or clearing a layer that was never created is not an error at the call; it is
    // recorded with the call's name and the layer, in call order.
    EXPECT_THAT(d.contractBreaches(),
        ElementsAre("clearLayer on missing layer \"NUNCA LISTADA\"",
            "addPolylines on missing layer \"SEM CAMADA\""));
}

// The desktop host reads no log: its drawing, on a log that keeps nothing, still holds every
// entity it is given, while the log stays empty however long the session.
TEST(Drawing, OnALogThatKeepsNothingTheDrawingStillHoldsItsEntities)
{
    // A drawing can stand on a log alone, without a host; false makes the log keep no calls.
    host::CallLog log(false);
    RecordingDrawing d(log);
    d.ensureLayer("L", Qt::red);
    std::vector<BrivantoLinha> linhas(1000, BrivantoLinha{{{0, 0}, {1, 1}}, "L", Qt::red, 1});
    d.addPolylines(linhas);
    d.addTexts({BrivantoTexto{"T", {0, 0}, 1, 0, "L", Qt::red, 0, 0}});
    d.points();
    EXPECT_EQ(d.polylinesOn("L").size(), 1000u);
    EXPECT_EQ(d.textsOn("L").size(), 1u);
    EXPECT_TRUE(d.contractBreaches().isEmpty());
    EXPECT_TRUE(log.calls().empty());
}

TEST(Drawing, LayersAreComparedExactly)
{
    RecordingHost host;
    RecordingDrawing& d = host.openDrawing();
    d.addLayer("Terreno", false);
    EXPECT_FALSE(d.isLayerVisible("Terreno"));
    // Layer names match case-sensitively: "TERRENO" is not "Terreno", so it reads as not visible
    // and layer() gives null.
    EXPECT_FALSE(d.isLayerVisible("TERRENO"));
    EXPECT_EQ(d.layer("TERRENO"), nullptr);
    // A key never stored reads back empty.
    EXPECT_TRUE(d.storedObject("topoPerfil").isEmpty());
}

// A table waits for its place as in the desktop host; the prompt shown while it waits goes once
// it is placed or cancelled, and a text shown before it stays.
TEST(Host, ATablePromptGoesOnceTheTableIsPlacedOrCancelled)
{
    const QString kPrompt = "Corte e Aterro — clique no desenho para posicionar o quadro";
    for (const bool colocar : {true, false}) {
        SCOPED_TRACE(colocar ? "placed" : "cancelled");
        RecordingHost host;
        RecordingDrawing& d = host.openDrawing();
        // With no table waiting, placing and cancelling both answer false and change nothing.
        EXPECT_FALSE(d.placeTable({1, 2}));
        EXPECT_FALSE(d.cancelTable());
        host.showStatus("Corte e Aterro — mapa desenhado");

        d.insertTable("QUADRO", {"A"}, {{"1"}}, 1.0);
        EXPECT_TRUE(d.tableWaiting());
        // insertTable itself leaves the status as it was; only a prompt shown after it is cleared.
        EXPECT_EQ(host.currentStatus(), "Corte e Aterro — mapa desenhado");
        host.showStatus(kPrompt);
        EXPECT_EQ(host.currentStatus(), kPrompt);
        EXPECT_TRUE(colocar ? d.placeTable({1, 2}) : d.cancelTable());
        EXPECT_FALSE(d.tableWaiting());
        // currentStatus is what shows now, while lastStatus is read from the log, so the prompt
        // stays there after the status clears.
        EXPECT_EQ(host.currentStatus(), "");
        EXPECT_EQ(host.lastStatus(), kPrompt); // what was shown, as the log keeps it
        ASSERT_EQ(d.placedTables().size(), colocar ? 1u : 0u);
        if (colocar) {
            EXPECT_EQ(d.placedTables()[0].table, 0u);
            EXPECT_EQ(d.placedTables()[0].at, QPointF(1, 2));
        }
        // tables() keeps every inserted table, cancelled ones too; placedTables() indexes into it.
        EXPECT_EQ(d.tables().size(), 1u);

        // A table done with no prompt leaves the status alone.
        host.showStatus("Corte e Aterro — 3 estacas");
        d.insertTable("QUADRO", {"A"}, {{"1"}}, 1.0);
        EXPECT_TRUE(d.cancelTable());
        // The status shown before this table was inserted survives its cancellation.
        EXPECT_EQ(host.currentStatus(), "Corte e Aterro — 3 estacas");
    }
}

TEST(Host, SaveDialogAnswersFromTheQueueThenCancels)
{
    RecordingHost host;
    host.answerSaveWith("/tmp/a.xlsx");
    EXPECT_EQ(host.askSaveFileName(nullptr, "Salvar", "a.xlsx", "*.xlsx"), "/tmp/a.xlsx");
    // The queue held one answer; once it is empty, the dialog answers the empty path of a cancel.
    EXPECT_EQ(host.askSaveFileName(nullptr, "Salvar", "b.xlsx", "*.xlsx"), "");
    EXPECT_EQ(host.log().count("askSaveFileName"), 2);
    EXPECT_THAT(
        host.log().last("askSaveFileName"), ElementsAre("null", "Salvar", "b.xlsx", "*.xlsx"));
}

TEST(Host, CommandsRunByAnyAliasAndIconsRender)
{
    RecordingHost host;
    int runs = 0;
    host.registerCommand({"VOLRAPIDO", "PILHA"}, "Volume Rápido", "…", [&] { ++runs; });
    host.registerIcon(
        "quadrado", [](QPainter& p, const QColor& c) { p.fillRect(10, 10, 20, 20, c); });
    EXPECT_TRUE(host.type("PILHA"));
    EXPECT_TRUE(host.type("VOLRAPIDO"));
    // Aliases match case-sensitively, so "pilha" runs nothing and runs stays at 2.
    EXPECT_FALSE(host.type("pilha"));
    EXPECT_EQ(runs, 2);
    // At 80 px the 40-unit square scales by 2, so the fill covers pixels 20 to 60: (40, 40) is red
    // and (5, 5) stays transparent. An unknown name renders a null image.
    const QImage icon = host.renderIcon("quadrado", Qt::red, 80);
    EXPECT_EQ(icon.pixelColor(40, 40), QColor(Qt::red));
    EXPECT_EQ(icon.pixelColor(5, 5).alpha(), 0);
    EXPECT_TRUE(host.renderIcon("nenhum", Qt::red).isNull());
}

TEST(Host, ShowToolDialogShowsItAndForgetsItWhenDeleted)
{
    RecordingHost host;
    auto* dialog = new QDialog(host.mainWindow());
    dialog->setObjectName("topoTesteDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    host.showToolDialog(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(host.lastDialog(), dialog);
    dialog->close();
    // WA_DeleteOnClose only posts the deletion, so the test delivers it here before asking; after
    // that, lastDialog answers null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.lastDialog(), nullptr);
    EXPECT_THAT(host.log().last("showToolDialog"), ElementsAre("topoTesteDialog"));
}

} // namespace
