// OffscreenImage on a DIB section, drawn through Direct2D (or not at all where it cannot be had).
#include <windows.h>

#include <cstring>

#include "platform/windows/d2d_canvas.h"
#include "platform/windows/dib_canvas.h"
#include "platform/windows/dib_pixels.h"
#include "platform/windows/dib_section.h"
#include "platform/windows/wic_png.h"

namespace platform {

using windows_impl::DibPixels;

// Holds the section, a plain view of its pixels and the canvas that draws into them.
struct OffscreenImage::Impl {
    ~Impl() { canvas.reset(); }  // before the DC it draws into
    /// The pixels with every drawing made so far in them.
    DibPixels finished() const {
        // Drawing may still be pending in the canvas, so every read of the pixels goes through
        // here. It ends the paint even though the method is const, because only the pointer is
        // const and not the canvas.
        canvas->endPaint();
        return pixels;
    }

    windows_impl::DibSection section;
    // Points into the section's memory and owns nothing, so it is valid only as long as the
    // section.
    DibPixels pixels;
    std::unique_ptr<windows_impl::PaintCanvas> canvas;
};

std::unique_ptr<OffscreenImage> OffscreenImage::create(int width, int height) {
    if (width < 1 || height < 1 || width > windows_impl::kMaxSurfaceEdge || height > windows_impl::kMaxSurfaceEdge) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (!impl->section.create(nullptr, width, height)) return nullptr;
    impl->pixels = DibPixels{impl->section.pixels, width, height};
    // All zero bytes are transparent black, the starting state of the image. At 200 × 100 that is
    // 80,000 bytes.
    std::memset(impl->pixels.data, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    impl->canvas = windows_impl::createDibCanvas(impl->section.dc, impl->pixels.data, width, height);
    if (!impl->canvas) return nullptr;
    return std::unique_ptr<OffscreenImage>(new OffscreenImage(std::move(impl)));
}

OffscreenImage::OffscreenImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
OffscreenImage::~OffscreenImage() = default;

VectorCanvas& OffscreenImage::canvas() { return *impl_->canvas; }
int OffscreenImage::width() const { return impl_->pixels.width; }
int OffscreenImage::height() const { return impl_->pixels.height; }

// Each call ends the paint and flushes GDI, so pixels() is the better choice for reading many.
uint32_t OffscreenImage::pixel(int x, int y) const { return windows_impl::straightPixel(impl_->finished(), x, y); }

std::vector<uint32_t> OffscreenImage::pixels() const { return windows_impl::straightPixels(impl_->finished()); }

bool OffscreenImage::writePng(const std::string& path) const {
    // The file gets straight colours, as pixels() has already undone the premultiplication.
    return windows_impl::writePngFile(path, pixels(), width(), height());
}

}  // namespace platform
