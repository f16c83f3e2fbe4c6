// Terrain model build and its triangulation: de-duplication, filters, exact triangle lists, and
// the Delaunay invariants on random and deliberately degenerate input.

#include "Apoio.h"
#include "GradeAscii.h"
#include "MdtInterno.h"
#include "Terreno.h"
#include "TestSupport.h"
#include "TopoCalculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using Terreno::Mdt;
using Terreno::OpcoesMdt;
using Terreno::Ponto3;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounds to a multiple of `unidade` (a power of two), so the checker's lattice holds exactly.
double naGrade(double v, double unidade)
{
    return std::round(v / unidade) * unidade;
}

TEST(GerarMdt, EmptyOrNonFiniteInputGivesNothing)
{
    const std::vector<std::vector<Ponto3>> casos = {
        {},
        {{kNaN, 0, 0}, {0, kInf, 0}, {0, 0, -kInf}, {kNaN, kNaN, kNaN}},
    };
    for (const auto& pontos : casos) {
        const Mdt m = Terreno::gerarMdt(pontos, OpcoesMdt{});
        EXPECT_TRUE(m.pontos.empty());
        EXPECT_TRUE(m.triangulos.empty());
        EXPECT_EQ(m.duplicados, 0);
        EXPECT_EQ(m.zmin, 0.0);
        EXPECT_EQ(m.zmax, 0.0);
        EXPECT_FALSE(m.indice);
    }
}

TEST(GerarMdt, MergesPointsOnTheSameMillimetre)
{
    struct Caso {
        const char* nome;
        std::vector<Ponto3> entrada;
        size_t unicos;
        int duplicados;
    };
    const std::vector<Caso> casos = {
        {"same key either side of zero", {{0.0004, 0, 5}, {-0.0004, 0, 7}}, 1, 1},
        {"across a half-millimetre boundary", {{0.0004, 0, 5}, {0.0006, 0, 7}}, 2, 0},
        {"0.89 mm apart, same key", {{0.04955, 0, 5}, {0.05044, 0, 7}}, 1, 1},
        {"NaN elevation is not a duplicate", {{1, 1, kNaN}, {1, 1, 3}}, 1, 0},
        {"exact repeats", {{2, 3, 1}, {2, 3, 2}, {2, 3, 3}}, 1, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Mdt m = Terreno::gerarMdt(c.entrada, OpcoesMdt{});
        EXPECT_EQ(m.pontos.size(), c.unicos);
        EXPECT_EQ(m.duplicados, c.duplicados);
    }
    const Mdt m = Terreno::gerarMdt({{0.0004, 0, 5}, {-0.0004, 0, 7}}, OpcoesMdt{});
    EXPECT_EQ(m.pontos[0].z, 5.0); // the first one keeps its elevation
}

TEST(GerarMdt, ExactTriangleLists)
{
    // y
    // 2 .         3 ---- 2      The single triangle runs clockwise; the square's points all lie
    // 1 2         |    / |      on one circle, nothing is flipped and the diagonal runs from
    // 0 0 - 1     0 ---- 1      (0, 0) to (1, 1).
    const Mdt tri = Terreno::gerarMdt({{0, 0, 10}, {1, 0, 20}, {0, 1, 30}}, OpcoesMdt{});
    EXPECT_EQ(tri.triangulos, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(tri.zmin, 10.0);
    EXPECT_EQ(tri.zmax, 30.0);

    const Mdt quadrado
        = Terreno::gerarMdt({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, OpcoesMdt{});
    EXPECT_EQ(quadrado.triangulos, (std::vector<int>{0, 2, 1, 0, 3, 2}));

    // The same shapes far from the origin: the build works relative to the first point.
    const Mdt longe = Terreno::gerarMdt(
        {{500000, 7500000, 1}, {500001, 7500000, 2}, {500001, 7500001, 3}, {500000, 7500001, 4}},
        OpcoesMdt{});
    EXPECT_EQ(longe.triangulos, (std::vector<int>{0, 2, 1, 0, 3, 2}));
}

TEST(GerarMdt, CollinearPointsKeepPointsWithoutTriangles)
{
    const Mdt m = Terreno::gerarMdt({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}, OpcoesMdt{});
    EXPECT_EQ(m.pontos.size(), 3u);
    EXPECT_TRUE(m.triangulos.empty());
    EXPECT_EQ(m.zmin, 0.0);
    EXPECT_EQ(m.zmax, 0.0);
}

TEST(GerarMdt, EdgeLimitKeepsAnEdgeExactlyAtTheLimit)
{
    const std::vector<Ponto3> p = {{0, 0, 10}, {3, 0, 20}, {0, 4, 30}}; // longest edge 5
    OpcoesMdt o;
    o.arestaMaxima = 5.0;
    EXPECT_EQ(Terreno::gerarMdt(p, o).triangulos.size(), 3u);
    o.arestaMaxima = std::nextafter(5.0, 0.0);
    const Mdt m = Terreno::gerarMdt(p, o);
    EXPECT_TRUE(m.triangulos.empty());
    EXPECT_EQ(m.zmin, 0.0);
    EXPECT_EQ(m.zmax, 0.0);
}

TEST(GerarMdt, BoundaryPolygonsKeepTrianglesByCentroid)
{
    // A 4 × 4 grid of 1 m cells; the polygon covers the west half.
    std::vector<Ponto3> p;
    for (int j = 0; j <= 4; ++j) {
        for (int i = 0; i <= 4; ++i) {
            p.push_back({double(i), double(j), double(i)});
        }
    }
    OpcoesMdt o;
    o.poligonos = {{{0, 0}, {1, 0}}, // two vertices: ignored
        {{-0.1, -0.1}, {2, -0.1}, {2, 4.1}, {-0.1, 4.1}}};
    const Mdt m = Terreno::gerarMdt(p, o);
    ASSERT_EQ(m.triangulos.size(), 3u * 16);
    for (size_t t = 0; t < m.triangulos.size(); t += 3) {
        const double cx = (m.pontos[m.triangulos[t]].x + m.pontos[m.triangulos[t + 1]].x
                              + m.pontos[m.triangulos[t + 2]].x)
            / 3;
        EXPECT_LT(cx, 2.0);
    }
    EXPECT_EQ(m.zmin, 0.0);
    EXPECT_EQ(m.zmax, 2.0); // points east of x = 2 stay in pontos but not in the range
    EXPECT_EQ(m.pontos.size(), 25u);

    OpcoesMdt soDois;
    soDois.poligonos = {{{0, 0}, {1, 0}}};
    EXPECT_EQ(Terreno::gerarMdt(p, soDois).triangulos.size(), 3u * 32);

    OpcoesMdt longe;
    longe.poligonos = {{{100, 100}, {101, 100}, {101, 101}}};
    EXPECT_TRUE(Terreno::gerarMdt(p, longe).triangulos.empty());
}

// ---------------------------------------------------------------------------------------------
// Invariants on random and adversarial input.

struct Familia {
    const char* nome;
    std::function<std::vector<Ponto3>()> gerar;
    bool comTriangulos;
};

std::vector<Ponto3> aleatorios(
    int n, int lado, double x0, double y0, double unidade, unsigned semente)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<int> u(0, lado);
    std::vector<Ponto3> p;
    for (int i = 0; i < n; ++i) {
        p.push_back({x0 + u(gerador) * unidade, y0 + u(gerador) * unidade, double(i % 17)});
    }
    return p;
}

std::vector<Ponto3> gradeGirada(int lado, double graus, double x0, double y0, double unidade)
{
    const double a = graus * kPi / 180.0;
    std::vector<Ponto3> p;
    for (int j = 0; j < lado; ++j) {
        for (int i = 0; i < lado; ++i) {
            const double x = i * std::cos(a) - j * std::sin(a);
            const double y = i * std::sin(a) + j * std::cos(a);
            p.push_back({x0 + naGrade(x, unidade), y0 + naGrade(y, unidade), double(i + j)});
        }
    }
    return p;
}

const double kFino = std::ldexp(1.0, -20);

// A road's cross-sections at survey coordinates: 21 points 1.5 m apart across an axis running
// along (c, s), a section every 20 m.
std::vector<Ponto3> secoes(double c, double s, int nSecoes)
{
    std::vector<Ponto3> p;
    for (int k = 0; k < nSecoes; ++k) {
        for (int j = -10; j <= 10; ++j) {
            const double ao = 20.0 * k, at = 1.5 * j;
            p.push_back({500000 + naGrade(ao * c - at * s, kFino),
                7500000 + naGrade(ao * s + at * c, kFino), double((k * 7 + j) % 11)});
        }
    }
    return p;
}

// A boundary walked a metre at a time counter-clockwise from (x0, y0), as a property perimeter
// or a platform edge is surveyed: every point lies on the hull, most of them on its straight
// sides.
std::vector<Ponto3> contorno(double x0, double y0, int largura, int altura)
{
    std::vector<Ponto3> p;
    for (int i = 0; i < largura; ++i) {
        p.push_back({x0 + i, y0, 1});
    }
    for (int j = 0; j < altura; ++j) {
        p.push_back({x0 + largura, y0 + j, 2});
    }
    for (int i = largura; i > 0; --i) {
        p.push_back({x0 + i, y0 + altura, 3});
    }
    for (int j = altura; j > 0; --j) {
        p.push_back({x0, y0 + j, 4});
    }
    return p;
}

// n survey points a little over a metre apart on a circle of centre (cx, cy), rounded to the
// checker's lattice: a hull that holds every point.
std::vector<Ponto3> circulo(double cx, double cy, int n)
{
    const double raio = n / 6.0;
    std::vector<Ponto3> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * kPi * k / n;
        p.push_back({cx + naGrade(raio * std::cos(a), kFino),
            cy + naGrade(raio * std::sin(a), kFino), double(k % 5)});
    }
    return p;
}

const Familia kFamilias[] = {
    {"random_integers", [] { return aleatorios(1500, 10000, 0, 0, 1.0, 1); }, true},
    {"random_dense_small_range", [] { return aleatorios(600, 30, 0, 0, 1.0, 2); }, true},
    {"random_at_survey_coordinates",
        [] { return aleatorios(1000, 1 << 20, 500000, 7500000, 1.0 / 256, 3); }, true},
    {"regular_grid",
        [] {
            std::vector<Ponto3> p;
            for (int j = 0; j < 40; ++j) {
                for (int i = 0; i < 40; ++i) {
                    p.push_back({double(i), double(j), double(i * j)});
                }
            }
            return p;
        },
        true},
    {"grid_rotated_10_degrees", [] { return gradeGirada(40, 10, 500000, 4400000, kFino); }, true},
    {"grid_rotated_45_degrees", [] { return gradeGirada(30, 45, 0, 0, kFino); }, true},
    {"circle_of_survey_points_with_centre",
        [] {
            std::vector<Ponto3> p = {{0, 0, 50}};
            for (int k = 0; k < 360; ++k) {
                const double a = k * kPi / 180;
                p.push_back(
                    {naGrade(100 * std::cos(a), kFino), naGrade(100 * std::sin(a), kFino), 1});
            }
            return p;
        },
        true},
    {"exactly_cocircular_lattice_points",
        [] {
            // Every lattice point on the circle of radius 5525 (180 of them), and its centre.
            std::vector<Ponto3> p = {{0, 0, 0}};
            const long long r = 5525;
            for (long long x = -r; x <= r; ++x) {
                const long long y2 = r * r - x * x;
                const long long y = std::llround(std::sqrt(double(y2)));
                if (y * y == y2) {
                    p.push_back({double(x), double(y), 1});
                    if (y != 0) {
                        p.push_back({double(x), double(-y), 1});
                    }
                }
            }
            return p;
        },
        true},
    {"nearly_collinear",
        [] {
            std::vector<Ponto3> p;
            for (int i = 0; i < 500; ++i) {
                const double x = naGrade(i * 0.37, kFino);
                p.push_back({x, naGrade(x * 0.6180339887, kFino), double(i)});
            }
            return p;
        },
        true},
    {"duplicates_and_millimetre_duplicates",
        [] {
            std::vector<Ponto3> p;
            for (const Ponto3& q : aleatorios(300, 1000, 0, 0, 1.0, 4)) {
                p.push_back(q);
                p.push_back(q);
                p.push_back({q.x + 0.0002, q.y - 0.0003, q.z + 1});
            }
            return p;
        },
        true},
    {"one_huge_outlier",
        [] {
            std::vector<Ponto3> p;
            for (int j = 0; j < 20; ++j) {
                for (int i = 0; i < 20; ++i) {
                    p.push_back({double(i), double(j), 0});
                }
            }
            p.push_back({5e7, -3e7, 100});
            return p;
        },
        true},
    {"survey_lines",
        [] {
            // Ten parallel lines 20 m apart, a point every 0.5 m: long runs of collinear points.
            std::vector<Ponto3> p;
            for (int l = 0; l < 10; ++l) {
                for (int k = 0; k < 150; ++k) {
                    p.push_back({k * 0.5, l * 20.0, double(l)});
                }
            }
            return p;
        },
        true},
    {"road_cross_sections_axis_north", [] { return secoes(0.0, 1.0, 120); }, true},
    {"road_cross_sections_axis_east", [] { return secoes(1.0, 0.0, 120); }, true},
    {"road_cross_sections_axis_45",
        [] { return secoes(0.7071067811865476, 0.7071067811865476, 120); }, true},
    {"two_lines_1000_km_apart",
        [] {
            std::vector<Ponto3> p;
            for (int i = 0; i < 3000; ++i) {
                p.push_back({500000.0 + i / 2, 7500000.0 + (i % 2) * 1e6, double(i % 13)});
            }
            return p;
        },
        true},
    {"square_boundary_1_m_apart_and_one_inside",
        [] {
            std::vector<Ponto3> p = contorno(0, 0, 1000, 1000);
            p.push_back({317.25, 604.5, 10});
            return p;
        },
        true},
    {"square_boundary_at_survey_coordinates_and_one_inside",
        [] {
            std::vector<Ponto3> p = contorno(500000, 7500000, 1500, 1500);
            p.push_back({500000 + 749.5, 7500000 + 0.75, 10});
            return p;
        },
        true},
    {"rectangle_boundary_and_a_few_inside",
        [] {
            std::vector<Ponto3> p = contorno(500000, 7500000, 900, 400);
            for (const Ponto3& q : aleatorios(6, 51072, 500000.5, 7500000.5, 1.0 / 128, 5)) {
                p.push_back({q.x, q.y, 20});
            }
            return p;
        },
        true},
    {"circle_at_survey_coordinates", [] { return circulo(500000, 7500000, 1500); }, true},
    {"circle_and_its_centre",
        [] {
            std::vector<Ponto3> p = circulo(0, 0, 1500);
            p.push_back({0, 0, 50});
            return p;
        },
        true},
    {"non_finite_points_among_valid_ones",
        [] {
            std::vector<Ponto3> p = {{kNaN, 1, 1}, {1, kInf, 1}};
            for (int j = 0; j < 10; ++j) {
                for (int i = 0; i < 10; ++i) {
                    p.push_back({double(i), double(j), 1});
                    p.push_back({double(i), double(j), kNaN});
                }
            }
            return p;
        },
        true},
    {"all_on_one_line",
        [] {
            std::vector<Ponto3> p;
            for (int i = 0; i < 200; ++i) {
                p.push_back({i * 0.25, i * 0.75, 1});
            }
            return p;
        },
        false},
    {"one_point_repeated",
        [] {
            return std::vector<Ponto3>(50, Ponto3{3, 4, 5});
        },
        false},
};

void PrintTo(const Familia& f, std::ostream* os)
{
    *os << f.nome;
}

class Invariantes : public testing::TestWithParam<Familia> { };

TEST_P(Invariantes, ValidDelaunayTriangulation)
{
    const std::vector<Ponto3> entrada = GetParam().gerar();
    const Mdt m = Terreno::gerarMdt(entrada, OpcoesMdt{});
    EXPECT_TRUE(apoio::triangulacaoValida(m));
    EXPECT_EQ(!m.triangulos.empty(), GetParam().comTriangulos);
    EXPECT_LE(m.zmin, m.zmax);
}

INSTANTIATE_TEST_SUITE_P(Familias, Invariantes, testing::ValuesIn(kFamilias),
    [](const testing::TestParamInfo<Familia>& i) { return i.param.nome; });

TEST(Invariantes, ManySmallSetsFullOfTies)
{
    // Few points on a tiny lattice: collinear runs, co-circular quadruples and repeats everywhere.
    std::mt19937 gerador(7);
    for (int caso = 0; caso < 400; ++caso) {
        std::uniform_int_distribution<int> tamanho(3, 40), lado(1, 6);
        const int n = tamanho(gerador), l = lado(gerador);
        const std::vector<Ponto3> p
            = aleatorios(n, l, 0, 0, 1.0, static_cast<unsigned>(caso + 100));
        const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
        SCOPED_TRACE(testing::Message()
            << "case " << caso << ", " << n << " points on " << l + 1 << " x " << l + 1);
        ASSERT_TRUE(apoio::triangulacaoValida(m));
    }
}

TEST(Invariantes, DuplicatesAreCounted)
{
    const Familia& f = kFamilias[9];
    ASSERT_STREQ(f.nome, "duplicates_and_millimetre_duplicates");
    const Mdt m = Terreno::gerarMdt(f.gerar(), OpcoesMdt{});
    EXPECT_EQ(m.pontos.size() + static_cast<size_t>(m.duplicados), 900u);
}

TEST(Invariantes, FarOutlierBeyondTheExactRangeGivesNoTriangles)
{
    std::vector<Ponto3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1e300, 1e300, 0}};
    const Mdt m = Terreno::gerarMdt(p, OpcoesMdt{});
    EXPECT_EQ(m.pontos.size(), 4u);
    EXPECT_TRUE(m.triangulos.empty());
}

TEST(Invariantes, RealGridIsTriangulatedWithEveryCell)
{
    const teste::Grade g = teste::lerGrade(teste::arquivoDeDados("west_bijou_gully.asc"));
    ASSERT_FALSE(g.pontos.empty());
    const Mdt m = Terreno::gerarMdt(g.pontos, OpcoesMdt{});
    EXPECT_TRUE(apoio::triangulacaoValida(m));
}

// ---------------------------------------------------------------------------------------------
// Surveys of a boundary with next to nothing inside: the sweep's flips grow with the square of
// the points there, and the build finishes by divide and conquer. Sizes past the sweep's old
// flip budget, where the model used to have no triangles.

// A boundary walked a metre at a time along a rectangle turned by the angle whose cosine is 0.8
// and sine 0.6, at survey coordinates: its sides straight only up to rounding.
std::vector<Ponto3> contornoGirado(int largura, int altura)
{
    std::vector<Ponto3> p;
    for (const Ponto3& q : contorno(0, 0, largura, altura)) {
        p.push_back({500000 + 0.8 * q.x - 0.6 * q.y, 7500000 + 0.6 * q.x + 0.8 * q.y, q.z});
    }
    p.push_back({500000 + 0.8 * 301.5 - 0.6 * 207.25, 7500000 + 0.6 * 301.5 + 0.8 * 207.25, 9});
    return p;
}

const Familia kContornosLongos[] = {
    {"square_boundary_150000_at_survey_coordinates_and_one_inside",
        [] {
            std::vector<Ponto3> p = contorno(500000, 7500000, 37500, 37500);
            p.push_back({500000 + 0.37 * 37500, 7500000 + 0.61 * 37500, 10});
            return p;
        },
        true},
    {"square_boundary_150000_at_the_origin_and_one_inside",
        [] {
            std::vector<Ponto3> p = contorno(0, 0, 37500, 37500);
            p.push_back({18750.25, 18749.5, 10});
            return p;
        },
        true},
    {"rectangle_boundary_160000_and_three_inside",
        [] {
            std::vector<Ponto3> p = contorno(500000, 7500000, 60000, 20000);
            p.push_back({500000 + 1234.5, 7500000 + 17.25, 10});
            p.push_back({500000 + 45000.25, 7500000 + 19000.5, 11});
            p.push_back({500000 + 30000.75, 7500000 + 10000.125, 12});
            return p;
        },
        true},
    {"rotated_rectangle_boundary_140000", [] { return contornoGirado(50000, 20000); }, true},
};

class ContornosLongos : public testing::TestWithParam<Familia> { };

TEST_P(ContornosLongos, ValidDelaunayModel)
{
    const Mdt m = Terreno::gerarMdt(GetParam().gerar(), OpcoesMdt{});
    EXPECT_FALSE(m.triangulos.empty());
    EXPECT_TRUE(apoio::triangulacaoValida(m));
}

INSTANTIATE_TEST_SUITE_P(Familias, ContornosLongos, testing::ValuesIn(kContornosLongos),
    [](const testing::TestParamInfo<Familia>& i) { return i.param.nome; });

TEST(ContornosLongos, OptionsApplyToTheFinishedModel)
{
    // The 150,000-point square of the table, cut by a boundary polygon over its west third and
    // by an edge limit: the kept triangles are those of the whole model that pass both, in order.
    const std::vector<Ponto3> p = kContornosLongos[0].gerar();
    const Mdt todo = Terreno::gerarMdt(p, OpcoesMdt{});
    OpcoesMdt opcoes;
    opcoes.arestaMaxima = 20000.0;
    opcoes.poligonos
        = {{{499990, 7499990}, {512500, 7499990}, {512500, 7537510}, {499990, 7537510}}};
    const Mdt cortado = Terreno::gerarMdt(p, opcoes);
    std::vector<int> esperado;
    for (size_t t = 0; t < todo.triangulos.size(); t += 3) {
        double cx = 0, cy = 0, maior = 0;
        for (int k = 0; k < 3; ++k) {
            const Ponto3& a = todo.pontos[static_cast<size_t>(todo.triangulos[t + k])];
            const Ponto3& b = todo.pontos[static_cast<size_t>(todo.triangulos[t + (k + 1) % 3])];
            cx += a.x / 3;
            cy += a.y / 3;
            maior = std::max(maior, std::hypot(a.x - b.x, a.y - b.y));
        }
        if (maior <= 20000.0 && cx < 512500) {
            esperado.insert(esperado.end(), todo.triangulos.begin() + static_cast<long>(t),
                todo.triangulos.begin() + static_cast<long>(t + 3));
        }
    }
    ASSERT_FALSE(esperado.empty());
    EXPECT_LT(esperado.size(), todo.triangulos.size());
    EXPECT_EQ(cortado.triangulos, esperado);
}

// The divide and conquer alone, on every family of the invariants (ties, co-circular points,
// collinear runs, far outliers): valid wherever the sweep is.
TEST(DivisaoEConquista, ValidOnEveryFamily)
{
    for (const Familia& f : kFamilias) {
        SCOPED_TRACE(f.nome);
        Mdt m = Terreno::gerarMdt(f.gerar(), OpcoesMdt{});
        std::vector<int> tri;
        const bool feito = Terreno::interno::triangularPorDivisao(m.pontos, &tri);
        m.triangulos = feito ? tri : std::vector<int>{};
        EXPECT_EQ(!m.triangulos.empty(), f.comTriangulos);
        EXPECT_TRUE(apoio::triangulacaoValida(m));
    }
}

TEST(DivisaoEConquista, ValidOnManySmallSetsFullOfTies)
{
    std::mt19937 gerador(8);
    for (int caso = 0; caso < 400; ++caso) {
        std::uniform_int_distribution<int> tamanho(3, 40), lado(1, 6);
        const int n = tamanho(gerador), l = lado(gerador);
        Mdt m = Terreno::gerarMdt(
            aleatorios(n, l, 0, 0, 1.0, static_cast<unsigned>(caso + 900)), OpcoesMdt{});
        SCOPED_TRACE(testing::Message()
            << "case " << caso << ", " << n << " points on " << l + 1 << " x " << l + 1);
        std::vector<int> tri;
        if (Terreno::interno::triangularPorDivisao(m.pontos, &tri)) {
            m.triangulos = tri;
        } else {
            m.triangulos.clear();
        }
        ASSERT_TRUE(apoio::triangulacaoValida(m));
    }
}

// A pool of edges capped below what a set needs: every cap short of it ends the build with false
// wherever it runs out (a base case, the tangent, the climb), and every cap from it on gives the
// model of the build's own pool.
TEST(DivisaoEConquista, AFullPoolEndsTheBuildCleanly)
{
    const std::vector<std::pair<const char*, std::vector<Ponto3>>> casos = {
        {"random integers", aleatorios(120, 1000, 0, 0, 1.0, 31)},
        {"square boundary", contorno(0, 0, 25, 25)},
        {"integer lattice full of ties", aleatorios(80, 8, 0, 0, 1.0, 32)},
    };
    for (const auto& [nome, pontos] : casos) {
        SCOPED_TRACE(nome);
        const Mdt m = Terreno::gerarMdt(pontos, OpcoesMdt{});
        std::vector<int> esperado;
        ASSERT_TRUE(Terreno::interno::triangularPorDivisao(m.pontos, &esperado));
        size_t bastante = 0; // the smallest cap that builds
        for (size_t maxPares = 1; maxPares <= 3 * m.pontos.size() + 3; ++maxPares) {
            std::vector<int> tri;
            if (Terreno::interno::triangularPorDivisao(m.pontos, &tri, maxPares)) {
                EXPECT_EQ(tri, esperado) << "cap " << maxPares;
                bastante = bastante == 0 ? maxPares : bastante;
            } else {
                EXPECT_EQ(bastante, 0u) << "cap " << maxPares << " fails, " << bastante << " built";
            }
        }
        EXPECT_GT(bastante, m.pontos.size());
    }
}

// ---------------------------------------------------------------------------------------------
// Orientation: every triangle clockwise on the offsets from the first point as rounded to
// doubles, which the triangulation works on; where those offsets are exact (survey coordinates
// of one region), clockwise in the coordinates as given too.

TEST(Orientacao, ClockwiseOnTheRoundedOffsetsAndAsGivenWhereTheyAreExact)
{
    struct Caso {
        const char* nome;
        std::vector<Ponto3> pontos;
        bool deslocamentosExatos; // every offset from the first point exact in doubles
    };
    // Local coordinates whose offsets round: in the given coordinates the nearly flat triangle
    // (3, 2, 0) turns counter-clockwise by about 1e-12.
    const std::vector<Ponto3> quatro = {
        {576.221, 0, 1}, {-332.333, -231.498, 2}, {-376.097, -150.574, 3}, {-365.156, -170.805, 4}};
    std::vector<Ponto3> quatroNoLevantamento;
    for (const Ponto3& q : quatro) {
        quatroNoLevantamento.push_back({512000 + q.x, 7480000 + q.y, q.z});
    }
    const Caso casos[] = {
        {"four_points_whose_offsets_round", quatro, false},
        {"the_four_at_survey_coordinates", quatroNoLevantamento, true},
        {"random_at_survey_coordinates", aleatorios(3000, 1 << 20, 512000, 7480000, 1.0 / 1024, 9),
            true},
        {"rotated_grid_at_survey_coordinates", gradeGirada(40, 10, 512000, 7480000, kFino), true},
        {"random_local", aleatorios(3000, 1 << 20, -300, -200, 1.0 / 1000, 10), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Mdt m = Terreno::gerarMdt(c.pontos, OpcoesMdt{});
        ASSERT_FALSE(m.triangulos.empty());
        const Ponto3& o = m.pontos[0];
        auto dado = [&](int i) {
            return QPointF(m.pontos[static_cast<size_t>(i)].x, m.pontos[static_cast<size_t>(i)].y);
        };
        auto deslocado = [&](int i) {
            const Ponto3& q = m.pontos[static_cast<size_t>(i)];
            return QPointF(q.x - o.x, q.y - o.y);
        };
        int foraDoDado = 0;
        for (size_t t = 0; t < m.triangulos.size(); t += 3) {
            const int a = m.triangulos[t], b = m.triangulos[t + 1], c3 = m.triangulos[t + 2];
            EXPECT_EQ(Terreno::orientacao(deslocado(a), deslocado(b), deslocado(c3)), -1)
                << "triangle " << t / 3;
            foraDoDado += Terreno::orientacao(dado(a), dado(b), dado(c3)) != -1;
        }
        if (c.deslocamentosExatos) {
            EXPECT_EQ(foraDoDado, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Points on one line up to rounding: the sweep can find some of them inside the hull it has built
// so far, and the divide and conquer builds the model then. Every unique point is a vertex of
// some triangle, unless the points lie on one line exactly.

std::vector<Ponto3> naReta(std::mt19937_64& g, int n, double jitter)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double ax = 100 + 400 * u(g), ay = 100 + 600 * u(g);
    const double angulo = 6.283185307179586 * u(g);
    const double dx = std::cos(angulo), dy = std::sin(angulo);
    std::vector<Ponto3> p;
    for (int i = 0; i < n; ++i) {
        const double t = 400 * u(g);
        p.push_back(
            {ax + t * dx + jitter * (u(g) - 0.5), ay + t * dy + jitter * (u(g) - 0.5), 10.0 + i});
    }
    return p;
}

TEST(QuaseColineares, EveryPointIsAVertexUnlessAllLieOnOneLineExactly)
{
    struct Caso {
        const char* nome;
        std::vector<Ponto3> pontos;
    };
    std::vector<Caso> casos = {
        {"nine points that left two out",
            {{314.41513292639928, 482.63765854822304, 10},
                {191.90070051088964, 312.66826383012784, 11},
                {364.92565383657387, 552.71301617532345, 12},
                {364.9586326326372, 552.75876903802623, 13},
                {444.67486406502275, 663.3524300347766, 14},
                {406.05379150909539, 609.77180123643768, 15},
                {196.98695534432881, 319.72463782931231, 16},
                {363.15455392124625, 550.25589520877031, 17},
                {450.84033486331339, 671.9060454666585, 18}}},
    };
    std::mt19937_64 g(21);
    for (int k = 0; k < 400; ++k) {
        casos.push_back({"3 to 10 points on a line", naReta(g, 3 + int(g() % 8), 0.0)});
    }
    casos.push_back({"1000 points with 1e-12 m of jitter", naReta(g, 1000, 1e-12)});
    casos.push_back({"1000 points with 1e-9 m of jitter", naReta(g, 1000, 1e-9)});
    for (size_t k = 0; k < casos.size(); ++k) {
        SCOPED_TRACE(testing::Message() << casos[k].nome << " (case " << k << ")");
        const Mdt m = Terreno::gerarMdt(casos[k].pontos, OpcoesMdt{});
        EXPECT_TRUE(apoio::triangulacaoValida(m));
    }
}

} // namespace
