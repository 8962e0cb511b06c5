/*
 * Records the device-pixel box of each string and bitmap on its way to the target context. The
 * three draw calls note their box first, then forward or, with text left out, report success
 * without drawing, so both modes collect the same boxes. Each box uses the transform in force at
 * the call, and the list only grows.
 */
#include "tests/frames/dump_context.h"

#include <algorithm>
#include <cmath>

namespace frames {

using namespace platform;

// Takes the extremes of all four corners, since under rotation any of them can be outermost.
void DumpContext::note(const RasterRectF& r) {
    const RasterMatrix m = worldTransform();
    const RasterPointF corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                                     m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height})};
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const RasterPointF& c : corners) {
        left = std::min(left, c.x), right = std::max(right, c.x);
        top = std::min(top, c.y), bottom = std::max(bottom, c.y);
    }
    // Rounds outwards so partly covered pixels count: 10.2 to 20.1 becomes x 10, width 11.
    const int x = static_cast<int>(std::floor(left)), y = static_cast<int>(std::floor(top));
    boxes_.push_back({x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y});
}

RasterStatus DumpContext::drawString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                                         const RasterStringFormat* format, const RasterBrush& brush) {
    RasterRectF box = layout;
    // Text at a point (or not clipped to its rectangle) takes the room it measures.
    if ((layout.width == 0.0f && layout.height == 0.0f) ||
        (format != nullptr && (format->flags & kStringFormatFlagsNoClip) != 0)) {
        RasterRectF measured;
        // If measuring fails, the layout rectangle is noted instead.
        if (target_.measureString(utf8, font, layout, format, measured) == kStatusOk) box = measured;
    }
    note(box);
    return text_ == Text::drawn ? target_.drawString(utf8, font, layout, format, brush) : kStatusOk;
}

RasterStatus DumpContext::drawImage(const RasterBitmap& bitmap, const RasterRect& dest) {
    note({static_cast<float>(dest.x), static_cast<float>(dest.y), static_cast<float>(dest.width),
          static_cast<float>(dest.height)});
    return text_ == Text::drawn ? target_.drawImage(bitmap, dest) : kStatusOk;
}

RasterStatus DumpContext::drawCachedBitmap(const RasterCachedBitmap& cached, int x, int y) {
    note({static_cast<float>(x), static_cast<float>(y), static_cast<float>(cached.width()),
          static_cast<float>(cached.height())});
    return text_ == Text::drawn ? target_.drawCachedBitmap(cached, x, y) : kStatusOk;
}

}  // namespace frames
