#pragma once
// The vector canvas of the editor window on Windows, drawing into the window's back buffer.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/vector_canvas.h"

namespace platform {

/// A canvas drawing into the 32-bit top-down DIB section `pixels` (width × height, rows of width
/// pixels) selected into `memoryDc`; the caller keeps both alive for as long as the canvas. Null
/// when no canvas can be made.
std::unique_ptr<VectorCanvas> createDibCanvas(HDC memoryDc, uint32_t* pixels, int width, int height);

}  // namespace platform
