#pragma once
// The vector frame: the cached static and EQ layers and the order everything is drawn in.

#include <memory>

#include "editor/vector/frame_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The two cached layers, made by the window's canvas on the editor thread and released with
/// the window. Editor thread only.
struct VectorLayers {
    std::unique_ptr<platform::Layer> staticLayer;  ///< 1180 × 258: main panel and header
    std::unique_ptr<platform::Layer> eqLayer;      ///< 1180 × 740: EQ display background
    void release() {
        staticLayer.reset();
        eqLayer.reset();
    }
};

/// Which layers are stale. The frame clears a flag once its layer holds fresh content; a flag
/// stays set when the layer could not be made (the content is then drawn straight into the
/// frame, and again next time).
struct LayerStaleness {
    bool staticLayer = true;
    bool eqLayer = true;
};

/// Draws one whole frame into the canvas: clear, the EQ layer under the display clip, the static
/// layer, the advanced panel while open, the footer controls and the window border.
void paintVectorFrame(platform::VectorCanvas& canvas, VectorLayers& layers, const FrameModel& model,
                      LayerStaleness& stale);

/// The window border, last of the frame's own content.
void drawWindowBorder(platform::VectorCanvas& canvas);

}  // namespace editor::vector
