/*
 * Draws shapes, text and bitmaps in the manner of GDI+ into an image surface through Cairo. A
 * shape method checks its arguments, builds a fresh path in user coordinates and hands it to
 * fillCurrentPath or strokeCurrentPath, which use the path up. Text goes through layOutText and
 * placeText, shared by drawing and measuring so that both find the same position. transform_
 * mirrors the matrix of cr_, and clip_ with clipped_ mirrors its clip as device boxes for
 * visibility tests, so code that changes one side must change the other.
 */
#include "platform/linux/cairo_raster_context.h"

#include <algorithm>
#include <cmath>

#include "platform/linux/cairo_raster_bitmap.h"
#include "platform/linux/gradient_tiles.h"
#include "platform/linux/raster_text.h"

namespace platform::linux_impl {

namespace {

constexpr double kPi = 3.14159265358979323846;


// deviceBox converts coordinates to int, which C++ leaves undefined for NaN and infinity, so its
// callers test with finiteRect first.
bool finite(float v) { return std::isfinite(v); }
bool finiteRect(const RasterRectF& r) { return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height); }

cairo_matrix_t cairoMatrix(const RasterMatrix& m) {
    cairo_matrix_t out;
    // Cairo then computes x' = m11*x + m21*y + dx and y' = m12*x + m22*y + dy.
    cairo_matrix_init(&out, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    return out;
}

// The whole-pixel box of a rectangle after the transform.
RasterRect deviceBox(const RasterMatrix& m, const RasterRectF& r) {
    // All four corners are needed, because a rotation or mirroring can make any of them the
    // leftmost or topmost.
    const RasterPointF corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                                     m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height})};
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const RasterPointF& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    // Rounds outwards so that a partly covered pixel counts: left 1.25 and right 3.5 give x0 1 and
    // width 4 - 1 = 3.
    const int x0 = static_cast<int>(std::floor(left));
    const int y0 = static_cast<int>(std::floor(top));
    return RasterRect{x0, y0, static_cast<int>(std::ceil(right)) - x0, static_cast<int>(std::ceil(bottom)) - y0};
}

// Whether two rectangles share an area; a rectangle of no size shares one when it lies inside.
bool overlaps(const RasterRect& a, const RasterRect& b) {
    // Right and bottom edges are exclusive. A zero width in a counts as 1: at x 10 it meets a b
    // from 5 to 15, at x 15 it does not. Only a is widened this way, so the order of the arguments
    // matters.
    return a.x < b.x + b.width && b.x < a.x + std::max(a.width, 1) && a.y < b.y + b.height &&
           b.y < a.y + std::max(a.height, 1);
}

// The parameter angle on an ellipse of radii (rx, ry) of the point the ray at `degrees` meets:
// GDI+ measures arc angles on the ellipse, not on its circle.
double ellipseAngle(double degrees, double rx, double ry) {
    // A point of the ellipse is (rx cos t, ry sin t), and solving its ray's angle for t gives this
    // atan2. With rx 2 and ry 1, a ray at 45 degrees has t of about 63.4 degrees. The result lies
    // between -pi and pi, so drawArc has to put whole turns back.
    const double radians = degrees * kPi / 180.0;
    return std::atan2(rx * std::sin(radians), ry * std::cos(radians));
}

}  // namespace

// The reference taken here keeps the surface alive for the context even after RasterBitmap::Impl
// has given up its own. No antialiasing, flat caps and mitred joins are what GDI+ starts with.
CairoRasterContext::CairoRasterContext(cairo_surface_t* surface)
    : surface_(cairo_surface_reference(surface)),
      cr_(cairo_create(surface)),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

CairoRasterContext::~CairoRasterContext() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

RasterStatus CairoRasterContext::clear(Argb colour) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // SOURCE replaces the pixels, alpha included, where the default operator would blend a
    // translucent colour over them. The clip still applies, and cairo_restore brings back the
    // former operator and source.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    // Cairo takes straight components from 0 to 1: 0x80FF0000 gives red 1.0 and alpha 128 / 255,
    // about 0.5.
    cairo_set_source_rgba(cr_, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                          (colour & 0xFF) / 255.0, (colour >> 24) / 255.0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return record(kStatusOk);
}

RasterStatus CairoRasterContext::setSmoothingMode(RasterSmoothingMode mode) {
    // One value past kSmoothingModeAntiAlias is accepted too and smooths, through the >= below. A
    // refused mode leaves smoothing_ and cr_ as they were.
    if (mode < kSmoothingModeDefault || mode > kSmoothingModeAntiAlias + 1) {
        return record(kStatusInvalidParameter);
    }
    smoothing_ = mode;
    const bool smooth = mode == kSmoothingModeHighQuality || mode >= kSmoothingModeAntiAlias;
    cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return kStatusOk;
}

RasterStatus CairoRasterContext::setTextRenderingHint(RasterTextHint hint) {
    if (hint < kTextHintSystemDefault || hint > kTextHintClearTypeGridFit) return record(kStatusInvalidParameter);
    hint_ = hint;
    return kStatusOk;
}

RasterStatus CairoRasterContext::setTextContrast(uint32_t contrast) {
    if (contrast > 12) return record(kStatusInvalidParameter);
    contrast_ = contrast;
    return kStatusOk;
}

// Clips to the union of the rectangles, which are in device pixels: the world transform is lifted
// while they are added and put back afterwards. A list with nothing but empty rectangles hides
// everything; resetClip is the way to remove the clip.
RasterStatus CairoRasterContext::setClipRegion(std::span<const RasterRect> rects) {
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    clip_.clear();
    for (const RasterRect& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
        clip_.push_back(r);
    }
    cairo_clip(cr_);  // an empty path clips everything away
    const cairo_matrix_t m = cairoMatrix(transform_);
    cairo_set_matrix(cr_, &m);
    // Tells an empty clip_ that hides everything from having no clip at all.
    clipped_ = true;
    return kStatusOk;
}

// Unlike in setClipRegion, the rectangle is in user coordinates and goes through the current
// transform. It replaces the former clip and does not narrow it.
RasterStatus CairoRasterContext::setClipRect(const RasterRectF& rect) {
    if (!finiteRect(rect)) return record(kStatusInvalidParameter);
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr_);
    // Under a rotation this box is larger than the real clip, so isVisibleRect can say yes to
    // something Cairo then cuts away.
    clip_.assign(1, deviceBox(transform_, rect));
    clipped_ = true;
    return kStatusOk;
}

RasterStatus CairoRasterContext::resetClip() {
    cairo_reset_clip(cr_);
    clip_.clear();
    clipped_ = false;
    return kStatusOk;
}

bool CairoRasterContext::isVisibleRect(const RasterRectF& rect) {
    if (!finiteRect(rect)) {
        record(kStatusInvalidParameter);
        return false;
    }
    const RasterRect box = deviceBox(transform_, rect);
    // The image's own bounds count even without a clip.
    if (!overlaps(box, RasterRect{0, 0, width_, height_})) return false;
    if (!clipped_) return true;
    return std::any_of(clip_.begin(), clip_.end(), [&](const RasterRect& c) { return overlaps(box, c); });
}

RasterStatus CairoRasterContext::setWorldTransform(const RasterMatrix& matrix) {
    const float elements[6] = {matrix.m11, matrix.m12, matrix.m21, matrix.m22, matrix.dx, matrix.dy};
    if (!std::all_of(std::begin(elements), std::end(elements), finite)) return record(kStatusInvalidParameter);
    cairo_matrix_t m = cairoMatrix(matrix);
    // cairo_matrix_invert overwrites m, which is why m is built again below. Giving Cairo a matrix
    // without an inverse, such as a scale of 0, would put cr_ into an error state for good and
    // stop all later drawing, so the former transform stays in force instead.
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return record(kStatusInvalidParameter);
    transform_ = matrix;
    m = cairoMatrix(matrix);
    cairo_set_matrix(cr_, &m);
    return kStatusOk;
}

RasterStatus CairoRasterContext::resetWorldTransform() { return setWorldTransform(RasterMatrix{}); }

RasterStatus CairoRasterContext::setSource(const RasterBrush& brush) {
    cairo_pattern_t* pattern = createBrushPattern(brush);
    // Not recorded here; fillCurrentPath and drawString record the status they get back.
    if (pattern == nullptr) return kStatusInvalidParameter;
    // cairo_set_source takes a reference of its own, so this one can be given up at once.
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    return kStatusOk;
}

// The device pixels a rectangle of device coordinates touches, inside the image.
RasterRect CairoRasterContext::devicePixels(double x1, double y1, double x2, double y2) const {
    // In an image 100 wide, -3.5 to 4.2 becomes left 0 and width 5. A span from 120 to 130 gives
    // left 120 and right 100, and the negative difference becomes width 0.
    const int left = std::max(0, static_cast<int>(std::floor(x1)));
    const int top = std::max(0, static_cast<int>(std::floor(y1)));
    const int right = std::min(width_, static_cast<int>(std::ceil(x2)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(y2)));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Leaves no path behind whichever way it ends: cairo_fill clears it, and the failure branch does
// so by hand. When fillThroughTile returns false the path must be intact, as the pattern fill
// still needs it.
RasterStatus CairoRasterContext::fillCurrentPath(const RasterBrush& brush) {
    if (brush.type == kBrushTypeLinearGradient && fillThroughTile(brush)) return kStatusOk;
    const RasterStatus status = setSource(brush);
    if (status != kStatusOk) {
        cairo_new_path(cr_);
        return record(status);
    }
    cairo_fill(cr_);
    return kStatusOk;
}

// Fills the current path from an image of the gradient supplied by gradientTiles_. True means the
// path is dealt with; on false the path is still there and the matrix is back, so the caller can
// fill with the Cairo pattern.
bool CairoRasterContext::fillThroughTile(const RasterBrush& brush) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // Paths and clips are held in device coordinates: their extents under the identity are pixels.
    cairo_identity_matrix(cr_);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_fill_extents(cr_, &x1, &y1, &x2, &y2);
    const RasterRect needed = devicePixels(x1, y1, x2, y2);
    // cairo_fill_extents takes no account of the clip, so the clip's pixels are worked out
    // separately.
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    const RasterRect clip = devicePixels(x1, y1, x2, y2);
    int left = 0;
    int top = 0;
    cairo_surface_t* tile = needed.width > 0 && needed.height > 0
                                ? gradientTiles_.tileFor(brush, matrix, needed, clip, left, top)
                                : nullptr;
    if (tile != nullptr) {
        // The matrix is still the identity, so tile pixels fall on image pixels one to one, and
        // the nearest filter copies them without mixing neighbours.
        cairo_set_source_surface(cr_, tile, left, top);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_fill(cr_);
    }
    // Every route passes here before returning, since the matrix of cr_ has to equal transform_
    // again.
    cairo_set_matrix(cr_, &matrix);
    if (tile == nullptr && needed.width <= 0) {
        cairo_new_path(cr_);  // nothing of it inside the image
        return true;
    }
    return tile != nullptr;
}

RasterStatus CairoRasterContext::strokeCurrentPath(const RasterPen& pen) {
    if (!finite(pen.width) || pen.width < 0.0f) {
        cairo_new_path(cr_);
        return record(kStatusInvalidParameter);
    }
    const Argb c = pen.colour;
    cairo_set_source_rgba(cr_, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
    // A pen thinner than a pixel still draws a one-pixel line, as GDI+ does.
    double width = pen.width;
    // Measures the pen in device pixels. At a scale of 0.5 a width of 1 becomes (0.5, 0.5), whose
    // length of about 0.71 is below 1. One device pixel is then 2 user units, so the width becomes
    // 2 and covers one pixel.
    double ux = width, uy = width;
    cairo_user_to_device_distance(cr_, &ux, &uy);
    if (std::hypot(ux, uy) < 1.0 && width > 0.0) {
        double dx = 1.0, dy = 0.0;
        cairo_device_to_user_distance(cr_, &dx, &dy);
        width = std::max(width, std::hypot(dx, dy));
    }
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
    return kStatusOk;
}

RasterStatus CairoRasterContext::fillRectangle(const RasterBrush& brush, const RasterRectF& rect) {
    if (!finiteRect(rect)) return record(kStatusInvalidParameter);
    if (rect.width <= 0.0f || rect.height <= 0.0f) return kStatusOk;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    return fillCurrentPath(brush);
}

RasterStatus CairoRasterContext::drawRectangle(const RasterPen& pen, const RasterRectF& rect) {
    // A rectangle without width or height is not turned away as in fillRectangle, because its
    // outline can still show as a line.
    if (!finiteRect(rect)) return record(kStatusInvalidParameter);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    return strokeCurrentPath(pen);
}

namespace {

// Scales a unit circle to the bounds: (10, 20) with size 40 by 20 gives centre (30, 30) and radii
// 20 and 10. Both sizes must be above zero, as Cairo cannot work with a scale of 0; the callers
// test this. A former path is dropped.
void appendEllipse(cairo_t* cr, const RasterRectF& b) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y + b.height / 2.0);
    cairo_scale(cr, b.width / 2.0, b.height / 2.0);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
    // The path survives this, as Cairo does not keep it in the saved state. The scale has to go
    // before stroking, or the pen would be stretched with the circle.
    cairo_restore(cr);
    cairo_close_path(cr);
}

}  // namespace

RasterStatus CairoRasterContext::fillEllipse(const RasterBrush& brush, const RasterRectF& bounds) {
    if (!finiteRect(bounds)) return record(kStatusInvalidParameter);
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) return kStatusOk;
    appendEllipse(cr_, bounds);
    return fillCurrentPath(brush);
}

RasterStatus CairoRasterContext::drawEllipse(const RasterPen& pen, const RasterRectF& bounds) {
    if (!finiteRect(bounds)) return record(kStatusInvalidParameter);
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) return kStatusOk;
    appendEllipse(cr_, bounds);
    return strokeCurrentPath(pen);
}

RasterStatus CairoRasterContext::drawArc(const RasterPen& pen, const RasterRectF& bounds, float startDegrees,
                                         float sweepDegrees) {
    if (!finiteRect(bounds) || !finite(startDegrees) || !finite(sweepDegrees)) {
        return record(kStatusInvalidParameter);
    }
    // A zero sweep must leave here: start and end would be equal, and the second loop below would
    // make a whole turn of it.
    if (bounds.width <= 0.0f || bounds.height <= 0.0f || sweepDegrees == 0.0f) return kStatusOk;
    // Once reduced by atan2, the angles could not tell a full turn from none.
    if (std::fabs(sweepDegrees) >= 360.0f) return drawEllipse(pen, bounds);
    const double rx = bounds.width / 2.0;
    const double ry = bounds.height / 2.0;
    const double start = ellipseAngle(startDegrees, rx, ry);
    // On a circle, start 90 and sweep 180 give start pi/2 but end -pi/2; adding 2 pi makes the end
    // 3 pi/2, half a turn further on.
    double end = ellipseAngle(static_cast<double>(startDegrees) + sweepDegrees, rx, ry);
    // The parameter sweep runs the same way and less than a whole turn, as the sweep itself does.
    if (sweepDegrees > 0.0f) {
        while (end <= start) end += 2.0 * kPi;
    } else {
        while (end >= start) end -= 2.0 * kPi;
    }
    cairo_new_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, bounds.x + rx, bounds.y + ry);
    cairo_scale(cr_, rx, ry);
    if (sweepDegrees > 0.0f) {
        cairo_arc(cr_, 0.0, 0.0, 1.0, start, end);
    } else {
        cairo_arc_negative(cr_, 0.0, 0.0, 1.0, start, end);
    }
    cairo_restore(cr_);
    return strokeCurrentPath(pen);
}

RasterStatus CairoRasterContext::drawLine(const RasterPen& pen, RasterPointF from, RasterPointF to) {
    if (!finite(from.x) || !finite(from.y) || !finite(to.x) || !finite(to.y)) return record(kStatusInvalidParameter);
    cairo_new_path(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    return strokeCurrentPath(pen);
}

// Replaces the current path. points[0] is read without a test, so callers must refuse an empty
// span first.
void CairoRasterContext::appendPolygon(std::span<const RasterPointF> points, bool close) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    if (close) cairo_close_path(cr_);
}

namespace {

// True for an empty span, so the callers' size tests are needed as well.
bool finitePoints(std::span<const RasterPointF> points) {
    return std::all_of(points.begin(), points.end(), [](RasterPointF p) { return finite(p.x) && finite(p.y); });
}

}  // namespace

RasterStatus CairoRasterContext::drawLines(const RasterPen& pen, std::span<const RasterPointF> points) {
    if (points.size() < 2 || !finitePoints(points)) return record(kStatusInvalidParameter);
    appendPolygon(points, false);
    return strokeCurrentPath(pen);
}

RasterStatus CairoRasterContext::fillPolygon(const RasterBrush& brush, std::span<const RasterPointF> points,
                                             RasterFillMode mode) {
    if (points.size() < 3 || !finitePoints(points)) return record(kStatusInvalidParameter);
    appendPolygon(points, true);
    // In a five-pointed star drawn with one line, winding fills the middle and even-odd leaves it
    // empty.
    cairo_set_fill_rule(cr_, mode == kFillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    const RasterStatus status = fillCurrentPath(brush);
    // cairo_clip follows this rule too: left at even-odd, rectangles that overlap in setClipRegion
    // would cancel out where they meet.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    return status;
}

RasterStatus CairoRasterContext::drawPolygon(const RasterPen& pen, std::span<const RasterPointF> points) {
    // Two points are enough: the closed outline runs there and back along one line.
    if (points.size() < 2 || !finitePoints(points)) return record(kStatusInvalidParameter);
    appendPolygon(points, true);
    return strokeCurrentPath(pen);
}

namespace {

// The layout carries a reference that drawString and measureString give up with g_object_unref.
// logical is in Pango units, PANGO_SCALE of them to one unit of x and y.
struct PlacedText {
    PangoLayout* layout = nullptr;
    double x = 0.0;  // where the layout's origin goes
    double y = 0.0;
    PangoRectangle logical{};
};

// Lays the text out and places it per GDI+: at the point, or aligned in the layout rectangle.
PlacedText placeText(cairo_t* cr, std::string_view utf8, const PangoRasterFont& font, const RasterRectF& layout,
                     const RasterStringFormat* format, RasterTextHint hint) {
    const RasterStringFormat plain;
    const RasterStringFormat& f = format != nullptr ? *format : plain;
    // A rectangle with neither width nor height stands for a point. drawString repeats this test
    // to choose its clip, so the two must agree.
    const bool inRect = layout.width > 0.0f || layout.height > 0.0f;
    const bool wrap = inRect && layout.width > 0.0f && (f.flags & kStringFormatFlagsNoWrap) == 0;
    PlacedText placed;
    // When wrapping, the width and the alignment both go into the layout, so x stays at the
    // rectangle's left edge below.
    placed.layout = RasterTextEngine::forThisThread().layout(cr, utf8, font, hint, wrap ? layout.width : 0.0f,
                                                             f.align);
    if (placed.layout == nullptr) return placed;
    pango_layout_get_extents(placed.layout, nullptr, &placed.logical);
    const double lx = placed.logical.x / static_cast<double>(PANGO_SCALE);
    const double ly = placed.logical.y / static_cast<double>(PANGO_SCALE);
    const double tw = placed.logical.width / static_cast<double>(PANGO_SCALE);
    const double th = placed.logical.height / static_cast<double>(PANGO_SCALE);
    placed.x = layout.x;
    placed.y = layout.y - ly;
    if (!inRect) {
        // At a point, the alignments place the text about it.
        placed.x -= lx;
        // For a point at x 100, text 40 wide starts at 80 when centred and at 60 when far.
        if (f.align == kStringAlignmentCenter) placed.x -= tw / 2.0;
        if (f.align == kStringAlignmentFar) placed.x -= tw;
        if (f.lineAlign == kStringAlignmentCenter) placed.y -= th / 2.0;
        if (f.lineAlign == kStringAlignmentFar) placed.y -= th;
        return placed;
    }
    if (!wrap) {
        placed.x -= lx;
        // In a width of 200, text 40 wide moves right by 80 when centred and by 160 when far. Text
        // wider than the rectangle gets a negative shift and sticks out to the left.
        if (f.align == kStringAlignmentCenter) placed.x += (layout.width - tw) / 2.0;
        if (f.align == kStringAlignmentFar) placed.x += layout.width - tw;
    }
    // Applies with or without wrapping: in a height of 50, text 20 high moves down by 15 or 30.
    if (f.lineAlign == kStringAlignmentCenter) placed.y += (layout.height - th) / 2.0;
    if (f.lineAlign == kStringAlignmentFar) placed.y += layout.height - th;
    return placed;
}

// Checks the arguments and lays the text out; kStatusOk without a layout for empty text.
RasterStatus layOutText(cairo_t* cr, std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                        const RasterStringFormat* format, RasterTextHint hint, PlacedText& placed) {
    if (!finiteRect(layout)) return kStatusInvalidParameter;
    if (utf8.empty()) return kStatusOk;
    const auto* pangoFont = dynamic_cast<const PangoRasterFont*>(&font);
    if (pangoFont == nullptr) return kStatusInvalidParameter;
    placed = placeText(cr, utf8, *pangoFont, layout, format, hint);
    return placed.layout != nullptr ? kStatusOk : kStatusGenericError;
}

}  // namespace

RasterStatus CairoRasterContext::drawString(std::string_view utf8, const RasterFont& font, const RasterRectF& layout,
                                            const RasterStringFormat* format, const RasterBrush& brush) {
    PlacedText placed;
    const RasterStatus laidOut = layOutText(cr_, utf8, font, layout, format, hint_, placed);
    // Also taken for empty text, where the status is ok but there is nothing to draw; no layout
    // has to be released on this route.
    if (laidOut != kStatusOk || placed.layout == nullptr) return record(laidOut);
    cairo_save(cr_);
    const bool inRect = layout.width > 0.0f || layout.height > 0.0f;
    // No format counts as no flags, so the text is then cut at the rectangle.
    const bool clip = inRect && (format == nullptr || (format->flags & kStringFormatFlagsNoClip) == 0);
    if (clip) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, layout.x, layout.y, layout.width, layout.height);
        cairo_clip(cr_);
    }
    RasterStatus status = setSource(brush);
    // A failing brush skips only the drawing, since the saved state and the layout still have to
    // be released below.
    if (status == kStatusOk) {
        cairo_move_to(cr_, placed.x, placed.y);
        pango_cairo_show_layout(cr_, placed.layout);
    }
    // cairo_restore does not bring back the former path, so the point set by cairo_move_to is
    // dropped by hand.
    cairo_new_path(cr_);
    cairo_restore(cr_);
    g_object_unref(placed.layout);
    return record(status);
}

RasterStatus CairoRasterContext::measureString(std::string_view utf8, const RasterFont& font,
                                               const RasterRectF& layout, const RasterStringFormat* format,
                                               RasterRectF& bounds) {
    // Set first, so that a failure or empty text leaves an empty box at the layout's origin.
    bounds = RasterRectF{layout.x, layout.y, 0.0f, 0.0f};
    PlacedText placed;
    const RasterStatus laidOut = layOutText(cr_, utf8, font, layout, format, hint_, placed);
    if (laidOut != kStatusOk || placed.layout == nullptr) return record(laidOut);
    const float scale = 1.0f / PANGO_SCALE;
    // Adding the logical offset undoes its subtraction in placeText: for a point at x 10 and no
    // alignment shift, the box starts at 10.
    bounds = RasterRectF{static_cast<float>(placed.x) + placed.logical.x * scale,
                         static_cast<float>(placed.y) + placed.logical.y * scale, placed.logical.width * scale,
                         placed.logical.height * scale};
    g_object_unref(placed.layout);
    return kStatusOk;
}

RasterStatus CairoRasterContext::drawImage(const RasterBitmap& bitmap, const RasterRect& dest) {
    if (dest.width <= 0 || dest.height <= 0) return kStatusOk;
    cairo_surface_t* source = bitmap.impl().surface;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
    // cairo_paint covers all that the clip lets through, and the padded source has no end, so this
    // clip is what keeps the image inside dest.
    cairo_clip(cr_);
    cairo_translate(cr_, dest.x, dest.y);
    // A bitmap 100 wide drawn into 200 gets a factor of 2. The translation comes first so that
    // dest.x is not scaled as well.
    cairo_scale(cr_, static_cast<double>(dest.width) / bitmap.width(),
                static_cast<double>(dest.height) / bitmap.height());
    cairo_set_source_surface(cr_, source, 0.0, 0.0);
    // Edge pixels keep their colour when scaled instead of fading into the outside.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return kStatusOk;
}

std::unique_ptr<RasterCachedBitmap> CairoRasterContext::createCachedBitmap(const RasterBitmap& bitmap) {
    cairo_surface_t* source = bitmap.impl().surface;
    // Pending drawing has to reach the pixels before the cached bitmap is made from this surface.
    cairo_surface_flush(source);
    return std::make_unique<CairoCachedBitmap>(source);
}

RasterStatus CairoRasterContext::drawCachedBitmap(const RasterCachedBitmap& cached, int x, int y) {
    const auto* cairoCached = dynamic_cast<const CairoCachedBitmap*>(&cached);
    if (cairoCached == nullptr) return record(kStatusInvalidParameter);
    if (!transform_.isTranslation(0.0f)) return record(kStatusWrongState);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // With the matrix set to the identity, the transform's offset is added by hand: dx 5 and x 10
    // put the left edge at 15.
    cairo_set_source_surface(cr_, cairoCached->surface(), x + static_cast<double>(transform_.dx),
                             y + static_cast<double>(transform_.dy));
    cairo_paint(cr_);
    cairo_restore(cr_);
    return kStatusOk;
}

}  // namespace platform::linux_impl
