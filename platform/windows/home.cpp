/*
 * Reads the user's profile folder from the environment, and pairs the application-data folder with
 * its short display form.
 */
#include "platform/home.h"

#include "platform/environment.h"
#include "platform/files.h"

namespace platform {

std::string homeFolder() { return environmentVariable("USERPROFILE"); }

ShortFolder shortFolderForDisplay() { return {appDataFolder(), "%APPDATA%"}; }

}  // namespace platform
