/*
 * Converts UTF-8 to UTF-16 in two system calls, one measuring and one filling; empty, oversized or
 * unconvertible input gives an empty string.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace platform::windows_impl {

std::wstring wideFromUtf8(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(utf8.size());
    // The explicit length means no terminating zero is counted.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

}  // namespace platform::windows_impl
