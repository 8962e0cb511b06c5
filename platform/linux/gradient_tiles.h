#pragma once
// Linear gradients rendered once into tiles of device pixels and composited from there: pixman
// computes a gradient per pixel on its slow general path, several times the cost of compositing
// an image, and the raster frame fills the same gradient shapes on every frame. A tile holds the
// gradient exactly as a direct fill would sample it (the same pixel centres under the same
// transform), so a fill through a tile gives the same pixels.

#include <cairo.h>

#include <vector>

#include "platform/raster_context.h"

namespace platform::linux_impl {

/// The pattern of a brush, or null for a brush that cannot be drawn (a gradient of no length).
/// The caller destroys it.
cairo_pattern_t* createBrushPattern(const RasterBrush& brush);

/// One graphics' gradient tiles. Thread: the graphics'.
class GradientTiles {
public:
    /// Tiles kept, and their pixels in all; past either the tiles are dropped and made again.
    static constexpr size_t kMaxTiles = 24;
    static constexpr long kMaxPixels = 2L * 1180 * 740;

    GradientTiles() = default;
    ~GradientTiles();
    GradientTiles(const GradientTiles&) = delete;
    GradientTiles& operator=(const GradientTiles&) = delete;

    /// A tile of the brush under `matrix` holding at least `needed` (device pixels, inside the
    /// image), and its top-left corner; null when none can be made. A brush seen before over
    /// another area gets a tile over `growTo` (the clip), so that shapes filled side by side with
    /// one gradient share a tile.
    cairo_surface_t* tileFor(const RasterBrush& brush, const cairo_matrix_t& matrix, const RasterRect& needed,
                             const RasterRect& growTo, int& left, int& top);
    void clear();

private:
    struct Tile {
        RasterBrush brush;
        cairo_matrix_t matrix;
        RasterRect area;
        cairo_surface_t* surface;
    };
    std::vector<Tile> tiles_;
    long pixels_ = 0;
};

}  // namespace platform::linux_impl
