#pragma once
#include <cmath>

namespace editor {

/// Rise and fall coefficients per 16 ms frame and the floor below which a value snaps to 0.
struct Smoothing {
    float rise = 0.0f;
    float fall = 0.0f;
    float floor = 0.0f;
};

/// One-pole step of the frame tick: moves `value` by (1 − (1 − c)^F)·(target − value), c the rise
/// coefficient when the target is above the value and the fall one otherwise, F the frame
/// factor. When both the result and the target are below the floor the result is exactly 0.
inline float smoothToward(float value, float target, const Smoothing& s, float frameFactor) {
    const float c = target > value ? s.rise : s.fall;
    const float step = 1.0f - std::pow(1.0f - c, frameFactor);
    const float next = value + step * (target - value);
    if (next < s.floor && target < s.floor) {
        return 0.0f;
    }
    return next;
}

}  // namespace editor
