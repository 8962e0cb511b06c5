#pragma once
// The header band: window outline, chrome logo, window buttons, badges, preset selector and the
// ten model buttons.

#include "editor/gdiplus/raster_frame_model.h"
#include "editor/gdiplus/raster_paint.h"

namespace editor::gdiplus {

/// The chrome "NIMBRA // VERB" logo with its subtitle in its box.
void drawHeaderLogo(RasterContext& g);

/// The whole band; the caller skips it when the header region is outside the clip.
void drawHeaderBand(RasterContext& g, const FrameResources& r, const RasterFrameModel& m);

}  // namespace editor::gdiplus
