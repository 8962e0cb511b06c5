#pragma once
// What one raster frame shows, read from the instance once per paint so that the painters take
// plain data (and tests can draw any state without an instance).

#include <array>
#include <cstdint>

#include "editor/gdiplus/raster_layout.h"
#include "editor/gdiplus/update_badge_model.h"
#include "editor/vector/eq_display_model.h"
#include "editor/vector/frame_model.h"
#include "editor/vector/preset_vault.h"

namespace editor::gdiplus {

/// Most points a sampled curve holds, and the spacing of its samples in pixels.
inline constexpr int kCurvePointCapacity = 256;
inline constexpr int kCurveMaxPoints = 190;
inline constexpr float kCurveStepPx = 6.0f;

/// A curve sampled across the display.
struct CurvePoints {
    std::array<LayoutPoint, kCurvePointCapacity> points{};
    int32_t count = 0;
};

/// The values, editor state, meters and spectra of one raster frame.
struct RasterFrameModel {
    vector::FrameModel frame;   ///< parameters, hovers, value entry, program name, bypass
    vector::EqDisplayModel eq;  ///< bands, display flags, crosshair, meters and spectra
    vector::VaultModel vault;   ///< drawn while frame.vaultOpen
    UpdateBadgeModel update;

    /// The engine's analyzer bins: their centre frequencies and the input spectrum 0..1.
    std::array<float, vector::kSpectrumViewBins> binFrequency{};
    std::array<float, vector::kSpectrumViewBins> inputSpectrum{};

    /// The curves as last sampled (resampled by the reader while `curvesDirty` is set).
    CurvePoints decayCurve;
    CurvePoints postCurve;

    int32_t animationFrame = 0;      ///< advances only on ticks with activity
    uint64_t clockMilliseconds = 0;  ///< monotonic time, for the entry caret
};

/// Whether a millisecond clock reading shows the entry caret ("|") or hides it.
constexpr bool caretVisible(uint64_t milliseconds) { return (milliseconds / kCaretPeriodMs) % 2 == 0; }

}  // namespace editor::gdiplus
