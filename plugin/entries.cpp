#include "plugin/entries.h"

#include <xmmintrin.h>

#include <mutex>

#include "plugin/audio_entry.h"
#include "plugin/dispatcher.h"
#include "plugin/parameter_entry.h"
#include "plugin/plugin_instance.h"
#include "shield/guard.h"

// Every way the host enters the plug-in runs its body inside the host shield: a fault is logged
// and answered with the entry's harmless value instead of taking the host down. What a body
// holds across a possible fault is taken outside the guarded call, so that it is released on
// both paths: the block counter and the floating-point mode here, the control lock inside
// `dispatch`, which guards its locked part itself (a fault there is caught by that inner guard;
// this one covers the rest).

VstIntPtr dispatcherEntry(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) {
    return shield::guarded(
        shield::kDispatcher, [&] { return dispatch(effect, opcode, index, value, ptr, opt); }, [] { return VstIntPtr{0}; });
}

void setParameterEntry(AEffect* effect, int32_t index, float value) {
    shield::guarded(shield::kSetParameter, [&] { setParameter(effect, index, value); }, [] {});
}

float getParameterEntry(AEffect* effect, int32_t index) {
    return shield::guarded(shield::kGetParameter, [&] { return getParameter(effect, index); }, [] { return 0.0f; });
}

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
    if (!effect) return;
    PluginInstance* instance = instanceOf(effect);
    if (instance) instance->blocksInFlight.fetch_add(1);
    const unsigned callerMode = _mm_getcsr();
    shield::guarded(
        shield::kProcessReplacing, [&] { processReplacingBody(effect, inputs, outputs, sampleFrames); },
        [&] {
            _mm_setcsr(callerMode);
            passThroughCopy(inputs, outputs, effect->numInputs, effect->numOutputs, sampleFrames);
        });
    if (instance) instance->blocksInFlight.fetch_sub(1);
}
