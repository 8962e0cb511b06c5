#pragma once
// PNG files through the Windows Imaging Component.

#include <cstdint>
#include <span>
#include <string>

namespace platform::windows_impl {

/// Writes width × height straight 0xAARRGGBB pixels, rows from the top, as a PNG file at the
/// UTF-8 path; false when it could not be written. COM is used as the calling thread has it, or
/// set up for the call when the thread has none.
bool writePngFile(const std::string& path, std::span<const uint32_t> pixels, int width, int height);

}  // namespace platform::windows_impl
