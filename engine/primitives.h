#pragma once
// The small DSP building blocks every stage uses. Each is written out exactly, in 32-bit float
// unless stated, with the operations in the order given, so results are reproducible.

#include <algorithm>
#include <cmath>
#include <cstdint>

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 6.28318530717958647692f;
inline constexpr float kHalfPi = 1.57079632679489661923f;

/// floor(t) through an integer conversion, so that loops using it vectorise; equal to
/// std::floor for every finite t (values of 2^23 and above are already whole).
inline float floorOf(float t) {
    const float whole = static_cast<float>(static_cast<int32_t>(std::fabs(t) < 8388608.0f ? t : 0.0f));
    const float floored = whole > t ? whole - 1.0f : whole;
    return std::fabs(t) < 8388608.0f ? floored : t;
}

/// Parabolic sine of a phase in radians; exact 0, ±1 at the quarter points.
inline float fastSin(float phase) {
    const float t = phase / kTwoPi;
    const float a = 2.0f * (t - floorOf(t));
    const float p = a < 1.0f ? 4.0f * a * (1.0f - a) : -4.0f * (a - 1.0f) * (2.0f - a);
    return (0.225f * std::fabs(p) + 0.775f) * p;
}

/// Rational soft clip: ±1 beyond ±3, odd and smooth inside.
inline float softClip(float x) {
    if (x <= -3.0f) return -1.0f;
    if (x >= 3.0f) return 1.0f;
    const float x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

/// One-pole coefficient for a time constant of `seconds`.
inline float timeConstantCoefficient(float sampleRate, float seconds) {
    return std::exp(-1.0f / (sampleRate * seconds));
}

/// Moves an envelope toward x with a time-constant coefficient.
inline void followEnvelope(float& envelope, float x, float coefficient) {
    envelope = x + (envelope - x) * coefficient;
}

/// x limited to lo..hi (a NaN passes through, for the caller's own non-finite rule).
inline float limited(float x, float lo, float hi) {
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

/// One-pole low-pass gain for a cutoff, limited to lo..hi.
inline float onePoleLowPassGain(float cutoffHz, float sampleRate, float lo, float hi) {
    const float w = kTwoPi * cutoffHz / sampleRate;
    return std::clamp(w / (1.0f + w), lo, hi);
}

/// One-pole low-pass step.
inline float onePoleLowPass(float& state, float x, float gain) {
    state = state + (x - state) * gain;
    return state;
}

/// High-pass (DC-blocker) pole for a corner frequency, limited to lo..hi.
inline float highPassPole(float cornerHz, float sampleRate, float lo, float hi) {
    return std::clamp(std::exp(-kTwoPi * cornerHz / sampleRate), lo, hi);
}

/// DC-blocker step with pole c and gain (c + 1)/2; x1 and y1 are the previous input and output.
inline float dcBlock(float x, float& x1, float& y1, float pole, float gain) {
    const float y = (x - x1) * gain + pole * y1;
    x1 = x;
    y1 = y;
    return y;
}

/// Buffer slot `back` samples behind `writeIndex`, for 0 <= back < length.
inline int32_t slotBehind(int32_t writeIndex, int32_t back, int32_t length) {
    const int32_t index = writeIndex - back;
    return index < 0 ? index + length : index;
}

/// Catmull-Rom interpolation between y1 (t = 0) and y2 (t = 1), y0 and y3 the outer neighbours.
inline float catmullRom(float y0, float y1, float y2, float y3, float t) {
    return y1 + t * (0.5f * (y2 - y0) +
                     t * ((y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3) + t * (1.5f * (y1 - y2) + 0.5f * (y3 - y0))));
}

/// Catmull-Rom read `delay` samples behind `writeIndex`; the caller has limited the delay so
/// that all four taps lie inside the buffer.
inline float catmullRomRead(const float* buffer, int32_t length, int32_t writeIndex, float delay) {
    const int32_t i = static_cast<int32_t>(delay);
    const float t = std::clamp(delay - static_cast<float>(i), 0.0f, 1.0f);
    const float y0 = buffer[slotBehind(writeIndex, i - 1, length)];
    const float y1 = buffer[slotBehind(writeIndex, i, length)];
    const float y2 = buffer[slotBehind(writeIndex, i + 1, length)];
    const float y3 = buffer[slotBehind(writeIndex, i + 2, length)];
    return catmullRom(y0, y1, y2, y3, t);
}

/// Anti-aliased tanh(drive·x)/drive (first-order antiderivative form); `state` holds the
/// previous input. A non-finite input clears the state and gives 0.
inline float adaaTanh(float& state, float x, float drive) {
    if (!std::isfinite(x)) {
        state = 0.0f;
        return 0.0f;
    }
    const float d = std::clamp(drive, 0.05f, 4.0f);
    const float x1 = state;
    state = x;
    if (std::fabs(d * x) < 0.35f && std::fabs(d * x1) < 0.35f) {
        // Series of the divided difference of log cosh, accurate to float for small arguments.
        const float a = (d * x1) * (d * x1);
        const float b = (d * x) * (d * x);
        const float h = a * a + b * b;
        return (1.0f - (a + b) / 6.0f + (a * b + h) * 0.044444446f - h * (a + b) * 0.013492064f) * (x + x1) / 2.0f;
    }
    const double dd = d;
    const double xd = x;
    const double x1d = x1;
    double result;
    if (std::fabs(xd - x1d) < 1e-5) {
        result = std::tanh(dd * (xd + x1d) / 2.0) / dd;
    } else {
        // log cosh(y) written so that it cannot overflow.
        const auto logCosh = [](double y) {
            const double m = std::fabs(y);
            return m + std::log1p(std::exp(-2.0 * m)) - 0.69314718055994530942;
        };
        result = (logCosh(dd * xd) - logCosh(dd * x1d)) / (dd * dd * (xd - x1d));
    }
    const float out = static_cast<float>(result);
    return std::isfinite(out) ? out : 0.0f;
}

/// Replaces a non-finite value by 0.
inline float sanitize(float x) {
    return std::isfinite(x) ? x : 0.0f;
}
