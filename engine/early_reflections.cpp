// Early reflections: eight stereo taps over the delayed input, each with a darker cross-fed twin
// on the opposite side, through a gentle output low-pass. The tap layout is set here; the
// per-sample work is early_reflections_kernel.h.

#include <algorithm>
#include <cmath>

#include "engine/early_reflection_tables.h"
#include "engine/early_reflections_kernel.h"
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
    return earlyReflectionStep<simd::Float4>(*this, EarlyTapLayout::of(*this), left, right);
}
