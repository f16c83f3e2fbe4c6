#pragma once

// Shared by the files of the slope computation; not for other subsystems.

#include "Declividade.h"

#include <vector>

namespace Declividade {

inline constexpr double kPi = 3.141592653589793;

// classeDe(tema, valor, limite) for many values: the same answers without a class table or an
// arc tangent per value. The Forest Code limits are turned once into percent thresholds, the
// smallest slopes whose degrees reach each limit; a value within 1e-9 of a threshold, or NaN,
// takes classeDe itself.
class Classificador {
public:
    Classificador(Tema tema, double limite);
    int operator()(double valor) const;

private:
    Tema tema_;
    double limite_;
    std::vector<double> limites_; // exclusive upper bounds in percent, the last one open
};

} // namespace Declividade
