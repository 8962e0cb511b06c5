/*
 * Checks how a requested level name and the widest level of the CPU combine into the level used,
 * with the detected CPU as a parameter so that each case runs on any machine.
 */
#include <gtest/gtest.h>

#include "engine/simd_level.h"

namespace {

TEST(SimdLevel, NamedLevelsFallBackToTheWidestTheCpuHas) {
    struct Case {
        const char* name;
        SimdLevel widest;
        SimdLevel expected;
    };
    // A known name can only lower the level; unset, unknown or misspelt names give the widest one.
    const Case cases[] = {
        {"sse2", SimdLevel::Avx2, SimdLevel::Sse2},   {"avx2", SimdLevel::Avx2, SimdLevel::Avx2},
        {"avx2", SimdLevel::Sse2, SimdLevel::Sse2},   {nullptr, SimdLevel::Avx2, SimdLevel::Avx2},
        {"", SimdLevel::Sse2, SimdLevel::Sse2},       {"AVX2 ", SimdLevel::Avx2, SimdLevel::Avx2},
        {"neon", SimdLevel::Sse2, SimdLevel::Sse2},   {"avx512", SimdLevel::Avx512, SimdLevel::Avx512},
        {"avx512", SimdLevel::Avx2, SimdLevel::Avx2}, {"avx2", SimdLevel::Avx512, SimdLevel::Avx2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simdLevelNamed(c.name, c.widest), c.expected) << (c.name ? c.name : "(unset)");
    }
    EXPECT_LE(defaultSimdLevel(), detectSimdLevel());
}

}  // namespace
