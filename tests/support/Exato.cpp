/*
 * Signed integers of any size, held as a sign plus 32-bit limbs, give exact orientation and
 * in-circle determinants for points with double coordinates. exatos uses escalaComum to find one
 * power of two at which every coordinate is whole, and converts each coordinate with deDouble. The
 * predicates then use only +, − and ×, so nothing is rounded. Each operation ends in normalizar,
 * which keeps zero limbless and unsigned, so operator== and sinal stay exact.
 */
#include "Exato.h"

#include <algorithm>
#include <cmath>

namespace teste {

Inteiro::Inteiro(int64_t v)
{
    negativo_ = v < 0;
    // uint64_t(0) − v negates in unsigned arithmetic, so INT64_MIN gives 2^63 without signed
    // overflow; zero pushes no limb and stays unsigned.
    uint64_t modulo = negativo_ ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    while (modulo) {
        m_.push_back(static_cast<uint32_t>(modulo));
        modulo >>= 32;
    }
}

Inteiro Inteiro::deDouble(double v, int expoente)
{
    Inteiro r;
    if (v == 0 || !std::isfinite(v)) {
        return r;
    }
    int e = 0;
    const double mantissa = std::frexp(std::fabs(v), &e); // |v| = mantissa · 2^e
    uint64_t inteira = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    // The wanted value is inteira · 2^deslocamento. Example: v = 0.75, expoente = −2 gives
    // mantissa 0.75, e = 0, inteira = 3·2^51 and deslocamento = −51; the loop strips 51 factors of
    // two, leaving 3 at shift 0.
    int deslocamento = e - 53 - expoente;
    while (deslocamento < 0 && inteira % 2 == 0) { // the caller's scale makes this whole
        inteira /= 2;
        ++deslocamento;
    }
    r = Inteiro(static_cast<int64_t>(inteira));
    // The left shift is split into whole limbs, inserted at the low end, and leftover bits.
    // Example: v = 2^60, expoente = 0 gives inteira = 2^52, a shift of 8, no limbs and 8 bits.
    const int limbs = deslocamento / 32, bits = deslocamento % 32;
    r.m_.insert(r.m_.begin(), static_cast<size_t>(limbs), 0u);
    if (bits) {
        uint32_t vai = 0;
        for (uint32_t& l : r.m_) {
            const uint64_t x = (uint64_t{l} << bits) | vai;
            l = static_cast<uint32_t>(x);
            vai = static_cast<uint32_t>(x >> 32);
        }
        if (vai) {
            r.m_.push_back(vai);
        }
    }
    r.negativo_ = v < 0;
    r.normalizar();
    return r;
}

void Inteiro::normalizar()
{
    while (!m_.empty() && m_.back() == 0) {
        m_.pop_back();
    }
    if (m_.empty()) {
        negativo_ = false;
    }
}

int Inteiro::compararModulos(const Inteiro& a, const Inteiro& b)
{
    if (a.m_.size() != b.m_.size()) {
        return a.m_.size() < b.m_.size() ? -1 : 1;
    }
    // The size test above holds only because normalizar leaves no leading zero limbs.
    for (size_t i = a.m_.size(); i-- > 0;) {
        if (a.m_[i] != b.m_[i]) {
            return a.m_[i] < b.m_[i] ? -1 : 1;
        }
    }
    return 0;
}

// |a| + |b| signed as a (a and b of one sign), or, to subtract, |a| − |b| signed as the larger.
Inteiro Inteiro::somaModulos(const Inteiro& a, const Inteiro& b, bool subtrair)
{
    Inteiro r;
    if (!subtrair) {
        uint64_t vai = 0;
        for (size_t i = 0; i < std::max(a.m_.size(), b.m_.size()) || vai; ++i) {
            const uint64_t x
                = vai + (i < a.m_.size() ? a.m_[i] : 0u) + (i < b.m_.size() ? b.m_[i] : 0u);
            r.m_.push_back(static_cast<uint32_t>(x));
            vai = x >> 32;
        }
        r.negativo_ = a.negativo_;
        r.normalizar();
        return r;
    }
    const bool aMaior = compararModulos(a, b) >= 0;
    const Inteiro& g = aMaior ? a : b;
    const Inteiro& p = aMaior ? b : a;
    int64_t emprestimo = 0;
    for (size_t i = 0; i < g.m_.size(); ++i) {
        int64_t x = int64_t{g.m_[i]} - emprestimo - (i < p.m_.size() ? int64_t{p.m_[i]} : 0);
        emprestimo = x < 0;
        if (x < 0) {
            x += int64_t{1} << 32;
        }
        r.m_.push_back(static_cast<uint32_t>(x));
    }
    // With unlike signs, as operator+ calls it, b's sign is the opposite of a's. Example: 5 + (−7)
    // takes 5 from 7 and marks the 2 negative. Equal magnitudes give zero, which normalizar makes
    // unsigned.
    r.negativo_ = aMaior ? a.negativo_ : !a.negativo_;
    r.normalizar();
    return r;
}

Inteiro operator+(const Inteiro& a, const Inteiro& b)
{
    return Inteiro::somaModulos(a, b, a.negativo_ != b.negativo_);
}

Inteiro operator-(const Inteiro& a, const Inteiro& b)
{
    Inteiro menosB = b;
    menosB.negativo_ = !b.negativo_;
    // Negating zero would leave a signed empty magnitude; normalizar clears the sign so operator==
    // still matches zero.
    menosB.normalizar();
    return a + menosB;
}

Inteiro operator*(const Inteiro& a, const Inteiro& b)
{
    Inteiro r;
    if (a.m_.empty() || b.m_.empty()) {
        return r;
    }
    r.m_.assign(a.m_.size() + b.m_.size(), 0);
    for (size_t i = 0; i < a.m_.size(); ++i) {
        uint64_t vai = 0;
        for (size_t j = 0; j < b.m_.size(); ++j) {
            // This cannot overflow: (2^32−1)² + 2·(2^32−1) = 2^64 − 1.
            const uint64_t x = uint64_t{a.m_[i]} * b.m_[j] + r.m_[i + j] + vai;
            r.m_[i + j] = static_cast<uint32_t>(x);
            vai = x >> 32;
        }
        r.m_[i + b.m_.size()] = static_cast<uint32_t>(vai);
    }
    r.negativo_ = a.negativo_ != b.negativo_;
    r.normalizar();
    return r;
}

int Inteiro::sinal() const
{
    return m_.empty() ? 0 : (negativo_ ? -1 : 1);
}

std::string Inteiro::texto() const
{
    if (m_.empty()) {
        return "0";
    }
    std::vector<uint32_t> v = m_;
    std::string d;
    while (!v.empty()) {
        uint64_t resto = 0;
        for (size_t i = v.size(); i-- > 0;) {
            const uint64_t x = (resto << 32) | v[i];
            v[i] = static_cast<uint32_t>(x / 10);
            resto = x % 10;
        }
        d.push_back(static_cast<char>('0' + resto));
        while (!v.empty() && v.back() == 0) {
            v.pop_back();
        }
    }
    if (negativo_) {
        d.push_back('-');
    }
    return std::string(d.rbegin(), d.rend());
}

int escalaComum(const std::vector<double>& valores)
{
    int menor = 0;
    bool algum = false;
    for (double v : valores) {
        if (v == 0 || !std::isfinite(v)) {
            continue;
        }
        int e = 0;
        const double mantissa = std::frexp(std::fabs(v), &e);
        uint64_t inteira = static_cast<uint64_t>(std::ldexp(mantissa, 53));
        int baixo = e - 53;
        // Stripping trailing zero bits makes baixo the exponent of the lowest set bit: 0.75 gives
        // −2, 8 gives 3, so {0.75, 8} gives −2.
        while (inteira % 2 == 0) {
            inteira /= 2;
            ++baixo;
        }
        menor = algum ? std::min(menor, baixo) : baixo;
        algum = true;
    }
    return menor;
}

std::vector<PontoExato> exatos(const std::vector<double>& xs, const std::vector<double>& ys)
{
    std::vector<double> todos = xs;
    todos.insert(todos.end(), ys.begin(), ys.end());
    // xs and ys share one scale because the predicates mix x and y differences. ys must hold at
    // least as many values as xs.
    const int e = escalaComum(todos);
    std::vector<PontoExato> p(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        p[i] = {Inteiro::deDouble(xs[i], e), Inteiro::deDouble(ys[i], e)};
    }
    return p;
}

Inteiro orientacao(const PontoExato& a, const PontoExato& b, const PontoExato& c)
{
    // With coordinates scaled by 2^−e, this is 2^−2e times the determinant of the doubles, and
    // noCirculo is 2^−4e times its own, so the signs are unchanged.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

Inteiro noCirculo(
    const PontoExato& a, const PontoExato& b, const PontoExato& c, const PontoExato& d)
{
    const Inteiro adx = a.x - d.x, ady = a.y - d.y;
    const Inteiro bdx = b.x - d.x, bdy = b.y - d.y;
    const Inteiro cdx = c.x - d.x, cdy = c.y - d.y;
    const Inteiro al = adx * adx + ady * ady, bl = bdx * bdx + bdy * bdy,
                  cl = cdx * cdx + cdy * cdy;
    return al * (bdx * cdy - cdx * bdy) + bl * (cdx * ady - adx * cdy)
        + cl * (adx * bdy - bdx * ady);
}

} // namespace teste
