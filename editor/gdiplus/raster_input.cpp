/*
 * Turns pointer messages into editor actions for the raster layout and reports whether the window
 * repaints. Presses, double-clicks and wheel notches are offered to the possible takers in a fixed
 * order that stops at the first to accept: the vault comes before the controls, and the EQ display
 * gets whatever is left. A drag spans several messages through instance.interaction: a press on a
 * knob stores dragTarget, later moves drag that target, and the release goes to endDrag.
 */
#include "editor/gdiplus/raster_input.h"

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

namespace {

// Adapts a copy of the shared EQ context, so the EQ handlers look for the type selector where the
// raster layout places it. For a node at (50, 300) the left edge would be -28 and is held at 22,
// and the top is 300 - 48 = 252.
EqInputContext rasterEqContext(in::InstanceRuleContexts& rules) {
    EqInputContext context = rules.eq;
    context.typeSelector = [](float nodeX, float nodeY) {
        return TypeSelectorOrigin{eqTypeSelectorLeft(nodeX), eqTypeSelectorTop(nodeY)};
    };
    context.advancedPanelDrawn = false;
    return context;
}

// The frame draws the update banner, and the banner takes the pointer, while an update is
// available.
bool updateBannerShown(const PluginInstance& instance) {
    return instance.updateClient.currentState() == NimbraUpdateShield::UpdateState::UpdateAvailable;
}

// Chips other than decayCurve and postCurve switch the spectrum, so a new ChipFlag needs its own
// branch here.
void toggleChip(EditorBrowserState& browser, ChipFlag chip) {
    uint8_t& flag = chip == ChipFlag::decayCurve  ? browser.showDecayCurve
                    : chip == ChipFlag::postCurve ? browser.showPostCurve
                                                  : browser.showSpectrum;
    flag = flag ? 0 : 1;
}

bool leftPress(PluginInstance& instance, InputSurface& surface, int x, int y) {
    EditorInteractionState& interaction = instance.interaction;
    // The condition tests whether startPress returned a value, not what the value is. A returned
    // false therefore also ends the press, without a repaint.
    if (const std::optional<bool> repaint = in::startPress(instance, surface, x, y)) return *repaint;
    // The open vault lies over the header's second row and everything below it.
    in::InstanceRuleContexts rules(instance);
    if (vaultPress(rules.vault, x, y)) return true;
    HeaderCommand command{};
    // This must come before the model buttons: the shown banner covers y 44..70 of their row at
    // 48..74, and a press there has to run the update command instead of changing the model.
    if (rasterHeaderCommandAt(x, y, updateBannerShown(instance), command) || rasterFooterCommandAt(x, y, command)) {
        in::runHeaderCommand(instance, surface, command);
        return true;
    }
    if (const int32_t model = rasterModelButtonAt(x, y); model >= 0) {
        in::setSpaceModel(instance, model);
        return true;
    }
    if (const ChipEntry* chip = rasterChipAt(x, y)) {
        toggleChip(instance.browser, chip->flag);
        return true;
    }
    const int32_t knob = rasterKnobAt(x, y, in::kMainKnobPressMargin);
    if (knob >= 0) {
        // The press itself changes no value. It only names the knob that pointerMove will drag.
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
    // Compared before the fields are overwritten, since they still hold the previous move's state.
    // Badge and banner share one flag, so going straight from one to the other is no change.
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
        // vaultPointerMove stands on the left of || so that it runs even when the header hover has
        // already changed; swapped, it would be skipped then. The return below keeps moves from
        // the EQ display and from any drag while the vault is open.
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
    // dragControl is asked first and uses only the vertical movement. When it declines the target,
    // the drag belongs to the EQ display, which also needs the position and dx.
    if (!in::dragControl(instance, target, dy, shift)) eqDrag(eq, x, y, dx);
    return true;
}

bool doubleClick(PluginInstance& instance, InputSurface& surface, int x, int y) {
    in::notePointer(instance, x, y);
    // A point the vault owns is consumed without further action, so a double-click cannot open the
    // value entry of a knob beneath it.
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
    // Uses the same margin as the left press, so the area that starts a drag is also the one that
    // resets the knob.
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

bool wheel(PluginInstance& instance, const WindowMessage& message) {
    const int x = message.x;
    const int y = message.y;
    // Models, programs and knobs use only this direction, whatever the size of the delta; the
    // vault and the EQ display receive the delta itself. A delta of 0 counts as down.
    const bool up = message.wheelDelta > 0;
    in::markStatic(instance);
    if (vaultWheel(instance.browser, x, y, message.wheelDelta)) return true;
    // One rectangle spans the whole row, gaps included: at (393, 60) a notch steps the model,
    // although a press there finds no button between ROOM and PLATE.
    if (kRasterModelRowWheel.holds(x, y)) {
        in::stepSpaceModel(instance, up);
        return true;
    }
    if (kRasterPresetSelectorWheel.holds(x, y)) {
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

// Shift matters only to moves and wheel notches, so the other handlers are not given it.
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
