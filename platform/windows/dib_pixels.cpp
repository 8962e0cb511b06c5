/*
 * Moves pixels between raster bitmaps and a DIB section's memory, and reads that memory back as
 * straight colours. Copies keep the premultiplied form, while the two readers convert each word
 * with straightArgb. All three flush GDI before touching the section, since its batched calls may
 * not have reached the memory yet.
 */
#include "platform/windows/dib_pixels.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/pixel_alpha.h"
#include "platform/windows/gdiplus_bitmap.h"

namespace platform::windows_impl {

void copyRasterArea(const RasterBitmap& bitmap, const RasterRect& area, DibPixels target) {
    const int left = std::max(0, area.x);
    const int top = std::max(0, area.y);
    // Clipped to target, bitmap and area alike: an area from x = 90 with width 50, a target 120
    // wide and a bitmap 100 wide give right = 100.
    const int right = std::min({target.width, bitmap.width(), area.x + area.width});
    const int bottom = std::min({target.height, bitmap.height(), area.y + area.height});
    if (target.data == nullptr || right <= left || bottom <= top) return;
    // The bitmap's memory is premultiplied 0xAARRGGBB rows, as the section is: rows copy as they are.
    const std::vector<uint32_t>& source = bitmap.impl().memory;
    // The row arithmetic below needs a full width × height store; with any other size nothing is
    // copied.
    if (source.size() != static_cast<size_t>(bitmap.width()) * static_cast<size_t>(bitmap.height())) return;
    GdiFlush();  // GDI may still be writing into the section
    const size_t rowBytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
    for (int y = top; y < bottom; ++y) {
        const uint32_t* from = source.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width());
        uint32_t* to = target.data + static_cast<size_t>(y) * static_cast<size_t>(target.width);
        std::memcpy(to + left, from + left, rowBytes);
    }
}

uint32_t straightPixel(DibPixels source, int x, int y) {
    if (source.data == nullptr || x < 0 || y < 0 || x >= source.width || y >= source.height) return 0;
    GdiFlush();
    return straightArgb(source.data[static_cast<size_t>(y) * static_cast<size_t>(source.width) + static_cast<size_t>(x)]);
}

std::vector<uint32_t> straightPixels(DibPixels source) {
    if (source.data == nullptr) return {};
    GdiFlush();
    // Widened before multiplying, so the product is not formed in int.
    const size_t count = static_cast<size_t>(source.width) * static_cast<size_t>(source.height);
    std::vector<uint32_t> out(count);
    std::transform(source.data, source.data + count, out.begin(), straightArgb);
    return out;
}

}  // namespace platform::windows_impl
