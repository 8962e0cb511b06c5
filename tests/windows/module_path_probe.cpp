// A small DLL that reports the module path the plug-in's own code computes for the module that
// holds it, so a test can load it from a folder of its choice.
#include <cstring>
#include <string>

#include "platform/paths.h"

extern "C" __declspec(dllexport) bool nimbraOwnModulePath(char* out, std::size_t capacity) {
    const std::string path = platform::ownModulePath();
    if (path.empty() || path.size() >= capacity) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}
