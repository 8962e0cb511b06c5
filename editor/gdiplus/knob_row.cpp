/*
 * Draws the knobs, the ducking meter and the footer. drawKnobRow turns the frame model into a
 * GdiKnobState for each table entry, and drawGdiKnob paints that state in layers without looking
 * at the model. The footer picks a colour set for each button from the frame's flags, then draws
 * the buttons in one shared way.
 */
#include "editor/gdiplus/knob_row.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "editor/gdiplus/raster_texts.h"

namespace editor::gdiplus {

namespace {

// Angles run clockwise from the right, as in GDI+: the arc starts at the lower left and ends at
// 135 + 270 = 405, that is 45 degrees at the lower right, leaving the gap at the bottom.
constexpr float kArcStartDegrees = 135.0f;
constexpr float kArcSweepDegrees = 270.0f;

void drawEntryBox(RasterContext& g, const GdiKnobEntry& k, const GdiKnobState& state) {
    const float below = k.centreY + k.radius;
    g.drawRectangle(pen(withAlpha(k.accent, 0xB4), 2.0f), k.centreX - 37, below + 15, 74, 22);
    const LayoutRect box = knobEntryRect(k);
    g.fillRectangle(solid(0xFFFFFFFF), toRect(box));
    g.drawRectangle(pen(k.accent, 1.5f), toRect(box));
    const platform::FontHandle font = makeUiFont(9.5f, platform::kFontStyleBold, platform::kUnitPixel);
    const std::string text = std::string(state.entryText) + (state.caretShown ? "|" : " ");
    const RasterStringFormat centred{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter, 0};
    drawText(g, text, font, box.x, box.y, box.width, box.height, true, &centred, solid(0xFF000000));
}

void drawDuckMeter(RasterContext& g, float duckMeter) {
    const LayoutRect& meter = kDuckMeterRect;
    g.fillRectangle(solid(0xFF0F141E), toRect(meter));
    // NaN and infinity count as an empty meter, because they can't be converted to int.
    const float level = std::isfinite(duckMeter) ? duckMeter : 0.0f;
    // The level is cut to whole pixels and held within the meter: for a height of 40, level 0.5
    // lights 20 px and level 1.5 lights all 40.
    const int h = std::clamp(static_cast<int>(meter.height * level), 0, static_cast<int>(meter.height));
    const auto lit = static_cast<float>(h);
    // The lit part is measured up from the bottom edge, so the meter grows upwards.
    if (h > 0) g.fillRectangle(solid(kPink), meter.x, meter.bottom() - lit, meter.width, lit);
}

struct FooterLook {
    Argb fill;
    Argb outline;
    float outlineWidth;
    Argb text;
};
constexpr FooterLook kFooterOff{0xFF0E141E, 0xFF1E2D41, 1.0f, kIdleButtonText};

FooterLook footerLook(FooterButton button, const vector::FrameModel& f) {
    switch (button) {
        case FooterButton::freeze: return f.freeze ? FooterLook{0xFF004B6E, kCyan, 1.5f, kCyan} : kFooterOff;
        case FooterButton::lockMix: return f.lockMix ? FooterLook{0xFF50320A, kAmber, 1.5f, kAmber} : kFooterOff;
        case FooterButton::random: break;
    }
    // Only RANDOM gets here: it has no on or off state, so its look never changes.
    return {0xFF1E0C1C, kPink, 1.5f, kPink};
}

}  // namespace

void drawGdiKnob(RasterContext& g, const FrameResources& r, const GdiKnobEntry& k, const GdiKnobState& state) {
    const float cx = k.centreX, cy = k.centreY, radius = k.radius;
    g.fillEllipse(solid(0xC804060A), cx - radius - 2, cy - radius - 2, 2 * radius + 4, 2 * radius + 4);
    g.fillEllipse(RasterBrush::linear({cx - radius, cy - radius}, {cx + radius, cy + radius}, 0xFF2D3C50, 0xFF0F141E),
                  cx - radius, cy - radius, 2 * radius, 2 * radius);
    // The arc and the pointer both use this clamped value, so they agree and stay within the
    // sweep. At 0 no arc is drawn, but the pointer still shows the start position.
    const float position = std::clamp(state.arcPosition, 0.0f, 1.0f);
    if (position > 0.0f) {
        g.drawArc(pen(k.accent, 2.5f), {cx - radius + 3, cy - radius + 3, 2 * radius - 6, 2 * radius - 6},
                  kArcStartDegrees, kArcSweepDegrees * position);
    }
    // The cap is inset by 6 and the arc by 3 with a 2.5 px pen, so the cap leaves the arc
    // uncovered.
    g.fillEllipse(solid(0xFF101620), cx - radius + 6, cy - radius + 6, 2 * radius - 12, 2 * radius - 12);

    // Position 0.5 gives 135 + 135 = 270 degrees, whose sine is -1; as y grows downwards, the
    // pointer then stands straight up.
    const float angle = (kArcStartDegrees + kArcSweepDegrees * position) * std::numbers::pi_v<float> / 180.0f;
    const float inner = radius - 6;
    const float c = std::cos(angle), s = std::sin(angle);
    // The pointer covers 35% to 85% of the inner radius: a knob of radius 26 has an inner radius
    // of 20 and a pointer from 7 to 17 px off centre.
    g.drawLine(pen(0xFFFFFFFF, 2.0f), cx + 0.35f * inner * c, cy + 0.35f * inner * s, cx + 0.85f * inner * c,
               cy + 0.85f * inner * s);

    drawCentredText(g, r, k.label, r.smallFont, {cx - 38, cy + radius + 4, 76, 14}, r.dimText);
    if (state.entryOpen) {
        drawEntryBox(g, k, state);
    } else {
        drawCentredText(g, r, state.valueText, r.boldFont, {cx - 38, cy + radius + 18, 76, 16}, solid(k.accent));
    }
}

void drawKnobRow(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    const bool caret = caretVisible(m.clockMilliseconds);
    for (const GdiKnobEntry& knob : kGdiKnobTable) {
        // The string needs a name because state.valueText is only a view of it; it must live until
        // drawGdiKnob returns.
        const std::string value = knobValueText(knob, m.frame);
        GdiKnobState state;
        state.arcPosition = knobArcPosition(knob, m.frame);
        state.valueText = value;
        // The entry text and caret go to every knob, but only the one whose parameter is the entry
        // target uses them.
        state.entryOpen = m.frame.valueEntryTarget == knob.parameter;
        state.entryText = m.frame.valueEntryText;
        state.caretShown = caret;
        drawGdiKnob(g, r, knob, state);
        // Drawn within the loop, so the meter appears only if the table holds the ducking knob.
        if (knob.parameter == kDuckingParameter) drawDuckMeter(g, m.frame.duckMeter);
    }
}

void drawFooter(RasterContext& g, const FrameResources& r, const RasterFrameModel& m) {
    for (const FooterButtonEntry& b : kFooterButtonTable) {
        const FooterLook look = footerLook(b.button, m.frame);
        const LayoutRect rect = footerButtonRect(b);
        g.fillRectangle(solid(look.fill), toRect(rect));
        g.drawRectangle(pen(look.outline, look.outlineWidth), toRect(rect));
        const platform::FontHandle& font = b.button == FooterButton::lockMix ? r.smallFont : r.boldFont;
        drawCentredText(g, r, b.label, font, rect, solid(look.text));
    }
    drawTextAt(g, kMakerNotice, makeUiFont(6.8f, platform::kFontStyleRegular), kMakerNoticePoint.x, kMakerNoticePoint.y,
               solid(kMakerNoticeColour));
}

}  // namespace editor::gdiplus
