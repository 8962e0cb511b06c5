#pragma once
// The EQ display's response curves: the decay-rate curve, the summed post-EQ curve and one curve
// per post band, sampled across the display and kept as paths until an EQ change.

#include <array>

#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

inline constexpr int kCurvePointCount = 220;
inline constexpr int kBandCurvePointCount = 110;

/// The sampled curves and their paths. Rebuilt together after each EQ change and released with
/// the editor's other drawing resources. Editor thread.
struct EqCurveGeometry {
    bool built = false;
    std::array<platform::Point, kCurvePointCount> decayPoints{};
    std::array<platform::Point, kCurvePointCount> postPoints{};
    std::array<std::array<platform::Point, kBandCurvePointCount>, kEqBandViewSlots> bandPoints{};
    int bandCurveCount = 0;
    platform::Path decayOpen;
    platform::Path decayClosed;  ///< down to the ×1 line
    platform::Path postOpen;
    platform::Path postClosed;  ///< down to the 0 dB line
    std::array<platform::Path, kEqBandViewSlots> bandCurves;

    void release();
};

/// One band's magnitude response in dB at the angular frequency ω (radians per sample), from its
/// coefficients: 20·log10 of |H(e^jω)|, the denominator floored at 1e-24 and |H| at 1e-6.
double bandResponseDb(const EqBandView& band, double omega);

/// The summed response in dB of the enabled bands in use at a frequency.
double postResponseDb(const EqDisplayModel& model, float freqHz);

/// True when the curves must be rebuilt before they are drawn.
bool curvesNeedRebuild(const EqDisplayModel& model, const EqCurveGeometry& geometry);

/// Samples all curves from the model and rebuilds their paths.
void rebuildEqCurves(const EqDisplayModel& model, EqCurveGeometry& geometry);

/// The decay curve: its area to the ×1 line, a glow and the line.
void drawDecayCurve(platform::VectorCanvas& canvas, const EqCurveGeometry& geometry);

/// The band curves in their palette colours (stronger for the selected or dragged band), then
/// the post curve's area to the 0 dB line, its glow and its line.
void drawPostCurves(platform::VectorCanvas& canvas, const EqDisplayModel& model, const EqCurveGeometry& geometry);

}  // namespace editor::vector
