#pragma once
// The vector canvas the primary frame draws through: fills and strokes of basic shapes and path
// figures, solid and gradient paints, clipped single-line text in the editor's text formats and
// cached off-screen layers. Coordinates are pixels, x to the right and y downwards.
//
// Thread: a canvas, its layers and its text caches belong to the thread that made them (the
// editor thread for a window's canvas); none of them may be used from two threads.

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A colour with straight (not premultiplied) components, each 0..1.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

/// A colour written as 0..255 components and an opacity 0..1, the way the layouts give them.
constexpr Colour colour255(int r, int g, int b, float alpha = 1.0f) {
    return Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                  alpha};
}

/// A point in pixels.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

/// A rectangle from (left, top) to (right, bottom).
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

/// One stop of a gradient: a position 0..1 along the gradient and its colour.
struct GradientStop {
    float position = 0.0f;
    Colour colour;
};

/// Most stops a gradient paint holds; further stops are ignored.
inline constexpr int kMaxGradientStops = 16;

enum class PaintKind : uint8_t { solid, linear, radial };

/// What a fill or stroke is painted with: a solid colour, a linear gradient between two points or
/// a radial (elliptic) gradient from its origin to the ellipse of radii (radiusX, radiusY).
/// Outside the gradient's span the end colours continue.
struct Paint {
    PaintKind kind = PaintKind::solid;
    Colour colour;                   ///< solid
    Point start;                     ///< linear: where stop 0 lies
    Point end;                       ///< linear: where stop 1 lies
    Point centre;                    ///< radial: centre of the ellipse of stop 1
    float radiusX = 0.0f;            ///< radial
    float radiusY = 0.0f;            ///< radial
    Point originOffset;              ///< radial: stop 0 lies at centre + originOffset
    std::array<GradientStop, kMaxGradientStops> stops{};
    int stopCount = 0;

    Paint() = default;
    Paint(Colour solid) : colour(solid) {}  // NOLINT: a colour is the common paint

    /// A linear gradient from start (stop 0) to end (stop 1).
    static Paint linear(Point start, Point end, std::span<const GradientStop> stops) {
        Paint paint;
        paint.kind = PaintKind::linear;
        paint.start = start;
        paint.end = end;
        paint.setStops(stops);
        return paint;
    }
    static Paint linear(Point start, Point end, std::initializer_list<GradientStop> stops) {
        return linear(start, end, std::span<const GradientStop>(stops.begin(), stops.size()));
    }
    /// A radial gradient over the ellipse of radii (radiusX, radiusY) about centre.
    static Paint radial(Point centre, float radiusX, float radiusY, std::span<const GradientStop> stops,
                        Point originOffset = {}) {
        Paint paint;
        paint.kind = PaintKind::radial;
        paint.centre = centre;
        paint.radiusX = radiusX;
        paint.radiusY = radiusY;
        paint.originOffset = originOffset;
        paint.setStops(stops);
        return paint;
    }
    static Paint radial(Point centre, float radiusX, float radiusY, std::initializer_list<GradientStop> stops,
                        Point originOffset = {}) {
        return radial(centre, radiusX, radiusY, std::span<const GradientStop>(stops.begin(), stops.size()),
                      originOffset);
    }

private:
    void setStops(std::span<const GradientStop> from) {
        stopCount = 0;
        for (const GradientStop& stop : from) {
            if (stopCount == kMaxGradientStops) {
                break;
            }
            stops[static_cast<size_t>(stopCount++)] = stop;
        }
    }
};

/// How a line is drawn: `round` caps and joins (the usual style), `dashed` flat caps with the
/// {3, 3} dash pattern in units of the stroke width, `flat` caps with mitred joins.
enum class StrokeStyle : uint8_t { round, dashed, flat };

/// A path of figures: each starts with moveTo and holds lines, elliptic arcs and cubic Béziers;
/// close() joins a figure back to its start. Fills use the even-odd rule.
class Path {
public:
    enum class Verb : uint8_t { moveTo, lineTo, arcTo, cubicTo, close };
    /// One recorded step; which fields count depends on the verb.
    struct Segment {
        Verb verb = Verb::moveTo;
        Point to;
        Point control1;      ///< cubicTo
        Point control2;      ///< cubicTo
        float radiusX = 0;   ///< arcTo
        float radiusY = 0;   ///< arcTo
        bool largeArc = false;
        bool clockwise = true;
    };

    void moveTo(Point p) { segments_.push_back(Segment{Verb::moveTo, p, {}, {}, 0, 0, false, true}); }
    void lineTo(Point p) { segments_.push_back(Segment{Verb::lineTo, p, {}, {}, 0, 0, false, true}); }
    /// An elliptic arc from the current point to `to` (axes aligned with x and y), swept clockwise on
    /// screen unless told otherwise, the larger of the two possible arcs when largeArc is set.
    void arcTo(Point to, float radiusX, float radiusY, bool largeArc, bool clockwise = true) {
        segments_.push_back(Segment{Verb::arcTo, to, {}, {}, radiusX, radiusY, largeArc, clockwise});
    }
    void cubicTo(Point control1, Point control2, Point to) {
        segments_.push_back(Segment{Verb::cubicTo, to, control1, control2, 0, 0, false, true});
    }
    void close() { segments_.push_back(Segment{Verb::close, {}, {}, {}, 0, 0, false, true}); }
    /// An open figure through the points, in order.
    void polyline(std::span<const Point> points) {
        if (points.empty()) return;
        moveTo(points.front());
        for (const Point& p : points.subspan(1)) lineTo(p);
    }
    /// Forgets the figures but keeps the memory, so that a path refilled every frame allocates once.
    void clear() { segments_.clear(); }
    bool empty() const { return segments_.empty(); }
    std::span<const Segment> segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
};

/// One stroke of a graph: a solid colour and a width in pixels.
struct GraphPen {
    Colour colour;
    float width = 1.0f;
};

/// Most pens one graph stroke takes.
inline constexpr size_t kMaxGraphPens = 4;

/// Horizontal placement of text in its rectangle (the numbers the layouts use: 0, 1, 2).
enum class TextAlign : uint8_t { leading = 0, trailing = 1, centred = 2 };

/// Font family list of a text format: the editor's sans-serif list or its monospace list.
enum class FontFamily : uint8_t { sans, mono };

/// A text format: family list, weight (400 regular, 600 semibold, 700 bold), size in pixels and
/// the alignment used when a draw names none. Text is one unwrapped line block, centred vertically
/// in its rectangle and clipped to it.
struct TextFormat {
    FontFamily family = FontFamily::sans;
    int weight = 400;
    float sizePx = 12.0f;
    TextAlign align = TextAlign::centred;
};

// The editor's six text formats.
inline constexpr TextFormat textSmall{FontFamily::sans, 400, 10.5f, TextAlign::centred};
inline constexpr TextFormat textLabel{FontFamily::sans, 600, 11.0f, TextAlign::centred};
inline constexpr TextFormat textBold{FontFamily::sans, 700, 12.0f, TextAlign::centred};
inline constexpr TextFormat textTitle{FontFamily::sans, 600, 13.5f, TextAlign::centred};
inline constexpr TextFormat textHeading{FontFamily::sans, 700, 18.0f, TextAlign::leading};
inline constexpr TextFormat textLarge{FontFamily::sans, 600, 25.0f, TextAlign::centred};

/// Size of a text's line box in pixels.
struct TextExtent {
    float width = 0.0f;
    float height = 0.0f;
};

class VectorCanvas;
class RasterBitmap;
struct RasterRect;

/// An off-screen surface made by a canvas: drawn once through its own canvas, composited with
/// VectorCanvas::drawLayer as often as needed. Starts transparent.
class Layer {
public:
    virtual ~Layer() = default;
    /// The canvas that draws into this layer; what it draws stays until drawn over.
    virtual VectorCanvas& canvas() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

/// The drawing verbs of the primary frame.
class VectorCanvas {
public:
    virtual ~VectorCanvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    /// Saves the transform and clip; restore() returns to them.
    virtual void save() = 0;
    virtual void restore() = 0;
    /// Narrows drawing to the axis-aligned rectangle (after the current transform) until restore().
    virtual void clipRect(const Rect& rect) = 0;
    virtual void translate(float dx, float dy) = 0;
    virtual void scale(float sx, float sy) = 0;
    /// Rotates by an angle in radians, clockwise on screen.
    virtual void rotate(float radians) = 0;

    /// Replaces every pixel inside the clip with the colour (no blending).
    virtual void clear(Colour colour) = 0;

    virtual void fillRect(const Rect& rect, const Paint& paint) = 0;
    virtual void fillRoundedRect(const Rect& rect, float radius, const Paint& paint) = 0;
    virtual void strokeRoundedRect(const Rect& rect, float radius, const Paint& paint, float width,
                                   StrokeStyle style = StrokeStyle::round) = 0;
    virtual void fillEllipse(Point centre, float radiusX, float radiusY, const Paint& paint) = 0;
    virtual void strokeEllipse(Point centre, float radiusX, float radiusY, const Paint& paint, float width,
                               StrokeStyle style = StrokeStyle::round) = 0;
    /// Fills the ring inside the circle of outerRadius about centre and outside the circle of
    /// innerRadius (the whole disc when innerRadius is not positive).
    virtual void fillRing(Point centre, float outerRadius, float innerRadius, const Paint& paint) = 0;
    virtual void strokeLine(Point from, Point to, const Paint& paint, float width,
                            StrokeStyle style = StrokeStyle::round) = 0;
    virtual void fillPath(const Path& path, const Paint& paint) = 0;
    virtual void strokePath(const Path& path, const Paint& paint, float width,
                            StrokeStyle style = StrokeStyle::round) = 0;
    /// Strokes the open polyline through the points, a graph over x (x never decreasing), in the
    /// round style once per pen, each over the one before: what strokePath draws for the same
    /// figure, for a canvas free to rasterise such lines faster. Edge pixels of a wide pen may
    /// differ by up to 0.06 of its opacity along the line and 0.2 at sharp corners, so wide pens
    /// are meant to be translucent; a pen under 2 px takes exact shares but at sharp corners (and
    /// where it is too faint for them to move a channel by a level).
    virtual void strokeGraph(std::span<const Point> points, std::span<const GraphPen> pens) {
        Path path;
        path.polyline(points);
        for (const GraphPen& pen : pens) strokePath(path, pen.colour, pen.width, StrokeStyle::round);
    }
    /// Strokes the circular arc about `centre` from the angle `startRadians` through
    /// `sweepRadians` (clockwise on screen when positive) in the round style: what strokePath
    /// draws for that arc, to within a few levels of a channel at its edges (meant for
    /// translucent rings), and for a canvas free to rasterise it faster.
    virtual void strokeArc(Point centre, float radius, float startRadians, float sweepRadians, const Paint& paint,
                           float width) {
        Path path;
        path.moveTo({centre.x + radius * std::cos(startRadians), centre.y + radius * std::sin(startRadians)});
        const float end = startRadians + sweepRadians;
        path.arcTo({centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)}, radius, radius,
                   std::fabs(sweepRadians) > 3.14159265f, sweepRadians >= 0.0f);
        strokePath(path, paint, width, StrokeStyle::round);
    }
    /// Strokes the whole ellipse about `centre` with the radii in the round style: what
    /// strokeEllipse draws, to within a few levels of a channel at its edges (meant for
    /// translucent rings such as ripples), for a canvas free to rasterise it faster.
    virtual void strokeEllipseRing(Point centre, float radiusX, float radiusY, const Paint& paint, float width) {
        strokeEllipse(centre, radiusX, radiusY, paint, width, StrokeStyle::round);
    }
    /// Fills the area between the graph through the points (x never decreasing) and the line
    /// y = baseline below it: what fillPath draws for that closed figure, but for the graph's own
    /// edge, where a canvas may take each column's share under the graph instead (a difference
    /// meant to lie under a stroke of the same graph).
    virtual void fillUnderGraph(std::span<const Point> points, float baseline, const Paint& paint) {
        if (points.empty()) return;
        Path path;
        path.moveTo({points.front().x, baseline});
        for (const Point& p : points) path.lineTo(p);
        path.lineTo({points.back().x, baseline});
        path.close();
        fillPath(path, paint);
    }

    /// Draws UTF-8 text in the rectangle: aligned horizontally as told, centred vertically, not
    /// wrapped, clipped to the rectangle. Empty text draws nothing; invalid UTF-8 is drawn with
    /// replacement characters.
    virtual void drawText(std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
                          TextAlign align) = 0;
    void drawText(std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour) {
        drawText(utf8, rect, format, colour, format.align);
    }
    /// The size of the text's line box in the format.
    virtual TextExtent measureText(std::string_view utf8, const TextFormat& format) = 0;

    /// A new transparent layer of the given size (1..8192 each way), or null when it cannot be made.
    virtual std::unique_ptr<Layer> createLayer(int width, int height) = 0;
    /// Composites a layer made by this canvas (or a layer of it) with its top-left at `at`.
    virtual void drawLayer(const Layer& layer, Point at, float opacity = 1.0f) = 0;

    /// Whether the canvas can draw a vector frame at all (its text engine is set up); when it
    /// cannot, the editor paints its raster frame instead.
    virtual bool ready() const { return true; }
    /// Whether drawing failed since the canvas was last reset (its back-end is in an error state),
    /// so that the frame drawn meanwhile is incomplete.
    virtual bool failed() const { return false; }
    /// Copies the area of a raster bitmap (the raster frame's back buffer) to the same place,
    /// replacing what is there, outside any transform or clip. A canvas that forwards its drawing
    /// to another forwards this too.
    virtual void copyFromRaster(const RasterBitmap& bitmap, const RasterRect& area);
};

/// An image in memory with a canvas on it, for off-screen frames: pixel probes, PNG files and
/// screenshots. Starts transparent.
class OffscreenImage {
public:
    /// A width × height image (1..8192 each way), or null when the size is out of range or the
    /// image cannot be made.
    static std::unique_ptr<OffscreenImage> create(int width, int height);
    ~OffscreenImage();
    OffscreenImage(const OffscreenImage&) = delete;
    OffscreenImage& operator=(const OffscreenImage&) = delete;

    VectorCanvas& canvas();
    int width() const;
    int height() const;
    /// The pixel at (x, y) as straight (not premultiplied) 0xAARRGGBB; 0 outside the image.
    uint32_t pixel(int x, int y) const;
    /// Every pixel, row by row from the top, as straight 0xAARRGGBB.
    std::vector<uint32_t> pixels() const;
    /// Writes the image as a PNG file; false when it could not be written.
    bool writePng(const std::string& path) const;

    struct Impl;

private:
    explicit OffscreenImage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
