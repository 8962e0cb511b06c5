#pragma once
// The raster drawing context the raster frame, the update panel and the report button draw
// through: a graphics on a 32-bit image shaped like the GDI+ flat API, so that the documented
// calls and constants are transcribed as written and a Windows build can put GDI+ itself under
// the same drawing code. Coordinates are pixels (x to the right, y downwards) before the world
// transform; angles are GDI+ degrees, clockwise on screen from the positive x axis; colours are
// 32-bit ARGB 0xAARRGGBB with straight alpha.
//
// Every call returns a GDI+ status; a graphics also keeps the last failing one in `lastStatus()`
// and goes on drawing, so a failure never aborts a frame.
//
// Pixel centres lie at half-integer coordinates (GDI+'s half pixel offset mode): a rectangle with
// whole-pixel edges fills whole pixels, with smoothing on or off.
//
// Thread: a bitmap, its graphics, fonts and cached bitmaps belong to the thread that made them
// (the editor thread for a window's back buffer); none of them may be used from two threads.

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

/// A straight-alpha colour 0xAARRGGBB.
using Argb = uint32_t;

/// GDI+ status values (`Status`); 0 is success.
enum RasterStatus : int32_t {
    kStatusOk = 0,
    kStatusGenericError = 1,
    kStatusInvalidParameter = 2,
    kStatusOutOfMemory = 3,
    kStatusObjectBusy = 4,
    kStatusInsufficientBuffer = 5,
    kStatusNotImplemented = 6,
    kStatusWin32Error = 7,
    kStatusWrongState = 8,
    kStatusAborted = 9,
    kStatusFileNotFound = 10,
    kStatusValueOverflow = 11,
    kStatusAccessDenied = 12,
    kStatusUnknownImageFormat = 13,
    kStatusFontFamilyNotFound = 14,
    kStatusFontStyleNotFound = 15,
    kStatusNotTrueTypeFont = 16,
};

struct RasterPointF {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const RasterPointF&) const = default;
};

/// A rectangle (x, y, width, height), the way GDI+ and the layouts write them.
struct RasterRectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// A whole-pixel rectangle (x, y, width, height).
struct RasterRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// A 3 × 2 affine matrix (GDI+ `Matrix` elements m11 m12 m21 m22 dx dy): a point maps to
/// (x m11 + y m21 + dx, x m12 + y m22 + dy). The operations prepend, as GDI+'s default order does:
/// the new step applies to points before the existing ones.
struct RasterMatrix {
    float m11 = 1.0f;
    float m12 = 0.0f;
    float m21 = 0.0f;
    float m22 = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    /// This matrix applied after `first` (`first` prepended).
    RasterMatrix& prepend(const RasterMatrix& first) {
        const RasterMatrix m = *this;
        m11 = first.m11 * m.m11 + first.m12 * m.m21;
        m12 = first.m11 * m.m12 + first.m12 * m.m22;
        m21 = first.m21 * m.m11 + first.m22 * m.m21;
        m22 = first.m21 * m.m12 + first.m22 * m.m22;
        dx = first.dx * m.m11 + first.dy * m.m21 + m.dx;
        dy = first.dx * m.m12 + first.dy * m.m22 + m.dy;
        return *this;
    }
    RasterMatrix& translate(float x, float y) { return prepend(RasterMatrix{1, 0, 0, 1, x, y}); }
    RasterMatrix& scale(float sx, float sy) { return prepend(RasterMatrix{sx, 0, 0, sy, 0, 0}); }
    /// Clockwise on screen by the angle in degrees.
    RasterMatrix& rotate(float degrees) {
        const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        const auto c = static_cast<float>(std::cos(radians));
        const auto s = static_cast<float>(std::sin(radians));
        return prepend(RasterMatrix{c, s, -s, c, 0, 0});
    }
    RasterPointF apply(RasterPointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
    /// True when the 2 × 2 part is within `tolerance` of the identity (dx, dy may be anything).
    bool isTranslation(float tolerance) const {
        return std::fabs(m11 - 1.0f) <= tolerance && std::fabs(m12) <= tolerance && std::fabs(m21) <= tolerance &&
               std::fabs(m22 - 1.0f) <= tolerance;
    }
    bool operator==(const RasterMatrix&) const = default;
};

/// GDI+ `BrushType`.
enum RasterBrushType : int32_t {
    kBrushTypeSolidColor = 0,
    kBrushTypeLinearGradient = 4,
};

/// GDI+ `WrapMode` of a gradient outside its two points.
enum RasterWrapMode : int32_t {
    kWrapModeTile = 0,
    kWrapModeTileFlipX = 1,
    kWrapModeTileFlipY = 2,
    kWrapModeTileFlipXY = 3,
    kWrapModeClamp = 4,
};

/// Most colours a preset blend holds.
inline constexpr int kMaxBlendColours = 12;

/// One colour of a preset blend at its position 0..1 between the gradient's two points.
struct RasterBlendStop {
    Argb colour = 0;
    float position = 0.0f;
    bool operator==(const RasterBlendStop&) const = default;
};

/// A brush: a solid colour (`GdipCreateSolidFill`) or a linear gradient between two points
/// (`GdipCreateLineBrush`), optionally with a preset blend (`GdipSetLinePresetBlend`). Plain
/// data: copying it is `GdipCloneBrush`.
struct RasterBrush {
    RasterBrushType type = kBrushTypeSolidColor;
    Argb colour = 0xFF000000;  ///< solid colour; for a gradient, the colour at point1
    RasterPointF point1;
    RasterPointF point2;
    Argb colour2 = 0xFF000000;  ///< gradient: the colour at point2
    RasterWrapMode wrap = kWrapModeTile;
    std::array<RasterBlendStop, kMaxBlendColours> blend{};
    int blendCount = 0;  ///< 0: the two colours; else the preset blend replaces them

    static RasterBrush solid(Argb colour) {
        RasterBrush brush;
        brush.colour = colour;
        return brush;
    }
    static RasterBrush linear(RasterPointF from, RasterPointF to, Argb fromColour, Argb toColour,
                              RasterWrapMode wrap = kWrapModeTile) {
        RasterBrush brush;
        brush.type = kBrushTypeLinearGradient;
        brush.point1 = from;
        brush.point2 = to;
        brush.colour = fromColour;
        brush.colour2 = toColour;
        brush.wrap = wrap;
        return brush;
    }
    /// Sets the preset blend (2..kMaxBlendColours stops, the first at 0 and the last at 1, as GDI+
    /// wants); kStatusInvalidParameter otherwise, and nothing changes.
    RasterStatus setPresetBlend(std::span<const RasterBlendStop> stops) {
        if (stops.size() < 2 || stops.size() > static_cast<size_t>(kMaxBlendColours) ||
            stops.front().position != 0.0f || stops.back().position != 1.0f) {
            return kStatusInvalidParameter;
        }
        blendCount = 0;
        for (const RasterBlendStop& stop : stops) blend[static_cast<size_t>(blendCount++)] = stop;
        return kStatusOk;
    }
    RasterStatus setPresetBlend(std::initializer_list<RasterBlendStop> stops) {
        return setPresetBlend(std::span<const RasterBlendStop>(stops.begin(), stops.size()));
    }
    bool operator==(const RasterBrush&) const = default;
};

/// A pen: a colour and a width in pixels (`GdipCreatePen1` with unit pixel), flat caps and mitred
/// joins as GDI+ draws by default.
struct RasterPen {
    Argb colour = 0xFF000000;
    float width = 1.0f;
};

/// GDI+ `SmoothingMode`: default, high speed and none draw without anti-aliasing; high quality and
/// anti-alias with it.
enum RasterSmoothingMode : int32_t {
    kSmoothingModeDefault = 0,
    kSmoothingModeHighSpeed = 1,
    kSmoothingModeHighQuality = 2,
    kSmoothingModeNone = 3,
    kSmoothingModeAntiAlias = 4,
};

/// GDI+ `TextRenderingHint`.
enum RasterTextHint : int32_t {
    kTextHintSystemDefault = 0,
    kTextHintSingleBitPerPixelGridFit = 1,
    kTextHintSingleBitPerPixel = 2,
    kTextHintAntiAliasGridFit = 3,
    kTextHintAntiAlias = 4,
    kTextHintClearTypeGridFit = 5,
};

/// GDI+ `FillMode` of polygons.
enum RasterFillMode : int32_t {
    kFillModeAlternate = 0,
    kFillModeWinding = 1,
};

/// GDI+ `StringAlignment`, horizontal and vertical (line) alike.
enum RasterStringAlignment : int32_t {
    kStringAlignmentNear = 0,
    kStringAlignmentCenter = 1,
    kStringAlignmentFar = 2,
};

/// GDI+ `StringFormatFlags` the drawing honours.
enum RasterStringFormatFlags : int32_t {
    kStringFormatFlagsNoWrap = 0x1000,
    kStringFormatFlagsLineLimit = 0x2000,
    kStringFormatFlagsNoClip = 0x4000,
};

/// A string format (`GdipCreateStringFormat`): alignments and flags. Plain data.
struct RasterStringFormat {
    RasterStringAlignment align = kStringAlignmentNear;
    RasterStringAlignment lineAlign = kStringAlignmentNear;
    int32_t flags = 0;
    bool operator==(const RasterStringFormat&) const = default;
};

/// GDI+ `FontStyle` values the editor uses.
enum RasterFontStyle : int32_t {
    kFontStyleRegular = 0,
    kFontStyleBold = 1,
};

/// GDI+ `Unit` values fonts are made in: pixels, or points at 96 pixels per inch.
enum RasterUnit : int32_t {
    kUnitPixel = 2,
    kUnitPoint = 3,
};

/// A font (`GdipCreateFont`), identified by what it is: family, size, style and unit. Two fonts
/// made alike draw alike, whichever frame made them.
class RasterFont {
public:
    virtual ~RasterFont() = default;
    /// The family the font was made in (the generic sans-serif family's name after a fallback).
    virtual const std::string& family() const = 0;
    virtual float size() const = 0;          ///< in its unit
    virtual int32_t style() const = 0;       ///< RasterFontStyle
    virtual int32_t unit() const = 0;        ///< RasterUnit
    /// The size in pixels (points at 96 per inch).
    float sizePx() const { return unit() == kUnitPoint ? size() * 96.0f / 72.0f : size(); }
};

/// What `makeFont` returns: the font (null when none could be made) and the status of its making.
struct FontHandle {
    std::unique_ptr<RasterFont> font;
    int32_t status = kStatusOk;
    explicit operator bool() const { return font != nullptr; }
};

/// The name of the generic sans-serif family (`GdipGetGenericFontFamilySansSerif`): the editor's
/// sans-serif family list.
const std::string& genericSansSerifFamily();

/// Whether a family of exactly this name is installed (`GdipCreateFontFamilyFromName` succeeds).
bool fontFamilyExists(std::string_view family);

/// Largest font size in pixels the font routine makes; a larger one is a caller's mistake.
inline constexpr float kMaxFontPx = 500.0f;

/// Whether the font routine takes a request: style regular or bold, unit pixels or points, and a
/// finite positive size of at most kMaxFontPx pixels.
inline bool fontRequestValid(float size, int32_t style, int32_t unit) {
    const bool styleKnown = style == kFontStyleRegular || style == kFontStyleBold;
    const bool unitKnown = unit == kUnitPixel || unit == kUnitPoint;
    const float px = unit == kUnitPoint ? size * 96.0f / 72.0f : size;
    return styleKnown && unitKnown && std::isfinite(size) && size > 0.0f && px <= kMaxFontPx;
}

/// The font routine: the named family, or the generic sans-serif family when the name is not
/// installed (or the font cannot be made in it); style regular or bold, unit pixels or points.
/// A size that is not finite and positive, or another style or unit, makes no font and returns
/// kStatusInvalidParameter. Any thread (the font belongs to it).
FontHandle makeFont(std::string_view family, float size, int32_t style, int32_t unit);

class RasterBitmap;

/// A bitmap prepared for fast drawing onto one graphics (`GdipCreateCachedBitmap`).
class RasterCachedBitmap {
public:
    virtual ~RasterCachedBitmap() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

/// A graphics drawing into a 32-bit image (`GdipGetImageGraphicsContext`).
class RasterContext {
public:
    virtual ~RasterContext() = default;

    /// The last non-zero status of any call on this graphics, 0 while none failed.
    int32_t lastStatus() const { return lastStatus_; }
    void clearLastStatus() { lastStatus_ = kStatusOk; }

    virtual int width() const = 0;
    virtual int height() const = 0;

    /// Replaces every pixel inside the clip with the colour (`GdipGraphicsClear`).
    virtual RasterStatus clear(Argb colour) = 0;

    virtual RasterStatus setSmoothingMode(RasterSmoothingMode mode) = 0;
    virtual RasterSmoothingMode smoothingMode() const = 0;
    virtual RasterStatus setTextRenderingHint(RasterTextHint hint) = 0;
    virtual RasterTextHint textRenderingHint() const = 0;
    /// Gamma of anti-aliased text, 0..12 (GDI+ default 4); other values are rejected.
    virtual RasterStatus setTextContrast(uint32_t contrast) = 0;
    virtual uint32_t textContrast() const = 0;

    /// Replaces the clip by the union of the rectangles (`GdipCreateRegionHrgn` +
    /// `GdipSetClipRegion`), given in device pixels. An empty list clips everything away.
    virtual RasterStatus setClipRegion(std::span<const RasterRect> rects) = 0;
    /// Replaces the clip by one rectangle in world coordinates.
    virtual RasterStatus setClipRect(const RasterRectF& rect) = 0;
    virtual RasterStatus resetClip() = 0;
    /// Whether any part of the rectangle (world coordinates) lies inside the clip and the image
    /// (`GdipIsVisibleRect`).
    virtual bool isVisibleRect(const RasterRectF& rect) = 0;

    virtual RasterStatus setWorldTransform(const RasterMatrix& matrix) = 0;
    virtual RasterMatrix worldTransform() const = 0;
    virtual RasterStatus resetWorldTransform() = 0;
    /// Prepends a translation, a rotation (degrees, clockwise) or a scale to the world transform.
    RasterStatus translateTransform(float dx, float dy) {
        return setWorldTransform(RasterMatrix(worldTransform()).translate(dx, dy));
    }
    RasterStatus rotateTransform(float degrees) {
        return setWorldTransform(RasterMatrix(worldTransform()).rotate(degrees));
    }
    RasterStatus scaleTransform(float sx, float sy) {
        return setWorldTransform(RasterMatrix(worldTransform()).scale(sx, sy));
    }

    virtual RasterStatus fillRectangle(const RasterBrush& brush, const RasterRectF& rect) = 0;
    virtual RasterStatus drawRectangle(const RasterPen& pen, const RasterRectF& rect) = 0;
    RasterStatus fillRectangle(const RasterBrush& brush, float x, float y, float w, float h) {
        return fillRectangle(brush, RasterRectF{x, y, w, h});
    }
    RasterStatus drawRectangle(const RasterPen& pen, float x, float y, float w, float h) {
        return drawRectangle(pen, RasterRectF{x, y, w, h});
    }
    /// The ellipse inscribed in the rectangle.
    virtual RasterStatus fillEllipse(const RasterBrush& brush, const RasterRectF& bounds) = 0;
    virtual RasterStatus drawEllipse(const RasterPen& pen, const RasterRectF& bounds) = 0;
    RasterStatus fillEllipse(const RasterBrush& brush, float x, float y, float w, float h) {
        return fillEllipse(brush, RasterRectF{x, y, w, h});
    }
    RasterStatus drawEllipse(const RasterPen& pen, float x, float y, float w, float h) {
        return drawEllipse(pen, RasterRectF{x, y, w, h});
    }
    /// A part of the ellipse inscribed in the rectangle, from startDegrees sweeping sweepDegrees
    /// (both GDI+ degrees: clockwise from +x; a negative sweep runs counter-clockwise).
    virtual RasterStatus drawArc(const RasterPen& pen, const RasterRectF& bounds, float startDegrees,
                                 float sweepDegrees) = 0;
    virtual RasterStatus drawLine(const RasterPen& pen, RasterPointF from, RasterPointF to) = 0;
    RasterStatus drawLine(const RasterPen& pen, float x1, float y1, float x2, float y2) {
        return drawLine(pen, RasterPointF{x1, y1}, RasterPointF{x2, y2});
    }
    /// Connected lines through the points (at least 2; `GdipDrawLines`).
    virtual RasterStatus drawLines(const RasterPen& pen, std::span<const RasterPointF> points) = 0;
    /// A closed polygon (at least 3 points for a fill, 2 for an outline).
    virtual RasterStatus fillPolygon(const RasterBrush& brush, std::span<const RasterPointF> points,
                                     RasterFillMode mode = kFillModeAlternate) = 0;
    virtual RasterStatus drawPolygon(const RasterPen& pen, std::span<const RasterPointF> points) = 0;

    /// Draws UTF-8 text (`GdipDrawString`). With a layout rectangle of width and height 0 the text
    /// is placed about the point (x, y) by the format's alignments (near: starting there) and
    /// neither wraps nor clips; otherwise it is placed in the rectangle by the
    /// format's alignments, wraps at word breaks unless the format says NoWrap, and is clipped to
    /// the rectangle unless it says NoClip. Empty text draws nothing.
    virtual RasterStatus drawString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                                    const RasterStringFormat* format, const RasterBrush& brush) = 0;
    /// The bounding box the text would take (`GdipMeasureString`) at the layout's origin (or in
    /// the layout rectangle when it has a size).
    virtual RasterStatus measureString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                                       const RasterStringFormat* format, RasterRectF& bounds) = 0;

    /// Draws the whole bitmap scaled into the rectangle (`GdipDrawImageRectI`), under the world
    /// transform and clip.
    virtual RasterStatus drawImage(const RasterBitmap& bitmap, const RasterRect& dest) = 0;
    /// A cached copy of the bitmap for this graphics (`GdipCreateCachedBitmap`), or null with the
    /// status recorded.
    virtual std::unique_ptr<RasterCachedBitmap> createCachedBitmap(const RasterBitmap& bitmap) = 0;
    /// Draws a cached bitmap 1:1 with its top-left at (x, y) (`GdipDrawCachedBitmap`), under the
    /// clip. The world transform must be a translation at most (which applies); otherwise
    /// kStatusWrongState and nothing is drawn.
    virtual RasterStatus drawCachedBitmap(const RasterCachedBitmap& cached, int x, int y) = 0;

protected:
    /// Records a failing status and hands it back.
    RasterStatus record(RasterStatus status) {
        if (status != kStatusOk) lastStatus_ = status;
        return status;
    }

private:
    int32_t lastStatus_ = kStatusOk;
};

/// A 32 bpp premultiplied ARGB image in memory with a graphics on it
/// (`GdipCreateBitmapFromScan0`): back buffers, text bitmaps, off-screen frames. Starts
/// transparent.
class RasterBitmap {
public:
    /// A width × height bitmap (1..8192 each way), or null when the size is out of range or the
    /// memory cannot be had.
    static std::unique_ptr<RasterBitmap> create(int width, int height);
    ~RasterBitmap();
    RasterBitmap(const RasterBitmap&) = delete;
    RasterBitmap& operator=(const RasterBitmap&) = delete;

    /// The graphics on this bitmap; one per bitmap, kept with it.
    RasterContext& graphics();
    int width() const;
    int height() const;
    /// The pixel at (x, y) as straight 0xAARRGGBB; 0 outside the image.
    uint32_t pixel(int x, int y) const;
    /// Every pixel, row by row from the top, as straight 0xAARRGGBB.
    std::vector<uint32_t> pixels() const;
    /// Writes the image as a PNG file; false when it could not be written.
    bool writePng(const std::string& path) const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    explicit RasterBitmap(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
