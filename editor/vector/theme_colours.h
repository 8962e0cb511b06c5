#pragma once
// The colours that change with the editor's theme (0 ECLIPSE SONAR, 1 ABYSSAL SONAR, 2 ASTRAL
// VAULT). Everything else keeps its colours in every theme.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

inline constexpr int kThemeCount = 3;

/// The theme accents of the advanced panel and the theme button.
struct ThemeAccents {
    platform::Colour panelBorder;
    platform::Colour panelTitle;
    platform::Colour themeButtonFill;
    platform::Colour themeButtonBorderHovered;
    platform::Colour themeButtonBorder;
    platform::Colour themeButtonText;
    const char* themeButtonLabel;
};

inline constexpr std::array<ThemeAccents, kThemeCount> kThemeAccents{{
    {platform::colour255(246, 182, 68, 0.72f), platform::colour255(246, 184, 72, 1.0f),
     platform::colour255(36, 26, 12, 0.94f), platform::colour255(246, 180, 62, 0.98f),
     platform::colour255(246, 180, 62, 0.68f), platform::colour255(255, 226, 158, 0.98f), "✦ ECLIPSE SONAR  ▸"},
    {platform::colour255(54, 218, 236, 0.72f), platform::colour255(54, 218, 236, 1.0f),
     platform::colour255(10, 36, 46, 0.94f), platform::colour255(54, 218, 236, 0.98f),
     platform::colour255(54, 218, 236, 0.68f), platform::colour255(172, 246, 255, 0.98f), "◉ ABYSSAL SONAR  ▸"},
    {platform::colour255(154, 186, 224, 0.65f), platform::colour255(172, 206, 245, 1.0f),
     platform::colour255(20, 28, 42, 0.94f), platform::colour255(154, 186, 224, 0.98f),
     platform::colour255(154, 186, 224, 0.65f), platform::colour255(218, 234, 252, 0.98f), "✧ ASTRAL VAULT  ▸"},
}};

/// The main panel's gradient stops (at 0, 0.6 and 1 from y 42 to 250) and edge strokes.
struct PanelColours {
    std::array<platform::Colour, 3> stops;
    platform::Colour outerEdge;  ///< width 4
    platform::Colour innerEdge;  ///< width 1.35
};

inline constexpr std::array<PanelColours, kThemeCount> kPanelColours{{
    {{platform::colour255(24, 23, 27), platform::colour255(13, 13, 17), platform::colour255(20, 18, 19)},
     platform::colour255(245, 168, 52, 0.24f), platform::colour255(248, 186, 82, 0.72f)},
    {{platform::colour255(14, 30, 42), platform::colour255(9, 20, 30), platform::colour255(11, 25, 36)},
     platform::colour255(44, 214, 232, 0.24f), platform::colour255(72, 226, 240, 0.72f)},
    {{platform::colour255(22, 29, 42), platform::colour255(14, 19, 29), platform::colour255(18, 25, 38)},
     platform::colour255(148, 182, 224, 0.2f), platform::colour255(168, 198, 232, 0.58f)},
}};

/// The EQ display background: gradient stops at 0, 0.52 and 1 from y 214 to 670, the grid and
/// the star field's seed and size.
struct DisplayBackgroundColours {
    std::array<platform::Colour, 3> stops;
    platform::Colour minorGrid;  ///< width 0.7
    platform::Colour majorGrid;  ///< width 0.85 (vertical), 0.7 (horizontal)
    platform::Colour zeroDbLine;  ///< width 1
    uint32_t starSeed;
    int starCount;
};

inline constexpr std::array<DisplayBackgroundColours, kThemeCount> kDisplayBackgroundColours{{
    {{platform::colour255(7, 7, 10), platform::colour255(4, 5, 8), platform::colour255(6, 6, 9)},
     platform::colour255(88, 72, 54, 0.14f), platform::colour255(118, 96, 72, 0.22f),
     platform::colour255(175, 142, 84, 0.3f), 0xC051C001u, 128},
    {{platform::colour255(4, 18, 28), platform::colour255(3, 11, 18), platform::colour255(2, 7, 12)},
     platform::colour255(32, 92, 112, 0.16f), platform::colour255(46, 118, 142, 0.24f),
     platform::colour255(72, 196, 214, 0.3f), 0xAB755A1Du, 72},
    {{platform::colour255(11, 15, 23), platform::colour255(8, 11, 18), platform::colour255(6, 9, 14)},
     platform::colour255(64, 82, 108, 0.16f), platform::colour255(84, 106, 138, 0.24f),
     platform::colour255(175, 142, 84, 0.3f), 0xA57BA1E5u, 128},
}};

/// A theme index limited to the known themes.
constexpr int themeIndex(int32_t theme) { return std::clamp<int32_t>(theme, 0, kThemeCount - 1); }

/// Frame colours shared by every theme.
inline constexpr platform::Colour kFrameClearColour = platform::colour255(5, 6, 10);
inline constexpr platform::Colour kWindowBorderColour = platform::colour255(20, 27, 40, 1.0f);
inline constexpr platform::Colour kRasterBackgroundColour = platform::colour255(7, 10, 15);

}  // namespace editor::vector
