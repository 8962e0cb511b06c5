/*
 * Checks what happens to the input on its way in: the pre-delay with its echo, the two input
 * filters and the early reflections. The pre-delay and filter tests set parameters, derive the
 * block constants from them and then feed single samples; the constants are a snapshot, so a
 * changed parameter needs them computed again. The reflection tests configure the tap layout
 * directly and need no block constants.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/block_process.h"
#include "engine_test_support.h"

namespace {

// Drives the pre-delay stage sample by sample, as the block process does after smoothing.
class Predelay : public ::testing::Test {
protected:
    // The parameters are set before the snap, so the smoothed delay starts on its target and no
    // glide blurs the echo times. At 48000 Hz, 100 ms gives 100 * 0.001 * 48000 = 4800 samples.
    void configure(float predelayMs, float preEcho) {
        engine = makeEngine(48000.0f);
        engine->predelayMs = predelayMs;
        engine->preEcho = preEcho;
        engine->snapToTargets();
        const auto target = static_cast<int32_t>(engine->effectivePredelayMs() * 0.001f * 48000.0f);
        computeBlockConstants(*engine, target, false, constants);
    }

    // Sends one impulse, inverted on the right, and keeps only the left output. The delay buffers
    // carry over in the engine, so each caller configures a new one first.
    std::vector<float> delayedImpulse(size_t frames) {
        std::vector<float> out(frames);
        for (size_t i = 0; i < frames; ++i) {
            const float x = i == 0 ? 1.0f : 0.0f;
            out[i] = runPredelay(*engine, constants, {x, -x}).left;
        }
        return out;
    }

    std::unique_ptr<ReverbEngine> engine;
    BlockConstants constants;
};

TEST_F(Predelay, DelaysByWholeSamples) {
    configure(100.0f, 0.0f);
    ASSERT_EQ(engine->smoothedPredelay, 4800.0f);
    const std::vector<float> out = delayedImpulse(6000);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i == 4800 ? 1.0f : 0.0f) << i;
}

TEST_F(Predelay, ZeroDelayPassesTheInputAndKeepsTheEchoOff) {
    // The echo is turned up, yet with a delay below one sample the stage must return the input bit
    // for bit and leave the echo filters untouched.
    configure(0.0f, 0.7f);
    ASSERT_LT(engine->smoothedPredelay, 1.0f);
    for (int i = 0; i < 10000; ++i) {
        const float x = std::sin(0.01f * static_cast<float>(i));
        const StereoSample out = runPredelay(*engine, constants, {x, 0.5f * x});
        ASSERT_EQ(out.left, x);
        ASSERT_EQ(out.right, 0.5f * x);
    }
    EXPECT_EQ(engine->preEchoLowPassState[0], 0.0f);  // the echo filters never ran
}

TEST_F(Predelay, PreEchoReturnsOncePerPeriodShapedAndLimited) {
    configure(100.0f, 0.7f);
    const std::vector<float> out = delayedImpulse(5 * 4800 + 200);
    double previous = 1e9;
    for (int pass = 2; pass <= 5; ++pass) {
        double energy = 0.0;
        float peak = 0.0f;
        // The echo filters smear each return, so energy is summed over 200 samples around it: for
        // echo 2, due at 9600, from 9500 to 9699.
        for (size_t i = static_cast<size_t>((pass - 1) * 4800 + 4700); i < static_cast<size_t>(pass * 4800 + 100); ++i) {
            energy += double(out[i]) * out[i];
            peak = std::max(peak, std::fabs(out[i]));
        }
        EXPECT_GT(energy, 0.0) << "echo " << pass;
        EXPECT_LT(energy, previous) << "echo " << pass;
        EXPECT_LE(peak, 1.0f);
        previous = energy;
    }
    for (size_t i = 4801; i < 9500; ++i) ASSERT_EQ(out[i], 0.0f) << i;  // nothing between the echoes
}

TEST(InputFilters, AreBypassedAtTheirOuterLimits) {
    auto engine = makeEngine();
    engine->preLowCutHz = 20.0f;
    engine->preHighCutHz = 20000.0f;
    engine->updateCoefficients();
    BlockConstants constants;
    computeBlockConstants(*engine, 0, false, constants);
    EXPECT_FALSE(constants.highPassOn);
    EXPECT_FALSE(constants.lowPassOn);
    const StereoSample out = filterInput(*engine, constants, {0.3f, -0.6f});
    EXPECT_EQ(out.left, 0.3f);
    EXPECT_EQ(out.right, -0.6f);
    // A bypassed filter is skipped, not run flat, so its state stays zero.
    EXPECT_EQ(engine->preHighPass.s1Left, 0.0);
    EXPECT_EQ(engine->preLowPass.s1Right, 0.0);

    engine->preLowCutHz = 200.0f;
    engine->preHighCutHz = 5000.0f;
    engine->updateCoefficients();
    computeBlockConstants(*engine, 0, false, constants);
    EXPECT_TRUE(constants.highPassOn);
    EXPECT_TRUE(constants.lowPassOn);
    double sum = 0.0;
    for (int i = 0; i < 48000; ++i) sum += filterInput(*engine, constants, {1.0f, 1.0f}).left;
    EXPECT_LT(std::fabs(sum), 50.0);  // the high-pass removes the DC
}

TEST(EarlyReflections, TapLayoutFollowsRateSizeAndPattern) {
    auto engine = makeEngine(44100.0f);
    engine->configureEarlyReflections(44100.0f, 1.0f, 0.7f, 0);
    const EarlyReflections& er = engine->earlyReflections;
    // Delays are truncated to whole samples: 44.1 * 4.6 = 202.86 gives 202, and the cross offset
    // of 21.3 gives 21.
    EXPECT_EQ(er.delayA[0].load(), 202);  // 44.1 * 4.6
    EXPECT_EQ(er.delayB[0].load(), 167);  // 44.1 * 3.8
    EXPECT_EQ(er.delayBCross[0].load(), 167 + 21);  // + 0.78 * 0.62 * 44.1
    EXPECT_EQ(er.delayACross[7].load(), er.delayA[7].load() + 4);
    const float w = kTwoPi * 10500.0f / 44100.0f;
    EXPECT_FLOAT_EQ(er.outCoef.load(), w / (1.0f + w));

    // 1.85 and 6 are the upper limits of size and pattern, so the later call with 2.2 and 9 must
    // give the same layout.
    engine->configureEarlyReflections(44100.0f, 1.85f, 0.7f, 6);
    const int32_t at185 = er.delayA[7].load();
    engine->configureEarlyReflections(44100.0f, 2.2f, 0.7f, 9);  // size and pattern limited
    EXPECT_EQ(er.pattern.load(), 6);
    EXPECT_EQ(er.delayA[7].load(), at185);
    EXPECT_EQ(at185, static_cast<int32_t>(44.1f * 162.1f * 1.85f));
    // A size of 0.1 is raised to 0.35: 44.1 * 2.1 * 0.35 = 32.4, so 32 samples.
    engine->configureEarlyReflections(44100.0f, 0.1f, 0.7f, 1);
    EXPECT_EQ(er.delayA[0].load(), static_cast<int32_t>(44.1f * 2.1f * 0.35f));
}

TEST(EarlyReflections, NegativeTapsReflectInverted) {
    auto engine = makeEngine(44100.0f);
    engine->configureEarlyReflections(44100.0f, 1.0f, 1.0f, 0);
    EarlyReflections& er = engine->earlyReflections;
    er.outCoef = 0.92f;  // a nearly transparent output filter keeps the taps apart
    std::vector<float> left(2500);
    // The impulse enters on the left only, at sample 0, so the index of a spike in the output is
    // the delay of its tap.
    for (size_t i = 0; i < left.size(); ++i) left[i] = er.process(i == 0 ? 1.0f : 0.0f, 0.0f).left;
    // Left taps (negative pan) read delayB: taps 0 and 6 are positive, 2 and 4 negative.
    EXPECT_GT(left[static_cast<size_t>(er.delayB[0].load())], 0.0f);
    EXPECT_LT(left[static_cast<size_t>(er.delayB[2].load())], 0.0f);
    EXPECT_LT(left[static_cast<size_t>(er.delayB[4].load())], 0.0f);
    EXPECT_GT(left[static_cast<size_t>(er.delayB[6].load())], 0.0f);
    for (int i = 0; i < er.delayB[0].load(); ++i) ASSERT_EQ(left[static_cast<size_t>(i)], 0.0f) << i;
}

TEST(EarlyReflections, UnpreparedBuffersGiveSilence) {
    // Nothing has been configured at this point, so processing must return zeros rather than read
    // a delay line.
    EarlyReflections er;
    const StereoSample out = er.process(1.0f, 1.0f);
    EXPECT_EQ(out.left, 0.0f);
    EXPECT_EQ(out.right, 0.0f);
}

}  // namespace
