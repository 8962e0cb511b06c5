#pragma once
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The advanced panel overlay: frame, title, CLOSE, the 16 space buttons, section rules and
/// headings, the eight compact knobs and the tempo-sync selector. Drawn while it is open.
void drawAdvancedPanel(platform::VectorCanvas& canvas, const FrameModel& model);

}  // namespace editor::vector
