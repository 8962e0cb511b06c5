#pragma once
#include <string>

namespace platform {

/// The user's home folder ($HOME; %USERPROFILE% on Windows); empty when it is not set. Any thread.
std::string homeFolder();

/// A folder that messages to the user write by a short name, and that name: the home folder as
/// "~" on Linux, the application-data folder as "%APPDATA%" on Windows. The folder is empty when
/// it is not known. Any thread.
struct ShortFolder {
    std::string folder;
    std::string name;
};
ShortFolder shortFolderForDisplay();

}  // namespace platform
