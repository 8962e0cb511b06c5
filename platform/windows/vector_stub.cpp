// The vector canvas of the Windows build is not there yet: no image can be made, so every caller
// takes its documented failure path. No image exists, so its members are unreachable.
#include <exception>

#include "platform/raster_context.h"
#include "platform/vector_canvas.h"

namespace platform {

// Canvases that can take the raster frame's pixels override this.
void VectorCanvas::copyFromRaster(const RasterBitmap&, const RasterRect&) {}

struct OffscreenImage::Impl {};

std::unique_ptr<OffscreenImage> OffscreenImage::create(int, int) { return nullptr; }
OffscreenImage::OffscreenImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenImage::~OffscreenImage() = default;
VectorCanvas& OffscreenImage::canvas() { std::terminate(); }
int OffscreenImage::width() const { return 0; }
int OffscreenImage::height() const { return 0; }
uint32_t OffscreenImage::pixel(int, int) const { return 0; }
std::vector<uint32_t> OffscreenImage::pixels() const { return {}; }
bool OffscreenImage::writePng(const std::string&) const { return false; }

}  // namespace platform
