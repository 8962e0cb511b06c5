#pragma once
// The EQ display's animated theme layer over the cached background: ripples spawned by the
// audio, and glows that follow the tail level, the transient pulse and Freeze.

#include <array>
#include <memory>

#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// Opacity factor of a ripple of radius r: u^1.45 · intensity with u the share of its travel
/// still ahead, at most 0.92.
float rippleStrength(const RippleView& ripple);

/// The eclipse theme's corona drawn at full strength, one layer per radius step, each made the
/// first time that radius shows. The corona's radius follows the tail level and its opacity the
/// tail and the pulse; a frame composites the layer of the nearest step with that opacity instead
/// of filling the radial gradient again. Editor thread; released with the window's other drawing
/// resources.
struct CoronaCache {
    static constexpr int kRadiusSteps = 7;  ///< 244..268 px in steps of 4 px
    std::array<std::unique_ptr<platform::Layer>, kRadiusSteps> layers;

    void release() {
        for (auto& layer : layers) layer.reset();
    }
};

/// The current theme's animation. Draws nothing while the display is still.
void drawThemeAnimation(platform::VectorCanvas& canvas, const EqDisplayModel& model, CoronaCache& corona);

}  // namespace editor::vector
