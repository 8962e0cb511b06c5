#include "platform/paths.h"

#include <windows.h>

namespace platform {

namespace {

std::string modulePath(HMODULE module) {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    if (length == 0 || length >= sizeof path) return {};
    return std::string(path, length);
}

}  // namespace

std::string ownModulePath() {
    HMODULE own = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&ownModulePath), &own))
        return {};
    return modulePath(own);
}

std::string hostExecutablePath() { return modulePath(nullptr); }

std::string developerFolder() { return "d:\\QuarryScratch"; }

bool pathExists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
