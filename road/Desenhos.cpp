// The longitudinal profile and the mass diagram as drawings, the 1-2-5 steps of their scales,
// and the helpers that every road drawing shares.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Perfil {

namespace {

// The grid's last value may touch its end within this.
constexpr double kFolgaGrade = 1e-9;
// The profile's grade is sampled at least this many times, at most kMaxEstacas.
constexpr double kAmostrasGreide = 100.0;
// The mass diagram draws about this many station lines, whatever the length.
constexpr int64_t kEstacasMassas = 15;

using Linhas = std::vector<std::vector<QPointF>>;

// The profile's vertical placement: an elevation z is drawn at y = oy + (z − zb)·s.
struct Vertical {
    double oy = 0.0;
    double zb = 0.0;
    double s = 0.0;
    double y(double z) const { return oy + (z - zb) * s; }
};

// Every how many stations (and notes) the profile writes a label: as many as fit in three text
// heights, every one at least. A spacing past what an integer holds labels the ends only.
int64_t rotuloACada(double alturaTexto, double intervalo)
{
    const double n = std::ceil(3.0 * alturaTexto / std::max(intervalo, kIntervaloMinimo));
    if (!(n >= 1.0))
        return 1;
    if (!(n < 9.0e18))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(n);
}

bool multiplo(std::size_t i, int64_t n)
{
    return static_cast<uint64_t>(i) % static_cast<uint64_t>(n) == 0;
}

// A cut/fill height with its sign: "+" unless the text shows a minus, so a value that rounds to
// zero (which shows no sign) reads "+0,00" like an exact zero.
QString alturaComSinal(double altura)
{
    if (!std::isfinite(altura))
        return semValor();
    const QString texto = numeroBr(altura, 2);
    return texto.startsWith(localBr().negativeSign()) ? texto : QStringLiteral("+") + texto;
}

// The grade sampled along the axis, then its labels and the PVI marks and labels.
void desenharGreide(const std::vector<Pvi>& pvis, double L, double intervalo, double ox,
    const Vertical& Y, double e, Desenho& d)
{
    const double q = std::min(
        std::max(kAmostrasGreide, std::floor(L / 2.0)), static_cast<double>(kMaxEstacas));
    const int64_t n = static_cast<int64_t>(q);
    std::vector<double> xs(static_cast<size_t>(n) + 1);
    for (int64_t k = 0; k <= n; ++k)
        xs[static_cast<size_t>(k)] = static_cast<double>(k) * L / q;
    const std::vector<double> zs = cotasGreide(pvis, xs);
    Traco greide(d.linhasProjeto);
    for (size_t k = 0; k < xs.size(); ++k)
        greide.ponto({ox + xs[k], Y.y(zs[k])});
    greide.fechar();

    std::vector<QPointF> Q;
    Q.reserve(pvis.size());
    for (const Pvi& v : pvis)
        Q.push_back({ox + v.d, Y.y(v.z)});

    const std::vector<double> g = rampas(pvis);
    for (std::size_t i = 0; i + 1 < Q.size(); ++i) {
        if (!finito(Q[i]) || !finito(Q[i + 1]) || !std::isfinite(g[i]))
            continue;
        const QPointF delta = Q[i + 1] - Q[i];
        escrever(d, (Q[i] + Q[i + 1]) / 2.0 + QPointF(0.0, 0.9 * e),
            QStringLiteral("i = %1%").arg(numeroBr(g[i], 2)), 0.8 * e, kCentro, kBase,
            std::atan2(delta.y(), delta.x()) * kGrausPorRadiano);
    }

    const double b = 0.4 * e;
    for (const QPointF& c : Q) {
        segmento(d.linhasProjeto, c + QPointF(-b, -b), c + QPointF(b, b));
        segmento(d.linhasProjeto, c + QPointF(-b, b), c + QPointF(b, -b));
    }
    for (std::size_t i = 1; i + 1 < Q.size(); ++i) {
        const Pvi& v = pvis[i];
        QString texto
            = QStringLiteral("PVI %1  cota %2").arg(nomeEstaca(v.d, intervalo), numeroBr(v.z, 3));
        if (v.L > 0.0)
            texto += QStringLiteral("  L = %1 m").arg(numeroOuTraco(v.L, 0));
        escrever(d, Q[i] + QPointF(0.0, 2.2 * e), texto, 0.8 * e, kCentro, kBase);
    }
}

} // namespace

double passoBonito(double faixa, int partes)
{
    const double t = faixa / (partes < 1 ? 1 : partes);
    const double r = std::pow(10.0, std::floor(std::log10(std::max(t, 1e-9))));
    for (const double f : {1.0, 2.0, 5.0})
        if (t <= f * r)
            return f * r;
    return 10.0 * r;
}

std::vector<double> valoresDeGrade(double primeiro, double limite, double passo)
{
    std::vector<double> v;
    if (!std::isfinite(primeiro) || !std::isfinite(passo) || !(passo > 0.0))
        return v;
    for (int i = 0; i < kMaxValoresGrade; ++i) {
        const double z = primeiro + i * passo;
        if (!(z <= limite))
            break;
        v.push_back(z);
    }
    return v;
}

Faixa faixaDeBruckner(const std::vector<Nota>& notas)
{
    Faixa f{0.0, 0.0};
    for (const Nota& n : notas)
        f.incluir(n.bruckner);
    return f;
}

QString semValor()
{
    return QStringLiteral("—");
}

QString numeroOuTraco(double valor, int casas)
{
    return std::isfinite(valor) ? numeroBr(valor, casas) : semValor();
}

std::vector<QPointF> recortarFaixa(const std::vector<QPointF>& linha, double de, double ate)
{
    std::vector<QPointF> r;
    const QPointF* anterior = nullptr;
    for (const QPointF& q : linha) {
        if (!finito(q))
            continue;
        if (anterior) {
            for (const double borda : {de, ate}) {
                if ((anterior->x() - borda) * (q.x() - borda) < 0.0) {
                    const double f = (borda - anterior->x()) / (q.x() - anterior->x());
                    r.push_back({borda, anterior->y() + f * (q.y() - anterior->y())});
                }
            }
        }
        if (de <= q.x() && q.x() <= ate)
            r.push_back(q);
        anterior = &q;
    }
    return r;
}

void Traco::ponto(const QPointF& p)
{
    if (finito(p))
        atual_.push_back(p);
    else
        fechar();
}

void Traco::fechar()
{
    if (atual_.size() >= 2)
        destino_.push_back(std::move(atual_));
    atual_.clear();
}

void segmento(Linhas& lista, const QPointF& a, const QPointF& b)
{
    if (finito(a) && finito(b))
        lista.push_back({a, b});
}

void escrever(Desenho& d, const QPointF& posicao, const QString& texto, double altura,
    int32_t alinhamentoH, int32_t alinhamentoV, double angulo)
{
    if (finito(posicao) && std::isfinite(angulo))
        d.textos.push_back({posicao, texto, altura, alinhamentoH, alinhamentoV, angulo});
}

Desenho desenhoPerfil(const std::vector<PontoTerreno>& terreno, const std::vector<Pvi>& pvis,
    const std::vector<Nota>& notas, double comprimento, double intervalo, const QPointF& origem,
    double escalaVertical, double alturaTexto)
{
    Desenho d;
    const double L = comprimento;
    const double s = escalaVertical;
    const double e = alturaTexto;
    if (!(L > 0.0) || !std::isfinite(L) || !finito(origem) || !std::isfinite(s)
        || !std::isfinite(e))
        return d;
    const double ox = origem.x();
    const double oy = origem.y();

    Faixa cotas;
    for (const PontoTerreno& t : terreno)
        if (t.temCota)
            cotas.incluir(t.z);
    for (const Nota& n : notas)
        if (n.temTerreno)
            cotas.incluir(n.cotaProjeto);
    if (cotas.vazia())
        return d;
    const double lo = cotas.lo;
    const double hi = cotas.hi;

    // Half a step of room below the lowest and above the highest elevation.
    const double p = passoBonito((hi - lo) * 1.2 + 1.0, 6);
    const double zb = std::floor((lo - p / 2.0) / p) * p;
    const double zt = std::ceil((hi + p / 2.0) / p) * p;
    const Vertical Y{oy, zb, s};
    const double yt = Y.y(zt);
    if (!std::isfinite(zb) || !std::isfinite(yt))
        return d;

    Linhas& aux = d.linhasAuxiliares;
    const int casas = p < 1.0 ? 1 : 0;
    for (const double z : valoresDeGrade(zb, zt + kFolgaGrade, p)) {
        segmento(aux, {ox, Y.y(z)}, {ox + L, Y.y(z)});
        escrever(d, {ox - 0.6 * e, Y.y(z)}, numeroBr(z, casas), 0.8 * e, kDireita, kMeio);
    }
    segmento(aux, {ox, oy}, {ox, yt});
    segmento(aux, {ox + L, oy}, {ox + L, yt});

    // The ends are always labelled and carry no line of their own: the frame sides stand there.
    const std::vector<double> estacas = distanciasDasEstacas(L, intervalo);
    const int64_t N = rotuloACada(e, intervalo);
    for (std::size_t k = 0; k < estacas.size(); ++k) {
        const double x = ox + estacas[k];
        const bool ponta = k == 0 || k + 1 == estacas.size();
        if (!ponta)
            segmento(aux, {x, oy}, {x, yt});
        if (ponta || multiplo(k, N))
            escrever(
                d, {x, oy - 0.8 * e}, nomeEstaca(estacas[k], intervalo), 0.8 * e, kCentro, kTopo);
    }

    // The band table: three rows of height t under the grid, from u down.
    const double u = oy - 2.4 * e;
    const double t = 7.5 * e;
    for (int j = 0; j <= 3; ++j)
        segmento(aux, {ox, u - j * t}, {ox + L, u - j * t});
    segmento(aux, {ox, u}, {ox, u - 3.0 * t});
    segmento(aux, {ox + L, u}, {ox + L, u - 3.0 * t});
    const QString legendas[3] = {QStringLiteral("TERRENO"), QStringLiteral("GREIDE"),
        QStringLiteral("CORTE (+) / ATERRO (−)")};
    for (int r = 0; r < 3; ++r)
        escrever(d, {ox - 0.8 * e, u - (r + 0.5) * t}, legendas[r], 0.8 * e, kDireita, kMeio);
    for (std::size_t i = 0; i < notas.size(); ++i) {
        if (!multiplo(i, N) && i + 1 != notas.size())
            continue;
        const Nota& n = notas[i];
        const QString valores[3] = {n.temTerreno ? numeroOuTraco(n.cotaTerreno, 2) : semValor(),
            numeroOuTraco(n.cotaProjeto, 2), n.temTerreno ? alturaComSinal(n.altura) : semValor()};
        for (int r = 0; r < 3; ++r)
            escrever(d, {ox + n.distancia, u - (r + 0.5) * t}, valores[r], 0.75 * e, kCentro, kMeio,
                90.0);
    }

    Traco solo(d.linhasTerreno);
    for (const PontoTerreno& a : terreno) {
        if (a.temCota)
            solo.ponto({ox + a.d, Y.y(a.z)});
        else
            solo.fechar();
    }
    solo.fechar();

    if (pvis.size() >= 2)
        desenharGreide(pvis, L, intervalo, ox, Y, e, d);

    escrever(d, {ox, yt + 1.5 * e},
        QStringLiteral("PERFIL LONGITUDINAL — escala vertical %1× a horizontal")
            .arg(numeroBr(s, 0)),
        1.2 * e, kEsquerda, kBase);
    d.limites = QRectF(ox - 12.0 * e, u - 3.0 * t, L + 12.0 * e, (yt + 3.0 * e) - (u - 3.0 * t));
    return d;
}

Desenho desenhoMassas(const std::vector<Nota>& notas, double comprimento, double intervalo,
    const QPointF& origem, double escalaVertical, double alturaTexto)
{
    Desenho d;
    const double L = comprimento;
    const double s = escalaVertical;
    const double e = alturaTexto;
    if (notas.size() < 2 || !(L > 0.0) || !std::isfinite(L) || !finito(origem) || !std::isfinite(s)
        || !std::isfinite(e))
        return d;
    const double ox = origem.x();
    const double oy = origem.y();

    // The zero line is always inside the range; the extremes are the first notes that reach it.
    const Faixa faixa = faixaDeBruckner(notas);
    const double lo = faixa.lo;
    const double hi = faixa.hi;
    const Nota* maior = nullptr;
    const Nota* menor = nullptr;
    for (const Nota& n : notas) {
        if (!std::isfinite(n.bruckner))
            continue;
        if (!maior || n.bruckner > maior->bruckner)
            maior = &n;
        if (!menor || n.bruckner < menor->bruckner)
            menor = &n;
    }
    const double ylo = oy + lo * s;
    const double yhi = oy + hi * s;

    Traco curva(d.linhasProjeto);
    for (const Nota& n : notas)
        curva.ponto({ox + n.distancia, oy + n.bruckner * s});
    curva.fechar();

    Linhas& aux = d.linhasAuxiliares;
    segmento(aux, {ox, oy}, {ox + L, oy});
    segmento(aux, {ox, ylo}, {ox, yhi});

    // An interval that is not finite and positive has no stations to draw.
    const double contagem = L / std::max(intervalo, kIntervaloMinimo);
    if (intervalo > 0.0 && std::isfinite(intervalo) && contagem < kMaxContagemEstacas) {
        const int64_t N = static_cast<int64_t>(contagem);
        const int64_t cada = std::max<int64_t>(1, (N + kEstacasMassas - 1) / kEstacasMassas);
        for (int64_t k = 0; k <= N; k += cada) {
            const double x = ox + static_cast<double>(k) * intervalo;
            segmento(aux, {x, ylo}, {x, yhi});
            escrever(d, {x, ylo - 1.2 * e}, QString::number(k), 0.8 * e, kCentro, kBase);
        }
    }

    const double p = passoBonito(hi - lo, 5);
    for (const double v : valoresDeGrade(std::ceil(lo / p) * p, hi + kFolgaGrade, p)) {
        const double y = oy + v * s;
        segmento(aux, {ox - 0.5 * e, y}, {ox, y});
        escrever(d, {ox - 0.8 * e, y}, numeroBr(v, 0), 0.7 * e, kDireita, kMeio);
    }

    if (maior)
        escrever(d, {ox + maior->distancia, oy + maior->bruckner * s + 0.8 * e},
            QStringLiteral("máx. %1 m³ (est. %2)").arg(numeroBr(maior->bruckner, 0), maior->rotulo),
            0.8 * e, kCentro, kBase);
    if (menor)
        escrever(d, {ox + menor->distancia, oy + menor->bruckner * s - 0.8 * e},
            QStringLiteral("mín. %1 m³ (est. %2)").arg(numeroBr(menor->bruckner, 0), menor->rotulo),
            0.8 * e, kCentro, kTopo);

    // Passing points: where the straight line between two notes strictly on opposite sides of
    // zero crosses it; a zero ordinate makes none, and so does one that is not finite.
    for (std::size_t i = 1; i < notas.size(); ++i) {
        const double a = notas[i - 1].bruckner;
        const double b = notas[i].bruckner;
        if (!((a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0)) || !std::isfinite(a - b))
            continue;
        const double da = notas[i - 1].distancia;
        const double x = da + (notas[i].distancia - da) * a / (a - b);
        segmento(aux, {ox + x, oy - 0.6 * e}, {ox + x, oy + 0.6 * e});
        escrever(d, {ox + x, oy + 0.8 * e}, QStringLiteral("PP %1").arg(nomeEstaca(x, intervalo)),
            0.6 * e, kCentro, kBase);
    }

    escrever(d, {ox, yhi + 3.0 * e},
        QStringLiteral("DIAGRAMA DE MASSAS (BRÜCKNER) — saldo acumulado corte − aterro corrigido"),
        1.1 * e, kEsquerda, kBase);
    escrever(d, {ox, yhi + 1.6 * e},
        QStringLiteral("escala vertical: 1 m no desenho = %1 m³ · PP = ponto de passagem (corte e "
                       "aterro se compensam)")
            .arg(numeroOuTraco(1.0 / s, 0)),
        0.7 * e, kEsquerda, kBase);
    d.limites = QRectF(ox, ylo, L, yhi - ylo).normalized();
    return d;
}

} // namespace Perfil
