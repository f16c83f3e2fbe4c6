#pragma once

// The vertical profile: vertical intersection points (PVIs) with parabolic curves, the grade
// elevation at a station and at many, grades, the balanced grade, and the terrain profile along
// the axis.

#include <vector>

namespace Terreno {
struct Mdt;
}

namespace Perfil {

struct Eixo;

// A vertical intersection point with a symmetric parabolic curve of length L centred on it
// (0 or less: none).
struct Pvi {
    double d = 0.0;
    double z = 0.0;
    double L = 0.0;
};

// One terrain sample along the axis; z is 0 where temCota is false.
struct PontoTerreno {
    double d = 0.0;
    double z = 0.0;
    bool temCota = false;
};

// The operations below expect PVIs sorted by d (ordenar); they do not sort them.

// Grade elevation at station d: straight grades between PVIs, continued beyond the ends, and the
// parabola of each interior PVI with L > 0 strictly within L/2 of it (the later PVI wins where
// curves overlap). NaN without PVIs. Scans every PVI: for many stations, cotasGreide.
double cotaGreide(const std::vector<Pvi>& pvis, double d);

// cotaGreide at each of `estacas`: the same doubles for any list of PVIs, found in one pass along
// the road over the PVIs and their curves sorted by start, in time proportional to the PVIs and
// the stations, a logarithm aside (stations out of order are sorted first).
std::vector<double> cotasGreide(const std::vector<Pvi>& pvis, const std::vector<double>& estacas);

// Grades in percent between consecutive PVIs.
std::vector<double> rampas(const std::vector<Pvi>& pvis);

// The least-squares straight grade through the samples with terrain, as two PVIs at 0 and
// comprimento; empty with fewer than two such samples.
std::vector<Pvi> greideCompensado(const std::vector<PontoTerreno>& pontos, double comprimento);

// Sorts by d ascending, stably; a PVI whose d is NaN goes last.
void ordenar(std::vector<Pvi>& pvis);

// Terrain samples every passo metres and at every element start, sorted by station. Empty for
// an axis without length, a step that is not finite and positive, or past 1,000,000 samples.
std::vector<PontoTerreno> perfilTerreno(const Terreno::Mdt& mdt, const Eixo& eixo, double passo);

} // namespace Perfil
