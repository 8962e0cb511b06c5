#pragma once
// A 32-bit top-down DIB section selected into a memory DC: the editor window's back buffer and
// the pixels of off-screen images.

#include <windows.h>

#include <cstdint>

namespace platform::windows_impl {

/// The DIB section and its DC; empty until created. Thread: the thread that made it.
struct BackBuffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    /// A width × height buffer with a DC compatible with `compatibleWith` (null: the screen);
    /// false, and empty, when one cannot be made.
    bool create(HDC compatibleWith, int width, int height);
    void release();
};

}  // namespace platform::windows_impl
