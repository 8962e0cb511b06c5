/*
 * Draws the main knobs one at a time and the fixed ticks around the Space knob. A knob's table
 * entry supplies geometry, labels and colour, while the frame model supplies the value, hover,
 * drag and typing state.
 */
#include "editor/vector/knob_row.h"

#include <cmath>
#include <numbers>

#include "editor/vector/draw_ops.h"
#include "editor/vector/knob_values.h"
#include "editor/vector/layout_tables.h"

namespace editor::vector {

using platform::colour255;

namespace {

// Repeats the centre of the SPACE entry in kMainKnobTable, so the two must be moved together.
constexpr Point kSpaceCentre{590.0f, 134.0f};
constexpr float kTickRingRadius = 76.0f;

}  // namespace

void drawSpaceTickRing(VectorCanvas& canvas) {
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    for (int tick = 0; tick < 6; ++tick) {
        // Angles run from 135 to 405 degrees in steps of 54 and y grows downwards, so the ring
        // starts lower left, passes over the top and ends lower right, open at the bottom. Tick 0
        // lands near (536, 188).
        const float a = (135.0f + 54.0f * static_cast<float>(tick)) * kDegrees;
        const float cx = kSpaceCentre.x + kTickRingRadius * std::cos(a);
        const float cy = kSpaceCentre.y + kTickRingRadius * std::sin(a);
        const bool major = tick != 1 && tick != 4;
        const float s = major ? 4.0f : 2.2f;
        canvas.fillRoundedRect({cx - s, cy - 2.2f, cx + s, cy + 2.2f}, 1.5f,
                               colour255(218, 166, 74, major ? 0.78f : 0.45f));
    }
}

void drawMainKnob(VectorCanvas& canvas, const KnobEntry& knob, const FrameModel& model) {
    const KnobValue value = mainKnobValue(knob.parameter, model);
    KnobFace face;
    face.label = knob.label;
    face.leftLegend = knob.leftLegend;
    face.rightLegend = knob.rightLegend;
    // view() points into value's own buffer, so value has to outlive the drawKnob call.
    face.valueText = value.view();
    face.accent = knob.accent;
    face.large = knob.large;
    face.hovered = model.hoverMainKnob == knob.parameter;
    face.active = model.dragTarget == knob.parameter;
    drawKnob(canvas, knob.centre, knob.radius, value.position, face);
    if (model.valueEntryTarget == knob.parameter) {
        const Point c = knob.centre;
        drawValueEntryBox(canvas, {c.x - 38.0f, c.y - 12.0f, c.x + 38.0f, c.y + 12.0f}, 4.0f, 1.6f,
                          model.valueEntryText);
    }
}

}  // namespace editor::vector
