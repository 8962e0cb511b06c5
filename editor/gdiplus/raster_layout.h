#pragma once
// Positions, sizes, labels and colours of the raster frame's layout, in editor pixels. The raster
// frame draws from these tables and its pointer regions are read from the same ones, so what is
// drawn is where it responds. Rectangles are (x, y, width, height); colours are 0xAARRGGBB.

#include <array>
#include <cstddef>
#include <cstdint>

namespace editor::gdiplus {

using Argb = uint32_t;

/// A rectangle given by its top-left corner and its size.
struct LayoutRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    /// Half-open on the right and bottom edges, so neighbouring rectangles never both hold a point.
    constexpr bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct LayoutPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Colour roles.
inline constexpr Argb kBackground = 0xFF070A0F;
inline constexpr Argb kWindowOutline = 0xFF141B28;
inline constexpr Argb kCyan = 0xFF00E5FF;
inline constexpr Argb kAmber = 0xFFF59E0B;
inline constexpr Argb kPink = 0xFFEC4899;
inline constexpr Argb kPurple = 0xFF8C50DC;
inline constexpr Argb kBrightText = 0xFFF0F5FF;
inline constexpr Argb kDimText = 0xFF8296AF;
inline constexpr Argb kIdleButtonText = 0xFF8CA0B9;

// Regions, each skipped when it lies outside the clip.
inline constexpr LayoutRect kFrameRect{0, 0, 1180, 740};
inline constexpr LayoutRect kHeaderRegion{0, 0, 1180, 82};
inline constexpr LayoutRect kAnalysisRegion{8, 224, 1172, 476};
inline constexpr LayoutRect kTopologyRect{35, 312, 1110, 224};
inline constexpr LayoutRect kTopologyRegion{33, 310, 1114, 228};  ///< the view grown by 2 pixels
inline constexpr LayoutRect kKnobRowRegion{0, 540, 1180, 200};    ///< knob row and footer

// Header band.
inline constexpr LayoutRect kLogoRect{35, 12, 260, 32};
inline constexpr LayoutRect kReportButtonRect{920, 15, 82, 22};
inline constexpr LayoutRect kUpdateBadgeRect{1010, 15, 85, 22};
inline constexpr LayoutRect kUpdateBannerRect{0, 44, 1180, 26};  ///< only while an update is available
inline constexpr LayoutRect kPresetSelectorRect{40, 48, 255, 26};
inline constexpr LayoutRect kPresetNameRect{62, 48, 210, 26};  ///< a press here opens the vault
inline constexpr LayoutPoint kPresetPreviousPoint{48, 52};     ///< where "<" is drawn
inline constexpr LayoutPoint kPresetNextPoint{276, 52};        ///< where ">" is drawn
/// The arrows' pointer regions: the selector's ends either side of the name.
inline constexpr LayoutRect kPresetPreviousRect{40, 48, 22, 26};
inline constexpr LayoutRect kPresetNextRect{272, 48, 23, 26};

/// One space-model button of the header; models 10..15 have none.
struct ModelButtonEntry {
    int32_t model;
    const char* label;
    float x;
    float width;
};
inline constexpr float kModelButtonY = 48.0f;
inline constexpr float kModelButtonHeight = 26.0f;
inline constexpr std::array<ModelButtonEntry, 10> kModelButtonTable{{
    {0, "ROOM", 315, 76},
    {1, "PLATE", 396, 76},
    {2, "CHAMBER", 477, 76},
    {3, "HALL", 558, 76},
    {4, "CATHEDRAL", 639, 82},
    {5, "VINTAGE 80", 725, 86},
    {6, "TAPE ECHO", 815, 94},
    {7, "SHIMMER", 914, 76},
    {8, "CAVERN", 995, 72},
    {9, "TILED", 1072, 66},
}};
constexpr LayoutRect modelButtonRect(const ModelButtonEntry& entry) {
    return {entry.x, kModelButtonY, entry.width, kModelButtonHeight};
}

/// One round window button at the top right: id 2 bypass, 1 minimise, 0 close.
struct WindowButtonEntry {
    int32_t id;
    float centreX;
    Argb fill;
    Argb glow;
    const char* label;
};
inline constexpr float kWindowButtonCentreY = 18.0f;
inline constexpr float kWindowButtonRadius = 5.5f;
inline constexpr float kWindowButtonGlowRadius = 8.5f;
inline constexpr Argb kBypassedButtonFill = 0xFF6E737D;
/// In drawing order.
inline constexpr std::array<WindowButtonEntry, 3> kWindowButtonTable{{
    {2, 1120, 0xFF27C93F, 0x5A27C93F, "⏻"},
    {1, 1140, 0xFFFFBD2E, 0x5AFFBD2E, "−"},
    {0, 1160, 0xFFFF5F56, 0x5AFF5F56, "✕"},
}};
/// A window button's pointer region: x within ±8 of its centre, y 10..32 (as the vector frame).
constexpr LayoutRect windowButtonRect(const WindowButtonEntry& entry) { return {entry.centreX - 8.0f, 10, 16, 22}; }

// Analysis area: the display (12, 236)..(1168, 670) with the band ruler at its top.
inline constexpr LayoutRect kDisplayRect{12, 236, 1156, 434};
inline constexpr float kDisplayTop = 236.0f;
inline constexpr float kDisplayBottom = 670.0f;
inline constexpr float kDisplayLeft = 12.0f;
inline constexpr float kDisplayRight = 1168.0f;
inline constexpr float kBandStripHeight = 16.0f;
inline constexpr LayoutRect kAxisStripRect{12, 670, 1156, 24};
/// The curves' readouts flip below their node when the node lies at or above this y.
inline constexpr float kReadoutFlipY = 286.0f;

/// One band of the frequency ruler.
struct FrequencyBandEntry {
    float lowHz;
    float highHz;
    const char* label;
    uint8_t r, g, b;
};
inline constexpr std::array<FrequencyBandEntry, 7> kFrequencyBandTable{{
    {20, 60, "SUB BASS", 99, 102, 241},
    {60, 250, "BASS", 14, 165, 233},
    {250, 500, "LOW MID", 16, 185, 129},
    {500, 2000, "MID RANGE", 234, 179, 8},
    {2000, 4000, "UPPER MID", 249, 115, 22},
    {4000, 6000, "PRESENCE", 236, 72, 153},
    {6000, 20000, "BRILLIANCE", 168, 85, 247},
}};

/// One labelled tick of the frequency axis.
struct AxisTickEntry {
    float hz;
    const char* label;
};
inline constexpr std::array<AxisTickEntry, 11> kAxisTickTable{{
    {20, "20"}, {50, "50"}, {100, "100"}, {200, "200"}, {300, "300"}, {500, "500"},
    {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"},
}};

/// The display layer a chip switches.
enum class ChipFlag : uint8_t { decayCurve, postCurve, spectrum };

/// One layer switch above the display.
struct ChipEntry {
    const char* label;
    float x;
    float width;
    Argb accent;
    ChipFlag flag;
};
inline constexpr float kChipY = 88.0f;
inline constexpr float kChipHeight = 18.0f;
inline constexpr std::array<ChipEntry, 3> kChipTable{{
    {"● DECAY EQ", 890, 85, 0xFF00E5FF, ChipFlag::decayCurve},
    {"● POST EQ", 980, 70, 0xFFF59E0B, ChipFlag::postCurve},
    {"● SPECTRUM", 1055, 80, 0xFF8C50DC, ChipFlag::spectrum},
}};
constexpr LayoutRect chipRect(const ChipEntry& entry) { return {entry.x, kChipY, entry.width, kChipHeight}; }

/// One button of the selected post-EQ band's type selector, in drawing order.
struct EqTypeButtonEntry {
    const char* label;
    int32_t type;  ///< engine band type code
};
inline constexpr std::array<EqTypeButtonEntry, 6> kEqTypeButtonTable{{
    {"BELL", 0}, {"LP", 4}, {"HP", 1}, {"L-SH", 2}, {"H-SH", 3}, {"NOTCH", 5},
}};
inline constexpr float kEqTypeButtonPitch = 26.0f;
inline constexpr float kEqTypeButtonWidth = 24.0f;
inline constexpr float kEqTypeButtonHeight = 16.0f;
/// Band type names by engine code 0..5; any other code reads "BELL".
inline constexpr std::array<const char*, 6> kEqTypeNames{"BELL", "HP", "L-SH", "H-SH", "LP", "NOTCH"};
constexpr const char* eqTypeName(int32_t type) {
    return type >= 0 && type < static_cast<int32_t>(kEqTypeNames.size()) ? kEqTypeNames[static_cast<std::size_t>(type)]
                                                                          : "BELL";
}
/// Where the type selector of a band whose node lies at (nodeX, nodeY) starts, and its button j.
constexpr float eqTypeSelectorLeft(float nodeX) {
    const float left = nodeX - 78.0f;
    return left < 22.0f ? 22.0f : (left > 1003.0f ? 1003.0f : left);
}
constexpr float eqTypeSelectorTop(float nodeY) { return nodeY > kReadoutFlipY ? nodeY - 48.0f : nodeY + 24.0f; }
constexpr float eqReadoutTop(float nodeY) { return nodeY > kReadoutFlipY ? nodeY - 28.0f : nodeY + 44.0f; }
constexpr LayoutRect eqTypeButtonRect(float nodeX, float nodeY, int j) {
    return {eqTypeSelectorLeft(nodeX) + kEqTypeButtonPitch * static_cast<float>(j), eqTypeSelectorTop(nodeY),
            kEqTypeButtonWidth, kEqTypeButtonHeight};
}

/// The crosshair's readout box, held inside 22..1158 horizontally.
inline constexpr float kCrosshairBoxWidth = 290.0f;
inline constexpr float kCrosshairBoxY = 248.0f;
inline constexpr float kCrosshairBoxHeight = 20.0f;
constexpr float crosshairBoxLeft(float crosshairX) {
    const float left = crosshairX - 145.0f;
    return left < 22.0f ? 22.0f : (left > 868.0f ? 868.0f : left);
}

// Knob row.

/// How a knob's value is written below it.
enum class KnobValueFormat : uint8_t {
    decayTime,     ///< 0.25 × 48^Space × Decay seconds, 2 decimals, " s"
    percent,       ///< 100 × value, 0 decimals, "%"
    milliseconds,  ///< the value, 0 decimals, " ms"
};

/// One knob of the row. The arc shows (value − arcLow) / (arcHigh − arcLow) of the sweep.
struct GdiKnobEntry {
    const char* label;
    float centreX;
    float centreY;
    float radius;
    int32_t parameter;
    float arcLow;
    float arcHigh;
    KnobValueFormat format;
    Argb accent;
};
/// In drawing order. DECAY MULT's arc spans the parameter's whole range 0.35..1.65 like every
/// other knob's.
inline constexpr std::array<GdiKnobEntry, 10> kGdiKnobTable{{
    {"SPACE", 530, 595, 35, 0, 0, 1, KnobValueFormat::decayTime, kCyan},
    {"DRY / WET", 650, 595, 35, 9, 0, 1, KnobValueFormat::percent, kCyan},
    {"DECAY MULT", 85, 600, 24, 1, 0.35f, 1.65f, KnobValueFormat::percent, kCyan},
    {"PRE-DELAY", 185, 600, 24, 2, 0, 500, KnobValueFormat::milliseconds, kCyan},
    {"BRIGHTNESS", 285, 600, 24, 3, 0, 1, KnobValueFormat::percent, kCyan},
    {"CHARACTER", 385, 600, 24, 4, 0, 1, KnobValueFormat::percent, kCyan},
    {"DISTANCE", 795, 600, 24, 5, 0, 1, KnobValueFormat::percent, kAmber},
    {"THICKNESS", 895, 600, 24, 6, 0, 1, KnobValueFormat::percent, kAmber},
    {"DUCKING", 995, 600, 24, 7, 0, 1, KnobValueFormat::percent, kAmber},
    {"WIDTH", 1095, 600, 24, 8, 0, 2, KnobValueFormat::percent, kAmber},
}};
inline constexpr int32_t kDuckingParameter = 7;
/// A knob's pointer region: its disc's bounding square.
constexpr LayoutRect knobRect(const GdiKnobEntry& k) {
    return {k.centreX - k.radius, k.centreY - k.radius, 2.0f * k.radius, 2.0f * k.radius};
}
/// The typed-value entry box below a knob.
constexpr LayoutRect knobEntryRect(const GdiKnobEntry& k) {
    return {k.centreX - 36, k.centreY + k.radius + 16, 72, 20};
}
inline constexpr LayoutRect kDuckMeterRect{1030, 582, 6, 32};
/// The value-entry caret shows and hides every this many milliseconds.
inline constexpr uint64_t kCaretPeriodMs = 350;

// Footer.

enum class FooterButton : uint8_t { freeze, lockMix, random };

struct FooterButtonEntry {
    FooterButton button;
    const char* label;
    float x;
};
inline constexpr float kFooterButtonY = 685.0f;
inline constexpr float kFooterButtonWidth = 85.0f;
inline constexpr float kFooterButtonHeight = 26.0f;
inline constexpr std::array<FooterButtonEntry, 3> kFooterButtonTable{{
    {FooterButton::freeze, "FREEZE", 490},
    {FooterButton::lockMix, "LOCK MIX", 605},
    {FooterButton::random, "⚡ RANDOM", 720},
}};
constexpr LayoutRect footerButtonRect(const FooterButtonEntry& entry) {
    return {entry.x, kFooterButtonY, kFooterButtonWidth, kFooterButtonHeight};
}
inline constexpr LayoutPoint kMakerNoticePoint{40, 720};
inline constexpr const char* kMakerNotice = "© Nimbra Audio. NimbraVerb is a trademark of Nimbra Audio.";
inline constexpr Argb kMakerNoticeColour = 0xFF4B5F78;

// Preset vault overlay.
inline constexpr LayoutRect kVaultPanelRect{150, 48, 880, 540};
inline constexpr LayoutPoint kVaultTitlePoint{166, 60};
inline constexpr int kVaultCategoryRows = 11;
inline constexpr int kVaultVisibleRows = 13;
inline constexpr LayoutPoint kVaultClosePoint{946, 60};
inline constexpr LayoutRect kVaultCloseRect{938, 56, 78, 24};
constexpr LayoutRect vaultCategoryRect(int i) { return {164, 104 + 38.0f * static_cast<float>(i), 244, 36}; }
constexpr LayoutRect vaultRowRect(int j) { return {420, 106 + 34.0f * static_cast<float>(j), 596, 32}; }

}  // namespace editor::gdiplus
