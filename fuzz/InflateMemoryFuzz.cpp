// rawDeflate against the plain bit-by-bit decoder: same bytes, or both empty.

#include "Inflate.h"
#include "ReferenceInflate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    // The first two bytes choose the limit (up to 1 MiB) and the size hint.
    const int limite = (int(dados[0]) << 12) + 4096;
    const int esperado = int(dados[1]) << 13;
    const QByteArray z(reinterpret_cast<const char*>(dados + 2), qsizetype(tamanho - 2));
    const QByteArray nossa = Inflate::rawDeflate(z, esperado, limite);
    if (nossa != referencia::emMemoria(z, limite).saida)
        std::abort();
    return 0;
}
