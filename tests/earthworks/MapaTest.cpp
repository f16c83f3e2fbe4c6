/*
 * Tests the colour output. corAgisoft maps t onto a ramp from blue through green and yellow to
 * red. mapa paints a Resultado's per-cell differences as a north-up image with one pixel per cell,
 * and legenda draws a labelled colour bar. grade builds a small 3 × 2 result, rampa gives the
 * expected pixel for a ramp value, and barra samples one column of the legend's bar.
 */
#include "Terraplenagem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Terraplenagem::Resultado;

TEST(Mapa, RampStopsAndClamping)
{
    struct Caso {
        double t;
        int r, g, b;
    };
    // The ramp has stops at 0, 0.25, 0.5, 0.75 and 1. At 0.125, green is the linear midpoint of 0
    // and 200, so 100. Values below 0, above 1 or NaN give an end colour: −1 and NaN blue, 7 red.
    for (const Caso c : {Caso{0, 0, 0, 255}, Caso{0.25, 0, 200, 255}, Caso{0.5, 0, 220, 60},
             Caso{0.75, 255, 235, 0}, Caso{1, 255, 0, 0}, Caso{0.125, 0, 100, 255},
             Caso{-1, 0, 0, 255}, Caso{7, 255, 0, 0},
             Caso{std::numeric_limits<double>::quiet_NaN(), 0, 0, 255}}) {
        SCOPED_TRACE(c.t);
        const QColor cor = Terraplenagem::corAgisoft(c.t);
        EXPECT_EQ(cor.red(), c.r);
        EXPECT_EQ(cor.green(), c.g);
        EXPECT_EQ(cor.blue(), c.b);
        EXPECT_EQ(cor.alpha(), 255);
    }
}

// A 3 × 2 grid, row 0 south: values per cell in index order c + 3 r.
Resultado grade(std::vector<float> v, double corte = 0, double aterro = 0)
{
    Resultado r;
    r.nx = 3;
    r.ny = 2;
    r.celula = 1;
    r.diferenca = std::move(v);
    r.volumeCorte = corte;
    r.volumeAterro = aterro;
    return r;
}

// Cells with a value are painted at alpha 217; the legend tests pass 255 for the opaque bar.
QRgb rampa(double t, int alfa = 217)
{
    QColor c = Terraplenagem::corAgisoft(t);
    c.setAlpha(alfa);
    return c.rgba();
}

TEST(Mapa, OnePixelPerCellNorthUpScaledPerSide)
{
    const float nan = Terraplenagem::NaNf;
    // Cut (positive) is scaled by its own maximum, 4, and fill by its own deepest value, 2. So 2
    // gives 0.5 + 0.5 × 2 / 4 = 0.75 and −1 gives 0.5 − 0.5 × 1 / 2 = 0.25. NaN cells stay
    // transparent.
    const QImage img = Terraplenagem::mapa(grade({-2.0f, 0.004f, 4.0f, 2.0f, nan, -1.0f}));
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    ASSERT_EQ(img.size(), QSize(3, 2));
    // Row 0 (south) is the bottom line.
    EXPECT_EQ(img.pixel(0, 1), rampa(0.0));  // deepest fill: blue
    EXPECT_EQ(img.pixel(1, 1), rampa(0.5));  // under 5 mm: green
    EXPECT_EQ(img.pixel(2, 1), rampa(1.0));  // highest cut: red
    EXPECT_EQ(img.pixel(0, 0), rampa(0.75)); // half the cut maximum
    EXPECT_EQ(qAlpha(img.pixel(1, 0)), 0);   // no value
    EXPECT_EQ(img.pixel(2, 0), rampa(0.25)); // half the fill maximum
}

TEST(Mapa, AllZeroIsGreenAndAnEmptyResultIsOneClearPixel)
{
    // With no nonzero value, neither maximum is used for scaling and every cell is plain green. An
    // empty result still gives a valid 1 × 1 image.
    const QImage zero = Terraplenagem::mapa(grade(std::vector<float>(6, 0.0f)));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(zero.pixel(x, y), rampa(0.5));
    const QImage vazio = Terraplenagem::mapa(Resultado{});
    ASSERT_EQ(vazio.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(vazio.pixel(0, 0)), 0);
}

// The bar spans x 16 … 503, y 60 … 105; column i holds the value at e = i / 487. Its black
// outline, drawn on the pixel boundary, darkens the first and last columns.
QRgb barra(const QImage& img, int i)
{
    // Row 83 lies inside the bar's height, between y 60 and 105.
    return img.pixel(16 + i, 83);
}

TEST(Legenda, BarRunsFromDeepestFillToHighestCutFullyOpaque)
{
    const QImage img = Terraplenagem::legenda(grade({-2.0f, 0.0f, 4.0f, 1.0f, 1.0f, 1.0f}));
    ASSERT_EQ(img.size(), QSize(520, 250));
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    // The legend's background is white at alpha 235.
    EXPECT_EQ(img.pixel(2, 2), qRgba(255, 255, 255, 235));
    // The left half of the bar spans fill (t = 0.5 − 0.5 (1 − 2e)) and the right half spans cut (t
    // = 0.5 + 0.5 (2e − 1)). Columns 243 and 244 straddle the green centre.
    EXPECT_EQ(barra(img, 1), rampa(0.5 - 0.5 * (1 - 2.0 / 487), 255));
    EXPECT_EQ(barra(img, 486), rampa(0.5 + 0.5 * (2 * 486.0 / 487 - 1), 255));
    for (const int i : {1, 100, 243, 244, 300, 486}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qAlpha(barra(img, i)), 255);
        EXPECT_EQ(img.pixel(16 + i, 61), img.pixel(16 + i, 104)) << "one colour top to bottom";
    }
    // Text was drawn in the title and volume lines.
    int escuros = 0;
    // Counts dark pixels in the area of the title and volume lines. More than 100 means some text
    // was drawn.
    for (int y = 8; y < 44; ++y)
        for (int x = 16; x < 300; ++x)
            escuros += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(escuros, 100);
}

TEST(Legenda, OneSidedResultsLeaveTheOtherHalfGreen)
{
    // A result with only cut leaves the fill half (i < 243) green, and a result with only fill
    // leaves the cut half green. An empty result is green throughout.
    const QImage soCorte = Terraplenagem::legenda(grade({0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.0f}));
    const QImage soAterro = Terraplenagem::legenda(grade({0.0f, -1.0f, -2.0f, -3.0f, 0.0f, 0.0f}));
    const QImage zeros = Terraplenagem::legenda(Resultado{});
    const QRgb verde = rampa(0.5, 255);
    for (int i = 1; i < 487; i += 7) {
        SCOPED_TRACE(i);
        if (i < 243) {
            EXPECT_EQ(barra(soCorte, i), verde);
        }
        if (i > 244) {
            EXPECT_EQ(barra(soAterro, i), verde);
        }
        EXPECT_EQ(barra(zeros, i), verde);
    }
    EXPECT_EQ(barra(soCorte, 486), rampa(0.5 + 0.5 * (2 * 486.0 / 487 - 1), 255));
    EXPECT_EQ(barra(soAterro, 1), rampa(0.5 - 0.5 * (1 - 2.0 / 487), 255));
}

} // namespace
