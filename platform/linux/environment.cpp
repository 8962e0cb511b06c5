/*
 * Looks up an environment variable; unset and empty both give an empty string.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::string environmentVariable(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace platform
