#pragma once
// The header's badges: the FEEDBACK report button, the update badge and the update banner.

#include "editor/gdiplus/badge_style.h"
#include "editor/gdiplus/raster_paint.h"

namespace editor::gdiplus {

/// One badge in a rectangle: fill, highlight line, border, the dot when it is at least 56 wide,
/// and the text centred beside the dot. The text is drawn directly, not through the text cache.
void drawBadge(RasterContext& g, const LayoutRect& rect, const BadgeStyle& style);

/// The FEEDBACK button: a badge in its default look.
void drawReportButton(RasterContext& g, bool hovered);

/// The update badge from the update client's state.
void drawUpdateBadge(RasterContext& g, const UpdateBadgeModel& update);

/// The full-width strip under the header announcing the latest version.
void drawUpdateBanner(RasterContext& g, const UpdateBadgeModel& update);

}  // namespace editor::gdiplus
