#pragma once
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The content of the cached static layer (0,0)-(1180,258): the themed panel behind the knob
/// row, the knob row and the header strip, drawn over what is already there.
void drawMainPanelLayer(platform::VectorCanvas& canvas, const FrameModel& model);

/// The panel outline: the band from y 42 to 214 with a tab under the Space knob down to y 250.
platform::Path mainPanelShape();

}  // namespace editor::vector
