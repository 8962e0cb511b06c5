#pragma once
// Geometry and colours of the preset vault overlay, and the arithmetic of its two lists (row
// under the pointer, scroll limits, scroll-bar thumb), shared by its drawing and its input.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

inline constexpr platform::Rect kVaultShadowRect{156, 56, 1036, 596};
inline constexpr platform::Rect kVaultPanelRect{150, 48, 1030, 588};
inline constexpr platform::Rect kVaultHeaderRect{151, 49, 1029, 88};
inline constexpr platform::Rect kVaultTitleRect{166, 54, 750, 84};
inline constexpr platform::Rect kVaultCloseRect{938, 56, 1016, 80};
inline constexpr platform::Rect kVaultCategoryPaneRect{164, 96, 408, 576};
inline constexpr platform::Rect kVaultHintRect{174, 552, 398, 572};
inline constexpr platform::Rect kVaultListPaneRect{420, 96, 1016, 576};
inline constexpr platform::Rect kVaultScrollTrackRect{1005, 108, 1010, 544};

/// Presses at or below this y go to the open vault; the header strip above stays usable.
inline constexpr int kVaultPressTop = 43;

inline constexpr int kVaultCategoryRows = 11;  ///< 0 all presets, 1..10
inline constexpr int kVaultVisibleRows = 13;
inline constexpr float kVaultScrollTrackHeight = 436.0f;
inline constexpr float kVaultMinThumbHeight = 24.0f;

/// The vault's title format, filled with the number of factory rows.
inline constexpr const char* kVaultTitleFormat = "VERB VAULT // %d STUDIO REVERB PRESETS (10 CATEGORIES)";
inline constexpr const char* kVaultHint = "UP/DOWN: AUDITION  •  ESC: CLOSE";

/// The full space-model names the list's detail text uses, by model 0..15.
inline constexpr std::array<const char*, 16> kVaultModelNames{
    "Natural Room",    "Classic Plate",     "Studio Chamber",      "Concert Hall", "Grand Cathedral", "Vintage 80s",
    "Tape Echo",       "Shimmer",           "Subterranean Cavern", "Tiled Booth",  "Symphony Hall",   "Scoring Stage",
    "Gothic Basilica", "Crystal Cathedral", "Deep Nebula",         "Abyssal Void"};

/// Highlight of category row c.
constexpr platform::Rect vaultCategoryHighlightRect(int c) {
    const float top = 105.0f + 38.0f * static_cast<float>(c);
    return {170.0f, top, 402.0f, top + 35.0f};
}
constexpr platform::Rect vaultCategoryTextRect(int c) {
    const float top = 105.0f + 38.0f * static_cast<float>(c);
    return {178.0f, top, 398.0f, top + 35.0f};
}

/// Highlight, name and detail rectangles of visible list row r.
constexpr platform::Rect vaultRowHighlightRect(int r) {
    const float top = 107.0f + 34.0f * static_cast<float>(r);
    return {428.0f, top, 998.0f, top + 31.0f};
}
constexpr platform::Rect vaultRowNameRect(int r) {
    const float top = 107.0f + 34.0f * static_cast<float>(r);
    return {438.0f, top, 770.0f, top + 31.0f};
}
constexpr platform::Rect vaultRowDetailRect(int r) {
    const float top = 107.0f + 34.0f * static_cast<float>(r);
    return {772.0f, top, 988.0f, top + 31.0f};
}

/// Category row at pointer y (the quotient truncated toward zero, so the band above row 0
/// belongs to it); may lie outside 0..10.
constexpr int vaultCategoryAt(int y) { return (y - 104) / 38; }
/// Visible list row at pointer y; may lie outside 0..12.
constexpr int vaultRowAt(int y) { return (y - 106) / 34; }

/// Highest first visible row for a list of `count` rows.
constexpr int32_t vaultScrollLimit(int count) { return std::max(count - kVaultVisibleRows, 0); }
/// A scroll position held inside the list.
constexpr int32_t clampVaultScroll(int32_t scroll, int count) {
    return std::clamp<int32_t>(scroll, 0, vaultScrollLimit(count));
}

/// The scroll-bar thumb: its top and height. Only lists of 14 rows or more show one.
struct VaultThumb {
    float top = 0.0f;
    float height = 0.0f;
};
constexpr VaultThumb vaultThumb(int count, int32_t scroll) {
    if (count <= kVaultVisibleRows) return {108.0f, kVaultScrollTrackHeight};
    const float n = static_cast<float>(count);
    const float height = std::max(kVaultMinThumbHeight, 13.0f / n * kVaultScrollTrackHeight);
    const float top = 108.0f + (kVaultScrollTrackHeight - height) * static_cast<float>(scroll) /
                                   static_cast<float>(count - kVaultVisibleRows);
    return {top, height};
}

}  // namespace editor::vector
