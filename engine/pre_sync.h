#pragma once
// Tempo divisions of the synced pre-delay: display names and lengths in beats.

#include <cstdint>

inline constexpr int kPreSyncDivisionCount = 7;

/// Division `index` 0..6: "OFF" (no sync), then 1/32 .. 1/4 with dotted sixteenth and eighth.
struct PreSyncDivision {
    const char* name;
    double beats;
};

inline constexpr PreSyncDivision kPreSyncDivisions[kPreSyncDivisionCount] = {
    {"OFF", 0.0}, {"1/32", 0.125}, {"1/16", 0.25}, {"1/16D", 0.375},
    {"1/8", 0.5}, {"1/8D", 0.75},  {"1/4", 1.0},
};

/// The division of a PreSync value, limited to 0..6.
inline const PreSyncDivision& preSyncDivision(int32_t index) {
    if (index < 0) {
        index = 0;
    }
    if (index >= kPreSyncDivisionCount) {
        index = kPreSyncDivisionCount - 1;
    }
    return kPreSyncDivisions[index];
}
