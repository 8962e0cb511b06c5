/*
 * Draws the header from fixed coordinates and layout tables, with colours chosen by hover, bypass,
 * update state and current model. drawHeaderBand sets the order: outline, logo, window buttons,
 * badges, banner, preset selector and model buttons. The logo and window buttons make their own
 * fonts on each call, while the selector and model buttons use the frame's shared resources.
 */
#include "editor/gdiplus/header_band.h"

#include <array>

#include "editor/gdiplus/header_badges.h"

namespace editor::gdiplus {

using platform::kFontStyleBold;

namespace {

RasterBrush chromeBrush() {
    // The gradient runs in frame coordinates from y 15 to 35, not relative to a word, so moving
    // the logo vertically means moving these points too. The four-stop blend then takes the place
    // of the plain two-colour run.
    RasterBrush brush = RasterBrush::linear({35, 15}, {35, 35}, 0xFFFFFFFF, 0xFFE2E8F0);
    brush.setPresetBlend({{0xFFFFFFFF, 0.0f}, {0xFFCBD5E1, 0.35f}, {0xFF64748B, 0.7f}, {0xFFE2E8F0, 1.0f}});
    return brush;
}

/// A logo word three times: shadow one pixel down-right, highlight half a pixel up-left, chrome.
void drawChromeWord(RasterContext& g, std::string_view word, const platform::FontHandle& font, float x, float y,
                    const RasterBrush& chrome) {
    drawTextAt(g, word, font, x + 1, y + 1, solid(0xFF030508));
    drawTextAt(g, word, font, x - 0.5f, y - 0.5f, solid(0xB4FFFFFF));
    // The chrome copy must come last, as it covers the parts of the two offset copies that it
    // overlaps.
    drawTextAt(g, word, font, x, y, chrome);
}

void drawSlantedBars(RasterContext& g) {
    // One gradient spans both bars, from the first one's lower left at 117 to the second one's
    // upper right at 125 + 9 = 134, so the colour runs on from bar to bar.
    const RasterBrush gradient = RasterBrush::linear({117, 18}, {134, 34}, 0xFF00E5FF, 0xFFF1F5F9);
    for (const float left : {117.0f, 125.0f}) {
        // The top edge lies 6 px right of the bottom edge: for 117 it runs from 123 to 126 above
        // 117 to 120.
        const std::array<RasterPointF, 4> bar{{{left + 6, 18}, {left + 9, 18}, {left + 3, 34}, {left, 34}}};
        g.fillPolygon(gradient, bar);
    }
}

void drawWindowButtons(RasterContext& g, const vector::FrameModel& f) {
    const platform::FontHandle font = makeUiFont(6.0f, kFontStyleBold, platform::kUnitPixel);
    const RasterStringFormat centred{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter, 0};
    const float cy = kWindowButtonCentreY;
    for (const WindowButtonEntry& b : kWindowButtonTable) {
        const bool hovered = f.hoverHeaderButton == b.id;
        if (hovered) g.fillEllipse(solid(b.glow), disc(b.centreX, cy, 2 * kWindowButtonGlowRadius));
        // Button 2 doubles as the bypass indicator, so its fill changes with the bypass state even
        // without hover.
        const Argb fill = b.id == 2 && f.bypassed ? kBypassedButtonFill : b.fill;
        const RasterRectF square = disc(b.centreX, cy, 2 * kWindowButtonRadius);
        g.fillEllipse(solid(fill), square);
        g.drawEllipse(pen(0x78000000), square);
        // Button 0 shows its label all the time, fainter when not hovered; the others show theirs
        // only under the pointer.
        if (hovered || b.id == 0) {
            drawText(g, b.label, font, square.x, square.y, square.width, square.height, true, &centred,
                     solid(hovered ? 0xDC141419 : 0x8C282828));
        }
    }
}

void drawPresetSelector(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    g.fillRectangle(solid(0xFF0B0F18), toRect(kPresetSelectorRect));
    g.drawRectangle(pen(0xFF1E2D41), toRect(kPresetSelectorRect));
    drawTextAt(g, "<", r.boldFont, kPresetPreviousPoint.x, kPresetPreviousPoint.y, r.dimText);
    drawTextAt(g, ">", r.boldFont, kPresetNextPoint.x, kPresetNextPoint.y, r.dimText);
    drawCentredText(g, r, m.frame.programName, r.boldFont, kPresetNameRect, r.brightText);
}

void drawModelButtons(RasterContext& g, const FrameResources& r, int32_t currentModel) {
    for (const ModelButtonEntry& b : kModelButtonTable) {
        const RasterRectF rect = toRect(modelButtonRect(b));
        // A model number that matches no table entry simply leaves all buttons in their idle look.
        const bool current = b.model == currentModel;
        g.fillRectangle(solid(current ? 0xFF0C2332 : 0xFF0A0E16), rect);
        g.drawRectangle(current ? pen(kCyan, 1.5f) : pen(0xFF192637), rect);
        drawCentredText(g, r, b.label, current ? r.boldFont : r.smallFont, modelButtonRect(b),
                        current ? solid(0xFFFFFFFF) : r.dimText);
    }
}

}  // namespace

void drawHeaderLogo(RasterContext& g) {
    g.fillRectangle(solid(0xFF090D14), toRect(kLogoRect));
    g.drawRectangle(pen(0xFF1E293B), toRect(kLogoRect));
    g.drawRectangle(pen(0xFF0F1722), 36, 13, 258, 30);
    // This lighter line goes over the top edge of the inner frame, so it has to follow that
    // rectangle.
    g.drawLine(pen(0xFF2D3C55), 36, 13, 293, 13);

    const platform::FontHandle word = makeUiFont(11.5f, kFontStyleBold);
    const RasterBrush chrome = chromeBrush();
    drawChromeWord(g, "NIMBRA", word, 45, 16, chrome);
    drawSlantedBars(g);
    drawChromeWord(g, "VERB", word, 139, 16, chrome);
    // The temporary font handle lives until the end of the full expression, so it outlasts the
    // drawing call.
    drawTextAt(g, "™", makeUiFont(6.5f, kFontStyleBold), 187, 15, chrome);
    drawTextAt(g, "PRECISION DSP // SPECTRAL REVERB WORKSTATION", makeUiFont(6.0f, kFontStyleBold), 45, 35,
               solid(0xFF94A3B8));
}

void drawHeaderBand(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    // Width and height are less one so that the right and bottom lines fall on the frame's last
    // pixel column and row instead of outside it.
    g.drawRectangle(pen(kWindowOutline), 0, 0, kFrameRect.width - 1, kFrameRect.height - 1);
    drawHeaderLogo(g);
    drawWindowButtons(g, m.frame);
    drawReportButton(g, m.frame.hoverReportButton);
    drawUpdateBadge(g, m.update);
    if (m.update.state == kUpdateAvailable) drawUpdateBanner(g, m.update);
    drawPresetSelector(g, r, m);
    drawModelButtons(g, r, m.frame.model);
}

}  // namespace editor::gdiplus
