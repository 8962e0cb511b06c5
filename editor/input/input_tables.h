#pragma once
// Where the pointer finds the editor's controls, and what a right press resets them to. Pixel
// ranges include both ends.

#include <array>
#include <cstdint>

namespace editor::input {

/// An inclusive pixel range.
struct PixelRange {
    int low;
    int high;
    constexpr bool holds(int v) const { return v >= low && v <= high; }
};

/// An inclusive pixel rectangle.
struct PixelRect {
    PixelRange x;
    PixelRange y;
    constexpr bool holds(int px, int py) const { return x.holds(px) && y.holds(py); }
};

// --- header strip -------------------------------------------------------------------------------

/// Rows of the header strip: its commands and the three window buttons.
inline constexpr PixelRange kHeaderStripRows{6, 36};
inline constexpr PixelRange kWindowButtonRows{10, 32};

/// What a press in the header strip does.
enum class HeaderCommand {
    spaceModelMenu,
    previousProgram,
    toggleVault,
    nextProgram,
    toggleFreeze,
    toggleLockMix,
    randomize,
    feedbackReport,
    updateCommand,
};

struct HeaderCommandEntry {
    PixelRange x;
    HeaderCommand command;
};

inline constexpr std::array<HeaderCommandEntry, 9> kHeaderStripTable{{
    {{214, 372}, HeaderCommand::spaceModelMenu},
    {{390, 418}, HeaderCommand::previousProgram},
    {{419, 707}, HeaderCommand::toggleVault},
    {{708, 736}, HeaderCommand::nextProgram},
    {{752, 814}, HeaderCommand::toggleFreeze},
    {{822, 874}, HeaderCommand::toggleLockMix},
    {{882, 924}, HeaderCommand::randomize},
    {{936, 1016}, HeaderCommand::feedbackReport},
    {{1024, 1100}, HeaderCommand::updateCommand},
}};

/// The wheel's two header targets.
inline constexpr PixelRect kModelSelectorWheel{{214, 372}, {6, 36}};
inline constexpr PixelRect kProgramAreaWheel{{390, 736}, {6, 36}};

/// The three round window buttons by id (2 bypass, 1 and 0 hide the host's frame).
struct WindowButtonRange {
    PixelRange x;
    int32_t id;
};
inline constexpr int32_t kBypassButton = 2;
inline constexpr std::array<WindowButtonRange, 3> kWindowButtonRanges{{
    {{1112, 1128}, 2},
    {{1132, 1148}, 1},
    {{1152, 1168}, 0},
}};

/// Hover areas of the FEEDBACK button and the update badge.
inline constexpr PixelRect kReportButtonHover{{936, 1016}, {8, 34}};
inline constexpr PixelRect kUpdateBadgeHover{{1024, 1100}, {8, 34}};

// --- footer ---------------------------------------------------------------------------------------

/// Rows in which the footer's buttons and sliders take presses, and the sliders' hover.
inline constexpr PixelRange kFooterPressRows{698, 738};

// --- panels and display -------------------------------------------------------------------------

inline constexpr PixelRect kAdvancedPanelArea{{24, 1156}, {378, 664}};
inline constexpr PixelRect kEqDisplayArea{{12, 1168}, {236, 670}};

/// Pixels beyond a knob's radius that still hit it.
inline constexpr float kMainKnobPressMargin = 8.0f;  ///< press, right press, double-click, hover
inline constexpr float kMainKnobWheelMargin = 10.0f;
inline constexpr float kAdvancedKnobMargin = 10.0f;

// --- drag and wheel steps -----------------------------------------------------------------------

/// Pixels of one pointer move that count at most, either way.
inline constexpr int kMaxMovePixels = 80;
/// Normalized (or unit) change per pixel of a drag, and with Shift held.
inline constexpr float kDragStepPerPixel = 0.006f;
inline constexpr float kFineDragStepPerPixel = 0.002f;
/// Normalized change per wheel notch, and with Shift held.
inline constexpr float kWheelStep = 0.03f;
inline constexpr float kFineWheelStep = 0.01f;

// --- right-press defaults -----------------------------------------------------------------------

/// The normalized value a right press restores, by parameter index.
inline constexpr std::array<float, 20> kParameterDefaults{
    0.45f,  // 0 Space
    0.5f,   // 1 Decay
    0.04f,  // 2 Predel
    0.7f,   // 3 Bright
    0.35f,  // 4 Char
    0.25f,  // 5 Dist
    0.0f,   // 6 Thick
    0.0f,   // 7 Duck
    0.5f,   // 8 Width
    0.35f,  // 9 Mix
    0.0f,   // 10 Model
    0.0f,   // 11 Freeze
    0.0f,   // 12 LockMix
    0.0f,   // 13 PreSync
    0.0f,   // 14 PreEcho
    0.5f,   // 15 ERLevel
    0.65f,  // 16 Diffus
    0.0f,   // 17 PreLoCt
    1.0f,   // 18 PreHiCt
    0.5f,   // 19 ModRate
};

}  // namespace editor::input
