#pragma once
#include <cstdint>

struct PluginInstance;

/// The suspend hand-shake with the audio thread, for multi-word engine changes (rate changes,
/// program and chunk loads, randomize, band edits): raises `processingSuspended`, so blocks
/// that start from now on output silence, then waits up to `waitMs` for the blocks already
/// running to finish. `quiet()` tells whether none is left; the flag is lowered on destruction.
/// The audio thread never waits on it. Control thread.
class AudioSuspension {
public:
    AudioSuspension(PluginInstance& instance, uint64_t waitMs);
    ~AudioSuspension();
    AudioSuspension(const AudioSuspension&) = delete;
    AudioSuspension& operator=(const AudioSuspension&) = delete;

    bool quiet() const { return quiet_; }

private:
    PluginInstance& instance_;
    bool quiet_ = false;
};
