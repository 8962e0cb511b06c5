#pragma once
// Positions, labels and accents of the vector frame's controls, in editor pixels.

#include <array>
#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

inline constexpr platform::Colour kAccentAmber = platform::colour255(246, 184, 72, 1.0f);
inline constexpr platform::Colour kAccentBlue = platform::colour255(98, 198, 255, 1.0f);

/// One knob of a knob row.
struct KnobEntry {
    int32_t parameter;
    platform::Point centre;
    float radius;
    const char* label;
    const char* leftLegend;   ///< "" for none
    const char* rightLegend;  ///< "" for none
    platform::Colour accent;
    bool large;
};

/// The seven knobs of the main row, left to right.
inline constexpr std::array<KnobEntry, 7> kMainKnobTable{{
    {3, {114, 118}, 34, "BRIGHTNESS", "DARK", "BRIGHT", kAccentBlue, false},
    {4, {252, 118}, 34, "CHARACTER", "CLEAN", "CHORUS", kAccentBlue, false},
    {5, {390, 118}, 34, "DISTANCE", "CLOSE", "FAR", kAccentBlue, false},
    {0, {590, 134}, 60, "SPACE", "", "", kAccentAmber, true},
    {1, {790, 118}, 34, "DECAY RATE", "0%", "100%", kAccentBlue, false},
    {8, {928, 118}, 34, "STEREO WIDTH", "MONO", "SPACIOUS", kAccentBlue, false},
    {9, {1066, 118}, 34, "MIX", "0%", "100%", kAccentAmber, false},
}};

inline constexpr float kAdvancedKnobRadius = 26.0f;
inline constexpr float kAdvancedKnobCentreY = 552.0f;

/// The eight compact knobs of the advanced panel, two to a section.
inline constexpr std::array<KnobEntry, 8> kAdvancedKnobTable{{
    {2, {104, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "PRE-DELAY", "0ms", "500ms", kAccentAmber, false},
    {14, {243, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "PRE-ECHO", "0%", "70%", kAccentAmber, false},
    {15, {382, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "ER LEVEL", "0%", "200%", kAccentBlue, false},
    {16, {521, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "DIFFUSION", "SLAP", "VELVET", kAccentBlue, false},
    {17, {660, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "LO-CUT", "20Hz", "600Hz", kAccentAmber, false},
    {18, {799, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "HI-CUT", "1.5k", "20k", kAccentAmber, false},
    {19, {938, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "MOD RATE", "0.25x", "4.0x", kAccentBlue, false},
    {7, {1077, kAdvancedKnobCentreY}, kAdvancedKnobRadius, "DUCKING", "0%", "100%", kAccentBlue, false},
}};

/// One space button of the advanced panel: its label and the model it selects.
struct SpaceButtonEntry {
    const char* label;
    int32_t model;
};

/// Buttons 0..7 form the first row, 8..15 the second.
inline constexpr std::array<SpaceButtonEntry, 16> kSpaceButtonTable{{
    {"Natural Room", 0}, {"Classic Plate", 1}, {"Studio Chamber", 2}, {"Tiled Booth", 9},
    {"Vintage 80s", 5},  {"Tape Echo", 6},     {"Cavern", 8},         {"Shimmer", 7},
    {"Concert Hall", 3}, {"Cathedral", 4},     {"Symphony Hall", 10}, {"Scoring Stage", 11},
    {"Gothic Basilica", 12}, {"Crystal Cathed", 13}, {"Deep Nebula", 14}, {"Abyssal Void", 15},
}};

/// The rectangle of space button i (0..15).
constexpr platform::Rect spaceButtonRect(int i) {
    const float left = 38.0f + static_cast<float>(i % 8) * 138.0f;
    const float top = i < 8 ? 414.0f : 440.0f;
    return {left, top, left + 132.0f, top + 20.0f};
}

/// One footer slider: its parameter and rectangle.
struct FooterSliderEntry {
    int32_t parameter;
    platform::Rect rect;
};

inline constexpr std::array<FooterSliderEntry, 3> kFooterSliderTable{{
    {2, {184, 700, 310, 734}},
    {6, {318, 700, 438, 734}},
    {7, {446, 700, 566, 734}},
}};

/// Tempo-sync selector texts and the short division names, by `preSync` 0..6.
inline constexpr std::array<const char*, 7> kSyncSelectorTexts{
    "SYNC: OFF", "SYNC: 1/32", "SYNC: 1/16", "SYNC: 1/16D", "SYNC: 1/8", "SYNC: 1/8D", "SYNC: 1/4"};
inline constexpr std::array<const char*, 7> kSyncShortNames{"OFF", "1/32", "1/16", "1/16D", "1/8", "1/8D", "1/4"};

/// Full space-model names by model 0..15 (the header's model selector).
inline constexpr std::array<const char*, 16> kSpaceModelNames{
    "Natural Room",    "Classic Plate",     "Studio Chamber", "Concert Hall", "Grand Cathedral", "Vintage 80s",
    "Tape Echo",       "Shimmer",           "Subterranean Cavern", "Tiled Booth", "Symphony Hall", "Scoring Stage",
    "Gothic Basilica", "Crystal Cathedral", "Deep Nebula",    "Abyssal Void"};

/// One of the three window buttons of the header.
struct WindowButtonEntry {
    float centreX;
    int32_t id;
    platform::Colour colour;
};

inline constexpr float kWindowButtonCentreY = 21.0f;
inline constexpr float kWindowButtonRadius = 5.5f;
inline constexpr float kWindowButtonHaloRadius = 9.0f;
inline constexpr platform::Colour kBypassedButtonColour = platform::colour255(110, 116, 126, 1.0f);

/// In drawing order; the first (bypass) shows kBypassedButtonColour while bypassed.
inline constexpr std::array<WindowButtonEntry, 3> kWindowButtonTable{{
    {1120, 2, platform::colour255(39, 201, 63, 1.0f)},
    {1140, 1, platform::colour255(255, 189, 46, 1.0f)},
    {1160, 0, platform::colour255(255, 95, 86, 1.0f)},
}};

/// Regions of the frame.
inline constexpr platform::Rect kFrameRect{0, 0, 1180, 740};
inline constexpr platform::Rect kStaticLayerRect{0, 0, 1180, 258};
inline constexpr platform::Rect kDisplayClipRect{0, 214, 1180, 670};
inline constexpr platform::Rect kHeaderBandRect{0, 0, 1180, 42};
inline constexpr platform::Rect kFooterBandRect{0, 670, 1180, 740};
inline constexpr platform::Rect kAdvancedPanelRect{24, 378, 1156, 664};

}  // namespace editor::vector
