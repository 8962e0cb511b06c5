#pragma once
// The EQ display's animated theme layer over the cached background: ripples spawned by the
// audio, and glows that follow the tail level, the transient pulse and Freeze.

#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// Opacity factor of a ripple of radius r: u^1.45 · intensity with u the share of its travel
/// still ahead, at most 0.92.
float rippleStrength(const RippleView& ripple);

/// The current theme's animation. Draws nothing while the display is still.
void drawThemeAnimation(platform::VectorCanvas& canvas, const EqDisplayModel& model);

}  // namespace editor::vector
