/*
 * Keeps process-wide switches for the vector loops. Processor support is probed through the
 * compiler's CPU feature test, and each probe result is kept in a function-local static. The AVX2
 * switch, a relaxed atomic, also gates the two AVX-512 checks, so switching it off disables every
 * vector path. The streaming threshold is a separate atomic that can be read and set at any time.
 */
#include "imaging/cpu_paths.h"

#include <atomic>

namespace dirov::imaging {

namespace {

bool processorHasAvx2() {
#if DIROV_HAVE_AVX2_PATHS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool processorHasVbmi() {
#if DIROV_HAVE_AVX2_PATHS
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

std::atomic<bool>& avx2Enabled() {
    // A function-local static, so the probe runs once on first use, and C++ makes that first
    // initialisation thread-safe.
    static std::atomic<bool> enabled{processorHasAvx2()};
    return enabled;
}

}  // namespace

bool Avx2PathsEnabled() { return avx2Enabled().load(std::memory_order_relaxed); }

bool Avx512BwPathsEnabled() {
#if DIROV_HAVE_AVX2_PATHS
    static const bool supported = __builtin_cpu_supports("avx512bw");
#else
    static const bool supported = false;
#endif
    return supported && Avx2PathsEnabled();
}

bool VbmiPathsEnabled() {
    static const bool supported = processorHasVbmi();
    return supported && Avx2PathsEnabled();
}

namespace {

std::atomic<std::size_t>& streamingBytes() {
    // Starts at 16 << 20 bytes, which is 16 MiB.
    static std::atomic<std::size_t> bytes{std::size_t{16} << 20};
    return bytes;
}

}  // namespace

std::size_t StreamingBytes() { return streamingBytes().load(std::memory_order_relaxed); }

void SetStreamingBytes(std::size_t bytes) {
    streamingBytes().store(bytes, std::memory_order_relaxed);
}

void SetAvx2PathsEnabled(bool enabled) {
    // Turning the switch on still needs the processor to have AVX2, so true cannot enable paths
    // the processor lacks.
    avx2Enabled().store(enabled && processorHasAvx2(), std::memory_order_relaxed);
}

}  // namespace dirov::imaging
