// The raster drawing context of the Windows build is not there yet: no bitmap or font can be
// made, so every caller takes its documented failure path. No bitmap exists, so its members are
// unreachable.
#include <exception>

#include "platform/raster_context.h"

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

}  // namespace platform
