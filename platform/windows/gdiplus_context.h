#pragma once
// The raster drawing context on a GDI+ graphics of a bitmap.

#include <utility>
#include <vector>

#include "platform/raster_context.h"
#include "platform/windows/gdiplus_handles.h"
#include "platform/windows/gdiplus_session.h"

namespace platform::windows_impl {

/// A cached bitmap (`GdipCreateCachedBitmap`) for one graphics.
class GdiplusCachedBitmap final : public RasterCachedBitmap {
public:
    GdiplusCachedBitmap(GdiplusCached cached, int width, int height)
        : cached_(std::move(cached)), width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    Gdiplus::GpCachedBitmap* handle() const { return cached_.get(); }

private:
    GdiplusUse use_;  // before the handle: released after it
    GdiplusCached cached_;
    int width_;
    int height_;
};

/// A graphics on a bitmap (`GdipGetImageGraphicsContext`), with GDI+'s half pixel offset so that
/// pixel centres lie at half-integer coordinates, as the interface wants.
class GdiplusRasterContext final : public RasterContext {
public:
    /// A graphics on the bitmap; `ready()` is false when GDI+ refused one.
    GdiplusRasterContext(Gdiplus::GpBitmap* bitmap, int width, int height);
    ~GdiplusRasterContext() override = default;
    GdiplusRasterContext(const GdiplusRasterContext&) = delete;
    GdiplusRasterContext& operator=(const GdiplusRasterContext&) = delete;

    bool ready() const { return static_cast<bool>(graphics_); }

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
    /// Records a GDI+ status (kept when not Ok) and hands it back.
    RasterStatus result(Gdiplus::GpStatus status) { return record(static_cast<RasterStatus>(status)); }
    /// The GDI+ brush for a brush: the context's own solid brush recoloured, or `gradient` made
    /// anew; null with the status set when it cannot be had.
    Gdiplus::GpBrush* brushFor(const RasterBrush& brush, GdiplusBrush& gradient, Gdiplus::GpStatus& status);
    /// The context's own pen in the pen's colour and width; null with the status set otherwise.
    Gdiplus::GpPen* penFor(const RasterPen& pen, Gdiplus::GpStatus& status);
    /// The GDI+ string format for a format (kept for the next texts); null for none.
    Gdiplus::GpStringFormat* formatFor(const RasterStringFormat* format);

    GdiplusGraphics graphics_;
    int width_ = 0;
    int height_ = 0;
    RasterSmoothingMode smoothing_ = kSmoothingModeDefault;
    RasterTextHint hint_ = kTextHintSystemDefault;
    uint32_t contrast_ = 4;
    RasterMatrix transform_;
    GdiplusBrush solid_;
    GdiplusPen pen_;
    GdiplusImageAttributes edgeKeeping_;
    std::vector<std::pair<RasterStringFormat, GdiplusStringFormat>> formats_;
};

}  // namespace platform::windows_impl
