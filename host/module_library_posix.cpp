/*
 * Wraps the dlopen family for plug-in modules and finds the program's folder through /proc.
 */
#include "host/module_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace host {

void* openModule(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
    // plug-in's symbols out of later lookups by other libraries.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = why ? why : "unknown error";
    }
    return module;
}

void* moduleSymbol(void* module, const char* name) { return dlsym(module, name); }

void closeModule(void* module) { dlclose(module); }

std::string executableFolder() {
    char self[4096] = {};
    // readlink adds no terminator, so the returned length sets the end.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return "";
    return std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path().string();
}

const char* pluginFileName() { return "NimbraVerb.so"; }

}  // namespace host
