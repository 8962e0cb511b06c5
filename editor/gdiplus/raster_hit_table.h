#pragma once
// Where the raster frame's controls take the pointer: its own layout's rectangles and knob
// circles, as the raster frame draws them (the window buttons and the vault overlay stand where
// the vector frame has them, and keep the shared regions). Pixel ranges include both ends; a
// drawn rectangle (x, y, width, height) takes x..x + width and y..y + height, its outline
// included.

#include <array>
#include <cstdint>

#include "editor/input/input_tables.h"

namespace editor::gdiplus {

using input::HeaderCommand;
using input::PixelRange;
using input::PixelRect;

/// The pointer region of a drawn rectangle (x, y, width, height).
constexpr PixelRect drawnRect(int x, int y, int width, int height) { return {{x, x + width}, {y, y + height}}; }

/// A header region and the header command it runs.
struct RasterCommandRegion {
    PixelRect area;
    HeaderCommand command;
};

inline constexpr PixelRect kRasterReportButton = drawnRect(920, 15, 82, 22);
inline constexpr PixelRect kRasterUpdateBadge = drawnRect(1010, 15, 85, 22);

/// The preset selector (40, 48, 255, 26): "<" left of the name, the name, ">" right of it; the
/// report button and the update badge.
inline constexpr std::array<RasterCommandRegion, 5> kRasterHeaderRegions{{
    {{{40, 61}, {48, 74}}, HeaderCommand::previousProgram},
    {{{62, 271}, {48, 74}}, HeaderCommand::toggleVault},
    {{{272, 295}, {48, 74}}, HeaderCommand::nextProgram},
    {kRasterReportButton, HeaderCommand::feedbackReport},
    {kRasterUpdateBadge, HeaderCommand::updateCommand},
}};
/// The update banner, drawn over the header's second row while an update is available.
inline constexpr PixelRect kRasterUpdateBanner{{0, 1179}, {44, 70}};

/// The ten model buttons (models 0..9; 10..15 have none).
struct RasterModelButton {
    int32_t model;
    PixelRect area;
};
inline constexpr std::array<RasterModelButton, 10> kRasterModelButtons{{
    {0, drawnRect(315, 48, 76, 26)},
    {1, drawnRect(396, 48, 76, 26)},
    {2, drawnRect(477, 48, 76, 26)},
    {3, drawnRect(558, 48, 76, 26)},
    {4, drawnRect(639, 48, 82, 26)},
    {5, drawnRect(725, 48, 86, 26)},
    {6, drawnRect(815, 48, 94, 26)},
    {7, drawnRect(914, 48, 76, 26)},
    {8, drawnRect(995, 48, 72, 26)},
    {9, drawnRect(1072, 48, 66, 26)},
}};

/// The analysis layer chips and the flag each toggles.
enum class RasterChip : uint8_t { decayCurve, postCurve, spectrum };
struct RasterChipRegion {
    RasterChip chip;
    PixelRect area;
};
inline constexpr std::array<RasterChipRegion, 3> kRasterChips{{
    {RasterChip::decayCurve, drawnRect(890, 88, 85, 18)},
    {RasterChip::postCurve, drawnRect(980, 88, 70, 18)},
    {RasterChip::spectrum, drawnRect(1055, 88, 80, 18)},
}};

/// The knob row: parameter, centre and radius. A knob takes presses, right presses, double-clicks
/// within its radius + 8 and wheel notches within its radius + 10, as the vector frame's do.
struct RasterKnob {
    int32_t parameter;
    float centreX;
    float centreY;
    float radius;
};
inline constexpr std::array<RasterKnob, 10> kRasterKnobs{{
    {0, 530, 595, 35},
    {9, 650, 595, 35},
    {1, 85, 600, 24},
    {2, 185, 600, 24},
    {3, 285, 600, 24},
    {4, 385, 600, 24},
    {5, 795, 600, 24},
    {6, 895, 600, 24},
    {7, 995, 600, 24},
    {8, 1095, 600, 24},
}};

/// The footer's three buttons.
inline constexpr std::array<RasterCommandRegion, 3> kRasterFooterButtons{{
    {drawnRect(490, 685, 85, 26), HeaderCommand::toggleFreeze},
    {drawnRect(605, 685, 85, 26), HeaderCommand::toggleLockMix},
    {drawnRect(720, 685, 85, 26), HeaderCommand::randomize},
}};

/// The analysis display, on the same coordinate maps as the vector frame's EQ display.
inline constexpr PixelRect kRasterAnalysisDisplay{{12, 1168}, {236, 670}};

/// Where the raster frame draws the selected band's type selector for a node at (x, y): six
/// 24 × 16 buttons 26 pixels apart, above the node unless it is in the display's upper part.
inline constexpr float kRasterTypeSelectorMinX = 22.0f;
inline constexpr float kRasterTypeSelectorMaxX = 1003.0f;
inline constexpr float kRasterUpperNodeLimitY = 286.0f;

/// The first entry of a region table that holds (x, y), or null.
template <typename Table>
constexpr const typename Table::value_type* regionAt(const Table& table, int x, int y) {
    for (const auto& entry : table) {
        if (entry.area.holds(x, y)) return &entry;
    }
    return nullptr;
}

/// Parameter of the first knob within its radius + margin of (x, y), or -1.
int32_t rasterKnobAt(int x, int y, float margin);

}  // namespace editor::gdiplus
