// OffscreenImage on a Cairo image surface, with a text engine of its own.

#include <algorithm>
#include <cstring>

#include "platform/linux/cairo_canvas.h"

namespace platform {

struct OffscreenImage::Impl {
    Impl(cairo_surface_t* surface, std::shared_ptr<linux_impl::TextEngine> text)
        : surface(surface), canvas(surface, std::move(text)) {}
    ~Impl() { cairo_surface_destroy(surface); }

    cairo_surface_t* surface;
    linux_impl::CairoCanvas canvas;
};

namespace {

// Cairo keeps premultiplied alpha; callers get straight colours.
uint32_t straightArgb(uint32_t premultiplied) {
    const uint32_t a = premultiplied >> 24;
    if (a == 0) {
        return 0;
    }
    if (a == 255) {
        return premultiplied;
    }
    auto unpremultiply = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    const uint32_t r = unpremultiply((premultiplied >> 16) & 0xFF);
    const uint32_t g = unpremultiply((premultiplied >> 8) & 0xFF);
    const uint32_t b = unpremultiply(premultiplied & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

std::unique_ptr<OffscreenImage> OffscreenImage::create(int width, int height) {
    cairo_surface_t* surface = linux_impl::createImageSurface(width, height);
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

uint32_t OffscreenImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    cairo_surface_flush(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    const int stride = cairo_image_surface_get_stride(impl_->surface);
    uint32_t value = 0;
    std::memcpy(&value, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4, sizeof value);
    return straightArgb(value);
}

std::vector<uint32_t> OffscreenImage::pixels() const {
    cairo_surface_flush(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    const int stride = cairo_image_surface_get_stride(impl_->surface);
    std::vector<uint32_t> out(static_cast<size_t>(width()) * static_cast<size_t>(height()));
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            uint32_t value = 0;
            std::memcpy(&value, data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4,
                        sizeof value);
            out[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)] = straightArgb(value);
        }
    }
    return out;
}

bool OffscreenImage::writePng(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    cairo_surface_flush(impl_->surface);
    return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform
