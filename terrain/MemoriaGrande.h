#pragma once

// Large buffers of the terrain library: the model build, the index and the grid sampler.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Terreno {

// Memory for the large buffers of the model build, the index and the grid sampler. A fresh page
// costs a fault on its first touch, and on some virtual machines a fault costs over 10 µs for
// each 4 KiB page, more than triangulating the points the page holds: buffers of 256 KiB or
// more are taken in whole 2 MiB pages, aligned, and the kernel is asked to back them with huge
// pages. Only a hint: where huge pages are not available this is ordinary memory.
template <class T> struct AlocadorGrande {
    using value_type = T;
    static constexpr size_t kPagina = size_t{2} << 20;
    static constexpr size_t kMinimo = size_t{256} << 10;

    AlocadorGrande() = default;
    template <class U> AlocadorGrande(const AlocadorGrande<U>&) { }

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMinimo) {
            if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
                return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
            } else {
                return static_cast<T*>(::operator new(bytes));
            }
        }
        const size_t inteiro = (bytes + kPagina - 1) & ~(kPagina - 1);
        void* p = ::operator new(inteiro, std::align_val_t(kPagina));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, inteiro, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) < kMinimo) {
            if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
                ::operator delete(p, std::align_val_t(alignof(T)));
            } else {
                ::operator delete(p);
            }
        } else {
            ::operator delete(p, std::align_val_t(kPagina));
        }
    }

    template <class U> bool operator==(const AlocadorGrande<U>&) const { return true; }
    template <class U> bool operator!=(const AlocadorGrande<U>&) const { return false; }
};

template <class T> using VetorGrande = std::vector<T, AlocadorGrande<T>>;

// Reserves room for n elements of a plain vector (one that leaves the library, such as the
// model's own lists) and, for buffers of several MiB, asks the kernel to back the 2 MiB pages
// inside them with huge pages, as AlocadorGrande does for its own.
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
