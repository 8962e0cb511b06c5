#pragma once
// Four-lane forms of the shared primitives, lane for lane identical to the scalar ones.

#include "engine/primitives.h"
#include "engine/simd4.h"

/// floorOf on four lanes.
inline Float4 floorOf4(Float4 t) {
    const Mask4 inRange = abs4(t) < splat4(8388608.0f);
    const Float4 whole = truncateToWhole4(select4(inRange, t, splat4(0.0f)));
    const Float4 floored = select4(whole > t, whole - splat4(1.0f), whole);
    return select4(inRange, floored, t);
}

/// fastSin on four lanes.
inline Float4 fastSin4(Float4 phase) {
    const Float4 one = splat4(1.0f);
    const Float4 t = phase / splat4(kTwoPi);
    const Float4 a = splat4(2.0f) * (t - floorOf4(t));
    const Float4 rising = splat4(4.0f) * a * (one - a);
    const Float4 falling = splat4(-4.0f) * (a - one) * (splat4(2.0f) - a);
    const Float4 p = select4(a < one, rising, falling);
    return (splat4(0.225f) * abs4(p) + splat4(0.775f)) * p;
}

/// softClip on four lanes.
inline Float4 softClip4(Float4 x) {
    const Float4 x2 = x * x;
    const Float4 inside = x * (x2 + splat4(27.0f)) / (splat4(9.0f) * x2 + splat4(27.0f));
    return select4(x <= splat4(-3.0f), splat4(-1.0f), select4(x >= splat4(3.0f), splat4(1.0f), inside));
}

/// catmullRom on four lanes.
inline Float4 catmullRom4(Float4 y0, Float4 y1, Float4 y2, Float4 y3, Float4 t) {
    return y1 + t * (splat4(0.5f) * (y2 - y0) +
                     t * ((y0 - splat4(2.5f) * y1 + splat4(2.0f) * y2 - splat4(0.5f) * y3) +
                          t * (splat4(1.5f) * (y1 - y2) + splat4(0.5f) * (y3 - y0))));
}
