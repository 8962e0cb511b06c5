#pragma once
// The editor's handling of window messages: the paint pipeline, the frame timer and the release
// of the window's resources.

#include <memory>

#include "editor/frame_damage.h"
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
    PaintedFrame painted;  ///< what the last frame into a canvas that keeps its pixels showed
    /// Releases everything; the next paint makes it again.
    void release() {
        layers.release();
        backBuffer.reset();
        rasterCache.release();
        painted.forget();
    }
};

/// What the canvas holds when a frame is painted into it.
enum class CanvasContent {
    unknown,    ///< anything: the whole frame is painted
    lastFrame,  ///< the last frame painted with these resources (a window's back buffer)
};

/// Paints one frame into the canvas: the vector frame with its cached layers, or the raster
/// frame when that is forced. Takes the static drawing's stale flag (`needsRepaint`) and the EQ
/// layer's (`displayLayerDirty`) and leaves each set only when its layer could not be cached (the
/// static drawing's parts redraw when the values they show change, with or without the flag).
/// Into a canvas that holds the last frame only what changed is painted again, so the canvas
/// always ends up holding the whole current frame. Returns the areas painted (none when nothing
/// changed). Editor thread, under the control lock.
FrameDamage paintFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas,
                          CanvasContent content = CanvasContent::unknown);

/// Paints the raster frame within `clip` into the back buffer (made on first need) and copies
/// that part to the canvas. Editor thread, under the control lock.
void paintRasterFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas,
                      const platform::RasterRect& clip);

/// Handles one message: paint, the frame timer, pointer and key input, and destroy (which
/// releases the resources). Editor thread, under the control lock and the guard.
void handleEditorMessage(PluginInstance& instance, EditorResources& resources, platform::EditorWindow& window,
                         const platform::WindowMessage& message, platform::VectorCanvas* canvas);

}  // namespace editor
