// Patches of a slope band: which cells they hold, the minimum area, and how the outlines sit on
// the grid and on the map image.

#include "Apoio.h"
#include "Declividade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// A slope result from a picture, top line north: '.' 0 %, 'r' 60 % (25° to 45°), 'A' 120 %
// (above 45°), 'x' no terrain; celula 4 m from (1000, 2000).
Declividade::Resultado grade(const std::vector<const char*>& linhas, double celula = 4)
{
    Declividade::Resultado r;
    r.tema = Declividade::CodigoFlorestal;
    r.ny = static_cast<int32_t>(linhas.size());
    r.nx = static_cast<int32_t>(std::strlen(linhas[0]));
    r.celula = celula;
    r.x0 = 1000;
    r.y0 = 2000;
    r.largura = r.nx * celula;
    r.altura = r.ny * celula;
    r.declividades.resize(static_cast<size_t>(r.nx) * r.ny);
    for (int j = 0; j < r.ny; ++j)
        for (int i = 0; i < r.nx; ++i) {
            const char c = linhas[static_cast<size_t>(r.ny - 1 - j)][i];
            r.declividades[static_cast<size_t>(i + r.nx * j)] = c == 'r' ? 60.0f
                : c == 'A'                                               ? 120.0f
                : c == 'x'                                               ? kNaNf
                                                                         : 0.0f;
        }
    return r;
}

std::string desenho(const Declividade::Resultado& r, const std::vector<char>& m)
{
    std::string s;
    for (int j = r.ny - 1; j >= 0; --j) {
        for (int i = 0; i < r.nx; ++i)
            s += m[static_cast<size_t>(i + r.nx * j)] ? '#' : '.';
        s += '\n';
    }
    return s;
}

std::string patches(const Declividade::Resultado& r, double gMin, double gMax, double areaMin)
{
    return desenho(r, apoio::celulasDentro(r, Declividade::manchas(r, gMin, gMax, areaMin)));
}

TEST(Manchas, BandsSplitAtTheLimits)
{
    const auto r = grade({
        ".rr..",
        ".rAA.",
        "..AAx",
        "r....",
    });
    EXPECT_EQ(patches(r, 25, 45, 0), ".##..\n.#...\n.....\n#....\n");
    EXPECT_EQ(patches(r, 45, 0, 0), ".....\n..##.\n..##.\n.....\n");
    // No upper bound, and from 0 %: every cell with terrain.
    EXPECT_EQ(patches(r, 0, 0, 0), "#####\n#####\n####.\n#####\n");
}

// 100 × tan 45° is 99.99999999999999: a cell of exactly 100 % belongs to "45° and more" only,
// one just below to the band under it, and the two sets never share a cell.
TEST(Manchas, FortyFiveDegreesBelongsToTheUpperSet)
{
    auto r = grade({"...", "...", "..."});
    const float valores[] = {99.99f, 100.0f, std::nextafter(100.0f, 0.0f), 100.00001f, 46.63077f,
        46.63076f, 1000.0f, 0.0f, 25.0f};
    for (size_t k = 0; k < 9; ++k)
        r.declividades[k] = valores[k];
    const auto restrito = apoio::celulasDentro(r, Declividade::manchas(r, 25, 45, 0));
    const auto app = apoio::celulasDentro(r, Declividade::manchas(r, 45, 0, 0));
    const char esperadoRestrito[] = {1, 0, 1, 0, 1, 0, 0, 0, 0};
    const char esperadoApp[] = {0, 1, 0, 1, 0, 0, 1, 0, 0};
    for (size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(valores[k]);
        EXPECT_EQ(restrito[k], esperadoRestrito[k]);
        EXPECT_EQ(app[k], esperadoApp[k]);
    }
}

// 200 m² over 4 m cells: ⌈200 / 16⌉ = 13 cells at least.
TEST(Manchas, MinimumArea)
{
    const auto r = grade({
        "AAAAAA.......",
        "AAAAAA.......",
        "A...........A",
        "......AAAA...",
        "......AAA....",
        "......AAAAA..",
    });
    // The 13-cell patch stays; the 12-cell one and the lone cell go.
    const std::string treze = "######.......\n######.......\n#............\n"
                              ".............\n.............\n.............\n";
    EXPECT_EQ(patches(r, 45, 0, 200), treze);
    EXPECT_EQ(patches(r, 45, 0, 192.1), treze);
    // Not above one cell (0 included): every patch, the lone cell too. A NaN area keeps every
    // patch, as 0 does; one larger than the grid keeps none.
    const std::string todas = "######.......\n######.......\n#...........#\n"
                              "......####...\n......###....\n......#####..\n";
    EXPECT_EQ(patches(r, 45, 0, 16), todas);
    EXPECT_EQ(patches(r, 45, 0, 0), todas);
    EXPECT_EQ(patches(r, 45, 0, std::nan("")), todas);
    EXPECT_TRUE(Declividade::manchas(r, 45, 0, 1e300).empty());
}

// Two patches of 7 cells that touch only at a corner are measured apart: with 13 cells needed
// both go, though together they would pass.
TEST(Manchas, CornerNeighboursAreSeparatePatches)
{
    const auto r = grade({
        "AAAA....",
        "AAA.....",
        "...AAAA.",
        "...AAA..",
    });
    EXPECT_TRUE(Declividade::manchas(r, 45, 0, 200).empty());
    EXPECT_EQ(patches(r, 45, 0, 7 * 16), "####....\n###.....\n...####.\n...###..\n");
}

TEST(Manchas, NothingToOutline)
{
    EXPECT_TRUE(Declividade::manchas(Declividade::Resultado{}, 25, 45, 0).empty());
    EXPECT_TRUE(Declividade::manchas(grade({"x.x", "..."}), 25, 0, 0).empty());
    EXPECT_TRUE(Declividade::manchas(grade({"xxx", "xxx"}), 0, 0, 0).empty());
}

// On real ground: the patches hold exactly the cells of their class, their areas match those
// cells within the outline's resolution (each corner cuts or adds an eighth of a cell), and
// every map pixel of the class colour lies inside them once the image is placed over the grid
// box (x0, y0, nx·celula, ny·celula).
TEST(Manchas, RealGroundPatchesMatchTheirClassAndTheMap)
{
    const Terreno::Mdt mdt = apoio::mdtDaGrade(QStringLiteral("pre_runout_dem.asc"));
    const auto r = Declividade::calcular(mdt, {}, Declividade::CodigoFlorestal, 0, 0, {});
    ASSERT_GT(r.nx, 0);
    const QImage mapa = Declividade::mapa(r);
    const auto classes = Declividade::classes(Declividade::CodigoFlorestal, 0);
    const struct {
        double gMin, gMax;
        size_t classe;
    } bandas[] = {{25, 45, 1}, {45, 0, 2}};
    for (const auto& b : bandas) {
        SCOPED_TRACE(b.classe);
        const auto aneis = Declividade::manchas(r, b.gMin, b.gMax, 0);
        ASSERT_FALSE(aneis.empty());
        const auto dentro = apoio::celulasDentro(r, aneis);
        double area = 0;
        size_t vertices = 0;
        for (const auto& a : aneis) {
            area += -apoio::areaAssinada(a); // outer rings run clockwise, holes the other way
            vertices += a.size();
            for (const QPointF& p : a) {
                // On the lattice of cell centres and edge midpoints, inside the box.
                const double u = (p.x() - r.x0) / r.celula * 2, v = (p.y() - r.y0) / r.celula * 2;
                EXPECT_NEAR(u, std::round(u), 1e-6);
                EXPECT_NEAR(v, std::round(v), 1e-6);
                EXPECT_GE(u, -1e-6);
                EXPECT_LE(u, 2.0 * r.nx + 1e-6);
                EXPECT_GE(v, -1e-6);
                EXPECT_LE(v, 2.0 * r.ny + 1e-6);
            }
        }
        QColor cor = classes[b.classe].cor;
        cor.setAlpha(200);
        int64_t celulas = 0;
        for (int j = 0; j < r.ny; ++j)
            for (int i = 0; i < r.nx; ++i) {
                const size_t k = static_cast<size_t>(i) + static_cast<size_t>(r.nx) * j;
                const bool daClasse = !std::isnan(r.declividades[k])
                    && Declividade::classeDe(Declividade::CodigoFlorestal, r.declividades[k], 0)
                        == static_cast<int>(b.classe);
                ASSERT_EQ(dentro[k] != 0, daClasse) << i << "," << j;
                // The pixel of the cell: column i, line ny − 1 − j.
                ASSERT_EQ(mapa.pixel(i, r.ny - 1 - j) == cor.rgba(), daClasse) << i << "," << j;
                celulas += daClasse;
            }
        const double areaCelulas = celulas * r.celula * r.celula;
        EXPECT_NEAR(area, areaCelulas, vertices * r.celula * r.celula / 8);
        // The slope grid itself measured the same cells (double slopes against float cells).
        EXPECT_NEAR(r.areas[b.classe], areaCelulas, 0.001 * areaCelulas);
    }
}

} // namespace
