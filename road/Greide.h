#pragma once

// The vertical profile: vertical intersection points (PVIs) with parabolic curves, the grade
// elevation at a station and at many, grades, the balanced grade, and the terrain profile along
// the axis.

#include <cstddef>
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
// curves overlap). NaN without PVIs. Scans every PVI: for many stations, cotasGreide, or a
// Greide built once.
double cotaGreide(const std::vector<Pvi>& pvis, double d);

// A list of PVIs made ready to be asked one station at a time, in any order: cota gives
// cotaGreide's doubles for any list, each in time logarithmic in the PVIs at worst and about
// constant where the PVIs are spread along the road. Which curve holds a station depends on
// every PVI, so it is worked out once here, over a copy of the list that nothing changes
// afterwards.
class Greide {
public:
    explicit Greide(std::vector<Pvi> pvis);
    double cota(double d) const;

private:
    // What decides at a station: the first PVI from 1 on at or past it (the last when none is)
    // and the last curve that holds it (0 for none).
    struct Trecho {
        std::size_t pvi = 0;
        std::size_t curva = 0;
    };
    struct Marco {
        Trecho no;
        Trecho depois; // up to the next marco
    };
    const Trecho& trecho(double d) const;
    // The steps of the constructor after the stations: what decides at each, and the buckets.
    void marcar(const std::vector<std::size_t>& porInicio, const std::vector<double>& inicios);
    void repartirEmBaldes();

    std::vector<Pvi> pvis_;
    // Every station where the answer may change, the PVIs' and the curves' ends, ascending and
    // distinct; what decides at each and after it, and before the first.
    std::vector<double> estacas_;
    std::vector<Marco> marcos_;
    Trecho antes_;
    Trecho semNumero_;
    // The finite stations spread over as many equal buckets from inicio_, at escala_ buckets a
    // metre; baldes_[j] is the first station in bucket j or past it.
    double inicio_ = 0.0;
    double escala_ = 0.0;
    std::vector<std::size_t> baldes_;
};

// cotaGreide at each of `estacas`: the same doubles for any list of PVIs, found in one pass along
// the road, the one that prepares a Greide, in time proportional to the PVIs and the stations, a
// logarithm aside (stations out of order are sorted first).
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
