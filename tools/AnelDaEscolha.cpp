#include "AnelDaEscolha.h"

#include "Terraplenagem.h"
#include "TopoCalculo.h"

#include <QHash>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The pieces of a traced outline run a cell east-west or north-south, or half a cell each way; a
// run within this share of the cell of one of those counts as it, whatever rounding the host's
// storage adds (a millimetre on a cell of 25 cm).
constexpr double kFolga = 1.0 / 32.0;

// How far outside its limit, in cells, a vertex of the platform may lie. The outline runs between
// the centres of the cells inside and outside the platform, so it cuts a corner off; but every
// disc of half a cell's diagonal holds a cell centre, so a corner of angle θ lies within
// (1/√2) / sin(θ/2) cells of a centre inside it, which the limit encloses: three cells for θ down
// to 27°. A sharper spike may lose more, and is refused as a doubt.
constexpr double kVerticeForaDoLimite = 3.0;

// Vertex against edge comparisons at most for one search (a few tenths of a second): beyond it,
// in a drawing of rings upon rings inside the limit, the origin counts as in doubt.
constexpr double kMaxComparacoes = 2e8;

// Exactly the same vertices: QPointF's == forgives a relative 10^-12.
bool mesmosVertices(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

// Whether a layer is visible, asked of the host once per layer; polylines come in runs of one
// layer.
class Visibilidade {
public:
    explicit Visibilidade(const BrivantoDesenho& desenho) : desenho_(desenho) { }
    bool operator()(const QString& camada)
    {
        if (camada != ultima_) {
            auto it = conhecidas_.constFind(camada);
            if (it == conhecidas_.cend())
                it = conhecidas_.insert(camada, desenho_.isLayerVisible(camada));
            ultima_ = camada;
            visivel_ = it.value();
        }
        return visivel_;
    }

private:
    const BrivantoDesenho& desenho_;
    QHash<QString, bool> conhecidas_;
    QString ultima_;
    bool visivel_ = false;
};

// The cell of a traced outline (Terraplenagem::contornoDeMascara): its pieces join midpoints of
// the cell grid's edges, a cell across east-west or north-south, or half a cell each way (a
// diagonal), and a ring of them has diagonals at its corners. 0 when the ring is no such outline.
double celulaDoTracado(const std::vector<QPointF>& anel)
{
    if (!polilinhaFechada(anel) || anel.size() < 5)
        return 0.0;
    double meia = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < anel.size(); ++i)
        meia = std::min(meia,
            std::max(std::fabs(anel[i + 1].x() - anel[i].x()),
                std::fabs(anel[i + 1].y() - anel[i].y())));
    const double c = 2.0 * meia;
    if (!(c > 0.0) || !std::isfinite(c))
        return 0.0;
    const double folga = kFolga * c;
    const auto perto = [folga](double a, double b) { return std::fabs(a - b) <= folga; };
    for (size_t i = 0; i + 1 < anel.size(); ++i) {
        const double dx = std::fabs(anel[i + 1].x() - anel[i].x());
        const double dy = std::fabs(anel[i + 1].y() - anel[i].y());
        if (!((perto(dx, c) && perto(dy, 0.0)) || (perto(dx, 0.0) && perto(dy, c))
                || (perto(dx, meia) && perto(dy, meia))))
            return 0.0;
    }
    return c;
}

// Whether the earthworks trace a platform's limit with cell c: its automatic cell, grown by
// kFatorCelula as often as the grid's cap asks (limitarCelula).
bool celulaDaPlataforma(double c, const std::vector<QPointF>& plataforma)
{
    double celula = Terraplenagem::celulaAutomatica(plataforma);
    for (int k = 0; k < 100 && celula <= c * (1.0 + kFolga); ++k, celula *= kFatorCelula)
        if (std::fabs(celula - c) <= kFolga * c)
            return true;
    return false;
}

// A ring relative to an origin near it, with its box, so that no product loses the centimetres
// at survey coordinates.
struct AnelLocal {
    QPolygonF pontos; // the closing repeat kept
    double oeste = 0.0, sul = 0.0, leste = 0.0, norte = 0.0;
};

AnelLocal local(const std::vector<QPointF>& anel, const QPointF& origem)
{
    AnelLocal l;
    l.pontos.reserve(qsizetype(anel.size()));
    l.oeste = l.sul = std::numeric_limits<double>::infinity();
    l.leste = l.norte = -l.oeste;
    for (const QPointF& p : anel) {
        const QPointF q = p - origem;
        l.pontos.append(q);
        l.oeste = std::min(l.oeste, q.x());
        l.leste = std::max(l.leste, q.x());
        l.sul = std::min(l.sul, q.y());
        l.norte = std::max(l.norte, q.y());
    }
    return l;
}

// The distance from p to the ring's nearest edge.
double distanciaAoContorno(const QPointF& p, const QPolygonF& anel)
{
    double menor = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < anel.size(); ++i) {
        const QPointF a = anel[i];
        const QPointF d = anel[i + 1] - a;
        const double d2 = QPointF::dotProduct(d, d);
        const double t = d2 > 0.0 ? std::clamp(QPointF::dotProduct(p - a, d) / d2, 0.0, 1.0) : 0.0;
        const QPointF q = a + t * d - p;
        menor = std::min(menor, std::hypot(q.x(), q.y()));
    }
    return menor;
}

// How a user's ring fits a limit: the limit follows its edges within half a cell all round
// (segue), or runs outside it or within half a cell of its edges (cerca); its vertices lie inside
// the limit or within kVerticeForaDoLimite cells of it either way.
enum class Encaixe { Nenhum, Cerca, Segue };

Encaixe encaixe(const AnelLocal& limite, const AnelLocal& anel, double celula)
{
    const double meiaCelula = 0.5 * celula * (1.0 + kFolga);
    const double alcance = kVerticeForaDoLimite * celula;
    bool segue = true;
    // Every vertex of the limit lies between a cell centre inside the platform and one outside
    // (or a slope cell's), so it is outside the platform or within half a cell of its edge.
    for (qsizetype i = 0; i + 1 < limite.pontos.size(); ++i) {
        const QPointF& p = limite.pontos[i];
        if (distanciaAoContorno(p, anel.pontos) <= meiaCelula)
            continue;
        segue = false;
        if (anel.pontos.containsPoint(p, Qt::OddEvenFill))
            return Encaixe::Nenhum;
    }
    for (const QPointF& q : anel.pontos)
        if (!limite.pontos.containsPoint(q, Qt::OddEvenFill)
            && distanciaAoContorno(q, limite.pontos) > alcance)
            return Encaixe::Nenhum;
    return segue ? Encaixe::Segue : Encaixe::Cerca;
}

} // namespace

QString camadaDasFerramentas(const BrivantoDesenho& desenho, const std::vector<QPointF>& resposta)
{
    const QStringList nossas = camadasDosVolumes();
    QString camada;
    const int n = desenho.polylineCount();
    for (int i = 0; i < n && camada.isEmpty(); ++i) {
        const QString c = desenho.polylineLayer(i);
        if (nossas.contains(c) && mesmosVertices(desenho.polylineVertices(i), resposta))
            camada = c;
    }
    if (camada.isEmpty())
        return camada;
    Visibilidade visivel(desenho);
    for (int i = 0; i < n; ++i) {
        const QString c = desenho.polylineLayer(i);
        if (!nossas.contains(c) && visivel(c)
            && mesmosVertices(desenho.polylineVertices(i), resposta))
            return QString();
    }
    return camada;
}

bool origemDoLimite(
    const BrivantoDesenho& desenho, const std::vector<QPointF>& limite, AnelDoDesenho* origem)
{
    const double celula = celulaDoTracado(limite);
    if (celula == 0.0)
        return false;
    const QPointF origemLocal = limite.front();
    const AnelLocal l = local(limite, origemLocal);
    const double alcance = kVerticeForaDoLimite * celula;

    const QStringList nossas = camadasDosVolumes();
    Visibilidade visivel(desenho);
    std::vector<AnelDoDesenho> seguidos; // rings the limit follows all round
    std::vector<AnelDoDesenho> cercados;
    double comparacoes = 0.0;
    const auto jaVisto
        = [](const std::vector<AnelDoDesenho>& lista, const std::vector<QPointF>& v) {
              return std::any_of(lista.begin(), lista.end(),
                  [&](const AnelDoDesenho& a) { return mesmosVertices(a.vertices, v); });
          };
    for (int i = 0; i < desenho.polylineCount(); ++i) {
        const QString camada = desenho.polylineLayer(i);
        if (nossas.contains(camada) || !visivel(camada))
            continue;
        std::vector<QPointF> v = desenho.polylineVertices(i);
        if (!polilinhaFechada(v))
            continue;
        const AnelLocal a = local(v, origemLocal);
        // Its vertices must lie within reach of the limit.
        if (!(a.oeste >= l.oeste - alcance && a.leste <= l.leste + alcance
                && a.sul >= l.sul - alcance && a.norte <= l.norte + alcance))
            continue;
        if (!celulaDaPlataforma(celula, v))
            continue;
        comparacoes += 2.0 * double(l.pontos.size()) * double(a.pontos.size());
        if (comparacoes > kMaxComparacoes)
            return false;
        const Encaixe e = encaixe(l, a, celula);
        if (e == Encaixe::Nenhum || recusaDoContorno(v) != Recusa::Nenhuma)
            continue;
        std::vector<AnelDoDesenho>& lista = e == Encaixe::Segue ? seguidos : cercados;
        if (!jaVisto(lista, v))
            lista.push_back({std::move(v), camada});
    }
    // A limit that follows one ring all round was traced from it without side slopes (or with
    // the ground at grade all round); rings inside it fit only as rings it runs around.
    const std::vector<AnelDoDesenho>* unicos = nullptr;
    if (seguidos.size() == 1)
        unicos = &seguidos;
    else if (seguidos.empty() && cercados.size() == 1)
        unicos = &cercados;
    if (!unicos)
        return false;
    *origem = unicos->front();
    return true;
}

Escolha escolhaDaResposta(const BrivantoDesenho& desenho, const std::vector<QPointF>& resposta,
    const std::vector<QPointF>& emUso, const std::vector<std::vector<QPointF>>& desenhadosDoEmUso)
{
    Escolha e;
    e.camadaDaResposta = camadaDasFerramentas(desenho, resposta);
    if (e.camadaDaResposta.isEmpty()) {
        e.anel = resposta;
        return e;
    }
    const bool doEmUso = std::any_of(desenhadosDoEmUso.begin(), desenhadosDoEmUso.end(),
        [&](const std::vector<QPointF>& d) { return mesmosVertices(d, resposta); });
    AnelDoDesenho fonte;
    if (doEmUso) {
        e.tipo = Escolha::Tipo::EmUso;
        e.anel = emUso;
    } else if (origemDoLimite(desenho, resposta, &fonte)) {
        e.tipo = Escolha::Tipo::Origem;
        e.anel = std::move(fonte.vertices);
        e.camadaDaOrigem = fonte.camada;
    } else {
        e.tipo = Escolha::Tipo::Recusada;
    }
    return e;
}

QString statusDaEscolha(const Escolha& e, const QString& palavra)
{
    switch (e.tipo) {
    case Escolha::Tipo::DoUsuario:
    case Escolha::Tipo::Recusada:
        break;
    case Escolha::Tipo::EmUso:
        return QStringLiteral("%1 — a polilinha clicada, na camada %2, foi desenhada desta "
                              "plataforma, que continua em uso.")
            .arg(palavra, e.camadaDaResposta);
    case Escolha::Tipo::Origem:
        return QStringLiteral("%1 — a polilinha clicada está na camada %2, das ferramentas de "
                              "volume: vale a polilinha fechada da camada %3, de onde ela foi "
                              "traçada.")
            .arg(palavra, e.camadaDaResposta, e.camadaDaOrigem);
    }
    return QString();
}

QString motivoDaEscolha(const Escolha& e, const PalavrasDaRecusa& p)
{
    if (e.tipo != Escolha::Tipo::Recusada)
        return motivoDaRecusa(recusaDoContorno(e.anel), p);
    return p.escolhido
        + QStringLiteral(" está na camada %1, que as ferramentas de volume desenham, e não se "
                         "sabe de que polilinha fechada ele foi traçado. Oculte a camada %1 e "
                         "clique de novo dentro da polilinha fechada %2.")
              .arg(e.camadaDaResposta, p.polilinha);
}
