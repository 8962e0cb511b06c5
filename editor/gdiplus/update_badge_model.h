#pragma once
// What the header's update badge and banner show: the update client's state as the editor sees
// it. With no update client every field keeps its default and the badge shows the installed
// version.

#include <cstdint>
#include <string>

namespace editor::gdiplus {

/// The update client's states as the badge reads them.
enum UpdateBadgeState : int32_t {
    kUpdateIdle = 0,
    kUpdateChecking = 1,
    kUpdateUpToDate = 2,
    kUpdateAvailable = 3,
    kUpdateSyncing = 4,
    kUpdateStaged = 5,
    kUpdateCheckFailed = 6,
};

struct UpdateBadgeModel {
    int32_t state = kUpdateIdle;
    std::string installedVersion;  ///< UTF-8, "" when unknown
    std::string latestVersion;     ///< UTF-8, "" when the manifest gave none
    float progress = 0.0f;         ///< fraction 0..1 of a running synchronisation
    bool hovered = false;          ///< the badge and the banner share the flag

    bool operator==(const UpdateBadgeModel&) const = default;
};

}  // namespace editor::gdiplus
