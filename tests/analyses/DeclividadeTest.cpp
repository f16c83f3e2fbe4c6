// Slope classes, conversions and the slope grid on planes, clip polygons, cell sizes and bad
// input.

#include "Declividade.h"
#include "Apoio.h"
#include "DeclividadeInterno.h"
#include "Terrenos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Declividade::CodigoFlorestal;
using Declividade::Mecanizacao;
using Declividade::RelevoEmbrapa;
using Poligonos = std::vector<std::vector<QPointF>>;

// NaN and infinity for the classifier and cell-size edge cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each theme's classes in order, with name, upper limit in percent and colour; the top class's
// limit of 1e9 leaves it open above.
TEST(Classes, TablesOfTheThemes)
{
    struct Linha {
        const char16_t* nome;
        double limite;
        const char* cor;
    };
    const std::vector<std::pair<Declividade::Tema, std::vector<Linha>>> temas{
        {RelevoEmbrapa,
            {{u"Plano (0–3%)", 3, "#1a9850"}, {u"Suave ondulado (3–8%)", 8, "#91cf60"},
                {u"Ondulado (8–20%)", 20, "#d9ef8b"}, {u"Forte ondulado (20–45%)", 45, "#fee08b"},
                {u"Montanhoso (45–75%)", 75, "#fc8d59"}, {u"Escarpado (> 75%)", 1e9, "#d73027"}}},
        {CodigoFlorestal,
            {{u"Até 25°", 25, "#9ccc65"}, {u"25° a 45° — uso restrito", 45, "#ffb300"},
                {u"Acima de 45° — APP", 1e9, "#e53935"}}},
        {Mecanizacao,
            {{u"Aceita — até 20% (11,3°)", 20, "#43a047"},
                {u"Acima do limite — mais de 20%", 1e9, "#e53935"}}},
        // Any other value reads as the relief table.
        {static_cast<Declividade::Tema>(7),
            {{u"Plano (0–3%)", 3, "#1a9850"}, {u"Suave ondulado (3–8%)", 8, "#91cf60"},
                {u"Ondulado (8–20%)", 20, "#d9ef8b"}, {u"Forte ondulado (20–45%)", 45, "#fee08b"},
                {u"Montanhoso (45–75%)", 75, "#fc8d59"}, {u"Escarpado (> 75%)", 1e9, "#d73027"}}},
    };
    for (const auto& [tema, esperado] : temas) {
        SCOPED_TRACE(static_cast<int>(tema));
        // Limit 20 for every theme; only the mechanisation names show it.
        const std::vector<Declividade::Classe> c = Declividade::classes(tema, 20);
        ASSERT_EQ(c.size(), esperado.size());
        for (size_t k = 0; k < c.size(); ++k) {
            EXPECT_EQ(c[k].nome, QString::fromUtf16(esperado[k].nome));
            EXPECT_EQ(c[k].limite, esperado[k].limite);
            EXPECT_EQ(c[k].cor, QColor::fromString(esperado[k].cor));
            // Class colours are opaque; the map applies its own alpha of 200.
            EXPECT_EQ(c[k].cor.alpha(), 255);
        }
    }
}

// Names use comma decimals and a dot thousands separator, with degrees to one decimal. For
// example, 12 % is atan(0.12) ≈ 6.84°, shown as "6,8°", and 1500 % is shown as "1.500%" with
// 86,2°.
TEST(Classes, MechanisationNamesFollowTheLimit)
{
    const struct {
        double limite;
        const char16_t* aceita;
        const char16_t* acima;
    } casos[] = {
        {12, u"Aceita — até 12% (6,8°)", u"Acima do limite — mais de 12%"},
        {12.5, u"Aceita — até 12,5% (7,1°)", u"Acima do limite — mais de 12,5%"},
        {20, u"Aceita — até 20% (11,3°)", u"Acima do limite — mais de 20%"},
        {1500, u"Aceita — até 1.500% (86,2°)", u"Acima do limite — mais de 1.500%"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.limite);
        const auto t = Declividade::classes(Mecanizacao, c.limite);
        EXPECT_EQ(t[0].nome, QString::fromUtf16(c.aceita));
        // The accepted class's upper limit is the limit itself.
        EXPECT_EQ(t[0].limite, c.limite);
        EXPECT_EQ(t[1].nome, QString::fromUtf16(c.acima));
    }
}

// For relief and forest, a value equal to a class limit goes to the next class up. Mechanisation
// keeps 20 at a limit of 20 in the accepted class, and only values above it exceed. NaN lands in
// the top class of each of the three themes.
TEST(Classes, LimitsBelongToTheNextClass)
{
    const struct {
        const char* nome;
        Declividade::Tema tema;
        double valor;
        double limite;
        int classe;
    } casos[] = {
        {"zero", RelevoEmbrapa, 0, 0, 0},
        {"justBelow3", RelevoEmbrapa, std::nextafter(3.0, 0.0), 0, 0},
        {"exactly3", RelevoEmbrapa, 3, 0, 1},
        {"exactly75", RelevoEmbrapa, 75, 0, 5},
        {"huge", RelevoEmbrapa, 1e12, 0, 5},
        {"NaNRelief", RelevoEmbrapa, kNaN, 0, 5},
        {"degrees25", CodigoFlorestal, Declividade::paraPct(25), 0, 1},
        {"belowDegrees25", CodigoFlorestal, 46.6, 0, 0},
        {"exactly100pct", CodigoFlorestal, 100, 0, 2},
        {"just99_99", CodigoFlorestal, 99.99999999999, 0, 1},
        {"infinite", CodigoFlorestal, kInf, 0, 2},
        {"NaNForest", CodigoFlorestal, kNaN, 0, 2},
        {"mechAtLimit", Mecanizacao, 20, 20, 0},
        {"mechAbove", Mecanizacao, 20.000001, 20, 1},
        {"mechNaN", Mecanizacao, kNaN, 20, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // classeDe takes slope in percent for every theme, which is why the forest cases use
        // paraPct(25).
        EXPECT_EQ(Declividade::classeDe(c.tema, c.valor, c.limite), c.classe);
    }
}

// The per-cell classifier must answer as classeDe, above all next to the Forest Code limits
// where it compares percent with thresholds instead of taking the arc tangent.
TEST(Classes, FastClassifierAgreesWithClasseDe)
{
    for (const Declividade::Tema tema : {RelevoEmbrapa, CodigoFlorestal, Mecanizacao}) {
        SCOPED_TRACE(static_cast<int>(tema));
        // Limit 17.5 is also among the values tested, right at the mechanisation threshold.
        const Declividade::Classificador rapido(tema, 17.5);
        // Fixed values: the relief limits, 17.5, 100, a huge value, infinity, NaN and a negative.
        std::vector<double> valores{0, 3, 8, 17.5, 20, 45, 75, 100, 1e9, kInf, kNaN, -1};
        for (const double graus : {25.0, 45.0}) {
            // Starts 200 doubles below each forest limit and steps 400 doubles upward, so the
            // values straddle the threshold one ulp at a time.
            double v = Declividade::paraPct(graus);
            for (int k = 0; k < 200; ++k)
                v = std::nextafter(v, 0.0);
            for (int k = 0; k < 400; ++k, v = std::nextafter(v, 1e300))
                valores.push_back(v);
        }
        // Sweep from 0 to 300 % in steps of 0.0137, about 21 900 values.
        for (double v = 0; v < 300; v += 0.0137)
            valores.push_back(v);
        for (const double v : valores)
            ASSERT_EQ(rapido(v), Declividade::classeDe(tema, v, 17.5)) << v;
    }
}

TEST(Classes, ConversionsAndMachines)
{
    // 100 % is a rise of 1 per 1, and atan(1) = 45°.
    EXPECT_DOUBLE_EQ(Declividade::paraGraus(100), 45.0);
    EXPECT_EQ(Declividade::paraGraus(0), 0.0);
    EXPECT_NEAR(Declividade::paraPct(25), 46.630765815, 1e-8);
    // 45° in percent is the double just below 100, not 100 itself, so 100 % counts as above 45° in
    // the forest theme.
    EXPECT_EQ(Declividade::paraPct(45), 99.99999999999999);
    // The built-in machine list has eight entries; the first accepts up to 12 % and the last up to
    // 75 %.
    const auto m = Declividade::maquinasPadrao();
    ASSERT_EQ(m.size(), 8u);
    EXPECT_EQ(m.front().nome, QStringLiteral("Colhedora de cana"));
    EXPECT_EQ(m.front().declividadeMaxima, 12);
    EXPECT_EQ(m[1].nome, QStringLiteral("Colhedora de grãos"));
    EXPECT_EQ(m.back().nome, QStringLiteral("Harvester / forwarder com guincho (TAW)"));
    EXPECT_EQ(m.back().declividadeMaxima, 75);
}

// Planes z = a·x + b·y at UTM coordinates: every interior cell measures 100·√(a² + b²) %, and
// all the area lands in that slope's class of each theme.
TEST(CalcularDeclividade, PlanesMeasureTheirSlopeInEveryCell)
{
    const struct {
        const char* nome;
        double a, b;
        int relevo, codigo;
    } casos[] = {
        {"flat", 0, 0, 0, 0},
        {"gentle", 0.02, -0.015, 0, 0},
        {"rolling", -0.05, 0.04, 1, 0},
        {"strong", 0.3, 0.2, 3, 0},
        {"mountainous", 0.35, -0.45, 4, 1},
        {"steep", 0.7, 0.7, 5, 1},
        {"app", -1.2, 0.5, 5, 2},
    };
    // UTM-scale origin, so gradients are computed from large coordinates.
    const double x0 = 512000, y0 = 7480000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Two triangles over a 200 m × 150 m rectangle, with corner heights from z = 500 + a·Δx +
        // b·Δy.
        const Terreno::Mdt mdt = teste::malha(
            {{x0, y0, 500}, {x0 + 200, y0, 500 + 200 * c.a},
                {x0 + 200, y0 + 150, 500 + 200 * c.a + 150 * c.b}, {x0, y0 + 150, 500 + 150 * c.b}},
            {0, 1, 2, 0, 2, 3});
        // For strong, √(0.3² + 0.2²) ≈ 36.1 %: relief class 3 (20–45 %) and forest class 0 (below
        // 46.63 %). For steep, 0.7·√2 ≈ 99.0 % is still forest class 1, below the 45° value. For
        // app, √(1.44 + 0.25) = 130 % is forest class 2.
        const double esperado = 100 * std::sqrt(c.a * c.a + c.b * c.b);
        for (const auto& [tema, classe] :
            {std::pair{RelevoEmbrapa, c.relevo}, std::pair{CodigoFlorestal, c.codigo}}) {
            // A 2 m cell over 200 × 150 m gives the 100 × 75 grid; with no clip, the box is the
            // terrain's.
            const Declividade::Resultado r = Declividade::calcular(mdt, {}, tema, 2, 0, QString());
            ASSERT_EQ(r.nx, 100);
            ASSERT_EQ(r.ny, 75);
            for (int j = 0; j < r.ny; ++j)
                for (int i = 0; i < r.nx; ++i)
                    ASSERT_NEAR(r.declividades[i + 100 * j], esperado, 1e-6 * (1 + esperado))
                        << i << "," << j;
            EXPECT_NEAR(r.media, esperado, 1e-9 * (1 + esperado));
            EXPECT_NEAR(r.maxima, esperado, 1e-9 * (1 + esperado));
            // Area comes in whole cells: 7500 cells × 4 m² = 30 000 m².
            EXPECT_EQ(r.areaTotal, 200.0 * 150.0);
            EXPECT_EQ(r.areas[static_cast<size_t>(classe)], r.areaTotal);
        }
    }
}

TEST(CalcularDeclividade, ResultKeepsThemeLimitAndMachine)
{
    const Terreno::Mdt mdt = teste::plano(0, 0, 100, 100, 10, 0.15, 0);
    const auto r = Declividade::calcular(mdt, {}, Mecanizacao, 2, 12, QStringLiteral("Skidder"));
    EXPECT_EQ(r.tema, Mecanizacao);
    EXPECT_EQ(r.limite, 12);
    EXPECT_EQ(r.maquina, QStringLiteral("Skidder"));
    ASSERT_EQ(r.areas.size(), 2u);
    EXPECT_EQ(r.areas[1], 100.0 * 100.0); // 15 % is above 12 %
    // Raising the limit to 15.5 puts the same 15 % plane wholly in the accepted class, 100 × 100 m
    // = 1e4 m².
    EXPECT_EQ(Declividade::calcular(mdt, {}, Mecanizacao, 2, 15.5, QString()).areas[0], 1e4);
}

// One-sided differences where a half-cell sample leaves the terrain, none where both do.
//
//   z:  0 at x = 0 and x = 0.1, rising 1 m per metre from x = 0.1 to 1 (y from 0 to 1).
//   Box from the clip polygon, cell 1: the centre (0.1, 0.5) is on the terrain, its western
//   sample (−0.4) is not, its eastern one (0.6) is 0.5 m up: gx = (0.5 − 0) / 0.5 = 1.
TEST(CalcularDeclividade, HalfCellSamplesOffTheTerrain)
{
    const Terreno::Mdt mdt
        = teste::malha({{0, 0, 0}, {0.1, 0, 0}, {1, 0, 0.9}, {0, 1, 0}, {0.1, 1, 0}, {1, 1, 0.9}},
            {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4});
    // A clip 1 m wide, from −0.4 to 0.6, so a 1 m cell gives a single cell centred at x = 0.1.
    const Poligonos clip{teste::retangulo(-0.4, 0, 0.6, 1)};
    const auto r = Declividade::calcular(mdt, clip, RelevoEmbrapa, 1, 0, QString());
    ASSERT_EQ(r.nx, 1);
    ASSERT_EQ(r.ny, 1);
    // North and south samples (y = 1 and 0) lie on the terrain's edge: a flat difference.
    EXPECT_NEAR(r.declividades[0], 100.0, 1e-4);

    // A terrain narrower than half a cell in both directions: no neighbour at all, slope 0.
    const Terreno::Mdt pequeno = teste::plano(0, 0, 0.2, 0.2, 5, 3, 3);
    // The single cell is centred at 0.1; its neighbours at −0.4 and 0.6 both fall off the 0.2 m
    // terrain, in x and in y.
    const Poligonos caixa{teste::retangulo(-0.4, -0.4, 0.6, 0.6)};
    const auto s = Declividade::calcular(pequeno, caixa, RelevoEmbrapa, 1, 0, QString());
    ASSERT_EQ(s.nx, 1);
    EXPECT_EQ(s.declividades[0], 0.0f);
    // The cell still counts a full 1 m², though the terrain covers only 0.04 m².
    EXPECT_EQ(s.areaTotal, 1.0);
}

TEST(CalcularDeclividade, ClipPolygons)
{
    const Terreno::Mdt mdt = teste::plano(0, 0, 100, 100, 10, 0.1, 0);
    {
        SCOPED_TRACE("two-vertex polygons only widen the box");
        // The two-point polygon stretches the box to start at −50 (150 m across), yet the area
        // counts only the terrain's 100 × 100 m.
        const auto r
            = Declividade::calcular(mdt, {{{-50, -50}, {10, 10}}}, RelevoEmbrapa, 2, 0, QString());
        EXPECT_EQ(r.x0, -50);
        EXPECT_EQ(r.y0, -50);
        EXPECT_EQ(r.largura, 150);
        EXPECT_EQ(r.altura, 150);
        EXPECT_EQ(r.areaTotal, 100.0 * 100.0);
    }
    {
        SCOPED_TRACE("outside the terrain");
        // A clip wholly outside the terrain: the grid still has cells, all NaN, and area, mean and
        // maximum stay 0.
        const auto r = Declividade::calcular(
            mdt, {teste::retangulo(500, 500, 600, 550)}, RelevoEmbrapa, 0, 0, QString());
        EXPECT_GT(r.nx, 0);
        EXPECT_GT(r.ny, 0);
        EXPECT_EQ(r.areaTotal, 0.0);
        EXPECT_EQ(r.media, 0.0);
        EXPECT_EQ(r.maxima, 0.0);
        for (const float v : r.declividades)
            ASSERT_TRUE(std::isnan(v));
    }
    {
        SCOPED_TRACE("two overlapping squares count once");
        const auto r = Declividade::calcular(mdt,
            {teste::retangulo(0, 0, 60, 60), teste::retangulo(40, 40, 100, 100)}, RelevoEmbrapa, 1,
            0, QString());
        // Each 60 m square is 3600 m²; they overlap in a 20 × 20 m square that is counted once:
        // 7200 − 400 = 6800 m².
        EXPECT_EQ(r.areaTotal, 2 * 3600.0 - 400.0);
    }
}

TEST(CalcularDeclividade, AutomaticAndCappedCells)
{
    // A 10 × 10 m terrain, so the clip square alone sets the grid's extent.
    const Terreno::Mdt mdt = teste::plano(0, 0, 10, 10, 1);
    const struct {
        const char* nome;
        double lado, celula, esperada;
        int celulas;
    } casos[] = {
        {"100m", 100, 0, 0.5, 200},
        {"1km", 1000, 0, 4, 250},
        {"10km", 10000, 0, 25, 400},
        {"100km", 100000, 0, 84.375, 1186},
        {"1mOver5km", 5000, 1, 3.375, 1482},
        {"negative", 1000, -3, 4, 250},
        {"NaN", 1000, kNaN, 4, 250},
        {"infinite", 1000, kInf, 4, 250},
    };
    // With a cell of 0 the size follows the box: 100 m gives 0.5 m and 200 cells; 100 km gives
    // 84.375 m, and 100000 / 84.375 ≈ 1185.2 rounds up to 1186. A 1 m request over 5 km is raised
    // to 3.375 m (5000 / 3.375 ≈ 1481.5 → 1482). Negative, NaN and infinite sizes act like 0.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Declividade::calcular(
            mdt, {teste::retangulo(0, 0, c.lado, c.lado)}, RelevoEmbrapa, c.celula, 0, QString());
        EXPECT_DOUBLE_EQ(r.celula, c.esperada);
        EXPECT_EQ(r.nx, c.celulas);
        EXPECT_EQ(r.ny, c.celulas);
        // One float slope per cell.
        EXPECT_EQ(r.declividades.size(), static_cast<size_t>(c.celulas) * c.celulas);
    }
}

// Degenerate input: the empty result (nx = 0, one zero area per class), never a crash or hang.
TEST(CalcularDeclividade, BadInputGivesTheEmptyResult)
{
    for (const auto& c : apoio::entradasRuins()) {
        SCOPED_TRACE(c.nome);
        for (const auto tema : {RelevoEmbrapa, CodigoFlorestal, Mecanizacao}) {
            // Limit 20, so mechanisation has its two classes.
            const auto r = Declividade::calcular(c.mdt, c.recortes, tema, 0, 20, QString());
            EXPECT_EQ(r.nx, 0);
            EXPECT_EQ(r.ny, 0);
            EXPECT_TRUE(r.declividades.empty());
            // Even when empty, areas stays sized to the theme's class table: 6, 3 or 2 entries.
            EXPECT_EQ(r.areas.size(), Declividade::classes(tema, 20).size());
            for (const double a : r.areas)
                EXPECT_EQ(a, 0.0);
            EXPECT_EQ(r.areaTotal, 0.0);
            EXPECT_EQ(r.media, 0.0);
        }
    }
}

// Boxes that could make the grid huge or the cell loop endless stay within the cap.
TEST(CalcularDeclividade, ExtremeBoxesStayWithinTheCap)
{
    const Terreno::Mdt mdt = teste::plano(0, 0, 10, 10, 1, 0.1);
    const Poligonos casos[] = {
        {teste::retangulo(-1e300, -1e300, 1e300, 1e300)},
        {{{0, 0}, {1e9, 0}, {1e9, 1e-9}}},
        {teste::retangulo(0, 0, 1e-9, 1e-9)},
    };
    for (const auto& p : casos) {
        // A 0.001 m cell would need about 2e303 cells across the first box; the grid must still
        // stay under the cap.
        const auto r = Declividade::calcular(mdt, p, RelevoEmbrapa, 0.001, 0, QString());
        EXPECT_GT(r.nx, 0);
        // The product is taken in double so nx·ny cannot overflow an int; the limit is 6 million
        // cells.
        EXPECT_LE(static_cast<double>(r.nx) * r.ny, 6e6);
    }
}

} // namespace
