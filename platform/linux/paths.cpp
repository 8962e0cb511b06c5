/*
 * Answers path questions through the dynamic linker, /proc, the environment and stat; a lookup
 * that fails gives an empty string or false, so callers test the result.
 */
#include "platform/paths.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

std::string ownModulePath() {
    Dl_info info{};
    // The address of this function makes the linker name the module it was linked into, which can
    // be a shared library rather than the host program.
    if (dladdr(reinterpret_cast<void*>(&ownModulePath), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string name = info.dli_fname;
    if (name.empty() || name.front() != '/') {
        // A relative name (the main program itself, or a module loaded by a relative path).
        char resolved[kPathCapacity];
        if (realpath(name.c_str(), resolved) == nullptr) return {};
        return resolved;
    }
    return name;
}

std::string hostExecutablePath() {
    char path[kPathCapacity];
    // readlink writes no terminating zero, so the string takes its length from the return value.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

std::string developerFolder() {
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/QuarryScratch";
}

bool pathExists(const std::string& path) {
    struct stat info{};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

}  // namespace platform
