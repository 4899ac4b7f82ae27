#pragma once
// The hot image loops are built twice, for AVX2 and for plain x86-64 (or whatever the target
// is), and pick the AVX2 build at run time where the processor has it. Both give the same
// bytes; tests switch the AVX2 paths off to check that.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define DIROV_HAVE_AVX2_PATHS 1
#define DIROV_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define DIROV_HAVE_AVX2_PATHS 0
#define DIROV_TARGET_AVX2
#endif

namespace dirov::imaging {

// True where the AVX2 loops run: the processor has AVX2 and they are not switched off.
bool Avx2PathsEnabled();
// Switches the AVX2 loops off (or back on where the processor has AVX2), for tests.
void SetAvx2PathsEnabled(bool enabled);

}  // namespace dirov::imaging
