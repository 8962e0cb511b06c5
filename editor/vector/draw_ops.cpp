/*
 * Builds text boxes, pills, arcs, knobs and the value entry box out of the canvas's fill, stroke
 * and text calls. The larger shapes are made from the smaller: a knob uses arcs, a pill and text
 * boxes, and the entry box is a pill. Angles are in degrees at the interface and radians inside,
 * and grow clockwise because y points down. Within each shape the order of calls is the stacking
 * order, so moving a step changes what covers what.
 */
#include "editor/vector/draw_ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace editor::vector {

using platform::GradientStop;
using platform::Paint;
using platform::Path;
using platform::colour255;

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

// With y pointing down, 0° is right, 90° is below the centre and 270° is above it.
Point onCircle(Point centre, float radius, float radians) {
    return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

/// The constants that tell the two knob styles apart.
struct KnobStyle {
    // Added to the knob radius to give the radius of the track, glow and value arcs.
    float trackOffset;
    float trackWidth;
    // Wider than valueWidth, so the faint glow shows on both sides of the value arc drawn over it.
    float glowWidth;
    float valueWidth;
    Colour bodyCentre;
    float pointerInnerRadius;  // h, from the radius
    float pointerInnerHalfWidth;
    float pointerRimHalfWidth;
    Colour pointerFill;
    Colour grooveColour;
    float grooveWidth;
    float grooveInset;  // the groove ends at r − inset
};

// The values are matched to KnobStyle by position, so a reordered field would silently take
// another's number. The pointer's inner radius h depends on the knob: a large one of radius 50
// gets 32.5, a compact one of radius 20 gets 7.6.
KnobStyle knobStyle(bool large, float r) {
    if (large) {
        return {5.5f, 2.4f, 6.0f, 2.5f, colour255(22, 34, 52, 1.0f), r - 17.5f, 8.5f, 16.5f,
                colour255(225, 232, 242, 0.92f), colour255(24, 32, 44, 0.9f), 2.0f, 5.0f};
    }
    return {4.0f, 1.8f, 4.5f, 2.0f, colour255(24, 34, 48, 1.0f), 0.38f * r, 2.4f, 6.5f,
            colour255(220, 228, 240, 0.9f), colour255(22, 30, 42, 0.85f), 1.6f, 4.0f};
}

}  // namespace

void drawTextInRect(VectorCanvas& canvas, std::string_view text, const TextFormat& format, const Rect& rect,
                    Colour colour, TextAlign align) {
    // Callers rely on this for optional texts; drawKnob passes its legends and label without
    // testing them.
    if (text.empty()) return;
    canvas.drawText(text, rect, format, colour, align);
}

void drawPill(VectorCanvas& canvas, const Rect& rect, float radius, Colour fill, Colour border, std::string_view text,
              const TextFormat& format, Colour textColour, float borderWidth) {
    canvas.fillRoundedRect(rect, radius, fill);
    if (borderWidth > 0.0f) canvas.strokeRoundedRect(rect, radius, border, borderWidth);
    drawTextInRect(canvas, text, format, rect, textColour, TextAlign::centred);
}

void drawArc(VectorCanvas& canvas, Point centre, float startDeg, float endDeg, float radius, float width, Colour colour) {
    const float span = endDeg - startDeg;
    // Written as a negated >= so that a NaN span returns here too, since comparisons with NaN are
    // false.
    if (!(std::fabs(span) >= 0.5f)) return;
    // Kept between calls so that its storage is reused rather than allocated for every arc.
    thread_local Path path;
    // The path still holds the previous arc, which would otherwise be stroked again.
    path.clear();
    path.moveTo(onCircle(centre, radius, startDeg * kDegrees));
    // Two arcs of one radius join the same end points, so the flag picks the longer one past 180°.
    // A knob at v = 0.5 spans 135° and takes the short arc; at v = 1 it spans 270° and takes the
    // long one.
    path.arcTo(onCircle(centre, radius, endDeg * kDegrees), radius, radius, span > 180.0f, true);
    canvas.strokePath(path, colour, width);
}

void drawKnob(VectorCanvas& canvas, Point centre, float radius, float value, const KnobFace& face) {
    const float x = centre.x;
    const float y = centre.y;
    const float r = radius;
    // The finite test comes before the clamp because std::clamp passes NaN through; such a value
    // is shown as 0.
    const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    const KnobStyle style = knobStyle(face.large, r);
    const bool lit = face.hovered || face.active;

    // Shadow.
    const Point shadowCentre{x, y + 3.0f};
    canvas.fillEllipse(shadowCentre, r + 9.0f, r + 9.0f,
                       Paint::radial(shadowCentre, r + 9.0f, r + 9.0f,
                                     {GradientStop{0.65f, colour255(0, 0, 0, 0.55f)},
                                      GradientStop{1.0f, colour255(0, 0, 0, 0.0f)}}));

    // Track and value.
    const float trackRadius = r + style.trackOffset;
    // From 135° to 405° leaves a 90° gap centred on the bottom of the knob.
    drawArc(canvas, centre, 135.0f, 405.0f, trackRadius, style.trackWidth, colour255(40, 56, 78, 0.55f));
    // At or below 0.005, a span of 1.35°, the bare track is shown; round caps would make so short
    // an arc look like a dot.
    if (v > 0.005f) {
        const float end = 135.0f + 270.0f * v;
        drawArc(canvas, centre, 135.0f, end, trackRadius, style.glowWidth, withAlpha(face.accent, 0.2f));
        drawArc(canvas, centre, 135.0f, end, trackRadius, style.valueWidth, face.accent);
    }

    // Body and rim.
    const Point bodyCentre{x, y - 0.25f * r};
    canvas.fillEllipse(centre, r, r,
                       Paint::radial(bodyCentre, 1.15f * r, 1.15f * r,
                                     {GradientStop{0.0f, style.bodyCentre},
                                      GradientStop{0.72f, colour255(14, 21, 32, 1.0f)},
                                      GradientStop{1.0f, colour255(32, 52, 74, 0.95f)}}));
    if (lit) {
        canvas.strokeEllipse(centre, r, r, withAlpha(face.accent, 0.85f), 1.6f);
    } else {
        canvas.strokeEllipse(centre, r, r, colour255(68, 92, 122, 0.65f), 1.1f);
    }

    // Pointer: a wedge from radius h out to the rim, and its groove.
    const float a = (135.0f + 270.0f * v) * kDegrees;
    // u points along the pointer and n is u turned a quarter clockwise, so at() can place points
    // by distance along and across it. At v = 0 the pointer aims lower left, at v = 0.5 straight
    // up.
    const Point u{std::cos(a), std::sin(a)};
    const Point n{-std::sin(a), std::cos(a)};
    const float h = style.pointerInnerRadius;
    const float hi = style.pointerInnerHalfWidth;
    const float ho = style.pointerRimHalfWidth;
    const float rim = r - 2.0f;
    auto at = [&](float along, float across) {
        return Point{x + along * u.x + across * n.x, y + along * u.y + across * n.y};
    };
    Path pointer;
    pointer.moveTo(at(h, -hi));
    pointer.lineTo(at(rim, -ho));
    // Runs clockwise from the -ho corner to the +ho corner, so the wedge's outer edge bulges
    // outward with the rim.
    pointer.arcTo(at(rim, ho), rim, rim, false, true);
    pointer.lineTo(at(h, hi));
    pointer.close();
    canvas.fillPath(pointer, style.pointerFill);
    canvas.strokeLine(at(h + 2.0f, 0.0f), at(r - style.grooveInset, 0.0f), style.grooveColour, style.grooveWidth);

    // Value text.
    if (!face.valueText.empty()) {
        // The large knob shows its value at rest as well; a compact one shows it in a pill while
        // hovered or dragged, over the pointer.
        if (face.large) {
            drawTextInRect(canvas, face.valueText, platform::textLarge, {x - r, y - 16.0f, x + r, y + 18.0f},
                           colour255(248, 198, 118, 0.98f), TextAlign::centred);
        } else if (lit) {
            drawPill(canvas, {x - 28.0f, y - 10.0f, x + 28.0f, y + 10.0f}, 4.0f, colour255(8, 12, 18, 0.88f),
                     withAlpha(face.accent, 0.65f), face.valueText, platform::textSmall, colour255(240, 246, 255, 1.0f),
                     1.0f);
        }
    }

    // Legends and label.
    const Colour legendColour = colour255(112, 138, 168, 0.8f);
    drawTextInRect(canvas, face.leftLegend, platform::textSmall, {x - r - 34.0f, y + r - 2.0f, x - 10.0f, y + r + 13.0f},
                   legendColour, TextAlign::trailing);
    drawTextInRect(canvas, face.rightLegend, platform::textSmall,
                   {x + 10.0f, y + r - 2.0f, x + r + 38.0f, y + r + 13.0f}, legendColour, TextAlign::leading);
    drawTextInRect(canvas, face.label, platform::textLabel, {x - 68.0f, y + r + 15.0f, x + 68.0f, y + r + 31.0f},
                   lit ? colour255(235, 245, 255, 0.98f) : colour255(154, 178, 206, 0.9f), TextAlign::centred);
}

void drawValueEntryBox(VectorCanvas& canvas, const Rect& rect, float radius, float borderWidth, std::string_view text) {
    // The view cannot be extended, so the text is copied before the caret is added. An empty entry
    // still shows the caret.
    std::string shown(text);
    shown += '|';
    drawPill(canvas, rect, radius, colour255(245, 250, 255, 0.98f), colour255(0, 210, 255, 1.0f), shown,
             platform::textBold, colour255(10, 14, 22, 1.0f), borderWidth);
}

}  // namespace editor::vector
