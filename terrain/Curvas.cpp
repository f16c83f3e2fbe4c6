#include "Terreno.h"
#include "TopoCalculo.h"
#include "TopoTexto.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Terreno {

namespace {

constexpr size_t kMaxCotasExplicitas = 20001;
constexpr double kMaxPassosNivel = 20000.0;
// Smoothing doubles a line per pass; a line that would pass this many points is not traced.
constexpr size_t kMaxPontosSuavizados = size_t{1} << 22;
// Labels in all; a spacing so small that the lines would need more gives no labels at all (a
// bound per line would still let many lines fill the memory).
constexpr double kMaxRotulos = 1000000.0;

// A triangle edge as (smaller point index, larger point index).
struct Chave {
    int i;
    int j;
    bool operator==(const Chave& o) const { return i == o.i && j == o.j; }
    bool operator<(const Chave& o) const { return i < o.i || (i == o.i && j < o.j); }
};

struct ChaveHash {
    size_t operator()(const Chave& k) const
    {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<int64_t>(k.i)) * 2654435761u)
            ^ static_cast<uint64_t>(static_cast<int64_t>(k.j)));
    }
};

Chave chaveDe(int a, int b)
{
    return a < b ? Chave{a, b} : Chave{b, a};
}

QPointF mistura(const QPointF& p, double wp, const QPointF& q, double wq)
{
    return QPointF(wp * p.x() + wq * q.x(), wp * p.y() + wq * q.y());
}

// Chaikin corner cutting. Returns false, leaving `saida` empty, when the passes would grow the
// line past kMaxPontosSuavizados points.
bool chaikin(
    const std::vector<QPointF>& pontos, bool fechada, int passes, std::vector<QPointF>& saida)
{
    std::vector<QPointF> linha = pontos;
    if (fechada && linha.size() >= 2 && QLineF(linha.front(), linha.back()).length() <= 1e-9) {
        linha.pop_back();
    }
    std::vector<QPointF> nova;
    int feitos = 0;
    while (linha.size() > 2) {
        const size_t n = linha.size();
        if (2 * n > kMaxPontosSuavizados) {
            saida.clear();
            return false;
        }
        nova.clear();
        if (fechada) {
            nova.reserve(2 * n);
            for (size_t j = 0; j < n; ++j) {
                const QPointF& c = linha[j];
                const QPointF& e = linha[(j + 1) % n];
                nova.push_back(mistura(c, 0.75, e, 0.25));
                nova.push_back(mistura(c, 0.25, e, 0.75));
            }
        } else {
            nova.reserve(2 * n - 2);
            nova.push_back(linha[0]);
            nova.push_back(mistura(linha[0], 0.25, linha[1], 0.75));
            for (size_t j = 1; j + 2 < n; ++j) {
                nova.push_back(mistura(linha[j], 0.75, linha[j + 1], 0.25));
                nova.push_back(mistura(linha[j], 0.25, linha[j + 1], 0.75));
            }
            nova.push_back(mistura(linha[n - 2], 0.75, linha[n - 1], 0.25));
            nova.push_back(linha[n - 1]);
        }
        linha.swap(nova);
        if (++feitos >= passes) {
            break;
        }
    }
    if (fechada && !linha.empty()) {
        linha.push_back(linha.front());
    }
    saida = std::move(linha);
    return true;
}

// A contour level, and whether it is a master contour.
struct Nivel {
    double z;
    bool mestra;
};

// The levels to trace: the explicit ones strictly between the model's extremes, or every
// multiple of the interval there. False when there are too many (the result is then empty).
bool niveisDasCurvas(const Mdt& mdt, const OpcoesCurvas& opcoes, std::vector<Nivel>* niveis)
{
    if (!opcoes.cotas.empty()) {
        if (opcoes.cotas.size() > kMaxCotasExplicitas) {
            return false;
        }
        for (double z : opcoes.cotas) {
            if (z > mdt.zmin && z < mdt.zmax) {
                niveis->push_back({z, false});
            }
        }
        return true;
    }
    double d = opcoes.intervalo;
    if (d <= 0.0) {
        return false;
    }
    if (std::isnan(d)) {
        d = 1.0;
    }
    const double primeiro = std::ceil(mdt.zmin / d - 1e-9);
    const double ultimo = std::floor(mdt.zmax / d - 1e-9);
    // Checked in doubles first: a tiny interval would overflow the 64-bit level numbers, even
    // over a flat model, where the two agree. Past 2^53 the level numbers are no longer whole
    // in doubles, and no such level can lie between distinct elevations.
    constexpr double kMaxNumeroNivel = 9007199254740992.0;
    if (!(ultimo - primeiro <= kMaxPassosNivel) || !(std::fabs(primeiro) <= kMaxNumeroNivel)
        || !(std::fabs(ultimo) <= kMaxNumeroNivel)) {
        return false;
    }
    const int64_t k0 = static_cast<int64_t>(primeiro);
    const int64_t k1 = static_cast<int64_t>(ultimo);
    const int64_t N = opcoes.mestraCada;
    for (int64_t k = k0; k <= k1; ++k) {
        const bool mestra = N > 0 && ((k % N) + N) % N == 0;
        niveis->push_back({static_cast<double>(k) * d, mestra});
    }
    return true;
}

// The triangle edges that one level crosses, each linked to the edges that the level's line
// crosses next in the triangles on either side, and the chains along those links. The maps
// keep their memory from level to level.
class Cruzamentos {
public:
    void ligar(const Mdt& mdt, double z)
    {
        const std::vector<Ponto3>& p = mdt.pontos;
        const std::vector<int>& tri = mdt.triangulos;
        vizinhos_.clear();
        usado_.clear();
        for (size_t t = 0; t < tri.size() / 3; ++t) {
            const int v[3] = {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]};
            Chave cruzam[3];
            int nCruzam = 0;
            for (int e = 0; e < 3; ++e) {
                const int a = v[e], b = v[(e + 1) % 3];
                const bool acimaA = p[static_cast<size_t>(a)].z >= z;
                const bool acimaB = p[static_cast<size_t>(b)].z >= z;
                if (acimaA != acimaB) {
                    cruzam[nCruzam++] = chaveDe(a, b);
                }
            }
            if (nCruzam == 2) {
                vizinhos_[cruzam[1]].push_back(cruzam[0]);
                vizinhos_[cruzam[0]].push_back(cruzam[1]);
            }
        }
        chaves_.clear();
        chaves_.reserve(vizinhos_.size());
        for (const auto& par : vizinhos_) {
            chaves_.push_back(par.first);
            usado_[par.first] = false;
        }
        std::sort(chaves_.begin(), chaves_.end());
    }

    // Calls f(chain, closed) for each chain of two edges or more, in edge order: first the open
    // ones, from the edges with one link (the line leaves the model there), then the loops.
    // Stops when f answers false; whether it never did.
    template <class F> bool paraCadaCadeia(F&& f)
    {
        for (const Chave& k : chaves_) {
            if (usado_[k] || vizinhos_[k].size() != 1) {
                continue;
            }
            caminhar(k);
            if (cadeia_.size() >= 2 && !f(cadeia_, false)) {
                return false;
            }
        }
        for (const Chave& k : chaves_) {
            if (usado_[k]) {
                continue;
            }
            caminhar(k);
            if (cadeia_.size() >= 2 && !f(cadeia_, cadeia_.size() >= 3)) {
                return false;
            }
        }
        return true;
    }

private:
    // Every key joins one chain at most, so the walk ends within the number of keys.
    void caminhar(const Chave& inicio)
    {
        cadeia_.clear();
        cadeia_.push_back(inicio);
        usado_[inicio] = true;
        Chave atual = inicio;
        for (;;) {
            const std::vector<Chave>& viz = vizinhos_[atual];
            const auto livre = std::find_if(
                viz.begin(), viz.end(), [&](const Chave& k) { return !usado_[k]; });
            if (livre == viz.end()) {
                break;
            }
            atual = *livre;
            usado_[atual] = true;
            cadeia_.push_back(atual);
        }
    }

    std::unordered_map<Chave, std::vector<Chave>, ChaveHash> vizinhos_;
    std::unordered_map<Chave, bool, ChaveHash> usado_;
    std::vector<Chave> chaves_;
    std::vector<Chave> cadeia_;
};

// The contour along a chain of crossed edges, each crossing interpolated on its edge, smoothed
// as asked; false when smoothing would grow it past kMaxPontosSuavizados points.
bool curvaDaCadeia(const Mdt& mdt, const Nivel& nivel, const std::vector<Chave>& cadeia,
    bool fechada, int suavizacao, Curva* curva)
{
    const double z = nivel.z;
    curva->cota = z;
    curva->mestra = nivel.mestra;
    curva->fechada = fechada;
    curva->pontos.reserve(cadeia.size() + 1);
    for (const Chave& k : cadeia) {
        const Ponto3& a = mdt.pontos[static_cast<size_t>(k.i)];
        const Ponto3& b = mdt.pontos[static_cast<size_t>(k.j)];
        const double t = (z - a.z) / (b.z - a.z);
        curva->pontos.push_back(QPointF(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
    }
    if (fechada) {
        curva->pontos.push_back(curva->pontos.front());
    }
    if (suavizacao > 0) {
        std::vector<QPointF> suave;
        if (!chaikin(curva->pontos, fechada, suavizacao, suave)) {
            return false;
        }
        curva->pontos = std::move(suave);
    }
    return true;
}

} // namespace

std::vector<Curva> gerarCurvas(const Mdt& mdt, const OpcoesCurvas& opcoes)
{
    std::vector<Curva> curvas;
    std::vector<Nivel> niveis;
    if (mdt.triangulos.size() < 3 || !niveisDasCurvas(mdt, opcoes, &niveis)) {
        return curvas;
    }
    Cruzamentos cruzamentos;
    for (const Nivel& nivel : niveis) {
        cruzamentos.ligar(mdt, nivel.z);
        const bool cabem = cruzamentos.paraCadaCadeia(
            [&](const std::vector<Chave>& cadeia, bool fechada) {
                Curva curva;
                if (!curvaDaCadeia(mdt, nivel, cadeia, fechada, opcoes.suavizacao, &curva)) {
                    return false;
                }
                curvas.push_back(std::move(curva));
                return true;
            });
        if (!cabem) {
            return {};
        }
    }
    return curvas;
}

std::vector<RotuloCurva> rotularCurvas(
    const std::vector<Curva>& curvas, double espacamento, int decimais)
{
    std::vector<RotuloCurva> rotulos;
    if (!(espacamento > 0.0)) {
        return rotulos;
    }
    std::vector<double> acumulado;
    for (const Curva& curva : curvas) {
        const std::vector<QPointF>& pts = curva.pontos;
        if (!curva.mestra || pts.size() < 2) {
            continue;
        }
        acumulado.assign(1, 0.0);
        for (size_t k = 1; k < pts.size(); ++k) {
            acumulado.push_back(acumulado.back() + QLineF(pts[k - 1], pts[k]).length());
        }
        const double L = acumulado.back();
        if (!std::isfinite(L) || L < 0.4 * espacamento) {
            continue;
        }
        const double quantos = std::trunc(L / espacamento);
        if (quantos + static_cast<double>(rotulos.size()) > kMaxRotulos) {
            return {};
        }
        const int n = std::max(1, static_cast<int>(quantos));
        const QString texto = formatarCota(curva.cota, decimais);
        // Arc lengths grow with j, so the segment search resumes where the last one stopped.
        size_t k = 1;
        for (int j = 0; j < n; ++j) {
            const double s = (j + 0.5) * L / n;
            while (k + 1 < pts.size() && acumulado[k] < s) {
                ++k;
            }
            const QPointF& a = pts[k - 1];
            const QPointF& b = pts[k];
            const double comprimento = QLineF(a, b).length();
            const double u = comprimento > 0.0
                ? std::clamp((s - acumulado[k - 1]) / comprimento, 0.0, 1.0)
                : 0.0;
            RotuloCurva r;
            r.x = a.x() + u * (b.x() - a.x());
            r.y = a.y() + u * (b.y() - a.y());
            r.angulo
                = anguloLegivelSulVirado(std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / kPi);
            r.texto = texto;
            rotulos.push_back(r);
        }
    }
    return rotulos;
}

QString formatarCota(double cota, int decimais)
{
    return numeroBr(cota, decimais);
}

} // namespace Terreno
