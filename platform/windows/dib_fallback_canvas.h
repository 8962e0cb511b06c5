#pragma once
// The window canvas used where Direct2D cannot be had: it draws no vector frame (ready() is
// false) and takes only the raster frame's copies.

#include <memory>

#include "platform/windows/dib_canvas.h"
#include "platform/windows/dib_pixels.h"

namespace platform::windows_impl {

/// A canvas whose copyFromRaster writes into `pixels`; every vector verb does nothing.
std::unique_ptr<PaintCanvas> createFallbackDibCanvas(DibPixels pixels);

}  // namespace platform::windows_impl
