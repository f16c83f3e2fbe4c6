#include "MdtInterno.h"

#include <algorithm>
#include <cstring>

namespace Terreno::interno {

namespace {

struct Ordem {
    double d;
    int i;
};

// Past this length a run of equal upper key bits is radix-sorted, not compared.
constexpr size_t kTrechoLongo = 4096;

// The `total` entries at `de` by their upper 32 bits, stable, in radix passes of kBits bits
// between `de` and `para` (a pass where every entry falls in one bucket is skipped); `de` ends
// pointing at the sorted entries.
template <int kBits> void ordenarPelosBitsAltos(uint64_t*& de, uint64_t*& para, size_t total)
{
    constexpr uint32_t kBaldes = uint32_t{1} << kBits;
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
}

} // namespace

template <class Chave> void ordenarPorChave(int n, const Chave& chave, VetorGrande<uint64_t>& lista)
{
    const size_t total = static_cast<size_t>(n);
    auto bitsDe = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    if (lista.capacity() < 2 * total) {
        VetorGrande<uint64_t>().swap(lista);
        lista.reserve(2 * total);
    }
    lista.resize(2 * total);
    uint64_t* de = lista.data();
    uint64_t* para = de + total;
    for (int i = 0; i < n; ++i) {
        de[i]
            = (bitsDe(chave(i)) >> 32 << 32) | static_cast<uint64_t>(static_cast<uint32_t>(i));
    }
    ordenarPelosBitsAltos<11>(de, para, total);
    if (de != lista.data()) {
        std::copy(de, de + total, lista.data());
    }
    lista.resize(total);
    uint64_t* v = lista.data();
    std::vector<Ordem> trecho;
    std::vector<uint64_t> longo, auxiliar;
    for (size_t a = 0; a < total;) {
        size_t b = a + 1;
        while (b < total && (v[b] >> 32) == (v[a] >> 32)) {
            ++b;
        }
        if (b - a > kTrechoLongo) {
            // A long run (points of one circle around the centre) is ordered by the keys' lower
            // bits in stable passes: it comes in index order, so ties stay in index order, as in
            // the comparison sort.
            longo.resize(b - a);
            auxiliar.resize(b - a);
            for (size_t k = a; k < b; ++k) {
                const int i = static_cast<int>(static_cast<uint32_t>(v[k]));
                longo[k - a] = (bitsDe(chave(i)) << 32) | static_cast<uint32_t>(i);
            }
            uint64_t* deLongo = longo.data();
            uint64_t* paraLongo = auxiliar.data();
            ordenarPelosBitsAltos<16>(deLongo, paraLongo, b - a);
            for (size_t k = a; k < b; ++k) {
                v[k] = (v[k] >> 32 << 32) | static_cast<uint32_t>(deLongo[k - a]);
            }
        } else if (b - a > 1) {
            trecho.clear();
            for (size_t k = a; k < b; ++k) {
                const int i = static_cast<int>(static_cast<uint32_t>(v[k]));
                trecho.push_back({chave(i), i});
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

template void ordenarPorChave(int, const DistanciaAoCentro&, VetorGrande<uint64_t>&);
template void ordenarPorChave(int, const AnguloEmTorno&, VetorGrande<uint64_t>&);

void ConjuntoDeBits::iniciar(size_t n)
{
    niveis.clear();
    size_t palavras = n;
    do {
        palavras = (palavras + 63) / 64;
        niveis.emplace_back(palavras, 0);
    } while (palavras > 1);
}

void ConjuntoDeBits::incluir(size_t k)
{
    for (std::vector<uint64_t>& nivel : niveis) {
        uint64_t& palavra = nivel[k / 64];
        const bool tinha = palavra != 0;
        palavra |= uint64_t{1} << (k % 64);
        if (tinha) {
            return;
        }
        k /= 64;
    }
}

void ConjuntoDeBits::retirar(size_t k)
{
    for (std::vector<uint64_t>& nivel : niveis) {
        uint64_t& palavra = nivel[k / 64];
        palavra &= ~(uint64_t{1} << (k % 64));
        if (palavra != 0) {
            return;
        }
        k /= 64;
    }
}

int64_t ConjuntoDeBits::desde(size_t k) const
{
    // Up while the rest of k's word is empty, from the next word on; then down by lowest bits.
    size_t nivel = 0;
    for (;; ++nivel) {
        if (nivel == niveis.size() || k / 64 >= niveis[nivel].size()) {
            return -1;
        }
        const uint64_t resto = niveis[nivel][k / 64] & (~uint64_t{0} << (k % 64));
        if (resto != 0) {
            k = k / 64 * 64 + static_cast<size_t>(__builtin_ctzll(resto));
            break;
        }
        k = k / 64 + 1;
    }
    while (nivel > 0) {
        --nivel;
        k = k * 64 + static_cast<size_t>(__builtin_ctzll(niveis[nivel][k]));
    }
    return static_cast<int64_t>(k);
}

} // namespace Terreno::interno
