// The terrain-model build against digests recorded from the build before it was tuned for
// speed, on a few thousand inputs of the shapes the terrain sees. Any change in the triangles,
// their order, their orientation, the kept points or the elevation range changes a digest. The
// inputs use only raw mt19937_64 output and exact IEEE arithmetic (no library distributions, no
// trigonometry), so that they are the same on every platform. The same file runs against the
// build without SIMD paths (terrain_sem_simd_test), which must give the same models.

#include "Terreno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

using Terreno::Mdt;
using Terreno::OpcoesMdt;
using Terreno::Ponto3;

namespace {

constexpr double kLeste = 512000.0, kNorte = 7480000.0;

double u01(std::mt19937_64& g)
{
    return static_cast<double>(g() >> 11) * 0x1.0p-53;
}

enum Forma {
    kUniformes,
    kReticuladoComEmpates,
    kGradeGirada,
    kLinhasDeLevantamento,
    kAglomerado,
    kCirculo,
    kFaixaEstreita,
    kDuplicadosMilimetricos,
    kZerosComSinal,
    kSecoesEixoNorte,
    kSecoesEixoLeste,
    kSecoesEixo45,
    kDuasLinhasLonge,
    kContornoQuadrado,
    kContornoGiradoComInternos,
    kCirculoLevantamento,
};

// The point (i, j) of a grid rotated by the angle whose cosine is 0.8 and sine 0.6, at survey
// coordinates.
Ponto3 girado(double i, double j, double z)
{
    return {kLeste + 0.8 * i - 0.6 * j, kNorte + 0.6 * i + 0.8 * j, z};
}

// A largura × altura rectangle's boundary walked a metre at a time, counter-clockwise from its
// corner (0, 0) of the rotated grid.
void contorno(int largura, int altura, std::mt19937_64& g, std::vector<Ponto3>& p)
{
    for (int i = 0; i < largura; ++i) {
        p.push_back(girado(i, 0, u01(g)));
    }
    for (int j = 0; j < altura; ++j) {
        p.push_back(girado(largura, j, u01(g)));
    }
    for (int i = largura; i > 0; --i) {
        p.push_back(girado(i, altura, u01(g)));
    }
    for (int j = altura; j > 0; --j) {
        p.push_back(girado(0, j, u01(g)));
    }
}

std::vector<Ponto3> gerar(Forma forma, int n, std::mt19937_64& g)
{
    std::vector<Ponto3> p;
    switch (forma) {
    case kUniformes: {
        const double lado = std::sqrt(double(n)) * 2;
        for (int i = 0; i < n; ++i) {
            p.push_back({kLeste + u01(g) * lado, kNorte + u01(g) * lado, u01(g)});
        }
        break;
    }
    case kReticuladoComEmpates: {
        const uint64_t lado = 1 + static_cast<uint64_t>(std::sqrt(double(n))) / 2;
        for (int i = 0; i < n; ++i) {
            p.push_back({double(g() % lado), double(g() % lado), 1});
        }
        break;
    }
    case kGradeGirada: {
        // Rotated by the angle whose cosine is 0.8 and sine 0.6.
        const int lado = static_cast<int>(std::sqrt(double(n))) + 1;
        for (int j = 0; j < lado; ++j) {
            for (int i = 0; i < lado; ++i) {
                p.push_back({kLeste + 0.8 * i - 0.6 * j, kNorte + 0.6 * i + 0.8 * j, 0.1 * i});
            }
        }
        break;
    }
    case kLinhasDeLevantamento: {
        const int linhas = 1 + static_cast<int>(std::sqrt(n / 10.0));
        const int porLinha = n / linhas + 1;
        for (int l = 0; l < linhas; ++l) {
            for (int k = 0; k < porLinha; ++k) {
                p.push_back({kLeste + k + (u01(g) - 0.5) * 0.06,
                    kNorte + 10.0 * l + (u01(g) - 0.5) * 0.06, 0.1 * l});
            }
        }
        break;
    }
    case kAglomerado: {
        // Dense near the centre of a disc of radius 100.
        while (static_cast<int>(p.size()) < n) {
            const double x = 2 * u01(g) - 1, y = 2 * u01(g) - 1;
            if (x * x + y * y <= 1) {
                const double r = 100 * u01(g);
                p.push_back({r * x, r * y, 0});
            }
        }
        break;
    }
    case kCirculo: {
        // Rounded points of a circle of radius 1000 (rational parametrisation) and its centre.
        for (int k = 0; k < n / 2; ++k) {
            const double t = -1 + 2.0 * k / (n / 2);
            const double x = 1000 * (1 - t * t) / (1 + t * t), y = 1000 * 2 * t / (1 + t * t);
            p.push_back({x, y, 0});
            p.push_back({-x, -y, 0});
        }
        p.push_back({0, 0, 0});
        break;
    }
    case kFaixaEstreita:
        for (int i = 0; i < n; ++i) {
            const double x = u01(g) * 1000;
            p.push_back({x, x * 0.5 + (u01(g) - 0.5) * 1e-3, 0});
        }
        break;
    case kDuplicadosMilimetricos:
        for (int i = 0; i < n; ++i) {
            const double x = std::floor(u01(g) * 30) * 0.25, y = std::floor(u01(g) * 30) * 0.25;
            p.push_back({x, y, 0});
            if (g() % 5 == 0) {
                p.push_back({x + 0.0003, y, 1});
            }
        }
        break;
    case kSecoesEixoNorte:
    case kSecoesEixoLeste:
    case kSecoesEixo45: {
        // A road's cross-sections: 21 points 1.5 m apart across the axis, a section every 20 m
        // along it (a long straight hull that walks along its side).
        constexpr double kMeiaRaiz = 0.7071067811865476;
        for (int s = 0; static_cast<int>(p.size()) < n; ++s) {
            for (int k = -10; k <= 10 && static_cast<int>(p.size()) < n; ++k) {
                const double ao = 20.0 * s, at = 1.5 * k;
                const double x = forma == kSecoesEixoNorte ? at
                    : forma == kSecoesEixoLeste            ? ao
                                                           : (ao - at) * kMeiaRaiz;
                const double y = forma == kSecoesEixoNorte ? ao
                    : forma == kSecoesEixoLeste            ? at
                                                           : (ao + at) * kMeiaRaiz;
                p.push_back({kLeste + x, kNorte + y, 700 + u01(g)});
            }
        }
        break;
    }
    case kDuasLinhasLonge:
        // Two survey lines 1,000 km apart, a point a metre along each.
        for (int i = 0; i < n; ++i) {
            p.push_back({kLeste + (i / 2), kNorte + (i % 2) * 1e6, u01(g)});
        }
        break;
    case kContornoQuadrado: {
        // A square boundary a metre apart at survey coordinates and one point inside.
        const int lado = std::max(1, n / 4);
        for (int i = 0; i < lado; ++i) {
            p.push_back({kLeste + i, kNorte, u01(g)});
        }
        for (int j = 0; j < lado; ++j) {
            p.push_back({kLeste + lado, kNorte + j, u01(g)});
        }
        for (int i = lado; i > 0; --i) {
            p.push_back({kLeste + i, kNorte + lado, u01(g)});
        }
        for (int j = lado; j > 0; --j) {
            p.push_back({kLeste, kNorte + j, u01(g)});
        }
        p.push_back({kLeste + u01(g) * lado, kNorte + u01(g) * lado, u01(g)});
        break;
    }
    case kContornoGiradoComInternos: {
        // A rotated rectangle's boundary, its sides only nearly straight once rounded, and one
        // to eight points inside.
        const int largura = std::max(1, n / 3), altura = std::max(1, n / 6);
        contorno(largura, altura, g, p);
        for (int k = static_cast<int>(1 + g() % 8); k > 0; --k) {
            const double i = u01(g) * largura, j = u01(g) * altura;
            p.push_back(girado(i, j, u01(g)));
        }
        break;
    }
    case kCirculoLevantamento: {
        // Rounded points of a circle at survey coordinates, about a metre apart, without its
        // centre: nearly every point on the hull.
        const double raio = std::max(10, n / 6);
        for (int k = 0; k < n / 2; ++k) {
            const double t = -1 + 2.0 * k / (n / 2);
            const double x = raio * (1 - t * t) / (1 + t * t), y = raio * 2 * t / (1 + t * t);
            p.push_back({kLeste + x, kNorte + y, u01(g)});
            p.push_back({kLeste - x, kNorte - y, u01(g)});
        }
        break;
    }
    case kZerosComSinal:
        for (int i = 0; i < n; ++i) {
            const double z = g() % 3 == 0 ? -0.0 : (g() % 2 ? 0.0 : u01(g) - 0.5);
            p.push_back({u01(g) * 100, u01(g) * 100, z});
        }
        break;
    }
    return p;
}

struct Digesto {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    void bytes(const void* dados, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(dados);
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ b[i]) * 1099511628211ull;
        }
    }
    void inteiro(int64_t v)
    {
        for (int k = 0; k < 8; ++k) {
            const unsigned char b = static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * k));
            bytes(&b, 1);
        }
    }
    void real(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        inteiro(static_cast<int64_t>(b));
    }
};

void resumir(const Mdt& m, Digesto& d)
{
    d.inteiro(static_cast<int64_t>(m.pontos.size()));
    d.inteiro(m.duplicados);
    d.inteiro(static_cast<int64_t>(m.triangulos.size()));
    for (int i : m.triangulos) {
        d.inteiro(i);
    }
    d.real(m.zmin);
    d.real(m.zmax);
}

struct Lote {
    const char* nome;
    Forma forma;
    int casos;
    int tamanhoMinimo;
    int tamanhoMaximo; // sizes run up to about this, most of them small
    uint64_t semente;
    uint64_t esperado;
};

void PrintTo(const Lote& l, std::ostream* os)
{
    *os << l.nome;
}

// Recorded before the tuning (the road and far-line lots before the sweep's walk was mended, the
// hull-heavy lots before the fix-up of a moved hull edge stopped walking the hull);
// a mismatch means that the build gives other models. The 41 cases of the two square-boundary
// lots and the rotated-boundary lot that pass the sweep's flip budget (3,145 to 10,001 points)
// are built by the divide and conquer; their digests were recorded from it once the exact
// checker had passed each model, and again, for the 34 whose models changed, when its cuts came
// to alternate between vertical and horizontal. So were those of the 25 cases of the road lot at
// 45° (10 to 21 points) that the sweep finishes with a point left out, which had no triangles
// before.
const Lote kLotes[] = {
    {"uniform_at_survey_coordinates", kUniformes, 400, 3, 6000, 11, 0xff23ffdf7231e3f9ull},
    {"integer_lattice_full_of_ties", kReticuladoComEmpates, 400, 3, 6000, 12,
        0xd7c73f2fb24c87efull},
    {"rotated_grid", kGradeGirada, 300, 3, 6000, 13, 0x5fb0cb36573f8186ull},
    {"survey_lines", kLinhasDeLevantamento, 300, 3, 6000, 14, 0x125da8e5eb25e77dull},
    {"dense_cluster", kAglomerado, 300, 3, 6000, 15, 0xc2c90d9d622876aeull},
    {"rounded_circle_with_centre", kCirculo, 300, 3, 4000, 16, 0xffeae5b999d5084dull},
    {"thin_strip", kFaixaEstreita, 300, 3, 4000, 17, 0xac6b9c87ddcaaac6ull},
    {"millimetre_duplicates", kDuplicadosMilimetricos, 300, 3, 4000, 18, 0x7dc6832bee98ca05ull},
    {"signed_zero_elevations_with_filters", kZerosComSinal, 400, 3, 4000, 19,
        0x3860d94d2b3cbaedull},
    {"large_uniform", kUniformes, 2, 30000, 60000, 20, 0xe142b9e5072c589cull},
    {"large_survey_lines", kLinhasDeLevantamento, 2, 30000, 60000, 21, 0x6aa8c5a2c0ab1ac3ull},
    {"large_rotated_grid", kGradeGirada, 2, 30000, 60000, 22, 0x200c1470956416efull},
    {"road_cross_sections_axis_north", kSecoesEixoNorte, 200, 3, 6000, 23, 0xb2e1fb5019cef0c4ull},
    {"road_cross_sections_axis_east", kSecoesEixoLeste, 200, 3, 6000, 24, 0xfc02676549dbe973ull},
    {"road_cross_sections_axis_45", kSecoesEixo45, 200, 3, 6000, 25, 0x95a9ece2cd184e13ull},
    {"two_lines_1000_km_apart", kDuasLinhasLonge, 200, 3, 6000, 26, 0x6982f9349247cb63ull},
    {"large_road_cross_sections", kSecoesEixoNorte, 3, 60000, 100000, 27, 0x3631691663e92e6eull},
    {"large_two_lines_1000_km_apart", kDuasLinhasLonge, 2, 20000, 40000, 28, 0x0b302001407acd71ull},
    {"square_boundary_and_one_inside", kContornoQuadrado, 200, 3, 6000, 29, 0x9e10c88d9ef037c3ull},
    {"rotated_boundary_and_a_few_inside", kContornoGiradoComInternos, 200, 3, 6000, 30,
        0xc97444aeea606e95ull},
    {"circle_at_survey_coordinates", kCirculoLevantamento, 200, 3, 6000, 31, 0x959c9a6d11dfca4cull},
    {"large_square_boundary_and_one_inside", kContornoQuadrado, 2, 10000, 20000, 32,
        0x27cda70ed22d49c9ull},
    {"large_circle_at_survey_coordinates", kCirculoLevantamento, 2, 20000, 40000, 33,
        0xd83ee4d4e32d77a7ull},
};

// Per case: the digest of each model, recorded in referencia-mdt.txt as "lot case digest" from
// the build that gave the lot digests above; a mismatch names the case, its size and options.
// TOPO_GRAVAR_REFERENCIA=file writes the current digests there instead of comparing.
std::map<std::string, uint64_t> digestosGravados()
{
    std::map<std::string, uint64_t> r;
    std::ifstream f(TOPO_REFERENCIA_MDT);
    std::string lote, caso, digesto;
    while (f >> lote >> caso >> digesto) {
        r[lote + " " + caso] = std::stoull(digesto, nullptr, 16);
    }
    return r;
}

class Referencia : public testing::TestWithParam<Lote> { };

TEST_P(Referencia, SameModelsAsBeforeTheTuning)
{
    const Lote& lote = GetParam();
    static const std::map<std::string, uint64_t> gravados = digestosGravados();
    const char* gravar = std::getenv("TOPO_GRAVAR_REFERENCIA");
    std::ofstream saida;
    if (gravar) {
        saida.open(gravar, std::ios::app);
    }
    std::mt19937_64 g(lote.semente);
    Digesto d;
    int diferentes = 0;
    for (int caso = 0; caso < lote.casos; ++caso) {
        const uint64_t r = g() % 100;
        const uint64_t maximo = static_cast<uint64_t>(lote.tamanhoMaximo);
        const int sorteado = static_cast<int>(r < 40 ? 3 + g() % 30
                : r < 85                             ? 30 + g() % (maximo / 6 + 1)
                                                     : maximo / 2 + g() % (maximo / 2 + 1));
        const int n = std::max(lote.tamanhoMinimo, sorteado);
        const std::vector<Ponto3> p = gerar(lote.forma, n, g);
        OpcoesMdt o;
        if (caso % 5 == 1) {
            o.arestaMaxima = 3.0;
        }
        if (caso % 7 == 2) {
            o.poligonos = {{{0, 0}, {50, 0}, {50, 60}, {0, 40}}};
        }
        const Mdt m = Terreno::gerarMdt(p, o);
        resumir(m, d);
        Digesto doCaso;
        resumir(m, doCaso);
        const std::string chave = std::string(lote.nome) + " " + std::to_string(caso);
        if (gravar) {
            saida << chave << " " << std::hex << doCaso.h << std::dec << "\n";
            continue;
        }
        const auto gravado = gravados.find(chave);
        ASSERT_NE(gravado, gravados.end()) << "no recorded digest for " << chave;
        if (gravado->second != doCaso.h && ++diferentes <= 10) {
            ADD_FAILURE() << lote.nome << ", case " << caso << ": " << n << " input points"
                          << (o.arestaMaxima > 0 ? ", edge limit 3 m" : "")
                          << (o.poligonos.empty() ? "" : ", boundary polygon") << "; "
                          << m.triangulos.size() / 3 << " triangles, digest 0x" << std::hex
                          << doCaso.h << ", recorded 0x" << gravado->second;
        }
    }
    if (!gravar) {
        EXPECT_EQ(diferentes, 0) << "cases whose models differ";
        EXPECT_EQ(d.h, lote.esperado) << std::hex << "digest 0x" << d.h;
    }
}

// The build without SIMD paths runs the same cases under its own name.
#if defined(TOPO_SEM_SIMD)
#define TOPO_LOTES LotesSemSimd
#else
#define TOPO_LOTES Lotes
#endif
INSTANTIATE_TEST_SUITE_P(TOPO_LOTES, Referencia, testing::ValuesIn(kLotes),
    [](const testing::TestParamInfo<Lote>& i) { return i.param.nome; });

} // namespace
