/*
 * Wraps a GDI bitmap that can be drawn on through a device context and read or written directly in
 * memory. The constructor builds DC, bitmap and selection in that order, and the destructor undoes
 * the selection before deleting either object.
 */
#pragma once
// A 32-bit top-down DIB section selected into a memory DC, as the editor window's back buffer is.

#include <windows.h>

#include <cstdint>

namespace canvas_test {

class DibSection {
public:
    DibSection(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // The negative height puts row 0 at the top, which the index y * width_ + x relies on.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        pixels_ = static_cast<uint32_t*>(bits);
    }
    ~DibSection() {
        // A bitmap must not be deleted while a DC still has it selected.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    HDC dc() const { return dc_; }
    uint32_t* pixels() const { return pixels_; }
    /// The stored (premultiplied) pixel at (x, y).
    uint32_t at(int x, int y) const {
        // GDI batches drawing calls, so pending ones are flushed before the memory is read.
        GdiFlush();
        return pixels_[y * width_ + x];
    }
    void fill(uint32_t value) {
        for (int i = 0; i < width_ * height_; ++i) pixels_[i] = value;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* pixels_ = nullptr;
};

}  // namespace canvas_test
