#pragma once
// The early reflections' tap layout and per-tap gains as the block process uses them: for each
// tap its direct and cross delay (from the table of its side) and its two gains.

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/early_reflection_tables.h"
#include "engine/reverb_engine.h"

/// The tap layout and gains of the early reflections, taken once per block.
struct EarlyTapLayout {
    alignas(32) std::array<int32_t, kEarlyTapCount> direct{};  ///< delayB of left taps, delayA of right taps
    alignas(32) std::array<int32_t, kEarlyTapCount> cross{};   ///< delayBCross / delayACross likewise
    alignas(32) std::array<int32_t, kEarlyTapCount> leftTap{};  ///< -1 for a tap with a negative pan
    alignas(32) std::array<float, kEarlyTapCount> directGain{};  ///< 0.86 e
    alignas(32) std::array<float, kEarlyTapCount> crossGain{};   ///< (1 - 0.44 |p|) 0.84 e
    alignas(32) std::array<float, kEarlyTapCount> darkness{};
    float outCoef = 0.0f;

    /// Any thread may be reconfiguring the taps: each delay is read once, as a relaxed value.
    static EarlyTapLayout of(const EarlyReflections& er) {
        EarlyTapLayout layout;
        for (size_t k = 0; k < kEarlyTapCount; ++k) {
            const float pan = kEarlyTapPan[k];
            const float e = kEarlyTapGain[k];
            const bool left = pan < 0.0f;
            layout.direct[k] = left ? er.delayB[k].load() : er.delayA[k].load();
            layout.cross[k] = left ? er.delayBCross[k].load() : er.delayACross[k].load();
            layout.leftTap[k] = left ? -1 : 0;
            layout.directGain[k] = 0.86f * e;
            layout.crossGain[k] = (1.0f - 0.44f * std::fabs(pan)) * 0.84f * e;
            layout.darkness[k] = kEarlyTapDarkness[k];
        }
        layout.outCoef = er.outCoef;
        return layout;
    }
};
