#include "plugin/entries.h"

#include "plugin/audio_entry.h"
#include "plugin/dispatcher.h"
#include "plugin/parameter_entry.h"

VstIntPtr dispatcherEntry(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) {
    return dispatch(effect, opcode, index, value, ptr, opt);
}

void setParameterEntry(AEffect* effect, int32_t index, float value) { setParameter(effect, index, value); }

float getParameterEntry(AEffect* effect, int32_t index) { return getParameter(effect, index); }

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
    processReplacing(effect, inputs, outputs, sampleFrames);
}
