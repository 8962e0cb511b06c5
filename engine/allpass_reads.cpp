#include "engine/allpass_reads.h"

#include "engine/primitives4.h"

namespace {

constexpr int kLanes = 4;
constexpr int kFirstExtraSlot = 8;
constexpr int kLastExtraSlot = 11;

bool slotRuns(const ModAllpass& ap, int slot, bool withExtraDiffusers) {
    if (!ap.active()) return false;
    return withExtraDiffusers || slot < kFirstExtraSlot || slot > kLastExtraSlot;
}

}  // namespace

void readAllpasses(std::array<ModAllpass, kAllpassCount>& allpasses, bool withExtraDiffusers, float* v) {
    alignas(64) float phase[kAllpassCount], increment[kAllpassCount], depth[kAllpassCount];
    alignas(64) float base[kAllpassCount], maxDelay[kAllpassCount], delay[kAllpassCount];
    for (int k = 0; k < kAllpassCount; ++k) {
        const ModAllpass& ap = allpasses[static_cast<size_t>(k)];
        phase[k] = ap.phase;
        increment[k] = ap.increment;
        depth[k] = ap.depth;
        base[k] = ap.baseDelay;
        maxDelay[k] = static_cast<float>(static_cast<int32_t>(ap.buffer.size()) - 6);
    }
    const Float4 twoPi = splat4(kTwoPi);
    for (int g = 0; g < kAllpassCount; g += kLanes) {
        Float4 p = load4(phase + g) + load4(increment + g);
        p = select4(p >= twoPi, p - twoPi, p);
        store4(phase + g, p);
        const Float4 d = fastSin4(p) * load4(depth + g) + load4(base + g);
        const Float4 hi = load4(maxDelay + g);
        // std::clamp(d, 3, hi), lane by lane.
        store4(delay + g, select4(d < splat4(3.0f), splat4(3.0f), select4(hi < d, hi, d)));
    }

    alignas(64) float y0[kAllpassCount] = {}, y1[kAllpassCount] = {}, y2[kAllpassCount] = {}, y3[kAllpassCount] = {};
    alignas(64) float frac[kAllpassCount] = {};
    int modulatedSlots = 0;
    for (int k = 0; k < kAllpassCount; ++k) {
        ModAllpass& ap = allpasses[static_cast<size_t>(k)];
        if (!slotRuns(ap, k, withExtraDiffusers)) continue;
        if (!ap.modulated()) {
            v[k] = ap.staticRead();
            continue;
        }
        modulatedSlots |= 1 << k;
        ap.phase = phase[k];
        const auto length = static_cast<int32_t>(ap.buffer.size());
        const auto i = static_cast<int32_t>(delay[k]);
        frac[k] = delay[k] - static_cast<float>(i);
        const float* buffer = ap.buffer.data();
        y0[k] = buffer[slotBehind(ap.writeIndex, i - 1, length)];
        y1[k] = buffer[slotBehind(ap.writeIndex, i, length)];
        y2[k] = buffer[slotBehind(ap.writeIndex, i + 1, length)];
        y3[k] = buffer[slotBehind(ap.writeIndex, i + 2, length)];
    }
    alignas(64) float interpolated[kAllpassCount];
    for (int g = 0; g < kAllpassCount; g += kLanes) {
        const Float4 f = load4(frac + g);
        const Float4 t = select4(f < splat4(0.0f), splat4(0.0f), select4(splat4(1.0f) < f, splat4(1.0f), f));
        store4(interpolated + g, catmullRom4(load4(y0 + g), load4(y1 + g), load4(y2 + g), load4(y3 + g), t));
    }
    for (int k = 0; k < kAllpassCount; ++k) {
        if (modulatedSlots & (1 << k)) v[k] = interpolated[k];
    }
}
