#pragma once
// Internal to the block process: the values taken or computed once per block, and single-sample
// entries to the stages (the block process itself runs them through block_kernel.h). Every
// stage runs on the audio thread.

#include <array>
#include <cstdint>

#include "engine/early_tap_layout.h"
#include "engine/reverb_engine.h"
#include "engine/simd4.h"

/// Snapshot of the tank coefficients other threads write, taken once per block.
struct TankCoefficients {
    alignas(64) std::array<float, kTankLineCount> targetDelay{};
    alignas(64) std::array<float, kTankLineCount> increment1{};
    alignas(64) std::array<float, kTankLineCount> increment2{};
    alignas(64) std::array<float, kTankLineCount> modDepth{};
    alignas(64) std::array<float, kTankLineCount> midGain{};
    alignas(64) std::array<float, kTankLineCount> lowRelative{};
    alignas(64) std::array<float, kTankLineCount> lowRelativeMinusOne{};  ///< lowRelative - 1
    alignas(64) std::array<float, kTankLineCount> highRelative{};
    alignas(64) std::array<float, kTankLineCount> airGain{};
    alignas(64) std::array<float, kTankLineCount> dcPole{};
    alignas(64) std::array<float, kTankLineCount> dcGain{};
    alignas(64) std::array<float, kTankLineCount> maxDelay{};  ///< buffer length - 8
};

/// Biquad coefficients taken once per block, each in both lanes (left, right).
struct StereoBiquadCoefficients {
    simd::Double2 b0 = simd::Double2::splat(1.0);
    simd::Double2 b1 = simd::Double2::splat(0.0);
    simd::Double2 b2 = simd::Double2::splat(0.0);
    simd::Double2 a1 = simd::Double2::splat(0.0);
    simd::Double2 a2 = simd::Double2::splat(0.0);
    /// b0 = 1, b1 = a1, b2 = a2: the filter passes its input unchanged while its states are 0
    /// (a bell or shelf at 0 dB).
    bool identity = false;

    static StereoBiquadCoefficients of(const Biquad& filter) {
        // Each coefficient is read once, so the flag describes the values in use.
        const double b0 = filter.b0, b1 = filter.b1, b2 = filter.b2, a1 = filter.a1, a2 = filter.a2;
        return {simd::Double2::splat(b0), simd::Double2::splat(b1), simd::Double2::splat(b2),
                simd::Double2::splat(a1), simd::Double2::splat(a2), b0 == 1.0 && b1 == a1 && b2 == a2};
    }
};

/// Everything the per-sample stages need that does not change within a block.
struct BlockConstants {
    int32_t model = 0;
    bool freeze = false;
    float pdTarget = 0.0f;  ///< pre-delay target in whole samples

    // Time-constant coefficients.
    float attack5ms = 0.0f, release145ms = 0.0f, release245ms = 0.0f;
    float fastAttack = 0.0f, fastRelease = 0.0f;            // 1.8 ms, 32 ms
    float slowAttack = 0.0f, slowRelease = 0.0f;            // 28 ms, 190 ms
    float transientAttack = 0.0f, transientRelease = 0.0f;  // 3 ms, 90 ms

    // One-pole low-pass gains.
    float vintageLowPass = 0.0f;   // 7500 Hz
    float shimmerLowPass = 0.0f;   // 5800 Hz
    float preEchoLowPass = 0.0f;   // 6200 Hz
    float detectorLowPass = 0.0f;  // 4500 Hz
    float sideLowPass = 0.0f;      // 110 Hz

    // High-pass poles and their gains (pole + 1)/2.
    float shimmerHighPassPole = 0.0f, shimmerHighPassGain = 0.0f;  // 350 Hz
    float preEchoHighPassPole = 0.0f, preEchoHighPassGain = 0.0f;  // 220 Hz
    float inputDcPole = 0.0f, inputDcGain = 0.0f;                  // 20 Hz
    float detectorHighPassPole = 0.0f;                             // 300 Hz

    // Input saturation.
    float inputSatPre = 0.0f, inputSatDrive = 0.0f, inputSatBlend = 0.0f;
    // Tank saturation.
    float tankSatDrive = 0.0f, tankSatBlend = 0.0f;

    // Dynamics.
    float transientDepth = 0.0f;  ///< K: 0 under freeze
    float duck = 0.0f;

    bool highPassOn = false;
    bool lowPassOn = false;
    StereoBiquadCoefficients preHighPass;
    StereoBiquadCoefficients preLowPass;

    // Parameters and model levels read by the stages.
    float preEcho = 0.0f;
    float erLevel = 0.0f;
    float mix = 0.0f;
    float distance = 0.0f;
    float width = 0.0f;
    float modelErGain = 0.0f;
    float modelTankGain = 0.0f;
    float outputGainComp = 0.0f;

    // Shimmer gains a and b (0 for models without shimmer).
    bool shimmerOn = false;
    float shimmerA = 0.0f, shimmerB = 0.0f;
    bool vintageOn = false;         ///< Vintage model: low-passed colouring of the tank output
    bool extraDiffusersOn = false;  ///< Space model: two more input diffusers per channel

    // Post-EQ slots to run, in slot order, with their coefficients.
    std::array<int32_t, kEqBandSlots> eqSlots{};
    std::array<StereoBiquadCoefficients, kEqBandSlots> eqCoefficients{};  ///< of eqSlots[n]
    int32_t eqSlotCount = 0;

    EarlyTapLayout earlyTaps;
    TankCoefficients tank;
};

/// Detector results for one sample.
struct DetectorGains {
    float transientGain = 1.0f;  ///< tg: softens the tank injection on transients
    float duckGain = 1.0f;       ///< dg: wet level while the input plays
    float erDuck = 1.0f;         ///< the gentler ducking of the early reflections
};

/// Fills the per-block constants from the engine's current settings.
void computeBlockConstants(const ReverbEngine& engine, int32_t pdTarget, bool freeze, BlockConstants& constants);

/// Input high-pass and low-pass, when enabled.
StereoSample filterInput(ReverbEngine& engine, const BlockConstants& constants, StereoSample raw);
/// Pre-delay read, pre-echo and pre-delay write at the engine's smoothed pre-delay; returns the
/// delayed signal.
StereoSample runPredelay(ReverbEngine& engine, const BlockConstants& constants, StereoSample filtered);
/// Level detector, transient gain and ducking from the raw input.
DetectorGains runDetector(ReverbEngine& engine, const BlockConstants& constants, StereoSample raw);

/// One sample of the feedback delay network; returns the tank's stereo output.
StereoSample runTank(ReverbEngine& engine, const BlockConstants& constants, StereoSample input, float transientGain);

/// Output diffusers, stereo image, vintage colouring, wet and early levels, post EQ, at the
/// engine's smoothed distance.
StereoSample shapeWet(ReverbEngine& engine, const BlockConstants& constants, StereoSample tank,
                      StereoSample early, const DetectorGains& gains, const float* allpassReads);
/// Width stage at the engine's smoothed width: the wet signal L, R after width.
StereoSample applyWidth(ReverbEngine& engine, const BlockConstants& constants, StereoSample wet);
/// Dry/wet mix at the engine's smoothed mix, and output ceiling.
StereoSample mixAndLimit(const ReverbEngine& engine, StereoSample wet, StereoSample raw);

/// Soft ceiling of one output sample: unchanged up to 0.88, never beyond 0.995.
float outputCeiling(float x);
