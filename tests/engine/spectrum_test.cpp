/*
 * Checks the 4096-point FFT against a directly summed transform, then the analyzer as a whole:
 * tests push wet and input samples into its two rings, call analyze, and read the level published
 * for each display bin. Displays approach their targets over several calls, so the level tests run
 * 20 or more before reading. Pushing one ring's worth of samples replaces whatever an earlier feed
 * left. The last test goes through the reverb engine to show that its own sample rate reaches the
 * analysis.
 */
#include "engine/spectrum.h"

#include "engine/reverb_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Random imaginary parts remove the symmetry a real signal's spectrum has, so the upper half is
// tested in its own right. Outputs are around 52 in size (the root of 4096 * 2/3), which makes the
// 2e-3 tolerance tight.
TEST(Fft4096, MatchesADirectTransform) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> re(kSpectrumRingSize), im(kSpectrumRingSize);
    for (int i = 0; i < kSpectrumRingSize; ++i) {
        re[i] = noise(random);
        im[i] = noise(random);
    }
    // The transform works in place, so the direct sum needs copies of the input.
    const std::vector<float> inRe = re, inIm = im;
    fft4096(re.data(), im.data());
    for (int k : {0, 1, 7, 100, 1024, 2047, 2048, 4095}) {
        std::complex<double> sum = 0.0;
        for (int n = 0; n < kSpectrumRingSize; ++n) {
            sum += std::complex<double>(inRe[n], inIm[n]) *
                   std::polar(1.0, -2.0 * kPi * k * n / kSpectrumRingSize);
        }
        EXPECT_NEAR(re[k], sum.real(), 2e-3) << k;
        EXPECT_NEAR(im[k], sum.imag(), 2e-3) << k;
    }
}

class SpectrumTest : public ::testing::Test {
protected:
    std::unique_ptr<SpectrumAnalyzer> analyzer = std::make_unique<SpectrumAnalyzer>();
    // Must stay declared after analyzer: members initialise in declaration order, and this
    // dereferences it.
    SpectrumAnalyzer& a = *analyzer;
    const float sampleRate = 48000.0f;

    void SetUp() override { a.resetForPreparation(); }

    // Pushes exactly one full ring. A stream that is switched off receives zeros rather than
    // keeping its old samples, because each push writes both.
    void feedSine(float amplitude, float hz, bool wet, bool input) {
        for (int n = 0; n < kSpectrumRingSize; ++n) {
            const float x = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * n / sampleRate));
            a.pushSamples(wet ? x : 0.0f, input ? x : 0.0f);
        }
    }

    // Distance is measured in hertz, and the lower bin wins a tie. The bin frequencies must
    // already be filled in, which SetUp's reset does.
    int nearestBin(float hz) const {
        int best = 0;
        for (int j = 1; j < kSpectrumBinCount; ++j) {
            if (std::fabs(a.binFrequency[j].load() - hz) < std::fabs(a.binFrequency[best].load() - hz)) {
                best = j;
            }
        }
        return best;
    }
};

TEST_F(SpectrumTest, BinFrequenciesSpanTwentyHertzToTwentyKilohertz) {
    EXPECT_EQ(a.binFrequency[0].load(), 20.0f);
    EXPECT_EQ(a.binFrequency[255].load(), 20000.0f);
    // Bins are spaced evenly in log frequency: bin 85 is a third of the way along, so 20 *
    // 1000^(1/3) = 200 Hz.
    EXPECT_NEAR(a.binFrequency[85].load(), 20.0f * std::pow(1000.0f, 85.0f / 255.0f), 1e-2f);
    EXPECT_EQ(a.binDecay[100].load(), 0.88f);
}

TEST_F(SpectrumTest, SinePeaksAtItsFrequency) {
    // Narrow low bins (interpolated), middle bins and wide high bins (mean and peak).
    for (float hz : {60.0f, 1000.0f, 8000.0f}) {
        a.resetForPreparation();
        feedSine(1.0f, hz, false, true);
        for (int call = 0; call < 20; ++call) {
            a.analyze(sampleRate);
        }
        int peak = 0;
        for (int j = 1; j < kSpectrumBinCount; ++j) {
            if (a.inputSpectrum[j].load() > a.inputSpectrum[peak].load()) {
                peak = j;
            }
        }
        // Within one display bin (2.75 % apart) of the tone.
        EXPECT_NEAR(a.binFrequency[peak].load() / hz, 1.0f, 0.03f) << hz;
        EXPECT_NEAR(peak, nearestBin(hz), 1) << hz;
        EXPECT_GT(a.inputSpectrum[peak].load(), 0.5f) << hz;
        // Two octaves below the tone the display must be almost empty, which bounds the leakage.
        EXPECT_LT(a.inputSpectrum[nearestBin(hz / 4.0f)].load(), 0.05f) << hz;
        EXPECT_EQ(a.wetSpectrum[peak].load(), 0.0f) << hz;
    }
}

TEST_F(SpectrumTest, FlatSpectrumShowsTheLevelScaleAndTilt) {
    // An impulse at the window's centre has a flat magnitude of its height at every FFT bin,
    // so every display bin settles at its own level: 0 dB is a magnitude of 1024, the scale
    // spans -68..+4 dB and the tilt adds 3 dB per octave above 1 kHz.
    const float height = 64.0f;
    for (int n = 0; n < kSpectrumRingSize; ++n) {
        a.pushSamples(n == 2048 ? height : 0.0f, 0.0f);
    }
    for (int call = 0; call < 20; ++call) {
        a.analyze(sampleRate);
    }
    const float window = (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * 2048.0f / 4095.0f)) / 2.0f;
    for (int j : {0, 40, 100, 144, 200, 255}) {
        const float f = a.binFrequency[j].load();
        const float tilt = 3.0f * std::log2(f / 1000.0f);
        const float db = 20.0f * std::log10(height * window / 1024.0f + 1e-6f);
        // The height gives 20 * log10(64 / 1024), about -24.1 dB. At 1 kHz that is (-24.1 + 68) /
        // 72 = 0.61; the tilt moves it to about 0.37 at 20 Hz and 0.79 at 20 kHz, so neither clamp
        // limit hides an error.
        const float expected = std::clamp((db + tilt + 68.0f) / 72.0f, 0.0f, 1.0f);
        EXPECT_NEAR(a.wetSpectrum[j].load(), expected, 1e-3f) << j;
    }
}

TEST_F(SpectrumTest, DisplaysFallAtTheirReleaseSpeeds) {
    feedSine(0.5f, 2000.0f, true, true);
    for (int call = 0; call < 30; ++call) {
        a.analyze(sampleRate);
    }
    const int bin = nearestBin(2000.0f);
    a.binDecay[bin].store(0.5f);  // limited to 0.84 when used

    // Rings still full but the display is above the new target: release.
    feedSine(0.001f, 2000.0f, true, true);
    const float wetBefore = a.wetSpectrumState[bin];
    const float inputBefore = a.inputSpectrumState[bin];
    a.analyze(sampleRate);
    EXPECT_FLOAT_EQ(a.wetSpectrumState[bin], wetBefore * 0.84f);
    EXPECT_FLOAT_EQ(a.inputSpectrumState[bin], inputBefore * 0.78f);

    // Silent rings: fixed factors, published copies follow.
    feedSine(0.0f, 2000.0f, true, true);
    const float wetSilent = a.wetSpectrumState[bin];
    const float inputSilent = a.inputSpectrumState[bin];
    a.analyze(sampleRate);
    // The factor is 0.85 although this bin's own decay would give 0.84, so silence does not use
    // the per-bin value.
    EXPECT_FLOAT_EQ(a.wetSpectrumState[bin], wetSilent * 0.85f);
    EXPECT_FLOAT_EQ(a.inputSpectrumState[bin], inputSilent * 0.72f);
    EXPECT_EQ(a.wetSpectrum[bin].load(), a.wetSpectrumState[bin]);
    for (int call = 0; call < 200; ++call) {
        a.analyze(sampleRate);
    }
    // Decay alone would leave about 1e-14 after 200 calls, so an exact zero depends on tiny values
    // being cut off.
    EXPECT_EQ(a.wetSpectrum[bin].load(), 0.0f);
    EXPECT_EQ(a.inputSpectrum[bin].load(), 0.0f);
}

// Every FFT output sums every input sample, so one bad sample could spread to the whole display;
// hence all bins are checked.
TEST_F(SpectrumTest, NonFiniteRingSamplesDoNotPoisonTheDisplay) {
    feedSine(0.5f, 1000.0f, true, true);
    a.wetRing[10].store(NAN);
    a.inputRing[20].store(INFINITY);
    a.analyze(sampleRate);
    for (int j = 0; j < kSpectrumBinCount; ++j) {
        EXPECT_TRUE(std::isfinite(a.wetSpectrum[j].load()));
        EXPECT_TRUE(std::isfinite(a.inputSpectrum[j].load()));
    }
}

TEST(EngineSpectrum, AnalyzesAtTheEngineRate) {
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare(96000.0f);
    for (int n = 0; n < kSpectrumRingSize; ++n) {
        engine->analyzer.pushSamples(0.0f, static_cast<float>(std::sin(2.0 * kPi * 5000.0 * n / 96000.0)));
    }
    for (int call = 0; call < 30; ++call) {
        engine->analyzeSpectrum();
    }
    int peak = 0;
    for (int j = 1; j < kSpectrumBinCount; ++j) {
        if (engine->analyzer.inputSpectrum[j].load() > engine->analyzer.inputSpectrum[peak].load()) {
            peak = j;
        }
    }
    // Analysed as if at 48 kHz, this tone would peak at 2500 Hz, far outside the 3 % margin.
    EXPECT_NEAR(engine->analyzer.binFrequency[peak].load(), 5000.0f, 5000.0f * 0.03f);
}

} // namespace
