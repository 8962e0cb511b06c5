#pragma once
// Reading the pixels of an ARGB32 Cairo image surface as straight colours.

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pixel_alpha.h"

namespace platform::linux_impl {

/// The straight 0xAARRGGBB pixel at (x, y); 0 outside the surface.
inline uint32_t surfacePixel(cairo_surface_t* surface, int x, int y) {
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface)) {
        return 0;
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t value = 0;
    std::memcpy(&value, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4, sizeof value);
    return straightArgb(value);
}

/// Every pixel, row by row from the top, as straight 0xAARRGGBB.
inline std::vector<uint32_t> surfacePixels(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4,
                        sizeof value);
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = straightArgb(value);
        }
    }
    return out;
}

}  // namespace platform::linux_impl
