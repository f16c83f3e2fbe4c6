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

} // namespace

std::vector<Curva> gerarCurvas(const Mdt& mdt, const OpcoesCurvas& opcoes)
{
    std::vector<Curva> curvas;
    if (mdt.triangulos.size() < 3) {
        return curvas;
    }

    struct Nivel {
        double z;
        bool mestra;
    };
    std::vector<Nivel> niveis;
    if (!opcoes.cotas.empty()) {
        if (opcoes.cotas.size() > kMaxCotasExplicitas) {
            return curvas;
        }
        for (double z : opcoes.cotas) {
            if (z > mdt.zmin && z < mdt.zmax) {
                niveis.push_back({z, false});
            }
        }
    } else {
        double d = opcoes.intervalo;
        if (d <= 0.0) {
            return curvas;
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
            return curvas;
        }
        const int64_t k0 = static_cast<int64_t>(primeiro);
        const int64_t k1 = static_cast<int64_t>(ultimo);
        const int64_t N = opcoes.mestraCada;
        for (int64_t k = k0; k <= k1; ++k) {
            const bool mestra = N > 0 && ((k % N) + N) % N == 0;
            niveis.push_back({static_cast<double>(k) * d, mestra});
        }
    }

    const std::vector<Ponto3>& p = mdt.pontos;
    const std::vector<int>& tri = mdt.triangulos;
    const size_t nTri = tri.size() / 3;
    std::unordered_map<Chave, std::vector<Chave>, ChaveHash> vizinhos;
    std::unordered_map<Chave, bool, ChaveHash> usado;
    std::vector<Chave> chaves;
    std::vector<Chave> cadeia;
    for (const Nivel& nivel : niveis) {
        const double z = nivel.z;
        vizinhos.clear();
        usado.clear();
        for (size_t t = 0; t < nTri; ++t) {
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
                vizinhos[cruzam[1]].push_back(cruzam[0]);
                vizinhos[cruzam[0]].push_back(cruzam[1]);
            }
        }
        chaves.clear();
        chaves.reserve(vizinhos.size());
        for (const auto& par : vizinhos) {
            chaves.push_back(par.first);
            usado[par.first] = false;
        }
        std::sort(chaves.begin(), chaves.end());

        auto ponto = [&](const Chave& k) {
            const Ponto3& a = p[static_cast<size_t>(k.i)];
            const Ponto3& b = p[static_cast<size_t>(k.j)];
            const double t = (z - a.z) / (b.z - a.z);
            return QPointF(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        };
        // Every key joins one chain at most, so the walk ends within the number of keys.
        auto caminhar = [&](const Chave& inicio) {
            cadeia.clear();
            cadeia.push_back(inicio);
            usado[inicio] = true;
            Chave atual = inicio;
            for (;;) {
                const std::vector<Chave>& viz = vizinhos[atual];
                const auto livre = std::find_if(
                    viz.begin(), viz.end(), [&](const Chave& k) { return !usado[k]; });
                if (livre == viz.end()) {
                    break;
                }
                atual = *livre;
                usado[atual] = true;
                cadeia.push_back(atual);
            }
        };
        auto emitir = [&](bool fechada) {
            Curva curva;
            curva.cota = z;
            curva.mestra = nivel.mestra;
            curva.fechada = fechada;
            curva.pontos.reserve(cadeia.size() + 1);
            for (const Chave& k : cadeia) {
                curva.pontos.push_back(ponto(k));
            }
            if (fechada) {
                curva.pontos.push_back(curva.pontos.front());
            }
            if (opcoes.suavizacao > 0) {
                std::vector<QPointF> suave;
                if (!chaikin(curva.pontos, fechada, opcoes.suavizacao, suave)) {
                    return false;
                }
                curva.pontos = std::move(suave);
            }
            curvas.push_back(std::move(curva));
            return true;
        };

        for (const Chave& k : chaves) {
            if (usado[k] || vizinhos[k].size() != 1) {
                continue;
            }
            caminhar(k);
            if (cadeia.size() >= 2 && !emitir(false)) {
                return {};
            }
        }
        for (const Chave& k : chaves) {
            if (usado[k]) {
                continue;
            }
            caminhar(k);
            if (cadeia.size() >= 2 && !emitir(cadeia.size() >= 3)) {
                return {};
            }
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
