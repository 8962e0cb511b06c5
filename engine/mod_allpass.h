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

    static constexpr int32_t kMinLength = 16;
    static constexpr float kMinDepth = 0.01f;

    /// True when the stage has a buffer to work with (after preparation).
    bool active() const { return static_cast<int32_t>(buffer.size()) >= kMinLength; }
    /// True when the delay is swept by the LFO.
    bool modulated() const { return depth > kMinDepth; }

    /// The delayed sample of an unmodulated stage: the base delay, truncated, behind the write index.
    float staticRead() const {
        const auto length = static_cast<int32_t>(buffer.size());
        const int32_t back = std::clamp(static_cast<int32_t>(baseDelay), 1, length - 1);
        return buffer[static_cast<size_t>(slotBehind(writeIndex, back, length))];
    }

    /// First half of a step: advances the LFO and reads the delayed sample v. Requires active().
    float read() {
        if (!modulated()) return staticRead();
        phase = phase + increment;
        if (phase >= kTwoPi) phase -= kTwoPi;
        const auto length = static_cast<int32_t>(buffer.size());
        const float d = std::clamp(fastSin(phase) * depth + baseDelay, 3.0f, static_cast<float>(length - 6));
        return catmullRomRead(buffer.data(), length, writeIndex, d);
    }

    /// Second half of a step: stores x with the feedback of v and returns the output. An inactive
    /// stage passes x unchanged.
    float commit(float x, float v) {
        if (!active()) return x;
        const float g = gain;
        const float w = g * v + x;
        buffer[static_cast<size_t>(writeIndex)] = w;
        if (++writeIndex >= static_cast<int32_t>(buffer.size())) writeIndex = 0;
        return v - g * w;
    }

    /// One sample through the stage; passes x unchanged while the buffer holds fewer than 16
    /// samples. Audio thread.
    float process(float x) { return active() ? commit(x, read()) : x; }
};
