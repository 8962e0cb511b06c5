#pragma once
// The seven main knobs, each in a cached part of its own, so that a drag or an automated value
// redraws one knob instead of the whole static drawing.

#include <array>
#include <cstdint>
#include <string>

#include "editor/vector/cached_part.h"
#include "editor/vector/frame_model.h"
#include "editor/vector/layout_tables.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// Everything of the frame model one main knob shows.
struct MainKnobKey {
    float position = 0.0f;
    std::array<char, 33> valueText{};
    bool hovered = false;
    bool active = false;
    bool valueEntry = false;
    std::string valueEntryText;  ///< only while valueEntry

    bool operator==(const MainKnobKey&) const = default;
};

MainKnobKey mainKnobKey(const KnobEntry& knob, const FrameModel& model);

/// What a main knob covers (whole pixels, frame coordinates): shadow, track, legends, label and
/// the typed-value box, with a margin for antialiasing.
platform::Rect mainKnobBounds(const KnobEntry& knob);
/// The smallest rectangle holding every main knob's bounds.
platform::Rect mainKnobRowBounds();

/// One cached knob. Invalidation rule: redrawn when the key of this frame's model differs from the
/// key it was drawn from (its position and value text, its hover and drag state, its typed-value
/// box); a change to another knob or to the header leaves it alone.
struct MainKnobPart {
    CachedPart part;
    MainKnobKey drawnFrom;
};

/// The cached knobs in the order of kMainKnobTable. Editor thread; released with the window's
/// other drawing resources.
struct MainKnobRowCache {
    std::array<MainKnobPart, kMainKnobTable.size()> knobs;

    void release() {
        for (MainKnobPart& knob : knobs) knob.part.release();
    }
};

/// The knob row (without the tick ring, which is the panel's) through its cache; false when some
/// knob's layer could not be made (that knob was then drawn straight into the canvas).
bool drawMainKnobRow(platform::VectorCanvas& canvas, const FrameModel& model, MainKnobRowCache& cache);

}  // namespace editor::vector
