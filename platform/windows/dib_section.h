#pragma once
// A 32-bit top-down DIB section selected into a memory device context: the editor window's back
// buffer and the off-screen images.

#include <windows.h>

#include <cstdint>

namespace platform::windows_impl {

struct DibSection {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* pixels = nullptr;  ///< width × height, rows top-down, zero when made
    int width = 0;
    int height = 0;

    DibSection() = default;
    ~DibSection() { release(); }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    /// Makes it anew, compatible with `compatibleWith` (null: the screen); false, holding
    /// nothing, when it cannot be made.
    bool create(HDC compatibleWith, int width, int height);
    void release();
};

}  // namespace platform::windows_impl
