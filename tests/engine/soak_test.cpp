/*
 * Runs the engine for ten seconds at extreme settings for each of 16 models and checks that output
 * and internal state stay finite and bounded and that processing allocates nothing. The soak
 * function does the rendering and returns a SoakRun with peaks, an allocation count and one hash
 * per block. The same run, repeated at each available kernel width, must give equal hashes. A
 * separate test compares the lane saturator with its scalar form over random inputs, where small
 * rounding differences are allowed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/saturator_lanes.h"
#include "engine/simd8.h"
#include "engine_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/engine_soak_cases.h"

namespace {

using soak_cases::Excitation;
using soak_cases::fillInput;
using soak_cases::kBlock;
using soak_cases::kCeiling;
using soak_cases::kRate;
using soak_cases::setExtremes;

// Integer division drops the partial block: 480000 / 512 gives 937 blocks, and the two seconds
// below give 187.
constexpr int32_t kSoakBlocks = static_cast<int32_t>(10 * kRate) / kBlock;  // 10 s
constexpr int32_t kExcitationBlocks = static_cast<int32_t>(2 * kRate) / kBlock;  // before freeze turns on

struct SoakRun {
    bool finite = true;
    float outputPeak = 0.0f;
    float lastSecondPeak = 0.0f;
    size_t allocations = 0;
    // One hash per block instead of one for the run, so a mismatch can name the block where it
    // begins.
    std::vector<uint64_t> blockHashes;
};

// Works on the bit patterns, so even 0.0 and -0.0 count as different. The starting hash is a
// parameter, which lets the result of one channel seed the next.
uint64_t hashOf(const std::vector<float>& samples, uint64_t hash) {
    for (float s : samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    return hash;
}

// Ten seconds at 48 kHz in 512-frame blocks; with `freeze`, Freeze goes on after two seconds.
SoakRun soak(ReverbEngine& engine, Excitation excitation, bool freeze, uint32_t seed) {
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    SoakRun run;
    // Sized before the allocation count starts, so storing a hash in the loop does not allocate.
    run.blockHashes.assign(static_cast<size_t>(kSoakBlocks), 0);
    std::mt19937 generator(seed);
    // Counting begins here, after the buffers and the generator exist; from now on the loop itself
    // must not allocate either.
    testing_support::AllocationScope allocations;
    for (int32_t block = 0; block < kSoakBlocks; ++block) {
        if (freeze && block == kExcitationBlocks) {
            engine.freeze = true;
            // Freeze is switched within the counted region, so the coefficient update is held to
            // the same no-allocation rule as the block process.
            engine.updateCoefficients();
        }
        fillInput(excitation, generator, static_cast<int64_t>(block) * kBlock, inL, inR);
        engine.processBlock(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
        float peak = 0.0f;
        for (int32_t i = 0; i < kBlock; ++i) {
            const auto k = static_cast<size_t>(i);
            // Tracked apart from the peak, because std::max compares with less-than and would pass
            // over a NaN without a trace.
            run.finite = run.finite && std::isfinite(outL[k]) && std::isfinite(outR[k]);
            peak = std::max({peak, std::fabs(outL[k]), std::fabs(outR[k])});
        }
        run.outputPeak = std::max(run.outputPeak, peak);
        // The last 48000 / 512 = 93 blocks, rounded down, which is just under a second.
        if (block >= kSoakBlocks - static_cast<int32_t>(kRate) / kBlock) run.lastSecondPeak = std::max(run.lastSecondPeak, peak);
        // The left channel is hashed first and its result seeds the right one, so swapped channels
        // would change the value.
        run.blockHashes[static_cast<size_t>(block)] = hashOf(outR, hashOf(outL, 14695981039346656037ull));
    }
    run.allocations = allocations.count();
    return run;
}

bool allFinite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

template <size_t N>
bool allFinite(const std::array<float, N>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Every state a runaway would show up in first.
void expectStatesFiniteAndBounded(const ReverbEngine& e) {
    const TankLines& t = e.tankLines;
    float tankPeak = 0.0f;
    for (float v : t.memory) tankPeak = std::max(tankPeak, std::fabs(v));
    // One float above the limit is tolerated for rounding. A NaN would not raise tankPeak, so
    // finiteness needs the separate check that follows.
    EXPECT_LE(tankPeak, std::nextafter(soak_cases::kTankLimit, 3.0f)) << "a written tank sample beyond the safety limit";
    EXPECT_TRUE(allFinite(t.memory));
    // The loop takes their addresses in one list, which compiles only while all six have the same
    // type.
    for (const auto* states : {&t.lowState, &t.highState, &t.airState, &t.dcInput, &t.dcOutput, &t.satState}) {
        EXPECT_TRUE(allFinite(*states));
    }
    for (const ModAllpass& ap : e.allpasses) EXPECT_TRUE(allFinite(ap.buffer));
    EXPECT_TRUE(allFinite(e.earlyReflections.inputLeft));
    EXPECT_TRUE(allFinite(e.predelayLeft));
    EXPECT_TRUE(allFinite(e.pitchLeft.buffer));
    for (const Biquad& f : e.eqFilters) EXPECT_TRUE(std::isfinite(f.s1Left) && std::isfinite(f.s2Right));
    EXPECT_TRUE(std::isfinite(e.duckEnvelope) && std::isfinite(e.slowEnvelope) && std::isfinite(e.sideLowState));
}

class Soak : public ::testing::TestWithParam<int32_t> {};

TEST_P(Soak, ExtremeSettingsStayFiniteBoundedAndAllocationFree) {
    const int32_t model = GetParam();
    for (Excitation excitation : {Excitation::Noise, Excitation::Impulses}) {
        for (bool freeze : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "model " << model << ", " << soak_cases::excitationName(excitation)
                                              << (freeze ? ", freeze" : ""));
            // A new engine for each combination, so no tail or frozen state carries over from the
            // previous run.
            auto engine = makeEngine(kRate);
            setExtremes(*engine, model);
            const SoakRun run = soak(*engine, excitation, freeze, 17u + static_cast<uint32_t>(model));
            EXPECT_TRUE(run.finite);
            EXPECT_LE(run.outputPeak, kCeiling + 1e-6f);
            // Rules out a pass by silence: a model that muted itself would meet the finite and
            // ceiling checks too.
            EXPECT_GT(run.lastSecondPeak, 0.0f);  // still ringing (frozen) or still driven
            expectStatesFiniteAndBounded(*engine);
            // The count means something only where the allocation counter is active in the build.
            if (testing_support::AllocationScope::available()) {
                EXPECT_EQ(run.allocations, 0u);
            }
        }
    }
}

// The wider kernels compute the same samples as the SSE2 ones, bit for bit.
TEST_P(Soak, EveryKernelWidthGivesTheSameSamples) {
    // With one level there is nothing to compare.
    if (detectSimdLevel() == SimdLevel::Sse2) GTEST_SKIP() << "only SSE2 on this CPU";
    const int32_t model = GetParam();
    std::vector<uint64_t> reference;
    for (SimdLevel level : availableSimdLevels()) {
        auto engine = makeEngine(kRate);
        engine->simdLevel = level;
        setExtremes(*engine, model);
        // Set after the extremes, so that they cannot overwrite it.
        engine->setEqBandGain(2, 6.0f);  // one band that filters
        const std::vector<uint64_t> hashes = soak(*engine, Excitation::Noise, true, 99u).blockHashes;
        // The SSE2 run supplies the reference, so it has to come first in the list of levels.
        if (level == SimdLevel::Sse2) {
            reference = hashes;
            continue;
        }
        // Both ranges hold kSoakBlocks hashes, so passing only the start of the second one is
        // enough.
        const auto firstDifference = std::mismatch(reference.begin(), reference.end(), hashes.begin());
        EXPECT_TRUE(firstDifference.first == reference.end())
            << simdLevelName(level) << ": first differing block " << (firstDifference.first - reference.begin());
    }
}

// The range excludes its end, so the models are 0 to 15.
INSTANTIATE_TEST_SUITE_P(EveryModel, Soak, ::testing::Range(0, 16));

// The lane saturator against the scalar form over a million input pairs of every size: the
// series lanes are the same operations, the antiderivative lanes come from the lane exp and
// log1p and may differ by an ulp.
uint32_t ulpDistance(float a, float b) {
    int32_t x;
    int32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // Float bits are sign and magnitude, so negative values count the wrong way as integers.
    // Mirroring them puts all floats on one ascending line: -0.0 becomes 0, equal to +0.0, and the
    // smallest negative value becomes -1.
    if (x < 0) x = INT32_MIN - x;
    if (y < 0) y = INT32_MIN - y;
    return static_cast<uint32_t>(x > y ? x - y : y - x);
}

// The target attribute allows AVX2 code in this function alone, and flatten inlines the lane code
// into it. It may run only after the CPU check.
__attribute__((target("avx2"), flatten)) void saturateEight(float* state, const float* x, float drive, float* out) {
    adaaTanhLanes(state, simd::Float8::load(x), drive).store(out);
}

TEST(SaturatorLanes, MatchTheScalarFormAcrossItsRange) {
    const bool avx2 = detectSimdLevel() == SimdLevel::Avx2;
    std::mt19937 generator(5u);
    // Exponents of ten, so magnitudes spread evenly from 0.000001 to about 316 and reach both the
    // series and the large-signal branch.
    std::uniform_real_distribution<float> exponent(-6.0f, 2.5f);
    std::uniform_int_distribution<int> kind(0, 9);
    uint32_t worst = 0;
    int64_t differing = 0;
    for (float drive : {0.05f, 0.3f, 1.0f, 2.8f, 4.0f}) {
        // Each form keeps its own previous inputs, because a call overwrites them; all three start
        // at zero for each drive.
        alignas(32) float state[8] = {};
        alignas(32) float stateWide[8] = {};
        float scalarState[8] = {};
        // 40000 steps of 8 lanes for 5 drives make 1.6 million comparisons.
        for (int step = 0; step < 200000 / 5; ++step) {
            alignas(32) float x[8];
            for (int lane = 0; lane < 8; ++lane) {
                const int k = kind(generator);
                const float magnitude = std::pow(10.0f, exponent(generator));
                // Mostly fresh values of either sign, some nearly repeated ones (the tanh form) and
                // now and then an infinite one.
                if (k == 0) {
                    // A step this small from the previous input makes the divided difference lose
                    // its digits, which forces the fallback form.
                    x[lane] = scalarState[lane] + 1e-6f;
                } else if (k == 1 && step % 97 == 0) {
                    x[lane] = std::numeric_limits<float>::infinity();
                } else {
                    x[lane] = k % 2 == 0 ? magnitude : -magnitude;
                }
            }
            alignas(32) float lanes4[8];
            alignas(32) float lanes8[8];
            adaaTanhLanes(state, simd::Float4::load(x), drive).store(lanes4);
            // The upper four lanes go through a second call with their own half of the state, so
            // both calls together cover the eight scalar channels.
            adaaTanhLanes(state + 4, simd::Float4::load(x + 4), drive).store(lanes4 + 4);
            if (avx2) saturateEight(stateWide, x, drive, lanes8);
            for (int lane = 0; lane < 8; ++lane) {
                // Advances scalarState, which the next step reads when it builds nearly repeated
                // inputs, so the three forms have to stay in step.
                const float expected = adaaTanh(scalarState[lane], x[lane], drive);
                // The state is a copied input, or zero after an infinite one, and involves no
                // rounding, so it must match exactly.
                ASSERT_EQ(state[lane], scalarState[lane]) << "state, lane " << lane;
                const uint32_t d = ulpDistance(lanes4[lane], expected);
                worst = std::max(worst, d);
                differing += d != 0;
                if (avx2) {
                    ASSERT_EQ(lanes8[lane], lanes4[lane]) << "eight lanes differ from four";
                }
            }
        }
    }
    // Rare deviations of up to two ulps from the scalar form are accepted, but four and eight
    // lanes had to agree exactly above, since the kernel width must not change the sound.
    EXPECT_LE(worst, 2u);
    EXPECT_LT(differing, 100);  // of 1.6 million
}

}  // namespace
