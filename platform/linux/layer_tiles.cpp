/*
 * Turns a layer's image into a list of rectangles worth drawing and composites only those.
 * scanLayerRuns sorts tiles into empty, mixed and opaque and merges equal neighbours; its runs are
 * in layer coordinates, which compositeLayerRuns shifts by (atX, atY) and cuts to the clip. Full
 * opacity goes straight to pixman, while a lower one tries the wide row blend first and falls back
 * to pixman with a solid mask. The runs describe the pixels as scanned, so a layer that is redrawn
 * has to be scanned again.
 */
#include "platform/linux/layer_tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/linux/opacity_blend.h"

namespace platform::linux_impl {

namespace {

enum class TileKind : uint8_t { empty, mixed, opaque };

// A rectangle without pixels would come out as opaque; scanLayerRuns passes only tiles that hold
// at least one.
TileKind scanTile(const unsigned char* data, int stride, int left, int top, int right, int bottom) {
    bool anyInk = false;
    bool allOpaque = true;
    for (int y = top; y < bottom; ++y) {
        const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
        for (int x = left; x < right; ++x) {
            uint32_t pixel = 0;
            // Read as a native 32-bit value, the pixel has its alpha in the top byte; memcpy asks
            // nothing of the alignment of data.
            std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
            const uint32_t alpha = pixel >> 24;
            // A premultiplied pixel with alpha 0 may still add light (colour channels above 0).
            anyInk = anyInk || pixel != 0;
            allOpaque = allOpaque && alpha == 255;
        }
    }
    if (allOpaque) return TileKind::opaque;
    return anyInk ? TileKind::mixed : TileKind::empty;
}

// The runs at a constant opacity row by row, as pixman's solid-mask OVER would (its mask keeps the
// alpha's upper byte); false, with nothing drawn, where the wide blend or the pixel layout it
// needs is missing.
bool compositeRowsAtOpacity(pixman_image_t* target, pixman_image_t* source, const std::vector<LayerRun>& runs,
                            int atX, int atY, const DeviceClip& clip, uint8_t opacity) {
    if (!opacityBlendAvailable() || pixman_image_get_format(target) != PIXMAN_a8r8g8b8 ||
        pixman_image_get_format(source) != PIXMAN_a8r8g8b8) {
        return false;
    }
    uint32_t* targetPixels = pixman_image_get_data(target);
    const uint32_t* sourcePixels = pixman_image_get_data(source);
    // pixman gives strides in bytes, while these pointers step in pixels of 4 bytes.
    const ptrdiff_t targetStride = pixman_image_get_stride(target) / 4;
    const ptrdiff_t sourceStride = pixman_image_get_stride(source) / 4;
    // The rows are written through raw pointers, so the clip is first cut to the target's own
    // size.
    const int left = std::max(clip.left, 0);
    const int top = std::max(clip.top, 0);
    const int right = std::min(clip.right, pixman_image_get_width(target));
    const int bottom = std::min(clip.bottom, pixman_image_get_height(target));
    for (const LayerRun& run : runs) {
        const int x0 = std::max(left, atX + run.left);
        const int y0 = std::max(top, atY + run.top);
        const int x1 = std::min(right, atX + run.right);
        const int y1 = std::min(bottom, atY + run.bottom);
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            // Target column x shows source column x − atX: with atX 10, a run starting at 32 and a
            // clip from 50, x0 is 50 and reading starts at source column 40.
            overAtOpacity(targetPixels + y * targetStride + x0, sourcePixels + (y - atY) * sourceStride + (x0 - atX),
                          x1 - x0, opacity);
        }
    }
    return true;
}

}  // namespace

std::vector<LayerRun> scanLayerRuns(const unsigned char* data, int stride, int width, int height) {
    std::vector<LayerRun> runs;
    size_t previousRowStart = 0;  // the runs of the row of tiles above
    size_t previousRowEnd = 0;
    for (int top = 0; top < height; top += kLayerTileHeight) {
        const int bottom = std::min(height, top + kLayerTileHeight);
        const size_t rowStart = runs.size();
        // Starts as empty in each row of tiles, so a tile that equals it always finds a run of its
        // own row at runs.back().
        TileKind open = TileKind::empty;
        for (int left = 0; left < width; left += kLayerTileWidth) {
            const int right = std::min(width, left + kLayerTileWidth);
            const TileKind kind = scanTile(data, stride, left, top, right, bottom);
            if (kind != TileKind::empty && kind == open) {
                runs.back().right = right;
            } else if (kind != TileKind::empty) {
                runs.push_back(LayerRun{left, top, right, bottom, kind == TileKind::opaque});
            }
            open = kind;
        }
        // A row of tiles that repeats the runs of the row above extends them downwards.
        const size_t count = runs.size() - rowStart;
        // A wholly empty row has no runs to compare and so ends the stacking; runs are not
        // stretched across a gap.
        bool repeats = count > 0 && count == previousRowEnd - previousRowStart;
        for (size_t i = 0; repeats && i < count; ++i) {
            const LayerRun& above = runs[previousRowStart + i];
            const LayerRun& here = runs[rowStart + i];
            repeats = above.left == here.left && above.right == here.right && above.opaque == here.opaque;
        }
        if (repeats) {
            // The previous row's indices stay as they are, so a third equal row extends the same
            // runs: rows 0–16, 16–32 and 32–48 end as one set with bottom 48.
            for (size_t i = 0; i < count; ++i) runs[previousRowStart + i].bottom = bottom;
            runs.resize(rowStart);
        } else {
            previousRowStart = rowStart;
            previousRowEnd = runs.size();
        }
    }
    return runs;
}

void compositeLayerRuns(pixman_image_t* target, pixman_image_t* source, const std::vector<LayerRun>& runs, int atX,
                        int atY, const DeviceClip& clip, double opacity) {
    // Written as a negation so that NaN is turned away along with 0 and below.
    if (!(opacity > 0.0)) return;
    pixman_image_t* mask = nullptr;
    if (opacity < 1.0) {
        // An opacity of 0.5 gives 32768, whose upper byte, 128, goes to the row blend.
        const auto alpha = static_cast<uint16_t>(opacity * 65535.0 + 0.5);
        // False means that nothing was drawn, so going on to pixman cannot blend a run twice.
        if (compositeRowsAtOpacity(target, source, runs, atX, atY, clip, static_cast<uint8_t>(alpha >> 8))) return;
        const pixman_color_t colour{0, 0, 0, alpha};
        mask = pixman_image_create_solid_fill(&colour);
        if (mask == nullptr) return;
    }
    for (const LayerRun& run : runs) {
        const int left = std::max(clip.left, atX + run.left);
        const int top = std::max(clip.top, atY + run.top);
        const int right = std::min(clip.right, atX + run.right);
        const int bottom = std::min(clip.bottom, atY + run.bottom);
        if (right <= left || bottom <= top) continue;
        // Copying is right only without a mask: at a lower opacity even an opaque pixel must let
        // the target through.
        const pixman_op_t op = run.opaque && mask == nullptr ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
        pixman_image_composite32(op, source, mask, target, left - atX, top - atY, 0, 0, left, top, right - left,
                                 bottom - top);
    }
    if (mask != nullptr) pixman_image_unref(mask);
}

}  // namespace platform::linux_impl
