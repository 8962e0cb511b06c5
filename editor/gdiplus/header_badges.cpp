/*
 * Draws the header's badges and the update banner. Both badges go through drawBadge and differ
 * only in rectangle and style, which badge_style supplies; the banner paints its own strip but
 * shares the direct text drawing.
 */
#include "editor/gdiplus/header_badges.h"

#include <algorithm>

namespace editor::gdiplus {

namespace {

constexpr float kDotMinWidth = 56.0f;
constexpr float kDotSize = 5.0f;
constexpr float kDotTextOffset = 11.0f;

void drawDirectText(RasterContext& g, std::string_view text, float sizePx, const RasterRectF& area, Argb colour) {
    const platform::FontHandle font = makeUiFont(sizePx, platform::kFontStyleBold, platform::kUnitPixel);
    // Without a font the text is left out, while the fill and border already drawn remain.
    if (!font) return;
    const RasterStringFormat centred{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter, 0};
    g.drawString(text, *font.font, area, &centred, solid(colour));
}

}  // namespace

void drawBadge(RasterContext& g, const LayoutRect& r, const BadgeStyle& style) {
    g.fillRectangle(solid(style.fill), toRect(r));
    g.drawLine(pen(0x18D2E6FF), r.x + 1, r.y + 1, r.right() - 1, r.y + 1);
    g.drawRectangle(pen(style.border, style.borderWidth), toRect(r));
    float offset = 0.0f;
    // A badge 100 wide gets the dot, and its text area starts 11 in and is 100 - 11 - 2 = 87 wide.
    // One 50 wide has no dot and centres its text in 48.
    if (r.width >= kDotMinWidth) {
        g.fillEllipse(solid(style.dot), r.x + 7, r.y + (r.height - kDotSize) / 2, kDotSize, kDotSize);
        offset = kDotTextOffset;
    }
    // The minimum of 10 keeps the text area's width positive in a very narrow badge.
    const RasterRectF area{r.x + offset, r.y, std::max(r.width - offset - 2.0f, 10.0f), r.height};
    drawDirectText(g, style.text, r.height >= 24.0f ? 10.0f : 9.2f, area, style.textColour);
}

void drawReportButton(RasterContext& g, bool hovered) {
    drawBadge(g, kReportButtonRect, defaultBadgeStyle("FEEDBACK", hovered));
}

void drawUpdateBadge(RasterContext& g, const UpdateBadgeModel& update) {
    drawBadge(g, kUpdateBadgeRect, updateBadgeStyle(update));
}

void drawUpdateBanner(RasterContext& g, const UpdateBadgeModel& update) {
    const LayoutRect& r = kUpdateBannerRect;
    g.fillRectangle(solid(update.hovered ? 0xFF181D26 : 0xFF0E1219), toRect(r));
    const RasterPen line = pen(0xFFEAB308);
    g.drawLine(line, r.x, r.y, r.right(), r.y);
    g.drawLine(line, r.x, r.bottom(), r.right(), r.bottom());
    drawDirectText(g, updateBannerText(update.latestVersion), 10.5f, toRect(r), 0xFFF5C444);
}

}  // namespace editor::gdiplus
