#include "editor/vector/vector_frame.h"

#include "editor/vector/advanced_panel.h"
#include "editor/vector/eq_background.h"
#include "editor/vector/eq_readouts.h"
#include "editor/vector/footer.h"
#include "editor/vector/layout_tables.h"
#include "editor/vector/main_knob_parts.h"
#include "editor/vector/main_panel.h"
#include "editor/vector/theme_colours.h"

namespace editor::vector {

using platform::Layer;
using platform::VectorCanvas;

namespace {

constexpr int kEqLayerWidth = 1180;
constexpr int kEqLayerHeight = 740;

// Makes sure the layer exists at its size; false when it cannot be made.
bool ensureLayer(VectorCanvas& canvas, std::unique_ptr<Layer>& layer, int width, int height) {
    if (layer && layer->width() == width && layer->height() == height) return true;
    layer = canvas.createLayer(width, height);
    return layer != nullptr;
}

// Redraws a stale (or missing) layer; returns whether the layer now holds fresh content.
template <class Draw>
bool refreshLayer(VectorCanvas& canvas, std::unique_ptr<Layer>& layer, int width, int height, bool& stale,
                  Draw draw) {
    if (!stale && layer) return true;
    if (!ensureLayer(canvas, layer, width, height)) return false;
    VectorCanvas& target = layer->canvas();
    target.save();
    target.clear(platform::Colour{0.0f, 0.0f, 0.0f, 0.0f});
    draw(target);
    target.restore();
    stale = false;
    return true;
}

}  // namespace

void drawWindowBorder(VectorCanvas& canvas) {
    // The window itself is clipped to corners of radius 6; the border follows them.
    canvas.strokeRoundedRect({0.5f, 0.5f, 1179.5f, 739.5f}, 6.0f, kWindowBorderColour, 1.0f);
}

void paintVectorFrame(VectorCanvas& canvas, VectorLayers& layers, const FrameModel& model, LayerStaleness& stale,
                      FrameOverlays* overlays) {
    const bool eqCached = refreshLayer(canvas, layers.eqLayer, kEqLayerWidth, kEqLayerHeight, stale.eqLayer,
                                       [&](VectorCanvas& target) { drawEqBackground(target, model.theme); });

    canvas.save();
    canvas.clear(kFrameClearColour);
    canvas.save();
    canvas.clipRect(kDisplayClipRect);
    if (eqCached) {
        canvas.drawLayer(*layers.eqLayer, {0.0f, 0.0f});
    } else {
        drawEqBackground(canvas, model.theme);
    }
    if (overlays && overlays->eqDisplay) {
        overlays->curvesRebuilt = drawEqDisplay(canvas, *overlays->eqDisplay, layers.eqDisplay);
    }
    canvas.restore();

    const bool panelCached = drawMainPanelBackground(canvas, model, layers.mainPanel);
    const bool knobsCached = drawMainKnobRow(canvas, model, layers.mainKnobs);
    stale.staticLayer = !(panelCached && knobsCached);
    if (model.advancedOpen) drawAdvancedPanel(canvas, model, layers.advancedPanel);
    drawFooterControls(canvas, model);
    if (overlays && overlays->eqDisplay) drawEqFooter(canvas, *overlays->eqDisplay);
    drawWindowBorder(canvas);
    if (overlays && overlays->vault) drawPresetVault(canvas, *overlays->vault);
    canvas.restore();
}

}  // namespace editor::vector
