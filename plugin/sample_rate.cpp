#include <cmath>

#include "plugin/audio_suspension.h"
#include "plugin/plugin_instance.h"
#include "plugin/sample_rate.h"

bool PluginInstance::applySampleRate(float newRate) {
    if (!isSupportedSampleRate(newRate)) return false;
    AudioSuspension suspension(*this, kSampleRateWaitMs);
    if (!suspension.quiet()) {
        // A block is stuck: never re-prepare under it; the next effMainsChanged retries.
        pendingSampleRate.exchange(newRate);
        return false;
    }
    pendingSampleRate.exchange(0.0f);
    if (std::fabs(engine.sampleRate - newRate) > 1.0f) engine.prepare(newRate);
    return true;
}
