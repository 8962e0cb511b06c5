/*
 * Owns a 32-bit top-down DIB section and the memory DC it is selected into. create starts with
 * release, so calling it again replaces the section and makes earlier pixel pointers invalid; on
 * failure everything is empty again.
 */
#include "platform/windows/dib_section.h"

namespace platform::windows_impl {

bool DibSection::create(HDC compatibleWith, int sectionWidth, int sectionHeight) {
    release();
    dc = CreateCompatibleDC(compatibleWith);
    if (dc == nullptr) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = sectionWidth;
    info.bmiHeader.biHeight = -sectionHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        release();
        return false;
    }
    pixels = static_cast<uint32_t*>(bits);
    // The DC's original bitmap is kept, as release must put it back before deleting ours.
    previous = SelectObject(dc, bitmap);
    width = sectionWidth;
    height = sectionHeight;
    return true;
}

void DibSection::release() {
    if (dc != nullptr && previous != nullptr) SelectObject(dc, previous);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    // Clearing the handles makes a second release harmless and lets create start from an empty
    // state.
    dc = nullptr;
    bitmap = nullptr;
    previous = nullptr;
    pixels = nullptr;
    width = 0;
    height = 0;
}

}  // namespace platform::windows_impl
