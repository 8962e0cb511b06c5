#include "editor/editor_view.h"

#include "editor/editor_input.h"
#include "editor/eq_display_reader.h"
#include "editor/frame_model_reader.h"
#include "editor/frame_tick.h"
#include "editor/gdiplus/raster_frame.h"
#include "editor/input/input_surface.h"
#include "editor/vault_reader.h"
#include "platform/clock.h"
#include "plugin/plugin_instance.h"

namespace editor {

using platform::WindowMessageKind;

void paintRasterFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas,
                      const platform::RasterRect& clip) {
    if (!resources.backBuffer) {
        resources.backBuffer =
            platform::RasterBitmap::create(gdiplus::kRasterFrameArea.width, gdiplus::kRasterFrameArea.height);
        if (!resources.backBuffer) return;
    }
    gdiplus::drawRasterFrame(resources.backBuffer->graphics(), clip, instance, resources.rasterCache);
    canvas.copyFromRaster(*resources.backBuffer, clip);
    instance.editorCaches.rasterOnScreen = 1;
}

FrameDamage paintFrame(PluginInstance& instance, EditorResources& resources, platform::VectorCanvas& canvas,
                       CanvasContent content) {
    FrameDamage whole;
    whole.add(kWholeFrame);
    EditorCaches& caches = instance.editorCaches;
    PaintedFrame& painted = resources.painted;
    if (content != CanvasContent::lastFrame) painted.forget();
    if (caches.rasterForced || !canvas.ready()) {
        // The raster frame redraws everything on every paint.
        painted.forget();
        paintRasterFrame(instance, resources, canvas, gdiplus::kRasterFrameArea);
        return whole;
    }
    // The static drawing's parts redraw on their own keys; the flag is cleared here and set again
    // only when some part could not be cached. Taken before the frame reads the values, so that a
    // change made meanwhile on another thread is never lost.
    vector::LayerStaleness stale;
    stale.staticLayer = instance.needsRepaint.exchange(0, std::memory_order_acq_rel) != 0;
    stale.eqLayer = caches.displayLayerDirty != 0;
    const vector::FrameModel model = readFrameModel(instance);
    const vector::EqDisplayModel eqDisplay = readEqDisplayModel(instance);
    vector::VaultModel vault;
    vector::FrameOverlays overlays;
    overlays.eqDisplay = &eqDisplay;
    if (instance.browser.vaultOpen) {
        vault = readVaultModel(instance);
        overlays.vault = &vault;
    }
    const FrameDamage damage =
        frameDamage(painted, model, eqDisplay, overlays.vault != nullptr, stale.staticLayer || stale.eqLayer);
    if (damage.empty()) return damage;
    // Forgotten while painting: a frame cut short leaves the canvas holding neither frame.
    painted.forget();
    for (const platform::Rect& area : damage.list()) {
        vector::paintVectorFrame(canvas, resources.layers, model, stale, &overlays, area);
    }
    if (canvas.failed()) {
        // A failed vector frame is replaced by the raster frame within the same paint, and its
        // layers are made again next time.
        painted.forget();
        resources.layers.release();
        instance.needsRepaint.store(1, std::memory_order_relaxed);
        caches.displayLayerDirty = 1;
        paintRasterFrame(instance, resources, canvas, gdiplus::kRasterFrameArea);
        return whole;
    }
    caches.rasterOnScreen = 0;
    if (overlays.curvesRebuilt) instance.browser.curvesDirty = 0;
    if (stale.staticLayer) instance.needsRepaint.store(1, std::memory_order_relaxed);
    caches.displayLayerDirty = stale.eqLayer ? 1 : 0;
    if (content == CanvasContent::lastFrame) {
        painted.frame = model;
        painted.eqDisplay = eqDisplay;
        // A frame that left a layer stale drew that part straight into the canvas; the next one
        // must draw everything again.
        painted.valid = !stale.staticLayer && !stale.eqLayer;
    }
    return damage;
}

void handleEditorMessage(PluginInstance& instance, EditorResources& resources, platform::EditorWindow& window,
                         const platform::WindowMessage& message, platform::VectorCanvas* canvas) {
    switch (message.kind) {
        case WindowMessageKind::paint:
            if (canvas != nullptr) {
                const FrameDamage painted = paintFrame(instance, resources, *canvas, CanvasContent::lastFrame);
                window.limitPresent(0, 0, 0, 0);  // nothing unless named below
                for (const platform::Rect& area : painted.list()) {
                    window.limitPresent(static_cast<int>(area.left), static_cast<int>(area.top),
                                        static_cast<int>(area.right), static_cast<int>(area.bottom));
                }
            }
            return;
        case WindowMessageKind::timer:
            if (runFrameTick(instance, platform::performanceCounter())) window.invalidate();
            return;
        case WindowMessageKind::mouseDown:
        case WindowMessageKind::mouseMove:
        case WindowMessageKind::mouseUp:
        case WindowMessageKind::doubleClick:
        case WindowMessageKind::rightDown:
        case WindowMessageKind::wheel:
        case WindowMessageKind::keyDown:
        case WindowMessageKind::character: {
            WindowInputSurface surface(instance, window);
            handleInputMessage(instance, surface, message);
            return;
        }
        case WindowMessageKind::destroy:
            resources.release();
            return;
        default:
            return;
    }
}

}  // namespace editor
