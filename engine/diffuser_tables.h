#pragma once
// Layout of the 16 allpass slots: input diffusers (0-7), the Space model's extra diffusers
// (8-11) and the output diffusers (12-15). Lengths and depths are at 44100 Hz and scale with
// the rate; rates are LFO frequencies in Hz; phases are initial LFO phases in radians.

#include <array>

#include "engine/reverb_engine.h"

/// Construction constants of one allpass slot.
struct AllpassLayout {
    float length44k;  ///< delay in samples at 44100 Hz
    float gain;       ///< initial gain (the coefficient update replaces slots 0-7 and 12-15)
    float rateHz;     ///< LFO rate
    float depth44k;   ///< modulation depth in samples at 44100 Hz
    float phase;      ///< initial LFO phase
};

/// Golden-angle step of the input diffusers' initial phases and the right channel's offset.
inline constexpr float kDiffuserPhaseStep = 2.3999631f;
inline constexpr float kDiffuserRightPhaseOffset = 1.18f;
inline constexpr float kDiffuserRightRateFactor = 1.14142f;
inline constexpr float kInputDiffuserGain = 0.64f;

/// Input diffuser stages 0..3: left and right lengths, left LFO rate, depth.
struct InputDiffuserStage {
    float leftLength44k;
    float rightLength44k;
    float leftRateHz;
    float depth44k;
};

inline constexpr std::array<InputDiffuserStage, 4> kInputDiffuserStages = {{
    {131.0f, 149.0f, 0.371f, 2.4f},
    {227.0f, 251.0f, 0.618f, 3.5f},
    {353.0f, 389.0f, 0.487f, 4.6f},
    {521.0f, 563.0f, 0.763f, 5.7f},
}};

/// Slots 8-11: left first, left second, right first, right second.
inline constexpr std::array<AllpassLayout, 4> kExtraDiffusers = {{
    {83.0f, 0.72f, 0.61f, 2.0f, 0.0f},
    {127.0f, 0.72f, 0.89f, 2.5f, 1.57f},
    {97.0f, 0.72f, 0.73f, 2.0f, 0.78f},
    {139.0f, 0.72f, 0.97f, 2.5f, 2.35f},
}};

/// Slots 12-15: left first, left second, right first, right second.
inline constexpr std::array<AllpassLayout, 4> kOutputDiffusers = {{
    {191.0f, 0.54f, 0.273f, 1.5f, 0.25f},
    {317.0f, 0.56f, 0.441f, 2.0f, 2.65f},
    {211.0f, 0.54f, 0.347f, 1.5f, 1.45f},
    {349.0f, 0.56f, 0.513f, 2.0f, 3.85f},
}};
