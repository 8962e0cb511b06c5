#pragma once
// The Direct2D implementation of VectorCanvas, shared by the window's back buffer, layers and
// off-screen images. Drawing starts (BeginDraw) with the first verb that draws and ends
// (EndDraw) when the pixels are wanted: the canvas keeps its own transform and clip stack and
// pushes the clips again whenever a new draw starts.

#include <d2d1.h>
#include <wrl/client.h>

#include <memory>
#include <vector>

#include "platform/vector_canvas.h"
#include "platform/windows/dib_canvas.h"
#include "platform/windows/d2d_factories.h"
#include "platform/windows/dwrite_text.h"

namespace platform::windows_impl {

using Microsoft::WRL::ComPtr;

/// Largest layer or off-screen image edge.
inline constexpr int kMaxSurfaceEdge = 8192;

/// A canvas over a Direct2D render target. Thread: the thread of its text engine.
class D2dCanvas : public PaintCanvas {
public:
    D2dCanvas(const D2dFactories& factories, std::shared_ptr<DwriteText> text, int width, int height);
    ~D2dCanvas() override;
    D2dCanvas(const D2dCanvas&) = delete;
    D2dCanvas& operator=(const D2dCanvas&) = delete;

    /// Ends a draw in progress (its clips popped, EndDraw), so that the pixels hold what was drawn;
    /// the transform and clips stay for the next draw. False when the draw failed.
    bool finishDraw();
    /// Ends a draw in progress and returns to the identity transform, no clip and no failure.
    void reset();
    void beginPaint() override { reset(); }
    bool endPaint() override { return finishDraw(); }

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
    void drawText(std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
                  TextAlign align) override;
    using VectorCanvas::drawText;
    TextExtent measureText(std::string_view utf8, const TextFormat& format) override;
    std::unique_ptr<Layer> createLayer(int width, int height) override;
    void drawLayer(const Layer& layer, Point at, float opacity) override;
    bool ready() const override { return target() != nullptr && text_ != nullptr && text_->ready(); }
    bool failed() const override;

protected:
    /// The render target drawn into; null when there is none.
    virtual ID2D1RenderTarget* target() const = 0;
    /// Starts a draw on the target (BeginDraw) for drawing within `deviceBounds` (whole pixels,
    /// inside the canvas, not empty); `origin` is the device pixel the target's (0, 0) shows.
    /// False when no draw can start.
    virtual bool startDraw(const RECT& deviceBounds, POINT& origin) = 0;
    /// Whether a draw in progress covers the device rectangle; when not, the draw ends so that
    /// the next one starts over it.
    virtual bool drawCovers(const RECT& /*deviceBounds*/) const { return true; }
    /// Told the result of every EndDraw.
    virtual void drawEnded(HRESULT /*result*/) {}
    /// Notes a failure until the next reset.
    void markFailed() { failed_ = true; }

private:
    struct Clip {
        D2D1_RECT_F rect;
        D2D1_MATRIX_3X2_F transform;
        ComPtr<ID2D1Layer> layer;  ///< set while pushed as a layer (a clip under rotation)
    };
    struct Saved {
        D2D1_MATRIX_3X2_F transform;
        size_t clipCount;
    };
    /// Starts a draw if none is in progress; false when nothing can be drawn (all clipped away
    /// or no target).
    bool beginIfNeeded();
    RECT clipBounds() const;
    void pushClip(Clip& clip);
    void popClip(Clip& clip);
    void applyTransform(const D2D1_MATRIX_3X2_F& transform);
    /// The brush for a paint: the canvas's solid brush recoloured, or a gradient held by `holder`.
    ID2D1Brush* brushFor(const Paint& paint, ComPtr<ID2D1Brush>& holder);
    ID2D1SolidColorBrush* solidBrush(Colour colour);
    void fillGeometry(ID2D1Geometry* geometry, const Paint& paint);
    void strokeGeometry(ID2D1Geometry* geometry, const Paint& paint, float width, StrokeStyle style);

    const D2dFactories& factories_;
    std::shared_ptr<DwriteText> text_;
    int width_;
    int height_;
    ComPtr<ID2D1SolidColorBrush> solid_;
    /// The target solid_ was made for, held so that a new target never takes its address.
    ComPtr<ID2D1RenderTarget> brushTarget_;
    D2D1_MATRIX_3X2_F transform_ = D2D1::Matrix3x2F::Identity();
    std::vector<Clip> clips_;
    std::vector<Saved> saves_;
    POINT origin_{0, 0};
    bool drawing_ = false;
    bool failed_ = false;
};

/// A canvas drawing into a top-down premultiplied BGRA DIB section selected into a memory DC,
/// through a DC render target bound to it. Drawing replaces the bound part of the DC when it
/// ends, so every draw first puts back the pixels it covers.
class DcCanvas final : public D2dCanvas {
public:
    /// Null when the render target cannot be made.
    static std::unique_ptr<DcCanvas> create(const D2dFactories& factories, std::shared_ptr<DwriteText> text, HDC dc,
                                            uint32_t* pixels, int width, int height);
    ~DcCanvas() override;

    /// The raster bitmap's area into the pixels, after any draw in progress has ended.
    void copyFromRaster(const RasterBitmap& bitmap, const RasterRect& area) override;

protected:
    ID2D1RenderTarget* target() const override { return target_.Get(); }
    bool startDraw(const RECT& deviceBounds, POINT& origin) override;
    bool drawCovers(const RECT& deviceBounds) const override;
    void drawEnded(HRESULT result) override;

private:
    DcCanvas(const D2dFactories& factories, std::shared_ptr<DwriteText> text, HDC dc, uint32_t* pixels, int width,
             int height, ComPtr<ID2D1DCRenderTarget> target);
    HDC dc_;
    uint32_t* pixels_;
    const D2dFactories& factories_;
    ComPtr<ID2D1DCRenderTarget> target_;
    RECT bound_{};
    bool recreate_ = false;  ///< the device was lost: the next draw makes a new target
};

}  // namespace platform::windows_impl
