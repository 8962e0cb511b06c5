#pragma once
// A part of the vector frame kept in a layer of its own, so that a frame composites it instead of
// drawing it again. The owner of a part decides when it is stale (each owner writes its rule next
// to its cache); this file only draws and composites.

#include <memory>

#include "platform/vector_canvas.h"

namespace editor::vector {

/// The layer of one cached part and whether it holds the current drawing. Editor thread;
/// released with the window's other drawing resources.
struct CachedPart {
    std::unique_ptr<platform::Layer> layer;
    bool fresh = false;

    void release() {
        layer.reset();
        fresh = false;
    }
};

/// Draws the part that `draw` paints inside `bounds` (whole pixels, frame coordinates): redraws
/// the layer first when it is not fresh, then composites it at the bounds. When no layer can be
/// made the part is drawn straight into the canvas, as it would be without the cache.
template <class Draw>
void drawCachedPart(platform::VectorCanvas& canvas, CachedPart& part, const platform::Rect& bounds, Draw&& draw) {
    const int width = static_cast<int>(bounds.width());
    const int height = static_cast<int>(bounds.height());
    if (!part.layer || part.layer->width() != width || part.layer->height() != height) {
        part.layer = canvas.createLayer(width, height);
        part.fresh = false;
    }
    if (!part.layer) {
        draw(canvas);
        return;
    }
    if (!part.fresh) {
        platform::VectorCanvas& target = part.layer->canvas();
        target.save();
        target.clear(platform::Colour{0.0f, 0.0f, 0.0f, 0.0f});
        // Whole-pixel offsets, so the layer holds exactly the pixels the frame would get.
        target.translate(-bounds.left, -bounds.top);
        draw(target);
        target.restore();
        part.fresh = true;
    }
    canvas.drawLayer(*part.layer, {bounds.left, bounds.top});
}

}  // namespace editor::vector
