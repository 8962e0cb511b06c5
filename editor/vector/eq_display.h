#pragma once
// The EQ editor and analyzer display: everything drawn over its cached background each frame,
// and the footer parts that belong to it.

#include "editor/vector/eq_curves.h"
#include "editor/vector/eq_display_model.h"
#include "editor/vector/eq_overlay.h"
#include "editor/vector/eq_theme_animation.h"
#include "editor/vector/spectrum_view.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// What the display keeps between frames: the curve paths, the overlay drawn from them, the
/// analyzer's paint and paths and the corona layers. Editor thread; released with the window's other drawing resources.
struct EqDisplayCache {
    EqCurveGeometry curves;
    EqOverlayCache overlay;
    SpectrumCache spectrum;
    CoronaCache corona;

    void release() {
        curves.release();
        overlay.release();
        spectrum.release();
        corona.release();
    }
};

/// Draws the display's dynamic content, in order: theme animation, spectrum (when shown), the
/// curve rebuild (when the model says the curves are dirty or none are built), the overlay
/// (decay curve, band and post curves, decay nodes, post nodes with the type selector, axis
/// titles and labels; composited from its cache unless it changed), crosshair readout. The
/// caller has drawn the background and holds the display clip.
/// Returns true when the curves were rebuilt, so that the caller clears its `curvesDirty`.
bool drawEqDisplay(platform::VectorCanvas& canvas, const EqDisplayModel& model, EqDisplayCache& cache);

}  // namespace editor::vector
