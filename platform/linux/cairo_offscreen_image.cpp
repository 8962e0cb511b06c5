// OffscreenImage on a Cairo image surface, with a text engine of its own.

#include "platform/linux/cairo_canvas.h"
#include "platform/linux/cairo_pixels.h"

namespace platform {

// Keeps a drawing surface and the canvas that draws into it together, so that what is drawn
// through canvas() can be read back as colours or saved as a PNG. create makes the surface first
// and hands its one reference to Impl, which gives it up on destruction. The canvas holds a
// reference of its own, so the pixels last until it is gone too.
struct OffscreenImage::Impl {
    Impl(cairo_surface_t* surface, std::shared_ptr<linux_impl::TextEngine> text)
        : surface(surface), canvas(surface, std::move(text)) {}
    ~Impl() { cairo_surface_destroy(surface); }

    cairo_surface_t* surface;
    linux_impl::CairoCanvas canvas;
};

std::unique_ptr<OffscreenImage> OffscreenImage::create(int width, int height) {
    cairo_surface_t* surface = linux_impl::createImageSurface(width, height);
    // Null stands for a size out of range as well as for a Cairo failure; the caller sees null for
    // both.
    if (surface == nullptr) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(surface, std::make_shared<linux_impl::TextEngine>());
    return std::unique_ptr<OffscreenImage>(new OffscreenImage(std::move(impl)));
}

OffscreenImage::OffscreenImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenImage::~OffscreenImage() = default;

VectorCanvas& OffscreenImage::canvas() { return impl_->canvas; }
int OffscreenImage::width() const { return impl_->canvas.width(); }
int OffscreenImage::height() const { return impl_->canvas.height(); }

uint32_t OffscreenImage::pixel(int x, int y) const { return linux_impl::surfacePixel(impl_->surface, x, y); }

std::vector<uint32_t> OffscreenImage::pixels() const { return linux_impl::surfacePixels(impl_->surface); }

bool OffscreenImage::writePng(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    cairo_surface_flush(impl_->surface);
    return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform
