// The triangulator's orientation and in-circle predicates against exact integer arithmetic, on
// input chosen to sit at or next to the degenerate cases, where a plain floating-point evaluation
// gets the sign wrong.

#include "Exato.h"
#include "MdtInterno.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Terreno::interno::incircle;
using Terreno::interno::orient2d;

int sinal(double v)
{
    return (v > 0) - (v < 0);
}

// v moved by k units in the last place.
double deslocar(double v, int k)
{
    for (; k > 0; --k) {
        v = std::nextafter(v, HUGE_VAL);
    }
    for (; k < 0; ++k) {
        v = std::nextafter(v, -HUGE_VAL);
    }
    return v;
}

struct Familia {
    const char* nome;
    double origemX, origemY, escala;
};

// Near the origin, at survey coordinates, and at the far edge of what the model build takes.
const Familia kFamilias[] = {
    {"unit_square", 0, 0, 1},
    {"survey_coordinates", 512000, 7480000, 100},
    {"tiny_offsets", 0, 0, 1e-9},
    {"large_coordinates", 1e15, -1e15, 1e6},
};

class Predicados : public testing::TestWithParam<Familia> { };

TEST_P(Predicados, OrientationSignIsExact)
{
    const Familia& f = GetParam();
    std::mt19937_64 g(31);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> ulps(-3, 3);
    int degenerados = 0;
    for (int k = 0; k < 20000; ++k) {
        // c on the line a–b, rounded, then nudged by a few ulps: the sign flips within them.
        const double ax = f.origemX + f.escala * u(g), ay = f.origemY + f.escala * u(g);
        const double bx = f.origemX + f.escala * u(g), by = f.origemY + f.escala * u(g);
        const double t = k % 4 == 0 ? 0.5 : 3 * u(g);
        const double cx = deslocar(ax + t * (bx - ax), ulps(g));
        const double cy = deslocar(ay + t * (by - ay), ulps(g));
        const std::vector<teste::PontoExato> p = teste::exatos({ax, bx, cx}, {ay, by, cy});
        const int exato = teste::orientacao(p[0], p[1], p[2]).sinal();
        degenerados += exato == 0;
        ASSERT_EQ(sinal(orient2d(ax, ay, bx, by, cx, cy)), exato)
            << std::hexfloat << "a (" << ax << ", " << ay << ") b (" << bx << ", " << by << ") c ("
            << cx << ", " << cy << ")";
    }
    EXPECT_GT(degenerados, 0); // some triples are exactly collinear
}

TEST_P(Predicados, InCircleSignIsExact)
{
    const Familia& f = GetParam();
    std::mt19937_64 g(32);
    std::uniform_real_distribution<double> u(0, 6.283185307179586);
    std::uniform_int_distribution<int> ulps(-2, 2);
    for (int k = 0; k < 20000; ++k) {
        // Four points of one circle, rounded and nudged.
        double x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            const double a = u(g);
            x[i] = deslocar(f.origemX + f.escala * std::cos(a), ulps(g));
            y[i] = deslocar(f.origemY + f.escala * std::sin(a), ulps(g));
        }
        const std::vector<teste::PontoExato> p
            = teste::exatos({x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]});
        const int exato = teste::noCirculo(p[0], p[1], p[2], p[3]).sinal();
        ASSERT_EQ(sinal(incircle(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3])), exato)
            << std::hexfloat << "(" << x[0] << ", " << y[0] << ") (" << x[1] << ", " << y[1]
            << ") (" << x[2] << ", " << y[2] << ") (" << x[3] << ", " << y[3] << ")";
    }
}

TEST_P(Predicados, InCircleSignIsExactOnMirroredPairs)
{
    // Two pairs of points mirrored about one vertical line, as a circle of survey points holds
    // them: co-circular up to the rounding of the mirrored coordinates and a nudge, so close that
    // no floating-point filter can tell the sign.
    const Familia& f = GetParam();
    std::mt19937_64 g(33);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> ulps(-1, 1);
    int degenerados = 0;
    for (int k = 0; k < 20000; ++k) {
        const double eixo = f.origemX + f.escala * u(g), base = f.origemY + f.escala * u(g);
        const double p = f.escala * u(g), q = f.escala * u(g);
        const double r = f.escala * u(g), s = f.escala * u(g);
        const double x[4] = {deslocar(eixo - p, ulps(g)), eixo + p, eixo + r, eixo - r};
        const double y[4] = {base + q, base + q, base + s, deslocar(base + s, ulps(g))};
        const std::vector<teste::PontoExato> e
            = teste::exatos({x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]});
        const int exato = teste::noCirculo(e[0], e[1], e[2], e[3]).sinal();
        degenerados += exato == 0;
        ASSERT_EQ(sinal(incircle(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3])), exato)
            << std::hexfloat << "(" << x[0] << ", " << y[0] << ") (" << x[1] << ", " << y[1]
            << ") (" << x[2] << ", " << y[2] << ") (" << x[3] << ", " << y[3] << ")";
    }
    EXPECT_GT(degenerados, 0); // some are exactly co-circular
}

INSTANTIATE_TEST_SUITE_P(Familias, Predicados, testing::ValuesIn(kFamilias),
    [](const testing::TestParamInfo<Familia>& i) { return i.param.nome; });

TEST(Predicados, ExactlyCocircularLatticePointsGiveZero)
{
    // Points of the circle of radius 5525 around (7, −3), all on the integer lattice.
    std::vector<std::pair<double, double>> p;
    for (long long x = -5525; x <= 5525; x += 17) {
        const long long y2 = 5525LL * 5525 - x * x;
        const long long y = std::llround(std::sqrt(double(y2)));
        if (y * y == y2) {
            p.push_back({7.0 + double(x), -3.0 + double(y)});
            p.push_back({7.0 + double(x), -3.0 - double(y)});
        }
    }
    ASSERT_GE(p.size(), 4u);
    for (size_t i = 0; i + 3 < p.size(); ++i) {
        EXPECT_EQ(incircle(p[i].first, p[i].second, p[i + 1].first, p[i + 1].second, p[i + 2].first,
                      p[i + 2].second, p[i + 3].first, p[i + 3].second),
            0.0);
    }
}

} // namespace
