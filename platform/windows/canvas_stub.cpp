// The drawing back ends of the Windows build are not there yet: no bitmap, image or font can be
// made, so every caller takes its documented failure path. No object of these classes exists, so
// their members are unreachable.
#include <exception>

#include "platform/raster_context.h"
#include "platform/vector_canvas.h"

namespace platform {

const std::string& genericSansSerifFamily() {
    static const std::string family = "Microsoft Sans Serif";
    return family;
}

bool fontFamilyExists(std::string_view) { return false; }

FontHandle makeFont(std::string_view, float, int32_t, int32_t) { return FontHandle{nullptr, kStatusNotImplemented}; }

struct RasterBitmap::Impl {};

std::unique_ptr<RasterBitmap> RasterBitmap::create(int, int) { return nullptr; }
RasterBitmap::RasterBitmap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RasterBitmap::~RasterBitmap() = default;
RasterContext& RasterBitmap::graphics() { std::terminate(); }
int RasterBitmap::width() const { return 0; }
int RasterBitmap::height() const { return 0; }
uint32_t RasterBitmap::pixel(int, int) const { return 0; }
std::vector<uint32_t> RasterBitmap::pixels() const { return {}; }
bool RasterBitmap::writePng(const std::string&) const { return false; }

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
