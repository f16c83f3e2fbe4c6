// Raster previews of the road: the longitudinal profile, a cross-section and the mass diagram,
// painted with QPainter into a new image; the profile preview's pixel-to-distance inverse and
// the mass drawing's vertical scale.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Perfil {

namespace {

// Station ticks: about this many steps, whatever the length.
constexpr int64_t kPassosDeEstaca = 12;

// The empty-state texts of the previews that have two ways of being empty.
QString semSecao()
{
    return QStringLiteral("Sem terreno nesta estaca");
}

QString semMassas()
{
    return QStringLiteral("Monte o greide para ver o diagrama de massas");
}

QColor cor(const char* hex)
{
    return QColor::fromString(QLatin1StringView(hex));
}

// A pen of the colour: solid brush, that width and style, square cap, bevel join.
QPen caneta(const QColor& c, double largura, Qt::PenStyle estilo = Qt::SolidLine)
{
    return QPen(QBrush(c), largura, estilo, Qt::SquareCap, Qt::BevelJoin);
}

// The colours of the cross-section and mass-diagram previews.
struct Cores {
    QColor fundo;
    QColor texto;
    QColor secundario;
    QColor gradeSecao;
    QColor gradeMassas;
};

Cores coresDe(bool escuro)
{
    if (escuro)
        return {cor("#1b2026"), cor("#e7edf3"), cor("#8d99a6"), QColor(255, 255, 255, 22),
            QColor(255, 255, 255, 25)};
    return {
        cor("#ffffff"), cor("#202225"), cor("#555b61"), QColor(0, 0, 0, 20), QColor(0, 0, 0, 22)};
}

// The painter's own font with only its pixel size (and weight) set: the previews keep the
// application's family, where the maps' legends name theirs (fonteDeLegenda).
QFont fonteDoPintor(const QFont& base, int pixels, bool negrito = false)
{
    QFont f = base;
    f.setPixelSize(pixels);
    if (negrito)
        f.setWeight(QFont::Bold);
    return f;
}

// Decimals of a scale label.
int casasDaEscala(double passo)
{
    return passo < 1.0 ? 1 : 0;
}

// The grid values of a scale from baixo to alto.
std::vector<double> valoresDaEscala(double baixo, double alto, double passo)
{
    return valoresDeGrade(passo * std::ceil(baixo / passo), alto, passo);
}

// The station ticks of the profile and mass previews: distance and station number, at most 13.
// An interval that is not finite and positive has no stations to mark.
std::vector<std::pair<double, int64_t>> marcasDeEstaca(double comprimento, double intervalo)
{
    std::vector<std::pair<double, int64_t>> marcas;
    const double contagem = comprimento / std::max(intervalo, kIntervaloMinimo);
    if (!(intervalo > 0.0) || !std::isfinite(intervalo) || !(contagem >= 0.0)
        || !(contagem < kMaxContagemEstacas))
        return marcas;
    const int64_t n = static_cast<int64_t>(contagem);
    const int64_t passo = std::max<int64_t>(1, (n + kPassosDeEstaca - 1) / kPassosDeEstaca);
    for (int64_t k = 0; k <= n; k += passo)
        marcas.push_back({static_cast<double>(k) * intervalo, k});
    return marcas;
}

// A path through the points that a point which is not finite breaks (the next one moves).
class Caminho {
public:
    void ponto(const QPointF& p)
    {
        if (!finito(p)) {
            aberto_ = false;
            return;
        }
        if (aberto_)
            path_.lineTo(p);
        else
            path_.moveTo(p);
        aberto_ = true;
    }
    void quebrar() { aberto_ = false; }
    const QPainterPath& path() const { return path_; }

private:
    QPainterPath path_;
    bool aberto_ = false;
};

// A polygon with the odd-even rule; one with a point that is not finite is not drawn.
void poligono(QPainter& p, const std::vector<QPointF>& pontos)
{
    if (!std::all_of(pontos.begin(), pontos.end(), finito))
        return;
    p.drawPolygon(QPolygonF(QList<QPointF>(pontos.begin(), pontos.end())), Qt::OddEvenFill);
}

void vazio(QPainter& p, const QRectF& area, const QColor& c, const QString& texto)
{
    p.setPen(c);
    p.drawText(area, Qt::AlignCenter, texto);
}

// A new image filled with the background; null when the size has no pixels or is past the
// bounds (checked before anything is allocated).
QImage novaImagem(const QSize& tamanho, const QColor& fundo)
{
    if (tamanho.width() <= 0 || tamanho.height() <= 0 || tamanho.width() > kMaxLadoImagem
        || tamanho.height() > kMaxLadoImagem
        || int64_t{tamanho.width()} * tamanho.height() > kMaxPixelsImagem)
        return QImage();
    QImage img(tamanho, QImage::Format_ARGB32);
    if (!img.isNull())
        img.fill(fundo);
    return img;
}

// A new image on its background, painted antialiased by `pintar`; the painter is done with it
// before it is handed over.
template <typename Pintura>
QImage pintada(const QSize& tamanho, const QColor& fundo, Pintura pintar)
{
    QImage img = novaImagem(tamanho, fundo);
    if (img.isNull())
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    pintar(p);
    p.end();
    return img;
}

// What the plot spans in values: the values' range with a fraction of it added below and
// above; false when that is not finite (values too far apart for a double have no scale).
bool comMargem(const Faixa& f, double fracao, double* fundo, double* topo)
{
    const double margem = fracao * (f.hi - f.lo);
    *fundo = f.lo - margem;
    *topo = f.hi + margem;
    return std::isfinite(*topo - *fundo);
}

// A range less than 1 apart is opened by 0.5 each way, so that a flat line has room.
void abrir(Faixa* f)
{
    if (f->hi - f->lo < 1.0) {
        f->lo -= 0.5;
        f->hi += 0.5;
    }
}

// The plot of the profile and mass previews: the box W × H pixels from its top-left corner
// (x0, y0), distances 0 to L across it and values from fundo up by faixa.
struct Grafico {
    double x0 = 0.0;
    double y0 = 0.0;
    double W = 0.0;
    double H = 0.0;
    double L = 0.0;
    double fundo = 0.0;
    double faixa = 0.0;
    double X(double d) const { return x0 + W * d / L; }
    double Y(double v) const { return y0 + H - H * (v - fundo) / faixa; }
};

// A line across the box at each value of the scale, each followed by its label right-aligned
// in the margin at its left.
void escalaDeValores(QPainter& p, const Grafico& g, double passo, int casas, const QColor& grade,
    const QColor& texto)
{
    for (const double v : valoresDaEscala(g.fundo, g.fundo + g.faixa, passo)) {
        p.setPen(grade);
        p.drawLine(QPointF(g.x0, g.Y(v)), QPointF(g.x0 + g.W, g.Y(v)));
        p.setPen(texto);
        p.drawText(QRectF(0.0, g.Y(v) - 7.0, g.x0 - 4.0, 14.0), Qt::AlignRight | Qt::AlignVCenter,
            numeroBr(v, casas));
    }
}

// The station numbers under the box, each after its tick line down the box when there is a
// colour for it.
void numerosDeEstaca(
    QPainter& p, const Grafico& g, double intervalo, const QColor* grade, const QColor& texto)
{
    for (const auto& [d, k] : marcasDeEstaca(g.L, intervalo)) {
        if (grade) {
            p.setPen(*grade);
            p.drawLine(QPointF(g.X(d), g.y0), QPointF(g.X(d), g.y0 + g.H));
        }
        p.setPen(texto);
        p.drawText(QRectF(g.X(d) - 20.0, g.y0 + g.H + 3.0, 40.0, 14.0), Qt::AlignCenter,
            QString::number(k));
    }
}

void pintarPerfil(QPainter& p, const std::vector<PontoTerreno>& terreno,
    const std::vector<Pvi>& pvis, double L, double intervalo, const QSize& tamanho)
{
    const QColor cinza = cor("#8d99a6");
    Faixa cotas;
    for (const PontoTerreno& t : terreno)
        if (t.temCota)
            cotas.incluir(t.z);
    for (const Pvi& v : pvis)
        cotas.incluir(v.z);
    const bool vazia = cotas.vazia();
    abrir(&cotas);
    double fundo = 0.0, topo = 0.0;
    if (vazia || !comMargem(cotas, 0.12, &fundo, &topo) || !(L > 0.0) || !std::isfinite(L)) {
        vazio(p, QRectF(QPointF(0, 0), tamanho), cinza,
            QStringLiteral("Escolha o eixo para ver o perfil"));
        return;
    }
    // The plot: 52 px at the left for the elevations, 10 above and at the right, 24 below.
    const Grafico g{
        52.0, 10.0, tamanho.width() - 62.0, tamanho.height() - 34.0, L, fundo, topo - fundo};
    const auto X = [&](double d) { return g.X(d); };
    const auto Y = [&](double z) { return g.Y(z); };
    p.setFont(fonteDoPintor(p.font(), 10));
    const QColor grade(255, 255, 255, 28);
    const double passo = passoBonito(g.faixa, 5);
    escalaDeValores(p, g, passo, casasDaEscala(passo), grade, cinza);
    numerosDeEstaca(p, g, intervalo, &grade, cinza);

    Caminho solo;
    for (const PontoTerreno& t : terreno) {
        if (t.temCota)
            solo.ponto({X(t.d), Y(t.z)});
        else
            solo.quebrar();
    }
    p.setPen(caneta(cor("#81c784"), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(solo.path());

    if (pvis.size() < 2)
        return;
    // One sample per pixel column, at least 50.
    const int64_t m = std::max<int64_t>(50, static_cast<int64_t>(g.W));
    std::vector<double> ds(static_cast<std::size_t>(m) + 1);
    for (int64_t i = 0; i <= m; ++i)
        ds[static_cast<std::size_t>(i)] = L * static_cast<double>(i) / static_cast<double>(m);
    const std::vector<double> zs = cotasGreide(pvis, ds);
    Caminho greide;
    for (std::size_t i = 0; i < ds.size(); ++i)
        greide.ponto({X(ds[i]), Y(zs[i])});
    p.setPen(caneta(cor("#ef5350"), 2.0));
    p.drawPath(greide.path());

    const QColor ambar = cor("#ffb300");
    p.setPen(caneta(ambar, 1.0, Qt::DashLine));
    for (std::size_t i = 1; i < pvis.size(); ++i) {
        const QPointF a(X(pvis[i - 1].d), Y(pvis[i - 1].z));
        const QPointF b(X(pvis[i].d), Y(pvis[i].z));
        if (finito(a) && finito(b))
            p.drawLine(a, b);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ambar);
    for (const Pvi& v : pvis) {
        const QPointF c(X(v.d), Y(v.z));
        if (finito(c))
            p.drawEllipse(QRectF(c.x() - 3.5, c.y() - 3.5, 7.0, 7.0));
    }
}

} // namespace

std::vector<RotuloSecao> rotulosDaSecao(const Secao& s)
{
    std::vector<RotuloSecao> r;
    if (s.projeto.empty())
        return r;
    const double t = s.cotaProjeto - s.cotaSubleito;
    const bool comPavimento = t > 1e-9;
    const auto ponta = [&](const QPointF& q, bool corte) {
        r.push_back({q,
            QStringLiteral("%1 %2 m\n%3")
                .arg(corte ? QStringLiteral("crista") : QStringLiteral("pé"),
                    numeroOuTraco(std::fabs(q.x()), 2), numeroOuTraco(q.y(), 3)),
            RotuloSecao::Lugar::acima});
    };
    ponta(s.projeto.front(), s.corteEsquerdo);
    ponta(s.projeto.back(), s.corteDireito);
    const QString noEixo = s.meioCanteiro > 1e-9 ? QStringLiteral("canteiro %1")
        : comPavimento                           ? QStringLiteral("subleito %1")
                                                 : QStringLiteral("greide %1");
    for (std::size_t i = 1; i + 1 < s.projeto.size(); ++i) {
        const QPointF& q = s.projeto[i];
        if (std::fabs(q.x()) < 1e-9)
            r.push_back({q, noEixo.arg(numeroOuTraco(q.y(), 3)), RotuloSecao::Lugar::abaixo});
    }
    if (comPavimento)
        r.push_back({{0.0, s.cotaProjeto},
            QStringLiteral("greide %1 · pavimento %2 cm")
                .arg(numeroOuTraco(s.cotaProjeto, 3), numeroOuTraco(t * 100.0, 0)),
            RotuloSecao::Lugar::pavimento});
    const auto bordo = [&](const QPointF& q, double inclinacao, double superlargura) {
        QString texto = QStringLiteral("bordo %1\n%2 %")
                            .arg(numeroOuTraco(q.y(), 3), numeroOuTraco(-100.0 * inclinacao, 1));
        if (superlargura > 0.0)
            texto += QStringLiteral(" · SL %1").arg(numeroOuTraco(superlargura, 2));
        r.push_back({q, texto, RotuloSecao::Lugar::abaixo});
    };
    if (s.terrenoNoBordoEsquerdo)
        bordo(s.bordoEsquerdo, s.inclinacaoEsquerda, s.superlarguraEsquerda);
    if (s.terrenoNoBordoDireito)
        bordo(s.bordoDireito, s.inclinacaoDireita, s.superlarguraDireita);
    return r;
}

LegendasSecao legendasDaSecao(const Secao& s, double grade)
{
    LegendasSecao l;
    l.titulo = QStringLiteral("Estaca %1").arg(s.rotulo);
    l.areas = QStringLiteral("corte %1 m²   aterro %2 m²")
                  .arg(numeroOuTraco(s.areaCorte, 2), numeroOuTraco(s.areaAterro, 2));
    if (s.duplicacao)
        l.duplicacao = QStringLiteral(
            "Duplicação — pista nova à %1 · bordo interno a %2 m do eixo existente "
            "(distâncias medidas a partir dele)")
                           .arg(s.deslocamentoLateral < 0.0 ? QStringLiteral("esquerda")
                                                            : QStringLiteral("direita"),
                               numeroOuTraco(std::fabs(s.afastamentoBordoInterno), 2));
    l.rodape = s.incompleta
        ? QStringLiteral("Seção incompleta: ") + s.motivo
        : QStringLiteral("escala igual na horizontal e na vertical · grade de %1 m")
              .arg(numeroOuTraco(grade, casasDaEscala(grade)));
    return l;
}

namespace {

// The section's vertical extent over [Q, R]: the design line, the terrain points inside and
// the terrain at both ends where the line reaches them.
Faixa extensaoVertical(const Secao& s, double Q, double R)
{
    Faixa f;
    for (const QPointF& q : s.projeto)
        f.incluir(q.y());
    for (const QPointF& q : s.terreno)
        if (Q <= q.x() && q.x() <= R)
            f.incluir(q.y());
    for (const double x : {Q, R}) {
        double z = 0.0;
        if (zEm(s.terreno, x, &z))
            f.incluir(z);
    }
    return f;
}

// The section's view: offsets Q to R across and elevations fundo to topo up, at one scale e on
// both axes, the extent centred in the box 40 px inside the image.
struct VistaSecao {
    double Q = 0.0, R = 0.0;
    double fundo = 0.0, topo = 0.0;
    double e = 0.0, ox = 0.0, oy = 0.0;
    double X(double x) const { return ox + e * x; }
    double Y(double z) const { return oy - e * z; }
    QPointF P(const QPointF& q) const { return QPointF(X(q.x()), Y(q.y())); }
};

// False when the section's extent is not finite.
bool vistaDaSecao(const Secao& s, const QSize& tamanho, VistaSecao* vista)
{
    VistaSecao& v = *vista;
    const double a = s.projeto.front().x();
    const double b = s.projeto.back().x();
    const double folga = std::max(0.15 * (b - a), 2.0);
    v.Q = a - folga;
    v.R = b + folga;
    // A section within 2 m of elevation is shown over its middle ± 1 m.
    Faixa cotas = extensaoVertical(s, v.Q, v.R);
    if (cotas.hi - cotas.lo < 2.0) {
        const double meio = (cotas.lo + cotas.hi) / 2.0;
        cotas = {meio - 1.0, meio + 1.0};
    }
    if (!comMargem(cotas, 0.35, &v.fundo, &v.topo) || !std::isfinite(v.R - v.Q))
        return false;
    const double largura = tamanho.width() - 80;
    const double altura = tamanho.height() - 80;
    v.e = std::min(altura / (v.topo - v.fundo), largura / (v.R - v.Q));
    v.ox = 40.0 + largura / 2.0 - v.e * (v.Q + v.R) / 2.0;
    v.oy = 40.0 + altura / 2.0 + v.e * (v.fundo + v.topo) / 2.0;
    return true;
}

// Grid lines every g both ways, the elevations labelled in the left margin.
void pintarGradeDaSecao(QPainter& p, const VistaSecao& v, double g, const Cores& c)
{
    const std::vector<double> horizontais = valoresDaEscala(v.fundo, v.topo, g);
    p.setPen(c.gradeSecao);
    for (const double x : valoresDaEscala(v.Q, v.R, g))
        p.drawLine(QPointF(v.X(x), v.Y(v.fundo)), QPointF(v.X(x), v.Y(v.topo)));
    for (const double z : horizontais)
        p.drawLine(QPointF(v.X(v.Q), v.Y(z)), QPointF(v.X(v.R), v.Y(z)));
    p.setPen(c.secundario);
    for (const double z : horizontais)
        p.drawText(QRectF(0.0, v.Y(z) - 8.0, 36.0, 16.0), Qt::AlignRight | Qt::AlignVCenter,
            numeroBr(z, casasDaEscala(g)));
}

// The cut and fill regions, the axis as a dashed line and the terrain line.
void pintarRegioesESolo(QPainter& p, const Secao& s, const VistaSecao& v, const Cores& c)
{
    p.setPen(Qt::NoPen);
    for (const RegiaoSecao& r : regioesDaSecao(s)) {
        p.setBrush(r.corte ? QColor(232, 89, 12, 110) : QColor(28, 126, 214, 110));
        std::vector<QPointF> mapeado;
        mapeado.reserve(r.poligono.size());
        for (const QPointF& q : r.poligono)
            mapeado.push_back(v.P(q));
        poligono(p, mapeado);
    }

    p.setBrush(Qt::NoBrush);
    p.setPen(caneta(c.secundario, 1.0, Qt::DashLine));
    p.drawLine(QPointF(v.X(0.0), v.Y(v.fundo)), QPointF(v.X(0.0), v.Y(v.topo)));

    const std::vector<QPointF> solo = recortarFaixa(s.terreno, v.Q, v.R);
    QPolygonF linhaSolo;
    for (const QPointF& q : solo)
        linhaSolo << v.P(q);
    p.setPen(caneta(cor("#2f9e44"), 2.2));
    p.drawPolyline(linhaSolo);
}

// Pavement: from the subgrade up t, over the edges that have terrain.
void pintarPavimento(QPainter& p, const Secao& s, const VistaSecao& v)
{
    const double t = s.cotaProjeto - s.cotaSubleito;
    const bool comPavimento = t > 1e-9;
    if (!comPavimento || !s.terrenoNoBordoEsquerdo || !s.terrenoNoBordoDireito)
        return;
    p.setPen(caneta(cor("#495057"), 1.0));
    p.setBrush(QColor(134, 142, 150, 170));
    const double zs = s.cotaSubleito;
    if (s.meioCanteiro > 1e-9) {
        for (const QPointF& bordo : {s.bordoEsquerdo, s.bordoDireito}) {
            const double m = bordo.x() < 0.0 ? -s.meioCanteiro : s.meioCanteiro;
            poligono(p, {v.P(bordo), v.P({m, zs}), v.P({m, zs + t}), v.P(bordo + QPointF(0.0, t))});
        }
    } else {
        poligono(p,
            {v.P(s.bordoEsquerdo), v.P({0.0, zs}), v.P(s.bordoDireito),
                v.P(s.bordoDireito + QPointF(0.0, t)), v.P({0.0, s.cotaProjeto}),
                v.P(s.bordoEsquerdo + QPointF(0.0, t))});
    }
}

// The design line with a dot at each of its points.
void pintarProjeto(QPainter& p, const Secao& s, const VistaSecao& v)
{
    QPolygonF linhaProjeto;
    for (const QPointF& q : s.projeto)
        linhaProjeto << v.P(q);
    p.setBrush(Qt::NoBrush);
    p.setPen(caneta(cor("#e03131"), 2.8));
    p.drawPolyline(linhaProjeto);
    p.setPen(Qt::NoPen);
    p.setBrush(cor("#0b57d0"));
    for (const QPointF& q : linhaProjeto)
        p.drawEllipse(QRectF(q.x() - 4.0, q.y() - 4.0, 8.0, 8.0));
}

void pintarRotulos(QPainter& p, const Secao& s, const VistaSecao& v, const Cores& c)
{
    p.setPen(c.texto);
    for (const RotuloSecao& r : rotulosDaSecao(s)) {
        const QPointF q = v.P(r.ponto);
        if (!finito(q))
            continue;
        if (r.lugar == RotuloSecao::Lugar::acima)
            p.drawText(QRectF(q.x() - 90.0, q.y() - 34.0, 180.0, 26.0),
                Qt::AlignHCenter | Qt::AlignBottom, r.texto);
        else if (r.lugar == RotuloSecao::Lugar::abaixo)
            p.drawText(QRectF(q.x() - 90.0, q.y() + 8.0, 180.0, 26.0),
                Qt::AlignHCenter | Qt::AlignTop, r.texto);
        else
            p.drawText(QRectF(q.x() - 160.0, q.y() - 30.0, 320.0, 24.0),
                Qt::AlignHCenter | Qt::AlignBottom, r.texto);
    }
}

// The title and areas along the top, the duplication note under them and the footer.
void pintarLegendas(QPainter& p, const Secao& s, double g, const QSize& tamanho, const QFont& base,
    const QFont& normal, const Cores& c)
{
    const LegendasSecao legendas = legendasDaSecao(s, g);
    const double w = tamanho.width() - 24;
    p.setPen(c.texto);
    p.setFont(fonteDoPintor(base, 14, true));
    p.drawText(QRectF(12.0, 8.0, w, 20.0), Qt::AlignLeft | Qt::AlignVCenter, legendas.titulo);
    p.setFont(normal);
    p.drawText(QRectF(12.0, 8.0, w, 20.0), Qt::AlignRight | Qt::AlignVCenter, legendas.areas);
    if (!legendas.duplicacao.isEmpty()) {
        p.setPen(c.secundario);
        p.drawText(
            QRectF(12.0, 30.0, w, 20.0), Qt::AlignLeft | Qt::AlignVCenter, legendas.duplicacao);
    }
    const QRectF rodape(12.0, tamanho.height() - 26.0, w, 20.0);
    p.setPen(s.incompleta ? cor("#e8590c") : c.secundario);
    p.drawText(rodape, (s.incompleta ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
        legendas.rodape);
}

void pintarSecao(QPainter& p, const Secao& s, const QSize& tamanho, const Cores& c)
{
    const QFont base = p.font();
    const QFont normal = fonteDoPintor(base, 12);
    p.setFont(normal);
    const bool projetoFinito = std::all_of(s.projeto.begin(), s.projeto.end(), finito);
    VistaSecao v;
    if (!s.temTerreno || s.projeto.size() < 2 || !projetoFinito || !vistaDaSecao(s, tamanho, &v)) {
        vazio(p, QRectF(QPointF(0, 0), tamanho), c.secundario, semSecao());
        return;
    }
    const double g = passoBonito(std::max(v.topo - v.fundo, v.R - v.Q), 10);
    pintarGradeDaSecao(p, v, g, c);
    pintarRegioesESolo(p, s, v, c);
    pintarPavimento(p, s, v);
    pintarProjeto(p, s, v);
    pintarRotulos(p, s, v, c);
    pintarLegendas(p, s, g, tamanho, base, normal, c);
}

void pintarMassas(QPainter& p, const std::vector<Nota>& notas, double L, double intervalo,
    const QSize& tamanho, const Cores& c)
{
    const QFont base = p.font();
    p.setFont(fonteDoPintor(base, 11));
    if (notas.size() < 2 || !(L > 0.0) || !std::isfinite(L)) {
        vazio(p, QRectF(QPointF(0, 0), tamanho), c.secundario, semMassas());
        return;
    }
    Faixa ordenadas = faixaDeBruckner(notas);
    abrir(&ordenadas);
    double fundo = 0.0, topo = 0.0;
    if (!comMargem(ordenadas, 0.1, &fundo, &topo)) {
        vazio(p, QRectF(QPointF(0, 0), tamanho), c.secundario, semMassas());
        return;
    }
    // The plot: 62 px at the left for the values, 22 above, 10 at the right, 20 below.
    const Grafico g{
        62.0, 22.0, tamanho.width() - 72.0, tamanho.height() - 42.0, L, fundo, topo - fundo};
    escalaDeValores(p, g, passoBonito(g.faixa, 5), 0, c.gradeMassas, c.secundario);
    numerosDeEstaca(p, g, intervalo, nullptr, c.secundario);

    p.setPen(caneta(c.secundario, 1.0, Qt::DashLine));
    p.drawLine(QPointF(g.x0, g.Y(0.0)), QPointF(g.x0 + g.W, g.Y(0.0)));

    Caminho curva;
    for (const Nota& n : notas)
        curva.ponto({g.X(n.distancia), g.Y(n.bruckner)});
    p.setPen(caneta(cor("#0b57d0"), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curva.path());

    p.setPen(c.texto);
    p.setFont(fonteDoPintor(base, 11, true));
    p.drawText(QRectF(8.0, 2.0, tamanho.width() - 16, 18.0), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Diagrama de massas (Brückner) — m³"));
}

} // namespace

QImage imagemPerfil(const std::vector<PontoTerreno>& terreno, const std::vector<Pvi>& pvis,
    double comprimento, double intervalo, const QSize& tamanho)
{
    return pintada(tamanho, cor("#1b2026"),
        [&](QPainter& p) { pintarPerfil(p, terreno, pvis, comprimento, intervalo, tamanho); });
}

QImage imagemSecao(const Secao& secao, const QSize& tamanho, bool escuro)
{
    const Cores c = coresDe(escuro);
    return pintada(tamanho, c.fundo, [&](QPainter& p) { pintarSecao(p, secao, tamanho, c); });
}

QImage imagemMassas(const std::vector<Nota>& notas, double comprimento, double intervalo,
    const QSize& tamanho, bool escuro)
{
    const Cores c = coresDe(escuro);
    return pintada(tamanho, c.fundo,
        [&](QPainter& p) { pintarMassas(p, notas, comprimento, intervalo, tamanho, c); });
}

double distanciaNaImagemPerfil(double x, int largura, double comprimento)
{
    const double w = static_cast<double>(largura) - 62.0;
    if (!(w > 0.0) || !(comprimento > 0.0) || !std::isfinite(comprimento) || std::isnan(x))
        return 0.0;
    return std::clamp((x - 52.0) / w * comprimento, 0.0, comprimento);
}

double escalaMassas(const std::vector<Nota>& notas, double comprimento)
{
    const Faixa f = faixaDeBruckner(notas);
    if (!(f.hi - f.lo > 1e-9) || !std::isfinite(f.hi - f.lo) || !(comprimento > 0.0)
        || !std::isfinite(comprimento))
        return 1.0;
    return 1.0 / passoBonito((f.hi - f.lo) / (comprimento / 3.0), 1);
}

} // namespace Perfil
