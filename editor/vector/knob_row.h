#pragma once
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The main knob row of the static layer: the Space tick ring, the seven knobs with their value
/// texts and, over its knob, the typed-value box.
void drawMainKnobRow(platform::VectorCanvas& canvas, const FrameModel& model);

}  // namespace editor::vector
