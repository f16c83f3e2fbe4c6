// The fast cut/fill grid (row scans for the inside test, block candidate lists for the nearest
// edge, skipped far cells) against the plain rule: QRectF::contains and QPolygonF::containsPoint
// per cell, and every edge tried for every outside cell, the first strictly nearest winning.

#include "Terraplenagem.h"

#include "Terrenos.h"

#include <QPolygonF>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Terraplenagem::Plataforma;
using Terraplenagem::Resultado;
using Terraplenagem::Taludes;

Resultado simples(const Terreno::Mdt& mdt, const Plataforma& pl, const Taludes& tal, double s)
{
    Resultado r;
    QPolygonF pol(QList<QPointF>(pl.poligono.begin(), pl.poligono.end()));
    // A closing vertex equal to the first is dropped so the `i % n` edge loops see each edge once,
    // with no zero-length edge. The closed L in `casos` (7 points) becomes the same 6-vertex ring
    // as the open one.
    if (pol.size() >= 2 && pol.last() == pol.first())
        pol.removeLast();
    const int n = static_cast<int>(pol.size());
    double sa = 0;
    // Shoelace sum taken relative to `pol[0]`, so the products stay small even at survey
    // coordinates. The first and last terms are zero because `u` or `v` is the null vector there.
    // A 100 × 100 square gives `sa` = ±20000, so the area is 10000.
    for (int i = 1; i <= n; ++i) {
        const QPointF u = pol[i - 1] - pol[0], v = pol[i % n] - pol[0];
        sa += u.x() * v.y() - u.y() * v.x();
    }
    r.areaPlataforma = std::fabs(sa) / 2;
    // Design height extremes over the vertices only. Together with the terrain's `zmin`/`zmax`
    // they bound how tall a side slope can get.
    double zpMin = 1e300, zpMax = -1e300;
    for (const QPointF& v : pol) {
        const double zp = Terraplenagem::cotaProjeto(pl, v);
        zpMin = std::min(zpMin, zp);
        zpMax = std::max(zpMax, zp);
    }
    double m = 0;
    if (tal.ativo) {
        // `h` is the largest vertical gap between platform and terrain, never negative. The margin
        // is the widest slope run, `k · h`, plus two cells. A negative `k` is clamped to 0,
        // leaving just `2s`. With terrain up to 15.25, platform at 10, `k` = 1 and `s` = 0.5: `m`
        // = 6.25, `e` = 6.75, so `x0` = −6.75.
        const double h = std::max(0.0, std::max(zpMax - mdt.zmin, mdt.zmax - zpMin));
        m = std::max({tal.corte, tal.aterro, 0.0}) * h + 2 * s;
    }
    // The grid hangs from the bounding rectangle grown by `e` on every side. Slopes off gives `m`
    // = 0, so the box is one cell wider all round.
    const QRectF R = pol.boundingRect();
    const double e = m + s;
    r.x0 = R.left() - e;
    r.y0 = R.top() - e;
    r.largura = R.width() + 2 * e;
    r.altura = R.height() + 2 * e;
    // The box was sized with the requested cell; only the cell then grows, by a factor of 1.5,
    // until there are at most 4e6 cells. For a 30000 m box, 10 m gives 9e6 cells, and 15 m gives
    // exactly 4e6, which stops the loop.
    while ((r.largura / s) * (r.altura / s) > 4e6)
        s *= 1.5;
    r.celula = s;
    // The cell counts are rounded up and at least 1, so the last row and column may reach past
    // `largura` and `altura`.
    r.nx = std::max(1, static_cast<int>(std::ceil(r.largura / s)));
    r.ny = std::max(1, static_cast<int>(std::ceil(r.altura / s)));
    // NaN marks a cell without a value. `mascara` marks the cells that got one, and it is what the
    // outline is traced from.
    r.diferenca.assign(static_cast<std::size_t>(r.nx) * r.ny, Terraplenagem::NaNf);
    std::vector<char> mascara(r.diferenca.size(), 0);
    r.terrenoMin = 1e300;
    r.terrenoMax = -1e300;
    double soma = 0;
    int conta = 0;
    const double a = s * s;
    // Row-major order, with index `c + nx·l` and the sample taken at each cell centre.
    for (int l = 0; l < r.ny; ++l)
        for (int c = 0; c < r.nx; ++c) {
            const QPointF P(r.x0 + (c + 0.5) * s, r.y0 + (l + 0.5) * s);
            const std::size_t k = static_cast<std::size_t>(c) + static_cast<std::size_t>(r.nx) * l;
            double z = 0;
            // The rectangle test comes first, then odd-even containment, which is the plain rule
            // the fast grid must reproduce. An inside cell without terrain only adds to
            // `areaSemTerreno`, keeps NaN and is never treated as a slope cell.
            if (R.contains(P) && pol.containsPoint(P, Qt::OddEvenFill)) {
                if (!Terreno::cotaEm(mdt, P, &z)) {
                    r.areaSemTerreno += a;
                    continue;
                }
                double v = z - Terraplenagem::cotaProjeto(pl, P);
                // Differences within 1e-9 m are snapped to zero, so interpolation noise counts as
                // neither cut nor fill.
                if (std::fabs(v) <= 1e-9)
                    v = 0;
                r.diferenca[k] = static_cast<float>(v);
                mascara[k] = 1;
                r.terrenoMin = std::min(r.terrenoMin, z);
                r.terrenoMax = std::max(r.terrenoMax, z);
                soma += z;
                ++conta;
                // A positive value means terrain above design, that is cut. Only inside cells feed
                // the maximum heights and the terrain statistics.
                if (v > 0) {
                    r.volumeCorte += v * a;
                    r.areaCorte += a;
                    r.alturaMaxCorte = std::max(r.alturaMaxCorte, v);
                } else if (v < 0) {
                    r.volumeAterro += -v * a;
                    r.areaAterro += a;
                    r.alturaMaxAterro = std::max(r.alturaMaxAterro, -v);
                }
                continue;
            }
            // An outside cell needs slopes switched on and terrain under its centre.
            if (!tal.ativo || !Terreno::cotaEm(mdt, P, &z))
                continue;
            double d = 1e300;
            QPointF M;
            // Every edge is tried. The strict `<` keeps the first of equally near edges, which
            // fixes `M` and so the design height on a sloping platform. A zero-length edge gives
            // `t` = 0, the distance to `A`.
            for (int i = 1; i <= n; ++i) {
                const QPointF A = pol[i - 1], B = pol[i % n];
                const QPointF AB = B - A;
                const double l2 = AB.x() * AB.x() + AB.y() * AB.y();
                double t = 0;
                if (l2 > 0)
                    t = std::clamp(
                        ((P.x() - A.x()) * AB.x() + (P.y() - A.y()) * AB.y()) / l2, 0.0, 1.0);
                const QPointF Q = A + t * AB;
                const double di = std::sqrt(
                    (P.x() - Q.x()) * (P.x() - Q.x()) + (P.y() - Q.y()) * (P.y() - Q.y()));
                if (di < d) {
                    d = di;
                    M = QPointF(A.x() + t * AB.x(), A.y() + t * AB.y());
                }
            }
            // Cells farther than the margin cannot be reached by any slope.
            if (d > m)
                continue;
            // The slope starts at the design height of the nearest edge point. Its surface lies
            // `d/k` above it for cut and below it for fill, with `k` as horizontal run per metre
            // of height. For terrain at 15, design at 10, cut `k` = 1 and `d` = 3, the slope
            // stands at 13, giving `v` = 2. At `d` = 5 it meets the terrain and no value is kept.
            // A `k` of 0 or less skips that side.
            const double zp = Terraplenagem::cotaProjeto(pl, M);
            double v = 0;
            if (tal.corte > 0 && z - (zp + d / tal.corte) > 1e-9)
                v = z - (zp + d / tal.corte);
            else if (tal.aterro > 0 && z - (zp - d / tal.aterro) < -1e-9)
                v = z - (zp - d / tal.aterro);
            if (v == 0)
                continue;
            r.diferenca[k] = static_cast<float>(v);
            mascara[k] = 1;
            // Slope cells add to volumes and areas, but not to the maximum heights or terrain
            // statistics.
            if (v > 0) {
                r.volumeCorte += v * a;
                r.areaCorte += a;
            } else {
                r.volumeAterro += -v * a;
                r.areaAterro += a;
            }
        }
    // With no inside cell on terrain, the statistics are zero rather than the ±1e300 sentinels.
    if (conta > 0) {
        r.terrenoMedia = soma / conta;
    } else {
        r.terrenoMin = r.terrenoMax = 0;
    }
    // The outline follows every cell with a value, inside or on a slope, over the whole box.
    r.limite = Terraplenagem::contornoDeMascara(
        mascara, r.nx, r.ny, QRectF(r.x0, r.y0, r.largura, r.altura), s);
    return r;
}

// One oracle scenario. A `celula` of 0 or less means the automatic cell, chosen at the call site.
struct Caso {
    const char* nome;
    Terreno::Mdt mdt;
    Plataforma plataforma;
    Taludes taludes;
    double celula;
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

Plataforma plat(std::vector<QPointF> p, double cota, double caimento = 0, double direcao = 0)
{
    Plataforma r;
    r.poligono = std::move(p);
    r.cota = cota;
    r.caimento = caimento;
    r.direcao = direcao;
    return r;
}

// The L's vertices and the cell centres both fall on whole metres, so ties between edges really
// happen and exercise the first-edge rule. `fechada` repeats its first vertex to check that
// closing vertices are ignored.
std::vector<Caso> casos()
{
    // Hills and valleys: a pyramid, a cone of 24 facets and a wavy grid.
    const auto piramide = teste::piramide(50, 50, 120, 30, 0);
    const auto cone = teste::cone(0, 0, 150, 40, 5, 24);
    const auto ondulado = teste::gradeRegular(-60, -60, 10, 24,
        [](double x, double y) { return 20 + 6 * std::sin(x / 17.0) + 4 * std::cos(y / 11.0); });
    // Concave L, with vertices on whole metres so that cell centres tie between two edges.
    //   (0,60) +----+ (30,60)
    //          |    |
    //          |    +-------+ (80,30)
    //          |            |
    //   (0,0)  +------------+ (80,0)
    const std::vector<QPointF> ele{{0, 0}, {80, 0}, {80, 30}, {30, 30}, {30, 60}, {0, 60}};
    // The same L with the inner corner half a metre east: the points that tie between its two
    // edges no longer tie from the centres of the 4 × 4 blocks as well.
    const std::vector<QPointF> eleDeslocado{
        {0, 0}, {80, 0}, {80, 30}, {30.5, 30}, {30.5, 60}, {0, 60}};
    const std::vector<QPointF> estrela = teste::poligonoRegular(10, -5, 60, 100, 35);
    // `gravata` crosses itself, so containment depends on the odd-even rule.
    const std::vector<QPointF> gravata{{-30, -30}, {30, 30}, {30, -30}, {-30, 30}};
    std::vector<QPointF> fechada = ele;
    fechada.push_back(ele.front());
    return {
        {"PiramideQuadradoPlano", piramide, plat(teste::retangulo(20, 20, 80, 70), 15),
            {true, 1.0, 1.5}, 1.0},
        {"PiramideEleComEmpates", piramide, plat(ele, 12), {true, 1.5, 2.0}, 1.0},
        {"PiramideEleCaindo", piramide, plat(fechada, 14, 3, 30), {true, 1.0, 1.0}, 0.5},
        {"PiramideEleDeslocadoCaindo", piramide, plat(eleDeslocado, 14, 3, 30), {true, 1.0, 1.0},
            0.5},
        {"ConeEstrela100", cone, plat(estrela, 22, 0), {true, 1.5, 1.5}, 1.0},
        {"ConeEstrelaCaindo", cone, plat(estrela, 25, 8, 200), {true, 2.0, 0.5}, 0.75},
        {"OnduladoGravata", ondulado, plat(gravata, 20), {true, 1.0, 1.0}, 0.5},
        {"OnduladoSoCorte", ondulado, plat(teste::poligonoRegular(0, 10, 40, 7), 19),
            {true, 1.5, 0.0}, 0.5},
        {"OnduladoSemTaludes", ondulado, plat(ele, 20), {}, 0.25},
        {"ForaDoTerrenoEmParte", cone, plat(teste::retangulo(100, 0, 200, 60), 10, 2, 90),
            {true, 1.0, 1.0}, 1.0},
    };
}

class Oraculo : public testing::TestWithParam<Caso> { };

// Equality is exact throughout: the fast grid must make the same choices, in the same order of
// arithmetic, as `simples`.
TEST_P(Oraculo, FastGridEqualsThePlainRuleBitForBit)
{
    const Caso& c = GetParam();
    const Resultado r = Terraplenagem::calcular(c.mdt, c.plataforma, c.taludes, c.celula, true);
    // Chooses the cell the same way `calcular` is expected to, so both start from one cell size
    // before any growth.
    const double s
        = c.celula > 0 ? c.celula : Terraplenagem::celulaAutomatica(c.plataforma.poligono);
    const Resultado e = simples(c.mdt, c.plataforma, c.taludes, s);
    // Grid sizes are asserted first because the per-cell comparisons below assume the same layout.
    ASSERT_EQ(r.nx, e.nx);
    ASSERT_EQ(r.ny, e.ny);
    EXPECT_EQ(r.x0, e.x0);
    EXPECT_EQ(r.y0, e.y0);
    EXPECT_EQ(r.celula, e.celula);
    EXPECT_EQ(r.volumeCorte, e.volumeCorte);
    EXPECT_EQ(r.volumeAterro, e.volumeAterro);
    EXPECT_EQ(r.areaCorte, e.areaCorte);
    EXPECT_EQ(r.areaAterro, e.areaAterro);
    EXPECT_EQ(r.alturaMaxCorte, e.alturaMaxCorte);
    EXPECT_EQ(r.alturaMaxAterro, e.alturaMaxAterro);
    EXPECT_EQ(r.areaSemTerreno, e.areaSemTerreno);
    EXPECT_EQ(r.areaPlataforma, e.areaPlataforma);
    EXPECT_EQ(r.terrenoMin, e.terrenoMin);
    EXPECT_EQ(r.terrenoMax, e.terrenoMax);
    EXPECT_EQ(r.terrenoMedia, e.terrenoMedia);
    ASSERT_EQ(r.diferenca.size(), e.diferenca.size());
    std::size_t diferentes = 0;
    // `memcmp` compares bit patterns. Matching NaNs therefore count as equal, while 0.0f and −0.0f
    // count as different.
    for (std::size_t i = 0; i < r.diferenca.size(); ++i)
        diferentes += std::memcmp(&r.diferenca[i], &e.diferenca[i], sizeof(float)) != 0;
    EXPECT_EQ(diferentes, 0u);
    EXPECT_EQ(r.limite, e.limite);
    EXPECT_GT(r.volumeCorte + r.volumeAterro, 0.0) << "a case that measures nothing proves little";
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(CorteAterro, Oraculo, testing::ValuesIn(casos()),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Invariants.

TEST(CorteAterroInvariantes, RaisingTheDesignByDeltaChangesTheBalanceByDeltaTimesTheArea)
{
    // Cases with slopes are skipped because their slope volumes also move with the design.
    for (const Caso& c : casos()) {
        if (c.taludes.ativo)
            continue; // slope volumes move with the design too
        SCOPED_TRACE(c.nome);
        const Resultado r0 = Terraplenagem::calcular(c.mdt, c.plataforma, {}, c.celula, false);
        // Without slopes every inside difference drops by `delta`, so cut minus fill drops by
        // `delta` times the valued area. For example, 0.37 m over 10000 m² gives −3700 m³.
        for (const double delta : {0.37, -1.25, 4.0}) {
            Plataforma p = c.plataforma;
            p.cota += delta;
            const Resultado r1 = Terraplenagem::calcular(c.mdt, p, {}, c.celula, false);
            std::size_t dentro = 0;
            for (const float f : r0.diferenca)
                dentro += std::isnan(f) ? 0 : 1;
            // The area comes from `r0`'s valued cells. With slopes off, raising the design does
            // not change which cells carry a value.
            const double area = dentro * r0.celula * r0.celula;
            EXPECT_NEAR((r1.volumeCorte - r1.volumeAterro) - (r0.volumeCorte - r0.volumeAterro),
                -delta * area, 1e-9 * (r0.volumeCorte + r0.volumeAterro + area));
        }
    }
}

// Summing the float grid in double and scaling by the cell area must reproduce cut minus fill to
// within 1e-6 of the total moved.
TEST(CorteAterroInvariantes, TheGridSumsToCutMinusFill)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        const Resultado r
            = Terraplenagem::calcular(c.mdt, c.plataforma, c.taludes, c.celula, false);
        double soma = 0;
        for (const float f : r.diferenca)
            soma += std::isnan(f) ? 0.0 : static_cast<double>(f);
        const double a = r.celula * r.celula;
        EXPECT_NEAR(
            soma * a, r.volumeCorte - r.volumeAterro, 1e-6 * (r.volumeCorte + r.volumeAterro));
    }
}

// Distance to the nearest edge, treating the polygon as a closed ring through the modulo.
double distanciaABorda(const QPointF& p, const std::vector<QPointF>& pol)
{
    double d = 1e300;
    for (std::size_t i = 0; i < pol.size(); ++i) {
        const QPointF a = pol[i], b = pol[(i + 1) % pol.size()];
        const QPointF ab = b - a;
        const double l2 = QPointF::dotProduct(ab, ab);
        const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0) : 0.0;
        const QPointF q = a + t * ab;
        d = std::min(d, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return d;
}

TEST(CorteAterroInvariantes, WithoutSlopesTheOutlineIsClosedAndHugsThePlatformEdge)
{
    const auto mdt = teste::piramide(50, 50, 300, 30, 0);
    const std::vector<std::vector<QPointF>> poligonos{
        teste::retangulo(0, 0, 100, 100),
        {{0, 0}, {80, 0}, {80, 30}, {30, 30}, {30, 60}, {0, 60}},
        teste::poligonoRegular(40, 40, 60, 30, 25),
    };
    for (const auto& pol : poligonos) {
        Plataforma p;
        p.poligono = pol;
        p.cota = 12;
        // Cell 0 asks for the automatic cell. With slopes off, the traced points stay within half
        // a cell of some polygon edge.
        const Resultado r = Terraplenagem::calcular(mdt, p, {}, 0, true);
        ASSERT_FALSE(r.limite.empty());
        for (const auto& linha : r.limite) {
            EXPECT_EQ(linha.front(), linha.back());
            for (const QPointF& q : linha)
                EXPECT_LE(distanciaABorda(q, pol), r.celula / 2 + 1e-9);
        }
    }
}

TEST(CorteAterroInvariantes, ShiftingEverythingToSurveyCoordinatesKeepsTheVolumes)
{
    // The grid hangs from the platform's bounding rectangle, so it moves with everything. Rounding
    // at these coordinates can turn a tie between two edges the other way, which on a falling
    // platform moves a few slope cells by a few centimetres.
    const double dx = 512345.0, dy = 7501234.0;
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        Terreno::Mdt m = c.mdt;
        // The copy's `indice` is reset because the points under it are moved.
        m.indice.reset();
        for (auto& p : m.pontos) {
            p.x += dx;
            p.y += dy;
        }
        Plataforma p = c.plataforma;
        for (auto& v : p.poligono)
            v += QPointF(dx, dy);
        const Resultado r0
            = Terraplenagem::calcular(c.mdt, c.plataforma, c.taludes, c.celula, false);
        // `r0.celula` is passed so both runs use the cell `r0` ended with, even after any growth.
        const Resultado r1 = Terraplenagem::calcular(m, p, c.taludes, r0.celula, false);
        EXPECT_EQ(r1.nx, r0.nx);
        EXPECT_NEAR(r1.volumeCorte, r0.volumeCorte, 1e-4 * (1 + r0.volumeCorte));
        EXPECT_NEAR(r1.volumeAterro, r0.volumeAterro, 1e-4 * (1 + r0.volumeAterro));
        // The area may differ by two cells per grid row and column, covering ties that flip along
        // the boundary.
        EXPECT_NEAR(r1.areaCorte + r1.areaAterro, r0.areaCorte + r0.areaAterro,
            2 * r0.celula * r0.celula * (r0.nx + r0.ny));
    }
}

} // namespace
