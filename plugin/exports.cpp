// The library's exported names: the host entry under its two names, and the do-nothing
// load/unload pair. Everything else in the library is hidden.
#include "plugin/descriptor.h"

#define NIMBRA_EXPORT extern "C" __attribute__((visibility("default")))

NIMBRA_EXPORT AEffect* VSTPluginMain(audioMasterCallback hostCallback) { return createPlugin(hostCallback); }

// `main` is the same function under the name older hosts look for; a C++ function cannot be
// called main, so the name is given to the linker directly.
NIMBRA_EXPORT AEffect* vstPluginMainAlias(audioMasterCallback hostCallback) __asm__("main")
    __attribute__((alias("VSTPluginMain")));

NIMBRA_EXPORT void InitDll() noexcept {}
NIMBRA_EXPORT void ExitDll() noexcept __attribute__((alias("InitDll")));
