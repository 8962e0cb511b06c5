/*
 * Turns the EQ settings into curve points, then into paths, and fills and strokes those paths. A
 * rebuild evaluates the decay bands, the summed post bands and each band in use at evenly spaced x
 * positions, converts the values to y and fits smooth paths through them. Drawing uses the stored
 * paths alone, so curvesNeedRebuild and rebuildEqCurves must come first whenever the EQ changes;
 * `built` makes the draw functions skip geometry that has no paths.
 */
#include "editor/vector/eq_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/vector/eq_display_tables.h"
#include "editor/vector/eq_maps.h"
#include "editor/vector/smooth_curve.h"
#include "engine/biquad_design.h"
#include "engine/decay_eq.h"

namespace editor::vector {

using platform::Colour;
using platform::Point;
using platform::VectorCanvas;

namespace {

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

// Keeps loops over the bands within the 24 slots, whatever count the model holds.
int bandsInUse(const EqDisplayModel& model) { return std::clamp<int32_t>(model.bandCount, 0, kEqBandViewSlots); }

// At a sample rate of 44100, 11025 Hz gives π/2. The sample rate must not be zero.
double omegaAt(const EqDisplayModel& model, float freqHz) {
    return 2.0 * std::numbers::pi * static_cast<double>(freqHz) / model.sampleRate;
}

}  // namespace

// Leaves the sampled points as they are; with `built` cleared, curvesNeedRebuild asks for new ones
// and the draw functions return at once.
void EqCurveGeometry::release() {
    built = false;
    bandCurveCount = 0;
    decayOpen.clear();
    decayClosed.clear();
    postOpen.clear();
    postClosed.clear();
    for (platform::Path& path : bandCurves) path.clear();
}

double bandResponseDb(const EqBandView& f, double omega) {
    return biquadResponseDb(f.b0, f.b1, f.b2, f.a1, f.a2, omega);
}

double postResponseDb(const EqDisplayModel& model, float freqHz) {
    const double omega = omegaAt(model, freqHz);
    double sumDb = 0.0;
    for (int n = 0; n < bandsInUse(model); ++n) {
        const EqBandView& band = model.bands[static_cast<size_t>(n)];
        // Filters in series multiply their magnitudes, so their dB values add: +6 and -2 give +4.
        if (band.enabled) sumDb += bandResponseDb(band, omega);
    }
    return sumDb;
}

bool curvesNeedRebuild(const EqDisplayModel& model, const EqCurveGeometry& geometry) {
    return model.curvesDirty || !geometry.built;
}

void rebuildEqCurves(const EqDisplayModel& model, EqCurveGeometry& geometry) {
    DecayBands decayBands;
    decayBands.freqHz = model.decayFreqHz;
    decayBands.multiplier = model.decayMultiplier;

    for (int i = 0; i < kCurvePointCount; ++i) {
        // The divisor is kCurvePointCount - 1, so i = 0 falls on x = 12 and i = 219 on x = 1168;
        // the two must change together.
        const float x = 12.0f + 1156.0f * static_cast<float>(i) / 219.0f;
        const float f = xToFreq(x);
        const float response = std::clamp(decayMultiplier(f, decayBands), 0.25f, 4.0f);
        geometry.decayPoints[static_cast<size_t>(i)] = {x, multToY(response)};
        geometry.postPoints[static_cast<size_t>(i)] = {x, gainToY(static_cast<float>(postResponseDb(model, f)))};
    }

    geometry.bandCurveCount = bandsInUse(model);
    for (int n = 0; n < geometry.bandCurveCount; ++n) {
        const EqBandView& band = model.bands[static_cast<size_t>(n)];
        auto& points = geometry.bandPoints[static_cast<size_t>(n)];
        for (int k = 0; k < kBandCurvePointCount; ++k) {
            const float x = 12.0f + 1156.0f * static_cast<float>(k) / 109.0f;
            // A disabled band still gets points, flat at 0 dB (y = 453), so that curve n keeps
            // belonging to band n.
            const double db = band.enabled ? bandResponseDb(band, omegaAt(model, xToFreq(x))) : 0.0;
            points[static_cast<size_t>(k)] = {x, gainToY(static_cast<float>(db))};
        }
    }

    const float unityY = multToY(1.0f);
    const float zeroDbY = gainToY(0.0f);
    geometry.decayOpen = smoothCurvePath(geometry.decayPoints, false, unityY);
    geometry.decayClosed = smoothCurvePath(geometry.decayPoints, true, unityY);
    geometry.postOpen = smoothCurvePath(geometry.postPoints, false, zeroDbY);
    geometry.postClosed = smoothCurvePath(geometry.postPoints, true, zeroDbY);
    // Visits all slots, not just those in use, so that a band count dropping from 5 to 3 clears
    // the paths of slots 3 and 4.
    for (int n = 0; n < kEqBandViewSlots; ++n) {
        platform::Path& path = geometry.bandCurves[static_cast<size_t>(n)];
        if (n < geometry.bandCurveCount) {
            path = smoothCurvePath(geometry.bandPoints[static_cast<size_t>(n)], false, zeroDbY);
        } else {
            path.clear();
        }
    }
    geometry.built = true;
}

void drawDecayCurve(VectorCanvas& canvas, const EqCurveGeometry& geometry) {
    if (!geometry.built) return;
    canvas.fillPath(geometry.decayClosed, kDecayFill);
    canvas.strokePath(geometry.decayOpen, kDecayGlow, 5.5f);
    canvas.strokePath(geometry.decayOpen, kDecayLine, 2.1f);
}

void drawPostCurves(VectorCanvas& canvas, const EqDisplayModel& model, const EqCurveGeometry& geometry) {
    if (!geometry.built) return;
    for (int n = 0; n < geometry.bandCurveCount; ++n) {
        const bool strong = n == model.selectedBand || model.dragTarget == 20 + n;
        // Colours repeat after six bands, so band 6 shares the colour of band 0.
        const Colour colour = kBandPalette[static_cast<size_t>(n % 6)];
        canvas.strokePath(geometry.bandCurves[static_cast<size_t>(n)], withAlpha(colour, strong ? 0.55f : 0.24f),
                          strong ? 1.5f : 0.95f);
    }
    canvas.fillPath(geometry.postClosed, kPostFill);
    canvas.strokePath(geometry.postOpen, kPostGlow, 6.0f);
    canvas.strokePath(geometry.postOpen, kPostLine, 2.3f);
}

}  // namespace editor::vector
