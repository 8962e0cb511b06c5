#pragma once
// Where the updater program may lie, and what it is told when it starts.

#include <string>
#include <vector>

namespace NimbraUpdateShield {

inline constexpr const char* kUpdaterName = "NimbraUpdater";

/// The updater's file name on this system (NimbraUpdater, NimbraUpdater.exe).
std::string updaterFileName();

/// The places the candidates are found from.
struct UpdaterSearch {
    std::string modulePath;
    std::string developerFolder;   ///< may be empty
    std::string currentDirectory;  ///< may be empty
};

/// `modulePath` up to, not including, its last folder separator (the whole path when it has none).
std::string pluginFolder(const std::string& modulePath);

/// Candidates 1 to 5 in order of preference: the plug-in's own folder (unless it is empty or its
/// last component is "dev" in any case), the shared VST 2 folder, the developer folder, the
/// current directory and the shared VST 3 folder, each with the updater's file name.
std::vector<std::string> updaterCandidates(const UpdaterSearch& search);

/// The download target (candidate 6): the updater's file name in NimbraAudio under the
/// application-data folder.
std::string downloadedUpdaterPath(const std::string& appDataFolder);

/// The updater's arguments after its own name: "--seed-dir FOLDER" and "--relaunch HOST", each
/// pair left out when its path is empty.
std::vector<std::string> updaterArguments(const std::string& pluginFolder, const std::string& hostProgram);

}  // namespace NimbraUpdateShield
