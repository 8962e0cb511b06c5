#pragma once
#include "editor/vector/frame_model.h"
#include "editor/vector/layout_tables.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The tick ring around the Space knob; it shows no value, so it belongs with the panel.
void drawSpaceTickRing(platform::VectorCanvas& canvas);

/// One main knob of the row with its value text and, while values are typed into it, the box.
void drawMainKnob(platform::VectorCanvas& canvas, const KnobEntry& knob, const FrameModel& model);

}  // namespace editor::vector
