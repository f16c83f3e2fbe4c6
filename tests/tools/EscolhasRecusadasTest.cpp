// Picks that cannot give a tool what it needs say why, through the host's warning over the
// dialog, and leave the dialog as it was: a drawing with nothing to pick starts no pick, and an
// outline without area (a polyline drawn back over itself, a sliver) or one that crosses itself
// is refused. A map's clip area that crosses itself is refused in the dialog's summary.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "ApoioMapas.h"
#include "ApoioTerraplenagem.h"
#include "ComumDialogos.h"
#include "RecordingHost.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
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
// The rule: no two edges meet but neighbours at their shared vertex

struct CasoDeCruzamento {
    const char* nome;
    std::vector<QPointF> anel; // closed: the first vertex repeated last
    bool seCruza;
};

class Cruzamento : public ::testing::TestWithParam<CasoDeCruzamento> { };

TEST_P(Cruzamento, AnOutlineThatMeetsItselfCrosses)
{
    EXPECT_EQ(seCruza(GetParam().anel), GetParam().seCruza);
}

std::vector<QPointF> deslocado(std::vector<QPointF> anel, double e, double n)
{
    for (QPointF& p : anel)
        p += QPointF(e, n);
    return anel;
}

// A bow-tie: its west lobe stands on the side x = 20 (y 20 to 80), its east lobe on x = 80 (y 35
// to 65), the two meeting at (60, 50). Lobes of 1200 and 300 m²: 900 m² by the shoelace sum,
// 1500 m² inside by the odd-even rule.
const std::vector<QPointF> kGravata{{20, 20}, {80, 65}, {80, 35}, {20, 80}, {20, 20}};

// A square with its bottom side pushed in to a vertex at (5, y).
std::vector<QPointF> entalhe(double y)
{
    return {{0, 0}, {10, 0}, {10, 10}, {5, y}, {0, 10}, {0, 0}};
}

constexpr double kE = 500000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kN = 7500000.0;

INSTANTIATE_TEST_SUITE_P(ComumDialogos, Cruzamento,
    ::testing::Values(
        CasoDeCruzamento{"Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false},
        CasoDeCruzamento{"Triangle", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, false},
        CasoDeCruzamento{"Concave", {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}, {0, 0}}, false},
        CasoDeCruzamento{"BowTie", kGravata, true},
        CasoDeCruzamento{"BowTieAtSurveyCoordinates", deslocado(kGravata, kE, kN), true},
        // Through one vertex twice, the lobes turning opposite ways.
        CasoDeCruzamento{"FigureEightThroughAVertex",
            {{0, 0}, {5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 10}, {0, 0}}, true},
        // Two squares meeting at a corner, one turning each way: 0 m² by the shoelace sum.
        CasoDeCruzamento{"TwoSquaresTouchingAtACorner",
            {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {0, 0}}, true},
        CasoDeCruzamento{
            "SpikeBackOverItsEdge", {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}, {0, 0}}, true},
        CasoDeCruzamento{
            "SpikeOutAndBack", {{0, 0}, {10, 0}, {10, 20}, {10, 10}, {0, 10}, {0, 0}}, true},
        CasoDeCruzamento{"AnEdgeDrawnOverAFarOne",
            {{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 0}, {2, 0}, {2, 3}, {0, 3}, {0, 0}}, true},
        CasoDeCruzamento{"AVertexTouchingAnEdge", entalhe(0), true},
        CasoDeCruzamento{"AVertexAMicrometreInside", deslocado(entalhe(1e-6), kE, kN), false},
        CasoDeCruzamento{"AVertexAMicrometreAcross", deslocado(entalhe(-1e-6), kE, kN), true},
        CasoDeCruzamento{
            "AVertexTouchingAnEdgeAtSurveyCoordinates", deslocado(entalhe(0), kE, kN), true},
        CasoDeCruzamento{"SquareAtSurveyCoordinates",
            deslocado({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, kE, kN), false},
        // The closing repeat, where the ring ends where it began, is no meeting.
        CasoDeCruzamento{"ClosingRepeatFiveMillimetresShort",
            {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.005}}, false},
        CasoDeCruzamento{"ClosingRepeatFiveMillimetresPastTheStart",
            {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.004, -0.003}}, false},
        CasoDeCruzamento{"OpenRingWithoutItsRepeat", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        CasoDeCruzamento{"AVertexRepeatedInARow",
            {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0, 0}}, false},
        CasoDeCruzamento{"VerticesInLineAlongAnEdge",
            {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false},
        CasoDeCruzamento{"Upright", {{0, 0}, {0, 10}, {0, 20}, {1, 20}, {1, 0}, {0, 0}}, false}),
    [](const ::testing::TestParamInfo<CasoDeCruzamento>& i) { return std::string(i.param.nome); });

// Exact in whole numbers: the sign of (b − a) × (c − a).
int orientacaoInteira(const QPointF& a, const QPointF& b, const QPointF& c)
{
    const auto x = [](double v) { return std::int64_t(v); };
    const std::int64_t d = (x(b.x()) - x(a.x())) * (x(c.y()) - x(a.y()))
        - (x(b.y()) - x(a.y())) * (x(c.x()) - x(a.x()));
    return (d > 0) - (d < 0);
}

bool entre(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x())
        && std::min(a.y(), b.y()) <= c.y() && c.y() <= std::max(a.y(), b.y());
}

// Every pair of edges, in whole numbers: neighbours may share only their vertex, others nothing.
bool seCruzaPorPares(const std::vector<QPointF>& anel)
{
    std::vector<QPointF> v;
    for (const QPointF& p : anel)
        if (v.empty() || p.x() != v.back().x() || p.y() != v.back().y())
            v.push_back(p);
    while (v.size() > 1 && v.back().x() == v.front().x() && v.back().y() == v.front().y())
        v.pop_back();
    const size_t n = v.size();
    if (n < 3)
        return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const QPointF a = v[i], b = v[(i + 1) % n], c = v[j], d = v[(j + 1) % n];
            if (j == i + 1 || (i == 0 && j == n - 1)) {
                // The shared vertex, and the far ends of the two edges.
                const QPointF s = j == i + 1 ? b : a;
                const QPointF p = j == i + 1 ? a : b;
                const QPointF q = j == i + 1 ? d : c;
                if (orientacaoInteira(p, s, q) == 0
                    && (p.x() - s.x()) * (q.x() - s.x()) + (p.y() - s.y()) * (q.y() - s.y()) > 0)
                    return true;
                continue;
            }
            const int o1 = orientacaoInteira(a, b, c), o2 = orientacaoInteira(a, b, d);
            const int o3 = orientacaoInteira(c, d, a), o4 = orientacaoInteira(c, d, b);
            if (o1 * o2 < 0 && o3 * o4 < 0)
                return true;
            if ((o1 == 0 && entre(a, b, c)) || (o2 == 0 && entre(a, b, d))
                || (o3 == 0 && entre(c, d, a)) || (o4 == 0 && entre(c, d, b)))
                return true;
        }
    return false;
}

// Small rings on a 5 × 5 lattice meet themselves in every way there is (crossings, touches,
// overlaps along a line, repeated vertices); the sweep must agree with the plain test of every
// pair, at the origin and at survey coordinates, whatever vertex the ring starts at and whichever
// way it runs.
TEST(Cruzamento, AgreesWithEveryPairOfEdgesOnRandomLatticeRings)
{
    QRandomGenerator aleatorio(35);
    int cruzados = 0;
    constexpr int kAneis = 20000;
    for (int k = 0; k < kAneis; ++k) {
        std::vector<QPointF> anel(3 + aleatorio.bounded(6));
        for (QPointF& p : anel)
            p = QPointF(aleatorio.bounded(5), aleatorio.bounded(5));
        anel.push_back(anel.front());
        const bool esperado = seCruzaPorPares(anel);
        cruzados += esperado;
        std::vector<QPointF> girado(anel.begin() + 1, anel.end());
        girado.push_back(girado.front());
        const std::vector<QPointF> invertido(anel.rbegin(), anel.rend());
        for (const std::vector<QPointF>& a : {anel, girado, invertido})
            for (const QPointF& origem : {QPointF(0, 0), QPointF(kE, kN), QPointF(-kE, 1e9)})
                if (seCruza(deslocado(a, origem.x(), origem.y())) != esperado) {
                    ADD_FAILURE() << "ring " << k << " from (" << origem.x() << ", " << origem.y()
                                  << ") crosses: " << esperado;
                    return;
                }
    }
    // Both answers come up often enough to mean something.
    EXPECT_GT(cruzados, kAneis / 10);
    EXPECT_LT(cruzados, kAneis * 9 / 10);
}

// A notch whose apex c = (12, 12) comes up to the edge from p = (0.5 + i·u, 0.5 + j·u), u = 2^-53,
// to (24, 24): c lies 12·u·(i − j) to the left of that edge, so the ring meets itself exactly when
// i ≥ j. The differences from c round here, and the plain determinant gets many of these signs
// wrong (Kettner et al., "Classroom examples of robustness problems in geometric computations").
//
//                  (24,24)
//                .'   |
//             .'      |
//        (12,12)      |
//        .' |  '.     |
//     .'    |    '.   |
//   p ---(12,0)   (24,0)
TEST(Cruzamento, DecidesANotchAtTheEdgeExactly)
{
    const double u = std::ldexp(1.0, -53);
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j) {
            SCOPED_TRACE(::testing::Message() << "i " << i << ", j " << j);
            const QPointF p(0.5 + i * u, 0.5 + j * u);
            EXPECT_EQ(seCruza({p, {24, 24}, {24, 0}, {12, 12}, {12, 0}, p}), i >= j);
        }
}

// A boundary walked every few millimetres at survey coordinates: a wavy circle of 200,000
// vertices, then the same with one vertex pulled across its neighbours' edges, and with the walk
// turning back over its last metre.
TEST(Cruzamento, ADenselyWalkedBoundaryIsTestedWholeAndExactly)
{
    constexpr int kVertices = 200000;
    std::vector<QPointF> anel;
    anel.reserve(kVertices + 1);
    for (int i = 0; i < kVertices; ++i) {
        const double t = 2.0 * kPi * i / kVertices;
        const double r = 150.0 + 3.0 * std::sin(40.0 * t);
        anel.emplace_back(kE + r * std::cos(t), kN + r * std::sin(t));
    }
    anel.push_back(anel.front());
    EXPECT_FALSE(seCruza(anel));

    std::vector<QPointF> puxado = anel;
    puxado[kVertices / 2] = QPointF(kE + 200.0, kN);
    EXPECT_TRUE(seCruza(puxado));

    std::vector<QPointF> devolta = anel;
    devolta.insert(devolta.begin() + kVertices / 3, devolta[kVertices / 3 - 200]);
    EXPECT_TRUE(seCruza(devolta));
}

// Scaled by a power of two every difference and product scales exactly, so the answers must be
// those of the lattice rings at the origin, up to the ends of the range the test holds in: a
// largest coordinate of 4 · 2^495 (about 2·10^149) and a smallest one of 2^-430 (about 3·10^-130).
// Past 10^150 the products of differences overflow: such a ring is out of range, and no crossing
// is claimed.
TEST(Cruzamento, AgreesAtTheEndsOfItsRangeAndClaimsNothingPastThem)
{
    QRandomGenerator aleatorio(41);
    for (int k = 0; k < 5000; ++k) {
        std::vector<QPointF> anel(3 + aleatorio.bounded(6));
        for (QPointF& p : anel)
            p = QPointF(aleatorio.bounded(5), aleatorio.bounded(5));
        anel.push_back(anel.front());
        const bool esperado = seCruzaPorPares(anel);
        for (const int expoente : {495, -430, 520}) {
            std::vector<QPointF> escalado = anel;
            for (QPointF& p : escalado)
                p = QPointF(std::ldexp(p.x(), expoente), std::ldexp(p.y(), expoente));
            const bool fora = expoente == 520
                && std::any_of(anel.begin(), anel.end(),
                    [](const QPointF& p) { return p.x() != 0 || p.y() != 0; });
            if (foraDoAlcance(escalado) != fora || seCruza(escalado) != (esperado && !fora)) {
                ADD_FAILURE() << "ring " << k << " scaled by 2^" << expoente
                              << " crosses: " << esperado;
                return;
            }
        }
    }
}

struct CasoDeAlcance {
    const char* nome;
    double coordenada; // the x of one vertex of a 10 m square
    bool fora;
};

class Alcance : public ::testing::TestWithParam<CasoDeAlcance> { };

TEST_P(Alcance, EveryCoordinateIsZeroOrBetweenTheBounds)
{
    const double x = GetParam().coordenada;
    EXPECT_EQ(foraDoAlcance({{0, 0}, {10, 0}, {10, 10}, {x, 10}, {0, 0}}), GetParam().fora);
    EXPECT_EQ(foraDoAlcance({{0, 0}, {10, 0}, {10, 10}, {0, x}, {0, 0}}), GetParam().fora);
}

INSTANTIATE_TEST_SUITE_P(ComumDialogos, Alcance,
    ::testing::Values(CasoDeAlcance{"Zero", 0.0, false}, CasoDeAlcance{"SurveyNorthing", kN, false},
        CasoDeAlcance{"TheLargest", 1e150, false},
        CasoDeAlcance{"TheLargestNegative", -1e150, false},
        CasoDeAlcance{"PastTheLargest", 1.000001e150, true},
        CasoDeAlcance{"FarPastTheLargest", -1e200, true},
        CasoDeAlcance{"TheSmallest", 1e-145, false},
        CasoDeAlcance{"TheSmallestNegative", -1e-145, false},
        CasoDeAlcance{"BelowTheSmallest", 0.99999e-145, true},
        CasoDeAlcance{"Subnormal", -5e-324, true},
        // Left to the area rule and the tools' own handling.
        CasoDeAlcance{"NotANumber", std::nan(""), false},
        CasoDeAlcance{"Infinite", HUGE_VAL, false}),
    [](const ::testing::TestParamInfo<CasoDeAlcance>& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// The reason a pick gives: a coordinate out of range, then a crossing (whatever the net area),
// then no area

struct CasoDeRecusa {
    const char* nome;
    std::vector<QPointF> anel;
    Recusa recusa;
};

class RecusaDoContorno : public ::testing::TestWithParam<CasoDeRecusa> { };

TEST_P(RecusaDoContorno, NamesTheFirstRuleTheOutlineBreaks)
{
    EXPECT_EQ(int(recusaDoContorno(GetParam().anel)), int(GetParam().recusa));
}

// A bow tie of two lobes of 1200 m² turning opposite ways, meeting at (40, 30): 0 m² by the
// shoelace sum, 80 m wide.
const std::vector<QPointF> kGravataIgual{{0, 0}, {80, 60}, {80, 0}, {0, 60}, {0, 0}};

std::vector<QPointF> quadradoDeLado(double lado)
{
    return {{0, 0}, {lado, 0}, {lado, lado}, {0, lado}, {0, 0}};
}

INSTANTIATE_TEST_SUITE_P(ComumDialogos, RecusaDoContorno,
    ::testing::Values(CasoDeRecusa{"Square", quadradoDeLado(10), Recusa::Nenhuma},
        CasoDeRecusa{
            "SquareAtSurveyCoordinates", deslocado(quadradoDeLado(10), kE, kN), Recusa::Nenhuma},
        CasoDeRecusa{"SquareAtTheRangesEnds",
            {{-1e150, -1e150}, {1e150, -1e150}, {1e150, 1e150}, {1e-145, 1e150}, {-1e150, -1e150}},
            Recusa::Nenhuma},
        CasoDeRecusa{"BowTieOfEqualLobes", kGravataIgual, Recusa::SeCruza},
        CasoDeRecusa{"BowTieOfEqualLobesAtSurveyCoordinates", deslocado(kGravataIgual, kE, kN),
            Recusa::SeCruza},
        CasoDeRecusa{"BowTieOfUnequalLobes", kGravata, Recusa::SeCruza},
        CasoDeRecusa{"TwoSquaresTouchingAtACorner",
            {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {0, 0}},
            Recusa::SeCruza},
        // Crossing itself, but no wider than a line: no area, as the message says.
        CasoDeRecusa{
            "LineDrawnBackOverItself", {{40, 40}, {50, 50}, {60, 60}, {40, 40}}, Recusa::SemArea},
        CasoDeRecusa{"BowTieFourMillimetresHigh",
            {{0, 0}, {100, 0.004}, {100, 0}, {0, 0.004}, {0, 0}}, Recusa::SemArea},
        CasoDeRecusa{"Sliver", faixa(0.001), Recusa::SemArea},
        CasoDeRecusa{
            "NotANumber", {{0, 0}, {10, 0}, {10, std::nan("")}, {0, 10}, {0, 0}}, Recusa::SemArea},
        CasoDeRecusa{
            "BowTiePastTheLargest", deslocado(kGravataIgual, 2e150, 0), Recusa::ForaDoAlcance},
        CasoDeRecusa{"SliverWithACoordinateBelowTheSmallest",
            {{1e-150, 0}, {100, 0}, {100, 0.001}, {0, 0.001}, {1e-150, 0}}, Recusa::ForaDoAlcance}),
    [](const ::testing::TestParamInfo<CasoDeRecusa>& i) { return std::string(i.param.nome); });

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

TEST(EscolhaRecusada, AQuickVolumeContourThatCrossesItselfIsRefusedAndTheLastOneStays)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::rampa).addClosedPolyline("GRAVATA", kGravata);
    topoVolumeRapido(&host);
    QDialog* d = host.lastDialog();
    rodarEventos();
    ASSERT_TRUE(host.drawing()->click({50, 50}));
    const QString info = texto(d, "topoVolContornoInfo");
    const QString resultado = texto(d, "topoVolResultado");
    ASSERT_EQ(info, QStringLiteral("contorno de 400,0 m²"));
    clicar(d, "topoVolContorno");
    ASSERT_TRUE(host.drawing()->click({30, 50}));
    esperarAviso(host, d, QStringLiteral("Volume Rápido"),
        QStringLiteral("O contorno escolhido não serve: o polígono se cruza, e a área mostrada "
                       "não seria a área medida. Escolha uma polilinha fechada que cerque a "
                       "área."));
    EXPECT_EQ(texto(d, "topoVolContornoInfo"), info);
    EXPECT_EQ(texto(d, "topoVolResultado"), resultado);
}

TEST(EscolhaRecusada, APlatformThatCrossesItselfIsRefusedAndTheLastOneStays)
{
    RecordingHost host;
    teste::levantamentoTerra(host, teste::rampa).addClosedPolyline("GRAVATA", kGravata);
    QDialog* d = teste::abrirTerra(host);
    // Inside the bow-tie too; the platform is the smaller ring.
    teste::escolherPoligono(host, d, {50, 50});
    const QStringList antes = {texto(d, "topoPoligono"), texto(d, "topoResultado"),
        texto(d, "topoEstInfo"), texto(d, "topoCavInfo")};
    ASSERT_EQ(antes[0], QStringLiteral("polígono de 400,0 m² (4 vértices)"));
    const double cota = teste::widget<QDoubleSpinBox>(d, "topoCota")->value();
    teste::escolherPoligono(host, d, {30, 50});
    esperarAviso(host, d, QStringLiteral("Corte e Aterro"),
        QStringLiteral("O polígono escolhido não serve: o polígono se cruza, e a área mostrada "
                       "não seria a área cortada e aterrada. Escolha a polilinha fechada da "
                       "plataforma."));
    EXPECT_EQ((QStringList{texto(d, "topoPoligono"), texto(d, "topoResultado"),
                  texto(d, "topoEstInfo"), texto(d, "topoCavInfo")}),
        antes);
    EXPECT_EQ(teste::widget<QDoubleSpinBox>(d, "topoCota")->value(), cota);
}

const QString kAlcance
    = QStringLiteral("tem uma coordenada fora do alcance do cálculo (cada coordenada deve ser zero "
                     "ou ter valor absoluto entre 10⁻¹⁴⁵ e 10¹⁵⁰ m)");
const QString kPlataformaQueSeCruza
    = QStringLiteral("O polígono escolhido não serve: o polígono se cruza, e a área mostrada não "
                     "seria a área cortada e aterrada. Escolha a polilinha fechada da plataforma.");
const QString kContornoQueSeCruza
    = QStringLiteral("O contorno escolhido não serve: o polígono se cruza, e a área mostrada não "
                     "seria a área medida. Escolha uma polilinha fechada que cerque a área.");

// A square 10^200 m on a side: the products of its differences overflow.
const std::vector<QPointF> kAlem{
    {1e200, 0}, {2e200, 0}, {2e200, 1e200}, {1e200, 1e200}, {1e200, 0}};
// A 10 m square with one coordinate of 10^-150 m where 0 was meant.
const std::vector<QPointF> kAquem{{1e-150, 0}, {10, 0}, {10, 10}, {0, 10}, {1e-150, 0}};

enum class Escolha { Plataforma, Contorno };

struct CasoDeEscolha {
    const char* nome;
    Escolha escolha;
    bool sozinho; // the ring is the drawing's only polyline
    std::vector<QPointF> anel;
    bool clicavel; // clicked at (10, 30); else the host answers the pick with the ring itself
    QString aviso;
};

void PrintTo(const CasoDeEscolha& c, std::ostream* os)
{
    *os << c.nome;
}

class EscolhaQueNaoServe : public ::testing::TestWithParam<CasoDeEscolha> { };

// The refusal names the reason, over the dialog, and the dialog keeps what it showed. A bow tie
// of equal lobes is refused as crossing itself, not as a figure without area, even as the
// drawing's only ring (which lets the pick start).
TEST_P(EscolhaQueNaoServe, IsRefusedForItsOwnReason)
{
    const CasoDeEscolha& c = GetParam();
    RecordingHost host;
    if (c.sozinho)
        host.openDrawing().addPointGrid("TERRENO", 0, 0, 10, 11, 11, teste::rampa);
    else
        teste::levantamentoTerra(host, teste::rampa);
    host.drawing()->addClosedPolyline("ERRADO", c.anel);
    const bool plataforma = c.escolha == Escolha::Plataforma;
    QDialog* d = nullptr;
    if (plataforma) {
        d = teste::abrirTerra(host);
        clicar(d, "topoEscolher");
    } else {
        topoVolumeRapido(&host);
        d = host.lastDialog();
        rodarEventos();
    }
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(host.drawing()->pendingPick(), PickKind::ClosedPolyline);
    ASSERT_TRUE(
        c.clicavel ? host.drawing()->click({10, 30}) : host.drawing()->completePick(c.anel));
    esperarAviso(host, d,
        plataforma ? QStringLiteral("Corte e Aterro") : QStringLiteral("Volume Rápido"), c.aviso);
    if (plataforma)
        EXPECT_EQ(texto(d, "topoPoligono"), QStringLiteral("nenhum polígono escolhido"));
    else
        EXPECT_EQ(texto(d, "topoVolContornoInfo"), QStringLiteral("nenhum contorno escolhido"));
}

INSTANTIATE_TEST_SUITE_P(EscolhaRecusada, EscolhaQueNaoServe,
    ::testing::Values(CasoDeEscolha{"PlatformBowTieOfEqualLobes", Escolha::Plataforma, false,
                          kGravataIgual, true, kPlataformaQueSeCruza},
        CasoDeEscolha{"PlatformBowTieOfEqualLobesAlone", Escolha::Plataforma, true, kGravataIgual,
            true, kPlataformaQueSeCruza},
        CasoDeEscolha{"PlatformPastTheLargestCoordinate", Escolha::Plataforma, false, kAlem, false,
            QStringLiteral("O polígono escolhido não serve: ") + kAlcance
                + QStringLiteral(". Escolha a polilinha fechada da plataforma.")},
        CasoDeEscolha{"PlatformBelowTheSmallestCoordinate", Escolha::Plataforma, false, kAquem,
            false,
            QStringLiteral("O polígono escolhido não serve: ") + kAlcance
                + QStringLiteral(". Escolha a polilinha fechada da plataforma.")},
        CasoDeEscolha{"ContourBowTieOfEqualLobes", Escolha::Contorno, false, kGravataIgual, true,
            kContornoQueSeCruza},
        CasoDeEscolha{"ContourBowTieOfEqualLobesAlone", Escolha::Contorno, true, kGravataIgual,
            true, kContornoQueSeCruza},
        CasoDeEscolha{"ContourPastTheLargestCoordinate", Escolha::Contorno, false, kAlem, false,
            QStringLiteral("O contorno escolhido não serve: ") + kAlcance
                + QStringLiteral(". Escolha uma polilinha fechada que cerque a área.")},
        CasoDeEscolha{"ContourBelowTheSmallestCoordinate", Escolha::Contorno, false, kAquem, false,
            QStringLiteral("O contorno escolhido não serve: ") + kAlcance
                + QStringLiteral(". Escolha uma polilinha fechada que cerque a área.")}),
    [](const ::testing::TestParamInfo<CasoDeEscolha>& i) { return std::string(i.param.nome); });

class RecorteQueNaoServe
    : public teste::ConfiguracaoLimpa<::testing::TestWithParam<const teste::FerramentaDeMapa*>> { };

// The same rings as a map's clip area, each alone on its layer: refused in the summary for its
// own reason, and nothing is computed.
TEST_P(RecorteQueNaoServe, IsRefusedInTheSummaryForItsOwnReason)
{
    const teste::FerramentaDeMapa& f = *GetParam();
    RecordingHost host;
    teste::terrenoQuadrado(host, 100, 5, [](double x, double y) { return 100 + 0.1 * x + y / 20; })
        .addClosedPolyline("GRAVATA", kGravataIgual)
        .addClosedPolyline("ALEM", kAlem)
        .addClosedPolyline("AQUEM", kAquem);
    QDialog* d = teste::abrirMapa(host, f);
    ASSERT_NE(d, nullptr);
    QComboBox* recorte = teste::widget<QComboBox>(d, f.recorte);
    ASSERT_NE(recorte, nullptr);
    const QString semServir
        = QStringLiteral("<span style='color:#e53935'>A área escolhida não serve de recorte: %1. "
                         "Corrija a polilinha fechada da camada ou escolha outra área.</span>");
    const std::pair<const char*, QString> casos[] = {
        {"GRAVATA", semServir.arg(QStringLiteral("o polígono se cruza"))},
        {"ALEM", semServir.arg(kAlcance)},
        {"AQUEM", semServir.arg(kAlcance)},
    };
    for (const auto& [camada, resumo] : casos) {
        SCOPED_TRACE(camada);
        recorte->setCurrentText("(terreno inteiro)");
        ASSERT_FALSE(teste::linhasDaTabela(d, f.tabela).empty());
        recorte->setCurrentText(camada);
        EXPECT_EQ(texto(d, f.resumo), resumo);
        EXPECT_TRUE(teste::linhasDaTabela(d, f.tabela).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Mapas, RecorteQueNaoServe,
    ::testing::Values(&teste::declividade(), &teste::hipsometria()),
    [](const ::testing::TestParamInfo<const teste::FerramentaDeMapa*>& info) {
        return std::string(info.param->nome);
    });

class RecorteQueSeCruza
    : public teste::ConfiguracaoLimpa<::testing::TestWithParam<const teste::FerramentaDeMapa*>> { };

// The clip layer holds a good ring and a bow-tie: the area is refused whole, since leaving the
// bow-tie out would measure less than the user chose; nothing is computed or put out until
// another area is chosen.
TEST_P(RecorteQueSeCruza, IsRefusedInTheSummaryWithItsReason)
{
    const teste::FerramentaDeMapa& f = *GetParam();
    RecordingHost host;
    teste::terrenoQuadrado(host, 100, 5, [](double x, double y) { return 100 + 0.1 * x + y / 20; })
        .addClosedPolyline("QUADRA", {{20, 20}, {60, 20}, {60, 60}, {20, 60}})
        .addClosedPolyline("LOTES", {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        .addClosedPolyline("LOTES", kGravata);
    QDialog* d = teste::abrirMapa(host, f);
    ASSERT_NE(d, nullptr);
    QComboBox* recorte = teste::widget<QComboBox>(d, f.recorte);
    ASSERT_NE(recorte, nullptr);
    recorte->setCurrentText("QUADRA");
    ASSERT_FALSE(teste::linhasDaTabela(d, f.tabela).empty());

    recorte->setCurrentText("LOTES");
    EXPECT_EQ(texto(d, f.resumo),
        QStringLiteral("<span style='color:#e53935'>A área escolhida não serve de recorte: o "
                       "polígono se cruza. Corrija a polilinha fechada da camada ou escolha "
                       "outra área.</span>"));
    EXPECT_TRUE(teste::linhasDaTabela(d, f.tabela).empty());
    host.log().clear();
    clicar(d, f.desenhar);
    clicar(d, f.quadro);
    clicar(d, f.excel);
    EXPECT_EQ(teste::saidas(host), 0);

    recorte->setCurrentText("QUADRA");
    EXPECT_EQ(teste::linhasDaTabela(d, f.tabela).back().value(1), QStringLiteral("1.600,0"));
}

INSTANTIATE_TEST_SUITE_P(Mapas, RecorteQueSeCruza,
    ::testing::Values(&teste::declividade(), &teste::hipsometria()),
    [](const ::testing::TestParamInfo<const teste::FerramentaDeMapa*>& info) {
        return std::string(info.param->nome);
    });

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
