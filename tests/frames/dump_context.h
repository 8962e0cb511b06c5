#pragma once
// The raster context the frame dumps draw through: it draws into another, with shapes never
// anti-aliased, and notes where text went (the rectangles of every string and every blitted text
// bitmap, in device pixels); it can also leave the text out, so that a picture without it shows
// which pixels each text inked.
//
// Why aliased: Wine's GDI+ accepts the smoothing modes but draws every shape aliased, so a
// comparison with an anti-aliased Linux picture would mostly measure that. Drawn aliased on both
// sides the pictures agree shape for shape, and the comparison can be strict outside the text,
// which it holds to a looser rule (the platforms' fonts and text layout differ).

#include <vector>

#include "platform/raster_context.h"

namespace frames {

class DumpContext final : public platform::RasterContext {
public:
    enum class Text { drawn, left_out };
    DumpContext(platform::RasterContext& target, Text text) : target_(target), text_(text) {}

    /// Where text was drawn, in device pixels (bounding boxes under the transform).
    const std::vector<platform::RasterRect>& textBoxes() const { return boxes_; }

    int width() const override { return target_.width(); }
    int height() const override { return target_.height(); }
    platform::RasterStatus clear(platform::Argb colour) override { return target_.clear(colour); }
    /// Keeps the mode asked for (and answers it) but draws without smoothing.
    platform::RasterStatus setSmoothingMode(platform::RasterSmoothingMode mode) override {
        const platform::RasterStatus status = target_.setSmoothingMode(mode);
        if (status == platform::kStatusOk) smoothing_ = mode;
        target_.setSmoothingMode(platform::kSmoothingModeNone);
        return status;
    }
    platform::RasterSmoothingMode smoothingMode() const override { return smoothing_; }
    platform::RasterStatus setTextRenderingHint(platform::RasterTextHint hint) override {
        return target_.setTextRenderingHint(hint);
    }
    platform::RasterTextHint textRenderingHint() const override { return target_.textRenderingHint(); }
    platform::RasterStatus setTextContrast(uint32_t contrast) override { return target_.setTextContrast(contrast); }
    uint32_t textContrast() const override { return target_.textContrast(); }
    platform::RasterStatus setClipRegion(std::span<const platform::RasterRect> rects) override {
        return target_.setClipRegion(rects);
    }
    platform::RasterStatus setClipRect(const platform::RasterRectF& rect) override { return target_.setClipRect(rect); }
    platform::RasterStatus resetClip() override { return target_.resetClip(); }
    bool isVisibleRect(const platform::RasterRectF& rect) override { return target_.isVisibleRect(rect); }
    platform::RasterStatus setWorldTransform(const platform::RasterMatrix& matrix) override {
        return target_.setWorldTransform(matrix);
    }
    platform::RasterMatrix worldTransform() const override { return target_.worldTransform(); }
    platform::RasterStatus resetWorldTransform() override { return target_.resetWorldTransform(); }
    platform::RasterStatus fillRectangle(const platform::RasterBrush& brush, const platform::RasterRectF& rect) override {
        return target_.fillRectangle(brush, rect);
    }
    platform::RasterStatus drawRectangle(const platform::RasterPen& pen, const platform::RasterRectF& rect) override {
        return target_.drawRectangle(pen, rect);
    }
    platform::RasterStatus fillEllipse(const platform::RasterBrush& brush, const platform::RasterRectF& bounds) override {
        return target_.fillEllipse(brush, bounds);
    }
    platform::RasterStatus drawEllipse(const platform::RasterPen& pen, const platform::RasterRectF& bounds) override {
        return target_.drawEllipse(pen, bounds);
    }
    platform::RasterStatus drawArc(const platform::RasterPen& pen, const platform::RasterRectF& bounds, float start,
                                   float sweep) override {
        return target_.drawArc(pen, bounds, start, sweep);
    }
    platform::RasterStatus drawLine(const platform::RasterPen& pen, platform::RasterPointF from,
                                    platform::RasterPointF to) override {
        return target_.drawLine(pen, from, to);
    }
    platform::RasterStatus drawLines(const platform::RasterPen& pen,
                                     std::span<const platform::RasterPointF> points) override {
        return target_.drawLines(pen, points);
    }
    platform::RasterStatus fillPolygon(const platform::RasterBrush& brush, std::span<const platform::RasterPointF> points,
                                       platform::RasterFillMode mode) override {
        return target_.fillPolygon(brush, points, mode);
    }
    platform::RasterStatus drawPolygon(const platform::RasterPen& pen,
                                       std::span<const platform::RasterPointF> points) override {
        return target_.drawPolygon(pen, points);
    }
    platform::RasterStatus drawString(std::string_view utf8, const platform::RasterFont& font,
                                      const platform::RasterRectF& layout, const platform::RasterStringFormat* format,
                                      const platform::RasterBrush& brush) override;
    platform::RasterStatus measureString(std::string_view utf8, const platform::RasterFont& font,
                                         const platform::RasterRectF& layout, const platform::RasterStringFormat* format,
                                         platform::RasterRectF& bounds) override {
        return target_.measureString(utf8, font, layout, format, bounds);
    }
    platform::RasterStatus drawImage(const platform::RasterBitmap& bitmap, const platform::RasterRect& dest) override;
    std::unique_ptr<platform::RasterCachedBitmap> createCachedBitmap(const platform::RasterBitmap& bitmap) override {
        return target_.createCachedBitmap(bitmap);
    }
    platform::RasterStatus drawCachedBitmap(const platform::RasterCachedBitmap& cached, int x, int y) override;

private:
    void note(const platform::RasterRectF& world);

    platform::RasterContext& target_;
    Text text_;
    platform::RasterSmoothingMode smoothing_ = platform::kSmoothingModeDefault;
    std::vector<platform::RasterRect> boxes_;
};

}  // namespace frames
