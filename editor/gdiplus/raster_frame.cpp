/*
 * Reads the instance into a model, then draws it with the clip already set, since drawGdiFrame
 * tests regions against it, and removes the clip afterwards.
 */
#include "editor/gdiplus/raster_frame.h"

#include "editor/gdiplus/gdi_frame.h"
#include "editor/gdiplus/raster_model_reader.h"

namespace editor::gdiplus {

void drawRasterFrame(platform::RasterContext& context, const platform::RasterRect& clip, PluginInstance& instance,
                     RasterFrameCache& cache) {
    const RasterFrameModel model = readRasterFrameModel(instance, cache.curves);
    context.setClipRegion({&clip, 1});
    drawGdiFrame(context, model);
    context.resetClip();
}

}  // namespace editor::gdiplus
