/*
 * Draws shapes, text and cached layers onto a cairo image surface. Shape methods reject non-finite
 * geometry, build a path, and end in fillCurrentPath or strokeCurrentPath, which set the paint and
 * consume the path. Graphs, solid arcs and rings, and unchanged layers first ask deviceAccess for
 * the raw pixels, and go back to cairo paths or painting when the transform, the clip or the
 * rasteriser does not allow it. Code that writes pixels directly must flush the surface before and
 * mark it dirty after. The canvas counts its drawing in drawCount_, and CairoLayer compares that
 * count to know when its scan of non-empty areas is out of date.
 */
#include "platform/linux/cairo_canvas.h"

#include "platform/path_geometry.h"
#include "platform/linux/graph_raster.h"
#include "platform/linux/layer_tiles.h"
#include "platform/linux/ring_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform::linux_impl {

namespace {

// Matters for the flat and dashed styles, whose joins are mitred: a corner whose spike would
// exceed ten stroke widths is bevelled instead.
constexpr double kMiterLimit = 10.0;
constexpr double kDashUnits = 3.0;  // dash and gap, in stroke widths

bool finite(float v) { return std::isfinite(v); }
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The negated test also catches NaN, which compares false with everything and so becomes 0. For
// example -0.2 gives 0, 0.4 stays 0.4 and 1.5 gives 1.
double clamp01(float v) {
    if (!(v > 0.0f)) {
        return 0.0;
    }
    return v > 1.0f ? 1.0 : v;
}

void addStops(cairo_pattern_t* pattern, const Paint& paint) {
    for (int i = 0; i < paint.stopCount; ++i) {
        const GradientStop& stop = paint.stops[static_cast<size_t>(i)];
        cairo_pattern_add_color_stop_rgba(pattern, clamp01(stop.position), stop.colour.r, stop.colour.g,
                                          stop.colour.b, stop.colour.a);
    }
}

// The colour a padded gradient shows beyond its end, or transparent when there are no stops.
Colour lastStopColour(const Paint& paint) {
    return paint.stopCount > 0 ? paint.stops[static_cast<size_t>(paint.stopCount - 1)].colour : Colour{0, 0, 0, 0};
}

void appendRoundedRect(cairo_t* cr, const Rect& rect, float radius) {
    const double w = rect.right - rect.left;
    const double h = rect.bottom - rect.top;
    double r = std::isfinite(radius) && radius > 0.0f ? radius : 0.0;
    // The radius is held to half the shorter side so that opposite corners cannot overlap: a 100
    // by 20 rectangle asked for radius 30 gets 10, which makes its short ends half circles. The
    // absolute values keep this working for a rectangle given with its edges swapped.
    r = std::min({r, std::abs(w) * 0.5, std::abs(h) * 0.5});
    if (r <= 0.0) {
        cairo_rectangle(cr, rect.left, rect.top, w, h);
        return;
    }
    constexpr double kQuarter = std::numbers::pi / 2.0;
    // Without a new sub-path, cairo_arc would draw a line from any current point to the start of
    // the first corner. Between the corners that joining line is wanted: it forms the straight
    // sides, so the four arcs must stay in this order, from top right round to top left.
    cairo_new_sub_path(cr);
    cairo_arc(cr, rect.right - r, rect.top + r, r, -kQuarter, 0.0);
    cairo_arc(cr, rect.right - r, rect.bottom - r, r, 0.0, kQuarter);
    cairo_arc(cr, rect.left + r, rect.bottom - r, r, kQuarter, 2.0 * kQuarter);
    cairo_arc(cr, rect.left + r, rect.top + r, r, 2.0 * kQuarter, 3.0 * kQuarter);
    cairo_close_path(cr);
}

// Adds a unit circle under a scaled matrix. Both radii must be non-zero, since a zero scale is a
// singular matrix and puts the context into an error state; the callers check this.
void appendEllipse(cairo_t* cr, Point centre, float radiusX, float radiusY) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_new_sub_path(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, radiusX, radiusY);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(cr);
    // Points already added keep their place, so the matrix can go back now. It must do so before
    // painting: a pen stroked under the scaled matrix would be stretched with the ellipse, and a
    // gradient would be placed in the wrong space.
    cairo_set_matrix(cr, &saved);
}

// An endpoint-form elliptic arc from the current point.
void appendArc(cairo_t* cr, const Path::Segment& segment) {
    double x1 = 0.0;
    double y1 = 0.0;
    cairo_get_current_point(cr, &x1, &y1);
    CentreArc arc;
    // The shared geometry helper turns the end-point form into centre, radii and angles. It can
    // also report that there is nothing to draw, or that the arc comes down to a straight line.
    switch (centreArc(x1, y1, segment, arc)) {
        case ArcShape::none:
            return;
        case ArcShape::line:
            cairo_line_to(cr, segment.to.x, segment.to.y);
            return;
        case ArcShape::arc:
            break;
    }
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_translate(cr, arc.centreX, arc.centreY);
    cairo_scale(cr, arc.radiusX, arc.radiusY);
    const double end = arc.startAngle + arc.sweepAngle;
    // The direction has to be chosen by hand: cairo_arc raises an end angle below the start by
    // full turns, so a sweep of -90 degrees passed to it would come out as 270 degrees the other
    // way.
    if (arc.sweepAngle >= 0.0) {
        cairo_arc(cr, 0.0, 0.0, 1.0, arc.startAngle, end);
    } else {
        cairo_arc_negative(cr, 0.0, 0.0, 1.0, arc.startAngle, end);
    }
    cairo_set_matrix(cr, &saved);
    // Land exactly on the asked end point whatever the rounding of the angles.
    cairo_line_to(cr, segment.to.x, segment.to.y);
}


}  // namespace

// Adds to the context's current path without clearing it, so callers start with cairo_new_path.
// Segments with non-finite numbers are left out, and the next good segment continues from the last
// point reached.
void appendPath(cairo_t* cr, const Path& path) {
    for (const Path::Segment& segment : path.segments()) {
        if (!segmentFinite(segment)) {
            continue;
        }
        // A figure that does not start with moveTo starts at its first point.
        if (segment.verb != Path::Verb::moveTo && segment.verb != Path::Verb::close && !cairo_has_current_point(cr)) {
            // Only the current point is set here; the segment is still added below. A leading
            // lineTo therefore becomes a line of no length at its own end point, and the figure
            // goes on from there.
            cairo_move_to(cr, segment.to.x, segment.to.y);
        }
        switch (segment.verb) {
            case Path::Verb::moveTo:
                cairo_move_to(cr, segment.to.x, segment.to.y);
                break;
            case Path::Verb::lineTo:
                cairo_line_to(cr, segment.to.x, segment.to.y);
                break;
            case Path::Verb::arcTo:
                appendArc(cr, segment);
                break;
            case Path::Verb::cubicTo:
                cairo_curve_to(cr, segment.control1.x, segment.control1.y, segment.control2.x, segment.control2.y,
                               segment.to.x, segment.to.y);
                break;
            case Path::Verb::close:
                if (cairo_has_current_point(cr)) {
                    cairo_close_path(cr);
                }
                break;
        }
    }
}

// Returns a surface the caller owns, or null when an edge is outside 1 to kMaxSurfaceEdge or cairo
// cannot create it.
cairo_surface_t* createImageSurface(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSurfaceEdge || height > kMaxSurfaceEdge) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo returns an error surface, not null, so the status has to be asked, and the
    // object is still released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

namespace {

/// A cached off-screen layer with its own canvas, and where its image holds anything.
class CairoLayer final : public Layer {
public:
    // Takes over the caller's reference to the surface, while the canvas adds one of its own.
    CairoLayer(cairo_surface_t* surface, std::shared_ptr<TextEngine> text)
        : surface_(surface), canvas_(surface, std::move(text)) {}
    ~CairoLayer() override {
        // The pixman image only borrows the surface's memory, so it goes first. The canvas member
        // is destroyed after this body and keeps the surface alive until then through its own
        // reference.
        if (pixels_ != nullptr) pixman_image_unref(pixels_);
        cairo_surface_destroy(surface_);
    }
    VectorCanvas& canvas() override { return canvas_; }
    int width() const override { return canvas_.width(); }
    int height() const override { return canvas_.height(); }
    cairo_surface_t* surface() const { return surface_; }

    /// The parts of the image that hold anything, or null for a layer composited for the first
    /// time since it was drawn: a layer drawn anew for every frame is never scanned.
    const std::vector<LayerRun>* runs() const {
        // Any change in the count means the image may differ, so the wait and the scan start over.
        // The first composite after drawing raises the counter from 0 to 1 and returns null, the
        // second raises it to 2 and scans, and later ones reuse the result. Call this once per
        // composite, since each call counts as one.
        if (canvas_.drawCount() != drawCountSeen_) {
            drawCountSeen_ = canvas_.drawCount();
            unchangedComposites_ = 0;
            scanned_ = false;
        }
        if (unchangedComposites_ < 2) ++unchangedComposites_;
        if (unchangedComposites_ < 2) return nullptr;
        if (!scanned_) {
            // The scan reads memory directly, so cairo's pending drawing must reach it first.
            cairo_surface_flush(surface_);
            runs_ = scanLayerRuns(cairo_image_surface_get_data(surface_), cairo_image_surface_get_stride(surface_),
                                  width(), height());
            scanned_ = true;
        }
        // Points at the member vector, whose contents are replaced by the next scan.
        return &runs_;
    }
    /// The image as pixman's source, or null when it cannot be had.
    pixman_image_t* pixels() const {
        if (pixels_ == nullptr) {
            // Wraps the surface's own memory without copying, so later drawing shows through and
            // the image is made only once. The format needs no check because createImageSurface
            // makes only ARGB32 surfaces.
            pixels_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width(), height(),
                                               reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_)),
                                               cairo_image_surface_get_stride(surface_));
        }
        return pixels_;
    }

private:
    cairo_surface_t* surface_;
    CairoCanvas canvas_;
    // This and the fields below are caches, mutable because drawLayer receives the layer as const.
    mutable pixman_image_t* pixels_ = nullptr;
    mutable std::vector<LayerRun> runs_;
    mutable uint64_t drawCountSeen_ = 0;
    // Composites since the last change, held at 2 because only "first" and "later" matter.
    mutable int unchangedComposites_ = 0;
    mutable bool scanned_ = false;
};

}  // namespace

// Adds its own reference to the surface, so the caller keeps, and must release, the one it holds.
CairoCanvas::CairoCanvas(cairo_surface_t* surface, std::shared_ptr<TextEngine> text)
    : surface_(cairo_surface_reference(surface)), text_(std::move(text)) {
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    cr_ = cairo_create(surface_);
}

CairoCanvas::~CairoCanvas() {
    // Released before the surface, whose pixels it points into.
    if (pixmanTarget_ != nullptr) pixman_image_unref(pixmanTarget_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Made on first use and kept for the canvas's life. Stays null for a surface that is not ARGB32,
// in which case drawLayer paints through cairo.
pixman_image_t* CairoCanvas::pixmanTarget() {
    if (pixmanTarget_ == nullptr && cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32) {
        pixmanTarget_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_,
                                                 reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_)),
                                                 cairo_image_surface_get_stride(surface_));
    }
    return pixmanTarget_;
}

void CairoCanvas::reset() {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // A context in an error state draws nothing ever again: start a fresh one.
        cairo_destroy(cr_);
        cr_ = cairo_create(surface_);
        // The saved states went with the old context, so there is nothing left for the loop below
        // to restore.
        saveDepth_ = 0;
    }
    // Unwinds saves that were never matched. The matrix and clip are then reset as well, because
    // they may have been changed outside any save.
    while (saveDepth_ > 0) {
        cairo_restore(cr_);
        --saveDepth_;
    }
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
}

void CairoCanvas::save() {
    cairo_save(cr_);
    ++saveDepth_;
}

void CairoCanvas::restore() {
    // An unmatched restore would put the context into an error state for good.
    if (saveDepth_ == 0) {
        return;
    }
    cairo_restore(cr_);
    --saveDepth_;
}

// Narrows the current clip and never widens it; only restore or reset does that. A rectangle with
// swapped edges counts as having no size, so everything is clipped away, while a non-finite one
// leaves the clip as it was.
void CairoCanvas::clipRect(const Rect& rect) {
    if (!finite(rect.left) || !finite(rect.top) || !finite(rect.right) || !finite(rect.bottom)) {
        return;
    }
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.left, rect.top, std::max(0.0f, rect.width()), std::max(0.0f, rect.height()));
    cairo_clip(cr_);
}

void CairoCanvas::translate(float dx, float dy) {
    if (finite(dx) && finite(dy)) {
        cairo_translate(cr_, dx, dy);
    }
}

void CairoCanvas::scale(float sx, float sy) {
    // A singular matrix would put the context into an error state.
    if (finite(sx) && finite(sy) && sx != 0.0f && sy != 0.0f) {
        cairo_scale(cr_, sx, sy);
    }
}

void CairoCanvas::rotate(float radians) {
    if (finite(radians)) {
        cairo_rotate(cr_, radians);
    }
}

void CairoCanvas::clear(Colour colour) {
    ++drawCount_;
    cairo_save(cr_);
    // The source operator replaces pixels, alpha included, so clearing to a transparent colour
    // really empties them; the default operator would blend and change nothing. The clip still
    // applies, and the save and restore around it keep the operator from reaching later drawing.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Makes the paint the context's source, in the user space in force at this moment. A gradient
// without stops or with non-finite points becomes transparent, so the drawing that follows adds
// nothing.
void CairoCanvas::setPaint(const Paint& paint) {
    switch (paint.kind) {
        case PaintKind::solid:
            cairo_set_source_rgba(cr_, paint.colour.r, paint.colour.g, paint.colour.b, paint.colour.a);
            return;
        case PaintKind::linear: {
            if (paint.stopCount == 0 || !finite(paint.start) || !finite(paint.end)) {
                cairo_set_source_rgba(cr_, 0, 0, 0, 0);
                return;
            }
            cairo_pattern_t* pattern = cairo_pattern_create_linear(paint.start.x, paint.start.y, paint.end.x, paint.end.y);
            addStops(pattern, paint);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_set_source(cr_, pattern);
            // The context holds its own reference to the pattern, so ours is dropped straight
            // away.
            cairo_pattern_destroy(pattern);
            return;
        }
        case PaintKind::radial: {
            if (paint.stopCount == 0 || !finite(paint.centre) || !finite(paint.originOffset)) {
                cairo_set_source_rgba(cr_, 0, 0, 0, 0);
                return;
            }
            if (!(paint.radiusX > 0.0f) || !(paint.radiusY > 0.0f) || !finite(paint.radiusX) || !finite(paint.radiusY)) {
                // With no usable radius every point counts as lying outside the ellipse, where
                // padding would show the last stop.
                const Colour last = lastStopColour(paint);
                cairo_set_source_rgba(cr_, last.r, last.g, last.b, last.a);
                return;
            }
            // Drawn in a space where the gradient's ellipse is the unit circle about the origin.
            const double ox = paint.originOffset.x / paint.radiusX;
            const double oy = paint.originOffset.y / paint.radiusY;
            cairo_pattern_t* pattern = cairo_pattern_create_radial(ox, oy, 0.0, 0.0, 0.0, 1.0);
            addStops(pattern, paint);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_matrix_t matrix;
            // A pattern matrix maps user space to pattern space, and the translation added after
            // the scale is applied first. With the centre at x 100 and radiusX 20, user x 110
            // becomes (110 - 100) / 20 = 0.5, halfway to the edge.
            cairo_matrix_init_scale(&matrix, 1.0 / paint.radiusX, 1.0 / paint.radiusY);
            cairo_matrix_translate(&matrix, -paint.centre.x, -paint.centre.y);
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_set_source(cr_, pattern);
            cairo_pattern_destroy(pattern);
            return;
        }
    }
}

// The last step of the fill methods. cairo_fill also clears the path, so nothing carries over to
// the next shape.
void CairoCanvas::fillCurrentPath(const Paint& paint) {
    ++drawCount_;
    setPaint(paint);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
}

void CairoCanvas::strokeCurrentPath(const Paint& paint, float width, StrokeStyle style) {
    ++drawCount_;
    if (!(width > 0.0f) || !finite(width)) {
        // A stroke with no valid width draws nothing, but its path is still dropped. The count has
        // gone up already, which at worst costs a layer one needless rescan.
        cairo_new_path(cr_);
        return;
    }
    setPaint(paint);
    cairo_set_line_width(cr_, width);
    cairo_set_miter_limit(cr_, kMiterLimit);
    switch (style) {
        case StrokeStyle::round:
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            // Dashes stay set on the context between calls, so the solid styles have to turn them
            // off.
            cairo_set_dash(cr_, nullptr, 0, 0.0);
            break;
        case StrokeStyle::dashed: {
            // The pattern grows with the pen: a width of 2 gives dashes of 6 and gaps of 6.
            const double dashes[2] = {kDashUnits * width, kDashUnits * width};
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
            cairo_set_dash(cr_, dashes, 2, 0.0);
            break;
        }
        case StrokeStyle::flat:
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
            cairo_set_dash(cr_, nullptr, 0, 0.0);
            break;
    }
    cairo_stroke(cr_);
}

void CairoCanvas::fillRect(const Rect& rect, const Paint& paint) {
    if (!finite(rect.left) || !finite(rect.top) || !finite(rect.right) || !finite(rect.bottom)) {
        return;
    }
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.left, rect.top, rect.width(), rect.height());
    fillCurrentPath(paint);
}

void CairoCanvas::fillRoundedRect(const Rect& rect, float radius, const Paint& paint) {
    if (!finite(rect.left) || !finite(rect.top) || !finite(rect.right) || !finite(rect.bottom)) {
        return;
    }
    cairo_new_path(cr_);
    appendRoundedRect(cr_, rect, radius);
    fillCurrentPath(paint);
}

void CairoCanvas::strokeRoundedRect(const Rect& rect, float radius, const Paint& paint, float width,
                                    StrokeStyle style) {
    if (!finite(rect.left) || !finite(rect.top) || !finite(rect.right) || !finite(rect.bottom)) {
        return;
    }
    cairo_new_path(cr_);
    appendRoundedRect(cr_, rect, radius);
    strokeCurrentPath(paint, width, style);
}

void CairoCanvas::fillEllipse(Point centre, float radiusX, float radiusY, const Paint& paint) {
    if (!finite(centre) || !(radiusX > 0.0f) || !(radiusY > 0.0f) || !finite(radiusX) || !finite(radiusY)) {
        return;
    }
    cairo_new_path(cr_);
    appendEllipse(cr_, centre, radiusX, radiusY);
    fillCurrentPath(paint);
}

void CairoCanvas::strokeEllipse(Point centre, float radiusX, float radiusY, const Paint& paint, float width,
                                StrokeStyle style) {
    if (!finite(centre) || !(radiusX > 0.0f) || !(radiusY > 0.0f) || !finite(radiusX) || !finite(radiusY)) {
        return;
    }
    cairo_new_path(cr_);
    appendEllipse(cr_, centre, radiusX, radiusY);
    strokeCurrentPath(paint, width, style);
}

void CairoCanvas::fillRing(Point centre, float outerRadius, float innerRadius, const Paint& paint) {
    if (!finite(centre) || !(outerRadius > 0.0f) || !finite(outerRadius) || !finite(innerRadius)) {
        return;
    }
    cairo_new_path(cr_);
    appendEllipse(cr_, centre, outerRadius, outerRadius);
    if (innerRadius > 0.0f) {
        // Even-odd: the inner circle cuts the hole whatever its size.
        appendEllipse(cr_, centre, innerRadius, innerRadius);
    }
    fillCurrentPath(paint);
}

void CairoCanvas::strokeLine(Point from, Point to, const Paint& paint, float width, StrokeStyle style) {
    if (!finite(from) || !finite(to)) {
        return;
    }
    cairo_new_path(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    strokeCurrentPath(paint, width, style);
}

void CairoCanvas::fillPath(const Path& path, const Paint& paint) {
    cairo_new_path(cr_);
    appendPath(cr_, path);
    fillCurrentPath(paint);
}

void CairoCanvas::strokePath(const Path& path, const Paint& paint, float width, StrokeStyle style) {
    cairo_new_path(cr_);
    appendPath(cr_, path);
    strokeCurrentPath(paint, width, style);
}

// What a rasteriser needs to write pixels itself: the memory with its clip in device pixels, and
// the whole-pixel offset from user to device space.
struct CairoCanvas::DeviceAccess {
    PixelTarget target;
    float offsetX = 0.0f;  ///< device = user + offset
    float offsetY = 0.0f;
    bool empty() const { return target.clipRight <= target.clipLeft || target.clipBottom <= target.clipTop; }
};

// Grants direct pixel access only when the transform is a whole-pixel shift and the clip is at
// most one rectangle on pixel edges. On false the caller must draw through cairo. On true it may
// write within the clip, after checking empty(), and then has to mark what it wrote as dirty.
bool CairoCanvas::deviceAccess(DeviceAccess& access) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const bool offsetOnly = m.xx == 1.0 && m.yy == 1.0 && m.xy == 0.0 && m.yx == 0.0 &&
                            m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
    if (!offsetOnly || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr_);
    bool ok = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles <= 1;
    PixelTarget& target = access.target;
    if (ok && clip->num_rectangles == 1) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        ok = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
             r.height == std::floor(r.height);
        // Cairo reports the clip in user space, so the shift is added and the result cut to the
        // surface. With a shift of 10 on a surface 200 wide, a user clip from 0 to 50 becomes 10
        // to 60, and one from 0 to 300 becomes 10 to 200.
        target.clipLeft = static_cast<int>(std::max(0.0, r.x + m.x0));
        target.clipTop = static_cast<int>(std::max(0.0, r.y + m.y0));
        target.clipRight = static_cast<int>(std::min<double>(width_, r.x + r.width + m.x0));
        target.clipBottom = static_cast<int>(std::min<double>(height_, r.y + r.height + m.y0));
    }
    // The list is released on the failing path too, since cairo returns one to destroy whatever
    // its status.
    cairo_rectangle_list_destroy(clip);
    if (!ok) return false;
    // Drawing that cairo still holds back must be in memory before anyone writes over it.
    cairo_surface_flush(surface_);
    ++drawCount_;  // the caller writes the pixels itself
    target.data = cairo_image_surface_get_data(surface_);
    target.stride = cairo_image_surface_get_stride(surface_);
    access.offsetX = static_cast<float>(m.x0);
    access.offsetY = static_cast<float>(m.y0);
    return target.data != nullptr;
}

// Tells cairo that pixels changed behind its back; the target's clip must cover all that was
// written.
void CairoCanvas::markDirty(const PixelTarget& target) {
    cairo_surface_mark_dirty_rectangle(surface_, target.clipLeft, target.clipTop, target.clipRight - target.clipLeft,
                                       target.clipBottom - target.clipTop);
}

namespace {

// The points moved by the device offset, in a buffer the thread keeps.
std::span<const Point> toDevice(std::span<const Point> points, float dx, float dy) {
    // Kept per thread to save an allocation per call. The returned span is good only until the
    // next call on the same thread.
    thread_local std::vector<Point> device;
    device.assign(points.begin(), points.end());
    for (Point& p : device) {
        p.x += dx;
        p.y += dy;
    }
    return device;
}

// A vertical linear gradient's (or a solid paint's) colour at a height, premultiplied.
PremultipliedColour paintAtHeight(const Paint& paint, float y) {
    Colour c = paint.colour;
    if (paint.kind == PaintKind::linear && paint.stopCount > 0) {
        const float span = paint.end.y - paint.start.y;
        const float t = span != 0.0f ? static_cast<float>(clamp01((y - paint.start.y) / span)) : 0.0f;
        c = paint.stops[0].colour;
        for (int i = 1; i < paint.stopCount; ++i) {
            const GradientStop& from = paint.stops[static_cast<size_t>(i - 1)];
            const GradientStop& to = paint.stops[static_cast<size_t>(i)];
            if (t <= from.position) break;
            if (t >= to.position) {
                c = to.colour;
                continue;
            }
            // Reached only when t lies strictly between the two positions, so the divisor cannot
            // be zero, even with two stops at the same place.
            const float u = (t - from.position) / (to.position - from.position);
            auto mix = [u](float a, float b) { return a + u * (b - a); };
            c = Colour{mix(from.colour.r, to.colour.r), mix(from.colour.g, to.colour.g), mix(from.colour.b, to.colour.b),
                       mix(from.colour.a, to.colour.a)};
            break;
        }
    }
    const auto a = static_cast<float>(clamp01(c.a));
    // Channels run from 0 to 255 and are already multiplied by alpha: full red at alpha 0.5 gives
    // 127.5 for both red and alpha.
    auto channel = [a](float v) { return 255.0f * static_cast<float>(clamp01(v)) * a; };
    return PremultipliedColour{255.0f * a, channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace

// Draws the graph in three column ranges, a rasterised middle and two ends, and needs the points
// ordered left to right. If pixel access, the middle range or the rasteriser fails, the whole
// graph is stroked as a path.
void CairoCanvas::strokeGraph(std::span<const Point> points, std::span<const GraphPen> pens) {
    DeviceAccess access;
    if (points.size() >= 2 && deviceAccess(access)) {
        if (access.empty()) return;  // clipped away
        const std::span<const Point> device = toDevice(points, access.offsetX, access.offsetY);
        // A thin pen's round ends are smaller than a pixel, where the rasteriser's shares are
        // rough: the columns within a pixel of either end are stroked as a path, the ones between
        // by the graph rasteriser, so that no pixel is drawn twice. The wide pens drawn before
        // any thin one are rasterised in those columns too.
        PixelTarget middle = access.target;
        // With the first point at x 10.25 the middle starts at floor(10.75) + 1 = 11, and with the
        // last at 100.25 it stops before ceil(99.75) - 1 = 99. Columns 11 to 98 are then the
        // middle, and the rest belong to the ends.
        const int firstMiddle = static_cast<int>(std::floor(device.front().x + 0.5f)) + 1;
        const int pastMiddle = static_cast<int>(std::ceil(device.back().x - 0.5f)) - 1;
        middle.clipLeft = std::max(middle.clipLeft, firstMiddle);
        middle.clipRight = std::min(middle.clipRight, pastMiddle);
        // The namespace is spelled out because the bare name would find this member function
        // instead.
        if (middle.clipRight > middle.clipLeft && linux_impl::strokeGraph(middle, device, pens)) {
            markDirty(access.target);
            // Back to user units, since the clip and the paths below go through the context. The
            // offset is whole, so these edges fall on pixel boundaries and the clip leaves no
            // half-covered column at the seam.
            const float userFirst = static_cast<float>(firstMiddle) - access.offsetX;
            const float userPast = static_cast<float>(pastMiddle) - access.offsetX;
            // Each end's path needs only the points within reach of its columns.
            float widest = 0.0f;
            for (const GraphPen& pen : pens) widest = std::max(widest, 0.5f * pen.width);
            // Becomes the index of the first point beyond the pen's reach past the left edge, or
            // of the last point. Taking head + 1 points includes it, so the line crosses the clip
            // edge and its end cap is not seen there. The tail index does the same from the right.
            size_t head = 1;
            while (head + 1 < points.size() && points[head].x < userFirst + widest + 1.0f) ++head;
            size_t tail = points.size() - 2;
            while (tail > 0 && points[tail].x > userPast - widest - 1.0f) --tail;
            const auto firstThin = std::find_if(pens.begin(), pens.end(), [](const GraphPen& pen) {
                return pen.width < linux_impl::kThinGraphPenWidth;
            });
            // Pens are drawn in order, one over another. Only those before the first thin pen can
            // be rasterised at the ends; a wide pen after a thin one joins the path group, so that
            // it still lands on top.
            const std::span<const GraphPen> wide = pens.first(static_cast<size_t>(firstThin - pens.begin()));
            const std::span<const GraphPen> pathed = pens.subspan(wide.size());
            PixelTarget leftEnd = access.target;
            leftEnd.clipRight = std::min(leftEnd.clipRight, firstMiddle);
            PixelTarget rightEnd = access.target;
            rightEnd.clipLeft = std::max(rightEnd.clipLeft, pastMiddle);
            if (!wide.empty() && leftEnd.clipRight > leftEnd.clipLeft) {
                linux_impl::strokeGraph(leftEnd, device.first(head + 1), wide);
            }
            if (!wide.empty() && rightEnd.clipRight > rightEnd.clipLeft) {
                linux_impl::strokeGraph(rightEnd, device.subspan(tail), wide);
            }
            if (pathed.empty()) return;
            save();
            // The huge limits stand for "no limit" on the other three sides; the clip already in
            // force still applies.
            clipRect(Rect{-1e6f, -1e6f, userFirst, 1e6f});
            // Naming the base class avoids a call back into this override.
            VectorCanvas::strokeGraph(points.first(head + 1), pathed);
            restore();
            save();
            clipRect(Rect{userPast, -1e6f, 1e6f, 1e6f});
            VectorCanvas::strokeGraph(points.subspan(tail), pathed);
            restore();
            return;
        }
    }
    VectorCanvas::strokeGraph(points, pens);
}

// The rasteriser takes a single colour, so gradients go to the base class, as does an arc that it
// declines by returning false.
void CairoCanvas::strokeArc(Point centre, float radius, float startRadians, float sweepRadians, const Paint& paint,
                            float width) {
    DeviceAccess access;
    if (paint.kind == PaintKind::solid && deviceAccess(access)) {
        if (access.empty()) return;
        const Point device{centre.x + access.offsetX, centre.y + access.offsetY};
        if (linux_impl::strokeArc(access.target, device, radius, startRadians, sweepRadians, paint.colour, width)) {
            markDirty(access.target);
            return;
        }
    }
    VectorCanvas::strokeArc(centre, radius, startRadians, sweepRadians, paint, width);
}

// Works like strokeArc, but falls back to this class's own strokeEllipse with the round style.
void CairoCanvas::strokeEllipseRing(Point centre, float radiusX, float radiusY, const Paint& paint, float width) {
    DeviceAccess access;
    if (paint.kind == PaintKind::solid && deviceAccess(access)) {
        if (access.empty()) return;
        const Point device{centre.x + access.offsetX, centre.y + access.offsetY};
        if (linux_impl::strokeEllipse(access.target, device, radiusX, radiusY, paint.colour, width)) {
            markDirty(access.target);
            return;
        }
    }
    strokeEllipse(centre, radiusX, radiusY, paint, width, StrokeStyle::round);
}

void CairoCanvas::fillUnderGraph(std::span<const Point> points, float baseline, const Paint& paint) {
    // The rasteriser takes one colour per pixel row, so the paint must not change from left to
    // right: a solid, or a linear gradient whose ends share the same x.
    const bool vertical = paint.kind == PaintKind::solid ||
                          (paint.kind == PaintKind::linear && paint.start.x == paint.end.x && finite(paint.start) &&
                           finite(paint.end));
    DeviceAccess access;
    if (vertical && deviceAccess(access)) {
        if (access.empty()) return;
        const PixelTarget& t = access.target;
        thread_local std::vector<PremultipliedColour> rows;
        rows.resize(static_cast<size_t>(t.clipBottom - t.clipTop));
        for (int y = t.clipTop; y < t.clipBottom; ++y) {
            // Gradients are taken at pixel centres.
            const float userY = static_cast<float>(y) + 0.5f - access.offsetY;
            // Row 0 of the table is the clip's top line. With the clip top at 20 and an offset of
            // 10, device row 25 goes to index 5 with the colour at user height 15.5.
            rows[static_cast<size_t>(y - t.clipTop)] = paintAtHeight(paint, userY);
        }
        if (linux_impl::fillUnderGraph(t, toDevice(points, access.offsetX, access.offsetY), baseline + access.offsetY,
                                       rows)) {
            markDirty(t);
            return;
        }
    }
    VectorCanvas::fillUnderGraph(points, baseline, paint);
}

void CairoCanvas::drawText(std::string_view utf8, const Rect& rect, const TextFormat& format, Colour colour,
                           TextAlign align) {
    if (text_ == nullptr || utf8.empty() || !finite(rect.left) || !finite(rect.top) || !finite(rect.right) ||
        !finite(rect.bottom)) {
        return;
    }
    // Text is clipped to its rectangle: none of it shows when the rectangle lies outside the clip,
    // and finding its layout costs more than this test.
    double clipLeft = 0.0;
    double clipTop = 0.0;
    double clipRight = 0.0;
    double clipBottom = 0.0;
    // Cairo gives these extents in user space, the same space as rect, so they compare directly
    // under any transform.
    cairo_clip_extents(cr_, &clipLeft, &clipTop, &clipRight, &clipBottom);
    if (rect.right <= clipLeft || rect.left >= clipRight || rect.bottom <= clipTop || rect.top >= clipBottom) {
        return;
    }
    // Counted only after the tests above, so text that is skipped does not make a layer scan its
    // image again.
    ++drawCount_;
    cairo_new_path(cr_);
    text_->draw(cr_, utf8, rect, format, colour, align);
}

// Without a text engine the result is a default TextExtent.
TextExtent CairoCanvas::measureText(std::string_view utf8, const TextFormat& format) {
    return text_ != nullptr ? text_->measure(utf8, format) : TextExtent{};
}

// Returns null when the size is out of range or the surface cannot be made. The layer takes over
// the surface and shares this canvas's text engine.
std::unique_ptr<Layer> CairoCanvas::createLayer(int width, int height) {
    cairo_surface_t* surface = createImageSurface(width, height);
    if (surface == nullptr) {
        return nullptr;
    }
    return std::make_unique<CairoLayer>(surface, text_);
}

void CairoCanvas::drawLayer(const Layer& layer, Point at, float opacity) {
    if (!finite(at) || !finite(opacity)) {
        return;
    }
    ++drawCount_;
    // The cast is not checked, so the layer must come from this class's createLayer.
    const auto& cairoLayer = static_cast<const CairoLayer&>(layer);
    cairo_surface_flush(cairoLayer.surface());
    const std::vector<LayerRun>* runs = cairoLayer.runs();
    DeviceAccess access;
    // Known runs and a whole-pixel position allow pixman to copy just the parts that hold
    // something. A layer at (3, 4) under an offset of (10, 20) lands at device (13, 24).
    if (runs != nullptr && at.x == std::floor(at.x) && at.y == std::floor(at.y) && deviceAccess(access)) {
        if (access.empty()) return;
        pixman_image_t* target = pixmanTarget();
        pixman_image_t* source = cairoLayer.pixels();
        if (target != nullptr && source != nullptr) {
            const PixelTarget& t = access.target;
            compositeLayerRuns(target, source, *runs, static_cast<int>(at.x + access.offsetX),
                               static_cast<int>(at.y + access.offsetY),
                               DeviceClip{t.clipLeft, t.clipTop, t.clipRight, t.clipBottom}, clamp01(opacity));
            // Pixman wrote straight to the memory, so cairo has to be told, as after the
            // rasterisers.
            cairo_surface_mark_dirty_rectangle(surface_, t.clipLeft, t.clipTop, t.clipRight - t.clipLeft,
                                               t.clipBottom - t.clipTop);
            return;
        }
    }
    cairo_save(cr_);
    cairo_set_source_surface(cr_, cairoLayer.surface(), at.x, at.y);
    // Set after the source, because cairo_set_source_surface creates a new pattern with the
    // default filter. Nearest takes whole layer pixels without blending neighbours.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr_, clamp01(opacity));
    cairo_restore(cr_);
}

}  // namespace platform::linux_impl
