/*
 * Checks the filter designer in two independent ways: its coefficients against textbook formulas
 * computed here in double, and its frequency response at points where the gain is known in
 * advance. The parameterised test does the first for all six filter kinds, the response test the
 * second by evaluating the transfer function. The remaining tests cover what happens at the edges:
 * frequency and Q limits, poles on the stability boundary, input that yields no finite design, and
 * unknown band type codes.
 */
#include "engine/biquad_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Coefficients with a0 already divided out, so the denominator is 1 + a1 z^-1 + a2 z^-2, the same
// convention that magnitudeDb uses.
struct Expected {
    double b0, b1, b2, a1, a2;
};

// The cookbook forms written out per kind, normalized by a0.
Expected cookbook(int32_t kind, double f, double gainDb, double q, double fs) {
    // The frequency as an angle per sample; half the sample rate corresponds to pi.
    const double w0 = 2.0 * kPi * f / fs;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    // Divided by 40 and not 20, so A is the square root of the linear gain. The bell has alpha * A
    // above and alpha / A below, which makes A * A at its centre: for 6 dB, A is about 1.41 and
    // the gain about 2.0.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double rootA = std::sqrt(A);
    double b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;
    switch (kind) {
    case kBiquadPeaking:
        b0 = 1 + alpha * A; b1 = -2 * c; b2 = 1 - alpha * A;
        a0 = 1 + alpha / A; a1 = -2 * c; a2 = 1 - alpha / A;
        break;
    case kBiquadLowShelf:
        b0 = A * ((A + 1) - (A - 1) * c + 2 * rootA * alpha);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - 2 * rootA * alpha);
        a0 = (A + 1) + (A - 1) * c + 2 * rootA * alpha;
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - 2 * rootA * alpha;
        break;
    case kBiquadHighShelf:
        b0 = A * ((A + 1) + (A - 1) * c + 2 * rootA * alpha);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - 2 * rootA * alpha);
        a0 = (A + 1) - (A - 1) * c + 2 * rootA * alpha;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - 2 * rootA * alpha;
        break;
    case kBiquadHighPass:
        b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2;
        a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    case kBiquadLowPass:
        b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2;
        a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    case kBiquadNotch:
        b0 = 1; b1 = -2 * c; b2 = 1;
        a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
        break;
    default:
        break;
    }
    // The kind must be one of those listed above: any other leaves a0 at 0, and the results would
    // be NaN, which no comparison accepts.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Evaluates the transfer function on the unit circle at the given frequency and returns its
// magnitude in decibels.
double magnitudeDb(const Biquad& f, double freqHz, double fs) {
    // This variable is z^-1, a delay of one sample, hence the negative angle.
    const std::complex<double> z = std::polar(1.0, -2.0 * kPi * freqHz / fs);
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    const std::complex<double> h = (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
    return 20.0 * std::log10(std::abs(h));
}

// One design to compare. The high-pass, low-pass and notch formulas do not use the gain, so their
// cases give 0.
struct DesignCase {
    int32_t kind;
    double freqHz, gainDb, q, sampleRate;
};

class DesignMatchesCookbook : public ::testing::TestWithParam<DesignCase> {};

TEST_P(DesignMatchesCookbook, CoefficientsAndKind) {
    const DesignCase c = GetParam();
    Biquad filter;
    designBiquad(filter, c.kind, c.freqHz, c.gainDb, c.q, c.sampleRate);
    const Expected e = cookbook(c.kind, c.freqHz, c.gainDb, c.q, c.sampleRate);
    EXPECT_EQ(filter.kind, c.kind);
    // None of the cases may need a correction, or the coefficients would no longer be those of the
    // plain formulas.
    EXPECT_EQ(filter.status, kBiquadAsDesigned);
    EXPECT_NEAR(filter.b0, e.b0, 1e-12);
    EXPECT_NEAR(filter.b1, e.b1, 1e-12);
    EXPECT_NEAR(filter.b2, e.b2, 1e-12);
    EXPECT_NEAR(filter.a1, e.a1, 1e-12);
    EXPECT_NEAR(filter.a2, e.a2, 1e-12);
}

// Every frequency here lies between 10 Hz and 0.48 of its sample rate and every Q between 0.1 and
// 18, so the limits do not alter the inputs. The bell and both shelves appear with a boost and a
// cut.
INSTANTIATE_TEST_SUITE_P(EveryKind, DesignMatchesCookbook,
                         ::testing::Values(DesignCase{kBiquadPeaking, 850, 6, 1.4, 44100},
                                           DesignCase{kBiquadPeaking, 2800, -12, 0.5, 48000},
                                           DesignCase{kBiquadLowShelf, 60, 4.5, 0.707, 44100},
                                           DesignCase{kBiquadLowShelf, 200, -9, 1.2, 96000},
                                           DesignCase{kBiquadHighShelf, 14000, -3, 0.707, 44100},
                                           DesignCase{kBiquadHighShelf, 8000, 18, 2.0, 48000},
                                           DesignCase{kBiquadHighPass, 120, 0, 0.707, 44100},
                                           DesignCase{kBiquadLowPass, 9000, 0, 0.9, 88200},
                                           DesignCase{kBiquadNotch, 1000, 0, 4.0, 44100}));

TEST(BiquadDesign, ResponsesHitTheirDesignPoints) {
    const double fs = 48000;
    Biquad bell;
    designBiquad(bell, kBiquadPeaking, 1000, 9, 1.0, fs);
    EXPECT_NEAR(magnitudeDb(bell, 1000, fs), 9.0, 1e-9);

    Biquad lowShelf;
    designBiquad(lowShelf, kBiquadLowShelf, 200, -6, 0.707, fs);
    // A shelf reaches its full gain only well away from its corner, so it is measured far below
    // 200 Hz and far above it, with a small tolerance.
    EXPECT_NEAR(magnitudeDb(lowShelf, 1.0, fs), -6.0, 0.01);
    EXPECT_NEAR(magnitudeDb(lowShelf, 20000, fs), 0.0, 0.01);

    Biquad highShelf;
    designBiquad(highShelf, kBiquadHighShelf, 5000, 6, 0.707, fs);
    // Just below half the sample rate, 24000 Hz, where the high shelf has its full gain.
    EXPECT_NEAR(magnitudeDb(highShelf, 23999, fs), 6.0, 0.01);
    EXPECT_NEAR(magnitudeDb(highShelf, 10, fs), 0.0, 0.01);

    Biquad highPass;
    // At the corner the magnitude equals Q, so the square root of 0.5 gives -3.0103 dB. The
    // rounded 0.707 would give -3.0116 dB and miss the tolerance.
    designBiquad(highPass, kBiquadHighPass, 500, 0, std::sqrt(0.5), fs);
    EXPECT_NEAR(magnitudeDb(highPass, 500, fs), -3.0103, 1e-3);

    Biquad lowPass;
    designBiquad(lowPass, kBiquadLowPass, 500, 0, std::sqrt(0.5), fs);
    EXPECT_NEAR(magnitudeDb(lowPass, 500, fs), -3.0103, 1e-3);

    Biquad notch;
    designBiquad(notch, kBiquadNotch, 3000, 0, 2.0, fs);
    // The notch has its zeros on the unit circle at 3000 Hz. Rounding can leave a tiny remainder,
    // so the test asks for a very low level and not for exactly zero.
    EXPECT_LT(magnitudeDb(notch, 3000, fs), -100.0);
}

// With 0 dB, A is 1 and numerator and denominator are the same, so the match must be exact.
TEST(BiquadDesign, BellAtZeroDbIsUnity) {
    Biquad filter;
    designBiquad(filter, kBiquadPeaking, 2500, 0, 1.4, 44100);
    EXPECT_EQ(filter.b0, 1.0);
    EXPECT_EQ(filter.b1, filter.a1);
    EXPECT_EQ(filter.b2, filter.a2);
}

TEST(BiquadDesign, FrequencyAndQAreLimited) {
    Biquad high, atLimit;
    // 30000 Hz is above half the sample rate; it must give the same filter as the limit, 0.48 *
    // 44100 = 21168 Hz.
    designBiquad(high, kBiquadPeaking, 30000, 6, 1.0, 44100);
    designBiquad(atLimit, kBiquadPeaking, 0.48 * 44100, 6, 1.0, 44100);
    EXPECT_EQ(high.b0, atLimit.b0);
    EXPECT_EQ(high.a1, atLimit.a1);

    Biquad low, atFloor;
    designBiquad(low, kBiquadLowPass, 1, 0, 0.707, 44100);
    designBiquad(atFloor, kBiquadLowPass, 10, 0, 0.707, 44100);
    EXPECT_EQ(low.b0, atFloor.b0);

    Biquad wide, narrow, q18;
    // For a notch a2 is (1 - alpha) / (1 + alpha), and alpha depends on Q, so comparing a2 shows
    // which Q was really used: 50 acts as 18, and 0.01 as 0.1.
    designBiquad(wide, kBiquadNotch, 1000, 0, 0.01, 44100);
    designBiquad(narrow, kBiquadNotch, 1000, 0, 50, 44100);
    designBiquad(q18, kBiquadNotch, 1000, 0, 18, 44100);
    EXPECT_EQ(narrow.a2, q18.a2);
    const Expected q01 = cookbook(kBiquadNotch, 1000, 0, 0.1, 44100);
    EXPECT_NEAR(wide.a2, q01.a2, 1e-15);
}

TEST(BiquadDesign, PolesJustOutsideAreNudgedInside) {
    // A very low corner at a huge rate puts |a1| a rounding step beyond the stability edge.
    Biquad filter;
    designBiquad(filter, kBiquadHighPass, 10, 0, 18, 1e9);
    EXPECT_EQ(filter.status, kBiquadPolesPulledIn);
    // Together these two conditions keep both poles strictly inside the unit circle. The inputs
    // sit exactly on the limits for frequency and Q, so limiting does not change them.
    EXPECT_LT(std::fabs(filter.a2), 1.0);
    EXPECT_LT(std::fabs(filter.a1), filter.a2 + 1.0);
}

TEST(BiquadDesign, NonFiniteDesignBecomesPassThroughAndKeepsState) {
    // A gain of 1e6 dB is finite itself, but 10^(1e6 / 40) is beyond the range of a double; the
    // other two rows start from NaN.
    const double badInputs[][2] = {{NAN, 0.0}, {1000.0, 1e6}, {1000.0, NAN}};
    for (const auto& input : badInputs) {
        Biquad filter;
        filter.s1Left = 0.25;
        filter.s2Right = -0.5;
        designBiquad(filter, kBiquadLowShelf, input[0], input[1], 1.0, 44100);
        EXPECT_EQ(filter.status, kBiquadPassThrough);
        EXPECT_EQ(filter.b0, 1.0);
        EXPECT_EQ(filter.b1, 0.0);
        EXPECT_EQ(filter.b2, 0.0);
        EXPECT_EQ(filter.a1, 0.0);
        EXPECT_EQ(filter.a2, 0.0);
        // Only the coefficients are replaced; the delay state set before the design must survive
        // it.
        EXPECT_EQ(filter.s1Left, 0.25);
        EXPECT_EQ(filter.s2Right, -0.5);
    }
}

TEST(BiquadDesign, BandTypeCodesMapToKinds) {
    EXPECT_EQ(biquadKindForBandType(0), kBiquadPeaking);
    EXPECT_EQ(biquadKindForBandType(1), kBiquadHighPass);
    EXPECT_EQ(biquadKindForBandType(2), kBiquadLowShelf);
    EXPECT_EQ(biquadKindForBandType(3), kBiquadHighShelf);
    EXPECT_EQ(biquadKindForBandType(4), kBiquadLowPass);
    EXPECT_EQ(biquadKindForBandType(5), kBiquadNotch);
    // Codes outside 0 to 5, negative ones included, fall back to the bell.
    EXPECT_EQ(biquadKindForBandType(9), kBiquadPeaking);
    EXPECT_EQ(biquadKindForBandType(-1), kBiquadPeaking);
}

} // namespace
