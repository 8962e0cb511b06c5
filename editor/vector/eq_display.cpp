/*
 * Draws one frame of the display from back to front, rebuilding stale curves just before the
 * overlay that uses them.
 */
#include "editor/vector/eq_display.h"

#include "editor/vector/eq_readouts.h"
#include "editor/vector/eq_theme_animation.h"

namespace editor::vector {

bool drawEqDisplay(platform::VectorCanvas& canvas, const EqDisplayModel& model, EqDisplayCache& cache) {
    drawThemeAnimation(canvas, model, cache.corona);
    if (model.showSpectrum) drawSpectrum(canvas, model, cache.spectrum);

    // Kept from before the rebuild, since the rebuild itself sets `built`.
    const bool rebuilt = curvesNeedRebuild(model, cache.curves);
    if (rebuilt) rebuildEqCurves(model, cache.curves);

    drawEqOverlay(canvas, model, cache.curves, rebuilt, cache.overlay);
    drawCrosshair(canvas, model);
    return rebuilt;
}

}  // namespace editor::vector
