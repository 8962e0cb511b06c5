#include "editor/gdiplus/raster_frame.h"

namespace editor::gdiplus {

void drawRasterFrame(platform::RasterContext& context, const platform::RasterRect& clip, PluginInstance& instance,
                     RasterFrameCache& cache) {
    (void)instance;
    (void)cache;
    context.setClipRegion({&clip, 1});
    context.setSmoothingMode(platform::kSmoothingModeNone);
    context.fillRectangle(platform::RasterBrush::solid(0xFF070A0F), 0.0f, 0.0f, 1180.0f, 740.0f);
    context.resetClip();
}

}  // namespace editor::gdiplus
