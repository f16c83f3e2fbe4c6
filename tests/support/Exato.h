#pragma once

// Exact integer arithmetic for the test oracles: signed integers of any size, and the exact
// orientation and in-circle signs of points with double coordinates, independent of the
// predicates under test.

#include <cstdint>
#include <string>
#include <vector>

namespace teste {

class Inteiro {
public:
    Inteiro() = default;
    explicit Inteiro(int64_t v);
    // v · 2^−expoente, which must be a whole number (see escalaComum).
    static Inteiro deDouble(double v, int expoente);

    friend Inteiro operator+(const Inteiro& a, const Inteiro& b);
    friend Inteiro operator-(const Inteiro& a, const Inteiro& b);
    friend Inteiro operator*(const Inteiro& a, const Inteiro& b);
    int sinal() const; // −1, 0 or 1
    bool operator==(const Inteiro& o) const { return negativo_ == o.negativo_ && m_ == o.m_; }
    std::string texto() const; // decimal

private:
    static Inteiro somaModulos(const Inteiro& a, const Inteiro& b, bool negativo);
    static int compararModulos(const Inteiro& a, const Inteiro& b);
    void normalizar();
    bool negativo_ = false;
    std::vector<uint32_t> m_; // magnitude, least significant limb first, no leading zeros
};

// The exponent e such that every finite value of the list is a whole multiple of 2^e.
int escalaComum(const std::vector<double>& valores);

// Points with double coordinates, exactly as integers at a common scale.
struct PontoExato {
    Inteiro x, y;
};
std::vector<PontoExato> exatos(const std::vector<double>& xs, const std::vector<double>& ys);

// Twice the signed area of a, b, c: positive counter-clockwise.
Inteiro orientacao(const PontoExato& a, const PontoExato& b, const PontoExato& c);
// Positive when d lies inside the circle through a, b, c taken counter-clockwise.
Inteiro noCirculo(
    const PontoExato& a, const PontoExato& b, const PontoExato& c, const PontoExato& d);

} // namespace teste
