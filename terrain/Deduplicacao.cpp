#include "MdtInterno.h"

#include <cmath>
#include <cstring>

namespace Terreno::interno {

namespace {

// Millimetre de-duplication: an open-addressing hash set of the millimetre keys of the kept
// points. Only membership matters, so it gives the results of an ordered map at a fraction of its
// time and memory.

// The millimetre key llround(v · 1000), half away from zero. Past the range of int64 (|v| above
// 9.2e15 m) the product is already a whole number: the key is then its bit pattern, flagged, so
// that two such coordinates merge only when their products are equal.
struct Milimetros {
    int64_t valor;
    bool fora;
    bool operator==(const Milimetros& o) const { return valor == o.valor && fora == o.fora; }
};

Milimetros milimetros(double v)
{
    const double mm = v * 1000.0;
    constexpr double kLimite = 9223372036854774784.0; // the largest double below 2^63
    if (std::fabs(mm) <= kLimite) {
        // llround without its library call: the conversion truncates, and the part it drops is
        // exact (the whole of a value past 2^52, where nothing is dropped).
        int64_t k = static_cast<int64_t>(mm);
        const double resto = mm - static_cast<double>(k);
        if (resto >= 0.5) {
            ++k;
        } else if (resto <= -0.5) {
            --k;
        }
        return {k, false};
    }
    int64_t bits;
    std::memcpy(&bits, &mm, sizeof bits);
    return {bits, true};
}

struct ChaveMm {
    Milimetros x;
    Milimetros y;
};

ChaveMm chaveMm(const Ponto3& p)
{
    return {milimetros(p.x), milimetros(p.y)};
}

// A slot of the table holds 1 + the index of a kept point in its low kBitsIndice bits and the
// high bits of its key's hash above them, so that most keys that differ are told apart without
// reading the point; 0 is an empty slot. 2^40 points are beyond any memory.
constexpr int kBitsIndice = 40;
constexpr uint64_t kMascaraIndice = (uint64_t{1} << kBitsIndice) - 1;
constexpr uint64_t kSlotVazio = 0;

uint64_t misturar(const ChaveMm& k)
{
    uint64_t h = (static_cast<uint64_t>(k.x.valor) ^ uint64_t{k.x.fora}) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(k.y.valor) ^ uint64_t{k.y.fora} << 1) + 0x632BE59BD9B4E019ull
        + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

} // namespace

void deduplicar(const std::vector<Ponto3>& pontos, Mdt& mdt, VetorGrande<uint64_t>& tabela)
{
    size_t tamanho = 16;
    while (tamanho < 2 * pontos.size()) {
        tamanho *= 2;
    }
    const size_t mascara = tamanho - 1;
    tabela.assign(tamanho, kSlotVazio);
    reservarGrande(mdt.pontos, pontos.size());
    // On large input almost every lookup misses the cache: the slot of the point kAdiante
    // places ahead is requested early, so that the misses overlap.
    constexpr size_t kAdiante = 8;
    struct Pendente {
        ChaveMm chave;
        uint64_t hash;
    };
    Pendente fila[kAdiante];
    auto preparar = [&](const Ponto3& p, Pendente& f) {
        f.chave = chaveMm(p);
        f.hash = misturar(f.chave);
        buscarAntes(&tabela[static_cast<size_t>(f.hash) & mascara]);
    };
    const size_t total = pontos.size();
    for (size_t i = 0; i < std::min(kAdiante, total); ++i) {
        preparar(pontos[i], fila[i]);
    }
    for (size_t i = 0; i < total; ++i) {
        const Pendente atual = fila[i % kAdiante];
        if (i + kAdiante < total) {
            preparar(pontos[i + kAdiante], fila[i % kAdiante]);
        }
        const Ponto3& p = pontos[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            continue;
        }
        const uint64_t impressao = atual.hash >> kBitsIndice;
        bool repetido = false;
        // The table is at most half full, so the probe ends at an empty slot.
        for (size_t slot = static_cast<size_t>(atual.hash) & mascara;;
             slot = (slot + 1) & mascara) {
            const uint64_t o = tabela[slot];
            if (o == kSlotVazio) {
                tabela[slot] = impressao << kBitsIndice | (mdt.pontos.size() + 1);
                break;
            }
            if (o >> kBitsIndice == impressao) {
                const ChaveMm k = chaveMm(mdt.pontos[(o & kMascaraIndice) - 1]);
                if (k.x == atual.chave.x && k.y == atual.chave.y) {
                    repetido = true;
                    break;
                }
            }
        }
        if (repetido) {
            ++mdt.duplicados;
            continue;
        }
        mdt.pontos.push_back(p);
    }
}

} // namespace Terreno::interno
