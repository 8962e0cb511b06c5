#pragma once
// The editor's handling of window messages: the paint pipeline, the frame timer and the release
// of the window's resources.

#include <memory>

#include "editor/gdiplus/raster_frame.h"
#include "editor/vector/vector_frame.h"
#include "platform/raster_context.h"
#include "platform/vector_canvas.h"
#include "platform/window.h"

struct PluginInstance;

namespace editor {

/// What an open window owns on the editor thread besides the instance's plain state.
struct EditorResources {
    vector::VectorLayers layers;
    std::unique_ptr<platform::RasterBitmap> backBuffer;  ///< the raster frame's, 1180 × 740
    gdiplus::RasterFrameCache rasterCache;
    /// Releases everything; the next paint makes it again.
    void release() {
        layers.release();
        backBuffer.reset();
        rasterCache.release();
    }
};

/// Paints one frame into the canvas: the vector frame with its cached layers, or the raster
/// frame when that is forced. Takes the static drawing's stale flag (`needsRepaint`) and the EQ
/// layer's (`displayLayerDirty`) and leaves each set only when its layer could not be cached (the
/// static drawing's parts redraw when the values they show change, with or without the flag).
/// Editor thread, under the control lock.
void paintFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas);

/// Paints the raster frame within `clip` into the back buffer (made on first need) and copies
/// that part to the canvas. Editor thread, under the control lock.
void paintRasterFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas,
                      const platform::RasterRect& clip);

/// Handles one message: paint, the frame timer, pointer and key input, and destroy (which
/// releases the resources). Editor thread, under the control lock and the guard.
void handleEditorMessage(PluginInstance& instance, EditorResources& resources, platform::EditorWindow& window,
                         const platform::WindowMessage& message, platform::VectorCanvas* canvas);

}  // namespace editor
