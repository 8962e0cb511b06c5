#pragma once
#include "editor/gdiplus/curve_sampling.h"
#include "editor/gdiplus/raster_frame_model.h"

struct PluginInstance;

namespace editor::gdiplus {

/// What the raster frame shows this frame. Resamples the EQ curves into `curves` when
/// `curvesDirty` is set (and clears it) or when none were sampled yet, and holds the vault's
/// scroll inside its list. Editor thread, under the control lock.
RasterFrameModel readRasterFrameModel(PluginInstance& instance, SampledCurves& curves);

}  // namespace editor::gdiplus
