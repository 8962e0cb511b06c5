#include "editor/gdiplus/raster_input.h"

#include <algorithm>

#include "editor/eq_input.h"
#include "editor/gdiplus/raster_hit_table.h"
#include "editor/input/control_hits.h"
#include "editor/input/header_commands.h"
#include "editor/input/input_surface.h"
#include "editor/input/instance_rule_contexts.h"
#include "editor/input/parameter_changes.h"
#include "editor/input/pointer_steps.h"
#include "editor/vault_input.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"

namespace editor::gdiplus {

using platform::WindowMessage;
using platform::WindowMessageKind;
namespace in = input;

int32_t rasterKnobAt(int x, int y, float margin) {
    for (const RasterKnob& knob : kRasterKnobs) {
        const float dx = static_cast<float>(x) - knob.centreX;
        const float dy = static_cast<float>(y) - knob.centreY;
        const float reach = knob.radius + margin;
        if (dx * dx + dy * dy <= reach * reach) return knob.parameter;
    }
    return -1;
}

namespace {

EqInputContext rasterEqContext(in::InstanceRuleContexts& rules) {
    EqInputContext context = rules.eq;
    context.typeSelector = [](float nodeX, float nodeY) {
        return TypeSelectorOrigin{std::clamp(nodeX - 78.0f, kRasterTypeSelectorMinX, kRasterTypeSelectorMaxX),
                                  nodeY > kRasterUpperNodeLimitY ? nodeY - 48.0f : nodeY + 24.0f};
    };
    context.advancedPanelDrawn = false;
    return context;
}

// The frame draws the update banner, and the banner takes the pointer, while an update is
// available.
bool updateBannerShown(const PluginInstance& instance) {
    return instance.updateClient.currentState() == NimbraUpdateShield::UpdateState::UpdateAvailable;
}

const RasterCommandRegion* headerRegionAt(const PluginInstance& instance, int x, int y) {
    static constexpr RasterCommandRegion kBanner{kRasterUpdateBanner, HeaderCommand::updateCommand};
    if (updateBannerShown(instance) && kBanner.area.holds(x, y)) return &kBanner;
    return regionAt(kRasterHeaderRegions, x, y);
}

void toggleChip(EditorBrowserState& browser, RasterChip chip) {
    uint8_t& flag = chip == RasterChip::decayCurve  ? browser.showDecayCurve
                    : chip == RasterChip::postCurve ? browser.showPostCurve
                                                    : browser.showSpectrum;
    flag = flag ? 0 : 1;
}

bool leftPress(PluginInstance& instance, InputSurface& surface, int x, int y) {
    EditorInteractionState& interaction = instance.interaction;
    if (const std::optional<bool> repaint = in::startPress(instance, surface, x, y)) return *repaint;
    // The open vault lies over the header's second row and everything below it.
    in::InstanceRuleContexts rules(instance);
    if (vaultPress(rules.vault, x, y)) return true;
    if (const RasterCommandRegion* region = headerRegionAt(instance, x, y)) {
        in::runHeaderCommand(instance, surface, region->command);
        return true;
    }
    if (const RasterModelButton* button = regionAt(kRasterModelButtons, x, y)) {
        in::setSpaceModel(instance, button->model);
        return true;
    }
    if (const RasterChipRegion* chip = regionAt(kRasterChips, x, y)) {
        toggleChip(instance.browser, chip->chip);
        return true;
    }
    if (const RasterCommandRegion* button = regionAt(kRasterFooterButtons, x, y)) {
        in::runHeaderCommand(instance, surface, button->command);
        return true;
    }
    const int32_t knob = rasterKnobAt(x, y, in::kMainKnobPressMargin);
    if (knob >= 0) {
        interaction.lastControl = knob;
        interaction.dragTarget = knob;
        return true;
    }
    EqInputContext eq = rasterEqContext(rules);
    eqPress(eq, x, y);
    return true;
}

// Hover of the three window buttons, the report button and the update badge (and banner).
bool updateHeaderHover(PluginInstance& instance, int x, int y) {
    EditorInteractionState& interaction = instance.interaction;
    const int32_t header = in::windowButtonAt(x, y);
    const uint8_t report = kRasterReportButton.holds(x, y) ? 1 : 0;
    const bool overBanner = updateBannerShown(instance) && kRasterUpdateBanner.holds(x, y);
    const uint8_t badge = kRasterUpdateBadge.holds(x, y) || overBanner ? 1 : 0;
    const bool changed = header != interaction.hoverHeaderButton || report != interaction.hoverReportButton ||
                         badge != interaction.hoverUpdateBadge;
    interaction.hoverHeaderButton = header;
    interaction.hoverReportButton = report;
    interaction.hoverUpdateBadge = badge;
    return changed;
}

bool pointerMove(PluginInstance& instance, int x, int y, bool shift) {
    EditorInteractionState& interaction = instance.interaction;
    const auto [dx, dy] = in::trackPointer(instance, x, y);

    bool hoverChanged = updateHeaderHover(instance, x, y);
    if (instance.browser.vaultOpen) {
        hoverChanged = vaultPointerMove(instance.browser, x, y) || hoverChanged;
        if (hoverChanged) in::markStatic(instance);
        return hoverChanged;
    }
    if (hoverChanged) in::markStatic(instance);
    in::InstanceRuleContexts rules(instance);
    EqInputContext eq = rasterEqContext(rules);
    const bool displayShown = eqPointerMove(eq, x, y);
    const int32_t target = interaction.dragTarget;
    if (target == -1) return hoverChanged || displayShown;
    if (!in::dragControl(instance, target, dy, shift)) eqDrag(eq, x, y, dx);
    return true;
}

bool doubleClick(PluginInstance& instance, InputSurface& surface, int x, int y) {
    in::notePointer(instance, x, y);
    if (vaultOwnsPointer(instance.browser, x, y)) return true;
    const int32_t knob = rasterKnobAt(x, y, in::kMainKnobPressMargin);
    if (knob >= 0) {
        in::openValueEntryFor(instance, surface, knob);
        return true;
    }
    in::InstanceRuleContexts rules(instance);
    EqInputContext eq = rasterEqContext(rules);
    eqDoubleClick(eq, x, y);
    return true;
}

bool rightPress(PluginInstance& instance, int x, int y) {
    in::notePointer(instance, x, y);
    if (vaultOwnsPointer(instance.browser, x, y)) return true;
    const int32_t knob = rasterKnobAt(x, y, in::kMainKnobPressMargin);
    if (knob >= 0) {
        in::resetParameterToDefault(instance, knob);
        return true;
    }
    in::InstanceRuleContexts rules(instance);
    EqInputContext eq = rasterEqContext(rules);
    eqRightPress(eq, x, y);
    return true;
}

// The model buttons' row and the preset selector take wheel notches as the vector frame's model
// selector and program area do.
constexpr PixelRect kModelRowWheel{{315, 1138}, {48, 74}};
constexpr PixelRect kPresetSelectorWheel{{40, 295}, {48, 74}};

bool wheel(PluginInstance& instance, const WindowMessage& message) {
    const int x = message.x;
    const int y = message.y;
    const bool up = message.wheelDelta > 0;
    in::markStatic(instance);
    if (vaultWheel(instance.browser, x, y, message.wheelDelta)) return true;
    if (kModelRowWheel.holds(x, y)) {
        in::stepSpaceModel(instance, up);
        return true;
    }
    if (kPresetSelectorWheel.holds(x, y)) {
        stepProgram(instance, up ? ProgramStep::Next : ProgramStep::Previous);
        return true;
    }
    const int32_t knob = rasterKnobAt(x, y, in::kMainKnobWheelMargin);
    if (knob >= 0) {
        in::stepParameterByWheel(instance, knob, up, message.shift);
        return true;
    }
    in::InstanceRuleContexts rules(instance);
    EqInputContext eq = rasterEqContext(rules);
    eqWheel(eq, x, y, message.wheelDelta);
    return true;
}

}  // namespace

bool handleRasterPointer(PluginInstance& instance, InputSurface& surface, const WindowMessage& message) {
    switch (message.kind) {
        case WindowMessageKind::mouseDown: return leftPress(instance, surface, message.x, message.y);
        case WindowMessageKind::mouseMove: return pointerMove(instance, message.x, message.y, message.shift);
        case WindowMessageKind::mouseUp: return in::endDrag(instance);
        case WindowMessageKind::doubleClick: return doubleClick(instance, surface, message.x, message.y);
        case WindowMessageKind::rightDown: return rightPress(instance, message.x, message.y);
        case WindowMessageKind::wheel: return wheel(instance, message);
        default: return false;
    }
}

}  // namespace editor::gdiplus
