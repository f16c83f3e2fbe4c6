#pragma once

// Raster previews of a road design, painted offscreen: the longitudinal profile, one
// cross-section and the mass diagram; with the pixel-to-distance inverse of the profile preview
// and the vertical scale of the mass-diagram drawing.
//
// Each image is exactly the requested size (32-bit ARGB, antialiased), filled with its
// background first; input it cannot draw gives the background and the image's empty-state text.
// A size without pixels, with a side above kMaxLadoImagem or more than kMaxPixelsImagem pixels,
// gives a null image.

#include "Notas.h"
#include "Secao.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace Perfil {

// Declared in Perfil.h.
struct Pvi;
struct PontoTerreno;

// Largest preview: its pixels (256 MB of ARGB) and its longer side (the profile samples its
// grade once per pixel column).
inline constexpr int64_t kMaxPixelsImagem = int64_t{1} << 26;
inline constexpr int kMaxLadoImagem = 16384;

// Terrain and grade over the distances 0 to comprimento, on a dark background, with the
// elevation grid and station numbers.
QImage imagemPerfil(const std::vector<PontoTerreno>& terreno, const std::vector<Pvi>& pvis,
    double comprimento, double intervalo, const QSize& tamanho);

// One cross-section at equal horizontal and vertical scale: grid, cut and fill regions, axis,
// terrain, pavement, design line and its labels.
QImage imagemSecao(const Secao& secao, const QSize& tamanho, bool escuro);

// The Brückner curve with its value grid, station numbers and zero line.
QImage imagemMassas(const std::vector<Nota>& notas, double comprimento, double intervalo,
    const QSize& tamanho, bool escuro);

// The distance along the axis at pixel column x of a profile preview `largura` pixels wide,
// within 0 and comprimento; 0 when the image or the length leaves no plot.
double distanciaNaImagemPerfil(double x, int largura, double comprimento);

// Drawing units per m³ for desenhoMassas: a 1-2-5 scale that keeps the diagram within a third
// of its length in height; 1 when the ordinates or the length give nothing to scale.
double escalaMassas(const std::vector<Nota>& notas, double comprimento);

} // namespace Perfil
