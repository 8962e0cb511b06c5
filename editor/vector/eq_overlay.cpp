/*
 * Draws curves, nodes and axis labels as one cached part. Each call builds a key from the model
 * and compares it with the key of the last drawing; a difference or a curve rebuild marks the part
 * stale before it is drawn.
 */
#include "editor/vector/eq_overlay.h"

#include "editor/vector/eq_nodes.h"
#include "editor/vector/eq_readouts.h"

namespace editor::vector {

// Any further model field that drawEqOverlayContent comes to depend on must be copied here too, or
// a change to it would leave the old drawing in place.
EqOverlayKey eqOverlayKey(const EqDisplayModel& model) {
    EqOverlayKey key;
    key.sampleRate = model.sampleRate;
    key.bandCount = model.bandCount;
    key.bands = model.bands;
    key.decayFreqHz = model.decayFreqHz;
    key.decayMultiplier = model.decayMultiplier;
    key.showDecayCurve = model.showDecayCurve;
    key.showPostCurve = model.showPostCurve;
    key.selectedBand = model.selectedBand;
    key.hoverNode = model.hoverNode;
    key.dragTarget = model.dragTarget;
    return key;
}

void drawEqOverlayContent(platform::VectorCanvas& canvas, const EqDisplayModel& model,
                          const EqCurveGeometry& curves) {
    if (model.showDecayCurve) drawDecayCurve(canvas, curves);
    if (model.showPostCurve) drawPostCurves(canvas, model, curves);
    // Nodes follow both curves so that no curve covers them.
    if (model.showDecayCurve) drawDecayNodes(canvas, model);
    if (model.showPostCurve) drawPostNodes(canvas, model);
    drawAxisLabels(canvas);
}

void drawEqOverlay(platform::VectorCanvas& canvas, const EqDisplayModel& model, const EqCurveGeometry& curves,
                   bool curvesRebuilt, EqOverlayCache& cache) {
    const EqOverlayKey key = eqOverlayKey(model);
    // The key leaves out curvesDirty, so the curves can be new while the key is equal; the flag
    // covers that case.
    if (curvesRebuilt || !(key == cache.drawnFrom)) {
        cache.drawnFrom = key;
        cache.part.fresh = false;
    }
    drawCachedPart(canvas, cache.part, kEqOverlayBounds,
                   [&](platform::VectorCanvas& target) { drawEqOverlayContent(target, model, curves); });
}

}  // namespace editor::vector
