#pragma once
// Where the raster frame's controls take the pointer: the rectangles and knob circles of the
// raster layout's own tables, as the raster frame draws them (the window buttons and the vault
// overlay stand where the vector frame has them, and keep the shared regions). A drawn rectangle
// (x, y, width, height) takes the pixels x..x + width and y..y + height, its outline included.

#include <cstdint>

#include "editor/gdiplus/raster_layout.h"
#include "editor/input/input_tables.h"

namespace editor::gdiplus {

using input::HeaderCommand;
using input::PixelRect;

/// The pointer region of a drawn rectangle.
constexpr PixelRect drawnRect(const LayoutRect& r) {
    const int left = static_cast<int>(r.x);
    const int top = static_cast<int>(r.y);
    return {{left, static_cast<int>(r.x + r.width)}, {top, static_cast<int>(r.y + r.height)}};
}

/// The header command run by a press at (x, y) in the raster header, the update banner included
/// while it is shown; false elsewhere.
bool rasterHeaderCommandAt(int x, int y, bool bannerShown, HeaderCommand& command);

/// The model of the model button at (x, y), or -1.
int32_t rasterModelButtonAt(int x, int y);

/// The chip at (x, y), or null.
const ChipEntry* rasterChipAt(int x, int y);

/// The header command of the footer button at (x, y) (FREEZE, LOCK MIX, RANDOM); false elsewhere.
bool rasterFooterCommandAt(int x, int y, HeaderCommand& command);

/// Parameter of the first knob within its radius + margin of (x, y), or -1. Knobs take presses,
/// right presses and double-clicks within radius + 8, wheel notches within radius + 10, as the
/// vector frame's knobs do.
int32_t rasterKnobAt(int x, int y, float margin);

/// The report button, the update badge and the update banner, for the hover flags.
inline constexpr PixelRect kRasterReportButton = drawnRect(kReportButtonRect);
inline constexpr PixelRect kRasterUpdateBadge = drawnRect(kUpdateBadgeRect);
inline constexpr PixelRect kRasterUpdateBanner = drawnRect(kUpdateBannerRect);

/// The model buttons' row and the preset selector take wheel notches as the vector frame's model
/// selector and program area do.
inline constexpr PixelRect kRasterModelRowWheel{{315, 1138}, {48, 74}};
inline constexpr PixelRect kRasterPresetSelectorWheel = drawnRect(kPresetSelectorRect);

}  // namespace editor::gdiplus
