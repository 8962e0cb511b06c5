#pragma once
// One post-EQ band and the band type codes the editor and the state chunk use.

#include "engine/relaxed.h"

#include <cstdint>

inline constexpr int kEqBandSlots = 24;

/// Band type codes as stored in a band; any other code is processed as a bell.
enum EqBandType : int32_t {
    kEqBell = 0,
    kEqHighPass = 1,
    kEqLowShelf = 2,
    kEqHighShelf = 3,
    kEqLowPass = 4,
    kEqNotch = 5,
};
inline constexpr int kEqBandTypeCount = 6;

/// One post-EQ band: in use, type code, frequency, gain and Q. Written by the control and
/// editor threads, read by the audio thread (`enabled`) and the coefficient update.
struct EqBand {
    Relaxed<bool> enabled{true};
    Relaxed<int32_t> type{kEqBell};
    Relaxed<float> freqHz{1000.0f};  ///< 20..20000 through the setters
    Relaxed<float> gainDb{0.0f};     ///< -18..+18 through the setters; bell and shelves only
    Relaxed<float> q{1.0f};          ///< 0.2..10 through the setters
};

/// Editor name of a band type ("BELL", "HP", "L-SH", "H-SH", "LP", "NOTCH"); a code outside
/// 0..5 names a bell, as it is processed.
inline const char* eqBandTypeName(int32_t type) {
    constexpr const char* kNames[kEqBandTypeCount] = {"BELL", "HP", "L-SH", "H-SH", "LP", "NOTCH"};
    if (type < 0 || type >= kEqBandTypeCount) {
        return kNames[kEqBell];
    }
    return kNames[type];
}
