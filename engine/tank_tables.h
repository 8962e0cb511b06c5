#pragma once
// Per-line constants of the feedback delay network. Lengths are mutually prime-ish sample counts
// at 44100 Hz; odd lines take the right input, even lines the left.

#include <array>

#include "engine/reverb_engine.h"

/// Line lengths in samples at 44100 Hz, before size scaling.
inline constexpr std::array<float, kTankLineCount> kTankBaseLength44k = {
    1009.0f, 1091.0f, 1213.0f, 1327.0f, 1399.0f, 1499.0f, 1627.0f, 1801.0f,
    1973.0f, 2083.0f, 2297.0f, 2477.0f, 2819.0f, 2939.0f, 3229.0f, 3559.0f};

/// LFO rate factor of each line.
inline constexpr std::array<float, kTankLineCount> kTankRateFactor = {
    0.89036f, 1.8857f, 1.30962f, 0.67524f, 1.67058f, 1.0362f, 0.46012f, 1.45546f,
    0.82108f, 1.81642f, 1.18204f, 0.60595f, 1.6013f, 0.96692f, 1.96226f, 1.32788f};

/// Modulation depth factor of each line.
inline constexpr std::array<float, kTankLineCount> kTankDepthFactor = {
    0.86f, 1.14f, 0.92f, 1.18f, 0.80f, 1.09f, 0.98f, 1.21f,
    0.88f, 1.15f, 0.94f, 1.06f, 0.83f, 1.17f, 0.91f, 1.11f};

/// Sign with which each line receives its input channel.
inline constexpr std::array<float, kTankLineCount> kTankInjectionSign = {
    1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f,
    -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f};
