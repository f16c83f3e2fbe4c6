#pragma once

// Drawings and steps that the earthworks tool's tests share.

#include "ApoioDialogos.h"
#include "RecordingHost.h"
#include "TopoFerramentas.h"

#include <gtest/gtest.h>

namespace teste {

inline const QString kCamadaTerreno = QStringLiteral("TERRENO");

// The survey: points every 10 m over [0, 100]², elevation z(x, y), on TERRENO (named 1 … 121,
// west to east, south to north). Closed polylines to pick, each clicked at its centre:
//
//   PLATO   (40, 40) – (60, 60), 400 m², wholly on the survey;
//   BORDA   (90, 40) – (110, 60), half of it east of the survey;
//   FORA    (1000, 1000) – (1020, 1020), far from it.
inline host::RecordingDrawing& levantamentoTerra(
    host::RecordingHost& host, const std::function<double(double, double)>& z)
{
    host::RecordingDrawing& d = host.openDrawing();
    d.addPointGrid(kCamadaTerreno, 0, 0, 10, 11, 11, z)
        .addClosedPolyline("PLATO", {{40, 40}, {60, 40}, {60, 60}, {40, 60}})
        .addClosedPolyline("BORDA", {{90, 40}, {110, 40}, {110, 60}, {90, 60}})
        .addClosedPolyline("FORA", {{1000, 1000}, {1020, 1000}, {1020, 1020}, {1000, 1020}});
    return d;
}

inline double plano100(double, double)
{
    return 100.0;
}

// z = 100 + 0.1 x: ten metres of rise from west to east.
inline double rampa(double x, double)
{
    return 100.0 + 0.1 * x;
}

inline QDialog* abrirTerra(host::RecordingHost& host)
{
    topoTerraplenagem(&host);
    return host.lastDialog();
}

// Starts the pick with the dialog's button and clicks in the drawing.
inline void escolherPoligono(host::RecordingHost& host, QDialog* d, const QPointF& clique)
{
    clicar(d, "topoEscolher");
    EXPECT_TRUE(host.drawing()->click(clique));
}

} // namespace teste
