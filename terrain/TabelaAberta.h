#pragma once

// A small hash table of the terrain library: open addressing with linear probing over a power of
// two of slots, kept at most half full.

#include "MemoriaGrande.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Terreno {

// What a table needs of its key type, besides ==:
//   static Chave vazia();                 the mark of a free slot: never a key, equal to itself
//   static uint64_t espalhar(const Chave&); the hash; its low bits pick the first slot
template <class Chave> struct RegrasDaTabela;

template <> struct RegrasDaTabela<uint64_t> {
    static constexpr uint64_t vazia() { return ~uint64_t{0}; }
    static uint64_t espalhar(uint64_t chave)
    {
        chave ^= chave >> 31;
        chave *= 0x9e3779b97f4a7c15ull;
        return chave ^ (chave >> 29);
    }
};

// A slot: the key and, unless Valor is void (a set), its value.
template <class Chave, class Valor> struct EntradaDaTabela {
    Chave chave;
    Valor valor;
};
template <class Chave> struct EntradaDaTabela<Chave, void> {
    Chave chave;
};

// Entries stay where they are until the table grows (incluir or reservar), which moves them all.
template <class Chave, class Valor = void, class Regras = RegrasDaTabela<Chave>>
class TabelaAberta {
public:
    using Entrada = EntradaDaTabela<Chave, Valor>;

    // The key's entry, and whether it is new; a new entry's value is value-initialised.
    std::pair<Entrada*, bool> incluir(const Chave& chave)
    {
        if (2 * (n_ + 1) > lugares_.size()) {
            crescer(lugares_.empty() ? kMinimo : 2 * lugares_.size());
        }
        size_t s = Regras::espalhar(chave) & mascara_;
        for (; !(lugares_[s].chave == Regras::vazia()); s = (s + 1) & mascara_) {
            if (lugares_[s].chave == chave) {
                return {&lugares_[s], false};
            }
        }
        lugares_[s] = entradaDe(chave);
        ++n_;
        return {&lugares_[s], true};
    }

    // The key's entry, or null.
    const Entrada* procurar(const Chave& chave) const
    {
        if (lugares_.empty()) {
            return nullptr;
        }
        for (size_t s = Regras::espalhar(chave) & mascara_;; s = (s + 1) & mascara_) {
            if (lugares_[s].chave == chave) {
                return &lugares_[s];
            }
            if (lugares_[s].chave == Regras::vazia()) {
                return nullptr;
            }
        }
    }
    Entrada* procurar(const Chave& chave)
    {
        return const_cast<Entrada*>(std::as_const(*this).procurar(chave));
    }

    // Room for n keys in all without growing.
    void reservar(size_t n)
    {
        size_t lugares = lugares_.empty() ? kMinimo : lugares_.size();
        while (lugares < 2 * n) {
            lugares *= 2;
        }
        if (lugares > lugares_.size()) {
            crescer(lugares);
        }
    }

    // No keys; the slots stay for the next use.
    void limpar()
    {
        std::fill(lugares_.begin(), lugares_.end(), entradaDe(Regras::vazia()));
        n_ = 0;
    }

    size_t tamanho() const { return n_; }

    // f(entry) for every key, in slot order.
    template <class F> void paraCadaEntrada(F&& f) const
    {
        for (const Entrada& e : lugares_) {
            if (!(e.chave == Regras::vazia())) {
                f(e);
            }
        }
    }

private:
    static constexpr size_t kMinimo = 16;

    static Entrada entradaDe(const Chave& chave)
    {
        Entrada e{};
        e.chave = chave;
        return e;
    }

    void crescer(size_t lugares)
    {
        VetorGrande<Entrada> velhos(lugares, entradaDe(Regras::vazia()));
        velhos.swap(lugares_);
        mascara_ = lugares - 1;
        for (const Entrada& e : velhos) {
            if (e.chave == Regras::vazia()) {
                continue;
            }
            size_t s = Regras::espalhar(e.chave) & mascara_;
            while (!(lugares_[s].chave == Regras::vazia())) {
                s = (s + 1) & mascara_;
            }
            lugares_[s] = e;
        }
    }

    VetorGrande<Entrada> lugares_;
    size_t mascara_ = 0;
    size_t n_ = 0;
};

} // namespace Terreno
