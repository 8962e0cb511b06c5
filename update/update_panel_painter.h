#pragma once
// Painting the update panel through the raster drawing context, in the order of its layout
// table, scaled by the panel's scale.

#include <memory>

#include "platform/raster_context.h"
#include "update/update_panel_model.h"

namespace NimbraUpdateShield {

/// The panel's six fonts, made once for one showing (on the thread that paints).
struct PanelFonts {
    std::unique_ptr<platform::RasterFont> title;
    std::unique_ptr<platform::RasterFont> headline;
    std::unique_ptr<platform::RasterFont> caption;
    std::unique_ptr<platform::RasterFont> mono;
    std::unique_ptr<platform::RasterFont> body;
    std::unique_ptr<platform::RasterFont> button;

    static PanelFonts make();
    bool complete() const { return title && headline && caption && mono && body && button; }
};

/// Paints the whole panel into `graphics`, whose size is the panel's pixel size.
void paintUpdatePanel(platform::RasterContext& graphics, const PanelRecord& panel, const PanelFonts& fonts);

}  // namespace NimbraUpdateShield
