#pragma once
// Lane forms of the shared primitives, for Float4 and Float8 alike; lane for lane identical to
// the scalar ones in primitives.h.

#include "engine/primitives.h"
#include "engine/simd4.h"

/// floorOf on every lane (Float8 has its own, shorter form in simd8.h).
template <class V>
inline V floorOfLanes(V t) {
    const auto inRange = abs(t) < V::splat(8388608.0f);
    const V whole = truncateToWhole(select(inRange, t, V::zero()));
    const V floored = select(whole > t, whole - V::splat(1.0f), whole);
    return select(inRange, floored, t);
}

/// fastSin on every lane.
template <class V>
inline V fastSinLanes(V phase) {
    const V one = V::splat(1.0f);
    const V t = phase / V::splat(kTwoPi);
    const V a = V::splat(2.0f) * (t - floorOfLanes(t));
    const V rising = V::splat(4.0f) * a * (one - a);
    const V falling = V::splat(-4.0f) * (a - one) * (V::splat(2.0f) - a);
    const V p = select(a < one, rising, falling);
    return (V::splat(0.225f) * abs(p) + V::splat(0.775f)) * p;
}

/// softClip on every lane.
template <class V>
inline V softClipLanes(V x) {
    const V x2 = x * x;
    const V inside = x * (x2 + V::splat(27.0f)) / (V::splat(9.0f) * x2 + V::splat(27.0f));
    return select(x <= V::splat(-3.0f), V::splat(-1.0f), select(x >= V::splat(3.0f), V::splat(1.0f), inside));
}

/// catmullRom on every lane.
template <class V>
inline V catmullRomLanes(V y0, V y1, V y2, V y3, V t) {
    return y1 + t * (V::splat(0.5f) * (y2 - y0) +
                     t * ((y0 - V::splat(2.5f) * y1 + V::splat(2.0f) * y2 - V::splat(0.5f) * y3) +
                          t * (V::splat(1.5f) * (y1 - y2) + V::splat(0.5f) * (y3 - y0))));
}

/// x limited to 0..1 (as std::clamp does for every number).
template <class V>
inline V clampUnit(V x) {
    return select(x < V::zero(), V::zero(), select(V::splat(1.0f) < x, V::splat(1.0f), x));
}
