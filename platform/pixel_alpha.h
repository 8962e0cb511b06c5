#pragma once
// 32-bit 0xAARRGGBB pixels from premultiplied alpha (what image surfaces keep) to straight alpha
// (what callers of the pixel readers get).

#include <algorithm>
#include <cstdint>

namespace platform {

/// The straight colour of a premultiplied pixel; fully transparent pixels read as 0.
inline uint32_t straightArgb(uint32_t premultiplied) {
    const uint32_t a = premultiplied >> 24;
    if (a == 0) return 0;
    if (a == 255) return premultiplied;
    auto unpremultiply = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    const uint32_t r = unpremultiply((premultiplied >> 16) & 0xFF);
    const uint32_t g = unpremultiply((premultiplied >> 8) & 0xFF);
    const uint32_t b = unpremultiply(premultiplied & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace platform
