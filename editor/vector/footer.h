#pragma once
#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// True when an advanced setting differs from its default (Predel and Duck do not count).
bool advancedSettingsChanged(const FrameModel& model);

/// The footer band with the theme button, the three footer sliders and the ADVANCED button.
void drawFooterControls(platform::VectorCanvas& canvas, const FrameModel& model);

}  // namespace editor::vector
