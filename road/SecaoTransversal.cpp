// The cross-section of the road at a station over the terrain model: the terrain cut across the
// axis, the platform with its cross slopes, widening, gutters, median and pavement, the side
// slopes (benches in cut) out to the terrain, the cut and fill areas with steps and removal; the
// section of a new carriageway beside the existing axis; and the cut and fill regions of a
// finished section.
//
// A side is worked in outward coordinates, u = |offset|, so that both sides run from their
// platform edge outward; the left side is mirrored back (offset = −u) when the design line is
// put together.

#include "PerfilInterno.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Perfil {

namespace {

// Offsets and elevations closer than this count as equal.
constexpr double kMesmo = 1e-9;
// Steps of a line closer than this count as one point (zEm).
constexpr double kPassoNulo = 1e-12;
// Automatic half-length of the terrain cut: the platform, the gutter, the height the side
// slopes may have to climb or fall, and this margin, within these bounds.
constexpr double kMargemAlcance = 5.0;
constexpr double kAlcanceMinimo = 20.0;
constexpr double kAlcanceMaximo = 400.0;
// Benches lengthen a cut slope: the automatic half-length grows by this factor with them.
constexpr double kFatorBanquetas = 1.6;
// The design lists of the sides run this far beyond the terrain cut.
constexpr double kAlemDoAlcance = 50.0;
// Benches per side; tiny bench dimensions must not run the slope up forever.
constexpr int kMaxBanquetas = 1000;
// Gap below which joined terrain pieces count as one line, and how far from the axis the line
// may start or end and still count as crossing it.
constexpr double kFolgaTerreno = 1e-6;
// A bench level shorter than this, or starting within this of the gutter's end, is no bench.
constexpr double kBanquetaMinima = 1e-6;
// Terrain and design closer than this count as touching in the region split.
constexpr double kToqueRegiao = 1e-12;
// Below this change of the difference two candidates count as the same place.
constexpr double kDiferencaNula = 1e-15;

QString semBordo()
{
    return QStringLiteral("o levantamento acaba antes do bordo da plataforma");
}

QString semEncontro()
{
    return QStringLiteral("o levantamento acaba antes do talude encontrar o terreno");
}

// The line's value at x for the point index i that zEm's search found.
double interpolar(const std::vector<QPointF>& linha, std::size_t i, double x)
{
    if (i >= linha.size())
        return linha.back().y();
    const QPointF& a = linha[i - 1];
    const QPointF& b = linha[i];
    if (b.x() - a.x() <= kPassoNulo)
        return b.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
}

bool dentroDaLinha(const std::vector<QPointF>& linha, double x)
{
    return linha.size() >= 2 && !(x < linha.front().x() - kMesmo)
        && !(x > linha.back().x() + kMesmo);
}

// Appends the values of two ascending lists in order (a merge: no sort, so that a value that is
// not a number cannot break an ordering), dropping each within kMesmo of the last one kept.
void juntarPosicoes(
    const std::vector<double>& a, const std::vector<double>& b, std::vector<double>* saida)
{
    saida->clear();
    saida->reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const double v = j >= b.size() || (i < a.size() && !(b[j] < a[i])) ? a[i++] : b[j++];
        if (saida->empty() || !(v - saida->back() <= kMesmo))
            saida->push_back(v);
    }
}

// What the station fixes for both sides.
struct Plataforma {
    const ParamSecao* param = nullptr;
    // Grade and subgrade at the axis, half the median, the gutter width.
    double zg = 0.0;
    double zs = 0.0;
    double m = 0.0;
    double g = 0.0;
    // Effective side slopes, H:V.
    double tc = 0.0;
    double ta = 0.0;
    // Highest terrain elevation: benches stop one bench height above it.
    double zmaxTerreno = 0.0;
    // Far end of the side design lists.
    double fim = 0.0;
};

// One side, in outward coordinates.
struct Lado {
    // Design points from the edge out to the offset point.
    std::vector<QPointF> pontos;
    double offset = 0.0;
    bool corte = false;
    QPointF bordo;
    bool terrenoNoBordo = false;
    bool sarjeta = false;
    int32_t banquetas = 0;
};

double cotaDoBordo(const Plataforma& p, double b, double i)
{
    // The cross slope runs over the width and widening only, not over the half median.
    return p.zs - (b - p.m) * i;
}

// The outward design list of a side from its edge (b, ze): a fill slope down, or in cut the
// gutter, the benches and the cut slope up, as far as the far end.
std::vector<QPointF> projetoParaFora(
    const Plataforma& p, double b, double ze, bool corte, bool* sarjeta)
{
    const ParamSecao& param = *p.param;
    std::vector<QPointF> l{{b, ze}};
    *sarjeta = false;
    if (!corte) {
        l.push_back({p.fim, ze - (p.fim - b) / p.ta});
        return l;
    }
    if (p.g > 0.0) {
        const double fundo = param.profundidadeSarjeta > 0.0 ? param.profundidadeSarjeta : 0.0;
        l.push_back({b + p.g / 2.0, ze - fundo});
        l.push_back({b + p.g, ze});
        *sarjeta = true;
    }
    const double h = param.alturaBanqueta;
    const double w = param.larguraBanqueta;
    if (param.comBanqueta && h > 0.0 && w > 0.0) {
        for (int k = 0; k < kMaxBanquetas; ++k) {
            const QPointF ultimo = l.back();
            if (!(p.fim > ultimo.x()) || !(ultimo.y() < p.zmaxTerreno + h))
                break;
            const double pe = ultimo.x() + p.tc * h;
            l.push_back({pe, ultimo.y() + h});
            l.push_back({pe + w, ultimo.y() + h});
        }
    }
    const QPointF ultimo = l.back();
    if (p.fim > ultimo.x())
        l.push_back({p.fim, ultimo.y() + (p.fim - ultimo.x()) / p.tc});
    return l;
}

// Works one side of the section: b is its edge distance, i its cross slope; a survey that
// ends too soon marks the section incomplete.
Lado construirLado(const Plataforma& p, const std::vector<QPointF>& terreno, double b, double i,
    bool esquerdo, Secao* s)
{
    Lado lado;
    const double sinal = esquerdo ? -1.0 : 1.0;
    const double ze = cotaDoBordo(p, b, i);
    lado.bordo = QPointF(sinal * b, ze);

    double zt = 0.0;
    if (!zEm(terreno, sinal * b, &zt)) {
        s->incompleta = true;
        s->motivo = semBordo();
        const double u = std::fabs(esquerdo ? terreno.front().x() : terreno.back().x());
        lado.pontos = {{u, p.zs - std::max(u - p.m, 0.0) * i}};
        lado.offset = u;
        return lado;
    }
    lado.terrenoNoBordo = true;
    lado.corte = zt >= ze - kMesmo;

    const std::vector<QPointF> projeto = projetoParaFora(p, b, ze, lado.corte, &lado.sarjeta);
    std::vector<QPointF> solo{{b, zt}};
    if (esquerdo) {
        for (auto it = terreno.rbegin(); it != terreno.rend(); ++it)
            if (it->x() < -b)
                solo.push_back({-it->x(), it->y()});
    } else {
        for (const QPointF& t : terreno)
            if (t.x() > b)
                solo.push_back(t);
    }

    const double ultimoSolo = solo.back().x();
    std::vector<double> us, up, candidatos;
    us.reserve(solo.size());
    for (const QPointF& t : solo)
        us.push_back(t.x());
    for (const QPointF& t : projeto)
        if (!(t.x() > ultimoSolo))
            up.push_back(t.x());
    juntarPosicoes(us, up, &candidatos);

    // The offset point: where the terrain-minus-design difference first reaches zero, linear
    // between two candidates.
    double U = b;
    if (std::fabs(zt - ze) > kMesmo) {
        CursorLinha noSolo(solo), noProjeto(projeto);
        const auto delta = [&](double x, double* d) {
            double a = 0.0, c = 0.0;
            if (!noSolo.zEm(x, &a) || !noProjeto.zEm(x, &c))
                return false;
            *d = a - c;
            return true;
        };
        bool achou = false;
        double da = 0.0;
        bool temA = !candidatos.empty() && delta(candidatos[0], &da);
        for (std::size_t k = 1; k < candidatos.size() && !achou; ++k) {
            const double a = candidatos[k - 1];
            const double c = candidatos[k];
            double dc = 0.0;
            const bool temC = delta(c, &dc);
            if (temA && temC && (lado.corte ? dc <= 0.0 : dc >= 0.0)) {
                achou = true;
                U = std::fabs(dc - da) < kDiferencaNula ? c : a + (c - a) * da / (da - dc);
            }
            temA = temC;
            da = dc;
        }
        if (!achou) {
            s->incompleta = true;
            s->motivo = semEncontro();
            U = ultimoSolo;
        }
    }
    lado.offset = U;

    for (const QPointF& t : projeto) {
        if (!(t.x() < U - kMesmo))
            break;
        lado.pontos.push_back(t);
    }
    double zU = 0.0;
    if (!zEm(projeto, U, &zU))
        zU = projeto.back().y();
    lado.pontos.push_back({U, zU});

    if (lado.corte && p.param->comBanqueta) {
        const double inicio = b + p.g + kBanquetaMinima;
        for (std::size_t k = 1; k < lado.pontos.size(); ++k) {
            const QPointF& a = lado.pontos[k - 1];
            const QPointF& c = lado.pontos[k];
            if (std::fabs(c.y() - a.y()) < kMesmo && c.x() - a.x() > kBanquetaMinima
                && a.x() > inicio)
                ++lado.banquetas;
        }
    }
    return lado;
}

void guardarLado(const Lado& lado, bool esquerdo, Secao* s)
{
    (esquerdo ? s->offsetEsquerdo : s->offsetDireito) = lado.offset;
    (esquerdo ? s->corteEsquerdo : s->corteDireito) = lado.corte;
    (esquerdo ? s->bordoEsquerdo : s->bordoDireito) = lado.bordo;
    (esquerdo ? s->terrenoNoBordoEsquerdo : s->terrenoNoBordoDireito) = lado.terrenoNoBordo;
    (esquerdo ? s->sarjetaEsquerda : s->sarjetaDireita) = lado.sarjeta;
    (esquerdo ? s->banquetasEsquerda : s->banquetasDireita) = lado.banquetas;
}

void acrescentar(std::vector<QPointF>* linha, const QPointF& q)
{
    if (linha->empty() || q.x() > linha->back().x() + kMesmo)
        linha->push_back(q);
}

// The design line from the left offset point to the right one: the left side mirrored, the
// middle (the axis, or the median filled up to the grade from the carriageways' inner edges at
// the subgrade, its middle lowered by the depression), the right side.
std::vector<QPointF> linhaDeProjeto(
    const Plataforma& p, double espessura, const Lado& esquerdo, const Lado& direito)
{
    std::vector<QPointF> l;
    l.reserve(esquerdo.pontos.size() + direito.pontos.size() + 5);
    for (auto it = esquerdo.pontos.rbegin(); it != esquerdo.pontos.rend(); ++it)
        acrescentar(&l, {-it->x(), it->y()});
    if (l.back().x() < -kMesmo && direito.pontos.front().x() > kMesmo) {
        if (p.m <= kMesmo) {
            acrescentar(&l, {0.0, p.zs});
        } else {
            const double rebaixo = p.param->rebaixoCanteiro;
            std::vector<QPointF> meio{{-p.m, p.zs}};
            const bool ombro = espessura > kMesmo && p.m > espessura + 1e-6;
            if (ombro)
                meio.push_back({espessura - p.m, p.zg});
            if (rebaixo > kMesmo)
                meio.push_back({0.0, p.zg - rebaixo});
            else if (!ombro)
                meio.push_back({0.0, p.zg});
            for (const QPointF& q : meio)
                acrescentar(&l, q);
            for (auto it = meio.rbegin(); it != meio.rend(); ++it)
                if (it->x() < -kMesmo)
                    acrescentar(&l, {-it->x(), it->y()});
        }
    }
    for (const QPointF& q : direito.pontos)
        acrescentar(&l, q);
    return l;
}

// The offsets of the design line and those of the terrain strictly inside its span, merged.
void posicoesDaSecao(const std::vector<QPointF>& projeto, const std::vector<QPointF>& terreno,
    std::vector<double>* posicoes)
{
    const double ini = projeto.front().x();
    const double fim = projeto.back().x();
    std::vector<double> a, b;
    a.reserve(projeto.size());
    for (const QPointF& q : projeto)
        a.push_back(q.x());
    for (const QPointF& q : terreno)
        if (q.x() > ini && q.x() < fim)
            b.push_back(q.x());
    juntarPosicoes(a, b, posicoes);
}

// Cut and fill between the terrain and the design line, with the steps under steep fills and
// the removal of top material.
void medirAreas(const ParamSecao& param, Secao* s)
{
    std::vector<double> pos;
    posicoesDaSecao(s->projeto, s->terreno, &pos);
    if (pos.size() < 2)
        return;
    CursorLinha solo(s->terreno), projeto(s->projeto);
    const bool degraus = param.comDegraus && param.alturaDegrau > 0.0;
    double corte = 0.0, aterro = 0.0, degrau = 0.0;
    double larguraCorte = 0.0, larguraAterro = 0.0;
    double ta = 0.0, pa = 0.0;
    bool temA = solo.zEm(pos[0], &ta) && projeto.zEm(pos[0], &pa);
    for (std::size_t k = 1; k < pos.size(); ++k) {
        const double a = pos[k - 1];
        const double c = pos[k];
        double tc = 0.0, pc = 0.0;
        const bool temC = solo.zEm(c, &tc) && projeto.zEm(c, &pc);
        if (temA && temC && c > a) {
            const double d1 = ta - pa;
            const double d2 = tc - pc;
            const double L = c - a;
            double aterroPar = 0.0;
            if (d1 >= 0.0 && d2 >= 0.0) {
                corte += (d1 + d2) / 2.0 * L;
                if (d1 > 0.0 || d2 > 0.0)
                    larguraCorte += L;
            } else if (d1 > 0.0 && d2 < 0.0) {
                const double r = d1 / (d1 - d2);
                corte += d1 * r * L / 2.0;
                aterro += -d2 * (1.0 - r) * L / 2.0;
                aterroPar = (1.0 - r) * L;
                larguraCorte += r * L;
            } else if (d1 < 0.0 && d2 > 0.0) {
                const double r = d1 / (d1 - d2);
                corte += (1.0 - r) * d2 * L / 2.0;
                aterro += -d1 * r * L / 2.0;
                aterroPar = r * L;
                larguraCorte += (1.0 - r) * L;
            } else {
                aterro += -(d1 + d2) / 2.0 * L;
                aterroPar = L;
            }
            larguraAterro += aterroPar;
            if (degraus && aterroPar > 0.0
                && std::fabs(tc - ta) / L > param.inclinacaoDegraus + kPassoNulo)
                degrau += param.alturaDegrau * aterroPar / 2.0;
        }
        temA = temC;
        ta = tc;
        pa = pc;
    }
    if (param.comExpurgo && param.espessuraExpurgo > 0.0) {
        s->areaExpurgoCorte = larguraCorte * param.espessuraExpurgo;
        s->areaExpurgoAterro = larguraAterro * param.espessuraExpurgo;
    }
    s->areaDegraus = degrau;
    // The removal under the cut is measured but not part of the cut area.
    s->areaCorte = corte + degrau;
    s->areaAterro = aterro + degrau + s->areaExpurgoAterro;
}

// A layer's thickness; a negative one (or one that is not a number) counts as 0.
double espessuraDe(const CamadaPavimento& c)
{
    return c.espessura > 0.0 ? c.espessura : 0.0;
}

// Total pavement thickness: the layers apply only with comPavimento.
double espessuraDoPavimento(const ParamSecao& param)
{
    double t = 0.0;
    if (param.comPavimento)
        for (const CamadaPavimento& c : param.camadas)
            t += espessuraDe(c);
    return t;
}

// The half-length of the terrain cut. Automatic: the wider side, the gutter and the horizontal
// run of the steeper side slope over the elevation range that the slopes may have to cover,
// plus a margin, kept within [20, 400] m. The range spans the terrain model and the platform's
// own levels (grade and edges), so that a fill high above the terrain, or a cut deep below it,
// still reaches the ground.
double alcance(const Terreno::Mdt& mdt, const ParamSecao& param, const Plataforma& p, double zeE,
    double zeD, double bE, double bD)
{
    if (param.alcanceLateral > 0.0)
        return param.alcanceLateral;
    const double baixo = std::min({mdt.zmin, p.zg, p.zs, zeE, zeD});
    const double alto = std::max({mdt.zmax, p.zg, p.zs, zeE, zeD});
    double h = (alto - baixo) * std::max(p.tc, p.ta);
    if (param.comBanqueta)
        h *= kFatorBanquetas;
    return std::clamp(std::max(bE, bD) + p.g + h + kMargemAlcance, kAlcanceMinimo, kAlcanceMaximo);
}

// The terrain line across the axis: the cut from A to the left to A to the right, the joined
// piece that crosses the axis, offsets measured from the axis. Empty when none does.
std::vector<QPointF> linhaDoTerreno(
    const Terreno::Mdt& mdt, const QPointF& q, const QPointF& n, double A)
{
    const std::vector<Terreno::TrechoLinha> trechos
        = Terreno::cortarLinha(mdt, q + A * n, q - A * n);
    std::vector<std::vector<QPointF>> linhas = Terreno::emendarTrechos(trechos, kFolgaTerreno);
    for (std::vector<QPointF>& l : linhas) {
        if (l.front().x() - A <= kFolgaTerreno && l.back().x() - A >= -kFolgaTerreno) {
            for (QPointF& pt : l)
                pt.setX(pt.x() - A);
            return std::move(l);
        }
    }
    return {};
}

Secao secaoSimples(const Terreno::Mdt& mdt, const Eixo& eixo, const std::vector<Pvi>& pvis,
    double d, const ParamSecao& param, double intervalo)
{
    Secao s;
    s.distancia = d;
    s.rotulo = nomeEstaca(d, intervalo);

    QPointF t;
    const QPointF P = pontoEm(eixo, d, &t);
    const QPointF n(-t.y(), t.x());
    const QPointF Q = P - param.deslocamentoLateral * n;
    s.cotaProjeto = cotaGreide(pvis, d) + param.deslocamentoVertical;
    s.temTerreno = Terreno::cotaEm(mdt, Q, &s.cotaTerreno);
    // An infinite grade is no grade either: it has no platform to lay.
    if (!s.temTerreno || !std::isfinite(s.cotaProjeto))
        return s;

    if (param.inclinacoesFixas) {
        s.inclinacaoEsquerda = param.inclinacaoEsquerda;
        s.inclinacaoDireita = param.inclinacaoDireita;
    } else {
        inclinacoesEm(eixo, d, param, &s.inclinacaoEsquerda, &s.inclinacaoDireita);
    }
    superlarguraEm(eixo, d, param, &s.superlarguraEsquerda, &s.superlarguraDireita);
    larguraEm(param, d, &s.larguraEsquerda, &s.larguraDireita);
    s.meioCanteiro
        = param.pistaDupla && param.larguraCanteiro > 0.0 ? param.larguraCanteiro / 2.0 : 0.0;

    Plataforma p;
    p.param = &param;
    p.zg = s.cotaProjeto;
    const double T = espessuraDoPavimento(param);
    p.zs = p.zg - T;
    p.m = s.meioCanteiro;
    p.g = param.comSarjeta && param.larguraSarjeta > 0.0 ? param.larguraSarjeta : 0.0;
    p.tc = param.taludeCorte > 0.01 ? param.taludeCorte : 0.01;
    p.ta = param.taludeAterro > 0.01 ? param.taludeAterro : 0.01;
    p.zmaxTerreno = mdt.zmax;
    const double bE = s.larguraEsquerda + p.m + s.superlarguraEsquerda;
    const double bD = s.larguraDireita + p.m + s.superlarguraDireita;
    const double A = alcance(mdt, param, p, cotaDoBordo(p, bE, s.inclinacaoEsquerda),
        cotaDoBordo(p, bD, s.inclinacaoDireita), bE, bD);
    p.fim = A + kAlemDoAlcance;

    std::vector<QPointF> terreno = linhaDoTerreno(mdt, Q, n, A);
    if (terreno.size() < 2) {
        s.temTerreno = false;
        return s;
    }
    s.terreno = std::move(terreno);

    s.cotaSubleito = p.zs;
    s.larguraPavimentada = bE + bD - 2.0 * p.m;
    if (T > 0.0)
        for (const CamadaPavimento& c : param.camadas)
            s.areasCamadas.push_back(espessuraDe(c) * s.larguraPavimentada);

    const Lado esquerdo = construirLado(p, s.terreno, bE, s.inclinacaoEsquerda, true, &s);
    guardarLado(esquerdo, true, &s);
    // Worked after the left side, so its incompleteness message wins.
    const Lado direito = construirLado(p, s.terreno, bD, s.inclinacaoDireita, false, &s);
    guardarLado(direito, false, &s);

    s.projeto = linhaDeProjeto(p, T, esquerdo, direito);
    medirAreas(param, &s);
    return s;
}

// A new carriageway beside the existing axis: the ordinary section of a copy of the section
// type with the chosen side's width, its axis moved out beside the existing one and its fixed
// slope continuing that side's slope from the existing grade; then measured again from the
// existing axis.
Secao secaoDuplicada(const Terreno::Mdt& mdt, const Eixo& eixo, const std::vector<Pvi>& pvis,
    double d, const ParamSecao& param, double intervalo)
{
    const bool esquerda = param.ladoDuplicacao < 0;
    const double lado = esquerda ? -1.0 : 1.0;
    double wE = 0.0, wD = 0.0;
    larguraEm(param, d, &wE, &wD);
    const double w = std::max(esquerda ? wE : wD, 0.01);
    double iE = 0.0, iD = 0.0;
    inclinacoesEm(eixo, d, param, &iE, &iD);
    const double inclinacao = esquerda ? iE : iD;
    const double afastamento
        = param.afastamentoDuplicacao > 0.0 ? param.afastamentoDuplicacao : 0.0;

    ParamSecao nova = param;
    nova.larguraPlataforma = w;
    nova.larguraEsquerda = w / 2.0;
    nova.larguraDireita = w / 2.0;
    nova.comSuperlargura = false;
    nova.pistaDupla = false;
    nova.duplicacao = false;
    nova.trechosLargura.clear();
    nova.inclinacoesFixas = true;
    nova.inclinacaoEsquerda = esquerda ? inclinacao : -inclinacao;
    nova.inclinacaoDireita = esquerda ? -inclinacao : inclinacao;
    nova.deslocamentoLateral = lado * (w / 2.0 + afastamento);
    nova.deslocamentoVertical = -inclinacao * w / 2.0;

    Secao s = secaoSimples(mdt, eixo, pvis, d, nova, intervalo);
    s.duplicacao = true;
    s.cotaEixoPistaNova = s.cotaProjeto;
    s.deslocamentoLateral = nova.deslocamentoLateral;
    s.afastamentoBordoInterno = lado * afastamento;
    s.cotaProjeto -= nova.deslocamentoVertical;
    s.larguraEsquerda = esquerda ? w : 0.0;
    s.larguraDireita = esquerda ? 0.0 : w;
    // A section that stopped before its lines has no subgrade, edges or lines to move: they
    // stay 0 and empty rather than turn into a shift.
    if (!s.terreno.empty()) {
        s.cotaSubleito -= nova.deslocamentoVertical;
        const double dx = s.deslocamentoLateral;
        for (QPointF& q : s.terreno)
            q.rx() += dx;
        for (QPointF& q : s.projeto)
            q.rx() += dx;
        s.bordoEsquerdo.rx() += dx;
        s.bordoDireito.rx() += dx;
        if (s.projeto.size() > 1) {
            s.offsetEsquerdo = std::fabs(s.projeto.front().x());
            s.offsetDireito = std::fabs(s.projeto.back().x());
        }
    }
    if (s.temTerreno) {
        QPointF t;
        const QPointF P = pontoEm(eixo, d, &t);
        const QPointF n(-t.y(), t.x());
        // Kept at the new carriageway's axis when the model does not answer at its inner edge.
        Terreno::cotaEm(mdt, P - s.afastamentoBordoInterno * n, &s.cotaTerreno);
    }
    return s;
}

} // namespace

bool zEm(const std::vector<QPointF>& linha, double x, double* z)
{
    if (!dentroDaLinha(linha, x))
        return false;
    // The first i >= 1 with x <= offset(i) + 1e-9; written negated so that a NaN position
    // finds none, as a linear search would.
    const auto it = std::partition_point(
        linha.begin() + 1, linha.end(), [x](const QPointF& q) { return !(x <= q.x() + kMesmo); });
    *z = interpolar(linha, static_cast<std::size_t>(it - linha.begin()), x);
    return true;
}

bool CursorLinha::zEm(double x, double* z)
{
    if (!dentroDaLinha(linha_, x))
        return false;
    if (!(x >= anterior_))
        i_ = 1;
    anterior_ = x;
    while (i_ < linha_.size() && !(x <= linha_[i_].x() + kMesmo))
        ++i_;
    *z = interpolar(linha_, i_, x);
    return true;
}

Secao secao(const Terreno::Mdt& mdt, const Eixo& eixo, const std::vector<Pvi>& pvis, double d,
    const ParamSecao& param, double intervalo)
{
    return param.duplicacao ? secaoDuplicada(mdt, eixo, pvis, d, param, intervalo)
                            : secaoSimples(mdt, eixo, pvis, d, param, intervalo);
}

std::vector<RegiaoSecao> regioesDaSecao(const Secao& secao)
{
    std::vector<RegiaoSecao> regioes;
    if (!secao.temTerreno || secao.terreno.size() < 2 || secao.projeto.size() < 2)
        return regioes;
    std::vector<double> pos;
    posicoesDaSecao(secao.projeto, secao.terreno, &pos);

    std::vector<QPointF> topo, base;
    int sinal = 0;
    const auto fechar = [&] {
        if (topo.size() > 1) {
            RegiaoSecao r;
            r.poligono = topo;
            r.poligono.insert(r.poligono.end(), base.rbegin(), base.rend());
            r.corte = sinal > 0;
            regioes.push_back(std::move(r));
        }
        topo.clear();
        base.clear();
    };
    const auto acrescentarPar = [&](double x, double zt, double zp) {
        topo.push_back({x, zt});
        base.push_back({x, zp});
    };

    CursorLinha solo(secao.terreno), projeto(secao.projeto);
    for (std::size_t k = 1; k < pos.size(); ++k) {
        const double a = pos[k - 1];
        const double c = pos[k];
        double ta = 0.0, pa = 0.0, tc = 0.0, pc = 0.0;
        // Each end is read on both lines; the cursors resume from the previous pair.
        if (!solo.zEm(a, &ta) || !projeto.zEm(a, &pa) || !solo.zEm(c, &tc)
            || !projeto.zEm(c, &pc)) {
            fechar();
            sinal = 0;
            continue;
        }
        const double w = ta - pa;
        const double D = tc - pc;
        const bool corteParaAterro = w > kToqueRegiao && D < -kToqueRegiao;
        const bool aterroParaCorte = w < -kToqueRegiao && D > kToqueRegiao;
        if (corteParaAterro || aterroParaCorte) {
            const int primeiro = corteParaAterro ? 1 : -1;
            const double r = w / (w - D);
            const QPointF E(a + r * (c - a), pa + r * (pc - pa));
            if (sinal != primeiro) {
                fechar();
                sinal = primeiro;
            }
            if (topo.empty())
                acrescentarPar(a, ta, pa);
            topo.push_back(E);
            base.push_back(E);
            fechar();
            sinal = -primeiro;
            topo.push_back(E);
            base.push_back(E);
            acrescentarPar(c, tc, pc);
            continue;
        }
        int classe = 0;
        if (w > kToqueRegiao || (std::fabs(w) <= kToqueRegiao && D > kToqueRegiao))
            classe = 1;
        else if (w < -kToqueRegiao || (std::fabs(w) <= kToqueRegiao && D < -kToqueRegiao))
            classe = -1;
        if (classe == 0) {
            fechar();
            sinal = 0;
            continue;
        }
        if (classe != sinal) {
            fechar();
            sinal = classe;
        }
        if (topo.empty())
            acrescentarPar(a, ta, pa);
        acrescentarPar(c, tc, pc);
    }
    fechar();
    return regioes;
}

} // namespace Perfil
