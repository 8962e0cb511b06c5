/*
 * Provides a canvas that reports itself not ready and draws no vector content, but still accepts
 * raster frames. Its one working path is copyFromRaster, which writes straight into the DIB's
 * pixels through copyRasterArea. Since nothing is ever pending, beginPaint and endPaint have no
 * work to do and raster copies need no paint around them.
 */
#include "platform/windows/dib_fallback_canvas.h"

namespace platform::windows_impl {

namespace {

class FallbackDibCanvas final : public PaintCanvas {
public:
    explicit FallbackDibCanvas(DibPixels pixels) : pixels_(pixels) {}

    void beginPaint() override {}
    // Always succeeds: copies are already in the pixels when copyFromRaster returns.
    bool endPaint() override { return true; }
    void copyFromRaster(const RasterBitmap& bitmap, const RasterRect& area) override {
        copyRasterArea(bitmap, area, pixels_);
    }
    // Tells the caller to paint its raster frame instead of using the vector calls below.
    bool ready() const override { return false; }

    int width() const override { return pixels_.width; }
    int height() const override { return pixels_.height; }
    void save() override {}
    void restore() override {}
    void clipRect(const Rect&) override {}
    void translate(float, float) override {}
    void scale(float, float) override {}
    void rotate(float) override {}
    void clear(Colour) override {}
    void fillRect(const Rect&, const Paint&) override {}
    void fillRoundedRect(const Rect&, float, const Paint&) override {}
    void strokeRoundedRect(const Rect&, float, const Paint&, float, StrokeStyle) override {}
    void fillEllipse(Point, float, float, const Paint&) override {}
    void strokeEllipse(Point, float, float, const Paint&, float, StrokeStyle) override {}
    void fillRing(Point, float, float, const Paint&) override {}
    void strokeLine(Point, Point, const Paint&, float, StrokeStyle) override {}
    void fillPath(const Path&, const Paint&) override {}
    void strokePath(const Path&, const Paint&, float, StrokeStyle) override {}
    void drawText(std::string_view, const Rect&, const TextFormat&, Colour, TextAlign) override {}
    using VectorCanvas::drawText;
    // Gives a default extent for any text, so it is no basis for layout.
    TextExtent measureText(std::string_view, const TextFormat&) override { return {}; }
    std::unique_ptr<Layer> createLayer(int, int) override { return nullptr; }
    void drawLayer(const Layer&, Point, float) override {}

private:
    // A copy of the view, not of the pixels: the section's memory must outlive this canvas.
    DibPixels pixels_;
};

}  // namespace

// Checks nothing itself. With a null data pointer the canvas is still made, and copyRasterArea
// then does nothing.
std::unique_ptr<PaintCanvas> createFallbackDibCanvas(DibPixels pixels) {
    return std::make_unique<FallbackDibCanvas>(pixels);
}

}  // namespace platform::windows_impl
