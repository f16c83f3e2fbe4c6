// The horizontal alignment: curves fitted at the polyline's vertices, their elements in travel
// order, and the radius and spiral-length rules that go with them.

#include "PerfilInterno.h"
#include "TopoTexto.h"

#include <algorithm>
#include <cmath>

namespace Perfil {

namespace {

// A vertex this close to the last kept one is the same vertex.
constexpr double kVerticeRepetido = 1e-6;
// Deflections at most this small are straight: no curve.
constexpr double kDeflexaoNula = 1e-9;
// Tangents and arcs at most this long are not built as elements.
constexpr double kElementoNulo = 1e-9;
// Tolerance of the rule that a curve fits between its tangents.
constexpr double kFolgaTangente = 1e-9;
constexpr int kPassosBissecao = 80;

// The parameters of one curve of radius R, deflection I and spiral length Ls.
struct ParametrosCurva {
    double thetaS = 0.0;
    double xs = 0.0;
    double ys = 0.0;
    double p = 0.0;
    double k = 0.0;
    // T = R·tan(|I|/2) without spiral, else (R + p)·tan(|I|/2) + k.
    double tangente = 0.0;
};

ParametrosCurva parametrosCurva(double R, double I, double Ls)
{
    ParametrosCurva c;
    const double meia = std::tan(std::fabs(I) / 2.0);
    if (!(Ls > 0.0)) {
        c.tangente = R * meia;
        return c;
    }
    c.thetaS = R > 0.0 ? Ls / (2.0 * R) : 0.0;
    clotoide(Ls, R, Ls, &c.xs, &c.ys, nullptr);
    c.p = c.ys - R * (1.0 - std::cos(c.thetaS));
    c.k = c.xs - R * std::sin(c.thetaS);
    c.tangente = (R + c.p) * meia + c.k;
    return c;
}

double tangenteCurva(double R, double I, double Ls)
{
    return parametrosCurva(R, I, Ls).tangente;
}

// The largest radius, from rMin up, whose tangent with spiral Ls fits in `folga`: 0 when even
// rMin does not fit, else bisection on [rMin, max(2·folga/tan(|I|/2) + 1, rMin)]. The tangent
// grows with the radius, so the fitting radii form one interval from rMin.
double raioQueCabe(double I, double Ls, double folga, double rMin)
{
    if (tangenteCurva(rMin, I, Ls) > folga)
        return 0.0;
    double lo = rMin;
    double hi = std::max(2.0 * folga / std::tan(std::fabs(I) / 2.0) + 1.0, rMin);
    for (int passo = 0; passo < kPassosBissecao; ++passo) {
        const double meio = (lo + hi) / 2.0;
        if (tangenteCurva(meio, I, Ls) <= folga)
            lo = meio;
        else
            hi = meio;
    }
    return lo;
}

QPointF unitario(const QPointF& v)
{
    const double n = std::hypot(v.x(), v.y());
    return n > 0.0 ? v / n : QPointF(1.0, 0.0);
}

double distancia(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Signed angle from direction a to direction b, > 0 counter-clockwise.
double deflexao(const QPointF& a, const QPointF& b)
{
    return std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
}

QPointF normalEsquerda(const QPointF& v)
{
    return QPointF(-v.y(), v.x());
}

// A radius or a spiral length as given: missing, negative or not a finite number gives 0 (an
// infinite radius is a straight line, which is no curve).
double valorDoVertice(const std::vector<double>& valores, size_t i)
{
    if (i >= valores.size() || !std::isfinite(valores[i]))
        return 0.0;
    return std::max(0.0, valores[i]);
}

QString metros(double v)
{
    return numeroBr(v, 1);
}

// Appends the tangent a→b when it is longer than kElementoNulo and advances the station.
void tangente(Eixo& eixo, const QPointF& a, const QPointF& b, double& estaca)
{
    const double comprimento = distancia(a, b);
    if (!(comprimento > kElementoNulo))
        return;
    ElementoEixo e;
    e.inicio = a;
    e.fim = b;
    e.estacaInicial = estaca;
    e.comprimento = comprimento;
    eixo.elementos.push_back(e);
    estaca += comprimento;
}

ElementoEixo espiral(const QPointF& inicio, const QPointF& fim, double R, double sentido,
    const QPointF& direcao, bool doInicio, double estaca, double comprimento)
{
    ElementoEixo e;
    e.espiral = true;
    e.inicio = inicio;
    e.fim = fim;
    e.raio = R;
    e.sentido = sentido;
    e.direcao = direcao;
    e.doInicio = doInicio;
    e.estacaInicial = estaca;
    e.comprimento = comprimento;
    return e;
}

// The sides of the polyline: side k runs from vertex k to vertex k + 1.
struct Lados {
    std::vector<QPointF> direcao; // unit vectors
    std::vector<double> comprimento;
};

// Per vertex: the deflection I, the spiral length Ls and the tangent length T; T > 0 marks a
// curve.
struct Curvas {
    std::vector<double> T, I, Ls;
};

// The vertices without repeats, each with its radius and spiral length, and the distance to
// each along the polyline.
Eixo verticesDoEixo(const std::vector<QPointF>& vertices, const std::vector<double>& raios,
    const std::vector<double>& espirais)
{
    Eixo eixo;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (!eixo.vertices.empty()
            && distancia(eixo.vertices.back(), vertices[i]) <= kVerticeRepetido)
            continue;
        eixo.vertices.push_back(vertices[i]);
        eixo.raios.push_back(valorDoVertice(raios, i));
        eixo.espirais.push_back(valorDoVertice(espirais, i));
    }
    const size_t n = eixo.vertices.size();
    const std::vector<QPointF>& v = eixo.vertices;
    eixo.distancias.assign(n, 0.0);
    for (size_t i = 1; i < n; ++i)
        eixo.distancias[i] = eixo.distancias[i - 1] + distancia(v[i - 1], v[i]);
    return eixo;
}

Lados ladosDoEixo(const std::vector<QPointF>& v)
{
    Lados lados;
    lados.direcao.resize(v.size() - 1);
    lados.comprimento.resize(v.size() - 1);
    for (size_t k = 0; k + 1 < v.size(); ++k) {
        lados.direcao[k] = unitario(v[k + 1] - v[k]);
        lados.comprimento[k] = distancia(v[k], v[k + 1]);
    }
    return lados;
}

// First pass: deflections, spirals that fit the deflection, tangent lengths.
Curvas tangentesDasCurvas(Eixo& eixo, const Lados& lados)
{
    const size_t n = eixo.vertices.size();
    Curvas curvas;
    std::vector<double>& T = curvas.T;
    std::vector<double>& I = curvas.I;
    std::vector<double>& Ls = curvas.Ls;
    T.assign(n, 0.0);
    I.assign(n, 0.0);
    Ls.assign(n, 0.0);
    for (size_t j = 1; j + 1 < n; ++j) {
        I[j] = deflexao(lados.direcao[j - 1], lados.direcao[j]);
        const double R = eixo.raios[j];
        if (R <= 0.0 || std::fabs(I[j]) <= kDeflexaoNula)
            continue;
        Ls[j] = eixo.espirais[j];
        if (Ls[j] > 0.0 && Ls[j] / R >= std::fabs(I[j]) - kDeflexaoNula) {
            // The longest spiral that leaves 1 % of the deflection to the arc, down to 0.1 m.
            const double maximo = std::floor(std::fabs(I[j]) * R * 0.99 * 10.0) / 10.0;
            eixo.avisos.append(
                QStringLiteral("PI%1: espiral de %2 m longa demais para a deflexão "
                               "com raio %3 m (máximo %4 m) — curva sem espiral")
                    .arg(QString::number(j), metros(Ls[j]), metros(R), metros(maximo)));
            Ls[j] = 0.0;
        }
        T[j] = tangenteCurva(R, I[j], Ls[j]);
    }
    return curvas;
}

// Second pass: each curve must fit between its tangents. The previous curve's tangent is
// subtracted and the next one's is not, so where two curves compete for a side the earlier one
// wins.
void retirarCurvasQueNaoCabem(Eixo& eixo, const Lados& lados, Curvas& curvas)
{
    std::vector<double>& T = curvas.T;
    const std::vector<double>& I = curvas.I;
    std::vector<double>& Ls = curvas.Ls;
    for (size_t j = 1; j + 1 < eixo.vertices.size(); ++j) {
        if (!(T[j] > 0.0))
            continue;
        const double folgaAntes = lados.comprimento[j - 1] - T[j - 1];
        const double folgaDepois = lados.comprimento[j];
        if (T[j] <= folgaAntes + kFolgaTangente && T[j] <= folgaDepois + kFolgaTangente)
            continue;
        const double folga = std::max(0.0, std::min(folgaAntes, folgaDepois));
        const double absI = std::fabs(I[j]);
        double rMax = folga / std::tan(absI / 2.0);
        if (Ls[j] > 0.0)
            rMax = raioQueCabe(I[j], Ls[j], folga, Ls[j] / absI);
        eixo.avisos.append(QStringLiteral("PI%1: raio de %2 m não cabe entre as tangentes "
                                          "(máximo %3 m) — curva não aplicada")
                               .arg(QString::number(j), metros(eixo.raios[j]),
                                   metros(std::floor(rMax * 10.0) / 10.0)));
        T[j] = 0.0;
        Ls[j] = 0.0;
    }
}

// The curve at vertex j: its parameters and its points, entering along `entrada` and leaving
// along `saida`; the stations come as its elements are laid.
CurvaHorizontal curvaNoVertice(
    const Eixo& eixo, const Curvas& curvas, size_t j, const QPointF& entrada, const QPointF& saida)
{
    const QPointF N = normalEsquerda(entrada);
    const QPointF N2 = normalEsquerda(saida);
    const double R = eixo.raios[j];
    const double I = curvas.I[j];
    const double L = curvas.Ls[j];
    const double sigma = I > 0.0 ? 1.0 : -1.0;
    const ParametrosCurva par = parametrosCurva(R, I, L);
    const QPointF& pi = eixo.vertices[j];

    CurvaHorizontal c;
    c.pi = static_cast<int32_t>(j);
    c.pontoPi = pi;
    c.raio = R;
    c.deflexao = I;
    c.tangente = par.tangente;
    c.ls = L;
    c.thetaS = par.thetaS;
    c.p = par.p;
    c.k = par.k;
    c.xs = par.xs;
    c.ys = par.ys;
    c.dc = (std::fabs(I) - 2.0 * par.thetaS) * R;
    c.desenvolvimento = 2.0 * L + c.dc;
    c.externa = (R + par.p) / std::cos(I / 2.0) - R;
    c.pontoTs = pi - par.tangente * entrada;
    c.pontoSt = pi + par.tangente * saida;
    c.centro = c.pontoTs + par.k * entrada + sigma * (R + par.p) * N;
    c.pontoSc = c.pontoTs;
    c.pontoCs = c.pontoSt;
    if (L > 0.0) {
        c.pontoSc = c.pontoTs + par.xs * entrada + sigma * par.ys * N;
        c.pontoCs = c.pontoSt - par.xs * saida + sigma * par.ys * N2;
    }
    return c;
}

// The tangent from P up to curve c, then its entry spiral, arc and exit spiral, each element
// that has length; c takes the station at each of its points on the way.
void percorrerCurva(Eixo& eixo, CurvaHorizontal& c, const QPointF& P, const QPointF& entrada,
    const QPointF& saida, double& s)
{
    const double R = c.raio;
    const double L = c.ls;
    const double sigma = c.deflexao > 0.0 ? 1.0 : -1.0;
    tangente(eixo, P, c.pontoTs, s);
    c.estacaTs = s;
    if (L > 0.0) {
        eixo.elementos.push_back(espiral(c.pontoTs, c.pontoSc, R, sigma, entrada, true, s, L));
        s += L;
    }
    c.estacaSc = s;
    if (c.dc > kElementoNulo) {
        ElementoEixo arco;
        arco.arco = true;
        arco.inicio = c.pontoSc;
        arco.fim = c.pontoCs;
        arco.centro = c.centro;
        arco.raio = R;
        arco.anguloInicial = std::atan2(c.pontoSc.y() - c.centro.y(), c.pontoSc.x() - c.centro.x());
        arco.sentido = sigma;
        arco.estacaInicial = s;
        arco.comprimento = c.dc;
        eixo.elementos.push_back(arco);
        s += c.dc;
    }
    c.estacaCs = s;
    if (L > 0.0) {
        eixo.elementos.push_back(espiral(c.pontoCs, c.pontoSt, R, sigma, saida, false, s, L));
        s += L;
    }
    c.estacaSt = s;
}

} // namespace

void clotoide(double s, double R, double Ls, double* x, double* y, double* t)
{
    const double tau = (R > 0.0 && Ls > 0.0) ? s * s / (2.0 * R * Ls) : 0.0;
    const double t2 = tau * tau;
    const double t4 = t2 * t2;
    const double t6 = t4 * t2;
    if (x)
        *x = s * (1.0 - t2 / 10.0 + t4 / 216.0 - t6 / 9360.0);
    if (y)
        *y = s * (tau / 3.0 - tau * t2 / 42.0 + tau * t4 / 1320.0 - tau * t6 / 75600.0);
    if (t)
        *t = tau;
}

Eixo montarEixo(const std::vector<QPointF>& vertices, const std::vector<double>& raios,
    const std::vector<double>& espirais)
{
    Eixo eixo = verticesDoEixo(vertices, raios, espirais);
    const size_t n = eixo.vertices.size();
    if (n < 2)
        return eixo;
    eixo.raios.front() = eixo.raios.back() = 0.0;
    eixo.espirais.front() = eixo.espirais.back() = 0.0;
    const Lados lados = ladosDoEixo(eixo.vertices);
    Curvas curvas = tangentesDasCurvas(eixo, lados);
    retirarCurvasQueNaoCabem(eixo, lados, curvas);

    // Elements and curve records in travel order.
    const std::vector<QPointF>& v = eixo.vertices;
    double s = 0.0;
    QPointF P = v[0];
    for (size_t j = 1; j + 1 < n; ++j) {
        if (!(curvas.T[j] > 0.0)) {
            tangente(eixo, P, v[j], s);
            P = v[j];
            continue;
        }
        const QPointF& entrada = lados.direcao[j - 1];
        const QPointF& saida = lados.direcao[j];
        CurvaHorizontal c = curvaNoVertice(eixo, curvas, j, entrada, saida);
        percorrerCurva(eixo, c, P, entrada, saida, s);
        eixo.curvas.push_back(c);
        P = c.pontoSt;
    }
    tangente(eixo, P, v[n - 1], s);
    eixo.comprimento = s;
    return eixo;
}

double raioMaximo(const Eixo& eixo, int i)
{
    const std::vector<QPointF>& v = eixo.vertices;
    if (i <= 0 || static_cast<size_t>(i) + 1 >= v.size())
        return 0.0;
    const size_t j = static_cast<size_t>(i);
    const double I = deflexao(unitario(v[j] - v[j - 1]), unitario(v[j + 1] - v[j]));
    const double absI = std::fabs(I);
    if (!(absI >= kDeflexaoNula))
        return 0.0;
    double tangenteAntes = 0.0, tangenteDepois = 0.0;
    for (const CurvaHorizontal& c : eixo.curvas) {
        if (c.pi == i - 1)
            tangenteAntes = c.tangente;
        else if (c.pi == i + 1)
            tangenteDepois = c.tangente;
    }
    const double folga = std::max(0.0,
        std::min(
            distancia(v[j - 1], v[j]) - tangenteAntes, distancia(v[j], v[j + 1]) - tangenteDepois));
    const double L = j < eixo.espirais.size() ? eixo.espirais[j] : 0.0;
    if (!(L > 0.0))
        return folga / std::tan(absI / 2.0);
    return raioQueCabe(I, L, folga, L / absI * 1.0001);
}

double espiralMinima(double raio, double velocidade)
{
    if (raio <= 0.0)
        return 0.0;
    const double L
        = std::max(velocidade / 1.8, 0.036 * velocidade * velocidade * velocidade / raio);
    if (L < 30.0)
        return 30.0;
    return std::ceil(L / 5.0 - 1e-9) * 5.0;
}

} // namespace Perfil
