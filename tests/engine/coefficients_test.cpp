/*
 * Checks how the reverb's settings turn into the numbers its signal path uses. Each test writes
 * settings straight into the engine, calls updateCoefficients, and then reads the derived tank
 * gains and delays, diffuser gains, filters or analyzer decay. That call is what carries a changed
 * setting over, so it has to come after the writes and before the checks, and again after a second
 * round of changes.
 */
#include "engine/reverb_engine.h"

#include "engine/biquad_design.h"
#include "engine/model_profiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Gives each test a fresh engine on the heap. The reference is bound to that object, so engine
// must be declared before e.
class CoefficientsTest : public ::testing::Test {
protected:
    std::unique_ptr<ReverbEngine> engine = std::make_unique<ReverbEngine>();
    ReverbEngine& e = *engine;
};

TEST_F(CoefficientsTest, SmallRoomAtShortestDecay) {
    e.model = 0;
    e.space = 0.0f;
    e.decay = 0.35f;
    e.updateCoefficients();

    EXPECT_FLOAT_EQ(e.rt60Seconds(), 0.12f);  // 0.098 s raised to the floor
    // About 0.42, which shortens the first line from 1009 to about 425 samples.
    const float sizeScale = 0.62f * 0.68f;
    EXPECT_FLOAT_EQ(e.tankLines.targetDelay[0], sizeScale * 1009.0f);
    // A line's gain is 10^(-3 * tau / T), with tau its delay in seconds. At 44100 Hz tau is about
    // 0.00965 s, and with T = 0.12 s the exponent is -0.241, giving 0.574.
    EXPECT_NEAR(e.tankLines.midGain[0], 0.574f, 5e-4f);
    EXPECT_FLOAT_EQ(e.modelErGain, 0.94f);
    EXPECT_FLOAT_EQ(e.modelTankGain, 1.06f);
    EXPECT_FLOAT_EQ(e.transientAmount, 0.14f);
}

TEST_F(CoefficientsTest, SizeScaleIsLimited) {
    e.model = 15;
    e.space = 1.0f;
    e.updateCoefficients();
    for (int k = 0; k < kTankLineCount; ++k) {
        // These settings push the size scale to its upper limit, so every line is its base length
        // times 2.2.
        EXPECT_FLOAT_EQ(e.tankLines.targetDelay[k], 2.2f * e.tankBaseLength[k]) << k;
    }
}

TEST_F(CoefficientsTest, LongDecaysLowerTheShimmerFeedback) {
    e.space = 1.0f;
    e.decay = 1.65f;
    e.updateCoefficients();
    EXPECT_NEAR(e.rt60Seconds(), 16.632f, 1e-3f);
    // The reduction is 0.018 for each second above 6: 16.632 - 6 = 10.632, which leaves about
    // 0.809.
    EXPECT_NEAR(e.shimmerDecayGain, 1.0f - 0.018f * 10.632f, 1e-4f);

    // The decay setting stays at 1.65, but the smaller space shortens the time enough that no
    // reduction applies.
    e.space = 0.3f;
    e.updateCoefficients();
    EXPECT_EQ(e.shimmerDecayGain, 1.0f);
}

TEST_F(CoefficientsTest, FreezeMakesTheLoopNearlyLossless) {
    e.space = 0.8f;
    e.decay = 0.4f;
    e.bright = 0.1f;
    e.freeze = true;
    e.updateCoefficients();
    const float expectedPole = std::exp(-6.28318530717958647692f * 24.0f / e.sampleRate);
    for (int k = 0; k < kTankLineCount; ++k) {
        // The same loop gain in the low, mid and high bands, whatever space, decay and bright say,
        // so a frozen tail keeps its colour in those bands.
        EXPECT_EQ(e.tankLines.lowGain[k], 0.9992f);
        EXPECT_EQ(e.tankLines.midGain[k], 0.9992f);
        EXPECT_EQ(e.tankLines.highGain[k], 0.9992f);
        EXPECT_EQ(e.tankLines.lowRelative[k], 1.0f);
        EXPECT_EQ(e.tankLines.highRelative[k], 1.0f);
        EXPECT_EQ(e.tankLines.airGain[k], 0.995f);
        EXPECT_FLOAT_EQ(e.tankLines.dcPole[k], expectedPole);
        EXPECT_FLOAT_EQ(e.tankLines.dcGain[k], (expectedPole + 1.0f) / 2.0f);
    }
    EXPECT_EQ(e.outputGainComp, 0.96f);
}

TEST_F(CoefficientsTest, HighBandTimeIsLimitedToThirtySeconds) {
    e.model = 3;
    e.space = 1.0f;
    e.decay = 1.65f;
    e.bright = 1.0f;
    e.setDecayBandMultiplier(3, 4.0f);
    e.setDecayBandMultiplier(4, 4.0f);
    e.updateCoefficients();
    ASSERT_NEAR(e.rt60Seconds(), 16.632f, 1e-3f);
    for (int k : {0, 15}) {
        const float tau = e.tankLines.targetDelay[k] / e.sampleRate;
        // A multiplier of 4 on 16.632 s would ask for about 66.5 s, so the gain is the one for a
        // fall of 60 dB in 30 s.
        EXPECT_FLOAT_EQ(e.tankLines.highGain[k], std::pow(10.0f, -3.0f * tau / 30.0f)) << k;
    }
}

TEST_F(CoefficientsTest, DiffuserGainsFollowCharacterAndDiffusion) {
    e.model = 0;  // diffusion base 0.60
    e.character = 0.5f;
    e.diffusion = 0.75f;
    e.updateCoefficients();
    // 0.04 + 0.60 + 0.055 = 0.695 for the input diffusers; the output ones get 0.05 + 0.55 = 0.6,
    // and slots 12 and 14 a slightly lower 0.576.
    const float inputGain = 0.5f * 0.08f + 0.60f + (0.75f - 0.65f) * 0.55f;
    const float outputGain = (0.75f - 0.65f) * 0.5f + 0.55f;
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_FLOAT_EQ(e.allpasses[slot].gain, inputGain) << slot;
    }
    EXPECT_FLOAT_EQ(e.allpasses[12].gain, 0.96f * outputGain);
    EXPECT_FLOAT_EQ(e.allpasses[13].gain, outputGain);
    EXPECT_FLOAT_EQ(e.allpasses[14].gain, 0.96f * outputGain);
    EXPECT_FLOAT_EQ(e.allpasses[15].gain, outputGain);

    e.character = 1.0f;
    e.diffusion = 1.0f;
    e.updateCoefficients();
    // Unlimited, the sums would be 0.08 + 0.60 + 0.1925 = 0.8725 and 0.175 + 0.55 = 0.725; both
    // are held at their upper limits.
    EXPECT_EQ(e.allpasses[0].gain, 0.8f);
    EXPECT_EQ(e.allpasses[13].gain, 0.68f);
}

TEST_F(CoefficientsTest, InputFiltersAreDesignedAtTheirCutoffs) {
    e.preLowCutHz = 110.0f;
    e.preHighCutHz = 9000.0f;
    e.updateCoefficients();

    Biquad highPass, lowPass;
    // Designed with the same function and inputs as the engine's own filters, so exact equality is
    // expected.
    designBiquad(highPass, kBiquadHighPass, 110.0, 0.0, 0.707, e.sampleRate);
    designBiquad(lowPass, kBiquadLowPass, 9000.0, 0.0, 0.707, e.sampleRate);
    EXPECT_EQ(e.preHighPass.kind, kBiquadHighPass);
    EXPECT_EQ(e.preHighPass.b0, highPass.b0);
    EXPECT_EQ(e.preHighPass.a1, highPass.a1);
    EXPECT_EQ(e.preLowPass.kind, kBiquadLowPass);
    EXPECT_EQ(e.preLowPass.b1, lowPass.b1);
    EXPECT_EQ(e.preLowPass.a2, lowPass.a2);
    // alpha = sin(w) / 1.414
    const double w = 2.0 * 3.14159265358979323846 * 110.0 / e.sampleRate;
    // 1.414 is twice the Q of 0.707. This checks a2 without going through designBiquad.
    const double alpha = std::sin(w) / 1.414;
    EXPECT_NEAR(e.preHighPass.a2, (1.0 - alpha) / (1.0 + alpha), 1e-15);
}

TEST_F(CoefficientsTest, AnalyzerDecayFollowsTheDecayEq) {
    e.space = 0.5f;
    e.decay = 1.0f;
    e.setDecayBandMultiplier(4, 3.0f);
    e.updateCoefficients();
    const float rt = e.rt60Seconds();
    for (int j : {0, 128, 255}) {
        const float f = e.analyzer.binFrequency[j].load();
        const float r = e.decayMultiplierAt(f) * rt;
        // The factor for one of 60 steps per second, chosen so that the level falls to a
        // thousandth in r seconds: r = 1 gives about 0.891. Times below 0.15 s count as 0.15 s.
        EXPECT_FLOAT_EQ(e.analyzer.binDecay[j].load(), std::exp(-6.908f / (std::fmax(r, 0.15f) * 60.0f))) << j;
    }
    // Tripling band 4 lengthens the decay at the top, so the highest of these bins must fade more
    // slowly than the lowest.
    EXPECT_GT(e.analyzer.binDecay[255].load(), e.analyzer.binDecay[0].load());
}

TEST_F(CoefficientsTest, EnabledActiveBandsAreDesigned) {
    e.installDefaultEqBands();
    e.eqBands[1].gainDb = 6.0f;
    e.eqBands[7].gainDb = 6.0f;  // beyond the count: left alone
    e.eqBands[7].enabled = true;
    // A copy taken before the update, to show that filter 7 is not redesigned although its band is
    // enabled and has a gain.
    const Biquad before7 = e.eqFilters[7];
    e.updateCoefficients();
    Biquad expected;
    designBiquad(expected, kBiquadPeaking, 250.0, 6.0, 1.0, e.sampleRate);
    EXPECT_EQ(e.eqFilters[1].b0, expected.b0);
    EXPECT_EQ(e.eqFilters[1].a1, expected.a1);
    EXPECT_EQ(e.eqFilters[7].b0, before7.b0);
    EXPECT_EQ(e.eqFilters[0].kind, kBiquadLowShelf);
    EXPECT_EQ(e.eqFilters[5].kind, kBiquadHighShelf);
}

} // namespace
