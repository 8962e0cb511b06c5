#pragma once
// The pixels of a 32-bit top-down DIB section (premultiplied BGRA, which read as 0xAARRGGBB
// words): copies from the raster frame's bitmaps and reads as straight colours.

#include <cstdint>
#include <vector>

#include "platform/raster_context.h"

namespace platform::windows_impl {

/// A top-down buffer of width × height premultiplied pixels.
struct DibPixels {
    uint32_t* data = nullptr;
    int width = 0;
    int height = 0;
};

/// Replaces the area of `target` (clipped to it and to the bitmap) with the bitmap's pixels at
/// the same place.
void copyRasterArea(const RasterBitmap& bitmap, const RasterRect& area, DibPixels target);

/// The straight 0xAARRGGBB pixel at (x, y); 0 outside.
uint32_t straightPixel(DibPixels source, int x, int y);

/// Every pixel, row by row from the top, as straight 0xAARRGGBB.
std::vector<uint32_t> straightPixels(DibPixels source);

}  // namespace platform::windows_impl
