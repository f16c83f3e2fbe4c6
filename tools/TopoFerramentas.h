#pragma once

// The tool entries that the module's actions and typed commands call with the host given to
// install. Each checks the drawing, builds its modeless dialog, hands it to the host and returns;
// the rest happens in the dialog's slots.

class BrivantoHost;

// Quick volume of a closed contour: pile or pit over the contour's edge, or cut and fill at a
// fixed level. Starts by asking for the contour.
void topoVolumeRapido(BrivantoHost* host);

// Cut and fill of a platform at a design elevation, flat or falling, with side slopes; its
// balance elevation, stakes and reservoir table. Builds the terrain from the checked layers.
void topoTerraplenagem(BrivantoHost* host);

// Slope map of the terrain from the checked layers, whole or inside a clip layer's polygons, in
// Embrapa relief classes or Forest Code classes; the restricted and protected patches as polygons.
void topoDeclividade(BrivantoHost* host);

// Hypsometric map of the terrain from the checked layers: elevation bands or a gradient,
// optionally hillshaded.
void topoHipsometria(BrivantoHost* host);

// Stake-out: the angles, distances and elevation differences from a total station on a station
// and a backsight (or grid north), or the points in order from an RTK base, for the points of
// chosen layers, the vertices of a polyline or the stations of the stored road axis; lines in the
// drawing, a table, a workbook and the collector file.
void topoLocacao(BrivantoHost* host);
