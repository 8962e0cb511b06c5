/*
 * Converts between UTF-8 and UTF-16 in two styles. The string-returning pair asks the system for
 * the length, allocates and converts, replacing invalid input; the Into pair writes to the
 * caller's buffer and rejects invalid input.
 */
#include "platform/windows/utf8_wide.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace platform {

std::wstring toWide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    // The explicit size means no terminator is counted and embedded zeros are converted like other
    // characters. The two bytes of "é" give a length of 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

bool toWideInto(const char* utf8, wchar_t* out, std::size_t capacity) noexcept {
    if (capacity == 0) return false;
    out[0] = L'\0';
    const std::size_t size = std::strlen(utf8);
    // The system call treats a zero size as an error, so empty input is answered here as a
    // success.
    if (size == 0) return true;
    if (size > INT_MAX) return false;
    // Room for the terminator is kept back, so a name that fills the buffer is refused, not cut.
    const int room = capacity - 1 > INT_MAX ? INT_MAX : static_cast<int>(capacity - 1);
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, static_cast<int>(size), out, room);
    if (length <= 0) {
        // A failed conversion may already have written units, so out is emptied again.
        out[0] = L'\0';
        return false;
    }
    out[length] = L'\0';
    return true;
}

bool toUtf8Into(const wchar_t* wide, std::size_t length, char* out, std::size_t capacity) noexcept {
    if (capacity == 0) return false;
    out[0] = '\0';
    if (length == 0) return true;
    if (length > INT_MAX) return false;
    const int room = capacity - 1 > INT_MAX ? INT_MAX : static_cast<int>(capacity - 1);
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the call instead of being replaced.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, static_cast<int>(length), out, room,
                                         nullptr, nullptr);
    if (size <= 0) {
        out[0] = '\0';
        return false;
    }
    out[size] = '\0';
    return true;
}

}  // namespace platform
