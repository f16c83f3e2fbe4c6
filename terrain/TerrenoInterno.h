#pragma once

// Shared by the files of the terrain library; not for other subsystems.

#include "Terreno.h"

#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Terreno {

// The model's current triangle index, built or rebuilt when absent or stale.
const IndiceMdt& indiceDe(const Mdt& mdt);

// Reserves room for n elements and, for buffers of several MiB, asks the kernel to back them
// with 2 MiB pages: with transparent huge pages in "madvise" mode (Debian's default), faulting a
// million-point model in 4 KiB pages costs more than triangulating it. Only a hint: where it is
// not available nothing changes.
template <class T> void reservarGrande(std::vector<T>& v, size_t n)
{
    v.reserve(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kPagina = uintptr_t{2} << 20;
    const size_t bytes = n * sizeof(T);
    if (bytes >= 2 * kPagina) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(v.data());
        const uintptr_t inicio = (base + kPagina - 1) & ~(kPagina - 1);
        const uintptr_t fim = (base + bytes) & ~(kPagina - 1);
        if (fim > inicio) {
            madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE);
        }
    }
#endif
}

} // namespace Terreno
