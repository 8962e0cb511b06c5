#pragma once
// The whole raster frame, drawn into a raster context whose clip the caller has set.

#include "editor/gdiplus/raster_frame_model.h"
#include "platform/raster_context.h"

namespace editor::gdiplus {

/// Draws one frame: the background, then each region whose rectangle meets the clip (header,
/// analysis area, topology view, knob row with footer), then the vault while it is open.
/// Changes nothing but the context's pixels; failures are recorded in its `lastStatus`.
void drawGdiFrame(platform::RasterContext& g, const RasterFrameModel& m);

}  // namespace editor::gdiplus
