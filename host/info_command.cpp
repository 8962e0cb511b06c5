/*
 * Loads the plug-in and prints its identity and channel layout, then starts it and lists its
 * parameters and programs. The parameter displays are asked for after the start sequence, so the
 * plug-in knows its sample rate and block size by then. A load failure goes to standard error with
 * exit code 1, which keeps standard output for the listing.
 */
#include <cstdio>

#include "host/commands.h"
#include "host/loaded_plugin.h"

namespace host {

int runInfo(const Options& options) {
    std::string error;
    auto plugin = LoadedPlugin::load(options.pluginPath, error);
    if (!plugin) {
        std::fprintf(stderr, "nimbraverb: %s\n", error.c_str());
        return 1;
    }
    AEffect* e = plugin->effect();
    const int32_t id = e->uniqueID;
    std::printf("plug-in:   %s\n", options.pluginPath.c_str());
    std::printf("effect:    %s\n", plugin->dispatchText(effGetEffectName).c_str());
    std::printf("vendor:    %s (vendor version %ld)\n", plugin->dispatchText(effGetVendorString).c_str(),
                static_cast<long>(plugin->dispatch(effGetVendorVersion)));
    std::printf("product:   %s\n", plugin->dispatchText(effGetProductString).c_str());
    // The ID packs four characters with the first in the highest byte, so 0x41424344 prints as
    // 'ABCD'.
    std::printf("unique id: '%c%c%c%c'  version %d  flags 0x%x\n", (id >> 24) & 0xff, (id >> 16) & 0xff, (id >> 8) & 0xff, id & 0xff,
                e->version, e->flags);
    std::printf("channels:  %d in, %d out; %d parameters, %d programs\n\n", e->numInputs, e->numOutputs, e->numParams, e->numPrograms);

    plugin->start(static_cast<float>(options.sampleRate), options.blockSize);
    std::printf("parameters:\n");
    for (int32_t i = 0; i < e->numParams; ++i) {
        std::printf("  %2d %-8s %8s %-4s (normalized %.4f)\n", i, plugin->dispatchText(effGetParamName, i).c_str(),
                    plugin->dispatchText(effGetParamDisplay, i).c_str(), plugin->dispatchText(effGetParamLabel, i).c_str(),
                    static_cast<double>(plugin->getParameter(i)));
    }
    std::printf("\nprograms:\n");
    for (int32_t i = 0; i < e->numPrograms; ++i) {
        // Zeroed for each program, so one the plug-in gives no name for prints as blank instead of
        // repeating the name before it.
        char name[64] = {};
        plugin->dispatch(effGetProgramNameIndexed, i, 0, name);
        name[sizeof(name) - 1] = 0;
        std::printf("  %3d %s\n", i, name);
    }
    plugin->close();
    return 0;
}

}  // namespace host
