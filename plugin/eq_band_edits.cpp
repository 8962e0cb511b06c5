/*
 * Performs post-EQ band edits in three steps: check the count, change the engine with the audio
 * paused, then announce the change. Each edit sits in an inner scope, so the suspension object is
 * destroyed before markSoundChanged runs.
 */
#include "plugin/eq_band_edits.h"

#include "engine/eq_band.h"
#include "plugin/audio_suspension.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"

// The engine refuses the same cases itself; checking first keeps a refused edit from pausing
// the audio for nothing.

int32_t addEqBandEdit(PluginInstance& instance, float freqHz, float gainDb, float q) {
    const int32_t count = instance.engine.eqBandCount;
    // With 24 slots, a count of 23 still admits a band, at index 23.
    if (count < 0 || count >= kEqBandSlots) return -1;
    int32_t added = -1;
    {
        AudioSuspension suspension(instance, kStateChangeWaitMs);
        if (!suspension.quiet()) return -1;
        added = instance.engine.addEqBand(freqHz, gainDb, q);
    }
    if (added >= 0) markSoundChanged(instance);
    return added;
}

bool removeEqBandEdit(PluginInstance& instance, int32_t band) {
    const int32_t count = instance.engine.eqBandCount;
    if (band < 0 || band >= count || count <= 1) return false;
    bool removed = false;
    {
        AudioSuspension suspension(instance, kStateChangeWaitMs);
        if (!suspension.quiet()) return false;
        removed = instance.engine.removeEqBand(band);
    }
    // A refusal by the engine itself leaves nothing to announce.
    if (removed) markSoundChanged(instance);
    return removed;
}
