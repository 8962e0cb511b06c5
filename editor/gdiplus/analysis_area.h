#pragma once
// The analysis area: its frame and frequency-band ruler, the spectrum, the EQ curves with their
// nodes and readouts, the frequency axis, the crosshair and the layer chips.

#include "editor/gdiplus/raster_frame_model.h"
#include "editor/gdiplus/raster_paint.h"

namespace editor::gdiplus {

/// x of a frequency on the display's log axis, 20 Hz at 12 and 20 kHz at 1168; a frequency that
/// is not a number sits at 20 Hz.
float displayX(float hz);

/// The display's background and the band ruler, drawn without smoothing.
void drawAnalysisFrame(RasterContext& g);

/// Waterfall, live spectrum, bars and input dots, while the spectrum is shown.
void drawSpectrum(RasterContext& g, const RasterFrameModel& m);

/// The decay and post-EQ curves with their nodes, and the selected band's readout and type
/// selector.
void drawEqCurves(RasterContext& g, const FrameResources& r, const RasterFrameModel& m);

/// The frequency axis strip under the display, the crosshair and its readout.
void drawAxisAndCrosshair(RasterContext& g, const FrameResources& r, const RasterFrameModel& m);

/// The three layer switches above the display.
void drawChips(RasterContext& g, const FrameResources& r, const RasterFrameModel& m);

}  // namespace editor::gdiplus
