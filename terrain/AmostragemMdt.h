#pragma once

// The terrain model sampled on grids of points at once, for computations that would otherwise
// ask Terreno::cotaEm once per point (slope and elevation grids): the same answers, to the bit.

#include "Terreno.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Terreno {

// State of one sample point.
enum EstadoAmostra : unsigned char {
    kIgnorar = 0,  // not wanted
    kProcurar = 1, // wanted; after sampling, off the terrain
    kAchado = 2,   // z holds the terrain's elevation
};

// The sample points xs × ys (both ascending), point (c, r) at index c + xs.size()·r.
struct Amostras {
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> z;
    std::vector<unsigned char> estado;
};

// Gives every point in state kProcurar the answer of cotaEm: the same elevation, bit for bit, in
// z and the state kAchado, or no change where cotaEm answers false. Made once for bands of rows
// [y0 + b·alturaFaixa, y0 + (b + 1)·alturaFaixa), b < nFaixas, whose points it then samples one
// band at a time.
//
// It rasterises the triangles over the points of a band in the order in which cotaEm takes them
// (ascending number, the bounded triangles, those whose box is part of their rule, after all
// others), each point taking the first triangle whose test holds it. The triangles are put in
// buckets by band once, so a band only meets those that can reach it.
class Amostrador {
public:
    Amostrador(const Mdt& mdt, double y0, double alturaFaixa, size_t nFaixas);
    ~Amostrador();
    Amostrador(const Amostrador&) = delete;
    Amostrador& operator=(const Amostrador&) = delete;

    // The points of band b; the set's ys lie within the band's edges.
    void amostrar(size_t faixa, Amostras& amostras) const;

private:
    struct Entrada;
    const Mdt& mdt_;
    // False: a model the index refuses, which holds no point.
    bool indexavel_ = false;
    // True: too many bucket entries; one cotaEm query per point instead.
    bool umAUm_ = false;
    std::vector<int64_t> inicioFaixa_; // band b: entradas_[inicioFaixa_[b] …]
    Entrada* entradas_ = nullptr;
    size_t nEntradas_ = 0;
    std::vector<Ponto3> vertices_; // the triangles' vertices, in order of first use
};

} // namespace Terreno
