#pragma once

// What a closed-polyline pick's answer stands for, to the volume tools. The host picks by a rule
// of its own (the smallest ring under the click, the one drawn last, ...), so its answer may be a
// ring on one of the layers these tools draw: the earthworks' limit, which with side slopes runs
// around its platform (crest of cut, toe of fill) and without them a few centimetres either side
// of the platform's edges. Such a ring is a result, never input: it stands for the user's ring it
// was traced from, or for nothing.

#include "ComumDialogos.h"

#include <QPointF>
#include <QString>

#include <vector>

struct AnelDoDesenho {
    std::vector<QPointF> vertices;
    QString camada;
};

// The layer of the tools' (camadasDosVolumes) on which the answer stands: a polyline there has
// exactly these vertices, and no polyline on a visible layer of the user's has them too (a copy of
// a limit on the user's own layer is the user's ring). Empty when the answer is the user's ring.
// Only the tools' layers are read whole; the user's are read only when the answer is on one of
// the tools'.
QString camadaDasFerramentas(const BrivantoDesenho& desenho, const std::vector<QPointF>& resposta);

// The user's ring that a limit traced by the earthworks tool came from, where one ring alone fits:
// a closed ring on a visible layer of the user's that the tools would take (recusaDoContorno), for
// which the earthworks would trace with the limit's own cell, that the limit runs outside of or
// within half a cell of its edges, and whose vertices lie inside the limit or within three cells
// of it. Of several such rings, the one whose edges the limit follows within half a cell all
// round (a limit without side slopes), when it is the only one; any other doubt refuses. False
// for a ring that is no traced outline (pieces a cell east-west or north-south, or half a cell
// each way).
bool origemDoLimite(
    const BrivantoDesenho& desenho, const std::vector<QPointF>& limite, AnelDoDesenho* origem);

// A pick's answer as a tool takes it.
struct Escolha {
    enum class Tipo {
        DoUsuario, // the answer, the user's own ring
        EmUso,     // a ring the tool drew from the outline in use: that outline again
        Origem,    // another ring of the tools': the user's ring it was traced from
        Recusada,  // a ring of the tools' whose origin is in doubt
    };
    Tipo tipo = Tipo::DoUsuario;
    std::vector<QPointF> anel; // empty when refused
    QString camadaDaResposta;  // the tools' layer the answer stands on; empty for DoUsuario
    QString camadaDaOrigem;    // of Origem
};

// The answer as the tool takes it. `desenhadosDoEmUso`: the rings the tool drew from `emUso`, the
// outline in use (none for a tool that draws no rings).
Escolha escolhaDaResposta(const BrivantoDesenho& desenho, const std::vector<QPointF>& resposta,
    const std::vector<QPointF>& emUso, const std::vector<std::vector<QPointF>>& desenhadosDoEmUso);

// The status line once the pick is answered, in the tool's status style ("<palavra> — ..."),
// replacing the pick's prompt: what stood for a ring of the tools', or nothing. Only the
// earthworks draw rings, from a platform: EmUso speaks of one. Empty for a refusal, which the
// warning explains.
QString statusDaEscolha(const Escolha& escolha, const QString& palavra);

// Why the tool cannot take the answer, in its words; empty when it can. A ring of the tools' whose
// origin is in doubt is refused naming its layer and the way on; any other outline by the rules of
// recusaDoContorno.
QString motivoDaEscolha(const Escolha& escolha, const PalavrasDaRecusa& palavras);
