#pragma once
// UTF-8 text at the boundary of the wide-character (W) Windows calls.

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::windows_impl {

/// The UTF-16 form of UTF-8 text; invalid sequences become U+FFFD.
inline std::wstring widen(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

}  // namespace platform::windows_impl
