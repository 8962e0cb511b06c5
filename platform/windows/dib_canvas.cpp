#include "platform/windows/dib_canvas.h"

#include "platform/windows/dib_fallback_canvas.h"

namespace platform::windows_impl {

namespace {

constexpr int kMaxEdge = 8192;

}  // namespace

std::unique_ptr<PaintCanvas> createDibCanvas(HDC memoryDc, uint32_t* pixels, int width, int height) {
    if (memoryDc == nullptr || pixels == nullptr || width < 1 || height < 1 || width > kMaxEdge || height > kMaxEdge) {
        return nullptr;
    }
    return createFallbackDibCanvas(DibPixels{pixels, width, height});
}

}  // namespace platform::windows_impl
