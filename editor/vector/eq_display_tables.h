#pragma once
// Layout and colours of the EQ display: its rectangle, the band palette, the type selector, the
// axis scales, the analyzer's theme colours and the footer's layer toggles, in editor pixels.

#include <array>
#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

/// The display area nodes, curves and the crosshair live in (pointer tests include both edges).
inline constexpr platform::Rect kEqDisplayRect{12, 236, 1168, 670};
/// What a double-click in the display repaints.
inline constexpr platform::Rect kEqDoubleClickRepaintRect{8, 232, 1172, 698};

/// Pointer distances to a node centre, in pixels.
inline constexpr float kNodeGrabDistance = 14.0f;       ///< press, drag start and hover
inline constexpr float kNodeEditDistance = 16.0f;       ///< right press and double-click
inline constexpr float kNodeWheelDistance = 20.0f;      ///< wheel Q

/// Post-EQ band colours by band index mod 6, opaque.
inline constexpr std::array<platform::Colour, 6> kBandPalette{
    platform::colour255(96, 224, 96),  platform::colour255(246, 198, 72), platform::colour255(94, 214, 232),
    platform::colour255(246, 146, 86), platform::colour255(198, 226, 92), platform::colour255(172, 146, 246),
};

/// One button of a band's type selector: its label and the type code it selects.
struct TypeButtonEntry {
    const char* label;
    int32_t type;
};

/// Left to right.
inline constexpr std::array<TypeButtonEntry, 6> kTypeButtonTable{{
    {"PK", 0}, {"LP", 4}, {"HP", 1}, {"LS", 2}, {"HS", 3}, {"NT", 5},
}};

inline constexpr platform::Colour kDecayNodeColour = platform::colour255(98, 200, 255, 1.0f);

/// Curve colours.
inline constexpr platform::Colour kDecayFill = platform::colour255(72, 182, 246, 0.12f);
inline constexpr platform::Colour kDecayGlow = platform::colour255(72, 182, 246, 0.24f);   ///< width 5.5
inline constexpr platform::Colour kDecayLine = platform::colour255(78, 192, 252, 0.96f);   ///< width 2.1
inline constexpr platform::Colour kPostFill = platform::colour255(246, 178, 52, 0.14f);
inline constexpr platform::Colour kPostGlow = platform::colour255(246, 178, 52, 0.26f);    ///< width 6
inline constexpr platform::Colour kPostLine = platform::colour255(248, 184, 58, 0.98f);    ///< width 2.3

/// A label on one of the display's vertical scales: the value and its text.
struct ScaleLabel {
    float value;
    const char* text;
};

/// Decay multipliers on the left scale.
inline constexpr std::array<ScaleLabel, 4> kDecayScaleLabels{{
    {2.0f, "200%"}, {1.0f, "100%"}, {0.5f, "50%"}, {0.25f, "25%"},
}};

/// Post-EQ gains in dB on the right scale.
inline constexpr std::array<ScaleLabel, 6> kGainScaleLabels{{
    {12.0f, "+12"}, {6.0f, "+6"}, {0.0f, "0"}, {-6.0f, "-6"}, {-12.0f, "-12"}, {-18.0f, "-18"},
}};

/// Frequencies labelled under the display, in Hz.
inline constexpr std::array<ScaleLabel, 10> kFrequencyLabels{{
    {20.0f, "20"},     {50.0f, "50"}, {100.0f, "100"}, {200.0f, "200"},   {500.0f, "500"},
    {1000.0f, "1k"}, {2000.0f, "2k"}, {5000.0f, "5k"}, {10000.0f, "10k"}, {20000.0f, "20k"},
}};

/// The analyzer's glow and line colours (opaque; each draw sets its own opacity), by theme.
struct SpectrumColours {
    platform::Colour glow;
    platform::Colour line;
};

inline constexpr std::array<SpectrumColours, 3> kSpectrumColours{{
    {platform::colour255(232, 186, 118), platform::colour255(255, 240, 212)},
    {platform::colour255(96, 214, 232), platform::colour255(224, 250, 255)},
    {platform::colour255(198, 214, 236), platform::colour255(244, 248, 255)},
}};

/// Which analysis layer a footer toggle switches.
enum class EqLayer : uint8_t { decay, post, spectrum };

/// One footer toggle: its layer, label, rectangle and colours while on.
struct LayerToggleEntry {
    EqLayer layer;
    const char* label;
    platform::Rect rect;
    platform::Colour onText;
    platform::Colour onBorder;
    platform::Colour onFill;
};

inline constexpr std::array<LayerToggleEntry, 3> kLayerToggleTable{{
    {EqLayer::decay, "Decay", {762, 704, 818, 730}, platform::colour255(186, 232, 255, 1.0f),
     platform::colour255(72, 182, 246, 0.85f), platform::colour255(18, 44, 68, 0.95f)},
    {EqLayer::post, "Post", {824, 704, 876, 730}, platform::colour255(255, 224, 154, 1.0f),
     platform::colour255(246, 178, 52, 0.85f), platform::colour255(56, 42, 16, 0.95f)},
    {EqLayer::spectrum, "Spec", {882, 704, 938, 730}, platform::colour255(248, 232, 198, 1.0f),
     platform::colour255(218, 186, 132, 0.85f), platform::colour255(42, 38, 28, 0.95f)},
}};

/// Colours of a toggle that is off.
inline constexpr platform::Colour kLayerToggleOffText = platform::colour255(120, 138, 162, 0.8f);
inline constexpr platform::Colour kLayerToggleOffBorder = platform::colour255(42, 56, 76, 0.5f);
inline constexpr platform::Colour kLayerToggleOffFill = platform::colour255(12, 17, 27, 0.9f);

/// Footer press bands of the toggles (x ranges with y in 698..738, both ends included).
struct LayerTogglePressRange {
    EqLayer layer;
    int left;
    int right;
};

inline constexpr std::array<LayerTogglePressRange, 3> kLayerTogglePressTable{{
    {EqLayer::decay, 762, 818}, {EqLayer::post, 824, 876}, {EqLayer::spectrum, 882, 938},
}};
inline constexpr int kFooterPressTop = 698;
inline constexpr int kFooterPressBottom = 738;

}  // namespace editor::vector
