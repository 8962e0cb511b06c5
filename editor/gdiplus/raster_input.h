#pragma once
// Pointer input while the raster frame is on screen: the same actions as the vector frame's
// input, found in the raster layout's hit table, so that every control works where it is drawn.
// Keys are handled as in the vector frame.

#include "platform/window.h"

struct PluginInstance;

namespace editor {
class InputSurface;
}

namespace editor::gdiplus {

/// Handles one pointer message (press, move, release, double-click, right press, wheel) in the
/// raster layout; true when the window repaints. Other kinds return false. Editor thread, under
/// the control lock and the guard.
bool handleRasterPointer(PluginInstance& instance, InputSurface& surface, const platform::WindowMessage& message);

}  // namespace editor::gdiplus
