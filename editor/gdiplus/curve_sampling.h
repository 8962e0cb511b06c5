#pragma once
#include "editor/gdiplus/raster_frame_model.h"

namespace editor::gdiplus {

/// The two curves as last sampled; none until the first sampling.
struct SampledCurves {
    CurvePoints decay;
    CurvePoints post;
    bool sampled() const { return decay.count > 0; }
};

/// Samples the decay and post-EQ curves every 6 pixels from x 12 (190 points, the last at 1146):
/// the decay multiplier on the ×0.25..×4 scale and the summed post-EQ response on ±18 dB.
void sampleCurves(const vector::EqDisplayModel& eq, CurvePoints& decay, CurvePoints& post);

}  // namespace editor::gdiplus
