/*
 * Works out which addresses the update code uses. releaseLocations starts from the built-in set
 * and lets the settings file replace single entries, while resolveReleaseBaseOverride searches
 * three places and stops at the first that yields text. Nothing is cached, so an edited setting or
 * file counts from the next call on.
 */
#include "update/release_locations.h"

#include <fstream>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/utf8_path.h"
#include "update/updater_location.h"

namespace NimbraUpdateShield {

namespace {

constexpr std::size_t kUrlCapacity = 512;  // 511 bytes and the terminator
constexpr std::size_t kLineLimit = 511;

}  // namespace

ReleaseLocations defaultReleaseLocations() {
    return {
        .releaseHost = "releases.nimbraaudio.com",
        .manifestPath = "/suite/version_manifest.json",
        .portalUrl = "https://nimbraaudio.com/releases",
        .repositoryUrl = "https://nimbraaudio.com/downloads/updater",
        .updaterUrl = "https://releases.nimbraaudio.com/precompiled/" + updaterFileName(),
    };
}

ReleaseLocations releaseLocations() {
    ReleaseLocations locations = defaultReleaseLocations();
    const std::string settings = platform::settingsFilePath();
    if (settings.empty()) return locations;
    // The current value is passed as the fallback, so a key missing from the settings keeps its
    // built-in address.
    auto apply = [&](const char* key, std::string& value) {
        value = platform::readIniString(settings, "Updates", key, value, kUrlCapacity);
    };
    apply("ReleaseHost", locations.releaseHost);
    apply("ManifestPath", locations.manifestPath);
    apply("PortalUrl", locations.portalUrl);
    apply("RepositoryUrl", locations.repositoryUrl);
    apply("UpdaterUrl", locations.updaterUrl);
    return locations;
}

std::string readFirstLine(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary);
    if (!in) return {};
    // A line longer than the limit is cut at 511 bytes, not refused.
    std::string line;
    char c;
    while (line.size() < kLineLimit && in.get(c) && c != '\n') line.push_back(c);
    const auto end = line.find_last_not_of(" \t\r\n");
    // "abc \r" has its last kept character at index 2 and shrinks to 3 bytes. A line of blanks
    // alone becomes empty, which the override search treats as no answer.
    line.resize(end == std::string::npos ? 0 : end + 1);
    return line;
}

std::string resolveReleaseBaseOverride() {
    const std::string appData = platform::appDataFolder();
    // Without an application-data folder the TunnelUrl setting is skipped as well, not just the
    // file.
    if (!appData.empty()) {
        std::string tunnel = platform::readSetting("Updates", "TunnelUrl", "", kUrlCapacity);
        if (!tunnel.empty()) return tunnel;
        std::string released = readFirstLine(appData + "/NimbraAudio/release_url.txt");
        if (!released.empty()) return released;
    }
    const std::string developer = platform::developerFolder();
    return developer.empty() ? std::string() : readFirstLine(developer + "/releases/public_url.txt");
}

}  // namespace NimbraUpdateShield
