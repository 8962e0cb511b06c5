/*
 * Paints the window's top strip from a frame model: the ground and its lower rule, then the logo,
 * the badge, the model and preset selectors, the labelled buttons and the round window buttons.
 * The ground has to come first because it is opaque and would cover anything already painted
 * there. Most positions are written out in the painters, so widening one element means checking
 * its neighbours by hand. Nothing is stored between frames; toggles, hover looks and the update
 * state follow the model.
 */
#include "editor/vector/header_strip.h"

#include <algorithm>
#include <string>

#include "editor/vector/draw_ops.h"
#include "editor/vector/layout_tables.h"

namespace editor::vector {

using platform::colour255;
using platform::textHeading;
using platform::textLabel;
using platform::textSmall;
using platform::textTitle;

namespace {

// Two calls, because a text is drawn in one colour. The second word starts at 108 however wide the
// first turns out, so changing the first word or the heading style means setting that position
// again.
void drawLogo(VectorCanvas& canvas) {
    drawTextInRect(canvas, "NIMBRA", textHeading, {18, 6, 118, 36}, colour255(232, 240, 250, 0.96f), TextAlign::leading);
    drawTextInRect(canvas, "VERB", textHeading, {108, 6, 178, 36}, colour255(246, 178, 64, 0.98f), TextAlign::leading);
}

// The badge starts at 166, inside the box of the logo's second word, which runs to 178. It is
// painted after the logo, so ink of that word beyond 166 would end up beneath it.
void drawRendererBadge(VectorCanvas& canvas) {
    drawPill(canvas, {166, 13, 200, 29}, 3.0f, colour255(16, 30, 44, 0.92f), colour255(72, 168, 228, 0.5f), "GPU",
             textSmall, colour255(126, 212, 255, 0.95f), 1.0f);
}

void drawModelSelector(VectorCanvas& canvas, const FrameModel& model) {
    drawPill(canvas, {214, 8, 372, 34}, 5.0f, colour255(16, 23, 36, 0.96f), colour255(66, 94, 128, 0.65f),
             modelSelectorText(model.model), textLabel, colour255(183, 218, 250, 0.96f), 1.0f);
}

void drawPresetSelector(VectorCanvas& canvas, const FrameModel& model) {
    // Just the background: arrows and name are drawn over it in boxes of their own. The name's
    // box, 420 to 706, has the same centre as the pill, 563, and stops 2 px short of each arrow's
    // box, which keeps a long name off the arrows.
    drawPill(canvas, {390, 8, 736, 34}, 5.0f, colour255(13, 19, 30, 0.96f), colour255(56, 78, 108, 0.6f), "", textSmall,
             Colour{}, 1.0f);
    const Colour arrows = colour255(150, 174, 202, 0.9f);
    drawTextInRect(canvas, "◀", textSmall, {392, 8, 418, 34}, arrows, TextAlign::centred);
    drawTextInRect(canvas, "▶", textSmall, {708, 8, 734, 34}, arrows, TextAlign::centred);
    drawTextInRect(canvas, model.programName, textTitle, {420, 8, 706, 34}, colour255(236, 244, 255, 0.98f),
                   TextAlign::centred);
}

// The caller supplies the colours of the on state; the off state looks the same for every toggle.
void drawToggle(VectorCanvas& canvas, const Rect& rect, const char* text, bool on, Colour onFill, Colour onBorder,
                Colour onText) {
    if (on) {
        drawPill(canvas, rect, 5.0f, onFill, onBorder, text, textLabel, onText, 1.0f);
    } else {
        drawPill(canvas, rect, 5.0f, colour255(15, 21, 32, 0.95f), colour255(54, 72, 98, 0.55f), text, textLabel,
                 colour255(164, 186, 212, 0.9f), 1.0f);
    }
}

void drawHeaderButtons(VectorCanvas& canvas, const FrameModel& model) {
    drawToggle(canvas, {752, 8, 814, 34}, "FREEZE", model.freeze, colour255(18, 66, 98, 0.96f),
               colour255(84, 214, 255, 0.95f), colour255(230, 250, 255, 1.0f));
    drawToggle(canvas, {822, 8, 874, 34}, "LOCK", model.lockMix, colour255(68, 50, 16, 0.96f),
               colour255(246, 184, 72, 0.95f), colour255(255, 232, 174, 1.0f));
    // This one is a plain button that borrows the toggle's off look. With the state fixed at false
    // the three empty colours are not read.
    drawToggle(canvas, {882, 8, 924, 34}, "RND", false, Colour{}, Colour{}, Colour{});

    drawPill(canvas, {936, 10, 1016, 32}, 4.0f,
             model.hoverReportButton ? colour255(32, 46, 66, 0.98f) : colour255(16, 23, 35, 0.95f),
             model.hoverReportButton ? colour255(110, 168, 224, 0.85f) : colour255(56, 76, 104, 0.55f), "FEEDBACK",
             textSmall, colour255(188, 208, 232, 0.94f), 1.0f);

    const Rect update{1024, 10, 1100, 32};
    // A waiting update takes precedence over the version text and looks the same with or without
    // the pointer over it. The version in the other branch is part of a literal, so a new number
    // has to be entered there.
    if (model.updateAvailable) {
        drawPill(canvas, update, 4.0f, colour255(76, 52, 14, 0.96f), colour255(246, 178, 48, 0.95f), "UPDATE!",
                 textSmall, colour255(255, 226, 152, 1.0f), 1.0f);
    } else {
        drawPill(canvas, update, 4.0f,
                 model.hoverUpdateBadge ? colour255(24, 42, 36, 0.96f) : colour255(14, 24, 26, 0.95f),
                 colour255(52, 148, 106, 0.65f), "✓ v3.6.0", textSmall, colour255(136, 226, 178, 0.95f), 1.0f);
    }
}

void drawWindowButtons(VectorCanvas& canvas, const FrameModel& model) {
    for (const WindowButtonEntry& button : kWindowButtonTable) {
        // The button with id 2 stands for the bypass and changes colour while the instance is
        // bypassed. The colour is settled before the halo is made, so the halo matches it.
        const Colour colour = button.id == 2 && model.bypassed ? kBypassedButtonColour : button.colour;
        const Point centre{button.centreX, kWindowButtonCentreY};
        // The halo is the button's colour at a fixed opacity, painted before the disc so that the
        // disc lies on top and only the outer part shows as a glow.
        if (button.id == model.hoverHeaderButton) {
            Colour halo = colour;
            halo.a = 0.35f;
            canvas.fillEllipse(centre, kWindowButtonHaloRadius, kWindowButtonHaloRadius, halo);
        }
        canvas.fillEllipse(centre, kWindowButtonRadius, kWindowButtonRadius, colour);
    }
}

}  // namespace

std::string modelSelectorText(int32_t model) {
    // Clamping comes before the cast because a negative number would turn into a huge index. A
    // model of -1 shows the first name and 20 the sixteenth, so the table needs at least 16
    // entries.
    std::string text = kSpaceModelNames[static_cast<size_t>(std::clamp<int32_t>(model, 0, 15))];
    text += "  ▾";
    return text;
}

void drawHeaderStrip(VectorCanvas& canvas, const FrameModel& model) {
    canvas.fillRect(kHeaderBandRect, colour255(8, 11, 18, 1.0f));
    // Centred on a half coordinate, the 1-px rule fills the single pixel row 41.
    canvas.strokeLine({0, 41.5f}, {1180, 41.5f}, colour255(48, 66, 92, 0.45f), 1.0f);
    drawLogo(canvas);
    drawRendererBadge(canvas);
    drawModelSelector(canvas, model);
    drawPresetSelector(canvas, model);
    drawHeaderButtons(canvas, model);
    drawWindowButtons(canvas, model);
}

}  // namespace editor::vector
