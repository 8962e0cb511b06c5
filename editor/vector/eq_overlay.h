#pragma once
// The EQ display's overlay: the decay and post curves, their nodes and the axis labels, kept in a
// layer of their own because they change only with an EQ edit, a hover or a drag while the
// analyzer under them moves every frame.

#include <array>
#include <cstdint>

#include "editor/vector/cached_part.h"
#include "editor/vector/eq_curves.h"
#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// Where the overlay lies: the display's clip, so the layer holds exactly what the clip lets
/// through.
inline constexpr platform::Rect kEqOverlayBounds{0, 214, 1180, 670};

/// Everything of the display model the overlay is drawn from (besides the curve paths).
struct EqOverlayKey {
    double sampleRate = 0.0;
    int32_t bandCount = 0;
    std::array<EqBandView, kEqBandViewSlots> bands{};
    std::array<float, kDecayNodeCount> decayFreqHz{};
    std::array<float, kDecayNodeCount> decayMultiplier{};
    bool showDecayCurve = false;
    bool showPostCurve = false;
    int32_t selectedBand = -1;
    int32_t hoverNode = -1;
    int32_t dragTarget = -1;

    bool operator==(const EqOverlayKey&) const = default;
};

/// The key of a model's overlay.
EqOverlayKey eqOverlayKey(const EqDisplayModel& model);

/// The cached overlay. Invalidation rule: the layer is redrawn when the key of this frame's model
/// differs from the key it was drawn from, or when the curve paths were rebuilt; nothing else
/// changes what the overlay shows (the analyzer, meters, ripples and crosshair are drawn outside
/// it). Editor thread; released with the window's other drawing resources.
struct EqOverlayCache {
    CachedPart part;
    EqOverlayKey drawnFrom;

    void release() { part.release(); }
};

/// The overlay drawn straight into the canvas: decay curve, band and post curves, decay nodes,
/// post nodes with the type selector, axis titles and labels.
void drawEqOverlayContent(platform::VectorCanvas& canvas, const EqDisplayModel& model,
                          const EqCurveGeometry& curves);

/// The overlay through its cache; `curvesRebuilt` tells that the paths changed this frame.
void drawEqOverlay(platform::VectorCanvas& canvas, const EqDisplayModel& model, const EqCurveGeometry& curves,
                   bool curvesRebuilt, EqOverlayCache& cache);

}  // namespace editor::vector
