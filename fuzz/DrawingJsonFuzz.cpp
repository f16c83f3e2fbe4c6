// The desktop host's JSON drawing reader on any bytes: no crash and no hang; a refusal always
// says why, at a place inside the text; what it accepts has only finite numbers.

#include "DrawingFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    const QByteArrayView texto(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    host::DrawingFile desenho;
    QString erro;
    if (!host::readJsonDrawing(QStringLiteral("f.json"), texto, &desenho, &erro)) {
        if (!erro.startsWith(QStringLiteral("f.json, linha ")))
            std::abort();
        return 0;
    }
    for (const BrivantoPonto& p : desenho.points)
        if (!std::isfinite(p.e) || !std::isfinite(p.n) || !std::isfinite(p.cota)
            || p.camada.isEmpty())
            std::abort();
    for (const BrivantoLinha& l : desenho.polylines)
        for (const QPointF& v : l.vertices)
            if (!std::isfinite(v.x()) || !std::isfinite(v.y()))
                std::abort();
    return 0;
}
