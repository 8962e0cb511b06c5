#include "platform/settings.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "platform/files.h"

namespace platform {

// The same application-data folder as every other file of the plug-in (release_url.txt lies beside
// settings.ini), so the two can never disagree; the shell's folder when the variable is missing.
std::string settingsFilePath() {
    std::string folder = appDataFolder();
    if (folder.empty()) {
        char shellFolder[MAX_PATH];
        if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shellFolder) != S_OK) return {};
        folder = shellFolder;
    }
    return folder + "\\NimbraAudio\\settings.ini";
}

// The private-profile read itself: case-insensitive names, trimmed values without their quotes,
// and at most capacity - 1 characters.
std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback, std::size_t capacity) {
    if (capacity == 0) return {};
    const std::string fallbackText(fallback);
    if (path.empty() || capacity > MAXDWORD) {
        return fallbackText.substr(0, capacity - 1);
    }
    std::vector<char> buffer(capacity, '\0');
    const DWORD length = GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                                  fallbackText.c_str(), buffer.data(),
                                                  static_cast<DWORD>(capacity), path.c_str());
    return std::string(buffer.data(), length);
}

std::string readSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t capacity) {
    return readIniString(settingsFilePath(), section, key, fallback, capacity);
}

}  // namespace platform
