/*
 * Unpacks the allpass slots into per-field arrays for a block and hands back the state that moved.
 * A block calls load first, processes on the arrays, then calls store; readsPrecedeWrites can be
 * asked in between, as it depends on what load filled in.
 */
#include "engine/allpass_bank.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstExtraSlot = 8;
constexpr int kLastExtraSlot = 11;

}  // namespace

void AllpassBank::load(std::array<ModAllpass, kAllpassCount>& slots, bool withExtraDiffusers) {
    running = 0;
    modulated = 0;
    for (int k = 0; k < kAllpassCount; ++k) {
        ModAllpass& ap = slots[static_cast<size_t>(k)];
        const auto n = static_cast<int32_t>(ap.buffer.size());
        const bool runs = ap.active() && (withExtraDiffusers || k < kFirstExtraSlot || k > kLastExtraSlot);
        const bool sweeps = runs && ap.modulated();
        running |= runs ? 1u << k : 0u;
        modulated |= sweeps ? 1u << k : 0u;
        phase[k] = ap.phase;
        increment[k] = ap.increment;
        depth[k] = ap.depth;
        baseDelay[k] = ap.baseDelay;
        maxDelay[k] = static_cast<float>(n - 6);
        gain[k] = ap.gain;
        writeIndex[k] = ap.writeIndex;
        length[k] = n;
        // The fraction is dropped: a base delay of 100.7 reads 100 samples back.
        staticBack[k] = ap.active() ? std::clamp(static_cast<int32_t>(ap.baseDelay), 1, n - 1) : 0;
        buffer[k] = ap.active() ? ap.buffer.data() : nullptr;
        readBase[k] = sweeps ? ap.buffer.data() : kZeroRun;
    }
    // Must follow the loop, because the groups are derived from the finished running and modulated
    // bits.
    describeGroup(inputDiffusers, 0x00FFu);
    describeGroup(extraDiffusers, 0x0F00u);
    describeGroup(outputDiffusers, 0xF000u);
    describeGroup(everySlot, 0xFFFFu);
}

void AllpassBank::describeGroup(AllpassGroup& group, uint32_t slots) const {
    group.slots = slots;
    for (int k = 0; k < kAllpassCount; ++k) {
        const bool inGroup = (slots >> k & 1) != 0;
        // -1 sets every bit, making a lane mask. A running, unmodulated slot 9 gets mask 0 and
        // advance 1 in the extra group, and 0 for both in the input group.
        group.modulatedLanes[k] = inGroup && (modulated >> k & 1) ? -1 : 0;
        group.advance[k] = inGroup && (running >> k & 1) ? 1 : 0;
    }
}

void AllpassBank::store(std::array<ModAllpass, kAllpassCount>& slots) const {
    for (int k = 0; k < kAllpassCount; ++k) {
        ModAllpass& ap = slots[static_cast<size_t>(k)];
        // Only the phase and write index move during a block; load takes the other fields afresh.
        ap.phase = phase[k];
        ap.writeIndex = writeIndex[k];
    }
}

bool AllpassBank::readsPrecedeWrites(uint32_t slots, int32_t frames) const {
    const float needed = static_cast<float>(frames) + 4.0f;
    for (int k = 0; k < kAllpassCount; ++k) {
        if (((running & slots) >> k & 1) == 0) continue;
        const bool sweeps = (modulated >> k & 1) != 0;
        // For 32 frames the limit is 36: base 40 with depth 3 leaves 36.97 and passes, depth 4
        // leaves 35.96 and fails.
        const float nearest = sweeps ? std::min(baseDelay[k] - 1.01f * std::fabs(depth[k]), maxDelay[k])
                                     : static_cast<float>(staticBack[k]);
        // Written as a negated > so that a NaN delay also answers false.
        if (!(nearest > needed)) return false;
    }
    return true;
}
