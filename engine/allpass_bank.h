#pragma once
// The 16 allpass slots as arrays for the length of one block, so that their LFOs and
// interpolated reads run on lanes. A stage's read depends only on its own past, never on the
// sample being processed, so all reads of a sample can be taken before the chains run.
// Audio thread.

#include <array>
#include <cstdint>

#include "engine/delay_reads.h"
#include "engine/mod_allpass.h"
#include "engine/reverb_engine.h"

/// The slots one chain of a sample reads and commits: the input diffusers (0-7), the extra
/// diffusers (8-11) or the output diffusers (12-15), or all of them. Its lane arrays keep a read
/// or an index update of a vector of slots to the group's own running slots.
struct AllpassGroup {
    uint32_t slots = 0;  ///< bit per slot of the group
    alignas(64) std::array<int32_t, kAllpassCount> modulatedLanes{};  ///< -1 for its modulated slots that run
    alignas(64) std::array<int32_t, kAllpassCount> advance{};         ///< 1 for its slots that run
};

/// Working copy of the allpass slots: loaded at the start of a block, stored back at its end.
struct AllpassBank {
    alignas(64) std::array<float, kAllpassCount> phase{};
    alignas(64) std::array<float, kAllpassCount> increment{};
    alignas(64) std::array<float, kAllpassCount> depth{};
    alignas(64) std::array<float, kAllpassCount> baseDelay{};
    alignas(64) std::array<float, kAllpassCount> maxDelay{};  ///< length - 6
    alignas(64) std::array<float, kAllpassCount> gain{};      ///< the block's snapshot
    alignas(64) std::array<int32_t, kAllpassCount> writeIndex{};
    alignas(64) std::array<int32_t, kAllpassCount> length{};
    std::array<int32_t, kAllpassCount> staticBack{};  ///< whole-sample delay of unmodulated slots
    std::array<float*, kAllpassCount> buffer{};       ///< null for a slot without a usable buffer
    std::array<const float*, kAllpassCount> readBase{};  ///< buffer of a modulated slot that runs, else kZeroRun
    uint32_t running = 0;    ///< bit per slot: usable and in use this block
    uint32_t modulated = 0;  ///< running slots whose delay the LFO sweeps
    AllpassGroup inputDiffusers;   ///< slots 0-7
    AllpassGroup extraDiffusers;   ///< slots 8-11
    AllpassGroup outputDiffusers;  ///< slots 12-15
    AllpassGroup everySlot;

    /// Takes the slots' state and gains; slots 8-11 run only `withExtraDiffusers`.
    void load(std::array<ModAllpass, kAllpassCount>& slots, bool withExtraDiffusers);
    /// Fills a group's lane arrays for `slots` from the running and modulated slots.
    void describeGroup(AllpassGroup& group, uint32_t slots) const;
    /// Hands the LFO phases and write indices back to the slots.
    void store(std::array<ModAllpass, kAllpassCount>& slots) const;

    /// True when no read of the next `frames` samples by the running slots among `slots` can
    /// reach a sample those samples write, so that the reads may be taken before the writes:
    /// every such delay stays above frames + 4 samples, whatever the LFO does.
    bool readsPrecedeWrites(uint32_t slots, int32_t frames) const;

    /// True when every slot runs (the usual case: all are sized at preparation, and the extra
    /// diffusers are in use).
    bool allRunning(uint32_t needed) const { return (running & needed) == needed; }

    /// ModAllpass::commit of one slot, without moving its write index (advanceWriteIndices
    /// does, once for all slots of a sample). An unusable slot passes x unchanged.
    float commit(int slot, float x, float v) {
        float* samples = buffer[static_cast<size_t>(slot)];
        if (samples == nullptr) return x;
        return commitRunning(slot, x, v);
    }
    /// commit of a slot that runs.
    float commitRunning(int slot, float x, float v) {
        const float g = gain[static_cast<size_t>(slot)];
        const float w = g * v + x;
        buffer[static_cast<size_t>(slot)][writeIndex[static_cast<size_t>(slot)]] = w;
        return v - g * w;
    }
};

/// Moves the write index of every running slot of the group among first .. first + V::kLanes - 1
/// on by one, wrapping to 0.
template <class V>
inline void advanceWriteIndices(AllpassBank& bank, const AllpassGroup& group, int first) {
    using I = typename V::Int;
    const I next = I::load(&bank.writeIndex[first]) + I::load(&group.advance[first]);
    maskedBy(lessThan(next, I::load(&bank.length[first])), next).store(&bank.writeIndex[first]);
}

/// ModAllpass::read of the group's slots among first .. first + V::kLanes - 1 into v[first ..]
/// (v aligned for V); the other slots, and those that do not run, keep their v and their LFO
/// phase.
template <class V>
inline void readAllpassLanes(AllpassBank& bank, const AllpassGroup& group, int first, float* v) {
    using I = typename V::Int;
    constexpr uint32_t kLaneBits = (1u << V::kLanes) - 1;
    const uint32_t modulated = (bank.modulated & group.slots) >> first & kLaneBits;
    if (modulated != 0) {
        const V twoPi = V::splat(kTwoPi);
        const V previous = V::load(&bank.phase[first]);
        V phase = previous + V::load(&bank.increment[first]);
        phase = select(phase >= twoPi, phase - twoPi, phase);
        phase = select(V::loadMask(&group.modulatedLanes[first]), phase, previous);
        phase.store(&bank.phase[first]);
        const V d = fastSinLanes(phase) * V::load(&bank.depth[first]) + V::load(&bank.baseDelay[first]);
        const V hi = V::load(&bank.maxDelay[first]);
        // std::clamp(d, 3, length - 6), reading at 3 should d ever not be a number.
        const V limited = select(d > hi, hi, select(d >= V::splat(3.0f), d, V::splat(3.0f)));
        const V read = catmullRomReadLanes(&bank.readBase[first], I::load(&bank.writeIndex[first]),
                                           I::load(&bank.length[first]), limited, I::load(&group.modulatedLanes[first]));
        if (modulated == kLaneBits) {
            read.store(v + first);  // v is aligned like the vectors
        } else {
            alignas(32) float lanes[V::kLanes];
            read.store(lanes);
            for (uint32_t bits = modulated; bits != 0; bits &= bits - 1) {
                const int lane = __builtin_ctz(bits);
                v[first + lane] = lanes[lane];
            }
        }
    }
    for (uint32_t bits = ((bank.running & group.slots) >> first & kLaneBits) & ~modulated; bits != 0; bits &= bits - 1) {
        const auto k = static_cast<size_t>(first + __builtin_ctz(bits));
        v[k] = bank.buffer[k][slotBehind(bank.writeIndex[k], bank.staticBack[k], bank.length[k])];
    }
}
