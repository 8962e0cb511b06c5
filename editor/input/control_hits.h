#pragma once
// Which knob, slider or button lies under a pointer position, from the tables the painters draw.

#include <cstdint>

namespace editor::input {

/// Parameter of the first main knob within its radius + `margin` of (x, y), or -1.
int32_t mainKnobAt(int x, int y, float margin);

/// Parameter of the first advanced-panel knob within its radius + 10 of (x, y), or -1.
int32_t advancedKnobAt(int x, int y);

/// Parameter of the footer slider whose x range holds x, with y in the footer's press rows, or -1
/// (presses and hover).
int32_t footerSliderInBand(int x, int y);

/// Parameter of the footer slider whose rectangle holds (x, y), or -1 (double-click, right
/// press, wheel).
int32_t footerSliderAt(int x, int y);

/// Index 0..15 of the advanced panel's space button at (x, y), or -1.
int32_t spaceButtonAt(int x, int y);

/// Id 2, 1 or 0 of the window button at (x, y), or -1.
int32_t windowButtonAt(int x, int y);

/// The knob or slider a double-click, right press or wheel step acts on: a main knob within its
/// radius + `mainKnobMargin`, else a footer slider's rectangle, else, while the advanced panel
/// is open and (x, y) lies in it, an advanced knob; -1 for none.
int32_t valueControlAt(int x, int y, float mainKnobMargin, bool advancedOpen);

}  // namespace editor::input
