// Cut and fill of a platform with side slopes, and the balance elevation.

#include "TerraplenagemInterno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terraplenagem {

namespace {

bool finitos(std::initializer_list<double> valores)
{
    return std::all_of(valores.begin(), valores.end(), [](double v) { return std::isfinite(v); });
}

// The grid over the platform and the reach of its slopes.
struct Caixa {
    double x0 = 0.0, y0 = 0.0, largura = 0.0, altura = 0.0;
    double celula = 0.0;
    int nx = 0, ny = 0;
    // How far beyond the platform a slope can reach (0 without slopes).
    double margem = 0.0;
    // The design elevations at the platform's vertices span [zpMin, zpMax].
    double zpMin = 0.0, zpMax = 0.0;
    // With the terrain at z, a slope cell needs d < corte (z − zp) for cut or d < aterro (zp − z)
    // for fill, zp being the design elevation somewhere on the boundary, within [zpMin, zpMax];
    // the bound that skips far cells allows this much for rounding.
    double folgaZ = 0.0;
};

// The box of the platform widened by the slopes' reach and one cell, with the cell held to the
// grid's limit; false when it comes out infinite or NaN.
bool montarCaixa(const Terreno::Mdt& mdt, const QPolygonF& pol, const Superficie& superficie,
    const Taludes& taludes, double celula, Caixa* caixa)
{
    Caixa& c = *caixa;
    c.zpMin = 1e300;
    c.zpMax = -1e300;
    for (const QPointF& v : pol) {
        const double zp = superficie.em(v);
        c.zpMin = std::min(c.zpMin, zp);
        c.zpMax = std::max(c.zpMax, zp);
    }
    if (taludes.ativo) {
        const double h = std::max(0.0, std::max(c.zpMax - mdt.zmin, mdt.zmax - c.zpMin));
        // A negative slope draws nothing; it must not shrink the box below the platform either.
        c.margem = std::max({taludes.corte, taludes.aterro, 0.0}) * h + 2.0 * celula;
    }
    c.folgaZ = 1e-9 * std::max({taludes.corte, taludes.aterro, 0.0})
        * (1.0 + std::fabs(c.zpMin) + std::fabs(c.zpMax));
    const QRectF r = pol.boundingRect();
    const double e = c.margem + celula;
    c.x0 = r.left() - e;
    c.y0 = r.top() - e; // QRectF's top is the smallest y: the southern edge here
    c.largura = r.width() + 2.0 * e;
    c.altura = r.height() + 2.0 * e;
    if (!finitos({c.margem, c.x0, c.y0, c.largura, c.altura}))
        return false;
    c.celula = limitarCelula(c.largura, c.altura, celula, kMaxCelulas);
    if (!std::isfinite(c.celula))
        return false;
    c.nx = std::max(1, static_cast<int>(std::ceil(c.largura / c.celula)));
    c.ny = std::max(1, static_cast<int>(std::ceil(c.altura / c.celula)));
    return true;
}

// The terrain under the platform, for its statistics.
struct TerrenoMedido {
    double soma = 0.0;
    std::int64_t contagem = 0;
};

// Every cell of the grid, row by row: a centre on the platform takes the terrain minus the design
// surface; a centre outside takes, with slopes, the cut or fill of the slope from the nearest
// boundary point. Fills res's grid, volumes, areas and terrain range, and the mask of cells with
// a value.
TerrenoMedido varrerGrade(const Terreno::Mdt& mdt, const QPolygonF& pol,
    const Superficie& superficie, const Taludes& taludes, const Caixa& caixa, Resultado& res,
    std::vector<char>& mascara)
{
    TerrenoMedido medido;
    const double s = caixa.celula;
    const double x0 = caixa.x0, y0 = caixa.y0, margem = caixa.margem;
    const double zpMin = caixa.zpMin, zpMax = caixa.zpMax, folgaZ = caixa.folgaZ;
    const int nx = caixa.nx, ny = caixa.ny;
    const double a = s * s;

    // QRectF::contains, edges included; a rectangle without width or height contains nothing.
    const QRectF r = pol.boundingRect();
    const double rl = r.x(), rr = r.x() + r.width();
    const double rb = r.y(), rt = r.y() + r.height();
    const bool retanguloVazio = (rl == rr) || (rb == rt);

    VarreduraPoligono varredura(pol);
    BordaMaisProxima borda(pol, x0, y0, s, nx, ny, margem);
    const double corte = taludes.corte;
    const double aterro = taludes.aterro;
    const double inf = std::numeric_limits<double>::infinity();

    for (int lin = 0; lin < ny; ++lin) {
        if (taludes.ativo && lin % BordaMaisProxima::kAlturaFaixa == 0)
            borda.faixa(lin);
        const double py = y0 + (lin + 0.5) * s;
        varredura.linha(py);
        const bool linhaNoRetangulo = !retanguloVazio && py >= rb && py <= rt;
        float* linhaGrade = res.diferenca.data() + static_cast<std::size_t>(nx) * lin;
        char* linhaMascara = mascara.data() + static_cast<std::size_t>(nx) * lin;
        for (int col = 0; col < nx; ++col) {
            const QPointF p(x0 + (col + 0.5) * s, py);
            const bool dentro
                = linhaNoRetangulo && p.x() >= rl && p.x() <= rr && varredura.dentro(p.x());
            double z = 0.0;
            if (dentro) {
                if (!Terreno::cotaEm(mdt, p, &z)) {
                    res.areaSemTerreno += a;
                    continue;
                }
                double v = z - superficie.em(p);
                if (std::fabs(v) <= kZeroCota)
                    v = 0.0;
                linhaGrade[col] = static_cast<float>(v);
                linhaMascara[col] = 1;
                res.terrenoMin = std::min(res.terrenoMin, z);
                res.terrenoMax = std::max(res.terrenoMax, z);
                medido.soma += z;
                ++medido.contagem;
                if (v > 0.0) {
                    res.volumeCorte += v * a;
                    res.areaCorte += a;
                    res.alturaMaxCorte = std::max(res.alturaMaxCorte, v);
                } else if (v < 0.0) {
                    res.volumeAterro += -v * a;
                    res.areaAterro += a;
                    res.alturaMaxAterro = std::max(res.alturaMaxAterro, -v);
                }
                continue;
            }
            if (!taludes.ativo)
                continue;
            // The block bounds let far cells skip both the terrain query and the edge search;
            // they could get no value either way.
            const double limite = borda.limiteInferior(col, lin, p);
            if (limite > margem)
                continue;
            if (!Terreno::cotaEm(mdt, p, &z))
                continue;
            const double alcanceCorte = corte > 0.0 ? corte * (z - zpMin) : -inf;
            const double alcanceAterro = aterro > 0.0 ? aterro * (zpMax - z) : -inf;
            const double alcance = std::max(alcanceCorte, alcanceAterro);
            if (limite > alcance + folgaZ + 1e-9 * std::fabs(alcance))
                continue;
            QPointF m;
            const double d = borda.consulta(col, lin, p, &m);
            if (d > margem)
                continue;
            const double zp = superficie.em(m);
            double v = 0.0;
            if (corte > 0.0 && z - (zp + d / corte) > kZeroCota)
                v = z - (zp + d / corte);
            else if (aterro > 0.0 && z - (zp - d / aterro) < -kZeroCota)
                v = z - (zp - d / aterro);
            if (v == 0.0)
                continue;
            linhaGrade[col] = static_cast<float>(v);
            linhaMascara[col] = 1;
            if (v > 0.0) {
                res.volumeCorte += v * a;
                res.areaCorte += a;
            } else {
                res.volumeAterro += -v * a;
                res.areaAterro += a;
            }
        }
    }
    return medido;
}

} // namespace

Resultado calcularComContagem(const Terreno::Mdt& mdt, const Plataforma& plataforma,
    const Taludes& taludes, double celula, bool gerarContorno, std::int64_t* comTerreno)
{
    Resultado res;
    if (comTerreno)
        *comTerreno = 0;
    const QPolygonF pol = poligono(plataforma.poligono);
    if (pol.size() < 3 || mdt.triangulos.size() < 3)
        return res;
    if (!finito(pol) || !finitos({plataforma.cota, plataforma.caimento, plataforma.direcao}))
        return res;
    if (taludes.ativo && !finitos({taludes.corte, taludes.aterro}))
        return res;

    const double areaPlataforma = areaPoligono(pol);
    const double s
        = (celula > 0.0 && std::isfinite(celula)) ? celula : celulaAutomatica(plataforma.poligono);
    const Superficie superficie(plataforma, pol);
    Caixa caixa;
    if (!std::isfinite(areaPlataforma) || !montarCaixa(mdt, pol, superficie, taludes, s, &caixa))
        return res;

    res.areaPlataforma = areaPlataforma;
    res.x0 = caixa.x0;
    res.y0 = caixa.y0;
    res.largura = caixa.largura;
    res.altura = caixa.altura;
    res.celula = caixa.celula;
    res.nx = caixa.nx;
    res.ny = caixa.ny;
    const std::size_t total
        = static_cast<std::size_t>(caixa.nx) * static_cast<std::size_t>(caixa.ny);
    res.diferenca.assign(total, NaNf);
    std::vector<char> mascara(total, 0);
    res.terrenoMin = 1e300;
    res.terrenoMax = -1e300;
    const TerrenoMedido medido = varrerGrade(mdt, pol, superficie, taludes, caixa, res, mascara);

    if (medido.contagem > 0) {
        res.terrenoMedia = medido.soma / static_cast<double>(medido.contagem);
    } else {
        res.terrenoMin = 0.0;
        res.terrenoMax = 0.0;
    }
    if (comTerreno)
        *comTerreno = medido.contagem;
    if (gerarContorno)
        res.limite = contornoDeMascara(mascara, caixa.nx, caixa.ny,
            QRectF(caixa.x0, caixa.y0, caixa.largura, caixa.altura), caixa.celula);
    return res;
}

Resultado calcular(const Terreno::Mdt& mdt, const Plataforma& plataforma, const Taludes& taludes,
    double celula, bool gerarContorno)
{
    return calcularComContagem(mdt, plataforma, taludes, celula, gerarContorno, nullptr);
}

bool cotaEquilibrio(const Terreno::Mdt& mdt, const Plataforma& plataforma, const Taludes& taludes,
    double fator, double* cota, double celula)
{
    if (mdt.triangulos.size() < 3 || !std::isfinite(fator))
        return false;
    Plataforma copia = plataforma;
    const double c
        = (celula > 0.0 && std::isfinite(celula)) ? celula : celulaAutomatica(plataforma.poligono);
    const double celulaEnsaio = 1.5 * c;
    bool semTerreno = false;
    const auto saldo = [&](double z, bool primeiro) {
        copia.cota = z;
        std::int64_t comTerreno = 0;
        const Resultado r
            = calcularComContagem(mdt, copia, taludes, celulaEnsaio, false, &comTerreno);
        if (primeiro)
            semTerreno = comTerreno == 0;
        return r.volumeCorte - fator * r.volumeAterro;
    };
    double lo = mdt.zmin;
    double hi = mdt.zmax;
    if (saldo(lo, true) < 0.0 || semTerreno)
        return false;
    if (saldo(hi, false) > 0.0)
        return false;
    for (int i = 0; i < 40 && hi - lo > 0.001; ++i) {
        const double meio = (lo + hi) / 2.0;
        if (saldo(meio, false) > 0.0)
            lo = meio;
        else
            hi = meio;
    }
    if (cota)
        *cota = (lo + hi) / 2.0;
    return true;
}

} // namespace Terraplenagem
