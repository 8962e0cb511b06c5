/*
 * Makes and frees a 32-bit DIB section selected into its own memory DC, giving GDI drawing and
 * direct pixel access to the same memory. create first releases what was held, so it also serves
 * for resizing, but old pixel pointers and DC handles are then invalid.
 */
#include "platform/windows/dib_back_buffer.h"

namespace platform::windows_impl {

bool BackBuffer::create(HDC compatibleWith, int bufferWidth, int bufferHeight) {
    release();
    dc = CreateCompatibleDC(compatibleWith);
    if (dc == nullptr) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bufferWidth;
    info.bmiHeader.biHeight = -bufferHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // release copes with a half-made buffer, as it tests each handle.
    if (bitmap == nullptr || bits == nullptr) {
        release();
        return false;
    }
    pixels = static_cast<uint32_t*>(bits);
    previous = SelectObject(dc, bitmap);
    width = bufferWidth;
    height = bufferHeight;
    return true;
}

void BackBuffer::release() {
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    if (dc != nullptr && previous != nullptr) SelectObject(dc, previous);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    *this = BackBuffer{};
}

}  // namespace platform::windows_impl
