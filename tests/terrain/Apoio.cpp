/*
 * Turns the triangulation checker's message into a gtest assertion: an empty message passes, and
 * any other text fails carrying that text.
 */
#include "Apoio.h"

namespace apoio {

testing::AssertionResult triangulacaoValida(
    const Terreno::Mdt& mdt, teste::SemTriangulos semTriangulos)
{
    const std::string defeito = teste::defeitoDaTriangulacao(mdt, semTriangulos);
    if (defeito.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << defeito;
}

} // namespace apoio
