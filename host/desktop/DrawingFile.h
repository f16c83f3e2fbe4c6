#pragma once

// The desktop host's drawing files: what one holds, and the reader of the two kinds.
//
// A JSON drawing is an object; every member is optional and unknown members are skipped:
//   "camadas":    [{"nome": text, "cor": "#rrggbb" (white), "visivel": true|false (true)}, ...]
//   "pontos":     [[nome, E, N, cota, camada], ...]  texts and numbers; an empty name gets the
//                 point's running number, and a layer not listed is created visible and white
//   "polilinhas": [{"camada": text, "vertices": [[x, y], ...]}, ...]
//   "objetos":    {"key": {...}, ...}  the objects stored in the drawing (a road axis under
//                 "topoPerfil"), kept as they are
// A member of the wrong type is an error that names it; a repeated member counts once, the last
// one. A file whose name ends in ".asc" is an ESRI ASCII grid instead: its cells become points on
// the layer "TERRENO".

#include "RecordingHost.h"

#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

namespace host {

struct DrawingFile {
    std::vector<Layer> layers;
    std::vector<BrivantoPonto> points;
    std::vector<BrivantoLinha> polylines; // without colour: they take their layer's
    std::vector<std::pair<QString, QJsonObject>> objects;
};

// False, with the reason in Portuguese in `*error` (the file's path first and, for a fault in
// the JSON text, its line and column), on a file that is not a whole, well-formed drawing.
bool readDrawingFile(const QString& path, DrawingFile* drawing, QString* error);

// The same for a JSON drawing already in memory; `path` only names it in messages.
bool readJsonDrawing(
    const QString& path, QByteArrayView text, DrawingFile* drawing, QString* error);

} // namespace host
