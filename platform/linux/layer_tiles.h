#pragma once
// Compositing a cached layer only where it holds anything. A layer of the editor is mostly
// transparent (curves and labels over the display, a ring of glow) or wholly opaque (the display's
// background); pixman blends every pixel it is given, so the layer's image is scanned once, after
// it was drawn, into rectangles of tiles that hold something: the empty ones are skipped, and the
// opaque ones are copied rather than blended.

#include <pixman.h>

#include <cstdint>
#include <vector>

namespace platform::linux_impl {

/// A rectangle of a layer's pixels from (left, top) to (right, bottom), right and bottom excluded.
struct LayerRun {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool opaque = false;  ///< every pixel in it is opaque
};

/// The parts of an ARGB32 (premultiplied) image that are not wholly transparent, as rectangles of
/// tiles of kTileWidth × kTileHeight pixels (fewer at the right and bottom edges): runs of
/// neighbouring tiles of one kind along a row of tiles, and such runs stacked while the rows below
/// repeat them.
std::vector<LayerRun> scanLayerRuns(const unsigned char* data, int stride, int width, int height);

inline constexpr int kLayerTileWidth = 32;
inline constexpr int kLayerTileHeight = 16;

/// Where a composite may write: device pixels of the target, right and bottom excluded.
struct DeviceClip {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// Composites the runs of `source` with their top-left corner at device pixel (atX, atY) over
/// `target`, within the clip, at the opacity (0..1): what compositing the whole layer gives, since
/// the pixels left out are transparent and an opaque pixel over anything is itself.
void compositeLayerRuns(pixman_image_t* target, pixman_image_t* source, const std::vector<LayerRun>& runs, int atX,
                        int atY, const DeviceClip& clip, double opacity);

}  // namespace platform::linux_impl
