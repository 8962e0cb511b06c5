// Early reflections: eight stereo taps over the delayed input, each with a darker cross-fed twin
// on the opposite side, through a gentle output low-pass.

#include <algorithm>
#include <cmath>

#include "engine/early_reflection_tables.h"
#include "engine/primitives.h"
#include "engine/reverb_engine.h"

namespace {

constexpr int32_t kMinConfigurableLength = 32;
constexpr float kMinSize = 0.35f;
constexpr float kMaxSize = 1.85f;

// Cutoff factor of the output tone by pattern: brighter for the plate, darker for the big ones.
float patternToneFactor(int32_t pattern) {
    switch (pattern) {
        case 1: return 1.25f;
        case 4: return 0.78f;
        case 5: return 0.96f;
        case 6: return 0.84f;
        default: return 1.0f;
    }
}

}  // namespace

void ReverbEngine::configureEarlyReflections(float rate, float size, float brightness, int32_t pattern) {
    EarlyReflections& er = earlyReflections;
    const auto n = static_cast<int32_t>(er.inputLeft.size());
    if (n < kMinConfigurableLength) return;
    const int32_t p = std::clamp(pattern, 0, kEarlyPatternCount - 1);
    er.pattern = p;
    const float s = std::isfinite(size) ? std::clamp(size, kMinSize, kMaxSize) : 1.0f;
    const float safeRate = std::isfinite(rate) ? rate : 44100.0f;
    const float ms = std::max(safeRate, 8000.0f) / 1000.0f;
    const int32_t maxTap = std::max(4, n - 48);
    const int32_t maxCross = std::max(4, n - 8);
    for (int k = 0; k < kEarlyTapCount; ++k) {
        // Float products truncated toward zero, then kept well inside the buffers.
        const auto delayA = std::clamp(static_cast<int32_t>(ms * kEarlyTapMsA[p][k] * s), 4, maxTap);
        const auto delayB = std::clamp(static_cast<int32_t>(ms * kEarlyTapMsB[p][k] * s), 4, maxTap);
        const int32_t offset = std::max(1, static_cast<int32_t>(std::fabs(kEarlyTapPan[k]) * 0.62f * ms));
        er.delayA[k] = delayA;
        er.delayB[k] = delayB;
        er.delayACross[k] = std::clamp(delayA + offset, 4, maxCross);
        er.delayBCross[k] = std::clamp(delayB + offset, 4, maxCross);
    }
    const float safeBright = std::isfinite(brightness) ? brightness : 0.0f;
    const float cutoffHz = (std::clamp(safeBright, 0.0f, 1.0f) * 11000.0f + 2800.0f) * patternToneFactor(p);
    const float w = kTwoPi * cutoffHz / std::max(safeRate, 8000.0f);
    er.outCoef = std::clamp(w / (1.0f + w), 0.08f, 0.92f);
}

StereoSample EarlyReflections::process(float left, float right) {
    const auto n = static_cast<int32_t>(inputLeft.size());
    if (n <= 31) return {};
    lowLeft = lowLeft + (left - lowLeft) * lowCoef;
    lowRight = lowRight + (right - lowRight) * lowCoef;
    const auto w = static_cast<size_t>(writeIndex);
    inputLeft[w] = left;
    inputRight[w] = right;
    lowPassedLeft[w] = lowLeft;
    lowPassedRight[w] = lowRight;

    const auto at = [&](const std::vector<float>& buffer, int32_t back) {
        return buffer[static_cast<size_t>(slotBehind(writeIndex, back, n))];
    };
    float sumLeft = 0.0f;
    float sumRight = 0.0f;
    for (int k = 0; k < kEarlyTapCount; ++k) {
        const float pan = kEarlyTapPan[k];
        const float dark = kEarlyTapDarkness[k];
        const float e = kEarlyTapGain[k];
        const float g = (1.0f - 0.44f * std::fabs(pan)) * 0.84f * e;
        if (pan < 0.0f) {
            const int32_t j = delayB[k];
            const int32_t c = delayBCross[k];
            const float o = 0.82f * at(inputLeft, j) + 0.18f * at(inputRight, j);
            sumLeft += 0.86f * e * (o + (0.82f * at(lowPassedLeft, j) + 0.18f * at(lowPassedRight, j) - o) * dark);
            sumRight += g * (0.72f * (0.72f * at(lowPassedLeft, c) + 0.28f * at(lowPassedRight, c)) +
                             0.28f * (0.72f * at(inputLeft, c) + 0.28f * at(inputRight, c)));
        } else {
            const int32_t j = delayA[k];
            const int32_t c = delayACross[k];
            const float o = 0.82f * at(inputRight, j) + 0.18f * at(inputLeft, j);
            sumRight += 0.86f * e * (o + (0.82f * at(lowPassedRight, j) + 0.18f * at(lowPassedLeft, j) - o) * dark);
            sumLeft += g * (0.72f * (0.72f * at(lowPassedRight, c) + 0.28f * at(lowPassedLeft, c)) +
                            0.28f * (0.72f * at(inputRight, c) + 0.28f * at(inputLeft, c)));
        }
    }
    if (++writeIndex >= n) writeIndex = 0;
    const float gain = outCoef;
    outLeft = outLeft + (0.56f * sumLeft - outLeft) * gain;
    outRight = outRight + (0.56f * sumRight - outRight) * gain;
    return {outLeft, outRight};
}
