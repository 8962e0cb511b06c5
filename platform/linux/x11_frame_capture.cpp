/*
 * Copies the editor's back buffer into a tightly packed array of pixels, or returns nothing when
 * there is no usable image.
 */
#include <cairo.h>

#include <cstring>

#include "platform/frame_capture.h"
#include "platform/linux/x11_editor_window.h"

namespace platform {

std::optional<FramePixels> captureFramePixels(EditorWindow& window) {
    EditorWindow::Impl& s = window.impl();
    cairo_surface_t* surface = s.presenter.surface();
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    // Finishes pending drawing so that the memory read below is current.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr || width <= 0 || height <= 0) return std::nullopt;
    FramePixels frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Cairo rows are stride bytes apart, which may exceed width * 4; the output has no
        // padding.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        uint32_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Clears the top byte and keeps the lower 24 bits: 0xFF102030 becomes 0x00102030.
        for (int x = 0; x < width; ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
    return frame;
}

}  // namespace platform
