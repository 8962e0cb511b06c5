#include "plugin/dispatcher.h"

#include <cmath>

#include "plugin/plugin_instance.h"
#include "plugin/sample_rate.h"

namespace {

VstIntPtr closeInstance(AEffect* effect) {
    delete instanceOf(effect);
    effect->object = nullptr;
    effect->user = nullptr;
    return 1;
}

VstIntPtr setSampleRate(PluginInstance* instance, float rate) {
    if (!instance || !isSupportedSampleRate(rate)) return 0;
    const bool differs = std::fabs(instance->engine.sampleRate - rate) > 1.0f;
    if (differs || instance->pendingSampleRate.load() > 0.0f) instance->applySampleRate(rate);
    return 0;
}

VstIntPtr mainsChanged(PluginInstance* instance) {
    if (!instance) return 0;
    const float pending = instance->pendingSampleRate.load();
    if (isSupportedSampleRate(pending)) instance->applySampleRate(pending);
    return 0;
}

}  // namespace

VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t /*index*/, VstIntPtr /*value*/, void* /*ptr*/, float opt) {
    if (!effect) return 0;
    PluginInstance* instance = instanceOf(effect);
    switch (opcode) {
        case effClose: return closeInstance(effect);
        case effSetSampleRate: return setSampleRate(instance, opt);
        case effMainsChanged: return mainsChanged(instance);
        default: return 0;
    }
}
