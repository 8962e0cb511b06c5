#pragma once
// Adding and removing post-EQ bands from the editor or a forwarded key. Both rearrange the band
// array and its filters, which the audio thread reads as a whole, so they run inside the suspend
// hand-shake; when running blocks do not finish in time the edit is refused and nothing changes.
// Control or editor thread, under controlLock.

#include <cstdint>

struct PluginInstance;

/// Adds a bell band at (freqHz, gainDb, q) (each limited by the engine). Returns the new band's
/// index, or -1 when all 24 slots are in use or the audio did not pause; on success the curves
/// are marked for rebuilding and the editor asked to repaint.
int32_t addEqBandEdit(PluginInstance& instance, float freqHz, float gainDb, float q);

/// Removes band `band`, shifting the ones above it down. False, with nothing changed, for a band
/// not in use, the last remaining band, or when the audio did not pause; on success the curves are
/// marked for rebuilding and the editor asked to repaint.
bool removeEqBandEdit(PluginInstance& instance, int32_t band);
