#pragma once
// Fixed states of the raster frame, drawn alike on every platform: the same instance settings,
// a fixed clock and fixed analyzer levels, so that two builds' pictures differ only where their
// rasterisers and fonts do.

#include <memory>
#include <span>

#include "editor/gdiplus/raster_frame_model.h"

struct PluginInstance;

namespace frames {

/// One state: its name (the picture's file name) and how it is set up.
struct RasterFrameState {
    const char* name;
    void (*prepare)(PluginInstance& instance);
    /// Levels and time the frame shows beyond the instance (the analyzer, the caret, the scene).
    void (*animate)(editor::gdiplus::RasterFrameModel& model);
};

/// The default program (as a freshly opened editor without audio shows it); model 4 with the third theme, a selected band, the crosshair and a moving
/// analyzer; the preset vault open on a category, scrolled.
std::span<const RasterFrameState> rasterFrameStates();

/// The model one state's frame draws (read from a fresh instance prepared for it).
editor::gdiplus::RasterFrameModel rasterFrameModel(const RasterFrameState& state);

}  // namespace frames
