// rawDeflateToSink against the plain byte-by-byte decoder: same result, same bytes handed over,
// same piece sizes, with a sink that refuses one chosen call.

#include "Inflate.h"
#include "ReferenceInflate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    // Limits up to 5 MiB, so that hand-overs of 4 MiB happen; the second byte picks the call
    // the sink refuses (255: none).
    const long long limite = (static_cast<long long>(dados[0]) << 15) + 65536;
    const int recusada = dados[1];
    const QByteArray z(reinterpret_cast<const char*>(dados + 2), qsizetype(tamanho - 2));
    QByteArray saida;
    std::vector<long long> pedacos;
    int chamada = 0;
    const bool ok = Inflate::rawDeflateToSink(
        z,
        [&](const char* p, long long n) {
            saida.append(p, qsizetype(n));
            pedacos.push_back(n);
            return chamada++ != recusada;
        },
        limite);
    const referencia::Resultado r
        = referencia::emFluxo(z, limite, [&](int i) { return i != recusada; });
    if (ok != r.ok || saida != r.saida || pedacos != r.pedacos)
        std::abort();
    return 0;
}
