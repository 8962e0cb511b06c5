#include "platform/paths.h"

#include <windows.h>

#include "platform/windows/utf8_wide.h"
#include "platform/windows/wide_path.h"

namespace platform {

namespace {

// The call cuts a path that does not fit and says so only through the length it returns, so the
// buffer grows until the whole path fits (the system's paths end at 32767 units).
std::string modulePath(HMODULE module) {
    for (DWORD capacity = MAX_PATH; capacity <= 65536; capacity *= 2) {
        std::wstring path(capacity, L'\0');
        const DWORD length = GetModuleFileNameW(module, path.data(), capacity);
        if (length == 0) return {};
        if (length < capacity) {
            path.resize(length);
            return toUtf8(path);
        }
    }
    return {};
}

}  // namespace

std::string ownModulePath() {
    HMODULE own = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownModulePath), &own))
        return {};
    return modulePath(own);
}

std::string hostExecutablePath() { return modulePath(nullptr); }

std::string developerFolder() { return "d:\\QuarryScratch"; }

bool pathExists(const std::string& path) {
    const WidePath wide(path.c_str());
    return !path.empty() && wide.ok() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
