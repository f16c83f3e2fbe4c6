#pragma once

// ESRI ASCII grids as point entities, for the hosts' drawings.

#include "BrivantoDesenho.h"

#include <QString>

#include <vector>

namespace host {

// Reads an ESRI ASCII grid into one point per cell with a value, at the cell's centre, on the
// layer. The header holds, in any order and with keywords of any case, "ncols", "nrows",
// "xllcorner" or "xllcenter", "yllcorner" or "yllcenter", "cellsize" and, optionally,
// "NODATA_value" (-9999 when absent, as the format says); the values follow in rows from north
// to south, separated by any white space (CR LF too). A value equal to NODATA, or NaN or
// infinite, leaves its cell without a point. Points are named by their running number from 1.
//
// A grid of more than kMaxDrawingPoints cells, or one that claims more cells than its file can
// hold, is refused before anything is allocated. Empty, with the reason in `*error` when it is not
// null, on any fault: a missing file, a broken header, a value that is not a number, fewer or
// more values than cells, or no cell with a value.
std::vector<BrivantoPonto> pointsFromAsciiGrid(
    const QString& path, const QString& layer, QString* error = nullptr);

} // namespace host
