// readZip and zipEntryNames on any bytes: no crash, and a successful read lists what the names
// list holds.

#include "OdsWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    const QByteArray zip(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    QString erro;
    const auto entradas = OdsWriter::readZip(zip, &erro);
    const QStringList nomes = OdsWriter::zipEntryNames(zip);
    if (!entradas.empty()) {
        if (!erro.isEmpty() || nomes.size() != qsizetype(entradas.size()))
            std::abort();
        for (size_t i = 0; i < entradas.size(); ++i)
            if (entradas[i].first != nomes[qsizetype(i)])
                std::abort();
    }
    return 0;
}
