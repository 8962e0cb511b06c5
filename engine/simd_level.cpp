/*
 * Asks the CPU for its widest usable instruction set and lets an environment variable lower that
 * choice but never raise it. The default is worked out during static initialization by passing the
 * detected level through the name lookup, so later callers only read a constant.
 */
#include "engine/simd_level.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr SimdLevel kLevels[] = {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512};

// NIMBRA_SIMD, read once when the library loads: no engine exists before then.
const SimdLevel kDefaultLevel = simdLevelNamed(std::getenv("NIMBRA_SIMD"), detectSimdLevel());

}  // namespace

SimdLevel detectSimdLevel() {
    // The feature queries need this first when they run from a static initializer, as for
    // kDefaultLevel.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw")) {
        return SimdLevel::Avx512;
    }
    return __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
}

SimdLevel simdLevelNamed(const char* name, SimdLevel widest) {
    if (name == nullptr) return widest;
    for (SimdLevel level : kLevels) {
        // The enum runs narrowest first, so the smaller value wins: "avx512" on an Avx2 CPU gives
        // Avx2.
        if (std::strcmp(name, simdLevelName(level)) == 0) return level < widest ? level : widest;
    }
    return widest;
}

SimdLevel defaultSimdLevel() { return kDefaultLevel; }

const char* simdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Avx512: return "avx512";
        case SimdLevel::Avx2: return "avx2";
        case SimdLevel::Sse2: break;
    }
    return "sse2";
}
