#pragma once
// The window's back buffer for a test: made with the window's own kind, released with the test.

#include <windows.h>

#include <cstdint>

#include "platform/windows/dib_back_buffer.h"

namespace canvas_test {

class DibSection {
public:
    DibSection(int width, int height) { buffer_.create(nullptr, width, height); }
    ~DibSection() { buffer_.release(); }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    HDC dc() const { return buffer_.dc; }
    uint32_t* pixels() const { return buffer_.pixels; }
    /// The stored (premultiplied) pixel at (x, y).
    uint32_t at(int x, int y) const {
        GdiFlush();
        return buffer_.pixels[y * buffer_.width + x];
    }
    void fill(uint32_t value) {
        for (int i = 0; i < buffer_.width * buffer_.height; ++i) buffer_.pixels[i] = value;
    }

private:
    platform::windows_impl::BackBuffer buffer_;
};

}  // namespace canvas_test
