#pragma once
// The soak's settings and excitations, shared by the soak test and the soak benchmark.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/reverb_engine.h"

namespace soak_cases {

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;
constexpr float kCeiling = 0.995f;
constexpr float kTankLimit = 2.5f;

enum class Excitation { Noise, Impulses };

inline const char* excitationName(Excitation excitation) {
    return excitation == Excitation::Noise ? "noise" : "impulses";
}

/// The far corner of every setting: largest space, longest decay, full thickness, fully wet.
inline void setExtremes(ReverbEngine& e, int32_t model) {
    e.model = model;
    e.space = 1.0f;
    e.decay = 1.65f;
    e.thickness = 1.0f;
    e.character = 1.0f;
    e.mix = 1.0f;
    e.width = 2.0f;
    e.diffusion = 1.0f;
    e.modRate = 4.0f;
    e.erLevel = 2.0f;
    e.preEcho = 0.7f;
    e.predelayMs = 40.0f;
    e.snapToTargets();
}

/// Full-scale uniform noise, or full-scale impulses of alternating sign and channel every 250 ms,
/// for the block that starts at `firstFrame`.
inline void fillInput(Excitation excitation, std::mt19937& generator, int64_t firstFrame, std::vector<float>& left,
                      std::vector<float>& right) {
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (size_t i = 0; i < left.size(); ++i) {
        if (excitation == Excitation::Noise) {
            left[i] = uniform(generator);
            right[i] = uniform(generator);
            continue;
        }
        const int64_t frame = firstFrame + static_cast<int64_t>(i);
        const int64_t period = static_cast<int64_t>(kRate / 4.0f);
        const bool pulse = frame % period == 0;
        const bool odd = (frame / period) % 2 == 1;
        left[i] = pulse && !odd ? 1.0f : 0.0f;
        right[i] = pulse && odd ? -1.0f : 0.0f;
    }
}

}  // namespace soak_cases
