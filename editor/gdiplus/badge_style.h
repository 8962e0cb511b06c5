#pragma once
// The look of the header's badges by update state: text, fill, border, dot and text colours.

#include <string>

#include "editor/gdiplus/raster_layout.h"
#include "editor/gdiplus/update_badge_model.h"

namespace editor::gdiplus {

struct BadgeStyle {
    std::string text;  ///< UTF-8
    Argb fill;
    Argb border;
    Argb dot;
    Argb textColour;
    float borderWidth;
};

/// The badge's default look (the one every unlisted state and the FEEDBACK button share).
BadgeStyle defaultBadgeStyle(std::string text, bool hovered);

/// The update badge's look for the client's state.
BadgeStyle updateBadgeStyle(const UpdateBadgeModel& update);

/// The banner's text: "UPDATE AVAILABLE (v1.2.3)  •  CLICK TO SYNC & UPDATE ALL 14 PLUGINS".
std::string updateBannerText(const std::string& latestVersion);

}  // namespace editor::gdiplus
