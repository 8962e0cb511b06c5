/*
 * Turns engine values into what a knob shows: a pointer position held within 0..1 and a short
 * formatted text. Both switch functions fill a fresh KnobValue from the frame model alone. Plain
 * percentages go through two shared helpers, while times, frequencies and rates are formatted in
 * their own cases.
 */
#include "editor/vector/knob_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace editor::vector {

namespace {

// std::clamp would let a NaN through, so non-finite input becomes 0 first. The logarithmic cases
// below need this, since the logarithm of a negative value is NaN.
float limited01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The text is made from the limited position, so it stays within 0% and 100% even when the input
// does not.
KnobValue percentOf(float position) {
    KnobValue value;
    value.position = limited01(position);
    std::snprintf(value.text.data(), value.text.size(), "%.0f%%", 100.0f * value.position);
    return value;
}

// The advanced knobs' texts show the value itself, so they may read past the position's range.
KnobValue percentText(float position, float shown) {
    KnobValue value;
    value.position = limited01(position);
    std::snprintf(value.text.data(), value.text.size(), "%.0f%%", 100.0f * shown);
    return value;
}

}  // namespace

float knobDecaySeconds(float space, float decay) {
    // With decay 1, space 0.5 gives 0.28 · 6 = 1.68 s and space 1 gives 10.08 s; space 0 with
    // decay 0.35 gives 0.098 s, which is raised to 0.12.
    return std::clamp(0.28f * std::pow(36.0f, space) * decay, 0.12f, 28.0f);
}

KnobValue mainKnobValue(int32_t parameter, const FrameModel& m) {
    switch (parameter) {
        case 0: {
            KnobValue value;
            // Freezing replaces only the text; the pointer keeps following the space value.
            value.position = limited01(m.space);
            if (m.freeze) {
                std::snprintf(value.text.data(), value.text.size(), "%s", "∞ FREEZE");
            } else {
                const float t = knobDecaySeconds(m.space, m.decay);
                std::snprintf(value.text.data(), value.text.size(), t < 10.0f ? "%.2fs" : "%.1fs", t);
            }
            return value;
        }
        // Maps decay 0.35..1.65 onto the travel, so a decay of 1.0 reads 50%.
        case 1: return percentOf((m.decay - 0.35f) / 1.3f);
        case 3: return percentOf(m.bright);
        case 4: return percentOf(m.character);
        case 5: return percentOf(m.distance);
        case 8: return percentOf(m.width / 2.0f);
        case 9: return percentOf(m.mix);
        default: return {};
    }
}

KnobValue knobValueText(int32_t parameter, const FrameModel& m) {
    KnobValue value;
    switch (parameter) {
        case 2:
            // The pointer follows predelayMs but the text prints effectivePredelayMs, so the two
            // can disagree.
            value.position = limited01(m.predelayMs / 500.0f);
            std::snprintf(value.text.data(), value.text.size(), "%.0fms", m.effectivePredelayMs);
            return value;
        case 7: return percentText(m.duck, m.duck);
        case 14: return percentText(m.preEcho / 0.7f, m.preEcho);
        // A level of 2.0 is full travel and reads 200%.
        case 15: return percentText(m.erLevel * 0.5f, m.erLevel);
        case 16: return percentText(m.diffusion, m.diffusion);
        case 17:
            // Equal frequency ratios turn the knob by equal amounts: 20 Hz is 0, about 110 Hz is
            // 0.5 and 600 Hz is 1.
            value.position = limited01(std::log(m.preLowCutHz / 20.0f) / std::log(30.0f));
            if (m.preLowCutHz <= 22.0f) {
                std::snprintf(value.text.data(), value.text.size(), "%s", "OFF");
            } else {
                std::snprintf(value.text.data(), value.text.size(), "%.0fHz", m.preLowCutHz);
            }
            return value;
        case 18:
            // The same scale from 1500 to 20000 Hz, with about 5477 Hz (shown as 5.5k) in the
            // middle. OFF already appears at 19500 Hz, where the position is about 0.99.
            value.position = limited01(std::log(m.preHighCutHz / 1500.0f) / std::log(13.333333f));
            if (m.preHighCutHz >= 19500.0f) {
                std::snprintf(value.text.data(), value.text.size(), "%s", "OFF");
            } else if (m.preHighCutHz >= 1000.0f) {
                std::snprintf(value.text.data(), value.text.size(), "%.1fk", m.preHighCutHz / 1000.0f);
            } else {
                std::snprintf(value.text.data(), value.text.size(), "%.0fHz", m.preHighCutHz);
            }
            return value;
        case 19:
            // Rate 0.25 is 0, 1.0 is the middle and 4.0 is 1.
            value.position = limited01(std::log(4.0f * m.modRate) / std::log(16.0f));
            std::snprintf(value.text.data(), value.text.size(), "%.2fx", m.modRate);
            return value;
        default: return value;
    }
}

}  // namespace editor::vector
