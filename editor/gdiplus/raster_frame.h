#pragma once
// The raster frame: the editor's fallback layout, drawn through the raster drawing context into
// the window's back buffer (or any bitmap, for off-screen frames).

#include "editor/gdiplus/curve_sampling.h"
#include "platform/raster_context.h"

struct PluginInstance;

namespace editor::gdiplus {

/// What the raster frame keeps from one frame to the next (cached curve points and the like),
/// owned by the window on the editor thread and released with it.
struct RasterFrameCache {
    SampledCurves curves;  ///< resampled while `curvesDirty` is set, and after a release
    void release() { curves = {}; }
};

/// Full size of the raster frame and its back buffer.
inline constexpr platform::RasterRect kRasterFrameArea{0, 0, 1180, 740};

/// Draws one raster frame into the context (the graphics of a 1180 × 740 bitmap, identity
/// transform, no clip), limited to `clip` (kRasterFrameArea for a whole frame): the frame clips
/// to it and skips every region outside it. Reads what it shows from the instance. Editor thread,
/// under the control lock.
void drawRasterFrame(platform::RasterContext& context, const platform::RasterRect& clip, PluginInstance& instance,
                     RasterFrameCache& cache);

}  // namespace editor::gdiplus
