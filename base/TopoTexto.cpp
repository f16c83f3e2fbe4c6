#include "TopoTexto.h"

#include <charconv>
#include <cmath>

namespace {

// Largest magnitude and most decimals that numeroDireto writes; QLocale writes the others.
constexpr double kMaiorDireto = 1e15;
constexpr int kMaisCasasDiretas = 9;

// `valor` as QLocale's pt-BR toString(valor, 'f', casas) writes it, without its sign where every
// digit is zero, from the digits of std::to_chars: "-" before a negative, "." between groups of
// three integer digits, "," before the decimals. Both round correctly from the double's exact
// value, but apart on an exact tie: QLocale away from zero, to_chars to even. A tie is
// valor·10^casas = k + 1/2, that is valor = (2k + 1) / (2^(casas+1)·5^casas), which a double
// holds only when 5^casas divides 2k + 1: then valor·2^(casas+1) is an odd integer. False, and
// nothing written, for a tie and for a value or a count of decimals past the bounds above.
bool numeroDireto(double valor, int casas, QString* texto)
{
    if (!(std::fabs(valor) < kMaiorDireto) || casas < 0 || casas > kMaisCasasDiretas)
        return false;
    const double meios = std::ldexp(valor, casas + 1);
    if (std::trunc(meios) == meios && std::fmod(meios, 2.0) != 0.0)
        return false;
    char digitos[32];
    const char* const fim
        = std::to_chars(digitos, digitos + sizeof digitos, valor, std::chars_format::fixed, casas)
              .ptr;
    const char* p = digitos;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    const char* ponto = p;
    while (ponto < fim && *ponto != '.')
        ++ponto;
    bool soZeros = true;
    for (const char* q = p; q < fim; ++q)
        if (*q >= '1' && *q <= '9')
            soZeros = false;

    char16_t saida[48];
    qsizetype n = 0;
    if (negativo && !soZeros)
        saida[n++] = u'-';
    const qsizetype inteiros = ponto - p;
    for (qsizetype i = 0; i < inteiros; ++i) {
        if (i > 0 && (inteiros - i) % 3 == 0)
            saida[n++] = u'.';
        saida[n++] = char16_t(p[i]);
    }
    if (ponto < fim) {
        saida[n++] = u',';
        for (const char* q = ponto + 1; q < fim; ++q)
            saida[n++] = char16_t(*q);
    }
    *texto = QString(reinterpret_cast<const QChar*>(saida), n);
    return true;
}

// The locale's own text, without its sign where every digit shown is a zero.
QString numeroDoLocal(double valor, int casas)
{
    QString texto = localBr().toString(valor, 'f', casas);
    // The sign goes when every digit shown is a zero: the text itself says the value rounded to
    // zero, whatever the rounding rule was.
    if (texto.startsWith(localBr().negativeSign())) {
        bool soZeros = true;
        for (const QChar c : texto)
            if (c.isDigit() && c != QLatin1Char('0'))
                soZeros = false;
        if (soZeros)
            texto.remove(0, localBr().negativeSign().size());
    }
    return texto;
}

// Whether numeroDireto writes what the locale does on this Qt: its sign, separators and groups
// are checked once on a few values; where they differ, every number goes through the locale.
bool diretoComoOLocal()
{
    static const bool igual = [] {
        for (const double v : {-1234567.25, 1234.5, 999.0, 0.126, -0.75, -0.001, 1e14 + 0.5}) {
            QString direto;
            if (!numeroDireto(v, 2, &direto) || direto != numeroDoLocal(v, 2))
                return false;
        }
        return true;
    }();
    return igual;
}

} // namespace

const QLocale& localBr()
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}

// Tables of a million lines format millions of numbers: the digits are written directly where
// they are sure to be the locale's.
QString numeroBr(double valor, int casas)
{
    QString texto;
    if (diretoComoOLocal() && numeroDireto(valor, casas, &texto))
        return texto;
    return numeroDoLocal(valor, casas);
}
