/*
 * Keeps newly started audio blocks silent while the object lives; the flag goes up before the
 * counter is read.
 */
#include "plugin/audio_suspension.h"

#include "platform/clock.h"
#include "plugin/plugin_instance.h"

AudioSuspension::AudioSuspension(PluginInstance& instance, uint64_t waitMs) : instance_(instance) {
    instance_.processingSuspended.exchange(1);
    const uint64_t start = platform::monotonicMilliseconds();
    while (instance_.blocksInFlight.load() > 0) {
        // On a time-out quiet_ stays false, yet the flag stays raised until destruction.
        if (platform::monotonicMilliseconds() - start > waitMs) return;
        platform::yieldThread();
        if (instance_.blocksInFlight.load() > 0) platform::sleepMilliseconds(1);
    }
    quiet_ = true;
}

AudioSuspension::~AudioSuspension() { instance_.processingSuspended.exchange(0); }
