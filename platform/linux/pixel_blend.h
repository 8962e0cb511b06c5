#pragma once
// Coverage and blending of single packed premultiplied ARGB32 pixels, shared by the rasterisers.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/linux/pixel_target.h"
#include "platform/vector_canvas.h"

namespace platform::linux_impl {

// Coordinates and sizes the rasterisers take, in pixels: whole-pixel positions of anything
// farther out would not fit an int. Not finite values are out of range too.
constexpr float kRasterRange = 1e6f;

[[gnu::always_inline]] inline bool inRasterRange(float v) { return std::fabs(v) <= kRasterRange; }

// How far past the band's edge a pixel centre still gets coverage.
constexpr float kCoverageReach = 0.5f;

/// Coverage of a pixel whose centre lies `distance` from the line's middle: the pixel taken as a
/// unit-wide box across the band's edges, exact for level and upright edges and within 0.06 of
/// the area share at any slope.
[[gnu::always_inline]] inline float bandCoverage(float distance, float h) {
    return std::clamp(0.5f + h - distance, 0.0f, 1.0f) - std::clamp(0.5f - h - distance, 0.0f, 1.0f);
}

// Each of the four 8-bit channels packed in x times a / 255, rounded.
[[gnu::always_inline]] inline uint32_t scaleChannels(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

/// A premultiplied colour as a packed ARGB32 pixel.
inline uint32_t packed(const PremultipliedColour& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    const uint32_t a = byte(c.a);
    // Premultiplied channels never exceed the opacity.
    return (a << 24) | (std::min(a, byte(c.r)) << 16) | (std::min(a, byte(c.g)) << 8) | std::min(a, byte(c.b));
}

/// The packed premultiplied source at 8-bit coverage over the pixel.
[[gnu::always_inline]] inline uint32_t over(uint32_t pixel, uint32_t source, uint32_t coverage) {
    const uint32_t s = coverage >= 255 ? source : scaleChannels(source, coverage);
    return s + scaleChannels(pixel, 255 - (s >> 24));
}

[[gnu::always_inline]] inline uint32_t coverageByte(float coverage) {
    return static_cast<uint32_t>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// A colour with straight components as a packed premultiplied pixel (anything not finite as 0).
inline uint32_t packedColour(Colour c) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    const float alpha = unit(c.a);
    return packed({255.0f * alpha, 255.0f * unit(c.r) * alpha, 255.0f * unit(c.g) * alpha, 255.0f * unit(c.b) * alpha});
}

}  // namespace platform::linux_impl
