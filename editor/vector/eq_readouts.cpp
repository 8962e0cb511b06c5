/*
 * Turns frequencies, gains and meter values into short texts and paints them as labels, pills and
 * toggles at fixed window coordinates. The scale labels and the crosshair go through the same
 * family of value maps in opposite directions: a label is placed at the height its value maps to,
 * and the crosshair reads values back from the pointer's position. The footer painter finishes
 * with the level readout, which repeats the silence test of the text formatter, so the two must
 * change together. Nothing is kept between calls; what is shown comes from the arguments and
 * constant tables.
 */
#include "editor/vector/eq_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "editor/vector/draw_ops.h"
#include "editor/vector/eq_display_tables.h"
#include "editor/vector/eq_maps.h"

namespace editor::vector {

using platform::Colour;
using platform::colour255;
using platform::StrokeStyle;
using platform::textLabel;
using platform::textSmall;

namespace {

// Linear meter to decibels: 0.5 gives about -6.0. The negated comparison sends NaN to -60 along
// with zero and negative meters, so log10 is never handed a value without a finite result.
float meterDb(float meter) {
    if (!(meter > 1e-4f)) return -60.0f;
    return 20.0f * std::log10(meter);
}

// The return after the switch serves a value that matches none of the cases; such a layer reads as
// off.
bool layerShown(const EqDisplayModel& model, EqLayer layer) {
    switch (layer) {
        case EqLayer::decay: return model.showDecayCurve;
        case EqLayer::post: return model.showPostCurve;
        case EqLayer::spectrum: return model.showSpectrum;
    }
    return false;
}

}  // namespace

// The unit is chosen from the unrounded frequency. For example 2500, -3 and 80 give "2.50 kHz  |
// -3.0 dB  |  80%"; the plus flag keeps a sign on positive gains too. snprintf cuts a longer text
// to the buffer and still terminates it.
ReadoutText crosshairText(float freqHz, float gainDb, float multiplierPercent) {
    ReadoutText text{};
    if (freqHz >= 1000.0f) {
        std::snprintf(text.data(), text.size(), "%.2f kHz  |  %+.1f dB  |  %.0f%%", freqHz / 1000.0f, gainDb,
                      multiplierPercent);
    } else {
        std::snprintf(text.data(), text.size(), "%.0f Hz  |  %+.1f dB  |  %.0f%%", freqHz, gainDb, multiplierPercent);
    }
    return text;
}

platform::Rect crosshairPillRect(int px, int py) {
    // Half the pill's width puts it centred on the pointer until the clamp takes over: at px 100
    // the left edge would be 4 and is held at 60, and at the far right it stops at 928, so the
    // pill ends at 1120.
    const float left = std::clamp(static_cast<float>(px) - 96.0f, 60.0f, 928.0f);
    const float y = static_cast<float>(py);
    // Leaves a gap of 10 px above the pointer or 14 px below it. At py 283 the pill spans 253 to
    // 273; at 282 it flips below and spans 296 to 316.
    const float top = py > 282 ? y - 30.0f : y + 14.0f;
    return {left, top, left + 192.0f, top + 20.0f};
}

ReadoutText levelReadoutText(float tailMeter, float outMeterL, float outMeterR) {
    const float tail = meterDb(tailMeter);
    const float out = meterDb(std::max(outMeterL, outMeterR));
    ReadoutText text{};
    // Both levels must be silent for the infinity text. If just one is, the line keeps its numeric
    // form and the silent side reads as a number, such as -60.0 for a zero meter.
    if (tail <= -59.5f && out <= -59.5f) {
        std::snprintf(text.data(), text.size(), "%s", "Tail: -∞ dB   Out: -∞ dB");
    } else {
        std::snprintf(text.data(), text.size(), "Tail: %.1f dB   Out: %.1f dB", tail, out);
    }
    return text;
}

void drawAxisLabels(VectorCanvas& canvas) {
    drawTextInRect(canvas, "Decay Rate EQ", textLabel, {14, 222, 130, 240}, colour255(96, 178, 232, 0.85f),
                   TextAlign::leading);
    for (const ScaleLabel& label : kDecayScaleLabels) {
        // The label's box ends 1 px above the height its value maps to, so the text stands on that
        // height instead of being centred on it.
        const float y = multToY(label.value);
        drawTextInRect(canvas, label.text, textSmall, {10, y - 16.0f, 52, y - 1.0f}, colour255(108, 186, 238, 0.84f),
                       TextAlign::leading);
    }
    drawTextInRect(canvas, "Post EQ", textLabel, {1060, 222, 1166, 240}, colour255(236, 178, 72, 0.9f),
                   TextAlign::trailing);
    // The range is fixed text, not taken from the gain scale's table, so a different range has to
    // be entered here as well.
    drawPill(canvas, {1116, 244, 1166, 262}, 3.0f, colour255(22, 19, 14, 0.72f), colour255(158, 122, 54, 0.55f),
             "18 dB", textSmall, colour255(232, 186, 98, 0.92f), 1.0f);
    for (const ScaleLabel& label : kGainScaleLabels) {
        // The lowest labels are held at 666, which puts their box at 650 to 665 and keeps it clear
        // of the footer that starts at 670.
        const float y = std::min(gainToY(label.value), 666.0f);
        drawTextInRect(canvas, label.text, textSmall, {1128, y - 16.0f, 1170, y - 1.0f},
                       colour255(226, 180, 94, 0.84f), TextAlign::trailing);
    }
}

void drawCrosshair(VectorCanvas& canvas, const EqDisplayModel& model) {
    // A drag target of -1 means that nothing is being dragged.
    if (!model.crosshairActive || model.dragTarget != -1) return;
    const int px = model.crosshairX;
    const int py = model.crosshairY;
    const float x = static_cast<float>(px);
    const float y = static_cast<float>(py);
    const Colour lines = colour255(180, 205, 235, 0.16f);
    canvas.strokeLine({x, 236}, {x, 670}, lines, 0.8f, StrokeStyle::dashed);
    canvas.strokeLine({12, y}, {1168, y}, lines, 0.8f, StrokeStyle::dashed);
    // One height is read on both vertical scales, as a gain and as a decay multiplier; the factor
    // 100 turns the multiplier into the percentage the text expects.
    const ReadoutText text = crosshairText(xToFreq(x), yToGain(y), 100.0f * yToMult(y));
    drawPill(canvas, crosshairPillRect(px, py), 4.0f, colour255(10, 15, 24, 0.88f), colour255(96, 132, 174, 0.55f),
             text.data(), textSmall, colour255(230, 240, 252, 0.96f), 1.0f);
}

// The readout's line changes with the meters nearly every frame, and laying out a new line costs
// far more than drawing one. It is drawn as its fixed words and its numbers' characters, each of
// which repeats and so comes laid out from the text cache (a number's digits have no kerning):
// placed one after another, ending at the readout's right edge, they stand where the whole line's
// glyphs would.
void drawLevelReadout(VectorCanvas& canvas, const EqDisplayModel& model) {
    const Colour colour = colour255(168, 188, 210, 0.9f);
    const float tail = meterDb(model.tailMeter);
    const float out = meterDb(std::max(model.outMeterL, model.outMeterR));
    // The silent line does not vary, so it is drawn as one text; splitting it would gain nothing.
    if (tail <= -59.5f && out <= -59.5f) {
        const ReadoutText silent = levelReadoutText(model.tailMeter, model.outMeterL, model.outMeterR);
        drawTextInRect(canvas, silent.data(), textSmall, kLevelReadoutRect, colour, TextAlign::trailing);
        return;
    }
    std::array<char, 16> tailText{};
    std::array<char, 16> outText{};
    // snprintf returns the length the full text would have had, which can exceed the buffer. The
    // length is therefore limited in addNumber before it is used as an index.
    const auto tailLength = static_cast<size_t>(std::snprintf(tailText.data(), tailText.size(), "%.1f", tail));
    const auto outLength = static_cast<size_t>(std::snprintf(outText.data(), outText.size(), "%.1f", out));

    // Three fixed pieces and at most 15 characters for each number make 33, so 40 slots suffice. A
    // longer number buffer or more pieces must be checked against this size and that of the widths
    // array.
    std::array<std::string_view, 40> pieces{};
    size_t count = 0;
    // The array is taken by reference because the pieces are views into it: a copy would be gone
    // before the drawing loop reads them. Skipping the last element leaves out the terminator.
    const auto addNumber = [&](const std::array<char, 16>& text, size_t length) {
        for (size_t i = 0; i < std::min(length, text.size() - 1); ++i) pieces[count++] = {&text[i], 1};
    };
    pieces[count++] = "Tail: ";
    addNumber(tailText, tailLength);
    pieces[count++] = " dB   Out: ";
    addNumber(outText, outLength);
    pieces[count++] = " dB";

    std::array<float, 40> widths{};
    float width = 0.0f;
    // The total is needed before the first piece can be placed, as the line is aligned to its
    // right edge. The text style must be the one used for drawing, or the pieces would drift apart
    // or overlap.
    for (size_t i = 0; i < count; ++i) {
        widths[i] = canvas.measureText(pieces[i], textSmall).width;
        width += widths[i];
    }
    // Each piece centred in a box a few pixels wider than itself, so that the box's clip cuts no
    // ink at the piece's ends.
    constexpr float kMargin = 4.0f;
    // With a total width of 130 the first piece starts at 1164 - 130 = 1034.
    float x = kLevelReadoutRect.right - width;
    for (size_t i = 0; i < count; ++i) {
        drawTextInRect(canvas, pieces[i], textSmall,
                       {x - kMargin, kLevelReadoutRect.top, x + widths[i] + kMargin, kLevelReadoutRect.bottom},
                       colour, TextAlign::centred);
        // Advances by the measured width without the margin, so neighbouring boxes overlap by 8 px
        // while the text itself joins up.
        x += widths[i];
    }
}

void drawEqFooter(VectorCanvas& canvas, const EqDisplayModel& model) {
    const Colour labelColour = colour255(134, 152, 176, 0.85f);
    for (const ScaleLabel& label : kFrequencyLabels) {
        // Each label gets a box 40 px wide centred on its frequency's position, so a text of any
        // width stays centred there.
        const float x = freqToX(label.value);
        drawTextInRect(canvas, label.text, textSmall, {x - 20.0f, 672, x + 20.0f, 694}, labelColour,
                       TextAlign::centred);
    }
    // A 1-px line centred on a half coordinate fills exactly one pixel row; on a whole coordinate
    // it would be smeared over two.
    canvas.strokeLine({0, 670.5f}, {1180, 670.5f}, colour255(42, 56, 76, 0.45f), 1.0f);
    canvas.strokeLine({0, 695.5f}, {1180, 695.5f}, colour255(36, 48, 66, 0.5f), 1.0f);

    drawTextInRect(canvas, "Analyzer:", textSmall, {692, 704, 756, 730}, labelColour, TextAlign::trailing);
    for (const LayerToggleEntry& toggle : kLayerToggleTable) {
        // The colours of the on state come from the toggle's own entry, while the off state shares
        // one set.
        const bool on = layerShown(model, toggle.layer);
        drawPill(canvas, toggle.rect, 4.0f, on ? toggle.onFill : kLayerToggleOffFill,
                 on ? toggle.onBorder : kLayerToggleOffBorder, toggle.label, textSmall,
                 on ? toggle.onText : kLayerToggleOffText, 1.0f);
    }

    drawLevelReadout(canvas, model);
}

}  // namespace editor::vector
