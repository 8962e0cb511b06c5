#pragma once
// What the EQ display shows in one frame, read from the instance once per paint so that the
// painters take plain data (and tests can draw any state without an engine).

#include <array>
#include <cstdint>

#include "platform/vector_canvas.h"

namespace editor::vector {

inline constexpr int kEqBandViewSlots = 24;
inline constexpr int kDecayNodeCount = 5;
inline constexpr int kSpectrumViewBins = 256;
inline constexpr int kSpectrumViewRows = 12;
inline constexpr int kRippleViewCount = 10;

/// One post-EQ band as drawn: its settings and its current biquad coefficients (a0 = 1).
struct EqBandView {
    bool enabled = true;
    int32_t type = 0;
    float freqHz = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    bool operator==(const EqBandView&) const = default;
};

/// One expanding ring of the theme animation.
struct RippleView {
    float radius = 0.0f;     ///< pixels
    float maxRadius = 400.0f;
    float intensity = 0.0f;  ///< 0..1
    float tint = 0.5f;       ///< 0..1
    bool active = false;

    bool operator==(const RippleView&) const = default;
};

/// Everything the EQ display, its footer parts and the theme animation draw.
struct EqDisplayModel {
    // Engine.
    double sampleRate = 44100.0;
    int32_t bandCount = 0;  ///< bands in use, 0..24
    std::array<EqBandView, kEqBandViewSlots> bands{};
    std::array<float, kDecayNodeCount> decayFreqHz{100.0f, 400.0f, 1500.0f, 5000.0f, 12000.0f};
    std::array<float, kDecayNodeCount> decayMultiplier{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float space = 0.45f;  ///< engine units, for the reverb time the animation follows
    float decay = 1.0f;
    bool freeze = false;

    // Editor state.
    int32_t theme = 0;
    bool showDecayCurve = true;
    bool showPostCurve = true;
    bool showSpectrum = true;
    bool curvesDirty = true;
    int32_t selectedBand = -1;
    int32_t hoverNode = -1;   ///< 10 + decay node, 20 + post band
    int32_t dragTarget = -1;  ///< numbered like hoverNode for the EQ nodes
    bool crosshairActive = false;
    int32_t crosshairX = 0;
    int32_t crosshairY = 0;

    // Smoothed by the frame tick.
    std::array<float, kSpectrumViewBins> displaySpectrum{};
    std::array<std::array<float, kSpectrumViewBins>, kSpectrumViewRows> spectrumHistory{};
    int32_t spectrumHistoryIndex = 0;  ///< the row the next tick writes
    float outMeterL = 0.0f;
    float outMeterR = 0.0f;
    float tailMeter = 0.0f;
    float tailLevel = 0.0f;       ///< 0..1
    float transientPulse = 0.0f;  ///< 0..1
    std::array<RippleView, kRippleViewCount> ripples{};

    bool operator==(const EqDisplayModel&) const = default;
};

}  // namespace editor::vector
