/*
 * Paints a frame back to front, with each later part covering the earlier ones. The EQ background
 * is brought up to date in its own layer first; the frame then clears, copies that layer in and
 * draws the live content over it. When a layer cannot be made, the same background is drawn
 * directly, so the cache affects cost and not content. The repaint area clips everything and also
 * decides which parts are skipped.
 */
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
using platform::Rect;
using platform::VectorCanvas;

namespace {

constexpr int kEqLayerWidth = 1180;
constexpr int kEqLayerHeight = 740;
constexpr Rect kAboveDisplayRect{0, 0, 1180, 214};
constexpr Rect kBelowDisplayRect{0, 670, 1180, 740};
/// Pixels the window border never touches: a pixel in from the edges and clear of the corners' arcs.
constexpr Rect kInsideBorderRect{7, 7, 1173, 733};

bool overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap. An area ending at y
    // 214 leaves out a display that starts there.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const Rect& outer, const Rect& inner) {
    // Shared edges count as contained here, unlike in overlaps.
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Makes sure the layer exists at its size; false when it cannot be made.
bool ensureLayer(VectorCanvas& canvas, std::unique_ptr<Layer>& layer, int width, int height) {
    if (layer && layer->width() == width && layer->height() == height) return true;
    // Replaces a layer of the wrong size. On failure the pointer is left null, so the next call
    // tries again.
    layer = canvas.createLayer(width, height);
    return layer != nullptr;
}

// Redraws a stale (or missing) layer; returns whether the layer now holds fresh content.
template <class Draw>
bool refreshLayer(VectorCanvas& canvas, std::unique_ptr<Layer>& layer, int width, int height, bool& stale,
                  Draw draw) {
    // A fresh layer returns here without a size check; the size matters only when redrawing.
    if (!stale && layer) return true;
    if (!ensureLayer(canvas, layer, width, height)) return false;
    VectorCanvas& target = layer->canvas();
    target.save();
    // A reused layer still holds its previous drawing, so it is wiped to transparent first.
    target.clear(platform::Colour{0.0f, 0.0f, 0.0f, 0.0f});
    draw(target);
    target.restore();
    // Reached only after drawing; the early return on failure leaves the flag set, so the next
    // frame retries.
    stale = false;
    return true;
}

}  // namespace

void drawWindowBorder(VectorCanvas& canvas) {
    // The window itself is clipped to corners of radius 6; the border follows them.
    canvas.strokeRoundedRect({0.5f, 0.5f, 1179.5f, 739.5f}, 6.0f, kWindowBorderColour, 1.0f);
}

void paintVectorFrame(VectorCanvas& canvas, VectorLayers& layers, const FrameModel& model, LayerStaleness& stale,
                      FrameOverlays* overlays, const Rect& area) {
    // Runs before the area clip and whatever the area is, so even a small repaint refreshes a
    // stale background whole.
    const bool eqCached = refreshLayer(canvas, layers.eqLayer, kEqLayerWidth, kEqLayerHeight, stale.eqLayer,
                                       [&](VectorCanvas& target) { drawEqBackground(target, model.theme); });

    canvas.save();
    canvas.clipRect(area);
    if (eqCached) {
        // The EQ layer covers the display with its opaque background: the clear leaves it out.
        for (const Rect& band : {kAboveDisplayRect, kBelowDisplayRect}) {
            // The save and restore around each band keep its clip from carrying over to the next
            // band or to the parts drawn later.
            if (!overlaps(area, band)) continue;
            canvas.save();
            canvas.clipRect(band);
            canvas.clear(kFrameClearColour);
            canvas.restore();
        }
    } else {
        canvas.clear(kFrameClearColour);
    }
    if (overlaps(area, kDisplayClipRect)) {
        canvas.save();
        canvas.clipRect(kDisplayClipRect);
        if (eqCached) {
            // The layer is frame-sized and drawn at the origin, so drawEqBackground uses the same
            // coordinates here as when it draws directly.
            canvas.drawLayer(*layers.eqLayer, {0.0f, 0.0f});
        } else {
            drawEqBackground(canvas, model.theme);
        }
        if (overlays && overlays->eqDisplay) {
            // drawEqDisplay stands left of the || so that it runs even when the flag is already
            // set. The flag is never cleared here; resetting it is up to the caller.
            overlays->curvesRebuilt = drawEqDisplay(canvas, *overlays->eqDisplay, layers.eqDisplay) ||
                                      overlays->curvesRebuilt;
        }
        canvas.restore();
    }

    if (overlaps(area, kStaticLayerRect)) {
        // Two separate results rather than one && chain: a panel that could not be cached must not
        // stop the knobs from being drawn.
        const bool panelCached = drawMainPanelBackground(canvas, model, layers.mainPanel);
        const bool knobsCached =
            !overlaps(area, mainKnobRowBounds()) || drawMainKnobRow(canvas, model, layers.mainKnobs);
        stale.staticLayer = !(panelCached && knobsCached);
    }
    if (model.advancedOpen && overlaps(area, kAdvancedPanelBounds)) {
        drawAdvancedPanel(canvas, model, layers.advancedPanel);
    }
    if (overlaps(area, kFooterBandRect)) {
        drawFooterControls(canvas, model);
        if (overlays && overlays->eqDisplay) drawEqFooter(canvas, *overlays->eqDisplay);
    }
    // An area of 100..500 by 300..600 lies inside and skips the border; one starting at x 0 draws
    // it.
    if (!contains(kInsideBorderRect, area)) drawWindowBorder(canvas);
    // Not tested against the area; the clip set at the start confines it.
    if (overlays && overlays->vault) drawPresetVault(canvas, *overlays->vault);
    canvas.restore();
}

}  // namespace editor::vector
