#include "platform/settings.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "platform/files.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

// The same application-data folder as every other file of the plug-in (release_url.txt lies beside
// settings.ini), so the two can never disagree; the shell's folder when the variable is missing.
std::string settingsFilePath() {
    std::string folder = appDataFolder();
    if (folder.empty()) {
        wchar_t shellFolder[MAX_PATH];  // the size the call requires
        if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shellFolder) != S_OK) return {};
        folder = toUtf8(shellFolder);
        if (folder.empty()) return {};
    }
    return folder + "\\NimbraAudio\\settings.ini";
}

// The private-profile read itself: case-insensitive names, trimmed values without their quotes,
// and at most capacity - 1 characters (UTF-16 units, as the call counts them). The system decodes
// the file by its byte-order mark (UTF-16), else by the ANSI code page.
std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback, std::size_t capacity) {
    if (capacity == 0) return {};
    const std::string fallbackText(fallback);
    if (path.empty() || capacity > MAXDWORD) {
        return fallbackText.substr(0, capacity - 1);
    }
    std::vector<wchar_t> buffer(capacity, L'\0');
    const DWORD length = GetPrivateProfileStringW(toWide(section).c_str(), toWide(key).c_str(),
                                                  toWide(fallback).c_str(), buffer.data(),
                                                  static_cast<DWORD>(capacity), toWide(path).c_str());
    return toUtf8(std::wstring_view(buffer.data(), length));
}

std::string readSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t capacity) {
    return readIniString(settingsFilePath(), section, key, fallback, capacity);
}

}  // namespace platform
