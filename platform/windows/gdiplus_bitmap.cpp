// RasterBitmap on GDI+: a 32 bpp premultiplied ARGB bitmap over memory the bitmap owns, so that
// its pixels read without locking (GDI+ draws into memory given to GdipCreateBitmapFromScan0).

#include "platform/windows/gdiplus_bitmap.h"

#include <new>
#include <string_view>

#include "platform/pixel_alpha.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

namespace gp = windows_impl::gp;

// Both sides are held to this, so the largest bitmap is 8192 * 8192 = 67108864 pixels, 256 MiB at
// 4 bytes each, and its row stride is 8192 * 4 = 32768 bytes; none of these products can overflow
// an int.
constexpr int kMaxSide = 8192;

// The class id of GDI+'s PNG encoder.
bool pngEncoder(CLSID& clsid) {
    UINT count = 0;
    UINT bytes = 0;
    if (gp::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0 || bytes == 0) return false;
    // GDI+ gives the size in bytes as well as the count, because the strings the entries point to
    // follow them in the same block; count * sizeof(ImageCodecInfo) would be too small. MimeType
    // points into this buffer, while the class id is copied out by value and outlives it.
    std::vector<unsigned char> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (gp::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType != nullptr && std::wstring_view(codecs[i].MimeType) == L"image/png") {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<RasterBitmap> RasterBitmap::create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (!impl->use.started()) return nullptr;
    try {
        // Zero is transparent black. The vector must not be resized or reassigned once the bitmap
        // exists, since GDI+ keeps the pointer passed to GdipCreateBitmapFromScan0.
        impl->memory.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (gp::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                      reinterpret_cast<BYTE*>(impl->memory.data()), &bitmap) != Gdiplus::Ok) {
        return nullptr;
    }
    *impl->bitmap.out() = bitmap;
    impl->graphics = std::make_unique<windows_impl::GdiplusRasterContext>(bitmap, width, height);
    if (!impl->graphics->ready()) return nullptr;
    impl->width = width;
    impl->height = height;
    return std::unique_ptr<RasterBitmap>(new RasterBitmap(std::move(impl)));
}

RasterBitmap::RasterBitmap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RasterBitmap::~RasterBitmap() = default;

RasterContext& RasterBitmap::graphics() { return *impl_->graphics; }
int RasterBitmap::width() const { return impl_->width; }
int RasterBitmap::height() const { return impl_->height; }

uint32_t RasterBitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return 0;
    // Rows follow each other without padding: in a bitmap 100 wide, pixel (5, 2) is element 2 *
    // 100 + 5 = 205. Outside the bitmap the answer is 0, the same as for a transparent black
    // pixel.
    return straightArgb(impl_->memory[static_cast<size_t>(y) * static_cast<size_t>(impl_->width) +
                                      static_cast<size_t>(x)]);
}

std::vector<uint32_t> RasterBitmap::pixels() const {
    std::vector<uint32_t> out(impl_->memory.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = straightArgb(impl_->memory[i]);
    return out;
}

bool RasterBitmap::writePng(const std::string& path) const {
    CLSID png{};
    if (path.empty() || !pngEncoder(png)) return false;
    const std::wstring widePath = toWide(path);
    return gp::GdipSaveImageToFile(impl_->bitmap.get(), widePath.c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace platform
