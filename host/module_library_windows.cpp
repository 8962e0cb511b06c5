#include "host/module_library.h"

#include <windows.h>

#include <filesystem>

#include "platform/windows/utf8_wide.h"

namespace host {

void* openModule(const std::string& path, std::string& error) {
    // The path is UTF-8, as every path of the host tool is.
    const std::wstring wide = platform::toWide(path);
    HMODULE module = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
    if (!module) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(module);
}

void* moduleSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void closeModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

std::string executableFolder() {
    // A path that does not fit is cut by the call; the buffer grows until it fits.
    for (DWORD capacity = MAX_PATH; capacity <= 65536; capacity *= 2) {
        std::wstring self(capacity, L'\0');
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), capacity);
        if (n == 0) return "";
        if (n < capacity) {
            self.resize(n);
            return platform::toUtf8(std::filesystem::path(self).parent_path().native());
        }
    }
    return "";
}

const char* pluginFileName() { return "NimbraVerb.dll"; }

}  // namespace host
