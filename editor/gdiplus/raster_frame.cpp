#include "editor/gdiplus/raster_frame.h"

namespace editor::gdiplus {

void drawRasterFrame(platform::VectorCanvas& canvas) {
    // Window background 0xFF070A0F.
    canvas.save();
    canvas.clear(platform::colour255(7, 10, 15, 1.0f));
    canvas.restore();
}

}  // namespace editor::gdiplus
