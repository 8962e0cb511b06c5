/*
 * Turns a band's kind, frequency, gain and Q into normalized coefficients and computes the level
 * such coefficients give at one frequency. A design limits its inputs, evaluates the formulas for
 * its kind, divides by a0 and checks the poles; only then does it write the coefficients and
 * status, so the filter never receives values that failed the check. The filter's running state is
 * not reset here.
 */
#include "engine/biquad_design.h"

#include "engine/eq_band.h"

#include <cmath>
#include <numbers>

namespace {

// NaN fails both comparisons and comes back unchanged, so a NaN frequency or Q reaches the finite
// check in designBiquad.
double limited(double x, double lo, double hi) {
    if (x < lo) {
        return lo;
    }
    if (x > hi) {
        return hi;
    }
    return x;
}

struct RawCoefficients {
    double b0, b1, b2, a0, a1, a2;
};

// A is the square root of the linear gain: peaking and shelf forms reach A * A at full effect,
// while the pass and notch forms ignore it.
RawCoefficients cookbookCoefficients(int32_t kind, double w, double alpha, double A) {
    const double cosW = std::cos(w);
    const double sqrtA = std::sqrt(A);
    switch (kind) {
    case kBiquadLowShelf:
        return {A * ((A + 1.0) - (A - 1.0) * cosW + 2.0 * sqrtA * alpha),
                2.0 * A * ((A - 1.0) - (A + 1.0) * cosW),
                A * ((A + 1.0) - (A - 1.0) * cosW - 2.0 * sqrtA * alpha),
                (A + 1.0) + (A - 1.0) * cosW + 2.0 * sqrtA * alpha,
                -2.0 * ((A - 1.0) + (A + 1.0) * cosW),
                (A + 1.0) + (A - 1.0) * cosW - 2.0 * sqrtA * alpha};
    case kBiquadHighShelf:
        return {A * ((A + 1.0) + (A - 1.0) * cosW + 2.0 * sqrtA * alpha),
                -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW),
                A * ((A + 1.0) + (A - 1.0) * cosW - 2.0 * sqrtA * alpha),
                (A + 1.0) - (A - 1.0) * cosW + 2.0 * sqrtA * alpha,
                2.0 * ((A - 1.0) - (A + 1.0) * cosW),
                (A + 1.0) - (A - 1.0) * cosW - 2.0 * sqrtA * alpha};
    case kBiquadHighPass:
        return {(1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0,
                1.0 + alpha, -2.0 * cosW, 1.0 - alpha};
    case kBiquadLowPass:
        return {(1.0 - cosW) / 2.0, 1.0 - cosW, (1.0 - cosW) / 2.0,
                1.0 + alpha, -2.0 * cosW, 1.0 - alpha};
    case kBiquadNotch:
        return {1.0, -2.0 * cosW, 1.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha};
    case kBiquadPeaking:
    default:
        return {1.0 + alpha * A, -2.0 * cosW, 1.0 - alpha * A,
                1.0 + alpha / A, -2.0 * cosW, 1.0 - alpha / A};
    }
}

// Leaves `kind` alone, so the filter still records which design was asked for.
void makePassThrough(Biquad& filter) {
    filter.b0 = 1.0;
    filter.b1 = 0.0;
    filter.b2 = 0.0;
    filter.a1 = 0.0;
    filter.a2 = 0.0;
    filter.status = kBiquadPassThrough;
}

} // namespace

int32_t biquadKindForBandType(int32_t type) {
    switch (type) {
    case kEqHighPass:
        return kBiquadHighPass;
    case kEqLowShelf:
        return kBiquadLowShelf;
    case kEqHighShelf:
        return kBiquadHighShelf;
    case kEqLowPass:
        return kBiquadLowPass;
    case kEqNotch:
        return kBiquadNotch;
    default:
        return kBiquadPeaking;
    }
}

void designBiquad(Biquad& filter, int32_t kind, double freqHz, double gainDb, double q, double sampleRate) {
    filter.kind = kind;

    // At 48000 Hz the upper limit is 23040 Hz. This keeps w between 0 and pi, where the sine, and
    // so alpha, is positive.
    const double f = limited(freqHz, 10.0, 0.48 * sampleRate);
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double limitedQ = limited(q, 0.1, 18.0);
    const double alpha = std::sin(w) / (2.0 * limitedQ);
    // Dividing by 40 rather than 20 yields the square root of the gain: 12 dB gives A of about
    // 1.995, and A * A is about 3.98.
    const double A = std::pow(10.0, gainDb / 40.0);

    const RawCoefficients raw = cookbookCoefficients(kind, w, alpha, A);
    const double b0 = raw.b0 / raw.a0;
    const double b1 = raw.b1 / raw.a0;
    const double b2 = raw.b2 / raw.a0;
    const double a1 = raw.a1 / raw.a0;
    const double a2 = raw.a2 / raw.a0;

    if (!std::isfinite(b0) || !std::isfinite(b1) || !std::isfinite(b2) || !std::isfinite(a1) ||
        !std::isfinite(a2)) {
        makePassThrough(filter);
        return;
    }

    // Keep the poles strictly inside the unit circle (the stability triangle |a2| < 1,
    // |a1| < 1 + a2); only a rounding-sized correction is accepted.
    const double a2Stable = limited(a2, -0.999999999, 0.999999999);
    // Derived from the limited a2, so that both stability conditions hold for the pair that is
    // stored.
    const double m = (a2Stable + 1.0) * 0.9999999999;
    const double a1Stable = limited(a1, -m, m);
    const double change = std::fmax(std::fabs(a2Stable - a2), std::fabs(a1Stable - a1));
    // An a2 of 1.2 would have to move by about 0.2, far beyond rounding, so that design is
    // replaced instead of corrected.
    if (!(change <= 1e-8)) {
        makePassThrough(filter);
        return;
    }
    filter.b0 = b0;
    filter.b1 = b1;
    filter.b2 = b2;
    filter.a1 = a1Stable;
    filter.a2 = a2Stable;
    filter.status = change > 0.0 ? kBiquadPolesPulledIn : kBiquadAsDesigned;
}

double biquadResponseDb(double b0, double b1, double b2, double a1, double a2, double omega) {
    const double cos1 = std::cos(omega);
    const double sin1 = std::sin(omega);
    const double cos2 = std::cos(2.0 * omega);
    const double sin2 = std::sin(2.0 * omega);
    // Numerator and denominator are evaluated at z^-1 = e^(-j omega), hence the minus signs on the
    // imaginary parts.
    const double nRe = b0 + b1 * cos1 + b2 * cos2;
    const double nIm = -(b1 * sin1 + b2 * sin2);
    const double dRe = 1.0 + a1 * cos1 + a2 * cos2;
    const double dIm = -(a1 * sin1 + a2 * sin2);
    const double numerator = nRe * nRe + nIm * nIm;
    // The floor avoids a division by zero where a pole lies on the unit circle at this frequency.
    const double denominator = std::fmax(dRe * dRe + dIm * dIm, 1e-24);
    const double magnitude = std::sqrt(numerator / denominator);
    // A magnitude of zero, as at a notch's centre, would send the logarithm to minus infinity;
    // 1e-6 gives -120 dB.
    return 20.0 * std::log10(std::fmax(magnitude, 1e-6));
}
