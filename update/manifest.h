#pragma once
// The release manifest: a one-level JSON member scanner, the entry of one product, and the
// comparison of the published release with the installed one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NimbraUpdateShield {

enum class MemberKind { object, string, raw };

/// The value of the direct member `key` of the object `text`, or empty when the text is not an
/// object, the member is absent, or its value is not of `kind`. Strings come back as the raw
/// characters between their quotes (no escapes decoded); objects with their braces.
std::string findMemberValue(std::string_view text, std::string_view key, MemberKind kind);

/// One product's entry of the manifest.
struct ManifestEntry {
    std::string version;
    uint32_t build = 0;
    std::string url;
    std::string notes;
};

/// plugins → productKey → version, build, url, notes. Nothing when the entry is missing, the
/// version or url is empty, or the build is not 1 to 10 digits of value 1..4294967295.
std::optional<ManifestEntry> parseManifest(std::string_view text, std::string_view productKey);

/// Up to three numeric components of a version text ("v3.6.1", " 3.6"); missing ones are 0.
struct VersionNumber {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
    friend auto operator<=>(const VersionNumber&, const VersionNumber&) = default;
};
VersionNumber readVersion(std::string_view text);

/// True when the published release is newer: a higher build (compared as signed 32-bit
/// numbers), else a higher version.
bool isNewerRelease(int32_t installedBuild, std::string_view installedVersion, int32_t latestBuild,
                    std::string_view latestVersion);

}  // namespace NimbraUpdateShield
