/*
 * Finds which control of the raster frame lies under an editor pixel by scanning the layout tables
 * in order and answering with the first match. Rectangles are tested through drawnRect, knobs by
 * distance from their centre. These functions run no command; the caller acts on the answer.
 */
#include "editor/gdiplus/raster_hit_table.h"

namespace editor::gdiplus {

bool rasterHeaderCommandAt(int x, int y, bool bannerShown, HeaderCommand& command) {
    struct Region {
        PixelRect area;
        HeaderCommand command;
    };
    static constexpr Region kRegions[] = {
        {drawnRect(kPresetPreviousRect), HeaderCommand::previousProgram},
        {drawnRect(kPresetNameRect), HeaderCommand::toggleVault},
        {drawnRect(kPresetNextRect), HeaderCommand::nextProgram},
        {kRasterReportButton, HeaderCommand::feedbackReport},
        {kRasterUpdateBadge, HeaderCommand::updateCommand},
    };
    // The banner is drawn over the preset selector and the model buttons.
    if (bannerShown && kRasterUpdateBanner.holds(x, y)) {
        // The point (100, 60) gives updateCommand here while the banner shows and toggleVault
        // otherwise. The banner ends at y 70, so the selector's rows 71..74 still respond.
        command = HeaderCommand::updateCommand;
        return true;
    }
    // Neighbours share an edge column and the earlier entry wins it: x 62 means previousProgram.
    for (const Region& region : kRegions) {
        if (!region.area.holds(x, y)) continue;
        command = region.command;
        return true;
    }
    return false;
}

int32_t rasterModelButtonAt(int x, int y) {
    for (const ModelButtonEntry& button : kModelButtonTable) {
        if (drawnRect(modelButtonRect(button)).holds(x, y)) return button.model;
    }
    return -1;
}

const ChipEntry* rasterChipAt(int x, int y) {
    for (const ChipEntry& chip : kChipTable) {
        if (drawnRect(chipRect(chip)).holds(x, y)) return &chip;
    }
    return nullptr;
}

bool rasterFooterCommandAt(int x, int y, HeaderCommand& command) {
    for (const FooterButtonEntry& button : kFooterButtonTable) {
        if (!drawnRect(footerButtonRect(button)).holds(x, y)) continue;
        command = button.button == FooterButton::freeze    ? HeaderCommand::toggleFreeze
                  : button.button == FooterButton::lockMix ? HeaderCommand::toggleLockMix
                                                           : HeaderCommand::randomize;
        return true;
    }
    return false;
}

// Compares squared distances, and returns the parameter number, not the table index: the second
// entry yields 9. With margin 8, (560, 625) hits SPACE, as 30² + 30² = 1800 is within 43² = 1849.
int32_t rasterKnobAt(int x, int y, float margin) {
    for (const GdiKnobEntry& knob : kGdiKnobTable) {
        const float dx = static_cast<float>(x) - knob.centreX;
        const float dy = static_cast<float>(y) - knob.centreY;
        const float reach = knob.radius + margin;
        if (dx * dx + dy * dy <= reach * reach) return knob.parameter;
    }
    return -1;
}

}  // namespace editor::gdiplus
