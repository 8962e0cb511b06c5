/*
 * Paints the advanced panel from a FrameModel at fixed frame coordinates, back to front: shadow
 * and frame first, then the controls on top. Nothing here changes the model; selection, hover,
 * drag and value entry merely choose colours and extra boxes. The cached overload compares the
 * model with the one its layer was drawn from and calls the plain overload again when they differ.
 * New model fields that affect the panel must therefore take part in FrameModel's equality.
 */
#include "editor/vector/advanced_panel.h"

#include <algorithm>
#include <array>

#include "editor/vector/draw_ops.h"
#include "editor/vector/knob_values.h"
#include "editor/vector/layout_tables.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::colour255;
using platform::textBold;
using platform::textSmall;

namespace {

void drawCloseButton(VectorCanvas& canvas, bool hovered) {
    drawPill(canvas, {1066, 386, 1142, 408}, 4.0f,
             hovered ? colour255(58, 24, 28, 0.96f) : colour255(24, 18, 24, 0.92f),
             hovered ? colour255(246, 108, 118, 0.9f) : colour255(96, 62, 72, 0.6f), "CLOSE  ×", textSmall,
             colour255(242, 202, 208, 0.95f), 1.0f);
}

void drawSpaceButtons(VectorCanvas& canvas, const FrameModel& model, const ThemeAccents& accents) {
    // The clamp keeps an outside value on a model number from 0 to 15, so 20 is treated as 15 and
    // -1 as 0.
    const int32_t selectedModel = std::clamp<int32_t>(model.model, 0, 15);
    for (int i = 0; i < static_cast<int>(kSpaceButtonTable.size()); ++i) {
        const SpaceButtonEntry& button = kSpaceButtonTable[static_cast<size_t>(i)];
        const bool firstRow = i < 8;
        const Rect rect = spaceButtonRect(i);
        // Selection compares the entry's model number, while hover below compares the table index,
        // so the table may list the models in another order. The selected button skips the hover
        // colours.
        if (button.model == selectedModel) {
            drawPill(canvas, rect, 4.0f, firstRow ? colour255(20, 34, 48, 0.98f) : colour255(42, 32, 16, 0.98f),
                     accents.panelBorder, button.label, textSmall, colour255(255, 232, 168, 1.0f), 1.25f);
            continue;
        }
        const bool hovered = model.hoverSpaceButton == i;
        const Colour text = firstRow ? colour255(180, 198, 220, 0.9f) : colour255(210, 224, 242, 0.96f);
        const Colour border = hovered ? colour255(110, 158, 212, 0.78f)
                              : firstRow ? colour255(48, 64, 88, 0.55f)
                                         : colour255(78, 94, 122, 0.6f);
        const Colour fill = hovered ? colour255(22, 32, 50, 0.96f) : colour255(14, 20, 32, 0.92f);
        drawPill(canvas, rect, 4.0f, fill, border, button.label, textSmall, text, 1.0f);
    }
}

void drawSections(VectorCanvas& canvas) {
    canvas.strokeLine({36, 468.5f}, {1144, 468.5f}, colour255(52, 72, 98, 0.45f), 1.0f);
    // The rules stand 278 apart, as do the heading rectangles below (38, 316, 594, 872), so moving
    // a column means changing both. A 1-wide stroke centred on .5 covers a single pixel column.
    for (const float x : {312.5f, 590.5f, 868.5f}) {
        canvas.strokeLine({x, 474}, {x, 654}, colour255(48, 66, 92, 0.35f), 1.0f);
    }
    struct Heading {
        const char* text;
        Rect rect;
    };
    constexpr std::array<Heading, 4> kHeadings{{
        {"PRE-REVERB & TEMPO SYNC", {38, 474, 308, 488}},
        {"ARCHITECTURAL SPACE", {316, 474, 586, 488}},
        {"PRE-TANK TONE FILTER", {594, 474, 864, 488}},
        {"MODULATION & DYNAMICS", {872, 474, 1142, 488}},
    }};
    for (const Heading& heading : kHeadings) {
        drawTextInRect(canvas, heading.text, textSmall, heading.rect, colour255(146, 174, 206, 0.85f),
                       TextAlign::centred);
    }
}

void drawAdvancedKnobs(VectorCanvas& canvas, const FrameModel& model) {
    for (const KnobEntry& knob : kAdvancedKnobTable) {
        // The face holds string views, not copies, so value has to stay alive until drawKnob
        // returns.
        const KnobValue value = knobValueText(knob.parameter, model);
        KnobFace face;
        face.label = knob.label;
        face.leftLegend = knob.leftLegend;
        face.rightLegend = knob.rightLegend;
        face.valueText = value.view();
        face.accent = knob.accent;
        face.hovered = model.hoverAdvancedKnob == knob.parameter;
        // A drag target matches with or without an offset of 100: parameter 7 is active for both 7
        // and 107.
        face.active = model.dragTarget == knob.parameter + 100 || model.dragTarget == knob.parameter;
        drawKnob(canvas, knob.centre, knob.radius, value.position, face);
        // Drawn after the knob so that the 76 by 24 box covers its centre and any value pill
        // there.
        if (model.valueEntryTarget == knob.parameter) {
            const Point c = knob.centre;
            drawValueEntryBox(canvas, {c.x - 38.0f, c.y - 12.0f, c.x + 38.0f, c.y + 12.0f}, 4.0f, 1.6f,
                              model.valueEntryText);
        }
    }
}

void drawSyncSelector(VectorCanvas& canvas, const FrameModel& model, const ThemeAccents& accents) {
    // Clamped because it indexes the text table; a preSync of 9 shows the text of 6.
    const int32_t sync = std::clamp<int32_t>(model.preSync, 0, 6);
    const char* text = kSyncSelectorTexts[static_cast<size_t>(sync)];
    const Rect rect{42, 626, 166, 652};
    // Hover changes the border in the 0 state alone; any other setting keeps the theme's accent
    // border.
    if (sync == 0) {
        drawPill(canvas, rect, 4.0f, colour255(14, 20, 32, 0.94f),
                 model.hoverSyncButton ? colour255(110, 158, 212, 0.78f) : colour255(56, 76, 102, 0.6f), text,
                 textSmall, colour255(186, 204, 226, 0.92f), 1.0f);
    } else {
        drawPill(canvas, rect, 4.0f, colour255(48, 34, 14, 0.96f), accents.panelBorder, text, textSmall,
                 colour255(255, 226, 152, 1.0f), 1.0f);
    }
}

}  // namespace

void drawAdvancedPanel(VectorCanvas& canvas, const FrameModel& model) {
    const ThemeAccents& accents = kThemeAccents[static_cast<size_t>(themeIndex(model.theme))];
    // The shadow comes first so the frame covers its middle. It ends at 1158 by 666, inside
    // kAdvancedPanelBounds; a larger one needs larger bounds too, since the cached layer holds no
    // more than that area.
    canvas.fillRoundedRect({26, 380, 1158, 666}, 10.0f, colour255(0, 0, 0, 0.58f));
    // The empty text makes drawPill skip its text step, so the format and text colour given here
    // have no effect.
    drawPill(canvas, kAdvancedPanelRect, 10.0f, colour255(9, 13, 22, 0.94f), accents.panelBorder, "", textSmall,
             Colour{}, 1.35f);
    drawTextInRect(canvas, "ADVANCED STUDIO  //  16 ARCHITECTURAL SPACES & PRE-REVERB", textBold, {40, 386, 640, 408},
                   accents.panelTitle, TextAlign::leading);
    drawCloseButton(canvas, model.hoverAdvancedClose);
    drawSpaceButtons(canvas, model, accents);
    drawSections(canvas);
    drawAdvancedKnobs(canvas, model);
    drawSyncSelector(canvas, model, accents);
}

void drawAdvancedPanel(VectorCanvas& canvas, const FrameModel& model, AdvancedPanelCache& cache) {
    // Copying the meter into the stored model makes that field equal before the comparison, so a
    // moving meter alone does not cause a redraw.
    cache.drawnFrom.duckMeter = model.duckMeter;  // not shown by the panel
    // An equal model leaves fresh as it is rather than setting it: after release() the flag is
    // false, and the layer is still redrawn although the model has not changed.
    if (!(cache.drawnFrom == model)) {
        cache.drawnFrom = model;
        cache.part.fresh = false;
    }
    // The lambda picks the overload without a cache. Its target is the layer, or the canvas itself
    // when no layer could be made.
    drawCachedPart(canvas, cache.part, kAdvancedPanelBounds,
                   [&](VectorCanvas& target) { drawAdvancedPanel(target, model); });
}

}  // namespace editor::vector
