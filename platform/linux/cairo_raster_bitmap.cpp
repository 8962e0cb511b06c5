// RasterBitmap on a Cairo image surface, and the copy of one to a Cairo canvas.

#include "platform/linux/cairo_raster_bitmap.h"

#include "platform/linux/cairo_canvas.h"
#include "platform/linux/cairo_pixels.h"

namespace platform {

// Makes bitmaps that are drawn through graphics(), read back as straight colours or saved as PNG,
// and copied onto a Cairo canvas. The surface's reference passes to Impl, which also holds the
// drawing context. copyFromRaster joins the two drawing worlds by working on the canvas's surface
// directly, without going through the canvas's own methods.
std::unique_ptr<RasterBitmap> RasterBitmap::create(int width, int height) {
    cairo_surface_t* surface = linux_impl::createImageSurface(width, height);
    if (surface == nullptr) return nullptr;
    return std::unique_ptr<RasterBitmap>(new RasterBitmap(std::make_unique<Impl>(surface)));
}

RasterBitmap::RasterBitmap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RasterBitmap::~RasterBitmap() = default;

RasterContext& RasterBitmap::graphics() { return impl_->graphics; }
int RasterBitmap::width() const { return cairo_image_surface_get_width(impl_->surface); }
int RasterBitmap::height() const { return cairo_image_surface_get_height(impl_->surface); }
uint32_t RasterBitmap::pixel(int x, int y) const { return linux_impl::surfacePixel(impl_->surface, x, y); }
std::vector<uint32_t> RasterBitmap::pixels() const { return linux_impl::surfacePixels(impl_->surface); }

bool RasterBitmap::writePng(const std::string& path) const {
    if (path.empty()) return false;
    cairo_surface_flush(impl_->surface);
    return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void VectorCanvas::copyFromRaster(const RasterBitmap& bitmap, const RasterRect& area) {
    auto* target = dynamic_cast<linux_impl::CairoCanvas*>(this);
    if (target == nullptr || area.width <= 0 || area.height <= 0) return;
    cairo_surface_t* source = bitmap.impl().surface;
    cairo_surface_flush(source);
    // A context of its own starts without transform or clip, so those of the canvas do not affect
    // the copy.
    cairo_t* cr = cairo_create(target->surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Both images share one origin: an area at (10, 20) lands at (10, 20).
    cairo_set_source_surface(cr, source, 0.0, 0.0);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(target->surface());
    // The canvas did not see this drawing, so its count has to be raised here.
    target->noteDrawn();
}

}  // namespace platform
