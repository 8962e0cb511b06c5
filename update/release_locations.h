#pragma once
// Where releases are published: the product's built-in addresses, the overrides in section
// "Updates" of the settings file, and the release base override.

#include <string>

namespace NimbraUpdateShield {

/// The addresses the update checker uses, each a built-in default unless the settings name one.
struct ReleaseLocations {
    std::string releaseHost;    ///< "ReleaseHost": host of the release file server
    std::string manifestPath;   ///< "ManifestPath": absolute path of the manifest on it
    std::string portalUrl;      ///< "PortalUrl": the release portal page (answer No)
    std::string repositoryUrl;  ///< "RepositoryUrl": opened when no updater can be had
    std::string updaterUrl;     ///< "UpdaterUrl": where the updater is downloaded from
};

/// The built-in addresses.
ReleaseLocations defaultReleaseLocations();

/// The built-in addresses with the settings file's overrides applied. Read anew on every call.
ReleaseLocations releaseLocations();

/// The first line of `path` (at most 511 bytes) without trailing CR, LF and blanks; empty when
/// the file cannot be read.
std::string readFirstLine(const std::string& path);

/// The release base override: "TunnelUrl" of the settings file, else the first line of
/// NimbraAudio/release_url.txt under the application-data folder, else the first line of the
/// developer folder's releases/public_url.txt; empty when none yields text. Read anew on every call.
std::string resolveReleaseBaseOverride();

}  // namespace NimbraUpdateShield
