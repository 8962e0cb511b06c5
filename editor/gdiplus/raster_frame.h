#pragma once
#include "platform/vector_canvas.h"

namespace editor::gdiplus {

/// The raster frame, used when the vector frame is forced off: the window background.
void drawRasterFrame(platform::VectorCanvas& canvas);

}  // namespace editor::gdiplus
