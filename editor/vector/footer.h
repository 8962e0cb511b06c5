#pragma once
#include "editor/vector/frame_model.h"
#include "editor/vector/layout_tables.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// The most the Duck slider's meter bar covers inside the slider's rectangle.
constexpr platform::Rect duckMeterBarLimits(const platform::Rect& slider) {
    return {slider.left + 6.0f, slider.bottom - 4.0f, slider.right - 6.0f, slider.bottom - 1.0f};
}
static_assert(kFooterSliderTable[2].parameter == 7);
/// All that the duck meter changes in the frame.
inline constexpr platform::Rect kDuckMeterArea = duckMeterBarLimits(kFooterSliderTable[2].rect);

/// True when an advanced setting differs from its default (Predel and Duck do not count).
bool advancedSettingsChanged(const FrameModel& model);

/// The footer band with the theme button, the three footer sliders and the ADVANCED button.
void drawFooterControls(platform::VectorCanvas& canvas, const FrameModel& model);

/// As drawFooterControls, leaving out the controls that lie wholly outside the area.
void drawFooterControls(platform::VectorCanvas& canvas, const FrameModel& model, const platform::Rect& area);

/// The footer band's opaque ground, the first thing drawFooterControls draws.
void drawFooterBand(platform::VectorCanvas& canvas);

}  // namespace editor::vector
