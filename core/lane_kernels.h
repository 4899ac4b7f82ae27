#pragma once
// Kernels written once for any register width and compiled for AVX-512, AVX2 and the plain
// x86-64 registers, the widest the processor has chosen at run time. Every lane does the same
// operations in the same order whatever the width, so the bits do not depend on the choice:
// sums run across independent elements, never reassociated within one.
#include <cstddef>
#include <cstring>

// The AVX-512 code could fuse a multiply and an add into one rounding; the sums must round as
// the plain loops do, so nothing is contracted here, nor in the code that includes it after
// DIROV_LANES_BEGIN.
#if defined(__GNUC__) && !defined(__clang__)
#define DIROV_LANES_BEGIN _Pragma("GCC push_options") _Pragma("GCC optimize(\"fp-contract=off\")")
#define DIROV_LANES_END _Pragma("GCC pop_options")
#else
#define DIROV_LANES_BEGIN
#define DIROV_LANES_END
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DIROV_LANES_TARGET(isa) __attribute__((target(isa)))
#define DIROV_LANES_X86 1
#else
#define DIROV_LANES_TARGET(isa)
#endif

// name(params) runs the kernel name##Of<V> for the widest registers at hand. Use it inside an
// unnamed namespace, between DIROV_LANES_BEGIN and DIROV_LANES_END.
#define DIROV_LANES_DISPATCHED(name, params, args)                                             \
    DIROV_LANES_TARGET("avx512f") void name##Wide params { name##Of<::dirov::core::V8> args; } \
    DIROV_LANES_TARGET("avx2") void name##Mid params { name##Of<::dirov::core::V4> args; }     \
    void name##Narrow params { name##Of<::dirov::core::V2> args; }                             \
    void name params {                                                                         \
        switch (::dirov::core::VectorIsa()) {                                                  \
            case ::dirov::core::Isa::Avx512:                                                   \
                name##Wide args;                                                               \
                return;                                                                        \
            case ::dirov::core::Isa::Avx2:                                                     \
                name##Mid args;                                                                \
                return;                                                                        \
            case ::dirov::core::Isa::Plain:                                                    \
                name##Narrow args;                                                             \
                return;                                                                        \
        }                                                                                      \
    }

namespace dirov::core {

DIROV_LANES_BEGIN

typedef double V8 __attribute__((vector_size(64)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V2 __attribute__((vector_size(16)));

template <class V>
constexpr std::size_t kWidth = sizeof(V) / sizeof(double);

// By reference: a vector passed by value changes the calling convention by target.
template <class V>
[[gnu::always_inline]] inline void load(V& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline void store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

enum class Isa { Plain, Avx2, Avx512 };

inline Isa VectorIsa() {
#ifdef DIROV_LANES_X86
    static const Isa isa = __builtin_cpu_supports("avx512f") ? Isa::Avx512
                           : __builtin_cpu_supports("avx2")  ? Isa::Avx2
                                                             : Isa::Plain;
    return isa;
#else
    return Isa::Plain;
#endif
}

// Adds sum_k a[k][i] b[k][j] to g(i, j) for the rows i of [firstRow, lastRow) (a multiple of
// four apart) and the columns j >= i rounded down to a multiple of eight, for count rows of a
// and b, all with a stride s (a multiple of eight, zero padded; g is s x s). Four rows by two
// registers of columns of g are held in registers while the points are summed into them in
// order, so every element sums k = 1..M in order and rounds as the plain per-point loop does.
template <class V>
[[gnu::always_inline]] inline void AccumulateProductsOf(const double* a, const double* b,
                                                        std::size_t count, std::size_t firstRow,
                                                        std::size_t lastRow, std::size_t s,
                                                        double* g) {
    constexpr std::size_t W = kWidth<V>;
    for (std::size_t i = firstRow; i < lastRow; i += 4) {
        double* g0 = g + i * s;
        double* g1 = g0 + s;
        double* g2 = g1 + s;
        double* g3 = g2 + s;
        std::size_t j = i / 8 * 8;
        for (; j + 2 * W <= s; j += 2 * W) {
            V c00, c01, c10, c11, c20, c21, c30, c31, x0, x1;
            load(c00, g0 + j), load(c01, g0 + j + W), load(c10, g1 + j), load(c11, g1 + j + W);
            load(c20, g2 + j), load(c21, g2 + j + W), load(c30, g3 + j), load(c31, g3 + j + W);
            const double* ak = a + i;
            const double* bk = b + j;
            for (std::size_t k = 0; k < count; ++k, ak += s, bk += s) {
                load(x0, bk);
                load(x1, bk + W);
                const double a0 = ak[0], a1 = ak[1], a2 = ak[2], a3 = ak[3];
                c00 += a0 * x0, c01 += a0 * x1, c10 += a1 * x0, c11 += a1 * x1;
                c20 += a2 * x0, c21 += a2 * x1, c30 += a3 * x0, c31 += a3 * x1;
            }
            store(g0 + j, c00), store(g0 + j + W, c01), store(g1 + j, c10), store(g1 + j + W, c11);
            store(g2 + j, c20), store(g2 + j + W, c21), store(g3 + j, c30), store(g3 + j + W, c31);
        }
        for (; j < s; j += W) {
            V c0, c1, c2, c3, x0;
            load(c0, g0 + j), load(c1, g1 + j), load(c2, g2 + j), load(c3, g3 + j);
            const double* ak = a + i;
            const double* bk = b + j;
            for (std::size_t k = 0; k < count; ++k, ak += s, bk += s) {
                load(x0, bk);
                c0 += ak[0] * x0, c1 += ak[1] * x0, c2 += ak[2] * x0, c3 += ak[3] * x0;
            }
            store(g0 + j, c0), store(g1 + j, c1), store(g2 + j, c2), store(g3 + j, c3);
        }
    }
}

DIROV_LANES_END

}  // namespace dirov::core
