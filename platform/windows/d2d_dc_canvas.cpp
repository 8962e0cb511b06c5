// The Direct2D canvas on a DIB section through a DC render target.
#include "platform/windows/d2d_canvas.h"

#include "platform/windows/dib_pixels.h"

namespace platform::windows_impl {

namespace {

ComPtr<ID2D1DCRenderTarget> makeDcTarget(ID2D1Factory* factory) {
    // At 96 DPI one Direct2D unit is one pixel, so pixel sizes need no conversion. The format
    // matches the premultiplied BGRA words of the section, and DC render targets accept only a few
    // formats.
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED),
        96.0f, 96.0f);
    ComPtr<ID2D1DCRenderTarget> target;
    if (FAILED(factory->CreateDCRenderTarget(&properties, &target))) return nullptr;
    // Grey text: layers are transparent, and every canvas draws text alike.
    target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    target->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    return target;
}

// Shared edges count as inside: {10, 10, 20, 20} lies in {10, 10, 30, 30}, but with a right edge
// of 31 it would not.
bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

std::unique_ptr<DcCanvas> DcCanvas::create(const D2dFactories& factories, std::shared_ptr<DwriteText> text, HDC dc,
                                           uint32_t* pixels, int width, int height) {
    ComPtr<ID2D1DCRenderTarget> target = makeDcTarget(factories.d2d);
    const RECT whole{0, 0, width, height};
    // Binding once tells whether Direct2D can draw into this DC at all.
    if (!target || FAILED(target->BindDC(dc, &whole))) return nullptr;
    return std::unique_ptr<DcCanvas>(
        new DcCanvas(factories, std::move(text), dc, pixels, width, height, std::move(target)));
}

DcCanvas::DcCanvas(const D2dFactories& factories, std::shared_ptr<DwriteText> text, HDC dc, uint32_t* pixels,
                   int width, int height, ComPtr<ID2D1DCRenderTarget> target)
    : D2dCanvas(factories, std::move(text), width, height),
      dc_(dc),
      pixels_(pixels),
      factories_(factories),
      target_(std::move(target)) {}

// Finishes here, while target_ still exists: once the base destructor runs, this class's members
// are gone and its overrides are no longer reached.
DcCanvas::~DcCanvas() { finishDraw(); }

bool DcCanvas::startDraw(const RECT& deviceBounds, POINT& origin) {
    // A target that reported D2DERR_RECREATE_TARGET cannot be drawn with again, so a fresh one
    // replaces it before the next bind.
    if (recreate_) {
        target_ = makeDcTarget(factories_.d2d);
        recreate_ = false;
        if (!target_) return false;
    }
    // GDI batches its calls. They must land in the section before its memory is read directly
    // below.
    GdiFlush();
    if (FAILED(target_->BindDC(dc_, &deviceBounds))) return false;
    // Recorded only after a successful bind; drawCovers compares later drawing with it.
    bound_ = deviceBounds;
    // The bound corner becomes (0, 0) of the target. For bounds {40, 30, 140, 80} the origin is
    // (40, 30), so surface pixel (50, 35) is target pixel (10, 5).
    origin = POINT{deviceBounds.left, deviceBounds.top};
    target_->BeginDraw();
    // A target keeps its transform from one draw to the next, and the old pixels must go in
    // unshifted.
    target_->SetTransform(D2D1::Matrix3x2F::Identity());
    target_->Clear(D2D1::ColorF(0, 0, 0, 0));
    // EndDraw writes the whole bound rectangle: start it from the pixels there.
    const UINT32 boundWidth = static_cast<UINT32>(deviceBounds.right - deviceBounds.left);
    const UINT32 boundHeight = static_cast<UINT32>(deviceBounds.bottom - deviceBounds.top);
    // The pitch is that of the whole surface, not of the bound part, so each row read skips to the
    // same column one row down. With a width of 200 it is 800 bytes, and bounds starting at (40,
    // 30) begin at word 30 * 200 + 40 = 6040. The bounds must therefore lie within the surface.
    const UINT32 pitch = static_cast<UINT32>(width()) * 4;
    const uint32_t* first = pixels_ + static_cast<size_t>(deviceBounds.top) * static_cast<size_t>(width()) +
                            static_cast<size_t>(deviceBounds.left);
    ComPtr<ID2D1Bitmap> before;
    const D2D1_BITMAP_PROPERTIES format =
        D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96.0f, 96.0f);
    if (FAILED(target_->CreateBitmap(D2D1::SizeU(boundWidth, boundHeight), first, pitch, &format, &before))) {
        markFailed();
        return true;  // started; EndDraw must still come
    }
    // Drawn one to one over transparent black, so the premultiplied values arrive unchanged.
    target_->DrawBitmap(before.Get(), D2D1::RectF(0, 0, static_cast<float>(boundWidth), static_cast<float>(boundHeight)),
                        1.0f, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
    return true;
}

bool DcCanvas::drawCovers(const RECT& deviceBounds) const { return inside(deviceBounds, bound_); }

// Only notes the loss; startDraw makes the new target when something is next drawn.
void DcCanvas::drawEnded(HRESULT result) {
    if (result == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) recreate_ = true;
}

void DcCanvas::copyFromRaster(const RasterBitmap& bitmap, const RasterRect& area) {
    // Ends any pending draw first: its EndDraw would otherwise write the older pixels of the bound
    // rectangle over the copied ones.
    finishDraw();
    copyRasterArea(bitmap, area, DibPixels{pixels_, width(), height()});
}

}  // namespace platform::windows_impl
