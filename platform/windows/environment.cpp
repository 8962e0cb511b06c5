#include "platform/environment.h"

#include <windows.h>

namespace platform {

std::string environmentVariable(std::string_view name) {
    const std::string key(name);
    const DWORD needed = GetEnvironmentVariableA(key.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::string value(needed, '\0');
    const DWORD length = GetEnvironmentVariableA(key.c_str(), value.data(), needed);
    if (length == 0 || length >= needed) return {};
    value.resize(length);
    return value;
}

}  // namespace platform
