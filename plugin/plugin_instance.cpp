#include "plugin/plugin_instance.h"

#include "platform/clock.h"
#include "plugin/program_opcodes.h"

// The engine is constructed (defaults, buffers, preparation for 44100 Hz) before the rest of
// the instance; the members' initializers give the other start values.
PluginInstance::PluginInstance(AEffect* descriptor, audioMasterCallback callback) {
    needsRepaint.store(1, std::memory_order_relaxed);
    perfFrequency = platform::performanceFrequency();
    perfStart = platform::performanceCounter();
    reportIdentity = {"NimbraVerb", "3.6.0"};
    effect = descriptor;
    hostCallback = callback;
    applyProgram(*this, 0);
}
