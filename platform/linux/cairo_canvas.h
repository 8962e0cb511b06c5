#pragma once
// The Cairo implementation of VectorCanvas, shared by window frames, layers, popup menus and
// off-screen images.

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <memory>

#include "platform/linux/pango_text.h"
#include "platform/linux/pixel_target.h"
#include "platform/vector_canvas.h"

namespace platform::linux_impl {

/// A canvas drawing into a Cairo image surface with the text engine of its thread.
/// Thread: the thread of its text engine.
class CairoCanvas final : public VectorCanvas {
public:
    /// Draws into `surface` (an ARGB32 image surface, referenced while the canvas lives).
    CairoCanvas(cairo_surface_t* surface, std::shared_ptr<TextEngine> text);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    /// Back to the identity transform, no clip and an empty save stack.
    void reset();
    cairo_surface_t* surface() const { return surface_; }
    /// Counts the drawing calls into the surface (and calls to noteDrawn), so that a change of
    /// its pixels shows as a change of the count.
    uint64_t drawCount() const { return drawCount_; }
    /// For code that draws into the surface by other means.
    void noteDrawn() { ++drawCount_; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    void save() override;
    void restore() override;
    void clipRect(const Rect& rect) override;
    void translate(float dx, float dy) override;
    void scale(float sx, float sy) override;
    void rotate(float radians) override;
    void clear(Colour colour) override;
    void fillRect(const Rect& rect, const Paint& paint) override;
    void fillRoundedRect(const Rect& rect, float radius, const Paint& paint) override;
    void strokeRoundedRect(const Rect& rect, float radius, const Paint& paint, float width,
                           StrokeStyle style) override;
    void fillEllipse(Point centre, float radiusX, float radiusY, const Paint& paint) override;
    void strokeEllipse(Point centre, float radiusX, float radiusY, const Paint& paint, float width,
                       StrokeStyle style) override;
    void fillRing(Point centre, float outerRadius, float innerRadius, const Paint& paint) override;
    void strokeLine(Point from, Point to, const Paint& paint, float width, StrokeStyle style) override;
    void fillPath(const Path& path, const Paint& paint) override;
    void strokePath(const Path& path, const Paint& paint, float width, StrokeStyle style) override;
    void strokeGraph(std::span<const Point> points, std::span<const GraphPen> pens) override;
    void fillUnderGraph(std::span<const Point> points, float baseline, const Paint& paint) override;
    void strokeArc(Point centre, float radius, float startRadians, float sweepRadians, const Paint& paint,
                   float width) override;
    void strokeEllipseRing(Point centre, float radiusX, float radiusY, const Paint& paint, float width) override;
    void drawText(std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
                  TextAlign align) override;
    using VectorCanvas::drawText;
    TextExtent measureText(std::string_view utf8, const TextFormat& format) override;
    std::unique_ptr<Layer> createLayer(int width, int height) override;
    void drawLayer(const Layer& layer, Point at, float opacity) override;
    bool ready() const override { return text_ != nullptr && text_->ready(); }
    bool failed() const override { return cairo_status(cr_) != CAIRO_STATUS_SUCCESS; }

private:
    struct DeviceAccess;
    /// The surface's pixels as the graph rasterisers take them, when the transform is a whole-
    /// pixel offset and the clip one whole-pixel rectangle (empty when clipped away).
    bool deviceAccess(DeviceAccess& access);
    /// Tells Cairo that the rasterisers changed the pixels of the target's clip.
    void markDirty(const PixelTarget& target);
    void setPaint(const Paint& paint);
    void fillCurrentPath(const Paint& paint);
    void strokeCurrentPath(const Paint& paint, float width, StrokeStyle style);

    /// The surface's pixels as pixman's composites take them, made on first need.
    pixman_image_t* pixmanTarget();

    cairo_surface_t* surface_ = nullptr;
    pixman_image_t* pixmanTarget_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::shared_ptr<TextEngine> text_;
    int width_ = 0;
    int height_ = 0;
    int saveDepth_ = 0;
    uint64_t drawCount_ = 0;
};

/// Largest layer or off-screen image edge.
inline constexpr int kMaxSurfaceEdge = 8192;

/// A new ARGB32 image surface of the size, or null when the size is out of range or Cairo fails.
cairo_surface_t* createImageSurface(int width, int height);

/// Adds the path's figures to cr's current path (arcs converted from endpoint form).
void appendPath(cairo_t* cr, const Path& path);

}  // namespace platform::linux_impl
