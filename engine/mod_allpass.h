#pragma once
// Schroeder allpass whose delay is swept by a slow fast-sine LFO and read with Catmull-Rom.

#include <cstdint>
#include <vector>

#include "engine/primitives.h"
#include "engine/relaxed.h"

/// Modulated allpass diffuser stage.
struct ModAllpass {
    std::vector<float> buffer;
    int32_t writeIndex = 0;
    float baseDelay = 0.0f;  ///< samples
    Relaxed<float> gain{0.0f};  ///< 0..0.82; written by the coefficient update
    float phase = 0.0f;      ///< LFO phase, radians
    float increment = 0.0f;  ///< radians per sample
    float depth = 0.0f;      ///< modulation depth, samples

    /// One sample through the stage; passes x unchanged while the buffer holds fewer than 16
    /// samples. Audio thread.
    float process(float x) {
        const int32_t length = static_cast<int32_t>(buffer.size());
        if (length < 16) return x;
        float v;
        if (depth > 0.01f) {
            phase = phase + increment;
            if (phase >= kTwoPi) phase -= kTwoPi;
            const float d = std::clamp(fastSin(phase) * depth + baseDelay, 3.0f, static_cast<float>(length - 6));
            v = catmullRomRead(buffer.data(), length, writeIndex, d);
        } else {
            const int32_t back = std::clamp(static_cast<int32_t>(baseDelay), 1, length - 1);
            v = buffer[static_cast<size_t>(slotBehind(writeIndex, back, length))];
        }
        const float g = gain;
        const float w = g * v + x;
        buffer[static_cast<size_t>(writeIndex)] = w;
        if (++writeIndex >= length) writeIndex = 0;
        return v - g * w;
    }
};
