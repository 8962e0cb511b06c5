#pragma once
#include <cstdint>
#include <string>

#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The model selector's text: the full name of the model limited to 0..15 and the menu arrow.
std::string modelSelectorText(int32_t model);

/// The header strip (0,0)-(1180,42): band, logo, renderer badge, model and preset selectors,
/// FREEZE, LOCK, RND, FEEDBACK, the update button and the window buttons.
void drawHeaderStrip(platform::VectorCanvas& canvas, const FrameModel& model);

}  // namespace editor::vector
