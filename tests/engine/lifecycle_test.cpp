/*
 * Follows an engine through construction, preparing for a rate, preparing again and snapping to
 * its targets. The constructor already prepares for 44100 Hz, so some tests inspect a bare engine,
 * while others use makeEngine, which also snaps and would hide starting values that still have to
 * glide. Sizes are checked against the formulas they come from, and rendered noise or silence
 * shows how the buffers behave together. Preparing clears the audio state but keeps the settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/primitives.h"
#include "engine_test_support.h"

namespace {

TEST(Construction, SetsTheDocumentedDefaults) {
    auto engine = std::make_unique<ReverbEngine>();
    EXPECT_EQ(engine->sampleRate.load(), 44100.0f);
    EXPECT_EQ(engine->model.load(), 0);
    EXPECT_EQ(engine->space.load(), 0.45f);
    EXPECT_EQ(engine->decay.load(), 1.0f);
    EXPECT_EQ(engine->predelayMs.load(), 20.0f);
    EXPECT_EQ(engine->mix.load(), 0.35f);
    EXPECT_EQ(engine->width.load(), 1.0f);
    EXPECT_FALSE(engine->freeze.load());
    EXPECT_EQ(engine->hostTempo.load(), 120.0);
    EXPECT_EQ(engine->preLowCutHz.load(), 20.0f);
    EXPECT_EQ(engine->preHighCutHz.load(), 20000.0f);
    EXPECT_TRUE(engine->defaultEqInstalled);
    EXPECT_EQ(engine->eqBandCount.load(), 6);
    // The smoothed values start on the defaults, not at zero: 20 ms at 44100 Hz is 882 samples.
    EXPECT_FLOAT_EQ(engine->smoothedPredelay, 882.0f);
    EXPECT_EQ(engine->smoothedMix, 0.35f);
    EXPECT_EQ(engine->smoothedDistance, 0.25f);
    EXPECT_EQ(engine->smoothedWidth, 1.0f);
    EXPECT_EQ(engine->quietBlocks.load(), 0);
    EXPECT_EQ(engine->inputPeakMeter.load(), 0.0f);
    const float decayFreqs[] = {100.0f, 400.0f, 1500.0f, 5000.0f, 12000.0f};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(engine->decayBandFreq[static_cast<size_t>(b)].load(), decayFreqs[b]);
        EXPECT_EQ(engine->decayBandMult[static_cast<size_t>(b)].load(), 1.0f);
    }
}

TEST(Prepare, SizesTheBuffersAt44100) {
    auto engine = std::make_unique<ReverbEngine>();
    // No prepare call is needed, since the constructor has sized the buffers. The pre-delay holds
    // 64 + 0.5 * 44100 = 22114 samples, the early reflections 96 + 0.38 * 44100 = 16854.
    EXPECT_EQ(engine->predelayLeft.size(), 22114u);
    EXPECT_EQ(engine->predelayRight.size(), 22114u);
    EXPECT_EQ(engine->earlyReflections.inputLeft.size(), 16854u);
    EXPECT_EQ(engine->earlyReflections.lowPassedRight.size(), 16854u);
    // The pitch buffer is 0.15 s long, 6615 samples; the period is half of it and phase B starts
    // half a period after phase A, both truncated.
    EXPECT_EQ(engine->pitchLeft.buffer.size(), 6615u);
    EXPECT_EQ(engine->pitchLeft.period, 3307);
    EXPECT_EQ(engine->pitchRight.phaseB, 1653.0f);
    EXPECT_EQ(engine->pitchRight.phaseA, 0.0f);
    // A tank line gets 2.6 times its base length plus 512: 2623 + 512 = 3135.
    EXPECT_EQ(engine->tankLines.length[0], 512 + static_cast<int32_t>(2.6f * 1009.0f));
    EXPECT_EQ(engine->allpasses[0].buffer.size(), 3u + 24u + 131u);  // ceil(2.4) + 24 + length
    EXPECT_EQ(engine->allpasses[0].baseDelay, 131.0f);
    EXPECT_EQ(engine->allpasses[15].buffer.size(), 2u + 24u + 349u);
}

TEST(Prepare, SizesTheTankAt96000) {
    auto engine = makeEngine(96000.0f);
    // The base length scales with the rate by 96000 / 44100, and 2.6 * 7747.48 + 512 truncates to
    // 20655.
    EXPECT_NEAR(engine->tankBaseLength[15], 7747.48f, 0.01f);
    EXPECT_EQ(engine->tankLines.length[15], 20655);
    int32_t total = 0;
    for (int k = 0; k < kTankLineCount; ++k) {
        // All lines share one memory block end to end, so each offset is the sum of the lengths
        // before it; an overlap would mix two lines.
        EXPECT_EQ(engine->tankLines.offset[k], total);
        total += engine->tankLines.length[k];
    }
    EXPECT_EQ(engine->tankLines.memory.size(), static_cast<size_t>(total));
}

TEST(Prepare, EveryRateGivesFiniteSoundAndRightSizes) {
    for (float rate : {8000.0f, 44100.0f, 96000.0f, 384000.0f}) {
        auto engine = makeEngine(rate);
        EXPECT_EQ(engine->sampleRate.load(), rate);
        EXPECT_EQ(engine->predelayLeft.size(), static_cast<size_t>(64 + static_cast<int32_t>(0.5f * rate)));
        EXPECT_EQ(engine->earlyReflections.inputLeft.size(),
                  static_cast<size_t>(std::max(256, 96 + static_cast<int32_t>(0.38f * rate))));
        EXPECT_EQ(engine->pitchLeft.buffer.size(), static_cast<size_t>(static_cast<int32_t>(0.15f * rate)));
        for (int k = 0; k < kTankLineCount; ++k) {
            EXPECT_GE(engine->tankLines.length[k], 128);
            EXPECT_LE(engine->tankLines.targetDelay[k].load(), static_cast<float>(engine->tankLines.length[k] - 8));
        }
        engine->mix = 1.0f;
        engine->model = 7;  // the shimmer exercises the shifters as well
        // Snapping after the mix change makes the short render fully wet from its first sample.
        engine->snapToTargets();
        const StereoSignal out = render(*engine, noise(static_cast<size_t>(0.08f * rate), 0.9f));
        EXPECT_TRUE(allFinite(out)) << rate;
        EXPECT_GT(peakOf(out), 0.0f) << rate;
    }
}

TEST(Prepare, RatesOutsideTheRangeAreReplacedOrLimited) {
    struct Case {
        float requested;
        float prepared;
    };
    // Below 8000 Hz and for NaN the rate falls back to 44100, while anything above the top,
    // infinity included, is limited to 384000. A rate just too low, such as 7999, is therefore not
    // raised to 8000.
    const Case cases[] = {{7999.0f, 44100.0f}, {0.0f, 44100.0f}, {-48000.0f, 44100.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 44100.0f},
                          {std::numeric_limits<float>::infinity(), 384000.0f}, {1e9f, 384000.0f}};
    for (const Case& c : cases) {
        auto engine = std::make_unique<ReverbEngine>();
        engine->prepare(c.requested);
        EXPECT_EQ(engine->sampleRate.load(), c.prepared) << c.requested;
    }
}

TEST(Prepare, TankStartsAtItsBaseLengthsAndPhases) {
    // makeEngine would not do here, because its snap moves the current delays onto their targets.
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare(48000.0f);
    const float r = 48000.0f / 44100.0f;
    EXPECT_EQ(engine->tankLines.currentDelay[3], 1327.0f * r);
    EXPECT_NE(engine->tankLines.targetDelay[3].load(), engine->tankLines.currentDelay[3]);  // size-scaled
    for (int k = 0; k < kTankLineCount; ++k) {
        const float phase1 = std::fmod(2.3999631f * static_cast<float>(k), kTwoPi);
        EXPECT_EQ(engine->tankLines.phase1[k], phase1);
        EXPECT_EQ(engine->tankLines.phase2[k], std::fmod(1.4142135f * phase1 + 0.7320508f, kTwoPi));
        EXPECT_GE(engine->tankLines.phase2[k], 0.0f);
        EXPECT_LT(engine->tankLines.phase2[k], kTwoPi);
    }
}

TEST(Prepare, AgainClearsTheTailButKeepsSettings) {
    auto engine = makeEngine();
    engine->space = 0.8f;
    engine->setEqBandGain(2, 6.0f);
    const int32_t added = engine->addEqBand(3000.0f, -4.0f, 2.0f);
    ASSERT_GE(added, 0);
    engine->snapToTargets();
    // The output is dropped; the noise only fills the tank and delay buffers so that there is a
    // tail to clear.
    render(*engine, noise(8000, 0.8f));

    engine->prepare(48000.0f);
    EXPECT_EQ(engine->space.load(), 0.8f);
    EXPECT_EQ(engine->eqBandGain(2), 6.0f);
    EXPECT_EQ(engine->eqBandCount.load(), added + 1);
    for (float v : engine->tankLines.memory) ASSERT_EQ(v, 0.0f);
    for (float v : engine->predelayLeft) ASSERT_EQ(v, 0.0f);
    for (const Biquad& f : engine->eqFilters) {
        EXPECT_EQ(f.s1Left, 0.0);
        EXPECT_EQ(f.s2Right, 0.0);
    }
    // Fully wet with silent input, so any leftover in the buffers would reach the output.
    engine->mix = 1.0f;
    engine->snapToTargets();
    const StereoSignal out = render(*engine, StereoSignal(4096));
    EXPECT_EQ(peakOf(out), 0.0f);  // nothing left of the old tail
}

TEST(SnapToTargets, RemovesEveryGlide) {
    auto engine = makeEngine();
    engine->space = 1.0f;
    engine->mix = 0.8f;
    engine->distance = 0.9f;
    engine->width = 1.7f;
    engine->predelayMs = 150.0f;
    // The delay targets depend on space, so they are recomputed before the snap brings the current
    // delays onto them.
    engine->updateCoefficients();
    engine->snapToTargets();
    EXPECT_FLOAT_EQ(engine->smoothedPredelay, 0.15f * 48000.0f);
    EXPECT_EQ(engine->smoothedMix, 0.8f);
    EXPECT_EQ(engine->smoothedDistance, 0.9f);
    EXPECT_EQ(engine->smoothedWidth, 1.7f);
    for (int k = 0; k < kTankLineCount; ++k) {
        EXPECT_EQ(engine->tankLines.currentDelay[k], engine->tankLines.targetDelay[k].load());
    }
    // The first block after the snap moves nothing that glides.
    render(*engine, noise(256, 0.5f));
    EXPECT_FLOAT_EQ(engine->smoothedPredelay, 7200.0f);
    EXPECT_FLOAT_EQ(engine->smoothedMix, 0.8f);
    for (int k = 0; k < kTankLineCount; ++k) {
        EXPECT_FLOAT_EQ(engine->tankLines.currentDelay[k], engine->tankLines.targetDelay[k].load());
    }
}

}  // namespace
