// The stake-out targets without a dialog: the points of the checked layers, the vertices of a
// polyline named after the points on them, and the stations of the stored road axis, read from
// a hostile drawing as calmly as from a good one.

#include "LocacaoAlvos.h"
#include "TopoCalculo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using LocacaoAlvos::Alvos;
using ::testing::ElementsAre;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

BrivantoPonto ponto(const QString& nome, double e, double n, double cota = 0.0,
    const QString& camada = QStringLiteral("PONTOS"))
{
    BrivantoPonto p;
    p.nome = nome;
    p.e = e;
    p.n = n;
    p.cota = cota;
    p.camada = camada;
    return p;
}

QStringList nomes(const Alvos& a)
{
    QStringList n;
    for (const Locacao::Alvo& alvo : a.alvos)
        n << alvo.nome;
    return n;
}

QJsonArray xy(double x, double y)
{
    return QJsonArray{x, y};
}

QJsonObject pvi(double d, double z, double L = 0.0)
{
    return QJsonObject{{"d", d}, {"z", z}, {"L", L}};
}

// ---------------------------------------------------------------------------------------------
// Points of the checked layers

TEST(LocacaoAlvosCamadas, PointsOfTheCheckedLayersInTheirOrderWithValidElevationsOnly)
{
    const std::vector<BrivantoPonto> pontos = {
        ponto("A", 1, 2, 101.5, "MARCOS"),
        ponto("B", 3, 4, 0.0, "MARCOS"),
        ponto("C", 5, 6, 99, "OUTRA"),
        ponto("D", 7, 8, kNaN, "MARCOS"),
        ponto("E", 9, 10, kInf, "MARCOS"),
    };
    const Alvos a = LocacaoAlvos::dasCamadas(pontos, {"MARCOS"});
    EXPECT_THAT(nomes(a), ElementsAre("A", "B", "D", "E"));
    ASSERT_EQ(a.alvos.size(), 4u);
    EXPECT_EQ(a.alvos[0].pos, QPointF(1, 2));
    EXPECT_TRUE(a.alvos[0].temCota);
    EXPECT_EQ(a.alvos[0].cota, 101.5);
    // No elevation (0), and elevations that are not numbers: none, and 0 in the record.
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(a.alvos[i].nome.toStdString());
        EXPECT_FALSE(a.alvos[i].temCota);
        EXPECT_EQ(a.alvos[i].cota, 0.0);
    }
    EXPECT_EQ(a.descricao, QStringLiteral("4 ponto(s) nas camadas marcadas"));

    // Layer names compare exactly.
    const Alvos nenhum = LocacaoAlvos::dasCamadas(pontos, {"marcos"});
    EXPECT_TRUE(nenhum.alvos.empty());
    EXPECT_EQ(nenhum.descricao, QStringLiteral("0 ponto(s) nas camadas marcadas"));
    EXPECT_TRUE(LocacaoAlvos::dasCamadas(pontos, {}).alvos.empty());

    // Counted without the targets, the description is the same.
    for (const QStringList& camadas :
        {QStringList{"MARCOS"}, QStringList{"MARCOS", "OUTRA"}, QStringList{"marcos"}}) {
        SCOPED_TRACE(camadas.join(',').toStdString());
        EXPECT_EQ(LocacaoAlvos::descricaoDasCamadas(pontos, camadas),
            LocacaoAlvos::dasCamadas(pontos, camadas).descricao);
    }
}

// ---------------------------------------------------------------------------------------------
// Vertices of a polyline

TEST(LocacaoAlvosPolilinha, NamesVerticesAfterThePointsOnThem)
{
    // The second vertex carries P (its elevation comes along, the position stays the vertex's);
    // the third carries nothing and is named by its own number.
    const std::vector<BrivantoPonto> pontos = {ponto("P", 10.005, 0, 812.25)};
    const Alvos a = LocacaoAlvos::daPolilinha(pontos, {{0, 0}, {10, 0}, {20, 0}});
    EXPECT_THAT(nomes(a), ElementsAre("V1", "P", "V3"));
    ASSERT_EQ(a.alvos.size(), 3u);
    EXPECT_EQ(a.alvos[1].pos, QPointF(10, 0));
    EXPECT_TRUE(a.alvos[1].temCota);
    EXPECT_EQ(a.alvos[1].cota, 812.25);
    EXPECT_FALSE(a.alvos[2].temCota);
    EXPECT_EQ(a.descricao,
        QStringLiteral(
            "3 vértice(s) da polilinha — com nome do ponto quando há ponto cadastrado no vértice"));
}

TEST(LocacaoAlvosPolilinha, VerticesTable)
{
    struct Caso {
        const char* nome;
        std::vector<BrivantoPonto> pontos;
        std::vector<QPointF> vertices;
        QStringList esperados;
    };
    const std::vector<Caso> casos = {
        {"closed ring of five vertices: the repeat goes", {},
            {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {"V1", "V2", "V3", "V4"}},
        {"closing vertex within 0.01 of the first also goes", {},
            {{0, 0}, {10, 0}, {10, 10}, {0.005, 0}}, {"V1", "V2", "V3"}},
        {"two vertices on one spot are both kept", {}, {{5, 5}, {5, 5}}, {"V1", "V2"}},
        {"a point exactly 0.01 away names the vertex", {ponto("A", 0.01, 0)}, {{0, 0}, {9, 9}},
            {"A", "V2"}},
        {"0.011 away it does not", {ponto("A", 0.011, 0)}, {{0, 0}, {9, 9}}, {"V1", "V2"}},
        {"the nearest of two points wins", {ponto("LONGE", 0.008, 0), ponto("PERTO", 0, 0.002)},
            {{0, 0}}, {"PERTO"}},
        {"of equally near points the later", {ponto("A", 0.005, 0), ponto("B", -0.005, 0)},
            {{0, 0}}, {"B"}},
        {"a point that is not finite names nothing", {ponto("NAN", kNaN, 0), ponto("INF", kInf, 0)},
            {{0, 0}}, {"V1"}},
        {"a vertex that is not finite keeps its number", {ponto("A", 0, 0)}, {{kNaN, 0}, {0, 0}},
            {"V1", "A"}},
        {"survey magnitudes", {ponto("M1", 702345.123, 7401234.567)},
            {{702345.127, 7401234.561}, {702345.2, 7401234.567}}, {"M1", "V2"}},
        {"coordinates far past any survey still match exactly",
            {ponto("ALEM", 1e300, -1e300), ponto("PERTO", 4.5e13, 0)},
            {{1e300, -1e300}, {4.5e13 + 0.0078125, 0}}, {"ALEM", "PERTO"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nomes(LocacaoAlvos::daPolilinha(c.pontos, c.vertices)), c.esperados);
    }
}

TEST(LocacaoAlvosPolilinha, NotPickedYetAsksForIt)
{
    const Alvos a = LocacaoAlvos::daPolilinha({ponto("A", 0, 0)}, {});
    EXPECT_TRUE(a.alvos.empty());
    EXPECT_EQ(a.descricao,
        QStringLiteral("Clique em <b>Escolher a polilinha</b> (lote, plataforma, divisa)."));
}

// The binned search against the plain scan of every point: a dense cloud at survey magnitudes,
// with vertices dropped on points at offsets that straddle the snap distance and across cell
// edges, duplicates and ties included.
TEST(LocacaoAlvosPolilinha, BinnedSearchAgreesWithTheFullScan)
{
    QRandomGenerator gerador(20260515);
    const auto uniforme
        = [&](double a, double b) { return a + (b - a) * gerador.generateDouble(); };
    std::vector<BrivantoPonto> pontos;
    for (int i = 0; i < 4000; ++i)
        pontos.push_back(ponto(QString::number(i), uniforme(702300, 702301),
            uniforme(7401200, 7401201), uniforme(800, 900)));
    pontos.push_back(pontos[17]); // the same spot twice: the later wins
    pontos.back().nome = QStringLiteral("DUPLICADO");

    std::vector<QPointF> vertices;
    for (int i = 0; i < 3000; ++i) {
        const BrivantoPonto& alvo = pontos[size_t(gerador.bounded(int(pontos.size())))];
        const double r = uniforme(0, 0.013);
        const double a = uniforme(0, 2 * kPi);
        vertices.emplace_back(alvo.e + r * std::cos(a), alvo.n + r * std::sin(a));
    }
    vertices.emplace_back(pontos[17].e, pontos[17].n);
    const Alvos a = LocacaoAlvos::daPolilinha(pontos, vertices);
    ASSERT_EQ(a.alvos.size(), vertices.size());
    int comNome = 0;
    for (size_t k = 0; k < vertices.size(); ++k) {
        const std::ptrdiff_t i
            = LocacaoAlvos::pontoMaisPerto(pontos, vertices[k], LocacaoAlvos::kDistanciaDoVertice);
        const QString esperado = i >= 0 ? pontos[size_t(i)].nome : QStringLiteral("V%1").arg(k + 1);
        if (a.alvos[k].nome != esperado) {
            ADD_FAILURE() << "vertex " << k << ": " << a.alvos[k].nome.toStdString() << " not "
                          << esperado.toStdString();
            break;
        }
        comNome += i >= 0;
    }
    EXPECT_EQ(a.alvos.back().nome, QStringLiteral("DUPLICADO"));
    // Both outcomes occur, so the comparison means something.
    EXPECT_GT(comNome, 1000);
    EXPECT_LT(comNome, 2900);
}

TEST(LocacaoAlvos, PointNearestAClickWithinTheRadius)
{
    const std::vector<BrivantoPonto> pontos
        = {ponto("A", 0, 0), ponto("B", 3, 4), ponto("C", -3, -4), ponto("D", kNaN, 0)};
    EXPECT_EQ(LocacaoAlvos::pontoMaisPerto(pontos, {0.1, 0}, 5.0), 0);
    // 5 m from both B and C: the later, and neither within 4.9 m.
    const std::vector<BrivantoPonto> bc = {pontos[1], pontos[2]};
    EXPECT_EQ(LocacaoAlvos::pontoMaisPerto(bc, {0, 0}, 5.0), 1);
    EXPECT_EQ(LocacaoAlvos::pontoMaisPerto(bc, {0, 0}, 4.9), -1);
    EXPECT_EQ(LocacaoAlvos::pontoMaisPerto(pontos, {100, 100}, 5.0), -1);
    EXPECT_EQ(LocacaoAlvos::pontoMaisPerto(pontos, {kNaN, kNaN}, 5.0), -1);
}

// ---------------------------------------------------------------------------------------------
// Stations of the stored road axis

// The worked axis: east from (0, 0) to the PI (100, 0), then north to (100, 100), with a radius
// of 50 m at the PI: a 90° left curve with T = 50, the PC at 50 m, (50, 0), and the arc of
// 25π ≈ 78.54 m about (50, 50) to the PT at 128.54 m, (100, 50); 178.54 m in all. Its grade
// rises 4 % from 100 m at 0 to the PVI at 100 m, 104 m, and falls 5 % to 100 m at 180 m, with a
// vertical curve of 40 m from 80 to 120 m. The PVIs are stored out of order.
QJsonObject eixoTrabalhado()
{
    return QJsonObject{
        {"eixo", QJsonArray{xy(0, 0), xy(100, 0), xy(100, 100)}},
        {"raios", QJsonArray{0, 50, 0}},
        {"pvis", QJsonArray{pvi(180, 100), pvi(0, 100), pvi(100, 104, 40)}},
        {"esp", 20},
        {"outro", "ignored"},
    };
}

struct Estaca {
    const char16_t* nome;
    QPointF pos;
    double greide;
};

// The stations of the worked axis and their grade elevations, by hand.
std::vector<Estaca> estacasTrabalhadas()
{
    const double arco = 25.0 * kPi;
    const double pt = 50.0 + arco;
    const auto noArco = [](double s) {
        const double a = (s - 50.0) / 50.0; // radians turned from the PC
        return QPointF(50.0 + 50.0 * std::sin(a), 50.0 - 50.0 * std::cos(a));
    };
    // Within the vertical curve: z = 104 − 40·0.04/2 + 0.04·t − 0.09/80·t², t from 80 m.
    const auto curva = [](double d) {
        const double t = d - 80.0;
        return 104.0 - 0.8 + 0.04 * t - 0.09 / 80.0 * t * t;
    };
    return {
        {u"E0", {0, 0}, 100.0},
        {u"E1", {20, 0}, 100.8},
        {u"E2", {40, 0}, 101.6},
        {u"E2+10,00 (PC1)", {50, 0}, 102.0},
        {u"E3", noArco(60), 102.4},
        {u"E4", noArco(80), 103.2},
        {u"E5", noArco(100), curva(100)}, // 103.55
        {u"E6", noArco(120), 103.0},
        {u"E6+8,54 (PT1)", {100, 50}, 104.0 - 0.05 * (pt - 100.0)},
        {u"E7", {100, 50 + 140 - pt}, 104.0 - 0.05 * 40.0},
        {u"E8", {100, 50 + 160 - pt}, 104.0 - 0.05 * 60.0},
        {u"E8+18,54", {100, 100}, 104.0 - 0.05 * (pt + 50.0 - 100.0)},
    };
}

TEST(LocacaoAlvosEixo, WorkedAxisWithItsCurveTagsAndGradeElevations)
{
    const Alvos a = LocacaoAlvos::doEixo(eixoTrabalhado());
    const std::vector<Estaca> esperadas = estacasTrabalhadas();
    ASSERT_EQ(a.alvos.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        const Locacao::Alvo& alvo = a.alvos[i];
        SCOPED_TRACE(alvo.nome.toStdString());
        EXPECT_EQ(alvo.nome, QString::fromUtf16(esperadas[i].nome));
        EXPECT_NEAR(alvo.pos.x(), esperadas[i].pos.x(), 1e-9);
        EXPECT_NEAR(alvo.pos.y(), esperadas[i].pos.y(), 1e-9);
        EXPECT_TRUE(alvo.temCota);
        EXPECT_NEAR(alvo.cota, esperadas[i].greide, 1e-9);
    }
    EXPECT_EQ(a.descricao,
        QStringLiteral("12 estacas do eixo de 178,54 m — Δ cota até a cota do greide"));
}

TEST(LocacaoAlvosEixo, StoredMembersTable)
{
    const QJsonArray reta{xy(0, 0), xy(245.3, 0)};
    struct Caso {
        const char* nome;
        QJsonObject perfil;
        size_t estacas;
        const char16_t* ultima;
        const char16_t* descricao;
    };
    const std::vector<Caso> casos = {
        {"no stored object", {}, 0, nullptr,
            u"Não há eixo: monte-o em Topografia > Perfil, Greide e Seções."},
        {"one vertex only", {{"eixo", QJsonArray{xy(5, 5)}}}, 0, nullptr,
            u"Não há eixo: monte-o em Topografia > Perfil, Greide e Seções."},
        {"interval absent: 20 m", {{"eixo", reta}}, 14, u"E12+5,30",
            u"14 estacas do eixo de 245,30 m (sem greide: sem Δ cota)"},
        {"interval given as text: 20 m", {{"eixo", reta}, {"esp", "10"}}, 14, u"E12+5,30",
            u"14 estacas do eixo de 245,30 m (sem greide: sem Δ cota)"},
        {"interval not finite: 20 m", {{"eixo", reta}, {"esp", kNaN}}, 14, u"E12+5,30",
            u"14 estacas do eixo de 245,30 m (sem greide: sem Δ cota)"},
        {"interval of 50 m", {{"eixo", reta}, {"esp", 50}}, 6, u"E4+45,30",
            u"6 estacas do eixo de 245,30 m (sem greide: sem Δ cota)"},
        {"a single PVI gives no grade", {{"eixo", reta}, {"pvis", QJsonArray{pvi(0, 100)}}}, 14,
            u"E12+5,30", u"14 estacas do eixo de 245,30 m (sem greide: sem Δ cota)"},
        {"vertices that are not arrays stand at the origin", {{"eixo", QJsonArray{"x", xy(0, 30)}}},
            3, u"E1+10,00", u"3 estacas do eixo de 30,00 m (sem greide: sem Δ cota)"},
        {"coordinates that are text or not finite are 0",
            {{"eixo", QJsonArray{QJsonArray{"9", kInf}, QJsonArray{40}}}}, 3, u"E2",
            u"3 estacas do eixo de 40,00 m (sem greide: sem Δ cota)"},
        {"eixo not an array", {{"eixo", "0,0;100,0"}}, 0, nullptr,
            u"Não há eixo: monte-o em Topografia > Perfil, Greide e Seções."},
        {"an axis too long for a double", {{"eixo", QJsonArray{xy(-1e308, 0), xy(1e308, 0)}}}, 0,
            nullptr, u"Não há eixo: monte-o em Topografia > Perfil, Greide e Seções."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Alvos a = LocacaoAlvos::doEixo(c.perfil);
        EXPECT_EQ(a.alvos.size(), c.estacas);
        if (c.ultima && !a.alvos.empty()) {
            EXPECT_EQ(a.alvos.back().nome, QString::fromUtf16(c.ultima));
        }
        for (const Locacao::Alvo& alvo : a.alvos)
            EXPECT_FALSE(alvo.temCota) << alvo.nome.toStdString();
        EXPECT_EQ(a.descricao, QString::fromUtf16(c.descricao));
    }
}

TEST(LocacaoAlvosEixo, MalformedPvisAndRadiiReadAsZero)
{
    // Radius text, NaN and infinity are no radius: the axis runs round the corner with no curve.
    const QJsonArray canto{xy(0, 0), xy(100, 0), xy(100, 100)};
    for (const QJsonValue& raio : {QJsonValue("50"), QJsonValue(kNaN), QJsonValue(kInf)}) {
        const Alvos a = LocacaoAlvos::doEixo(
            {{"eixo", canto}, {"raios", QJsonArray{0, raio, 0}}, {"esp", 50}});
        EXPECT_THAT(nomes(a), ElementsAre("E0", "E1", "E2", "E3", "E4"));
    }

    // A PVI that is not an object stands at (0, 0); a member that is text or not finite is 0.
    // Sorted: (0, 0), (0, 0), (100, 10): the grade runs from 0 at 0 m to 10 m at 100 m.
    const QJsonObject perfil{{"eixo", QJsonArray{xy(0, 0), xy(100, 0)}},
        {"pvis", QJsonArray{pvi(100, 10), "pvi", QJsonObject{{"d", "50"}, {"z", kNaN}}}},
        {"esp", 25}};
    const Alvos a = LocacaoAlvos::doEixo(perfil);
    ASSERT_EQ(a.alvos.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(a.alvos[i].temCota);
        EXPECT_NEAR(a.alvos[i].cota, 2.5 * double(i), 1e-12);
    }

    const LocacaoAlvos::PerfilGuardado lido = LocacaoAlvos::lerPerfil(perfil);
    ASSERT_EQ(lido.pvis.size(), 3u);
    EXPECT_EQ(lido.pvis[2].d, 100);
    EXPECT_EQ(lido.intervalo, 25);
}

// A stored interval that would give more stations than anyone sets out, or than the road code
// lists, gives none at once, and says why; one of 0 or less leaves the curve points alone, and
// says why when there are none.
TEST(LocacaoAlvosEixo, HostileIntervalsGivePromptAnswers)
{
    const QString linha = QStringLiteral("%1 estacas do eixo de %2 m%3");
    const QString comGreide = QStringLiteral(" — Δ cota até a cota do greide");
    const QString semGreide = QStringLiteral(" (sem greide: sem Δ cota)");
    const QString demais = QStringLiteral(
        "<br><span style='color:#e53935'>Nenhuma estaca: o intervalo guardado no eixo daria mais "
        "de 100.000 estacas, o limite da locação.</span>");
    const QString naoPositivo
        = QStringLiteral("<br><span style='color:#e53935'>Nenhuma estaca: o intervalo guardado no "
                         "eixo não é positivo.</span>");
    const QJsonObject reta{{"eixo", QJsonArray{xy(0, 0), xy(2000, 0)}}};
    struct Caso {
        const char* nome;
        QJsonObject perfil;
        double intervalo;
        QStringList esperados;
        QString descricao;
    };
    const std::vector<Caso> casos = {
        {"a millimetre: 178,540 stations", eixoTrabalhado(), 0.001, {},
            linha.arg("0", "178,54", comGreide) + demais},
        {"a nanometre", eixoTrabalhado(), 1e-9, {}, linha.arg("0", "178,54", comGreide) + demais},
        {"the smallest double", eixoTrabalhado(), std::numeric_limits<double>::denorm_min(), {},
            linha.arg("0", "178,54", comGreide) + demais},
        {"a centimetre on 2 km: 200,001 stations", reta, 0.01, {},
            linha.arg("0", "2.000,00", semGreide) + demais},
        {"zero: the curve points", eixoTrabalhado(), 0.0, {"E50,00 (PC1)", "E128,54 (PT1)"},
            linha.arg("2", "178,54", comGreide)},
        {"negative: the curve points", eixoTrabalhado(), -20.0, {"E50,00 (PC1)", "E128,54 (PT1)"},
            linha.arg("2", "178,54", comGreide)},
        {"zero on a straight axis: nothing", reta, 0.0, {},
            linha.arg("0", "2.000,00", semGreide) + naoPositivo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QJsonObject perfil = c.perfil;
        perfil["esp"] = c.intervalo;
        const Alvos a = LocacaoAlvos::doEixo(perfil);
        EXPECT_EQ(nomes(a), c.esperados);
        EXPECT_EQ(a.descricao, c.descricao);
    }

    // At the bound the stations are all there: 0, 0.125, ... 12,499.75 and the end; and nothing
    // is said of the bound.
    QJsonObject longo{{"eixo", QJsonArray{xy(0, 0), xy(12499.8, 0)}}, {"esp", 0.125}};
    const Alvos noLimite = LocacaoAlvos::doEixo(longo);
    EXPECT_EQ(noLimite.alvos.size(), LocacaoAlvos::kMaxEstacas);
    EXPECT_FALSE(noLimite.descricao.contains(QStringLiteral("Nenhuma")));
    longo["eixo"] = QJsonArray{xy(0, 0), xy(12500.1, 0)};
    const Alvos alem = LocacaoAlvos::doEixo(longo);
    EXPECT_TRUE(alem.alvos.empty());
    EXPECT_TRUE(alem.descricao.endsWith(demais));
}

TEST(LocacaoAlvos, SourceByTheComboIndex)
{
    const std::vector<BrivantoPonto> pontos = {ponto("A", 1, 1)};
    const std::vector<QPointF> polilinha = {{1, 1}, {2, 2}};
    const QJsonObject perfil = eixoTrabalhado();
    EXPECT_THAT(nomes(LocacaoAlvos::montarAlvos(0, pontos, {"PONTOS"}, polilinha, perfil)),
        ElementsAre("A"));
    EXPECT_THAT(nomes(LocacaoAlvos::montarAlvos(1, pontos, {"PONTOS"}, polilinha, perfil)),
        ElementsAre("A", "V2"));
    for (const int fonte : {2, 3, -1})
        EXPECT_EQ(
            LocacaoAlvos::montarAlvos(fonte, pontos, {"PONTOS"}, polilinha, perfil).alvos.size(),
            12u);
}

} // namespace
