/*
 * Builds the list of paths where the updater may lie and the arguments it is started with, by
 * string work alone: nothing here checks that a path exists. The hand-over walks the candidates in
 * order and takes the first that exists, so the order of the pushes is the order of preference.
 */
#include "update/updater_location.h"

#include <algorithm>
#include <cctype>

#include "platform/install_places.h"

namespace NimbraUpdateShield {

namespace {

// Expects no trailing separator: "/x/Dev" matches, "/x/dev/" does not, since its last component is
// empty. The size test keeps std::equal within the three letters, and the cast keeps tolower
// defined for non-ASCII bytes.
bool isDevFolder(const std::string& folder) {
    const std::size_t slash = folder.find_last_of(platform::pathSeparators());
    const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return last.size() == 3 && std::equal(last.begin(), last.end(), "dev", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

std::string inFolder(const std::string& folder) { return folder + platform::preferredSeparator() + updaterFileName(); }

}  // namespace

std::string updaterFileName() { return platform::programFileName(kUpdaterName); }

std::string pluginFolder(const std::string& modulePath) {
    const std::size_t slash = modulePath.find_last_of(platform::pathSeparators());
    return slash == std::string::npos ? modulePath : modulePath.substr(0, slash);
}

std::vector<std::string> updaterCandidates(const UpdaterSearch& search) {
    std::vector<std::string> candidates;
    const std::string own = pluginFolder(search.modulePath);
    // The folder is empty for a module directly under the root, such as "/p.so".
    if (!own.empty() && !isDevFolder(own)) candidates.push_back(inFolder(own));
    // Both shared folders are added unconditionally, so the list holds two to five entries.
    candidates.push_back(inFolder(platform::sharedVst2Folder()));
    if (!search.developerFolder.empty()) candidates.push_back(inFolder(search.developerFolder));
    if (!search.currentDirectory.empty()) candidates.push_back(inFolder(search.currentDirectory));
    candidates.push_back(inFolder(platform::sharedVst3Folder()));
    return candidates;
}

std::string downloadedUpdaterPath(const std::string& appDataFolder) {
    return appDataFolder + "/NimbraAudio/" + updaterFileName();
}

std::vector<std::string> updaterArguments(const std::string& pluginFolder, const std::string& hostProgram) {
    std::vector<std::string> arguments;
    // Flag and path stay separate elements, so a path with spaces needs no quoting here.
    if (!pluginFolder.empty()) arguments.insert(arguments.end(), {"--seed-dir", pluginFolder});
    if (!hostProgram.empty()) arguments.insert(arguments.end(), {"--relaunch", hostProgram});
    return arguments;
}

}  // namespace NimbraUpdateShield
