/*
 * Declares a drawing context that puts shapes, text and bitmaps onto a Cairo image surface, and
 * the cached bitmap that holds a surface by reference. Drawing settings such as smoothing,
 * transform and clip are held in members beside the Cairo context, and the getters answer from
 * those members. The private fill and stroke helpers work on whatever path is current, so a public
 * call has to build its path before using them. Gradient tiles belong to the context and are
 * reused from one fill to the next.
 */
#pragma once
// The raster drawing context on a Cairo image surface.

#include <cairo.h>

#include <vector>

#include "platform/linux/gradient_tiles.h"
#include "platform/raster_context.h"

namespace platform::linux_impl {

/// A cached bitmap: the bitmap's surface, shared (its pixels are not drawn into afterwards).
class CairoCachedBitmap final : public RasterCachedBitmap {
public:
    // Takes a reference of its own, so the caller still owns the one it came with and must release
    // it separately.
    explicit CairoCachedBitmap(cairo_surface_t* surface) : surface_(cairo_surface_reference(surface)) {}
    ~CairoCachedBitmap() override { cairo_surface_destroy(surface_); }
    // A copied pointer would carry no new reference, and the two destructors would then drop the
    // same one twice.
    CairoCachedBitmap(const CairoCachedBitmap&) = delete;
    CairoCachedBitmap& operator=(const CairoCachedBitmap&) = delete;
    // The size is read from the surface each time, so nothing here can fall out of step with it.
    int width() const override { return cairo_image_surface_get_width(surface_); }
    int height() const override { return cairo_image_surface_get_height(surface_); }
    // Lends the pointer without adding a reference: a user that needs it beyond this object's life
    // must take one.
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

/// A graphics on an ARGB32 image surface (referenced while the graphics lives).
class CairoRasterContext final : public RasterContext {
public:
    explicit CairoRasterContext(cairo_surface_t* surface);
    ~CairoRasterContext() override;
    // The Cairo handles are raw pointers and the tiles cannot be copied, so each context stays the
    // one holder of its own.
    CairoRasterContext(const CairoRasterContext&) = delete;
    CairoRasterContext& operator=(const CairoRasterContext&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    RasterStatus clear(Argb colour) override;
    RasterStatus setSmoothingMode(RasterSmoothingMode mode) override;
    RasterSmoothingMode smoothingMode() const override { return smoothing_; }
    RasterStatus setTextRenderingHint(RasterTextHint hint) override;
    RasterTextHint textRenderingHint() const override { return hint_; }
    RasterStatus setTextContrast(uint32_t contrast) override;
    uint32_t textContrast() const override { return contrast_; }
    RasterStatus setClipRegion(std::span<const RasterRect> rects) override;
    RasterStatus setClipRect(const RasterRectF& rect) override;
    RasterStatus resetClip() override;
    bool isVisibleRect(const RasterRectF& rect) override;
    RasterStatus setWorldTransform(const RasterMatrix& matrix) override;
    // Gives a copy of the stored matrix; changing the copy does not affect drawing until it is
    // passed to setWorldTransform.
    RasterMatrix worldTransform() const override { return transform_; }
    RasterStatus resetWorldTransform() override;
    RasterStatus fillRectangle(const RasterBrush& brush, const RasterRectF& rect) override;
    RasterStatus drawRectangle(const RasterPen& pen, const RasterRectF& rect) override;
    RasterStatus fillEllipse(const RasterBrush& brush, const RasterRectF& bounds) override;
    RasterStatus drawEllipse(const RasterPen& pen, const RasterRectF& bounds) override;
    RasterStatus drawArc(const RasterPen& pen, const RasterRectF& bounds, float startDegrees,
                         float sweepDegrees) override;
    RasterStatus drawLine(const RasterPen& pen, RasterPointF from, RasterPointF to) override;
    RasterStatus drawLines(const RasterPen& pen, std::span<const RasterPointF> points) override;
    RasterStatus fillPolygon(const RasterBrush& brush, std::span<const RasterPointF> points,
                             RasterFillMode mode) override;
    RasterStatus drawPolygon(const RasterPen& pen, std::span<const RasterPointF> points) override;
    RasterStatus drawString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                            const RasterStringFormat* format, const RasterBrush& brush) override;
    RasterStatus measureString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                               const RasterStringFormat* format, RasterRectF& bounds) override;
    RasterStatus drawImage(const RasterBitmap& bitmap, const RasterRect& dest) override;
    std::unique_ptr<RasterCachedBitmap> createCachedBitmap(const RasterBitmap& bitmap) override;
    RasterStatus drawCachedBitmap(const RasterCachedBitmap& cached, int x, int y) override;

    using RasterContext::drawEllipse;
    using RasterContext::drawLine;
    using RasterContext::drawRectangle;
    using RasterContext::fillEllipse;
    using RasterContext::fillRectangle;

private:
    RasterStatus setSource(const RasterBrush& brush);
    RasterStatus fillCurrentPath(const RasterBrush& brush);
    /// Fills the current path with a linear gradient from a tile; false (path kept) when no
    /// tile could be had.
    bool fillThroughTile(const RasterBrush& brush);
    // Yields whole pixels from corners in doubles, in the integer rectangle type that
    // GradientTiles::tileFor takes for its areas.
    RasterRect devicePixels(double x1, double y1, double x2, double y2) const;
    RasterStatus strokeCurrentPath(const RasterPen& pen);
    void appendPolygon(std::span<const RasterPointF> points, bool close);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    RasterSmoothingMode smoothing_ = kSmoothingModeDefault;
    RasterTextHint hint_ = kTextHintSystemDefault;
    uint32_t contrast_ = 4;
    RasterMatrix transform_;
    // The clip in device pixels (bounding boxes where the transform rotated it); unclipped while
    // `clipped_` is false.
    bool clipped_ = false;
    // Read this together with `clipped_`: an empty list by itself does not mean that drawing is
    // unclipped.
    std::vector<RasterRect> clip_;
    // Tiles are matched by brush and matrix, so a change of transform needs no clearing here:
    // tiles of the old transform just stop matching. Their surfaces are separate from `surface_`
    // and are released by this member's own destructor.
    GradientTiles gradientTiles_;
};

}  // namespace platform::linux_impl
