/*
 * Turns drawing verbs into Direct2D calls: a verb first drops unusable input such as NaN
 * coordinates, then has beginIfNeeded open a draw, then takes a brush from brushFor. The state
 * verbs keep transform_ and clips_ up to date at any time and touch the target only while drawing_
 * is set, because beginIfNeeded replays both into a new draw. Ellipses, rings and paths become
 * geometries first and share fillGeometry and strokeGeometry. A layer is a second canvas on a
 * compatible bitmap target, whose own draw is ended before its bitmap is read. A failed start or
 * EndDraw sets failed_, which lasts until reset.
 */
#include "platform/windows/d2d_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/windows/d2d_geometry.h"

namespace platform {

// The canvases on pixels of their own (the window's back buffer, off-screen images) take the
// raster frame's pixels; layers take none.
void VectorCanvas::copyFromRaster(const RasterBitmap&, const RasterRect&) {}

}  // namespace platform

namespace platform::windows_impl {

namespace {

bool finite(float v) { return std::isfinite(v); }
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const Rect& r) { return finite(r.left) && finite(r.top) && finite(r.right) && finite(r.bottom); }

// The negated test also catches NaN, which comes out as 0.
float clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

D2D1_COLOR_F d2dColour(Colour c) { return D2D1::ColorF(c.r, c.g, c.b, clamp01(c.a)); }
D2D1_POINT_2F d2dPoint(Point p) { return D2D1::Point2F(p.x, p.y); }
// Swaps reversed edges, so a rectangle running from 10 to 4 is filled from 4 to 10. clipRect does
// not go through here and treats such a rectangle as empty.
D2D1_RECT_F d2dRect(const Rect& r) {
    return D2D1::RectF(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom));
}

// A quarter turn also keeps edges upright, but its _12 and _21 are not zero, so pushClip gives it
// a layer like any other rotation.
bool axisAligned(const D2D1_MATRIX_3X2_F& m) { return m._12 == 0.0f && m._21 == 0.0f; }

// Points are row vectors, so the left factor acts first: scaling by 2 and then translating by 10
// takes x = 3 to 16.
D2D1_MATRIX_3X2_F times(const D2D1_MATRIX_3X2_F& first, const D2D1_MATRIX_3X2_F& then) {
    D2D1::Matrix3x2F product;
    product.SetProduct(*D2D1::Matrix3x2F::ReinterpretBaseType(&first), *D2D1::Matrix3x2F::ReinterpretBaseType(&then));
    return product;
}

D2D1_POINT_2F transformed(const D2D1_MATRIX_3X2_F& m, float x, float y) {
    return D2D1::Point2F(x * m._11 + y * m._21 + m._31, x * m._12 + y * m._22 + m._32);
}

Colour lastStopColour(const Paint& paint) {
    return paint.stopCount > 0 ? paint.stops[static_cast<size_t>(paint.stopCount - 1)].colour : Colour{0, 0, 0, 0};
}

// The count must be from 1 to kMaxGradientStops, the size of the local array; brushFor deals with
// zero stops before calling. Clamp mode extends the end colours beyond the gradient.
ComPtr<ID2D1GradientStopCollection> stopCollection(ID2D1RenderTarget* target, const Paint& paint) {
    D2D1_GRADIENT_STOP stops[kMaxGradientStops];
    for (int i = 0; i < paint.stopCount; ++i) {
        const GradientStop& stop = paint.stops[static_cast<size_t>(i)];
        stops[i] = D2D1::GradientStop(clamp01(stop.position), d2dColour(stop.colour));
    }
    ComPtr<ID2D1GradientStopCollection> collection;
    if (FAILED(target->CreateGradientStopCollection(stops, static_cast<UINT32>(paint.stopCount), D2D1_GAMMA_2_2,
                                                    D2D1_EXTEND_MODE_CLAMP, &collection))) {
        return nullptr;
    }
    return collection;
}

/// The canvas of a layer: a bitmap render target, which keeps its pixels between draws.
class BitmapCanvas final : public D2dCanvas {
public:
    BitmapCanvas(const D2dFactories& factories, std::shared_ptr<DwriteText> text, int width, int height,
                 ComPtr<ID2D1BitmapRenderTarget> target)
        : D2dCanvas(factories, std::move(text), width, height), target_(std::move(target)) {}
    // Must happen here and not in the base destructor: by then target_ is gone and target() is
    // pure virtual again.
    ~BitmapCanvas() override { finishDraw(); }
    ID2D1BitmapRenderTarget* bitmapTarget() const { return target_.Get(); }

protected:
    ID2D1RenderTarget* target() const override { return target_.Get(); }
    // The target spans the whole layer and keeps its pixels, so the bounds can be ignored, the
    // origin is zero and the default drawCovers holds.
    bool startDraw(const RECT&, POINT& origin) override {
        target_->BeginDraw();
        origin = POINT{0, 0};
        return true;
    }

private:
    ComPtr<ID2D1BitmapRenderTarget> target_;
};

/// A cached layer with its own canvas.
class D2dLayer final : public Layer {
public:
    D2dLayer(const D2dFactories& factories, std::shared_ptr<DwriteText> text, int width, int height,
             ComPtr<ID2D1BitmapRenderTarget> target)
        : canvas_(factories, std::move(text), width, height, std::move(target)) {}
    VectorCanvas& canvas() override { return canvas_; }
    int width() const override { return canvas_.width(); }
    int height() const override { return canvas_.height(); }
    /// The layer's pixels as a bitmap of its target's device, after its drawing has ended.
    ComPtr<ID2D1Bitmap> bitmap() const {
        // The result is not checked: after a failed draw the bitmap is still handed out, and the
        // layer's canvas keeps the failure in failed_.
        canvas_.finishDraw();
        ComPtr<ID2D1Bitmap> bitmap;
        if (FAILED(canvas_.bitmapTarget()->GetBitmap(&bitmap))) return nullptr;
        return bitmap;
    }

private:
    // Mutable because bitmap() is const, yet has to end the draw in progress.
    mutable BitmapCanvas canvas_;
};

}  // namespace

// The factories are held by reference and handed on to layers, so they must outlive the canvas and
// every layer made from it. The text engine is shared.
D2dCanvas::D2dCanvas(const D2dFactories& factories, std::shared_ptr<DwriteText> text, int width, int height)
    : factories_(factories), text_(std::move(text)), width_(width), height_(height) {}

D2dCanvas::~D2dCanvas() = default;

// Direct2D wants each push matched by a pop before EndDraw, innermost first, hence the reverse
// walk. The entries stay in clips_ so that beginIfNeeded can push them again. With no draw open,
// the answer is whether anything has failed since the last reset.
bool D2dCanvas::finishDraw() {
    if (!drawing_) return !failed_;
    ID2D1RenderTarget* rt = target();
    for (auto clip = clips_.rbegin(); clip != clips_.rend(); ++clip) popClip(*clip);
    drawing_ = false;
    const HRESULT result = rt->EndDraw();
    drawEnded(result);
    if (FAILED(result)) failed_ = true;
    return !failed_;
}

// The draw has to end before clips_ is cleared, or its pushed clips could no longer be popped.
// failed_ is cleared last, which also drops a failure of that final EndDraw.
void D2dCanvas::reset() {
    finishDraw();
    clips_.clear();
    saves_.clear();
    transform_ = D2D1::Matrix3x2F::Identity();
    failed_ = false;
}

bool D2dCanvas::failed() const {
    if (failed_ || !drawing_) return failed_;
    // Direct2D reports most failures only when the drawing is flushed. Where Flush is missing
    // (Wine) the draw is ended instead; the next verb starts another.
    const HRESULT flushed = target()->Flush();
    // The cast is needed because ending the draw changes state in a const query; transform and
    // clips survive it. finishDraw returns true on success, hence the negation.
    if (flushed == E_NOTIMPL) return !const_cast<D2dCanvas*>(this)->finishDraw();
    return FAILED(flushed);
}

// Intersects the canvas with the bounding box of each clip's four transformed corners. For a
// rotated clip the box is larger than the clip itself, so the result may be too wide but does not
// cut off visible pixels.
RECT D2dCanvas::clipBounds() const {
    float left = 0.0f, top = 0.0f, right = static_cast<float>(width_), bottom = static_cast<float>(height_);
    for (const Clip& clip : clips_) {
        const D2D1_POINT_2F corners[4] = {
            transformed(clip.transform, clip.rect.left, clip.rect.top),
            transformed(clip.transform, clip.rect.right, clip.rect.top),
            transformed(clip.transform, clip.rect.left, clip.rect.bottom),
            transformed(clip.transform, clip.rect.right, clip.rect.bottom),
        };
        float l = corners[0].x, t = corners[0].y, r = corners[0].x, b = corners[0].y;
        for (const D2D1_POINT_2F& c : corners) {
            l = std::min(l, c.x);
            t = std::min(t, c.y);
            r = std::max(r, c.x);
            b = std::max(b, c.y);
        }
        left = std::max(left, l);
        top = std::max(top, t);
        right = std::min(right, r);
        bottom = std::min(bottom, b);
    }
    // Rounded outwards so that partly covered pixels count: 10.4 to 20.6 becomes 10 to 21. Clips
    // that do not overlap give right < left, which is collapsed to zero size for the emptiness
    // test in beginIfNeeded.
    RECT bounds{static_cast<LONG>(std::floor(left)), static_cast<LONG>(std::floor(top)),
                static_cast<LONG>(std::ceil(right)), static_cast<LONG>(std::ceil(bottom))};
    if (bounds.right < bounds.left) bounds.right = bounds.left;
    if (bounds.bottom < bounds.top) bounds.bottom = bounds.top;
    return bounds;
}

// Moves device coordinates to the target's own: with origin_ at (30, 20), device point (35, 25)
// lands on target pixel (5, 5).
void D2dCanvas::applyTransform(const D2D1_MATRIX_3X2_F& transform) {
    const D2D1_MATRIX_3X2_F toTarget =
        D2D1::Matrix3x2F::Translation(static_cast<float>(-origin_.x), static_cast<float>(-origin_.y));
    target()->SetTransform(times(transform, toTarget));
}

// Direct2D reads a clip through the transform set at the moment of the push. The clip's own
// transform therefore goes in first, and the current one is put back at the end.
void D2dCanvas::pushClip(Clip& clip) {
    ID2D1RenderTarget* rt = target();
    applyTransform(clip.transform);
    if (axisAligned(clip.transform)) {
        rt->PushAxisAlignedClip(clip.rect, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    } else {
        // A rotated clip is a layer masked by the rectangle.
        ComPtr<ID2D1RectangleGeometry> mask;
        if (SUCCEEDED(factories_.d2d->CreateRectangleGeometry(clip.rect, &mask)) &&
            SUCCEEDED(rt->CreateLayer(nullptr, &clip.layer))) {
            rt->PushLayer(D2D1::LayerParameters(D2D1::InfiniteRect(), mask.Get()), clip.layer.Get());
        } else {
            // Without a layer the clip falls back to the bounding box of the turned rectangle. The
            // pointer must be null here, since popClip chooses the matching pop by it.
            clip.layer.Reset();
            rt->PushAxisAlignedClip(clip.rect, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
        }
    }
    applyTransform(transform_);
}

void D2dCanvas::popClip(Clip& clip) {
    if (clip.layer) {
        target()->PopLayer();
        clip.layer.Reset();
    } else {
        target()->PopAxisAlignedClip();
    }
}

bool D2dCanvas::beginIfNeeded() {
    if (target() == nullptr) return false;
    // Tested even while a draw is open, since clips may have been added after it began. An empty
    // area skips the verb without counting as a failure.
    const RECT bounds = clipBounds();
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;  // clipped away
    if (drawing_) return true;
    if (!startDraw(bounds, origin_)) {
        failed_ = true;
        return false;
    }
    drawing_ = true;
    // Only now is origin_ known, which applyTransform subtracts. Outer clips go first, so that
    // finishDraw and restore can pop from the back.
    for (Clip& clip : clips_) pushClip(clip);
    applyTransform(transform_);
    return true;
}

// The number of clips is enough, because clips are only added and removed at the end of the
// vector.
void D2dCanvas::save() { saves_.push_back(Saved{transform_, clips_.size()}); }

void D2dCanvas::restore() {
    if (saves_.empty()) return;
    const Saved saved = saves_.back();
    saves_.pop_back();
    // Outside a draw nothing is pushed on the target, so only the entry is dropped.
    while (clips_.size() > saved.clipCount) {
        if (drawing_) popClip(clips_.back());
        clips_.pop_back();
    }
    transform_ = saved.transform;
    if (drawing_) {
        applyTransform(transform_);
        // A wider clip may reach pixels the draw in progress does not hold.
        if (!drawCovers(clipBounds())) finishDraw();
    }
}

void D2dCanvas::clipRect(const Rect& rect) {
    if (!finite(rect)) return;
    Rect normal = rect;
    // Reversed edges give an empty clip: left 10 and right 4 become 10 to 10, and later drawing is
    // skipped until restore.
    normal.right = std::max(rect.left, rect.right);
    normal.bottom = std::max(rect.top, rect.bottom);
    clips_.push_back(Clip{D2D1::RectF(normal.left, normal.top, normal.right, normal.bottom), transform_, nullptr});
    if (drawing_) pushClip(clips_.back());
}

void D2dCanvas::translate(float dx, float dy) {
    if (!finite(dx) || !finite(dy)) return;
    // The new step goes on the left and so acts before the existing transform: after scale(2, 2),
    // translate(10, 0) takes x = 1 to (1 + 10) * 2 = 22.
    transform_ = times(D2D1::Matrix3x2F::Translation(dx, dy), transform_);
    if (drawing_) applyTransform(transform_);
}

void D2dCanvas::scale(float sx, float sy) {
    // A singular matrix would make the drawing fail.
    if (!finite(sx) || !finite(sy) || sx == 0.0f || sy == 0.0f) return;
    transform_ = times(D2D1::Matrix3x2F::Scale(sx, sy), transform_);
    if (drawing_) applyTransform(transform_);
}

void D2dCanvas::rotate(float radians) {
    if (!finite(radians)) return;
    // Made here: Matrix3x2F::Rotation would import d2d1.dll, which is loaded at run time.
    const auto c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const auto s = static_cast<float>(std::sin(static_cast<double>(radians)));
    // Takes (1, 0) to (c, s), so a positive angle turns from the x axis towards the y axis,
    // clockwise on a screen whose y runs down.
    transform_ = times(D2D1::Matrix3x2F(c, s, -s, c, 0.0f, 0.0f), transform_);
    if (drawing_) applyTransform(transform_);
}

void D2dCanvas::clear(Colour colour) {
    if (!beginIfNeeded()) return;
    target()->Clear(d2dColour(colour));
}

ID2D1SolidColorBrush* D2dCanvas::solidBrush(Colour colour) {
    ID2D1RenderTarget* rt = target();
    // A brush works only with the target that made it, so a changed target needs a new one. The
    // returned pointer belongs to the canvas, and the next call recolours the same brush: use it
    // before asking again.
    if (!solid_ || brushTarget_.Get() != rt) {
        solid_.Reset();
        if (FAILED(rt->CreateSolidColorBrush(d2dColour(colour), &solid_))) return nullptr;
        brushTarget_ = rt;
    }
    solid_->SetColor(d2dColour(colour));
    return solid_.Get();
}

// A gradient lives only as long as `holder`, so the caller must keep that until its draw call is
// made. Without stops or with non-finite points the paint is transparent; null means that the
// brush could not be made, and the verb draws nothing.
ID2D1Brush* D2dCanvas::brushFor(const Paint& paint, ComPtr<ID2D1Brush>& holder) {
    ID2D1RenderTarget* rt = target();
    switch (paint.kind) {
        case PaintKind::solid:
            return solidBrush(paint.colour);
        case PaintKind::linear: {
            if (paint.stopCount == 0 || !finite(paint.start) || !finite(paint.end)) return solidBrush({0, 0, 0, 0});
            ComPtr<ID2D1GradientStopCollection> stops = stopCollection(rt, paint);
            ComPtr<ID2D1LinearGradientBrush> brush;
            if (!stops || FAILED(rt->CreateLinearGradientBrush(
                              D2D1::LinearGradientBrushProperties(d2dPoint(paint.start), d2dPoint(paint.end)),
                              stops.Get(), &brush))) {
                return nullptr;
            }
            holder = brush;
            return holder.Get();
        }
        case PaintKind::radial: {
            if (paint.stopCount == 0 || !finite(paint.centre) || !finite(paint.originOffset)) {
                return solidBrush({0, 0, 0, 0});
            }
            // With no usable radius every point counts as beyond the edge, where clamping would
            // show the last stop's colour.
            if (!(paint.radiusX > 0.0f) || !(paint.radiusY > 0.0f) || !finite(paint.radiusX) || !finite(paint.radiusY)) {
                return solidBrush(lastStopColour(paint));
            }
            ComPtr<ID2D1GradientStopCollection> stops = stopCollection(rt, paint);
            ComPtr<ID2D1RadialGradientBrush> brush;
            if (!stops || FAILED(rt->CreateRadialGradientBrush(
                              D2D1::RadialGradientBrushProperties(d2dPoint(paint.centre), d2dPoint(paint.originOffset),
                                                                  paint.radiusX, paint.radiusY),
                              stops.Get(), &brush))) {
                return nullptr;
            }
            holder = brush;
            return holder.Get();
        }
    }
    return nullptr;
}

// Accepts null, so callers can pass on the result of a geometry builder unchecked.
void D2dCanvas::fillGeometry(ID2D1Geometry* geometry, const Paint& paint) {
    ComPtr<ID2D1Brush> holder;
    if (geometry == nullptr || !beginIfNeeded()) return;
    if (ID2D1Brush* brush = brushFor(paint, holder)) target()->FillGeometry(geometry, brush);
}

void D2dCanvas::strokeGeometry(ID2D1Geometry* geometry, const Paint& paint, float width, StrokeStyle style) {
    ComPtr<ID2D1Brush> holder;
    // `!(width > 0.0f)` rejects NaN as well as zero and negative widths; finite then rejects
    // infinity.
    if (geometry == nullptr || !(width > 0.0f) || !finite(width) || !beginIfNeeded()) return;
    if (ID2D1Brush* brush = brushFor(paint, holder)) {
        target()->DrawGeometry(geometry, brush, width, strokeStyleFor(factories_, style));
    }
}

void D2dCanvas::fillRect(const Rect& rect, const Paint& paint) {
    ComPtr<ID2D1Brush> holder;
    // beginIfNeeded comes last in these tests because it opens a draw, which rejected input should
    // not do.
    if (!finite(rect) || !beginIfNeeded()) return;
    if (ID2D1Brush* brush = brushFor(paint, holder)) target()->FillRectangle(d2dRect(rect), brush);
}

namespace {

// Corner radii held to half the shorter side, as the other canvases do.
D2D1_ROUNDED_RECT roundedRect(const Rect& rect, float radius) {
    float r = finite(radius) && radius > 0.0f ? radius : 0.0f;
    // A 100 by 20 rectangle with radius 30 gets radius 10. std::abs is there for reversed
    // rectangles, whose edges d2dRect swaps.
    r = std::min({r, std::abs(rect.width()) * 0.5f, std::abs(rect.height()) * 0.5f});
    return D2D1::RoundedRect(d2dRect(rect), r, r);
}

}  // namespace

void D2dCanvas::fillRoundedRect(const Rect& rect, float radius, const Paint& paint) {
    ComPtr<ID2D1Brush> holder;
    if (!finite(rect) || !beginIfNeeded()) return;
    if (ID2D1Brush* brush = brushFor(paint, holder)) target()->FillRoundedRectangle(roundedRect(rect, radius), brush);
}

void D2dCanvas::strokeRoundedRect(const Rect& rect, float radius, const Paint& paint, float width, StrokeStyle style) {
    ComPtr<ID2D1Brush> holder;
    if (!finite(rect) || !(width > 0.0f) || !finite(width) || !beginIfNeeded()) return;
    if (ID2D1Brush* brush = brushFor(paint, holder)) {
        target()->DrawRoundedRectangle(roundedRect(rect, radius), brush, width, strokeStyleFor(factories_, style));
    }
}

namespace {

bool validEllipse(Point centre, float radiusX, float radiusY) {
    return finite(centre) && radiusX > 0.0f && radiusY > 0.0f && finite(radiusX) && finite(radiusY);
}

}  // namespace

// Ellipses are the same Bézier figures as rings and arcs, so that a ring and the disc of the same
// paint give the same pixels.
void D2dCanvas::fillEllipse(Point centre, float radiusX, float radiusY, const Paint& paint) {
    if (!validEllipse(centre, radiusX, radiusY)) return;
    // The temporary ComPtr lives to the end of the full expression, so the raw pointer stays valid
    // throughout the call.
    fillGeometry(ellipseGeometry(factories_.d2d, centre, radiusX, radiusY).Get(), paint);
}

void D2dCanvas::strokeEllipse(Point centre, float radiusX, float radiusY, const Paint& paint, float width,
                              StrokeStyle style) {
    if (!validEllipse(centre, radiusX, radiusY)) return;
    strokeGeometry(ellipseGeometry(factories_.d2d, centre, radiusX, radiusY).Get(), paint, width, style);
}

void D2dCanvas::fillRing(Point centre, float outerRadius, float innerRadius, const Paint& paint) {
    // Only the outer radius must be positive; any finite inner radius is passed on to
    // ringGeometry.
    if (!finite(centre) || !(outerRadius > 0.0f) || !finite(outerRadius) || !finite(innerRadius)) return;
    fillGeometry(ringGeometry(factories_.d2d, centre, outerRadius, innerRadius).Get(), paint);
}

void D2dCanvas::strokeLine(Point from, Point to, const Paint& paint, float width, StrokeStyle style) {
    ComPtr<ID2D1Brush> holder;
    if (!finite(from) || !finite(to) || !(width > 0.0f) || !finite(width) || !beginIfNeeded()) return;
    if (ID2D1Brush* brush = brushFor(paint, holder)) {
        target()->DrawLine(d2dPoint(from), d2dPoint(to), brush, width, strokeStyleFor(factories_, style));
    }
}

void D2dCanvas::fillPath(const Path& path, const Paint& paint) {
    if (path.empty()) return;
    fillGeometry(pathGeometry(factories_.d2d, path).Get(), paint);
}

void D2dCanvas::strokePath(const Path& path, const Paint& paint, float width, StrokeStyle style) {
    if (path.empty()) return;
    strokeGeometry(pathGeometry(factories_.d2d, path).Get(), paint, width, style);
}

void D2dCanvas::drawText(std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
                         TextAlign align) {
    if (text_ == nullptr || utf8.empty() || !finite(rect) || !beginIfNeeded()) return;
    if (ID2D1SolidColorBrush* brush = solidBrush(colour)) text_->draw(target(), brush, utf8, rect, format, align);
}

TextExtent D2dCanvas::measureText(std::string_view utf8, const TextFormat& format) {
    // Needs neither a target nor an open draw, so measuring does not start one.
    return text_ != nullptr ? text_->measure(utf8, format) : TextExtent{};
}

std::unique_ptr<Layer> D2dCanvas::createLayer(int width, int height) {
    ID2D1RenderTarget* rt = target();
    // Null is an ordinary outcome for callers to handle: no target, an edge outside 1 to
    // kMaxSurfaceEdge, or a Direct2D failure below.
    if (rt == nullptr || width < 1 || height < 1 || width > kMaxSurfaceEdge || height > kMaxSurfaceEdge) return nullptr;
    const D2D1_SIZE_F size = D2D1::SizeF(static_cast<float>(width), static_cast<float>(height));
    const D2D1_SIZE_U pixels = D2D1::SizeU(static_cast<UINT32>(width), static_cast<UINT32>(height));
    const D2D1_PIXEL_FORMAT format = D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED);
    ComPtr<ID2D1BitmapRenderTarget> layerTarget;
    if (FAILED(rt->CreateCompatibleRenderTarget(&size, &pixels, &format, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE,
                                                &layerTarget))) {
        return nullptr;
    }
    // At 96 DPI one drawing unit is one pixel, which the canvas's clip and size arithmetic relies
    // on. Text is greyscale because ClearType needs an opaque background, and a layer starts
    // transparent.
    layerTarget->SetDpi(96.0f, 96.0f);
    layerTarget->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    // A new bitmap's pixels are undefined until drawn: a layer starts transparent.
    layerTarget->BeginDraw();
    layerTarget->Clear(D2D1::ColorF(0, 0, 0, 0));
    if (FAILED(layerTarget->EndDraw())) return nullptr;
    return std::make_unique<D2dLayer>(factories_, text_, width, height, std::move(layerTarget));
}

void D2dCanvas::drawLayer(const Layer& layer, Point at, float opacity) {
    if (!finite(at) || !finite(opacity)) return;
    // The cast is unchecked: the layer must come from createLayer of a D2dCanvas. Its bitmap is
    // fetched first, which ends the layer's own draw before this canvas opens one.
    const ComPtr<ID2D1Bitmap> bitmap = static_cast<const D2dLayer&>(layer).bitmap();
    if (!bitmap || !beginIfNeeded()) return;
    const D2D1_RECT_F to = D2D1::RectF(at.x, at.y, at.x + static_cast<float>(layer.width()),
                                       at.y + static_cast<float>(layer.height()));
    // The destination has the layer's own size, so at whole pixels and without scaling or rotation
    // nearest-neighbour sampling takes each pixel unblurred.
    target()->DrawBitmap(bitmap.Get(), to, clamp01(opacity), D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
}

}  // namespace platform::windows_impl
