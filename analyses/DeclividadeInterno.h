#pragma once

// Shared by the files of the slope computation; not for other subsystems.

#include "Declividade.h"
#include "TopoCalculo.h"

#include <cstdint>
#include <vector>

namespace Declividade {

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

// The class of every cell of r: its classesDasCelulas, or for a result without them the classes
// of its float slopes, computed into *calculadas (kSemClasse where a cell has no value).
const std::vector<uint8_t>& classesDasCelulas(const Resultado& r, std::vector<uint8_t>* calculadas);

} // namespace Declividade
