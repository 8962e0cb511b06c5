#pragma once
// Paths are UTF-8 strings everywhere in this code. std::filesystem::path (and the file streams
// that take one) read a plain std::string in the system's narrow encoding, the ANSI code page on
// Windows, so the conversion goes through char8_t explicitly.
#include <filesystem>
#include <string>

namespace platform {

inline std::filesystem::path pathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace platform
