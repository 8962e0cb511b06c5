/*
 * Draws the knob row through one cached layer per knob. For each knob a key of everything it shows
 * is compared with the key of its last drawing; a difference marks the layer stale, and the knob
 * is then drawn through drawCachedPart, clipped to its bounds.
 */
#include "editor/vector/main_knob_parts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/vector/knob_row.h"
#include "editor/vector/knob_values.h"

namespace editor::vector {

MainKnobKey mainKnobKey(const KnobEntry& knob, const FrameModel& model) {
    // Taken from the same function drawMainKnob uses, so key and picture agree. The text is needed
    // beside the position: a decay change alters the Space knob's seconds while its pointer stays
    // put. Whatever else drawMainKnob comes to read from the model must join the key.
    const KnobValue value = mainKnobValue(knob.parameter, model);
    MainKnobKey key;
    key.position = value.position;
    key.valueText = value.text;
    key.hovered = model.hoverMainKnob == knob.parameter;
    key.active = model.dragTarget == knob.parameter;
    key.valueEntry = model.valueEntryTarget == knob.parameter;
    // Copied only for the knob being typed into, so that typing leaves the other knobs' keys
    // unchanged.
    if (key.valueEntry) key.valueEntryText = model.valueEntryText;
    return key;
}

platform::Rect mainKnobBounds(const KnobEntry& knob) {
    // The legends reach r + 34 left and r + 38 right of the centre, the label ±68; the shadow and
    // the value glow r + 10 above; the label's line ends r + 31 below.
    const float x = knob.centre.x;
    const float y = knob.centre.y;
    const float r = knob.radius;
    // For BRIGHTNESS at (114, 118) with radius 34 the result is (42, 72)-(190, 186). Rounding
    // outwards keeps the edges on whole pixels.
    const float left = std::floor(x - std::max(68.0f, r + 34.0f) - 4.0f);
    const float right = std::ceil(x + std::max(68.0f, r + 38.0f) + 4.0f);
    const float top = std::floor(y - r - 12.0f);
    const float bottom = std::ceil(y + r + 34.0f);
    return {left, top, right, bottom};
}

platform::Rect mainKnobRowBounds() {
    // Starting from a real knob keeps the origin out of the union, which comes to (42, 62)-(1142,
    // 228).
    platform::Rect row = mainKnobBounds(kMainKnobTable[0]);
    for (const KnobEntry& knob : kMainKnobTable) {
        const platform::Rect b = mainKnobBounds(knob);
        row = {std::min(row.left, b.left), std::min(row.top, b.top), std::max(row.right, b.right),
               std::max(row.bottom, b.bottom)};
    }
    return row;
}

bool drawMainKnobRow(platform::VectorCanvas& canvas, const FrameModel& model, MainKnobRowCache& cache) {
    bool allCached = true;
    for (size_t i = 0; i < kMainKnobTable.size(); ++i) {
        const KnobEntry& knob = kMainKnobTable[i];
        MainKnobPart& part = cache.knobs[i];
        MainKnobKey key = mainKnobKey(knob, model);
        if (!(key == part.drawnFrom)) {
            part.drawnFrom = std::move(key);
            part.part.fresh = false;
        }
        const platform::Rect bounds = mainKnobBounds(knob);
        drawCachedPart(canvas, part.part, bounds, [&](platform::VectorCanvas& target) {
            // Clipped alike whether cached or not, so both ways show the same pixels.
            target.save();
            // The target may be the canvas itself, so the clip has to be undone by restore() or it
            // would cut off the knobs that follow.
            target.clipRect(bounds);
            drawMainKnob(target, knob, model);
            target.restore();
        });
        // Evaluated after the drawing, so one failed layer does not stop the remaining knobs from
        // being drawn.
        allCached = allCached && part.part.layer != nullptr;
    }
    return allCached;
}

}  // namespace editor::vector
