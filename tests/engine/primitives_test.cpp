/*
 * Checks the engine's small signal-processing building blocks against closed-form answers, such as
 * log cosh differences, and against properties such as unit energy. Exact comparison marks results
 * that must hold to the last bit; tolerances mark approximations and accumulated rounding. Many of
 * these functions keep their history in variables passed by reference or in the filter object, so
 * within a test the order of calls matters and each call starts from what the last one left.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/biquad.h"
#include "engine/mod_allpass.h"
#include "engine/primitives.h"
#include "engine/tank.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FastSin, HitsTheQuarterPointsExactly) {
    struct Case {
        float phase;
        float expected;
    };
    // Exact equality is stricter than std::sin would satisfy: the float nearest to pi is not pi,
    // so its true sine is not quite zero. The last two cases lie outside 0..2 pi and need the
    // phase to wrap.
    const Case cases[] = {
        {0.0f, 0.0f}, {kHalfPi, 1.0f}, {kPi, 0.0f}, {3.0f * kHalfPi, -1.0f}, {kTwoPi + kHalfPi, 1.0f}, {-kHalfPi, -1.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(fastSin(c.phase), c.expected) << "phase " << c.phase;
}

TEST(FastSin, StaysCloseToTheSine) {
    for (int i = 0; i <= 1000; ++i) {
        const float phase = static_cast<float>(i) * kTwoPi / 1000.0f;
        EXPECT_NEAR(fastSin(phase), std::sin(phase), 0.0011f) << "phase " << phase;
    }
}

TEST(FloorOf, MatchesStdFloor) {
    // From 8388608 (2^23) on, floats have no fraction, and -8388607.5 is the largest magnitude
    // that still has one. 1e20 does not fit an integer, so a floor that goes through an integer
    // cast needs a way round for such values.
    const float values[] = {0.0f, 0.25f, 0.999999f, 1.0f, 1.5f, -0.25f, -1.0f, -1.5f, 123456.7f, -8388607.5f,
                            8388608.0f, 1e20f, -1e20f};
    for (float v : values) EXPECT_EQ(floorOf(v), std::floor(v)) << v;
    EXPECT_TRUE(std::isnan(floorOf(kNaN)));
    EXPECT_EQ(floorOf(kInf), kInf);
}

TEST(SoftClip, KnownValuesAndLimits) {
    // The values fit x(27 + x²) / (27 + 9x²): 28/36 at 1, and 108/108 = 1 at 3, where the curve
    // meets its limit.
    EXPECT_FLOAT_EQ(softClip(1.0f), 28.0f / 36.0f);
    EXPECT_FLOAT_EQ(softClip(-1.0f), -28.0f / 36.0f);
    EXPECT_EQ(softClip(0.0f), 0.0f);
    EXPECT_EQ(softClip(3.0f), 1.0f);
    EXPECT_EQ(softClip(-3.0f), -1.0f);
    for (float x = 0.0f; x < 3.0f; x += 0.001f) EXPECT_LE(softClip(x), std::nextafter(1.0f, 2.0f)) << x;  // rounding only
    EXPECT_EQ(softClip(1e9f), 1.0f);
    EXPECT_EQ(softClip(-kInf), -1.0f);
}

TEST(OnePole, CoefficientsFollowTheirFormulas) {
    // 5 ms at 48 kHz are 240 samples, so the coefficient keeps exp(-1/240) of the distance per
    // sample.
    EXPECT_FLOAT_EQ(timeConstantCoefficient(48000.0f, 0.005f), std::exp(-1.0f / 240.0f));
    const float w = kTwoPi * 1000.0f / 48000.0f;
    EXPECT_FLOAT_EQ(onePoleLowPassGain(1000.0f, 48000.0f, 0.0f, 1.0f), w / (1.0f + w));
    // Here w is about 15.7 and w / (1 + w) about 0.94, above the upper limit of 0.85. The next
    // case gives about 0.000016 and is raised to the lower limit.
    EXPECT_EQ(onePoleLowPassGain(20000.0f, 8000.0f, 0.1f, 0.85f), 0.85f);
    EXPECT_EQ(onePoleLowPassGain(1.0f, 384000.0f, 0.1f, 0.85f), 0.1f);
    EXPECT_FLOAT_EQ(highPassPole(20.0f, 48000.0f, 0.0f, 1.0f), std::exp(-kTwoPi * 20.0f / 48000.0f));
    // The formula gives about 0.984 here, below the lower limit, and about 0.99998 in the next
    // line, above the upper one.
    EXPECT_EQ(highPassPole(20.0f, 8000.0f, 0.99f, 0.9998f), 0.99f);
    EXPECT_EQ(highPassPole(1.0f, 384000.0f, 0.99f, 0.9998f), 0.9998f);
}

TEST(OnePole, EnvelopeReachesOneMinusOneOverEAfterItsTimeConstant) {
    const float c = timeConstantCoefficient(1000.0f, 0.1f);
    float envelope = 0.0f;
    // 0.1 s at 1000 Hz are 100 samples, so 100 steps leave exp(-1) of the distance and the
    // envelope stands near 0.632.
    for (int i = 0; i < 100; ++i) followEnvelope(envelope, 1.0f, c);
    EXPECT_NEAR(envelope, 1.0f - std::exp(-1.0f), 1e-4f);
}

TEST(OnePole, DcBlockerRemovesAConstant) {
    const float pole = highPassPole(20.0f, 48000.0f, 0.99f, 0.9998f);
    // Gives the filter unit gain at the Nyquist frequency, where the difference of neighbouring
    // samples doubles the signal and the feedback divides it by 1 + pole.
    const float gain = (pole + 1.0f) / 2.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i) y = dcBlock(1.0f, x1, y1, pole, gain);
    EXPECT_LT(std::fabs(y), 1e-3f);
    // x1 still holds the constant 1, so the input difference is 2 - 1 = 1 and contributes gain,
    // while pole * y is what remains of the old output.
    EXPECT_FLOAT_EQ(dcBlock(2.0f, x1, y1, pole, gain), gain + pole * y);  // a step passes at once
}

class CatmullRomRead : public ::testing::Test {
protected:
    // A ramp written so that the sample k behind the write index holds 100 - k.
    void SetUp() override {
        buffer.assign(32, 0.0f);
        for (int back = 1; back <= 32; ++back) buffer[static_cast<size_t>(slotBehind(writeIndex, back, 32))] = 100.0f - back;
    }
    std::vector<float> buffer;
    int32_t writeIndex = 5;  // reads wrap around the end of the buffer
};

TEST_F(CatmullRomRead, IntegerDelaysReturnTheStoredSample) {
    // The range stays clear of both ends of the 32 slots, because the interpolation also reads
    // neighbours of the requested sample.
    for (int d = 3; d <= 26; ++d) {
        EXPECT_EQ(catmullRomRead(buffer.data(), 32, writeIndex, static_cast<float>(d)), 100.0f - d) << d;
    }
}

// Catmull-Rom interpolation reproduces straight lines, so a delay of 7.5 on the ramp must read
// 92.5, apart from rounding.
TEST_F(CatmullRomRead, FractionalDelaysFollowALineExactly) {
    for (float d : {3.25f, 7.5f, 12.75f, 20.125f}) {
        EXPECT_NEAR(catmullRomRead(buffer.data(), 32, writeIndex, d), 100.0f - d, 1e-4f) << d;
    }
}

TEST(CatmullRom, InterpolatesACurveBetweenItsMiddlePoints) {
    // The four points come first and the position last: position 0 returns the second point and
    // position 1 the third.
    EXPECT_EQ(catmullRom(0.0f, 1.0f, 0.0f, -1.0f, 0.0f), 1.0f);
    EXPECT_EQ(catmullRom(0.0f, 1.0f, 0.0f, -1.0f, 1.0f), 0.0f);
    // Half-way on the symmetric bump 0, 1, 1, 0 overshoots to 1.125.
    EXPECT_FLOAT_EQ(catmullRom(0.0f, 1.0f, 1.0f, 0.0f, 0.5f), 1.125f);
}

TEST(AdaaTanh, SmallSignalsUseTheSeries) {
    // The state is the previous input. Equal inputs make the divided difference 0/0, so the
    // function has to switch to another form and return the tanh of the input.
    float state = 0.1f;
    EXPECT_NEAR(adaaTanh(state, 0.1f, 1.0f), std::tanh(0.1f), 1e-7f);
    EXPECT_EQ(state, 0.1f);
    state = 0.2f;
    // Between two inputs: the divided difference of log cosh.
    const double expected = (std::log(std::cosh(0.3)) - std::log(std::cosh(0.2))) / 0.1;
    EXPECT_NEAR(adaaTanh(state, 0.3f, 1.0f), expected, 1e-6);
}

TEST(AdaaTanh, LargeSignalsUseTheAntiderivative) {
    float state = 2.0f;
    EXPECT_NEAR(adaaTanh(state, 2.0f, 1.0f), std::tanh(2.0), 1e-6);  // equal inputs: tanh at the mean
    state = 1.0f;
    // The function averages tanh(drive * x) / drive between the two inputs. Its antiderivative is
    // log cosh(drive * x) / drive², hence the divisor 2² times the input step of 2.
    const double expected = (std::log(std::cosh(2.0 * 3.0)) - std::log(std::cosh(2.0 * 1.0))) / (4.0 * 2.0);
    EXPECT_NEAR(adaaTanh(state, 3.0f, 2.0f), expected, 1e-6);
    state = -50.0f;
    // The cosh of 240 overflows a float. For large u, log cosh u is |u| - log 2, and the two log 2
    // terms cancel, which leaves (240 - 200) / 1760.
    EXPECT_NEAR(adaaTanh(state, 60.0f, 4.0f), (60.0 * 4.0 - 50.0 * 4.0) / (16.0 * 110.0), 1e-6);  // no overflow
}

TEST(AdaaTanh, DriveIsLimited) {
    // Each call overwrites its state, so the two calls under comparison need one each.
    float a = 1.0f;
    float b = 1.0f;
    EXPECT_EQ(adaaTanh(a, 1.0f, 100.0f), adaaTanh(b, 1.0f, 4.0f));
    a = b = 1.0f;
    EXPECT_EQ(adaaTanh(a, 1.0f, 0.0f), adaaTanh(b, 1.0f, 0.05f));
}

// Clearing the state keeps a bad sample out of the next call, which would otherwise take its
// difference from it.
TEST(AdaaTanh, NonFiniteInputGivesZeroAndClearsTheState) {
    for (float bad : {kNaN, kInf, -kInf}) {
        float state = 0.7f;
        EXPECT_EQ(adaaTanh(state, bad, 1.0f), 0.0f);
        EXPECT_EQ(state, 0.0f);
    }
}

TEST(Sanitize, ReplacesOnlyNonFiniteValues) {
    EXPECT_EQ(sanitize(kNaN), 0.0f);
    EXPECT_EQ(sanitize(kInf), 0.0f);
    EXPECT_EQ(sanitize(-kInf), 0.0f);
    EXPECT_EQ(sanitize(-0.5f), -0.5f);
    EXPECT_EQ(sanitize(std::numeric_limits<float>::max()), std::numeric_limits<float>::max());
}

TEST(BiquadStep, NonFiniteStateClearsTheChannel) {
    Biquad filter;
    filter.b0 = 1.0;
    filter.a1 = -1.0e300;  // explodes at once
    filter.s1Right = 0.25;
    // This step leaves a feedback state near 1e300. The next one multiplies it by 1e300 again and
    // overflows, so it must return 0 and clear both left states.
    EXPECT_EQ(filter.stepLeft(1.0), 1.0);
    const double y = filter.stepLeft(1.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(filter.s1Left, 0.0);
    EXPECT_EQ(filter.s2Left, 0.0);
    EXPECT_EQ(filter.s1Right, 0.25);  // the other channel keeps its state
    Biquad plain;
    EXPECT_EQ(plain.stepLeft(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

ModAllpass makeAllpass(float depth) {
    ModAllpass ap;
    ap.buffer.assign(200, 0.0f);
    // 150 samples of delay in 200 slots leave room for the modulation depth of up to 4 samples
    // either way.
    ap.baseDelay = 150.0f;
    ap.gain = 0.7f;
    ap.increment = kTwoPi * 0.5f / 44100.0f;
    ap.depth = depth;
    return ap;
}

TEST(ModAllpass, ImpulseResponseKeepsUnitEnergy) {
    for (float depth : {0.0f, 4.0f}) {
        ModAllpass ap = makeAllpass(depth);
        double energy = 0.0;
        for (int i = 0; i < 20000; ++i) {
            const float y = ap.process(i == 0 ? 1.0f : 0.0f);
            energy += static_cast<double>(y) * y;
        }
        // An allpass only redistributes energy, so the squares of its impulse response sum to 1.
        // The moving delay is read by interpolation and holds this only roughly, hence the wider
        // tolerance.
        EXPECT_NEAR(energy, 1.0, depth == 0.0f ? 1e-5 : 0.05) << "depth " << depth;
    }
}

TEST(ModAllpass, StaticStageIsAPureSchroederAllpass) {
    ModAllpass ap = makeAllpass(0.0f);
    EXPECT_FLOAT_EQ(ap.process(1.0f), -0.7f);
    // Together with the impulse this makes 150 samples; the next call is the first to hear the
    // delayed impulse, scaled by 1 - 0.7² = 0.51.
    for (int i = 1; i < 150; ++i) EXPECT_EQ(ap.process(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ap.process(0.0f), 1.0f - 0.7f * 0.7f);
}

TEST(ModAllpass, TooShortBufferPassesTheInput) {
    ModAllpass ap;
    ap.buffer.assign(15, 0.0f);
    ap.gain = 0.5f;
    EXPECT_EQ(ap.process(0.3f), 0.3f);
}

TEST(HadamardMix, IsOrthonormal) {
    std::array<float, 16> f{};
    f[0] = 1.0f;
    hadamardMix16(f);
    // The impulse spreads evenly: 16 values of 0.25 carry 16 * 0.0625 = 1, the energy that went
    // in.
    for (float v : f) EXPECT_EQ(v, 0.25f);
    std::array<float, 16> x{};
    for (int i = 0; i < 16; ++i) x[static_cast<size_t>(i)] = static_cast<float>(i) - 7.5f;
    std::array<float, 16> y = x;
    hadamardMix16(y);
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int i = 0; i < 16; ++i) {
        inEnergy += x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)];
        outEnergy += y[static_cast<size_t>(i)] * y[static_cast<size_t>(i)];
    }
    EXPECT_NEAR(outEnergy, inEnergy, 1e-3);
    hadamardMix16(y);  // its own inverse
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(y[static_cast<size_t>(i)], x[static_cast<size_t>(i)]);
}

TEST(HadamardMix, RowsFollowTheNaturalOrder) {
    // Row 1 of the natural-order matrix alternates signs: +, -, +, - ...
    std::array<float, 16> f{};
    // The energy test would also pass with reordered rows; this one fixes which line feeds which
    // with what sign.
    f[1] = 1.0f;
    hadamardMix16(f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[static_cast<size_t>(i)], i % 2 == 0 ? 0.25f : -0.25f) << i;
}

}  // namespace
