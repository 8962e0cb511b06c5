#pragma once
// The EQ display's texts: axis titles and scales, the crosshair readout and, in the footer, the
// frequency labels, the analyzer layer toggles and the level readout.

#include <array>

#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// A short text in a fixed buffer, terminated.
using ReadoutText = std::array<char, 64>;

/// "%.2f kHz  |  %+.1f dB  |  %.0f%%" from 1000 Hz up, else "%.0f Hz  |  %+.1f dB  |  %.0f%%".
ReadoutText crosshairText(float freqHz, float gainDb, float multiplierPercent);

/// Where the crosshair's readout pill stands for a pointer at (px, py): 192 × 20, held inside
/// the display horizontally, above the pointer unless it is near the top.
platform::Rect crosshairPillRect(int px, int py);

/// Where the footer shows the level readout; nothing else of the readout's drawing lies outside it.
inline constexpr platform::Rect kLevelReadoutRect{952, 704, 1164, 730};

/// "Tail: %.1f dB   Out: %.1f dB" of the tail meter and the louder output meter (−60 for a meter at
/// or below 1e-4), or "Tail: -∞ dB   Out: -∞ dB" when both read −59.5 dB or less.
ReadoutText levelReadoutText(float tailMeter, float outMeterL, float outMeterR);

/// Titles, the decay scale on the left, the gain scale and range badge on the right.
void drawAxisLabels(platform::VectorCanvas& canvas);

/// The dashed crosshair and its readout while the pointer is over the display and nothing is
/// dragged.
void drawCrosshair(platform::VectorCanvas& canvas, const EqDisplayModel& model);

/// The level readout in kLevelReadoutRect, as drawEqFooter draws it.
void drawLevelReadout(platform::VectorCanvas& canvas, const EqDisplayModel& model);

/// The footer's frequency labels and rules, the "Analyzer:" toggles and the level readout. Drawn
/// over the footer band, after the footer controls.
void drawEqFooter(platform::VectorCanvas& canvas, const EqDisplayModel& model);

}  // namespace editor::vector
