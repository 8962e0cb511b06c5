/*
 * Makes the fonts the raster painters share and passes their text to the text cache.
 */
#include "editor/gdiplus/raster_paint.h"

#include "editor/gdiplus/text_cache.h"

namespace editor::gdiplus {

platform::FontHandle makeUiFont(float size, int32_t style, int32_t unit) {
    return platform::makeFont("Segoe UI", size, style, unit);
}

FrameResources FrameResources::make() {
    FrameResources r;
    // Only the fonts are made here; the brushes and the centred format come from their member
    // initialisers.
    r.boldFont = makeUiFont(8.5f, platform::kFontStyleBold);
    r.smallFont = makeUiFont(7.5f, platform::kFontStyleRegular);
    r.tinyBoldFont = makeUiFont(6.5f, platform::kFontStyleBold);
    return r;
}

void drawText(RasterContext& g, std::string_view utf8, const platform::FontHandle& font, float x, float y, float width,
              float height, bool clipTest, const RasterStringFormat* format, const RasterBrush& brush) {
    // Must precede font.font.get(), so a font that failed to load costs its text, not the frame.
    if (!font) return;
    drawCachedText(g, utf8, font.font.get(), x, y, width, height, clipTest, format, &brush);
}

}  // namespace editor::gdiplus
