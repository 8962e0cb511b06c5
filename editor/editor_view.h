#pragma once
// The editor's handling of window messages: the paint pipeline, the frame timer and the release
// of the window's resources.

#include "editor/vector/vector_frame.h"
#include "platform/vector_canvas.h"
#include "platform/window.h"

struct PluginInstance;

namespace editor {

/// What an open window owns on the editor thread besides the instance's plain state.
struct EditorResources {
    vector::VectorLayers layers;
    /// Releases everything; the next paint makes it again.
    void release() { layers.release(); }
};

/// Paints one frame into the canvas: the vector frame with its cached layers, or the raster
/// frame when that is forced. Takes the static drawing's stale flag (`needsRepaint`) and the EQ
/// layer's (`displayLayerDirty`) and leaves each set only when its layer could not be cached (the
/// static drawing's parts redraw when the values they show change, with or without the flag).
/// Editor thread, under the control lock.
void paintFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas);

/// Handles one message: paint, the frame timer, pointer and key input, and destroy (which
/// releases the resources). Editor thread, under the control lock and the guard.
void handleEditorMessage(PluginInstance& instance, EditorResources& resources, platform::EditorWindow& window,
                         const platform::WindowMessage& message, platform::VectorCanvas* canvas);

}  // namespace editor
