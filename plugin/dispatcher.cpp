#include "plugin/dispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "plugin/audio_suspension.h"
#include "plugin/chunk_opcodes.h"
#include "plugin/editor_link.h"
#include "plugin/key_forwarding.h"
#include "plugin/parameter_text.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"
#include "plugin/sample_rate.h"
#include "shield/guard.h"

namespace {

constexpr int32_t kEditKeyOpcode = 18;  // effEditKey, superseded by effEditKeyDown
constexpr VstIntPtr kVendorVersion = 3600;
constexpr VstIntPtr kVstVersion = 2400;
constexpr size_t kIdentityBytes = 32;  // the host's buffer for the three identity strings
constexpr const char* kEffectName = "NimbraVerb";
constexpr const char* kVendorString = "Nimbra Audio";
constexpr const char* kProductString = "NimbraVerb Precision Reverb";
constexpr const char* kCapabilities[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "conformsToWindowRules", "bypass",
};

VstIntPtr copyIdentity(void* ptr, const char* text) {
    if (!ptr) return 0;
    auto* out = static_cast<char*>(ptr);
    const size_t length = std::min(std::strlen(text), kIdentityBytes - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
    return 1;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Stops at the first difference, so the host's text is never read past its terminator.
bool equalsIgnoringCase(const char* text, const char* capability) {
    for (;; ++text, ++capability) {
        if (lowerAscii(*text) != lowerAscii(*capability)) return false;
        if (*text == '\0') return true;
    }
}

VstIntPtr canDo(const void* ptr) {
    if (!ptr) return 0;
    for (const char* capability : kCapabilities) {
        if (equalsIgnoringCase(static_cast<const char*>(ptr), capability)) return 1;
    }
    return 0;
}

// Teardown in dependency order: the editor (its thread joined, so nothing else touches the
// instance), its resources, then the instance's own state. A block still running after the
// wait would read freed memory: the instance is then left allocated instead. Closed from inside
// the editor's own nested loop, the instance is freed once the editor has returned from it.
VstIntPtr closeInstance(AEffect* effect) {
    if (PluginInstance* instance = instanceOf(effect)) {
        closeEditorWindow(*instance);
        releaseEditorResources(*instance);
        instance->updateClient.tearDown();
        instance->reportIdentity = {};
        std::string().swap(instance->chunkText);
        bool quiet = false;
        {
            AudioSuspension suspension(*instance, kStateChangeWaitMs);
            quiet = suspension.quiet();
        }
        effect->object = nullptr;
        if (quiet) deleteInstanceAfterEditor(instance);  // members go in reverse order: the engine last
    }
    effect->object = nullptr;
    effect->user = nullptr;
    return 1;
}

VstIntPtr openEditor(PluginInstance* instance, void* parentWindow) {
    if (!instance || !parentWindow) return 0;
    return openEditorWindow(*instance, parentWindow) ? 1 : 0;
}

VstIntPtr closeEditor(PluginInstance* instance) {
    if (!instance) return 0;
    return closeEditorWindow(*instance) ? 1 : 0;
}

VstIntPtr editGetRect(PluginInstance& instance, void* ptr) {
    if (!ptr) return 0;
    *static_cast<ERect**>(ptr) = &instance.editorWindow.rect;
    return 1;
}

VstIntPtr parameterText(bool (*text)(int32_t, const ReverbEngine&, char*), const PluginInstance& instance, int32_t index, void* ptr) {
    return text(index, instance.engine, static_cast<char*>(ptr)) ? 1 : 0;
}

VstIntPtr setSampleRate(PluginInstance& instance, float rate) {
    if (!isSupportedSampleRate(rate)) return 0;
    const bool differs = std::fabs(instance.engine.sampleRate - rate) > 1.0f;
    if (differs || instance.pendingSampleRate.load() > 0.0f) instance.applySampleRate(rate);
    return 0;
}

VstIntPtr mainsChanged(PluginInstance& instance) {
    const float pending = instance.pendingSampleRate.load();
    if (isSupportedSampleRate(pending)) instance.applySampleRate(pending);
    return 0;
}

// Opcodes whose answer is a constant of the plug-in; -1 for the others.
VstIntPtr constantAnswer(int32_t opcode, void* ptr) {
    switch (opcode) {
        case effGetEffectName: return copyIdentity(ptr, kEffectName);
        case effGetVendorString: return copyIdentity(ptr, kVendorString);
        case effGetProductString: return copyIdentity(ptr, kProductString);
        case effGetVendorVersion: return kVendorVersion;
        case effCanDo: return canDo(ptr);
        case effGetVstVersion: return kVstVersion;
        default: return -1;
    }
}

VstIntPtr instanceOpcode(AEffect* effect, PluginInstance& instance, int32_t opcode, int32_t index, VstIntPtr value,
                         void* ptr, float opt) {
    switch (opcode) {
        case effOpen: return 0;  // the editor's drawing services start with its window
        case effSetProgram: return setProgramOpcode(&instance, value);
        case effGetProgram: return getProgramOpcode(&instance);
        case effSetProgramName: return setProgramNameOpcode();
        case effGetProgramName: return getProgramNameOpcode(&instance, ptr);
        case effGetParamLabel: return parameterText(getParameterLabel, instance, index, ptr);
        case effGetParamDisplay: return parameterText(getParameterDisplay, instance, index, ptr);
        case effGetParamName: return parameterText(getParameterName, instance, index, ptr);
        case effSetSampleRate: return setSampleRate(instance, opt);
        case effMainsChanged: return mainsChanged(instance);
        case effEditGetRect: return editGetRect(instance, ptr);
        case kEditKeyOpcode: return 1;
        case effEditIdle: return 1;  // the editor runs on its own timer
        case effGetChunk: return getChunkOpcode(effect, &instance, ptr);
        case effSetChunk: return setChunkOpcode(effect, &instance, ptr, value);
        case effGetProgramNameIndexed: return getProgramNameIndexedOpcode(index, ptr);
        case effEditKeyDown: return editKeyDown(instance, index, value, deliverKeyToEditor);
        case effEditKeyUp: return editKeyUp(instance);
        case effStartProcess: return 1;
        case effStopProcess: return 1;
        // Expected by some readers, deliberately unanswered: the engine needs no block size,
        // events are accepted and dropped, no category is declared, the bypass the audio path
        // honours belongs to the editor, and no tail size is reported.
        case effSetBlockSize:
        case effProcessEvents:
        case effGetPlugCategory:
        case effSetBypass:
        case effGetTailSize:
        default: return 0;
    }
}

// After a caught fault inside a locked opcode: a suspension the opcode had raised would
// otherwise silence audio for good. Every suspension is raised under controlLock, which this
// thread holds, so none other can be active.
VstIntPtr recoverFromFault(PluginInstance& instance) {
    instance.processingSuspended.exchange(0);
    endKeyForwarding();
    return 0;
}

}  // namespace

VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) {
    if (!effect) return 0;
    if (const VstIntPtr answer = constantAnswer(opcode, ptr); answer >= 0) return answer;
    PluginInstance* instance = instanceOf(effect);
    // These three wait for the editor thread, which takes controlLock for its messages.
    switch (opcode) {
        case effClose: return closeInstance(effect);
        case effEditOpen: return openEditor(instance, ptr);
        case effEditClose: return closeEditor(instance);
        default: break;
    }
    if (!instance) return 0;
    const auto body = [&] { return instanceOpcode(effect, *instance, opcode, index, value, ptr, opt); };
    const auto fallback = [&] { return recoverFromFault(*instance); };
    // A key arriving while this thread forwards one is refused. Any other call made from inside
    // an editor message or a forwarded key (a host answering the editor's notification, say)
    // takes the recursive controlLock again on the thread that holds it.
    if (opcode == effEditKeyDown && isForwardingKey()) return 0;
    std::lock_guard lock(instance->controlLock);
    return shield::guarded(shield::kDispatcher, body, fallback);
}
