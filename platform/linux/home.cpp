/*
 * Reads the home folder from HOME, empty when unset, and pairs it with "~" for display.
 */
#include "platform/home.h"

#include <stdlib.h>

namespace platform {

std::string homeFolder() {
    const char* home = getenv("HOME");
    return home != nullptr ? std::string(home) : std::string();
}

ShortFolder shortFolderForDisplay() { return {homeFolder(), "~"}; }

}  // namespace platform
