/*
 * Turns brushes into Cairo patterns and keeps rendered linear gradients as image surfaces for
 * reuse. A request first looks for a tile with the same brush and matrix; if that covers the area
 * it is returned, otherwise a new one is painted and stored. The running pixel total must change
 * together with the tile list, since it decides when the whole cache is dropped.
 */
#include "platform/linux/gradient_tiles.h"

#include <algorithm>
#include <cmath>

namespace platform::linux_impl {

namespace {

// Splits a packed colour with alpha in the top byte into Cairo's 0 to 1 channels: 0x80FF0000 gives
// red 1, green and blue 0, and alpha 128/255, about 0.5.
void addStop(cairo_pattern_t* pattern, double offset, Argb colour) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                      (colour & 0xFF) / 255.0, (colour >> 24) / 255.0);
}

// The comparison is exact and includes the translation, because a tile's pixels are tied to device
// positions.
bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

bool contains(const RasterRect& outer, const RasterRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The result also covers the gap between the two: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0,
// 30, 15}.
RasterRect unite(const RasterRect& a, const RasterRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

cairo_pattern_t* createBrushPattern(const RasterBrush& brush) {
    if (brush.type == kBrushTypeSolidColor) {
        const Argb c = brush.colour;
        return cairo_pattern_create_rgba(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                         (c >> 24) / 255.0);
    }
    if (brush.type != kBrushTypeLinearGradient) return nullptr;
    const RasterPointF p1 = brush.point1;
    const RasterPointF p2 = brush.point2;
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y) ||
        (p1.x == p2.x && p1.y == p2.y)) {
        return nullptr;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_linear(p1.x, p1.y, p2.x, p2.y);
    // With fewer than two blend stops the gradient runs plainly from `colour` to `colour2`.
    if (brush.blendCount >= 2) {
        for (int i = 0; i < brush.blendCount && i < kMaxBlendColours; ++i) {
            const RasterBlendStop& stop = brush.blend[static_cast<size_t>(i)];
            addStop(pattern, std::clamp(stop.position, 0.0f, 1.0f), stop.colour);
        }
    } else {
        addStop(pattern, 0.0, brush.colour);
        addStop(pattern, 1.0, brush.colour2);
    }
    switch (brush.wrap) {
        case kWrapModeClamp: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD); break;
        case kWrapModeTile: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT); break;
        default: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT); break;
    }
    return pattern;
}

GradientTiles::~GradientTiles() { clear(); }

void GradientTiles::clear() {
    for (Tile& tile : tiles_) cairo_surface_destroy(tile.surface);
    tiles_.clear();
    pixels_ = 0;
}

cairo_surface_t* GradientTiles::tileFor(const RasterBrush& brush, const cairo_matrix_t& matrix, const RasterRect& needed,
                                        const RasterRect& growTo, int& left, int& top) {
    // An empty area returns before the lookup, leaving `left` and `top` unset.
    if (needed.width <= 0 || needed.height <= 0) return nullptr;
    RasterRect area = needed;
    auto same = std::find_if(tiles_.begin(), tiles_.end(), [&](const Tile& tile) {
        return tile.brush == brush && sameMatrix(tile.matrix, matrix);
    });
    if (same != tiles_.end()) {
        if (contains(same->area, needed)) {
            left = same->area.x;
            top = same->area.y;
            // The surface remains the cache's: a later tileFor or clear may destroy it, so use it
            // before either.
            return same->surface;
        }
        area = unite(unite(same->area, needed), growTo);
        // The old tile's pixels are subtracted while its area can still be read; erase makes
        // `same` invalid.
        pixels_ -= static_cast<long>(same->area.width) * same->area.height;
        cairo_surface_destroy(same->surface);
        tiles_.erase(same);
    }
    const long areaPixels = static_cast<long>(area.width) * area.height;
    if (areaPixels > kMaxPixels) return nullptr;
    // Makes room by dropping every tile, not just the oldest, which also sets the pixel total back
    // to 0.
    if (tiles_.size() >= kMaxTiles || pixels_ + areaPixels > kMaxPixels) clear();

    cairo_pattern_t* pattern = createBrushPattern(brush);
    if (pattern == nullptr) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        cairo_pattern_destroy(pattern);
        return nullptr;
    }
    // The tile's pixel (i, j) is the device pixel (area.x + i, area.y + j).
    cairo_t* cr = cairo_create(surface);
    // Cairo applies the later call to points first, so a point goes through the brush's matrix and
    // is then shifted by the tile's corner: device pixel (110, 57) lands on (10, 7) in a tile at
    // (100, 50).
    cairo_translate(cr, -area.x, -area.y);
    cairo_transform(cr, &matrix);
    // The pattern is fixed to the transform in force when it becomes the source, so this must
    // follow the two calls above.
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_flush(surface);
    // The list takes over the surface's only reference, which clear or a regrown tile later
    // releases.
    tiles_.push_back(Tile{brush, matrix, area, surface});
    pixels_ += areaPixels;
    left = area.x;
    top = area.y;
    return surface;
}

}  // namespace platform::linux_impl
