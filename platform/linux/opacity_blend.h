#pragma once
// A row of premultiplied ARGB32 pixels composited over another at a constant opacity, with the
// rounding of pixman's solid-mask OVER: s' = s · m / 255 per channel, then d = s' + d · (255 − s'ₐ)
// / 255 (saturated), every x · y / 255 rounded as (t + t / 256) / 256 with t = x · y + 128. The
// same pixels as pixman_image_composite32 with a solid mask of alpha m, eight at a time.

#include <cstdint>

namespace platform::linux_impl {

/// Whether this processor runs overAtOpacity's wide lanes; without them callers keep to pixman.
bool opacityBlendAvailable();

/// Composites count pixels of source over target at the 8-bit opacity.
void overAtOpacity(uint32_t* target, const uint32_t* source, int count, uint8_t opacity);

}  // namespace platform::linux_impl
