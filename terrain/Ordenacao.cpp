#include "MdtInterno.h"

#include <algorithm>
#include <cstring>

namespace Terreno::interno {

namespace {

struct Ordem {
    double d;
    int i;
};

} // namespace

void ordenarPorDistancia(int n, const DistanciaAoCentro& distancia, std::vector<uint64_t>& lista)
{
    constexpr int kBits = 11;
    constexpr uint32_t kBaldes = uint32_t{1} << kBits;
    const size_t total = static_cast<size_t>(n);
    auto bitsDe = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    if (lista.capacity() < 2 * total) {
        std::vector<uint64_t>().swap(lista);
        reservarGrande(lista, 2 * total);
    }
    lista.resize(2 * total);
    uint64_t* de = lista.data();
    uint64_t* para = de + total;
    for (int i = 0; i < n; ++i) {
        de[i]
            = (bitsDe(distancia(i)) >> 32 << 32) | static_cast<uint64_t>(static_cast<uint32_t>(i));
    }
    std::vector<uint32_t> contagem(kBaldes);
    for (int deslocamento = 32; deslocamento < 64; deslocamento += kBits) {
        std::fill(contagem.begin(), contagem.end(), 0);
        for (size_t k = 0; k < total; ++k) {
            ++contagem[(de[k] >> deslocamento) & (kBaldes - 1)];
        }
        if (std::find(contagem.begin(), contagem.end(), static_cast<uint32_t>(total))
            != contagem.end()) {
            continue;
        }
        uint32_t soma = 0;
        for (uint32_t& c : contagem) {
            const uint32_t k = c;
            c = soma;
            soma += k;
        }
        for (size_t k = 0; k < total; ++k) {
            para[contagem[(de[k] >> deslocamento) & (kBaldes - 1)]++] = de[k];
        }
        std::swap(de, para);
    }
    if (de != lista.data()) {
        std::copy(de, de + total, lista.data());
    }
    lista.resize(total);
    uint64_t* v = lista.data();
    std::vector<Ordem> trecho;
    for (size_t a = 0; a < total;) {
        size_t b = a + 1;
        while (b < total && (v[b] >> 32) == (v[a] >> 32)) {
            ++b;
        }
        if (b - a > 1) {
            trecho.clear();
            for (size_t k = a; k < b; ++k) {
                const int i = static_cast<int>(static_cast<uint32_t>(v[k]));
                trecho.push_back({distancia(i), i});
            }
            std::sort(trecho.begin(), trecho.end(), [](const Ordem& p, const Ordem& q) {
                return p.d < q.d || (p.d == q.d && p.i < q.i);
            });
            for (size_t k = a; k < b; ++k) {
                v[k] = (v[k] >> 32 << 32) | static_cast<uint32_t>(trecho[k - a].i);
            }
        }
        a = b;
    }
}

} // namespace Terreno::interno
