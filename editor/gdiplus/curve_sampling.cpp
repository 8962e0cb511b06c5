/*
 * Fills both curves in one pass across the display, turning each x into a frequency, so they share
 * their x positions and count.
 */
#include "editor/gdiplus/curve_sampling.h"

#include "editor/vector/eq_curves.h"
#include "editor/vector/eq_maps.h"
#include "engine/decay_eq.h"

namespace editor::gdiplus {

void sampleCurves(const vector::EqDisplayModel& eq, CurvePoints& decay, CurvePoints& post) {
    DecayBands bands;
    bands.freqHz = eq.decayFreqHz;
    bands.multiplier = eq.decayMultiplier;
    int count = 0;
    // The count test keeps the index below 190, inside the 256-entry arrays, however wide the
    // display is.
    for (float x = kDisplayLeft; count < kCurveMaxPoints && x <= kDisplayRight; x += kCurveStepPx, ++count) {
        const float f = vector::xToFreq(x);
        const auto i = static_cast<size_t>(count);
        decay.points[i] = {x, vector::multToY(decayMultiplier(f, bands))};
        post.points[i] = {x, vector::gainToY(static_cast<float>(vector::postResponseDb(eq, f)))};
    }
    decay.count = post.count = count;
}

}  // namespace editor::gdiplus
