#pragma once
// The hot image loops are built twice, for AVX2 and for plain x86-64 (or whatever the target
// is), and pick the AVX2 build at run time where the processor has it. Both give the same
// bytes; tests switch the AVX2 paths off to check that.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define DIROV_HAVE_AVX2_PATHS 1
#define DIROV_TARGET_AVX2 __attribute__((target("avx2")))
// Byte permutes across a whole 64-byte register: a 256-entry table lookup in three
// instructions, which AVX2's 16-entry shuffles cannot match.
#define DIROV_TARGET_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// 16-bit arithmetic on 64-byte registers, which GCC uses only when told to (Clang has no
// such switch in the attribute).
#if defined(__clang__)
#define DIROV_TARGET_AVX512BW __attribute__((target("avx512f,avx512bw")))
#else
#define DIROV_TARGET_AVX512BW __attribute__((target("avx512f,avx512bw,prefer-vector-width=512")))
#endif
#else
#define DIROV_HAVE_AVX2_PATHS 0
#define DIROV_TARGET_AVX2
#define DIROV_TARGET_VBMI
#define DIROV_TARGET_AVX512BW
#endif

#include <cstddef>

namespace dirov::imaging {

// True where the AVX2 loops run: the processor has AVX2 and they are not switched off.
bool Avx2PathsEnabled();
// True where the AVX-512 16-bit loops run: the processor has AVX-512BW and the vector loops
// are not switched off.
bool Avx512BwPathsEnabled();
// True where the AVX-512 byte-permute loops run: the processor has them and the vector loops
// are not switched off.
bool VbmiPathsEnabled();
// Outputs of at least this many bytes are written past the cache by the loops that can: far
// larger than the cache, they would only push out what it holds. Tests lower it to reach
// those loops on small pictures.
std::size_t StreamingBytes();
void SetStreamingBytes(std::size_t bytes);
// Switches the AVX2 and AVX-512 loops off (or back on where the processor has AVX2), for tests.
void SetAvx2PathsEnabled(bool enabled);

}  // namespace dirov::imaging
