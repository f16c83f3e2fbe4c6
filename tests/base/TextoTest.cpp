#include "TopoTexto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Caso {
    double valor;
    int casas;
    const char16_t* esperado;
};

TEST(NumeroBr, DecimalCommaDotGroupingAndNoSignOnZero)
{
    const Caso casos[] = {
        {1234567.891, 2, u"1.234.567,89"},
        {-1234.5, 1, u"-1.234,5"},
        {0.125, 3, u"0,125"},
        {12.0, 0, u"12"},
        // Values that round to zero show no sign, whatever their own sign.
        {-0.0, 2, u"0,00"},
        {-0.004, 2, u"0,00"},
        {-0.4, 0, u"0"},
        {-1e-300, 6, u"0,000000"},
        // Just past the rounding: the sign stays.
        {-0.006, 2, u"-0,01"},
        {-0.5, 0, u"-1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " with " << c.casas);
        EXPECT_EQ(numeroBr(c.valor, c.casas), QString::fromUtf16(c.esperado));
    }
}

TEST(NumeroBr, IgnoresTheDefaultLocale)
{
    // The test main sets a non-Brazilian default; the helper must not follow it.
    ASSERT_NE(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(numeroBr(2.5, 1), QStringLiteral("2,5"));
    EXPECT_EQ(localBr().language(), QLocale::Portuguese);
    EXPECT_EQ(localBr().territory(), QLocale::Brazil);
}

} // namespace
