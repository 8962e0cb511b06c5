#pragma once
// RasterBitmap on a GDI+ bitmap over memory of its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster_context.h"
#include "platform/windows/gdiplus_context.h"

namespace platform {

struct RasterBitmap::Impl {
    // In this order, so that the graphics goes first and GDI+ last.
    windows_impl::GdiplusUse use;
    std::vector<uint32_t> memory;  ///< premultiplied 0xAARRGGBB rows, top-down: GDI+ draws into it
    windows_impl::GdiplusImage bitmap;
    std::unique_ptr<windows_impl::GdiplusRasterContext> graphics;
    int width = 0;
    int height = 0;

    Gdiplus::GpBitmap* gpBitmap() const { return static_cast<Gdiplus::GpBitmap*>(bitmap.get()); }
};

}  // namespace platform
