#pragma once
// The user's settings file, read by the private-profile rules and never written.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// The settings file: `<application-data folder>/NimbraAudio/settings.ini`; empty when there is
/// no application-data folder. Any thread.
std::string settingsFilePath();

/// Reads `key` of `section` from the INI file at `path`. Section and key names compare without
/// regard to case, the first occurrence wins, the value is trimmed of white space and of one pair
/// of surrounding quotes, and at most `capacity - 1` characters of it are returned (the buffer
/// size of the private-profile call). `fallback` (cut the same way) when the file, the section or
/// the key is missing. Any thread.
std::string readIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback, std::size_t capacity);

/// readIniString on settingsFilePath().
std::string readSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t capacity);

}  // namespace platform
