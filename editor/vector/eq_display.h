#pragma once
// The EQ editor and analyzer display: everything drawn over its cached background each frame,
// and the footer parts that belong to it.

#include "editor/vector/eq_curves.h"
#include "editor/vector/eq_display_model.h"
#include "editor/vector/spectrum_view.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// What the display keeps between frames: the curve paths and the analyzer's area paint.
/// Editor thread; released with the window's other drawing resources.
struct EqDisplayCache {
    EqCurveGeometry curves;
    SpectrumFillCache spectrumFill;

    void release() {
        curves.release();
        spectrumFill.release();
    }
};

/// Draws the display's dynamic content, in order: theme animation, spectrum (when shown), the
/// curve rebuild (when the model says the curves are dirty or none are built), decay curve,
/// band and post curves, decay nodes, post nodes with the type selector, axis titles and labels,
/// crosshair readout. The caller has drawn the background and holds the display clip.
/// Returns true when the curves were rebuilt, so that the caller clears its `curvesDirty`.
bool drawEqDisplay(platform::VectorCanvas& canvas, const EqDisplayModel& model, EqDisplayCache& cache);

}  // namespace editor::vector
