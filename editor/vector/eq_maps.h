#pragma once
// Coordinate maps of the EQ display (12,236)-(1168,670): frequency on a log axis from 20 Hz to
// 20 kHz, post-EQ gain ±18 dB and decay multiplier ×0.25..×4 on the vertical axis.

#include <algorithm>
#include <cmath>

namespace editor::vector {

/// x of a frequency: 20 Hz at 12, 20 kHz at 1168.
inline float freqToX(float hz) {
    return 12.0f + 1156.0f * std::clamp(std::log10(hz / 20.0f) / std::log10(1000.0f), 0.0f, 1.0f);
}
inline float xToFreq(float x) { return 20.0f * std::pow(1000.0f, std::clamp((x - 12.0f) / 1156.0f, 0.0f, 1.0f)); }

/// y of a gain: +18 dB at 236, 0 dB at 453, −18 dB at 670.
inline float gainToY(float gainDb) { return 670.0f - 434.0f * std::clamp((gainDb + 18.0f) / 36.0f, 0.0f, 1.0f); }
inline float yToGain(float y) { return 36.0f * std::clamp((670.0f - y) / 434.0f, 0.0f, 1.0f) - 18.0f; }

/// y of a decay multiplier: ×4 at 236, ×1 at 453, ×0.25 at 670.
inline float multToY(float multiplier) {
    return 670.0f - 434.0f * (std::log2(std::clamp(multiplier, 0.25f, 4.0f)) + 2.0f) / 4.0f;
}
inline float yToMult(float y) { return std::exp2(4.0f * std::clamp((670.0f - y) / 434.0f, 0.0f, 1.0f) - 2.0f); }

}  // namespace editor::vector
