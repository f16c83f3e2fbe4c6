// The stake grid over a platform, the surveyed points taken as stakes, their typical spacing and
// the mark written at each.

#include "TerraplenagemInterno.h"
#include "TopoTexto.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Terraplenagem {

namespace {

// Squares of the spacing over the platform's bounding rectangle, at most.
constexpr double kMaxQuadrados = 200000.0;

// Points in square buckets over a known box (a dense grid of list heads, one link per point);
// "is any point closer than r" looks at the 3 × 3 buckets around the query, so r must not exceed
// the bucket side. Same answers as a pairwise scan. Points outside the box go to its edge
// buckets, which keeps the answers and only costs time.
class Vizinhanca {
public:
    Vizinhanca(const QRectF& caixa, double lado)
        : x0_(caixa.left()), y0_(caixa.top()), lado_(lado),
          nx_(static_cast<long long>(std::floor(caixa.width() / lado)) + 1),
          ny_(static_cast<long long>(std::floor(caixa.height() / lado)) + 1),
          cabeca_(static_cast<std::size_t>(nx_ * ny_), -1)
    {
    }

    void inserir(const QPointF& p)
    {
        const std::size_t b = balde(coluna(p.x()), linha(p.y()));
        pontos_.push_back(p);
        proximo_.push_back(cabeca_[b]);
        cabeca_[b] = static_cast<int>(pontos_.size() - 1);
    }

    bool algumMaisPerto(const QPointF& p, double r) const
    {
        const long long cx = coluna(p.x());
        const long long cy = linha(p.y());
        const double r2 = r * r;
        for (long long y = std::max(0LL, cy - 1); y <= std::min(ny_ - 1, cy + 1); ++y) {
            for (long long x = std::max(0LL, cx - 1); x <= std::min(nx_ - 1, cx + 1); ++x) {
                for (int i = cabeca_[balde(x, y)]; i >= 0;
                     i = proximo_[static_cast<std::size_t>(i)]) {
                    const QPointF& q = pontos_[static_cast<std::size_t>(i)];
                    const double ex = q.x() - p.x();
                    const double ey = q.y() - p.y();
                    if (ex * ex + ey * ey < r2)
                        return true;
                }
            }
        }
        return false;
    }

private:
    long long coluna(double x) const
    {
        return std::clamp(static_cast<long long>(std::clamp(
                              std::floor((x - x0_) / lado_), -1.0, static_cast<double>(nx_))),
            0LL, nx_ - 1);
    }
    long long linha(double y) const
    {
        return std::clamp(static_cast<long long>(std::clamp(
                              std::floor((y - y0_) / lado_), -1.0, static_cast<double>(ny_))),
            0LL, ny_ - 1);
    }
    std::size_t balde(long long x, long long y) const
    {
        return static_cast<std::size_t>(y * nx_ + x);
    }
    double x0_, y0_, lado_;
    long long nx_, ny_;
    std::vector<int> cabeca_;
    std::vector<int> proximo_;
    std::vector<QPointF> pontos_;
};

// A stake before merging and ordering: where it stands, the terrain elevation there, and whether
// it lies on the border (its name then ends in "B").
struct Candidata {
    QPointF ponto;
    double terreno = 0.0;
    bool borda = false;
};

bool terrenoEm(const Terreno::Mdt& mdt, const QPointF& p, double* z)
{
    double v = 0.0;
    if (!Terreno::cotaEm(mdt, p, &v) || !std::isfinite(v))
        return false;
    if (z)
        *z = v;
    return true;
}

std::vector<double> cruzamentos(const QPolygonF& pol, double y)
{
    std::vector<double> xs;
    const qsizetype n = pol.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = pol[i];
        const QPointF& b = pol[(i + 1) % n];
        if ((a.y() > y) != (b.y() > y))
            xs.push_back(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()));
    }
    return xs;
}

double distanciaSegmento(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double abx = b.x() - a.x();
    const double aby = b.y() - a.y();
    const double l2 = abx * abx + aby * aby;
    double t = 0.0;
    if (l2 > 0.0)
        t = std::clamp(((p.x() - a.x()) * abx + (p.y() - a.y()) * aby) / l2, 0.0, 1.0);
    const double dx = p.x() - (a.x() + t * abx);
    const double dy = p.y() - (a.y() + t * aby);
    return std::sqrt(dx * dx + dy * dy);
}

bool ehDigito(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return true;
    return c >= 0x80 && QChar::category(c) == QChar::Number_DecimalDigit;
}

struct ChaveNome {
    QString prefixo;
    qint64 numero = -1;
};

// Natural order: a lower-cased prefix, then the trailing run of decimal digits as a number (−1
// when there is none; 0 when the run does not convert, e.g. past 64 bits or in other scripts).
ChaveNome chaveNome(const QString& nome)
{
    qsizetype inicio = nome.size();
    while (inicio > 0) {
        qsizetype i = inicio - 1;
        char32_t c = nome[i].unicode();
        if (nome[i].isLowSurrogate() && i > 0 && nome[i - 1].isHighSurrogate()) {
            --i;
            c = QChar::surrogateToUcs4(nome[i], nome[i + 1]);
        }
        if (!ehDigito(c))
            break;
        inicio = i;
    }
    ChaveNome k;
    k.prefixo = nome.left(inicio).toLower();
    if (inicio < nome.size()) {
        bool ok = false;
        const qint64 v = nome.mid(inicio).toLongLong(&ok, 10);
        k.numero = ok ? v : 0;
    }
    return k;
}

// The stakes found so far: the border ones kept as they come, each where no kept stake stands
// within the distance asked; the interior ones set aside, to join after every border stake.
class Candidatas {
public:
    Candidatas(const QRectF& caixa, double raio)
        : vizinhos_(caixa, std::max(raio, 1e-6)), raio_(raio)
    {
    }

    void bordaSeLonge(const QPointF& p, double z, double r)
    {
        if (vizinhos_.algumMaisPerto(p, r))
            return;
        lista_.push_back({p, z, true});
        vizinhos_.inserir(p);
    }

    void interior(const QPointF& p, double z) { interiores_.push_back({p, z, false}); }

    // Every stake: the border ones, then each interior one farther than the radius from every
    // stake kept before it.
    std::vector<Candidata> juntar()
    {
        for (const Candidata& c : interiores_) {
            if (vizinhos_.algumMaisPerto(c.ponto, raio_))
                continue;
            lista_.push_back(c);
            vizinhos_.inserir(c.ponto);
        }
        return std::move(lista_);
    }

private:
    Vizinhanca vizinhos_;
    double raio_;
    std::vector<Candidata> lista_;
    std::vector<Candidata> interiores_;
};

// The crossings of row y with the polygon, in ascending order. A row through the top vertex or a
// horizontal top edge crosses nothing of its own; the crossings just below (or above) place its
// stakes on the row itself.
std::vector<double> cruzamentosDaLinha(const QPolygonF& pol, double y)
{
    std::vector<double> xs = cruzamentos(pol, y);
    if (xs.size() < 2) {
        xs = cruzamentos(pol, y - 1e-6);
        if (xs.size() < 2)
            xs = cruzamentos(pol, y + 1e-6);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The points of one span [x1, x2] of a row: both ends and every multiple of s strictly between.
void pontosDoTrecho(double x1, double x2, double s, std::vector<double>& pontos)
{
    pontos.clear();
    pontos.push_back(x1);
    // A bound that only matters where the spacing is below the resolution of the coordinates.
    const double maxPassos = (x2 - x1) / s + 2.0;
    double m = std::ceil(x1 / s);
    for (double passos = 0.0; passos <= maxPassos; passos += 1.0, m += 1.0) {
        const double x = m * s;
        if (!(x < x2))
            break;
        if (x > x1 && x > pontos.back())
            pontos.push_back(x);
    }
    pontos.push_back(x2);
}

// The point on row y, to 0.1 mm, where the terrain begins or ends between xAntes (covered or
// not as cobertoAntes says) and x.
QPointF bordaDoTerreno(
    const Terreno::Mdt& mdt, double y, double xAntes, double x, bool cobertoAntes)
{
    double lo = xAntes, hi = x;
    for (int it = 0; it < 40 && std::fabs(hi - lo) > 1e-4; ++it) {
        const double meio = (lo + hi) / 2.0;
        if (terrenoEm(mdt, QPointF(meio, y), nullptr) == cobertoAntes)
            lo = meio;
        else
            hi = meio;
    }
    return QPointF(cobertoAntes ? lo : hi, y);
}

// The stakes of one span of row y: its ends and the terrain's edges on the border, the points
// between in the interior, each where the terrain covers it.
void estacasDoTrecho(const Terreno::Mdt& mdt, double y, const std::vector<double>& pontos,
    double raio, Candidatas& candidatas)
{
    bool cobertoAntes = false;
    double xAntes = 0.0;
    for (std::size_t j = 0; j < pontos.size(); ++j) {
        const double x = pontos[j];
        double z = 0.0;
        const bool coberto = terrenoEm(mdt, QPointF(x, y), &z);
        if (j > 0 && coberto != cobertoAntes) {
            const QPointF e = bordaDoTerreno(mdt, y, xAntes, x, cobertoAntes);
            double ze = 0.0;
            if (terrenoEm(mdt, e, &ze))
                candidatas.bordaSeLonge(e, ze, raio);
        }
        if (coberto) {
            const QPointF p(x, y);
            if (j == 0 || j + 1 == pontos.size())
                candidatas.bordaSeLonge(p, z, raio);
            else
                candidatas.interior(p, z);
        }
        cobertoAntes = coberto;
        xAntes = x;
    }
}

// North first; even rows west to east, odd rows (−1 included) east to west. Row k lies k
// spacings below ytop.
void ordenarEmSerpentina(std::vector<Candidata>& lista, double ytop, double s)
{
    const auto linha = [&](const Candidata& c) { return std::lround((ytop - c.ponto.y()) / s); };
    std::stable_sort(lista.begin(), lista.end(), [&](const Candidata& a, const Candidata& b) {
        const long ra = linha(a), rb = linha(b);
        if (ra != rb)
            return ra < rb;
        return (ra % 2 == 0) ? a.ponto.x() < b.ponto.x() : a.ponto.x() > b.ponto.x();
    });
}

// The stakes in the order given, named E1, E2, ... ("B" after a border stake's number), with the
// design elevation and the difference at each.
std::vector<Estaca> nomearEstacas(
    const std::vector<Candidata>& lista, const Plataforma& plataforma, const QPolygonF& pol)
{
    std::vector<Estaca> saida;
    const Superficie superficie(plataforma, pol);
    saida.reserve(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Candidata& c = lista[i];
        Estaca e;
        e.nome = QStringLiteral("E%1%2").arg(i + 1).arg(c.borda ? QStringLiteral("B") : QString());
        e.ponto = c.ponto;
        e.terreno = c.terreno;
        e.projeto = superficie.em(c.ponto);
        e.diferenca = e.terreno - e.projeto;
        saida.push_back(e);
    }
    return saida;
}

} // namespace

bool gradeGrandeDemais(const std::vector<QPointF>& poligonoPlataforma, double espacamento)
{
    const QPolygonF pol = poligono(poligonoPlataforma);
    const double s = espacamento;
    if (pol.size() < 3 || !(s > 0.0))
        return false;
    const QRectF b = pol.boundingRect();
    // A sliver thinner than the spacing passes the area test however long it is; its length is
    // held to the same count.
    return (b.width() / s) * (b.height() / s) > kMaxQuadrados
        || std::max(b.width(), b.height()) / s > kMaxQuadrados;
}

std::vector<Estaca> gradeEstacas(
    const Terreno::Mdt& mdt, const Plataforma& plataforma, double espacamento)
{
    const QPolygonF pol = poligono(plataforma.poligono);
    const double s = espacamento;
    if (pol.size() < 3 || !(s > 0.0) || !std::isfinite(s) || mdt.triangulos.size() < 3)
        return {};
    if (!finito(pol) || !std::isfinite(plataforma.cota) || !std::isfinite(plataforma.caimento)
        || !std::isfinite(plataforma.direcao))
        return {};
    if (gradeGrandeDemais(plataforma.poligono, s))
        return {};
    const QRectF b = pol.boundingRect();

    const double raio = 0.6 * s;
    Candidatas candidatas(b, raio);
    for (const QPointF& v : pol) {
        double z = 0.0;
        if (terrenoEm(mdt, v, &z))
            candidatas.bordaSeLonge(v, z, 1e-6);
    }

    const double ytop = std::floor((b.y() + b.height()) / s) * s;
    // A bound that only matters where the spacing is below the resolution of the coordinates.
    const double maxLinhas = b.height() / s + 2.0;
    std::vector<double> pontos;
    for (long long k = 0; static_cast<double>(k) <= maxLinhas; ++k) {
        const double y = ytop - static_cast<double>(k) * s;
        if (!(y >= b.y() - 1e-9))
            break;
        const std::vector<double> xs = cruzamentosDaLinha(pol, y);
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            pontosDoTrecho(xs[i], xs[i + 1], s, pontos);
            estacasDoTrecho(mdt, y, pontos, raio, candidatas);
        }
    }

    std::vector<Candidata> lista = candidatas.juntar();
    ordenarEmSerpentina(lista, ytop, s);
    return nomearEstacas(lista, plataforma, pol);
}

std::vector<Estaca> estacas(
    const Plataforma& plataforma, const std::vector<PontoCota>& pontos, double tolerancia)
{
    std::vector<Estaca> saida;
    const QPolygonF pol = poligono(plataforma.poligono);
    if (pol.size() < 3)
        return saida;
    const Superficie superficie(plataforma, pol);
    const qsizetype n = pol.size();
    for (const PontoCota& p : pontos) {
        if (p.cota == 0.0 || !std::isfinite(p.cota) || !std::isfinite(p.ponto.x())
            || !std::isfinite(p.ponto.y()))
            continue;
        bool tomado = pol.containsPoint(p.ponto, Qt::OddEvenFill);
        for (qsizetype i = 0; i < n && !tomado; ++i)
            tomado = distanciaSegmento(p.ponto, pol[i], pol[(i + 1) % n]) <= tolerancia;
        if (!tomado)
            continue;
        Estaca e;
        e.nome = p.nome;
        e.ponto = p.ponto;
        e.terreno = p.cota;
        e.projeto = superficie.em(p.ponto);
        e.diferenca = e.terreno - e.projeto;
        saida.push_back(e);
    }
    std::vector<ChaveNome> chaves;
    chaves.reserve(saida.size());
    for (const Estaca& e : saida)
        chaves.push_back(chaveNome(e.nome));
    std::vector<std::size_t> ordem(saida.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        const int c = QString::compare(chaves[a].prefixo, chaves[b].prefixo, Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
        return chaves[a].numero < chaves[b].numero;
    });
    std::vector<Estaca> ordenadas;
    ordenadas.reserve(saida.size());
    for (const std::size_t i : ordem)
        ordenadas.push_back(saida[i]);
    return ordenadas;
}

double espacamentoEstacas(const std::vector<Estaca>& lista)
{
    const std::size_t n = lista.size();
    if (n < 2)
        return 5.0;
    // Nearest other stake farther than 1e-6 m, through a uniform grid searched ring by ring: once
    // k rings are done, every stake not yet seen lies farther than k cells away.
    double x0 = lista[0].ponto.x(), x1 = x0, y0 = lista[0].ponto.y(), y1 = y0;
    for (const Estaca& e : lista) {
        x0 = std::min(x0, e.ponto.x());
        x1 = std::max(x1, e.ponto.x());
        y0 = std::min(y0, e.ponto.y());
        y1 = std::max(y1, e.ponto.y());
    }
    const double w = x1 - x0, h = y1 - y0;
    if (!std::isfinite(w) || !std::isfinite(h))
        return 5.0;
    const double nd = static_cast<double>(n);
    double lado = std::max({std::sqrt(w * h / nd), std::max(w, h) / nd, 1e-6});
    const long long gx = static_cast<long long>(std::floor(w / lado)) + 1;
    const long long gy = static_cast<long long>(std::floor(h / lado)) + 1;
    const auto celula = [&](const QPointF& p, long long* cx, long long* cy) {
        *cx = std::clamp(static_cast<long long>(std::floor((p.x() - x0) / lado)), 0LL, gx - 1);
        *cy = std::clamp(static_cast<long long>(std::floor((p.y() - y0) / lado)), 0LL, gy - 1);
    };
    std::vector<std::size_t> inicio(static_cast<std::size_t>(gx * gy) + 1, 0);
    std::vector<std::size_t> ids(n);
    for (const Estaca& e : lista) {
        long long cx, cy;
        celula(e.ponto, &cx, &cy);
        ++inicio[static_cast<std::size_t>(cy * gx + cx) + 1];
    }
    for (std::size_t i = 1; i < inicio.size(); ++i)
        inicio[i] += inicio[i - 1];
    std::vector<std::size_t> livre(inicio.begin(), inicio.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        long long cx, cy;
        celula(lista[i].ponto, &cx, &cy);
        ids[livre[static_cast<std::size_t>(cy * gx + cx)]++] = i;
    }

    std::vector<double> distancias;
    distancias.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF& p = lista[i].ponto;
        long long cx, cy;
        celula(p, &cx, &cy);
        double melhor = std::numeric_limits<double>::infinity();
        const auto visitar = [&](long long xx, long long yy) {
            const std::size_t c = static_cast<std::size_t>(yy * gx + xx);
            for (std::size_t j = inicio[c]; j < inicio[c + 1]; ++j) {
                if (ids[j] == i)
                    continue;
                const QPointF& q = lista[ids[j]].ponto;
                const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
                if (d > 1e-6)
                    melhor = std::min(melhor, d);
            }
        };
        for (long long k = 0;; ++k) {
            const long long xa = std::max(0LL, cx - k), xb = std::min(gx - 1, cx + k);
            for (long long yy = std::max(0LL, cy - k); yy <= std::min(gy - 1, cy + k); ++yy) {
                if (yy == cy - k || yy == cy + k) {
                    for (long long xx = xa; xx <= xb; ++xx)
                        visitar(xx, yy);
                } else {
                    if (cx - k >= 0)
                        visitar(cx - k, yy);
                    if (k > 0 && cx + k < gx)
                        visitar(cx + k, yy);
                }
            }
            if (melhor <= static_cast<double>(k) * lado)
                break;
            if (cx - k <= 0 && cy - k <= 0 && cx + k >= gx - 1 && cy + k >= gy - 1)
                break; // the whole grid has been seen
        }
        if (std::isfinite(melhor))
            distancias.push_back(melhor);
    }
    if (distancias.empty())
        return 5.0;
    std::nth_element(distancias.begin(),
        distancias.begin() + static_cast<std::ptrdiff_t>(distancias.size() / 2), distancias.end());
    return distancias[distancias.size() / 2];
}

QString textoEstaca(double diferenca)
{
    if (std::fabs(diferenca) < 0.005)
        return QStringLiteral("0,00");
    return (diferenca > 0.0 ? QStringLiteral("C ") : QStringLiteral("A "))
        + numeroBr(std::fabs(diferenca), 2);
}

} // namespace Terraplenagem
