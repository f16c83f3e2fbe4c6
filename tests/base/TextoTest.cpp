#include "TopoTexto.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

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

// The locale's own text with the sign dropped where every digit is zero: the rule as stated.
QString peloLocal(double valor, int casas)
{
    QString texto = localBr().toString(valor, 'f', casas);
    if (texto.startsWith(QLatin1Char('-'))
        && std::none_of(texto.begin(), texto.end(),
            [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); }))
        texto.remove(0, 1);
    return texto;
}

// numeroBr writes most numbers without QLocale; the text is the locale's for every value: of
// every magnitude and sign, with 0 to 11 decimals, exact ties between two last digits (which the
// locale rounds away from zero) and their neighbours, the bound of 10^15 on either side, values
// that round to zero, and those that are not finite.
TEST(NumeroBr, TheLocalesTextForEveryValue)
{
    std::vector<std::pair<double, int>> casos;
    QRandomGenerator g(2718);
    for (int i = 0; i < 300000; ++i) {
        const double magnitude = std::pow(10.0, g.generateDouble() * 30.0 - 12.0);
        casos.emplace_back(g.bounded(3) == 0 ? -magnitude : magnitude, g.bounded(12));
    }
    for (int i = 0; i < 100000; ++i) {
        // An odd number of halves of the last digit: a tie where the double holds it exactly.
        const int casas = g.bounded(7);
        const double meios = double(2 * qint64(g.bounded(20000000)) - 20000000 + 1);
        const double v = meios / 2.0 / std::pow(10.0, casas);
        for (const double x : {v, std::nextafter(v, -HUGE_VAL), std::nextafter(v, HUGE_VAL)})
            casos.emplace_back(x, casas);
        casos.emplace_back(double(g.bounded(1 << 20) - (1 << 19)) / 1024.0, g.bounded(6));
    }
    for (const double v : {1e15, -1e15, std::nextafter(1e15, 0.0), std::nextafter(-1e15, 0.0),
             999999999999999.5, 0.0, -0.0, 0.005, -0.005, 2.675, 1.005, 9.995, -999.995, 1e-300,
             -1e-300, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()})
        for (int casas = 0; casas <= 11; ++casas)
            casos.emplace_back(v, casas);
    int diferentes = 0;
    for (const auto& [valor, casas] : casos) {
        const QString esperado = peloLocal(valor, casas);
        const QString obtido = numeroBr(valor, casas);
        if (obtido != esperado && ++diferentes <= 5)
            ADD_FAILURE() << std::setprecision(17) << valor << " with " << casas << ": "
                          << obtido.toStdString() << " instead of " << esperado.toStdString();
    }
    EXPECT_EQ(diferentes, 0);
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
