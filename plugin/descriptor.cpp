/*
 * Creates the descriptor the host drives the plug-in through, then the instance behind it, linked
 * by effect->object. The descriptor comes first because the instance is constructed with its
 * address. If either allocation fails, the host gets null and no descriptor is left behind.
 */
#include "plugin/descriptor.h"

#include <cstring>
#include <new>

#include "plugin/audio_entry.h"
#include "plugin/entries.h"
#include "plugin/plugin_instance.h"
#include "plugin/programs_count.h"

AEffect* createPlugin(audioMasterCallback hostCallback) {
    auto* effect = new (std::nothrow) AEffect;
    if (!effect) return nullptr;
    // Fields not assigned below stay zero or null.
    std::memset(effect, 0, sizeof(AEffect));
    auto* instance = new (std::nothrow) PluginInstance(effect, hostCallback);
    if (!instance) {
        delete effect;
        return nullptr;
    }
    effect->magic = kEffectMagic;
    effect->dispatcher = dispatcherEntry;
    effect->setParameter = setParameterEntry;
    effect->getParameter = getParameterEntry;
    effect->numPrograms = programCount();
    effect->numParams = kNumParams;
    effect->numInputs = kNumInputs;
    effect->numOutputs = kNumOutputs;
    effect->flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks;
    effect->object = instance;
    effect->uniqueID = kUniqueId;
    effect->version = kEffectVersion;
    effect->processReplacing = processReplacingEntry;
    return effect;
}
