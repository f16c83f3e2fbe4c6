// The sheet of cross-sections: the sections with terrain at full size in equal cells, filled
// column by column, each with its terrain, design line, cut and fill regions, axis mark, labels
// and frame; an outer frame and the title around them.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <algorithm>
#include <cmath>

namespace Perfil {

namespace {

// The smallest window of a cell, in metres across and in elevation.
constexpr double kLarguraMinima = 10.0;
constexpr double kAlturaMinima = 4.0;
// Room beside the design line's ends, both sides together, and above and below its spread.
constexpr double kFolgaLateral = 6.0;
constexpr double kFolgaVertical = 4.0;
// Half the axis mark, in drawing units whatever the text height.
constexpr double kMeiaMarcaEixo = 1.5;

// The spread of a section's grade, terrain at the axis and design elevations, those that are
// finite; false when none is.
bool espalhamento(const Secao& s, double* faixa)
{
    Faixa f;
    f.incluir(s.cotaTerreno);
    f.incluir(s.cotaProjeto);
    for (const QPointF& q : s.projeto)
        f.incluir(q.y());
    *faixa = f.hi - f.lo;
    return !f.vazia();
}

// The rectangle from (x0, y0) to (x1, y1) as a closed five-point frame, from its bottom-left
// corner counter-clockwise.
std::vector<QPointF> moldura(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Maps every point, or gives nothing when one of them does not land finitely.
bool mapear(
    const std::vector<QPointF>& pontos, const QPointF& deslocamento, std::vector<QPointF>* saida)
{
    saida->clear();
    saida->reserve(pontos.size());
    for (const QPointF& q : pontos) {
        const QPointF m = q + deslocamento;
        if (!finito(m)) {
            saida->clear();
            return false;
        }
        saida->push_back(m);
    }
    return true;
}

} // namespace

Desenho desenhoSecoes(
    const std::vector<Secao>& secoes, const QPointF& origem, int porColuna, double alturaTexto)
{
    Desenho d;
    const double e = alturaTexto;
    if (!finito(origem) || !std::isfinite(e))
        return d;
    const double ox = origem.x();
    const double oy = origem.y();
    d.limites = QRectF(ox, oy, 0.0, 0.0);

    std::vector<const Secao*> desenhadas;
    for (const Secao& s : secoes)
        if (s.temTerreno)
            desenhadas.push_back(&s);
    if (desenhadas.empty())
        return d;

    // One window for every cell: the widest design line and the greatest spread set it.
    double W = kLarguraMinima;
    double H = kAlturaMinima;
    for (const Secao* s : desenhadas) {
        const double largura = 2.0 * std::max(s->offsetEsquerdo, s->offsetDireito) + kFolgaLateral;
        if (std::isfinite(largura))
            W = std::max(W, largura);
        double faixa = 0.0;
        if (espalhamento(*s, &faixa) && std::isfinite(faixa))
            H = std::max(H, faixa + kFolgaVertical);
    }
    const double cw = W + 4.0 * e;
    const double ch = H + 5.0 * e;
    const std::size_t n = porColuna < 1 ? 1 : static_cast<std::size_t>(porColuna);

    std::vector<QPointF> pontos;
    for (std::size_t k = 0; k < desenhadas.size(); ++k) {
        const Secao& s = *desenhadas[k];
        const double cx = ox + static_cast<double>(k / n) * cw + cw / 2.0;
        const double cy = oy - static_cast<double>(k % n) * ch - ch / 2.0;
        // The section's axis at grade elevation sits at the cell's centre; without a grade the
        // section has no place in its cell and its lines are left out.
        const bool temGreide = std::isfinite(s.cotaProjeto);
        const QPointF deslocamento(cx, cy - s.cotaProjeto);

        if (temGreide && mapear(recortarFaixa(s.terreno, -W / 2.0, W / 2.0), deslocamento, &pontos)
            && pontos.size() >= 2)
            d.linhasTerreno.push_back(pontos);
        // One design polyline per cell, empty as the section's may be.
        if (!temGreide || !mapear(s.projeto, deslocamento, &pontos))
            pontos.clear();
        d.linhasProjeto.push_back(pontos);
        segmento(d.linhasAuxiliares, {cx, cy - kMeiaMarcaEixo}, {cx, cy + kMeiaMarcaEixo});

        escrever(d, {cx, cy - H / 2.0 - 0.6 * e},
            QStringLiteral("EST. %1   greide %2   terreno %3")
                .arg(s.rotulo, numeroOuTraco(s.cotaProjeto, 2), numeroOuTraco(s.cotaTerreno, 2)),
            0.8 * e, kCentro, kTopo);
        escrever(d, {cx, cy - H / 2.0 - 1.9 * e},
            QStringLiteral("corte %1 m²   aterro %2 m²")
                .arg(numeroOuTraco(s.areaCorte, 2), numeroOuTraco(s.areaAterro, 2)),
            0.8 * e, kCentro, kTopo);

        if (temGreide) {
            for (const RegiaoSecao& r : regioesDaSecao(s))
                if (mapear(r.poligono, deslocamento, &pontos))
                    (r.corte ? d.regioesCorte : d.regioesAterro).push_back(pontos);
        }

        d.molduras.push_back(moldura(cx - cw / 2.0 + e / 2.0, cy - ch / 2.0 + e / 2.0,
            cx + cw / 2.0 - e / 2.0, cy + ch / 2.0 - e / 2.0));

        const std::vector<QPointF>& projeto = d.linhasProjeto.back();
        if (projeto.size() >= 2) {
            escrever(d, projeto.front() + QPointF(0.0, 0.6 * e), numeroOuTraco(s.offsetEsquerdo, 2),
                0.6 * e, kCentro, kBase);
            escrever(d, projeto.back() + QPointF(0.0, 0.6 * e), numeroOuTraco(s.offsetDireito, 2),
                0.6 * e, kCentro, kBase);
        }
    }

    const std::size_t k = desenhadas.size();
    const double linhas = static_cast<double>(std::min(k, n));
    const double largura = static_cast<double>((k + n - 1) / n) * cw;
    d.limites = QRectF(ox, oy - linhas * ch, largura, linhas * ch);
    d.molduras.push_back(moldura(ox - e, oy - linhas * ch - e, ox + largura + e, oy + 4.0 * e));
    escrever(d, {ox, oy + 1.8 * e},
        QStringLiteral("SEÇÕES TRANSVERSAIS — escala 1:1 (horizontal = vertical) · corte e aterro "
                       "hachurados"),
        1.1 * e, kEsquerda, kTopo);
    return d;
}

} // namespace Perfil
