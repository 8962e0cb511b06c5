/*
 * Chooses the canvas for a DIB section: Direct2D through a DC render target if the factories and a
 * trial bind succeed, otherwise one that takes only raster copies. Bad arguments are refused
 * before either is tried.
 */
#include "platform/windows/dib_canvas.h"

#include "platform/windows/d2d_canvas.h"
#include "platform/windows/dib_fallback_canvas.h"

namespace platform::windows_impl {

std::unique_ptr<PaintCanvas> createDibCanvas(HDC memoryDc, uint32_t* pixels, int width, int height) {
    if (memoryDc == nullptr || pixels == nullptr || width < 1 || height < 1 || width > kMaxSurfaceEdge ||
        height > kMaxSurfaceEdge) {
        return nullptr;
    }
    if (const D2dFactories* factories = d2dFactories()) {
        auto text = std::make_shared<DwriteText>(factories->dwrite);
        if (auto canvas = DcCanvas::create(*factories, std::move(text), memoryDc, pixels, width, height)) return canvas;
    }
    return createFallbackDibCanvas(DibPixels{pixels, width, height});
}

}  // namespace platform::windows_impl
