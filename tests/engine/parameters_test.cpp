/*
 * Drives a default-constructed ReverbEngine through its setters, without rendering audio, and
 * reads back the stored fields and the coefficients derived from them. Finite values are expected
 * to be limited to the range of their parameter, while non-finite values and band indices out of
 * range must leave the stored state alone. Setters that shape the sound must also refresh the
 * derived tank and filter values before they return. The last test writes the fields directly and
 * checks the pre-delay computed from them.
 */
#include "engine/reverb_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ParametersTest : public ::testing::Test {
protected:
    std::unique_ptr<ReverbEngine> engine = std::make_unique<ReverbEngine>();
    // Bound to *engine in its initialiser, so engine has to stay declared first: members are
    // initialised in declaration order.
    ReverbEngine& e = *engine;
};

struct SetterCase {
    const char* name;
    void (*set)(ReverbEngine&, float);
    float (*get)(const ReverbEngine&);
    float lo, hi;
};

// Expands to two initialisers, which fill set and get of a SetterCase. The lambdas capture
// nothing, so they convert to plain function pointers.
#define SETTER(setter, field) \
    [](ReverbEngine& engine, float v) { engine.setter(v); }, [](const ReverbEngine& engine) { return engine.field.load(); }

TEST_F(ParametersTest, SettersLimitAndRejectNonFiniteValues) {
    const SetterCase cases[] = {
        {"space", SETTER(setSpace, space), 0, 1},
        {"decay", SETTER(setDecay, decay), 0.35f, 1.65f},
        {"predelay", SETTER(setPredelayMs, predelayMs), 0, 500},
        {"bright", SETTER(setBright, bright), 0, 1},
        {"character", SETTER(setCharacter, character), 0, 1},
        {"distance", SETTER(setDistance, distance), 0, 1},
        {"thickness", SETTER(setThickness, thickness), 0, 1},
        {"duck", SETTER(setDuck, duck), 0, 1},
        {"width", SETTER(setWidth, width), 0, 2},
        {"mix", SETTER(setMix, mix), 0, 1},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(e, -1000.0f);
        EXPECT_EQ(c.get(e), c.lo);
        c.set(e, 1000.0f);
        EXPECT_EQ(c.get(e), c.hi);
        // The midpoint, for instance (0.35 + 1.65) / 2 = 1 for decay, must be stored unchanged. It
        // then serves as the value that the non-finite calls below may not disturb.
        const float inside = (c.lo + c.hi) / 2.0f;
        c.set(e, inside);
        EXPECT_EQ(c.get(e), inside);
        // Infinity has to be rejected, not limited: a plain clamp would store hi or lo here and
        // fail.
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            c.set(e, bad);
            EXPECT_EQ(c.get(e), inside);
        }
    }
}

TEST_F(ParametersTest, SoundShapingSettersRerunTheCoefficientUpdate) {
    const float before = e.tankLines.targetDelay[0];
    e.setSpace(0.9f);
    EXPECT_GT(e.tankLines.targetDelay[0], before);

    const float midBefore = e.tankLines.midGain[3];
    e.setDecay(0.4f);
    EXPECT_LT(e.tankLines.midGain[3], midBefore);

    const double b0Before = e.eqFilters[2].b0;
    e.setEqBandGain(2, 9.0f);
    EXPECT_NE(e.eqFilters[2].b0, b0Before);

    // Distance is smoothed by the block process; no update needed.
    const float gainBefore = e.outputGainComp;
    e.setDistance(0.9f);
    EXPECT_EQ(e.outputGainComp, gainBefore);
}

TEST_F(ParametersTest, MixIsHeldWhileLocked) {
    e.setMix(0.2f);
    e.lockMix = true;
    e.setMix(0.9f);
    EXPECT_EQ(e.mix, 0.2f);
    e.lockMix = false;
    e.setMix(0.9f);
    EXPECT_EQ(e.mix, 0.9f);
}

TEST_F(ParametersTest, BandSettersLimitAndIgnoreBadIndices) {
    e.setEqBandGain(3, 40.0f);
    e.setEqBandFrequency(3, 5.0f);
    e.setEqBandQ(3, 50.0f);
    EXPECT_EQ(e.eqBandGain(3), 18.0f);
    EXPECT_EQ(e.eqBandFrequency(3), 20.0f);
    EXPECT_EQ(e.eqBandQ(3), 10.0f);
    e.setEqBandQ(3, 0.0f);
    EXPECT_EQ(e.eqBandQ(3), 0.2f);

    e.setDecayBandMultiplier(2, 9.0f);
    e.setDecayBandFrequency(2, 50000.0f);
    EXPECT_EQ(e.decayBandMultiplier(2), 4.0f);
    EXPECT_EQ(e.decayBandFrequency(2), 20000.0f);
    e.setDecayBandMultiplier(2, 0.0f);
    EXPECT_EQ(e.decayBandMultiplier(2), 0.25f);

    // -1 and 24 lie just outside the band slots, 1 << 30 far outside. Reads there return neutral
    // defaults instead of touching memory.
    for (int32_t bad : {-1, 24, 1 << 30}) {
        e.setEqBandGain(bad, 5.0f);
        e.setEqBandType(bad, 3);
        EXPECT_EQ(e.eqBandGain(bad), 0.0f);
        EXPECT_EQ(e.eqBandFrequency(bad), 1000.0f);
        EXPECT_EQ(e.eqBandQ(bad), 1.0f);
        EXPECT_EQ(e.eqBandType(bad), 0);
    }
    for (int32_t bad : {-1, 5}) {
        e.setDecayBandMultiplier(bad, 3.0f);
        EXPECT_EQ(e.decayBandMultiplier(bad), 1.0f);
        EXPECT_EQ(e.decayBandFrequency(bad), 1000.0f);
    }
    // 3.0 is within the multiplier's limits, so a write that strayed into a real band would show
    // up here as exactly 3.0.
    for (int band = 0; band < kDecayBandCount; ++band) {
        EXPECT_NE(e.decayBandMultiplier(band), 3.0f);
    }
}

TEST_F(ParametersTest, EffectivePredelayFollowsTheHostTempoWhenSynced) {
    struct Case {
        int32_t preSync;
        double tempo;
        float expectedMs;
    };
    // Synced times are fractions of a beat of 60000 / tempo ms. At 140 BPM a beat is 428.57 ms and
    // a dotted 1/16 is 3/8 of it, 160.71 ms; at 350 BPM preSync 6 gives one whole beat, 171.43 ms.
    const Case cases[] = {
        {0, 120.0, 37.0f},   // not synced: the stored time
        {4, 120.0, 250.0f},  // 1/8 at 120 BPM
        {4, 30.0, 500.0f},   // 1000 ms, limited
        {4, 10.0, 250.0f},   // implausible tempo counts as 120
        {4, NAN, 250.0f},
        {1, 120.0, 62.5f},   // 1/32
        {3, 140.0, 160.714279f},  // dotted 1/16
        {6, 350.0, 171.428574f},
        {9, 120.0, 500.0f},  // beyond 1/4 counts as 1/4
    };
    // No synced case yields 37 ms, so falling back to the stored time by mistake would be visible.
    e.predelayMs = 37.0f;
    for (const Case& c : cases) {
        e.preSync = c.preSync;
        e.hostTempo = c.tempo;
        EXPECT_FLOAT_EQ(e.effectivePredelayMs(), c.expectedMs) << c.preSync << " @ " << c.tempo;
    }
}

} // namespace
