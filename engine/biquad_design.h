#pragma once
// Second-order filter design (audio-EQ-cookbook forms) with a stability check.

#include "engine/biquad.h"

#include <cstdint>

/// Design kinds stored in `Biquad::kind`.
enum BiquadKind : int32_t {
    kBiquadPeaking = 0,
    kBiquadLowShelf = 1,
    kBiquadHighShelf = 2,
    kBiquadHighPass = 3,
    kBiquadLowPass = 4,
    kBiquadNotch = 5,
};

/// Outcome stored in `Biquad::status`.
enum BiquadStatus : int32_t {
    kBiquadAsDesigned = 0,
    kBiquadPolesPulledIn = 1,
    kBiquadPassThrough = 2,
};

/// Design kind of a post-EQ band type code; codes outside 0..5 design a peaking band.
int32_t biquadKindForBandType(int32_t type);

/// Designs `filter` in double precision: frequency limited to 10..0.48·sampleRate, Q to 0.1..18.
/// Poles a hair outside the stable region are pulled in (status 1); a non-finite or clearly
/// unstable design becomes a pass-through (status 2). The filter state is left untouched; an
/// unknown kind designs a peaking filter. Any thread (plain stores of the five coefficients).
void designBiquad(Biquad& filter, int32_t kind, double freqHz, double gainDb, double q, double sampleRate);

/// Magnitude response in dB of the normalized coefficients at angular frequency `omega`
/// (radians per sample), floored at -120 dB. Pure; the design query the EQ curves draw from.
double biquadResponseDb(double b0, double b1, double b2, double a1, double a2, double omega);
