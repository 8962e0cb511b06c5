#include "editor/vector/eq_display.h"

#include "editor/vector/eq_nodes.h"
#include "editor/vector/eq_readouts.h"
#include "editor/vector/eq_theme_animation.h"

namespace editor::vector {

bool drawEqDisplay(platform::VectorCanvas& canvas, const EqDisplayModel& model, EqDisplayCache& cache) {
    drawThemeAnimation(canvas, model);
    if (model.showSpectrum) drawSpectrum(canvas, model, cache.spectrumFill);

    const bool rebuilt = curvesNeedRebuild(model, cache.curves);
    if (rebuilt) rebuildEqCurves(model, cache.curves);

    if (model.showDecayCurve) drawDecayCurve(canvas, cache.curves);
    if (model.showPostCurve) drawPostCurves(canvas, model, cache.curves);
    if (model.showDecayCurve) drawDecayNodes(canvas, model);
    if (model.showPostCurve) drawPostNodes(canvas, model);
    drawAxisLabels(canvas);
    drawCrosshair(canvas, model);
    return rebuilt;
}

}  // namespace editor::vector
