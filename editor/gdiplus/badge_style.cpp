/*
 * Maps an update state and a hover flag to badge text and colours, without drawing. The default
 * look is built first; syncing changes parts of it, unlisted states return it whole, and the other
 * states replace it.
 */
#include "editor/gdiplus/badge_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace editor::gdiplus {

BadgeStyle defaultBadgeStyle(std::string text, bool hovered) {
    // Values follow the field order of BadgeStyle; the four colours share a type, so swapping two
    // would still compile.
    return {std::move(text), hovered ? 0xFF161D28u : 0xFF0D1118u, hovered ? 0xFF44C6F8u : 0xFF242E3Eu, 0xFF6EC3E4u,
            hovered ? 0xFFECF0F5u : 0xFFC4D0E0u, 1.0f};
}

BadgeStyle updateBadgeStyle(const UpdateBadgeModel& u) {
    BadgeStyle style = defaultBadgeStyle(u.installedVersion.empty() ? "UPDATE" : "v" + u.installedVersion, u.hovered);
    switch (u.state) {
        case kUpdateChecking: return {"CHECKING", 0xFF0E1822, 0xFF44C6F8, 0xFF44C6F8, 0xFFCEE8F8, 1.2f};
        case kUpdateAvailable:
            return {"UPDATE AVAIL", u.hovered ? 0xFF2A1E0Eu : 0xFF1C140Au, 0xFFEAB308, 0xFFEAB308, 0xFFFAD660, 1.4f};
        case kUpdateSyncing: {
            char text[32];
            // A non-finite progress counts as 0, because converting NaN to int is undefined. The
            // percentage is cut, not rounded: 0.456 gives "45% SYNC".
            const float percent = std::isfinite(u.progress) ? 100.0f * u.progress : 0.0f;
            std::snprintf(text, sizeof text, "%d%% SYNC", static_cast<int>(std::clamp(percent, 0.0f, 100.0f)));
            style.text = text;
            style.border = style.dot = 0xFF44C6F8;
            style.textColour = 0xFF84DEFF;
            return style;
        }
        case kUpdateStaged: return {"RESTART DAW", 0xFF0C2018, 0xFF2DB987, 0xFF2DB987, 0xFFA0F0C8, 1.0f};
        case kUpdateUpToDate:
            return {u.installedVersion.empty() ? "✓ v3.6.0" : "v" + u.installedVersion,
                    u.hovered ? 0xFF101E1Au : 0xFF0B1412u, 0xFF2DB987, 0xFF2DB987, 0xFFB4E4CE, 1.0f};
        default: return style;
    }
}

std::string updateBannerText(const std::string& latestVersion) {
    // The "v" is added here, so "1.2.3" shows as "v1.2.3", and an empty version shows as "LATEST".
    return "UPDATE AVAILABLE (" + (latestVersion.empty() ? std::string("LATEST") : "v" + latestVersion) +
           ")  •  CLICK TO SYNC & UPDATE ALL 14 PLUGINS";
}

}  // namespace editor::gdiplus
