#pragma once

// Oracles shared by the terrain tests.

#include "Terreno.h"
#include "VerificaTriangulacao.h"

#include <gtest/gtest.h>

namespace apoio {

// The triangulation checker (VerificaTriangulacao.h) as a test assertion.
testing::AssertionResult triangulacaoValida(const Terreno::Mdt& mdt,
    teste::SemTriangulos semTriangulos = teste::SemTriangulos::soColineares);

} // namespace apoio
