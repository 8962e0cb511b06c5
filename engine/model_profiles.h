#pragma once
// The constant profiles of the 16 space models: levels, saturation, structure, time and
// modulation constants the coefficient update turns into engine settings.

#include <cstdint>

inline constexpr int kSpaceModelCount = 16;

/// One space model's constants. The first seven are stored in the engine by the coefficient
/// update; the rest are used only while it runs.
struct ModelProfile {
    float erGain;           ///< early-reflection level
    float tankGain;         ///< tank level
    float inSatDrive;       ///< input saturator drive
    float inSatPre;         ///< input saturator pre-gain
    float tankSatDrive;     ///< tank saturator drive
    float tankSatBlend;     ///< tank saturator blend
    float transientAmount;  ///< transient softening of the tank input
    int32_t erPattern;      ///< early-reflection pattern 0..6
    float sizeMult;         ///< m: size multiplier
    float diffusionBase;    ///< E: input diffuser gain base
    float modRateBase;      ///< F: modulation rate base, Hz
    float modDepthBase;     ///< I: modulation depth base, samples at 44100 Hz
    float lowDecayMult;     ///< G: low-band decay multiplier
    float highDecayMult;    ///< W: high-band decay multiplier
    float airAbsorptionDb;  ///< H: air absorption, dB per second
    float dcCutHz;          ///< D: tank DC-blocker corner, Hz
};

/// Profile of `model`; any value outside 0..15 gets the neutral fallback profile. Any thread.
const ModelProfile& modelProfile(int32_t model);

/// Short model name ("Room" .. "BlkHole"); the index is limited to 0..15. Any thread.
const char* modelShortName(int32_t model);
