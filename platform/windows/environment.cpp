/*
 * Reads an environment variable as UTF-8; an unset one and an empty one both give an empty string.
 */
#include "platform/environment.h"

#include <windows.h>

#include "platform/windows/utf8_wide.h"

namespace platform {

std::string environmentVariable(std::string_view name) {
    const std::wstring key = toWide(name);
    if (key.empty()) return {};
    const DWORD needed = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), needed);
    // `needed` counts the terminator and `length` does not: "abc" gives 4, then 3. A larger length
    // means the value grew between the calls.
    if (length == 0 || length >= needed) return {};
    value.resize(length);
    return toUtf8(value);
}

}  // namespace platform
