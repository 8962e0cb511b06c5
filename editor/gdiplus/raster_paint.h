#pragma once
// Small helpers the raster painters share: brushes, pens and rectangles from the layout tables,
// the frame's shared fonts and brushes, and text through the text cache.

#include <string_view>

#include "editor/gdiplus/raster_layout.h"
#include "platform/raster_context.h"

namespace editor::gdiplus {

using platform::RasterBrush;
using platform::RasterContext;
using platform::RasterFont;
using platform::RasterPen;
using platform::RasterPointF;
using platform::RasterRectF;
using platform::RasterStringFormat;

inline RasterRectF toRect(const LayoutRect& r) { return {r.x, r.y, r.width, r.height}; }
inline RasterBrush solid(Argb colour) { return RasterBrush::solid(colour); }
inline RasterPen pen(Argb colour, float width = 1.0f) { return {colour, width}; }
/// The colour with its alpha replaced.
constexpr Argb withAlpha(Argb colour, uint32_t alpha) {
    return (alpha > 255 ? 255u : alpha) << 24 | (colour & 0xFFFFFFu);
}
/// An opaque colour from its channels.
constexpr Argb opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }
/// A disc of the given diameter centred on (cx, cy).
inline RasterRectF disc(float cx, float cy, float diameter) {
    return {cx - diameter / 2.0f, cy - diameter / 2.0f, diameter, diameter};
}

/// Fonts, brushes and the centred format every region of a frame draws with; made at the start
/// of a frame and released at its end. A font that could not be made is null and its text is
/// skipped.
struct FrameResources {
    platform::FontHandle boldFont;      ///< 8.5 pt bold
    platform::FontHandle smallFont;     ///< 7.5 pt regular
    platform::FontHandle tinyBoldFont;  ///< 6.5 pt bold
    RasterBrush cyan = solid(kCyan);
    RasterBrush amber = solid(kAmber);
    RasterBrush brightText = solid(kBrightText);
    RasterBrush dimText = solid(kDimText);
    RasterStringFormat centred{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter, 0};

    static FrameResources make();
};

/// The editor's "Segoe UI" in a size, style and unit (falling back to the generic sans-serif).
platform::FontHandle makeUiFont(float size, int32_t style, int32_t unit = platform::kUnitPoint);

/// One line of text through the text cache: at the point (x, y) when width and height are 0,
/// else in that rectangle; with clipTest the text is skipped when its rectangle is outside the
/// clip. Nothing is drawn without a font.
void drawText(RasterContext& g, std::string_view utf8, const platform::FontHandle& font, float x, float y, float width,
              float height, bool clipTest, const RasterStringFormat* format, const RasterBrush& brush);

/// Text centred in a rectangle, clip-tested.
inline void drawCentredText(RasterContext& g, const FrameResources& r, std::string_view utf8,
                            const platform::FontHandle& font, const LayoutRect& rect, const RasterBrush& brush) {
    drawText(g, utf8, font, rect.x, rect.y, rect.width, rect.height, true, &r.centred, brush);
}

/// Text at a point, not clip-tested.
inline void drawTextAt(RasterContext& g, std::string_view utf8, const platform::FontHandle& font, float x, float y,
                       const RasterBrush& brush) {
    drawText(g, utf8, font, x, y, 0, 0, false, nullptr, brush);
}

/// Runs `draw` with smoothing off and turns it back on afterwards.
template <typename Draw>
void withoutSmoothing(RasterContext& g, Draw&& draw) {
    g.setSmoothingMode(platform::kSmoothingModeNone);
    draw();
    g.setSmoothingMode(platform::kSmoothingModeAntiAlias);
}

}  // namespace editor::gdiplus
