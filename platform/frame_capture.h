#pragma once
// The pixels of the editor's frame as it is on screen: the image the last paint presented.

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class EditorWindow;

/// A copy of a frame: width × height pixels, rows top-down, each pixel 0x00RRGGBB.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

/// Editor thread: the frame the window shows now (whichever frame painted it), or nothing when
/// the window has no back buffer.
std::optional<FramePixels> captureFramePixels(EditorWindow& window);

}  // namespace platform
