/*
 * Drawing calls are checked here, turned into GDI+ flat API calls on one bitmap's graphics, and
 * their status recorded through record() or result(). Coordinates must be finite before anything
 * reaches GDI+, then brushFor or penFor supplies the tool, and a null tool means that the status
 * it set is reported instead of drawing. The smoothing, text and transform fields mirror what GDI+
 * holds and change only after GDI+ accepted the new value. Clipping by region and drawing cached
 * bitmaps both rely on that stored transform, so a transform set behind the context's back would
 * break them. A context is usable only if ready() is true after construction.
 */
#include "platform/windows/gdiplus_context.h"

#include <algorithm>
#include <cmath>

#include "platform/windows/gdiplus_bitmap.h"

namespace platform::windows_impl {

namespace {

bool finite(float v) { return std::isfinite(v); }
bool finiteRect(const RasterRectF& r) { return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height); }
bool finitePoints(std::span<const RasterPointF> points) {
    return std::all_of(points.begin(), points.end(), [](RasterPointF p) { return finite(p.x) && finite(p.y); });
}

// RasterPointF and GDI+'s PointF are both two floats, x then y.
const Gdiplus::GpPointF* gdiplusPoints(std::span<const RasterPointF> points) {
    // The cast below hands the caller's points to GDI+ without copying them. This checks the size
    // only, so the order and type of the members have to stay as they are.
    static_assert(sizeof(RasterPointF) == sizeof(Gdiplus::GpPointF));
    return reinterpret_cast<const Gdiplus::GpPointF*>(points.data());
}

}  // namespace

GdiplusRasterContext::GdiplusRasterContext(Gdiplus::GpBitmap* bitmap, int width, int height)
    : width_(width), height_(height) {
    if (gp::GdipGetImageGraphicsContext(bitmap, graphics_.out()) != Gdiplus::Ok) {
        graphics_.reset();
        return;
    }
    gp::GdipSetPixelOffsetMode(graphics_.get(), Gdiplus::PixelOffsetModeHalf);
    // Gives GDI+ the field's initial value, so that textContrast() is right before the first
    // setTextContrast.
    gp::GdipSetTextContrast(graphics_.get(), contrast_);
}

RasterStatus GdiplusRasterContext::clear(Argb colour) { return result(gp::GdipGraphicsClear(graphics_.get(), colour)); }

RasterStatus GdiplusRasterContext::setSmoothingMode(RasterSmoothingMode mode) {
    // The upper bound lets one value above kSmoothingModeAntiAlias through. The number is cast to
    // GDI+'s enumeration unchanged, so both must count the modes alike.
    if (mode < kSmoothingModeDefault || mode > kSmoothingModeAntiAlias + 1) return record(kStatusInvalidParameter);
    const Gdiplus::GpStatus status =
        gp::GdipSetSmoothingMode(graphics_.get(), static_cast<Gdiplus::SmoothingMode>(mode));
    if (status == Gdiplus::Ok) smoothing_ = mode;
    return result(status);
}

RasterStatus GdiplusRasterContext::setTextRenderingHint(RasterTextHint hint) {
    if (hint < kTextHintSystemDefault || hint > kTextHintClearTypeGridFit) return record(kStatusInvalidParameter);
    const Gdiplus::GpStatus status =
        gp::GdipSetTextRenderingHint(graphics_.get(), static_cast<Gdiplus::TextRenderingHint>(hint));
    if (status == Gdiplus::Ok) hint_ = hint;
    return result(status);
}

RasterStatus GdiplusRasterContext::setTextContrast(uint32_t contrast) {
    // GDI+ takes contrasts from 0 to 12: 12 passes, 13 is refused here and contrast_ stays as it
    // was.
    if (contrast > 12) return record(kStatusInvalidParameter);
    const Gdiplus::GpStatus status = gp::GdipSetTextContrast(graphics_.get(), contrast);
    if (status == Gdiplus::Ok) contrast_ = contrast;
    return result(status);
}

RasterStatus GdiplusRasterContext::setClipRegion(std::span<const RasterRect> rects) {
    GdiplusRegion region;
    Gdiplus::GpStatus status = gp::GdipCreateRegion(region.out());
    // A new GDI+ region is infinite, and a union with it would stay infinite, so it is emptied
    // first. With no rectangles, or only empty ones, the region stays empty and the clip then
    // hides all drawing; it does not mean "no clip".
    if (status == Gdiplus::Ok) status = gp::GdipSetEmpty(region.get());
    for (const RasterRect& r : rects) {
        if (status != Gdiplus::Ok) break;
        if (r.width <= 0 || r.height <= 0) continue;
        const Gdiplus::GpRect rect(r.x, r.y, r.width, r.height);
        status = gp::GdipCombineRegionRectI(region.get(), &rect, Gdiplus::CombineModeUnion);
    }
    if (status != Gdiplus::Ok) return result(status);
    // The rectangles are device pixels: GDI+ takes a clip region in world coordinates.
    gp::GdipResetWorldTransform(graphics_.get());
    status = gp::GdipSetClipRegion(graphics_.get(), region.get(), Gdiplus::CombineModeReplace);
    // Puts back the transform reset above, also when setting the clip failed. transform_ was not
    // touched by the reset, so it still holds the caller's matrix. The caller gets the status of
    // the clip, not of this step.
    setWorldTransform(transform_);
    return result(status);
}

RasterStatus GdiplusRasterContext::setClipRect(const RasterRectF& rect) {
    // In contrast to setClipRegion, the rectangle is in world coordinates: the current transform
    // applies to it. With a translation of (10, 0), a clip at x = 5 starts at device x = 15.
    if (!finiteRect(rect)) return record(kStatusInvalidParameter);
    return result(
        gp::GdipSetClipRect(graphics_.get(), rect.x, rect.y, rect.width, rect.height, Gdiplus::CombineModeReplace));
}

RasterStatus GdiplusRasterContext::resetClip() { return result(gp::GdipResetClip(graphics_.get())); }

// False means either that the rectangle lies outside the visible area or that the question failed;
// only the recorded status tells the two apart.
bool GdiplusRasterContext::isVisibleRect(const RasterRectF& rect) {
    if (!finiteRect(rect)) {
        record(kStatusInvalidParameter);
        return false;
    }
    BOOL visible = FALSE;
    if (result(gp::GdipIsVisibleRect(graphics_.get(), rect.x, rect.y, rect.width, rect.height, &visible)) !=
        kStatusOk) {
        return false;
    }
    return visible != FALSE;
}

RasterStatus GdiplusRasterContext::setWorldTransform(const RasterMatrix& m) {
    const float elements[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
    if (!std::all_of(std::begin(elements), std::end(elements), finite)) return record(kStatusInvalidParameter);
    // A matrix with determinant 0 cannot be inverted and is refused: m11 = 2, m12 = 4, m21 = 1,
    // m22 = 2 gives 2 * 2 - 4 * 1 = 0. The products are taken in double, where two floats multiply
    // exactly and cannot overflow.
    const double determinant = static_cast<double>(m.m11) * m.m22 - static_cast<double>(m.m12) * m.m21;
    if (!(std::fabs(determinant) > 0.0) || !std::isfinite(1.0 / determinant)) return record(kStatusInvalidParameter);
    GdiplusMatrix matrix;
    Gdiplus::GpStatus status = gp::GdipCreateMatrix2(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy, matrix.out());
    if (status == Gdiplus::Ok) status = gp::GdipSetWorldTransform(graphics_.get(), matrix.get());
    // Kept only on success: setClipRegion restores from this copy and drawCachedBitmap judges by
    // it, so it must match what the graphics really uses.
    if (status == Gdiplus::Ok) transform_ = m;
    return result(status);
}

RasterStatus GdiplusRasterContext::resetWorldTransform() {
    const Gdiplus::GpStatus status = gp::GdipResetWorldTransform(graphics_.get());
    if (status == Gdiplus::Ok) transform_ = RasterMatrix{};
    return result(status);
}

RasterStatus GdiplusRasterContext::fillRectangle(const RasterBrush& brush, const RasterRectF& rect) {
    if (!finiteRect(rect)) return record(kStatusInvalidParameter);
    // Nothing to fill counts as success, and the brush is not looked at, so an invalid brush goes
    // unreported here. The finite check has to come first, as a NaN width would pass this
    // comparison.
    if (rect.width <= 0.0f || rect.height <= 0.0f) return kStatusOk;
    // Owns a gradient for this call only, so it must live until the fill is done. For a solid
    // brush it stays empty, and b points to the brush the context keeps.
    GdiplusBrush gradient;
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpBrush* b = brushFor(brush, gradient, status);
    if (b != nullptr) status = gp::GdipFillRectangle(graphics_.get(), b, rect.x, rect.y, rect.width, rect.height);
    return result(status);
}

RasterStatus GdiplusRasterContext::drawRectangle(const RasterPen& pen, const RasterRectF& rect) {
    // There is no early return for an empty rectangle as in fillRectangle; such a size goes on to
    // GDI+, whose status is the answer.
    if (!finiteRect(rect)) return record(kStatusInvalidParameter);
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpPen* p = penFor(pen, status);
    if (p != nullptr) status = gp::GdipDrawRectangle(graphics_.get(), p, rect.x, rect.y, rect.width, rect.height);
    return result(status);
}

RasterStatus GdiplusRasterContext::fillEllipse(const RasterBrush& brush, const RasterRectF& bounds) {
    if (!finiteRect(bounds)) return record(kStatusInvalidParameter);
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) return kStatusOk;
    GdiplusBrush gradient;
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpBrush* b = brushFor(brush, gradient, status);
    if (b != nullptr) {
        status = gp::GdipFillEllipse(graphics_.get(), b, bounds.x, bounds.y, bounds.width, bounds.height);
    }
    return result(status);
}

RasterStatus GdiplusRasterContext::drawEllipse(const RasterPen& pen, const RasterRectF& bounds) {
    if (!finiteRect(bounds)) return record(kStatusInvalidParameter);
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) return kStatusOk;
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpPen* p = penFor(pen, status);
    if (p != nullptr) {
        status = gp::GdipDrawEllipse(graphics_.get(), p, bounds.x, bounds.y, bounds.width, bounds.height);
    }
    return result(status);
}

RasterStatus GdiplusRasterContext::drawArc(const RasterPen& pen, const RasterRectF& bounds, float startDegrees,
                                           float sweepDegrees) {
    if (!finiteRect(bounds) || !finite(startDegrees) || !finite(sweepDegrees)) return record(kStatusInvalidParameter);
    // A sweep of 0 has nothing to draw and succeeds; a negative sweep is passed on and runs
    // counterclockwise.
    if (bounds.width <= 0.0f || bounds.height <= 0.0f || sweepDegrees == 0.0f) return kStatusOk;
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpPen* p = penFor(pen, status);
    if (p != nullptr) {
        status = gp::GdipDrawArc(graphics_.get(), p, bounds.x, bounds.y, bounds.width, bounds.height, startDegrees,
                                 sweepDegrees);
    }
    return result(status);
}

RasterStatus GdiplusRasterContext::drawLine(const RasterPen& pen, RasterPointF from, RasterPointF to) {
    if (!finite(from.x) || !finite(from.y) || !finite(to.x) || !finite(to.y)) return record(kStatusInvalidParameter);
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpPen* p = penFor(pen, status);
    if (p != nullptr) status = gp::GdipDrawLine(graphics_.get(), p, from.x, from.y, to.x, to.y);
    return result(status);
}

RasterStatus GdiplusRasterContext::drawLines(const RasterPen& pen, std::span<const RasterPointF> points) {
    // One line needs two points. The count goes to GDI+ as a signed INT, so a larger span would be
    // cut by the cast; the sizes are tested before the walk over the points.
    if (points.size() < 2 || points.size() > INT_MAX || !finitePoints(points)) return record(kStatusInvalidParameter);
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpPen* p = penFor(pen, status);
    if (p != nullptr) {
        status = gp::GdipDrawLines(graphics_.get(), p, gdiplusPoints(points), static_cast<INT>(points.size()));
    }
    return result(status);
}

RasterStatus GdiplusRasterContext::fillPolygon(const RasterBrush& brush, std::span<const RasterPointF> points,
                                               RasterFillMode mode) {
    // An area needs at least three points, where drawPolygon accepts two.
    if (points.size() < 3 || points.size() > INT_MAX || !finitePoints(points)) return record(kStatusInvalidParameter);
    GdiplusBrush gradient;
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpBrush* b = brushFor(brush, gradient, status);
    if (b != nullptr) {
        // Any mode other than kFillModeWinding fills as alternate; an unknown mode is not an
        // error.
        status = gp::GdipFillPolygon(graphics_.get(), b, gdiplusPoints(points), static_cast<INT>(points.size()),
                                     mode == kFillModeWinding ? Gdiplus::FillModeWinding : Gdiplus::FillModeAlternate);
    }
    return result(status);
}

RasterStatus GdiplusRasterContext::drawPolygon(const RasterPen& pen, std::span<const RasterPointF> points) {
    if (points.size() < 2 || points.size() > INT_MAX || !finitePoints(points)) return record(kStatusInvalidParameter);
    Gdiplus::GpStatus status = Gdiplus::Ok;
    Gdiplus::GpPen* p = penFor(pen, status);
    if (p != nullptr) {
        status = gp::GdipDrawPolygon(graphics_.get(), p, gdiplusPoints(points), static_cast<INT>(points.size()));
    }
    return result(status);
}

RasterStatus GdiplusRasterContext::drawImage(const RasterBitmap& bitmap, const RasterRect& dest) {
    if (dest.width <= 0 || dest.height <= 0) return kStatusOk;
    // Scaled, the edge pixels keep their colour instead of fading into the transparent outside.
    if (!edgeKeeping_) {
        // Made at the first image drawn and kept for later ones. If either step fails the handle
        // is emptied again, so the next call starts afresh instead of drawing with attributes that
        // lack the wrap mode.
        Gdiplus::GpStatus status = gp::GdipCreateImageAttributes(edgeKeeping_.out());
        if (status == Gdiplus::Ok) {
            status = gp::GdipSetImageAttributesWrapMode(edgeKeeping_.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
        }
        if (status != Gdiplus::Ok) {
            edgeKeeping_.reset();
            return result(status);
        }
    }
    // The source is the whole bitmap in pixels, so dest alone sets the scale: a 100 x 50 bitmap
    // drawn into 200 x 100 is doubled.
    return result(gp::GdipDrawImageRectRectI(graphics_.get(), bitmap.impl().bitmap.get(), dest.x, dest.y, dest.width,
                                             dest.height, 0, 0, bitmap.width(), bitmap.height(), Gdiplus::UnitPixel,
                                             edgeKeeping_.get(), nullptr, nullptr));
}

std::unique_ptr<RasterCachedBitmap> GdiplusRasterContext::createCachedBitmap(const RasterBitmap& bitmap) {
    GdiplusCached cached;
    const Gdiplus::GpStatus status = gp::GdipCreateCachedBitmap(bitmap.impl().gpBitmap(), graphics_.get(), cached.out());
    // On failure the handle is dropped here and the reason is found only in the recorded status.
    // On success its ownership moves into the returned object, which also keeps the size, as the
    // GDI+ handle is all it has otherwise.
    if (result(status) != kStatusOk) return nullptr;
    return std::make_unique<GdiplusCachedBitmap>(std::move(cached), bitmap.width(), bitmap.height());
}

RasterStatus GdiplusRasterContext::drawCachedBitmap(const RasterCachedBitmap& cached, int x, int y) {
    // The handle exists only in this class, so a cached bitmap of another implementation is
    // refused instead of being cast blindly.
    const auto* ours = dynamic_cast<const GdiplusCachedBitmap*>(&cached);
    if (ours == nullptr) return record(kStatusInvalidParameter);
    // GDI+ copies a cached bitmap's pixels as they are and cannot scale or rotate them. A shift by
    // (3, 4) is accepted, a scale of 2 gives kStatusWrongState.
    if (!transform_.isTranslation(0.0f)) return record(kStatusWrongState);
    return result(gp::GdipDrawCachedBitmap(graphics_.get(), ours->handle(), x, y));
}

}  // namespace platform::windows_impl
