// The terrain library on any bytes: points decoded from them (NaN, infinities, huge and repeated
// values included), a section segment and contour levels. Oracles: the triangulation checker on
// every model, a scan of every triangle against the index for elevation queries, sections made of
// pieces that lie along the segment; bounded time and memory come from the fuzzer's limits.

#include "Terreno.h"
#include "VerificaTriangulacao.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reads the input front to back; past its end every value is 0.
class Leitor {
public:
    Leitor(const std::uint8_t* dados, size_t tamanho) : p_(dados), fim_(dados + tamanho) { }
    bool vazio() const { return p_ >= fim_; }
    std::uint8_t byte() { return p_ < fim_ ? *p_++ : 0; }

    // A coordinate: mostly small integers, halves and survey-scale values, so that ties,
    // collinear runs and duplicates are common; now and then a raw double (NaN, ±∞, 1e300, ...).
    double coordenada()
    {
        const std::uint8_t tipo = byte();
        switch (tipo % 8) {
        case 0: {
            double v = 0;
            std::uint8_t b[8];
            for (std::uint8_t& x : b)
                x = byte();
            std::memcpy(&v, b, sizeof v);
            return v;
        }
        case 1:
            return 512000.0 + byte() * 0.25 + byte() * 1e-7;
        case 2:
            return std::ldexp(double(std::int8_t(byte())), int(byte() % 80) - 40);
        case 3: {
            const double especiais[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL,
                -HUGE_VAL, 1e300, -1e300, 1e17, 5e-324, 0.0004, 0.0006};
            return especiais[byte() % 9];
        }
        default:
            return double(std::int8_t(byte())) * 0.5;
        }
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* fim_;
};

[[noreturn]] void falhar(const char* oque)
{
    std::fprintf(stderr, "terrain fuzz: %s\n", oque);
    std::abort();
}

// The test of cotaEm against every triangle: how many pass, the elevation in the first, and
// whether the point lies well inside a well-shaped one (which the index must then find).
struct Varredura {
    int passam = 0;
    double z = 0;
    bool bemDentro = false;
};

Varredura varrer(const Terreno::Mdt& m, double px, double py)
{
    Varredura v;
    for (size_t t = 0; t + 2 < m.triangulos.size(); t += 3) {
        const Terreno::Ponto3& A = m.pontos[size_t(m.triangulos[t])];
        const Terreno::Ponto3& B = m.pontos[size_t(m.triangulos[t + 1])];
        const Terreno::Ponto3& C = m.pontos[size_t(m.triangulos[t + 2])];
        const double w = (A.y - C.y) * (C.x - B.x) + (B.y - C.y) * (A.x - C.x);
        if (std::fabs(w) < 1e-15)
            continue;
        const double l1 = ((B.y - C.y) * (px - C.x) + (C.x - B.x) * (py - C.y)) / w;
        const double l2 = ((C.y - A.y) * (px - C.x) + (A.x - C.x) * (py - C.y)) / w;
        if (l1 < -1e-9 || l2 < -1e-9 || 1.0 - l1 - l2 < -1e-9)
            continue;
        if (v.passam++ == 0)
            v.z = C.z + l1 * (A.z - C.z) + l2 * (B.z - C.z);
        const double lado = std::max({std::fabs(A.x - C.x), std::fabs(A.y - C.y),
            std::fabs(B.x - C.x), std::fabs(B.y - C.y)});
        v.bemDentro = v.bemDentro
            || (l1 > 1e-6 && l2 > 1e-6 && 1.0 - l1 - l2 > 1e-6
                && std::fabs(w) > 1e-6 * lado * lado);
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho)
{
    Leitor in(dados, tamanho);
    const int n = in.byte() % 200;
    std::vector<Terreno::Ponto3> pontos;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t repetir = in.byte();
        if (!pontos.empty() && repetir % 5 == 0) {
            Terreno::Ponto3 p = pontos[repetir % pontos.size()];
            p.z += 1; // the same plan position, another elevation
            pontos.push_back(p);
            continue;
        }
        const double x = in.coordenada(), y = in.coordenada();
        pontos.push_back({x, y, in.coordenada()});
    }
    Terreno::OpcoesMdt opcoes;
    const std::uint8_t filtros = in.byte();
    if (filtros & 1)
        opcoes.arestaMaxima = in.coordenada();
    if (filtros & 2) {
        std::vector<QPointF> poligono;
        for (int k = in.byte() % 6; k > 0; --k)
            poligono.emplace_back(in.coordenada(), in.coordenada());
        opcoes.poligonos.push_back(poligono);
    }

    const Terreno::Mdt m = Terreno::gerarMdt(pontos, Terreno::OpcoesMdt{});
    const std::string defeito = teste::defeitoDaTriangulacao(m, teste::SemTriangulos::admitido);
    if (!defeito.empty())
        falhar(defeito.c_str());
    const Terreno::Mdt filtrado = Terreno::gerarMdt(pontos, opcoes);
    if (filtrado.pontos.size() != m.pontos.size()
        || filtrado.triangulos.size() > m.triangulos.size() || !(filtrado.zmin <= filtrado.zmax))
        falhar("the filters changed the points or added triangles");

    // Queries: at vertices, at centroids, and at positions from the input.
    std::vector<QPointF> consultas;
    for (size_t t = 0; t + 2 < filtrado.triangulos.size() && consultas.size() < 64; t += 3) {
        const Terreno::Ponto3& a = filtrado.pontos[size_t(filtrado.triangulos[t])];
        const Terreno::Ponto3& b = filtrado.pontos[size_t(filtrado.triangulos[t + 1])];
        const Terreno::Ponto3& c = filtrado.pontos[size_t(filtrado.triangulos[t + 2])];
        consultas.emplace_back(a.x, a.y);
        consultas.emplace_back((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
    }
    for (int k = 0; k < 16 && !in.vazio(); ++k)
        consultas.emplace_back(in.coordenada(), in.coordenada());
    for (const QPointF& q : consultas) {
        if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
            if (Terreno::cotaEm(filtrado, q, nullptr))
                falhar("cotaEm answered for a non-finite point");
            continue;
        }
        double z = 0;
        const bool achou = Terreno::cotaEm(filtrado, q, &z);
        const Varredura v = varrer(filtrado, q.x(), q.y());
        // The index answers with the first triangle of the point's cell that passes the test, so
        // a triangle that takes the point only by the test's tolerance, from outside its box, may
        // be missed; one that holds it well inside may not. With one passing triangle, the
        // elevation is that triangle's, to the bit.
        if (achou && v.passam == 0)
            falhar("cotaEm found a triangle that the scan does not");
        if (!achou && v.bemDentro)
            falhar("cotaEm missed a triangle that holds the point well inside");
        if (achou && v.passam == 1 && !(z == v.z || (std::isnan(z) && std::isnan(v.z))))
            falhar("cotaEm and the scan disagree on the elevation");
    }

    // A section along a segment from the input: pieces inside [0, L], sorted, not empty.
    const QPointF a(in.coordenada(), in.coordenada()), b(in.coordenada(), in.coordenada());
    const std::vector<Terreno::TrechoLinha> trechos = Terreno::cortarLinha(filtrado, a, b);
    const double L = std::hypot(b.x() - a.x(), b.y() - a.y());
    for (size_t k = 0; k < trechos.size(); ++k) {
        const Terreno::TrechoLinha& t = trechos[k];
        if (!(t.d0 < t.d1) || t.d0 < -1e-9 * L || t.d1 > L * (1 + 1e-9)
            || (k > 0 && trechos[k - 1].d0 > t.d0))
            falhar("a section piece out of place");
    }
    (void)Terreno::emendarTrechos(trechos, in.coordenada());

    Terreno::OpcoesCurvas curvas;
    curvas.intervalo = in.coordenada();
    curvas.mestraCada = std::int8_t(in.byte());
    curvas.suavizacao = in.byte() % 4;
    if (in.byte() % 3 == 0)
        for (int k = in.byte() % 8; k > 0; --k)
            curvas.cotas.push_back(in.coordenada());
    const std::vector<Terreno::Curva> linhas = Terreno::gerarCurvas(filtrado, curvas);
    (void)Terreno::rotularCurvas(linhas, in.coordenada(), in.byte() % 4);
    return 0;
}
