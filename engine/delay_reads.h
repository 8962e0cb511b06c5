#pragma once
// Catmull-Rom reads of several delay lines at once: each lane reads its own buffer at its own
// delay. The four taps of a read lie next to each other in memory unless they straddle the end
// of the buffer (three positions out of the whole length), so each lane loads them as one run
// and the runs are transposed into the four tap vectors.

#include <cstdint>

#include "engine/primitives.h"
#include "engine/primitives_lanes.h"

/// Four zeros for lanes that read nothing.
alignas(16) inline constexpr float kZeroRun[4] = {};

/// catmullRomRead on every lane: lane l reads bases[l] (length[l] samples, written up to
/// writeIndex[l]) at delay[l], which the caller has limited so that the taps lie inside the
/// buffer. Lanes outside `reading` (an integer lane mask) must have a base of at least four
/// readable floats (kZeroRun); they read from its start.
template <class V>
inline V catmullRomReadLanes(const float* const* bases, typename V::Int writeIndex, typename V::Int length, V delay,
                             typename V::Int reading) {
    using I = typename V::Int;
    const I whole = truncateToInt(delay);
    const V t = clampUnit(delay - truncateToWhole(delay));
    // The oldest tap, i + 2 samples behind the write index; the run goes forward from it.
    const I oldest = wrapNegative(writeIndex - whole - I::splat(2), length);
    const I straddles = maskedBy(reading, lessThan(length - I::splat(4), oldest));
    alignas(32) int32_t start[V::kLanes];
    maskedBy(reading, clearedBy(straddles, oldest)).store(start);
    V y3, y2, y1, y0;
    loadRunsTransposed(bases, start, y3, y2, y1, y0);

    const int straddling = maskBits(straddles);
    if (straddling != 0) {
        alignas(32) float tap[4][V::kLanes];
        alignas(32) int32_t i[V::kLanes], w[V::kLanes], n[V::kLanes];
        y0.store(tap[0]);
        y1.store(tap[1]);
        y2.store(tap[2]);
        y3.store(tap[3]);
        whole.store(i);
        writeIndex.store(w);
        length.store(n);
        for (int lane = 0; lane < V::kLanes; ++lane) {
            if (!(straddling >> lane & 1)) continue;
            for (int k = 0; k < 4; ++k) tap[k][lane] = bases[lane][slotBehind(w[lane], i[lane] - 1 + k, n[lane])];
        }
        y0 = V::load(tap[0]);
        y1 = V::load(tap[1]);
        y2 = V::load(tap[2]);
        y3 = V::load(tap[3]);
    }
    return catmullRomLanes(y0, y1, y2, y3, t);
}
