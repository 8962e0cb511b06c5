#pragma once
// The screenshot file: a 24-bit uncompressed BMP, rows bottom-up, each padded to 4 bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame_capture.h"

namespace diagnostics {

/// The whole file for a frame: the 14-byte file header, the 40-byte information header, then
/// blue, green, red per pixel.
std::vector<uint8_t> encodeBmp24(const platform::FramePixels& frame);

/// Writes the frame to `path` as encodeBmp24 says; true when the file was written.
bool captureScreenshot(const platform::FramePixels& frame, const std::string& path);

}  // namespace diagnostics
