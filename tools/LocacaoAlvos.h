#pragma once

// The points the stake-out tool sets out, from the source chosen in its dialog: the points of the
// checked layers, the vertices of a picked polyline (named after the drawing points on them), or
// the stations of the road axis that the road-design module stores in the drawing as
// "topoPerfil", with the grade elevation. Pure: no widget and no drawing, so that the dialog's
// refresh and the tests call the same code.

#include "BrivantoDesenho.h"
#include "Greide.h"
#include "Locacao.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <vector>

namespace LocacaoAlvos {

// The indices of the dialog's source combo; any other index counts as the road axis.
enum Fonte : int {
    PontosDasCamadas = 0,
    VerticesDaPolilinha = 1,
    EstacasDoEixo = 2,
};

// The key under which the road-design module stores its alignment in the drawing.
extern const QString kChavePerfil; // "topoPerfil"

// A polyline vertex takes the name and elevation of a drawing point this close (m).
constexpr double kDistanciaDoVertice = 0.01;

// Longest list of axis stations the tool sets out. The road code stops at 1,000,000; a list that
// long (a stored interval of a millimetre) would take many seconds to sort and show at every
// refresh, so past this bound the axis gives no station at all, and says why.
constexpr std::size_t kMaxEstacas = 100000;

// The index in `pontos` of the point nearest to `p` whose horizontal distance is at most `raio`;
// of equally near points the later one; -1 when none is that near. A point or a query with a
// coordinate that is not finite is near nothing.
std::ptrdiff_t pontoMaisPerto(
    const std::vector<BrivantoPonto>& pontos, const QPointF& p, double raio);

// The stored alignment as read. A member that is absent, of another type or not finite takes its
// default: no vertex, PVI or radius; a coordinate, radius or PVI member 0; the interval 20.
struct PerfilGuardado {
    std::vector<QPointF> eixo;
    std::vector<double> raios;
    // Sorted by distance along the axis (stably), as the grade elevation expects.
    std::vector<Perfil::Pvi> pvis;
    double intervalo = 20.0;
};

PerfilGuardado lerPerfil(const QJsonObject& objeto);

struct Alvos {
    std::vector<Locacao::Alvo> alvos;
    // The description line under the source combo, rich text.
    QString descricao;
};

// The points on the layers named, in the order of `pontos`.
Alvos dasCamadas(const std::vector<BrivantoPonto>& pontos, const QStringList& camadas);

// The description dasCamadas gives, the points counted without making the targets.
QString descricaoDasCamadas(const std::vector<BrivantoPonto>& pontos, const QStringList& camadas);

// One target per vertex (the repeated closing vertex of a closed polyline left out), named after
// the nearest drawing point within kDistanciaDoVertice (of equally near points the later in
// `pontos`), else "V" and the vertex's number.
Alvos daPolilinha(const std::vector<BrivantoPonto>& pontos, const std::vector<QPointF>& vertices);

// The stations of the stored axis, named "E" + the station label, with the grade elevation when
// the profile has two PVIs or more. An axis with a length but no station (an interval that is
// not positive, or one that would pass kMaxEstacas) adds the reason to the description.
Alvos doEixo(const QJsonObject& perfil);

// The targets of the source: `camadas` is read for the layer source, `polilinha` for the polyline
// and `perfil` (the stored object, which the caller reads only for this source) for the axis.
// `pontos` is the drawing's points sorted by name.
Alvos montarAlvos(int fonte, const std::vector<BrivantoPonto>& pontos, const QStringList& camadas,
    const std::vector<QPointF>& polilinha, const QJsonObject& perfil);

} // namespace LocacaoAlvos
