/*
 * Routes window messages to the editor's controls and requests a repaint when the handler asks for
 * one. Pointer messages go to the raster handler while a raster frame is on screen; otherwise the
 * position is offered to the controls in a fixed order, and the first to take it ends the search.
 * A press can leave a drag target in the instance's interaction state, which later moves act on
 * until the drag ends. Keys forwarded from outside the window are translated into the same
 * messages and take the same path.
 */
#include "editor/editor_input.h"

#include "editor/advanced_input.h"
#include "editor/eq_input.h"
#include "editor/gdiplus/raster_input.h"
#include "editor/input/control_hits.h"
#include "editor/input/header_commands.h"
#include "editor/input/input_surface.h"
#include "editor/input/input_tables.h"
#include "editor/input/instance_rule_contexts.h"
#include "editor/input/keyboard.h"
#include "editor/input/main_controls.h"
#include "editor/input/parameter_changes.h"
#include "editor/input/pointer_steps.h"
#include "editor/vault_input.h"
#include "plugin/plugin_instance.h"

namespace editor {

using platform::WindowMessage;
using platform::WindowMessageKind;
namespace in = input;

namespace {

bool insidePanel(const PluginInstance& instance, int x, int y) {
    return instance.browser.advancedOpen != 0 && in::kAdvancedPanelArea.holds(x, y);
}

// Returns whether the window repaints.
bool leftPress(PluginInstance& instance, InputSurface& surface, int x, int y) {
    EditorInteractionState& interaction = instance.interaction;
    // An engaged result settles the press even when it holds false, so the test is on the optional
    // and not on the repaint flag inside it.
    if (const std::optional<bool> repaint = in::startPress(instance, surface, x, y)) return *repaint;
    if (const auto command = in::headerCommandAt(x, y)) {
        in::runHeaderCommand(instance, surface, *command);
        return true;
    }
    in::InstanceRuleContexts rules(instance);
    // The vault is asked before the footer, knobs and EQ, so a press it takes cannot reach
    // controls drawn beneath it.
    if (vaultPress(rules.vault, x, y)) return true;
    if (in::kFooterPressRows.holds(y)) {
        // This first offer puts the footer buttons ahead of the footer slider and the EQ's footer
        // controls.
        if (pressAdvancedControls(instance, x, y)) return true;  // theme and ADVANCED buttons
        if (in::pressFooterSlider(interaction, x, y)) return true;
        if (eqFooterPress(instance.browser, x, y)) return true;
    }
    if (in::pressMainKnob(interaction, x, y)) return true;
    // The main knobs have had their turn by now. This second offer covers presses above the footer
    // rows, and the panel takes those inside it before the EQ sees them.
    if (pressAdvancedControls(instance, x, y)) return true;  // the open panel
    eqPress(rules.eq, x, y);
    return true;
}

bool pointerMove(PluginInstance& instance, int x, int y, bool shift) {
    EditorInteractionState& interaction = instance.interaction;
    // Runs ahead of the vault check, so moves over the open vault are tracked as well.
    const auto [dx, dy] = in::trackPointer(instance, x, y);

    bool hoverChanged = in::updateHeaderHover(interaction, x, y);
    if (instance.browser.vaultOpen) {
        // The open vault takes the pointer: only its rows and CLOSE follow it, and nothing drags.
        hoverChanged = vaultPointerMove(instance.browser, x, y) || hoverChanged;
        if (hoverChanged) in::markStatic(instance);
        return hoverChanged;
    }
    // Each update stands left of the || so that it runs whatever changed before it; a skipped one
    // would leave an old highlight behind.
    hoverChanged = in::updateMainControlHover(interaction, x, y) || hoverChanged;
    hoverChanged = hoverAdvancedControls(instance, x, y) || hoverChanged;
    if (hoverChanged) in::markStatic(instance);

    in::InstanceRuleContexts rules(instance);
    // The EQ sees the move even while another control is being dragged, and its answer decides the
    // repaint when nothing is.
    const bool displayShown = eqPointerMove(rules.eq, x, y);
    const int32_t target = interaction.dragTarget;
    // A target of -1 means that no drag is under way, so a move that changed nothing on screen
    // costs no repaint.
    if (target == -1) return hoverChanged || displayShown;
    // Control drags use the vertical step, with shift passed along. A target that dragControl does
    // not accept belongs to the EQ, which gets the position and the horizontal step instead.
    if (!in::dragControl(instance, target, dy, shift)) eqDrag(rules.eq, x, y, dx);
    return true;
}

bool doubleClick(PluginInstance& instance, InputSurface& surface, int x, int y) {
    in::notePointer(instance, x, y);
    // An open vault is checked first, so a double click it owns cannot open the value entry of a
    // knob behind it.
    if (vaultOwnsPointer(instance.browser, x, y)) return true;
    const int32_t control = in::valueControlAt(x, y, in::kMainKnobPressMargin, instance.browser.advancedOpen != 0);
    if (control >= 0) {
        in::openValueEntryFor(instance, surface, control);
        return true;
    }
    // A double click between the panel's controls stops here and does not fall through to the EQ
    // display underneath.
    if (insidePanel(instance, x, y)) return true;
    in::InstanceRuleContexts rules(instance);
    eqDoubleClick(rules.eq, x, y);
    return true;
}

// Follows the same order as doubleClick: vault, value control, panel, EQ. A change of order in one
// needs the same in the other, or the two gestures would reach different controls at one position.
bool rightPress(PluginInstance& instance, int x, int y) {
    in::notePointer(instance, x, y);
    if (vaultOwnsPointer(instance.browser, x, y)) return true;
    const int32_t control = in::valueControlAt(x, y, in::kMainKnobPressMargin, instance.browser.advancedOpen != 0);
    if (control >= 0) {
        in::resetParameterToDefault(instance, control);
        return true;
    }
    if (insidePanel(instance, x, y)) return true;
    in::InstanceRuleContexts rules(instance);
    eqRightPress(rules.eq, x, y);
    return true;
}

bool wheel(PluginInstance& instance, const WindowMessage& message) {
    const int x = message.x;
    const int y = message.y;
    // The header and the knobs get just the direction, while the vault and the EQ receive the full
    // delta.
    const bool up = message.wheelDelta > 0;
    in::markStatic(instance);
    if (vaultWheel(instance.browser, x, y, message.wheelDelta)) return true;
    if (in::wheelHeader(instance, x, y, up)) return true;
    // Over the open panel the wheel steps a knob or does nothing; either way it goes no further.
    // The lookup below can therefore pass false for the panel, where the press handlers pass its
    // real state.
    if (insidePanel(instance, x, y)) {
        const int32_t knob = in::advancedKnobAt(x, y);
        if (knob < 0) return false;
        in::stepParameterByWheel(instance, knob, up, message.shift);
        return true;
    }
    const int32_t control = in::valueControlAt(x, y, in::kMainKnobWheelMargin, false);
    if (control >= 0) {
        in::stepParameterByWheel(instance, control, up, message.shift);
        return true;
    }
    in::InstanceRuleContexts rules(instance);
    eqWheel(rules.eq, x, y, message.wheelDelta);
    return true;
}

// Key and character messages are left out on purpose of the routing: they have no position to
// match against the frame, so they take the switch in dispatch in both drawing modes.
bool isPointer(WindowMessageKind kind) {
    return kind == WindowMessageKind::mouseDown || kind == WindowMessageKind::mouseMove ||
           kind == WindowMessageKind::mouseUp || kind == WindowMessageKind::doubleClick ||
           kind == WindowMessageKind::rightDown || kind == WindowMessageKind::wheel;
}

// Whether the message asks for a repaint.
bool dispatch(PluginInstance& instance, InputSurface& surface, const WindowMessage& message) {
    // The pointer finds the controls where the frame on screen draws them.
    if (instance.editorCaches.rasterOnScreen != 0 && isPointer(message.kind)) {
        return gdiplus::handleRasterPointer(instance, surface, message);
    }
    switch (message.kind) {
        case WindowMessageKind::mouseDown: return leftPress(instance, surface, message.x, message.y);
        case WindowMessageKind::mouseMove: return pointerMove(instance, message.x, message.y, message.shift);
        case WindowMessageKind::mouseUp: return in::endDrag(instance);
        case WindowMessageKind::doubleClick: return doubleClick(instance, surface, message.x, message.y);
        case WindowMessageKind::rightDown: return rightPress(instance, message.x, message.y);
        case WindowMessageKind::wheel: return wheel(instance, message);
        case WindowMessageKind::keyDown: return in::handleKeyDown(instance, surface, message.key);
        case WindowMessageKind::character: return in::handleCharacter(instance, message.ch);
        default: return false;
    }
}

}  // namespace

// Handlers report whether to repaint, and this is where that answer becomes a single invalidate
// per message.
void handleInputMessage(PluginInstance& instance, InputSurface& surface, const WindowMessage& message) {
    if (dispatch(instance, surface, message)) surface.invalidate();
}

void handleForwardedKey(PluginInstance& instance, const EditorKeyMessage& message) {
    // There is no window surface at hand on this path, so a local one built on the instance
    // carries the repaint request. It lives just for this call.
    RepaintRequestSurface surface(instance);
    WindowMessage translated;
    if (message.kind == EditorKeyMessage::Kind::KeyDown) {
        translated.kind = WindowMessageKind::keyDown;
        translated.key = message.code;
    } else {
        // Any kind other than KeyDown is treated as a character, with the code taken as its code
        // point.
        translated.kind = WindowMessageKind::character;
        translated.ch = static_cast<char32_t>(message.code);
    }
    handleInputMessage(instance, surface, translated);
}

}  // namespace editor
