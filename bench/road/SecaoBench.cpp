// Cross-sections every 20 m along a 5 km axis over a terrain model of about a million points,
// against the floor they stand on: the one Terreno::cortarLinha per section over the same segment.
// The "razao" counter is the sections' time over the floor's, both measured in the same run; the
// target is at most 2. BM_SecaoPorPonto widens the cut to show that a section's own work (what
// it adds to the floor) grows linearly with the points of its terrain line.
//
// The terrain is real ground: the largest block of the West Bijou gully grid (tests/data) that
// holds a value in every cell, 8 × 46 cells of 3 m, mirrored over and over into a strip 5.2 km
// long and 250 m wide and sampled every 1.15 m (bilinear), about 990,000 points.

#include "ApoioSecao.h"
#include "GradeAscii.h"
#include "Perfil.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kComprimento = 5000.0;
constexpr double kIntervalo = 20.0;

// Rows and columns of the all-valid block of the gully grid.
constexpr int kLinha0 = 4, kLinha1 = 49, kColuna0 = 14, kColuna1 = 21;

struct Cenario {
    Terreno::Mdt mdt;
    Perfil::Eixo eixo;
    std::vector<Perfil::Pvi> pvis;
    Perfil::ParamSecao param;
    std::vector<double> estacas;
};

// t folded into [0, n] by mirroring: 0 … n, then back to 0, and so on.
double espelhar(double t, double n)
{
    const double m = std::fmod(std::fabs(t), 2.0 * n);
    return m <= n ? m : 2.0 * n - m;
}

// The strip from 100 m before the axis start to 100 m past `comprimento`, 125 m to each side.
Terreno::Mdt terrenoDaVossoroca(double comprimento)
{
    const teste::Grade g = teste::lerGrade(QStringLiteral(TOPO_DATA_DIR "/west_bijou_gully.asc"));
    if (g.nx <= kColuna1 || g.ny <= kLinha1) {
        std::fprintf(stderr, "west_bijou_gully.asc não foi lido\n");
        std::exit(1);
    }
    const auto z = [&](int r, int c) { return g.z[size_t(r) * size_t(g.nx) + size_t(c)]; };
    for (int r = kLinha0; r <= kLinha1; ++r)
        for (int c = kColuna0; c <= kColuna1; ++c)
            if (z(r, c) == g.semValor) {
                std::fprintf(stderr, "bloco da grade com células sem valor\n");
                std::exit(1);
            }
    // The block's long side (its rows) runs along the road.
    const double nLongo = kLinha1 - kLinha0, nCurto = kColuna1 - kColuna0;
    const auto cota = [&](double x, double y) {
        const double u = espelhar(x / g.celula, nLongo);
        const double v = espelhar(y / g.celula, nCurto);
        const int r = std::min(static_cast<int>(u), static_cast<int>(nLongo) - 1);
        const int c = std::min(static_cast<int>(v), static_cast<int>(nCurto) - 1);
        const double fu = u - r, fv = v - c;
        const double z00 = z(kLinha0 + r, kColuna0 + c), z01 = z(kLinha0 + r, kColuna0 + c + 1);
        const double z10 = z(kLinha0 + r + 1, kColuna0 + c);
        const double z11 = z(kLinha0 + r + 1, kColuna0 + c + 1);
        return (z00 * (1 - fv) + z01 * fv) * (1 - fu) + (z10 * (1 - fv) + z11 * fv) * fu;
    };
    // Survey coordinates, as a drawing holds them.
    const double x0 = 559000.0, y0 = 4380000.0, passo = 1.15;
    const int nx = static_cast<int>((comprimento + 200.0) / passo),
              ny = static_cast<int>(250.0 / passo);
    std::vector<Terreno::Ponto3> pts;
    pts.reserve(size_t(nx + 1) * size_t(ny + 1));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double x = -100.0 + i * passo, y = -125.0 + j * passo;
            pts.push_back({x0 + x, y0 + y, cota(x, y)});
        }
    return Terreno::gerarMdt(pts, Terreno::OpcoesMdt());
}

const Cenario& cenario()
{
    static const Cenario c = [] {
        Cenario k;
        k.mdt = terrenoDaVossoroca(kComprimento);
        const QPointF o(559000.0, 4380000.0);
        // A gentle S along the strip: four curves of 1,500 m with 40 m spirals.
        k.eixo = Perfil::montarEixo({o, o + QPointF(1300, 10), o + QPointF(2600, -10),
                                        o + QPointF(3900, 10), o + QPointF(5005, 0)},
            {0, 1500, 1500, 1500, 0}, {0, 40, 40, 40, 0});
        // The grade follows the ground every 250 m, 4 m above and below it by turns.
        const std::vector<Perfil::PontoTerreno> perfil
            = Perfil::perfilTerreno(k.mdt, k.eixo, 250.0);
        int n = 0;
        for (const Perfil::PontoTerreno& p : perfil)
            if (p.temCota)
                k.pvis.push_back({p.d, p.z + (n++ % 2 ? 4.0 : -4.0), 150.0});
        Perfil::ordenar(k.pvis);
        Perfil::ParamSecao& s = k.param;
        s = apoio::tipoSimples(7.2);
        s.comSuperelevacao = true;
        s.velocidadeDiretriz = 80;
        s.superelevacaoMaxima = 0.08;
        s.comSuperlargura = true;
        s.entreEixos = 6.1;
        s.faixas = 2;
        s.comSarjeta = true;
        s.larguraSarjeta = 1;
        s.profundidadeSarjeta = 0.3;
        s.comBanqueta = true;
        s.alturaBanqueta = 8;
        s.larguraBanqueta = 2;
        s.comPavimento = true;
        s.camadas = {{QStringLiteral("CBUQ"), 0.05}, {QStringLiteral("Base"), 0.2}};
        s.comDegraus = true;
        s.alturaDegrau = 0.5;
        s.inclinacaoDegraus = 0.25;
        k.estacas = Perfil::estacasDoEixo(k.eixo, kIntervalo);
        return k;
    }();
    return c;
}

// The same ground and section type over 500 m of straight axis with a section every 2 m: a
// model of about 100,000 points, whose cuts cost little beside a section's own work, so that
// the difference of the two is measured well.
const Cenario& cenarioCurto()
{
    static const Cenario c = [] {
        Cenario k;
        k.mdt = terrenoDaVossoroca(500.0);
        const QPointF o(559000.0, 4380000.0);
        k.eixo = Perfil::montarEixo({o, o + QPointF(500, 0)}, {}, {});
        k.pvis = {{0, cenario().pvis.front().z, 0}, {500, cenario().pvis.front().z + 5, 0}};
        k.param = cenario().param;
        k.estacas = Perfil::estacasDoEixo(k.eixo, 2.0);
        return k;
    }();
    return c;
}

double segundos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The segments the sections cut: from A to the left of the axis point to A to its right, A read
// back from each section's terrain line (which spans the whole cut on this strip).
struct Corte {
    QPointF a, b;
};

std::vector<Corte> cortesDasSecoes(const Cenario& c, const Perfil::ParamSecao& param)
{
    std::vector<Corte> cortes;
    for (const double d : c.estacas) {
        const Perfil::Secao s = Perfil::secao(c.mdt, c.eixo, c.pvis, d, param, kIntervalo);
        if (s.terreno.empty())
            continue;
        const double A = -s.terreno.front().x();
        QPointF t;
        const QPointF P = Perfil::pontoEm(c.eixo, d, &t);
        const QPointF n(-t.y(), t.x());
        cortes.push_back({P + A * n, P - A * n});
    }
    return cortes;
}

struct Medida {
    double secoes = 0, piso = 0, pontos = 0;
    size_t n = 0;
};

Medida medir(const Cenario& c, const Perfil::ParamSecao& param, const std::vector<Corte>& cortes)
{
    Medida m;
    const auto t0 = std::chrono::steady_clock::now();
    double soma = 0;
    for (const double d : c.estacas) {
        const Perfil::Secao s = Perfil::secao(c.mdt, c.eixo, c.pvis, d, param, kIntervalo);
        soma += s.areaCorte + s.areaAterro;
        m.pontos += static_cast<double>(s.terreno.size());
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (const Corte& k : cortes)
        soma += static_cast<double>(Terreno::cortarLinha(c.mdt, k.a, k.b).size());
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(soma);
    m.secoes = segundos(t0, t1);
    m.piso = segundos(t1, t2);
    m.n = c.estacas.size();
    return m;
}

void BM_SecoesContraPiso(benchmark::State& state)
{
    const Cenario& c = cenario();
    const std::vector<Corte> cortes = cortesDasSecoes(c, c.param);
    double tSecoes = 0, tPiso = 0, pontos = 0;
    size_t n = 0;
    for (auto _ : state) {
        const Medida m = medir(c, c.param, cortes);
        tSecoes += m.secoes;
        tPiso += m.piso;
        pontos = m.pontos;
        n = m.n;
        state.SetIterationTime(m.secoes);
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["pontos_mdt"] = static_cast<double>(c.mdt.pontos.size());
    state.counters["secoes"] = static_cast<double>(n);
    state.counters["cortes"] = static_cast<double>(cortes.size());
    state.counters["pontos_por_secao"] = pontos / static_cast<double>(n);
    state.counters["piso_ms"] = 1e3 * tPiso / it;
    state.counters["razao"] = tSecoes / tPiso;
}
BENCHMARK(BM_SecoesContraPiso)->UseManualTime()->Unit(benchmark::kMillisecond);

// Half-lengths of 10 to 110 m: the terrain line grows from about 40 to 390 points a section. The
// time reported is the sections' own, beyond the floor; per section it should grow by a constant
// amount per added point, over a fixed part (label, grade, placement) that does not depend on
// them. A fixed number of iterations: the own time is small beside the floor that each iteration
// also runs.
void BM_SecaoPorPonto(benchmark::State& state)
{
    const Cenario& c = cenarioCurto();
    Perfil::ParamSecao param = c.param;
    param.alcanceLateral = static_cast<double>(state.range(0));
    const std::vector<Corte> cortes = cortesDasSecoes(c, param);
    double proprio = 0, pontos = 0;
    for (auto _ : state) {
        const Medida m = medir(c, param, cortes);
        state.SetIterationTime(std::max(m.secoes - m.piso, 1e-9));
        proprio += m.secoes - m.piso;
        pontos = m.pontos;
    }
    const double it = static_cast<double>(state.iterations());
    const double secoes = static_cast<double>(c.estacas.size());
    state.counters["pontos_por_secao"] = pontos / secoes;
    state.counters["us_proprio_por_secao"] = 1e6 * proprio / it / secoes;
}
BENCHMARK(BM_SecaoPorPonto)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Arg(110)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
