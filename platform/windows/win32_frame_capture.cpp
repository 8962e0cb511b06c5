/*
 * Copies the last whole frame out of the editor's back buffer, or returns nullopt when there is
 * none.
 */
#include "platform/frame_capture.h"
#include "platform/windows/win32_editor_window.h"

namespace platform {

std::optional<FramePixels> captureFramePixels(EditorWindow& window) {
    const windows_impl::DibSection& buffer = window.impl().backBuffer;
    if (buffer.pixels == nullptr || !window.impl().framePainted) return std::nullopt;
    // GDI batches its drawing, so pending calls must land before the bits are read directly.
    GdiFlush();
    FramePixels frame;
    frame.width = buffer.width;
    frame.height = buffer.height;
    const std::size_t count = static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height);
    frame.pixels.assign(buffer.pixels, buffer.pixels + count);
    // Clears the top byte: 0xFF102030 becomes 0x00102030.
    for (uint32_t& pixel : frame.pixels) pixel &= 0x00FFFFFFu;
    return frame;
}

}  // namespace platform
