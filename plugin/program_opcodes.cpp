#include "plugin/program_opcodes.h"

#include <cstring>

#include "plugin/audio_suspension.h"
#include "plugin/plugin_instance.h"
#include "presets/factory_preset.h"

// Program loads and RANDOM write many engine words while the host's audio thread may be inside
// processReplacing. They run inside the suspend hand-shake: blocks that start meanwhile output
// silence, and the change waits (bounded) for the blocks already running, so no block ever sees
// half of it. When a block is still running after the wait, the host still expects the program
// to change, so only the writes that a running block tolerates are made: the single-field
// parameter and band-gain stores and the coefficient update, exactly what setParameter does from
// any thread. The post-EQ layout reset, the clearing of audio-thread state and the snap of the
// glides are left out, so the new program glides in instead of jumping and the running block
// reads nothing torn. RANDOM consists of such writes only and always runs whole.

void applyProgram(PluginInstance& instance, int64_t index) {
    if (!isFactoryProgram(index)) return;
    const auto program = static_cast<int32_t>(index);
    {
        AudioSuspension suspension(instance, kStateChangeWaitMs);
        const ProgramLoadScope scope = suspension.quiet() ? ProgramLoadScope::Complete : ProgramLoadScope::ParametersOnly;
        loadFactoryProgram(instance.engine, program, scope);
        instance.currentProgram = program;
    }
    markSoundChanged(instance);
}

void stepProgram(PluginInstance& instance, ProgramStep step) {
    applyProgram(instance, steppedProgram(instance.currentProgram, step));
}

void randomizeProgram(PluginInstance& instance) {
    {
        AudioSuspension suspension(instance, kStateChangeWaitMs);
        randomizeSound(instance.engine);
    }
    markSoundChanged(instance);
}

void markSoundChanged(PluginInstance& instance) {
    instance.browser.curvesDirty = 1;
    instance.requestRepaint();
}

void copyProgramName(int32_t index, char* out) {
    const char* name = factoryPreset(index).name;
    size_t length = 0;
    while (length < kProgramNameChars && name[length] != '\0') ++length;
    std::memcpy(out, name, length);
    out[length] = '\0';
}

VstIntPtr setProgramOpcode(PluginInstance* instance, VstIntPtr value) {
    if (instance) applyProgram(*instance, value);
    return 0;
}

VstIntPtr getProgramOpcode(const PluginInstance* instance) { return instance ? instance->currentProgram : 0; }

VstIntPtr setProgramNameOpcode() { return 1; }

VstIntPtr getProgramNameOpcode(const PluginInstance* instance, void* ptr) {
    if (!instance || !ptr) return 0;
    copyProgramName(instance->currentProgram, static_cast<char*>(ptr));
    return 1;
}

VstIntPtr getProgramNameIndexedOpcode(int32_t index, void* ptr) {
    if (!ptr || !isFactoryProgram(index)) return 0;
    copyProgramName(index, static_cast<char*>(ptr));
    return 1;
}
