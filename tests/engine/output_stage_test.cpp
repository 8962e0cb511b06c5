/*
 * Checks the end of the signal path: the level detector with its ducking, the stereo width, the
 * wet shaping with the equalizer, the final mix and the output ceiling. Tests that depend on block
 * constants set parameters, call refresh and then run the stage functions sample by sample. The
 * stages keep state in the engine, such as the duck envelope and the low-passed side, so some
 * tests settle it with a long input and others write it directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/block_process.h"
#include "engine/primitives.h"
#include "engine_test_support.h"

namespace {

class OutputStage : public ::testing::Test {
protected:
    void SetUp() override { engine = makeEngine(48000.0f); }

    void refresh() { computeBlockConstants(*engine, 0, engine->freeze.load(), constants); }

    // Feeds a constant level, one second long by default, and returns the gains of the last
    // sample, when the envelopes have settled. The envelopes live in the engine, so a second call
    // starts where the first ended.
    DetectorGains steadyGains(float level, int samples = 48000) {
        refresh();
        DetectorGains gains;
        for (int i = 0; i < samples; ++i) gains = runDetector(*engine, constants, {level, level});
        return gains;
    }

    std::unique_ptr<ReverbEngine> engine;
    BlockConstants constants;
};

TEST_F(OutputStage, FullDuckOnSteadyFullScaleInput) {
    engine->duck = 1.0f;
    const DetectorGains gains = steadyGains(1.0f);
    // A steady input has no transient: the level is 0.65 of the rectified input.
    EXPECT_NEAR(engine->duckEnvelope, 0.65f, 1e-4f);
    // With the envelope at 0.65 the gain is 1 / (0.65 * 3.1 + 1), about 0.332. Early reflections
    // take only 35 percent of that reduction: 1 - 0.35 * 0.668, about 0.766.
    EXPECT_NEAR(gains.duckGain, 1.0f / (0.65f * 3.1f + 1.0f), 1e-4f);
    EXPECT_GE(gains.duckGain, 0.12f);
    EXPECT_FLOAT_EQ(gains.erDuck, 1.0f - 0.35f * (1.0f - gains.duckGain));
    EXPECT_NEAR(gains.transientGain, 1.0f, 1e-3f);

    // At level 100 the formula alone would give about 0.005, so the floor of 0.12 takes over.
    const DetectorGains loud = steadyGains(100.0f);  // the limits bind
    EXPECT_EQ(loud.duckGain, 0.12f);
    EXPECT_FLOAT_EQ(loud.erDuck, 1.0f - 0.35f * 0.88f);
}

TEST_F(OutputStage, TransientsSoftenTheTankInjectionEvenWithoutDucking) {
    refresh();
    float lowest = 1.0f;
    // The dip is brief, so the lowest gain over the run is kept rather than the last one.
    for (int i = 0; i < 2000; ++i) {
        const float x = i < 1000 ? 0.0f : 1.0f;  // a sudden onset
        lowest = std::min(lowest, runDetector(*engine, constants, {x, x}).transientGain);
    }
    EXPECT_LT(lowest, 0.99f);
    EXPECT_GE(lowest, 0.68f);
}

TEST_F(OutputStage, FreezeDisablesDuckingAndTransientSoftening) {
    engine->duck = 1.0f;
    engine->freeze = true;
    refresh();
    // A square wave that switches every 500 samples keeps producing onsets, which would move the
    // gains if freeze did not hold them at 1.
    for (int i = 0; i < 4000; ++i) {
        const float x = (i / 500) % 2 == 0 ? 0.0f : 1.0f;
        const DetectorGains gains = runDetector(*engine, constants, {x, x});
        ASSERT_EQ(gains.duckGain, 1.0f);
        ASSERT_EQ(gains.transientGain, 1.0f);
        ASSERT_EQ(gains.erDuck, 1.0f);
    }
}

TEST_F(OutputStage, WidthShapesTheSide) {
    struct Case {
        float width;
        float lowSideFactor;   // side at steady low frequencies
        float highSideFactor;  // side with the low band at rest
        float midFactor;
    };
    // At width 2 the high band of the side is raised by 1.24, and mid and side are divided by n,
    // about 1.126, so that their squared factors again sum to 2 as at width 1.
    const float n = std::sqrt((1.24f * 1.24f + 1.0f) / 2.0f);
    const Case cases[] = {{0.0f, 0.0f, 0.0f, 1.0f},
                          {1.0f, 0.82f, 1.0f, 1.0f},
                          {2.0f, 0.96f / n, 1.24f / n, 1.0f / n}};
    for (const Case& c : cases) {
        engine->width = c.width;
        engine->smoothedWidth = c.width;
        refresh();
        // Low band: the side low-pass has settled on the side value.
        engine->sideLowState = 0.2f;
        // The whole side counts as low band here. At width 1 that gives 0.5 - 0.82 * 0.2 = 0.336
        // on the left and 0.664 on the right.
        StereoSample out = applyWidth(*engine, constants, {0.3f, 0.7f});  // mid 0.5, side 0.2
        EXPECT_NEAR(out.left, c.midFactor * 0.5f - c.lowSideFactor * 0.2f, 1e-6f) << c.width;
        EXPECT_NEAR(out.right, c.midFactor * 0.5f + c.lowSideFactor * 0.2f, 1e-6f) << c.width;
        // High band: a side change of one sample leaves the low-pass nearly at rest.
        engine->sideLowState = 0.0f;
        out = applyWidth(*engine, constants, {-0.2f, 0.2f});
        // After one sample the low-pass holds only its coefficient times 0.2; the rest is high
        // band. Mid is zero, so right minus left is twice the side.
        const float low = 0.2f * constants.sideLowPass;
        EXPECT_NEAR(out.right - out.left, 2.0f * (c.highSideFactor * (0.2f - low) + c.lowSideFactor * low), 1e-6f) << c.width;
    }
}

TEST_F(OutputStage, VeryNarrowWidthIsExactlyMono) {
    engine->width = 1e-5f;
    engine->smoothedWidth = 0.5f;  // still gliding: ignored below the threshold
    refresh();
    const StereoSample out = applyWidth(*engine, constants, {0.1f, 0.9f});
    EXPECT_EQ(out.left, out.right);
}

TEST(OutputCeiling, LimitsSoftlyAndKeepsTheSign) {
    EXPECT_EQ(outputCeiling(0.88f), 0.88f);
    EXPECT_EQ(outputCeiling(-0.5f), -0.5f);
    EXPECT_NEAR(outputCeiling(2.0f), 0.995f, 1e-6f);
    EXPECT_NEAR(outputCeiling(-2.0f), -0.995f, 1e-6f);
    // Above 0.88 the excess passes through softClip into the remaining 0.115 up to 0.995.
    EXPECT_FLOAT_EQ(outputCeiling(0.9f), 0.88f + 0.115f * softClip(0.02f * 8.69f));
    for (float x = 0.88f; x < 4.0f; x += 0.001f) ASSERT_LE(outputCeiling(x), 0.995f + 1e-6f) << x;
    EXPECT_EQ(outputCeiling(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(outputCeiling(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST_F(OutputStage, MixIsEqualPowerBetweenItsEnds) {
    struct Case {
        float mix;
        float wetGain;
        float dryGain;
    };
    // Mixes within 0.00001 of either end count as that end, so the other signal drops out
    // completely.
    const Case cases[] = {{0.0f, 0.0f, 1.0f},
                          {1e-5f, 0.0f, 1.0f},
                          {0.5f, fastSin(kPi / 4.0f), fastSin(kHalfPi - kPi / 4.0f)},
                          {0.99999f, 1.0f, 0.0f},
                          {1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        // The inputs are small enough that the mix stays below 0.88, so the ceiling leaves the
        // sums unchanged.
        engine->smoothedMix = c.mix;
        const StereoSample out = mixAndLimit(*engine, {0.5f, -0.25f}, {0.25f, 0.5f});
        EXPECT_FLOAT_EQ(out.left, c.wetGain * 0.5f + c.dryGain * 0.25f) << c.mix;
        EXPECT_FLOAT_EQ(out.right, c.wetGain * -0.25f + c.dryGain * 0.5f) << c.mix;
    }
    const float g = fastSin(kPi / 4.0f);
    EXPECT_NEAR(2.0f * g * g, 1.0f, 2e-3f);  // equal power in the middle
}

TEST_F(OutputStage, PostEqRunsOnlyEnabledActiveBands) {
    engine->setEqBandGain(1, 12.0f);
    engine->updateCoefficients();
    refresh();
    // A flat but enabled band still takes a slot, so all six are listed.
    ASSERT_EQ(constants.eqSlotCount, 6);
    engine->eqBands[1].enabled = false;
    engine->eqBands[10].enabled = true;  // outside the active count: never processed
    engine->eqFilters[10].b0 = 100.0;
    refresh();
    EXPECT_EQ(constants.eqSlotCount, 5);
    for (int32_t n = 0; n < constants.eqSlotCount; ++n) EXPECT_NE(constants.eqSlots[static_cast<size_t>(n)], 1);
    float reads[kAllpassCount] = {};
    // Only the early reflections carry signal, so the output is their input times the distance,
    // model and level gains.
    const StereoSample wet = shapeWet(*engine, constants, {}, {0.5f, 0.5f}, DetectorGains{}, reads);
    const float early = (1.0f - 0.65f * engine->smoothedDistance) * engine->modelErGain.load() * engine->erLevel.load();
    EXPECT_NEAR(wet.left, early * 0.5f, 1e-6f);  // the remaining bands are flat
}

}  // namespace
