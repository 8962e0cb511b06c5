/*
 * Carries out what presses and wheel notches in the header ask for, acting directly on the
 * instance and its engine. A press goes through headerCommandAt to find the command and
 * runHeaderCommand to perform it, while the window buttons and the wheel have their own entry
 * points that do both steps. The model menu and the wheel both end in setSpaceModel, which holds
 * the range check.
 */
#include "editor/input/header_commands.h"

#include "editor/feedback_command.h"
#include "editor/input/input_surface.h"
#include "editor/input/model_menu.h"
#include "editor/vault_input.h"
#include "plugin/plugin_instance.h"
#include "plugin/program_opcodes.h"

namespace editor::input {

namespace {

constexpr int32_t kModelCount = 16;

void toggleFreeze(PluginInstance& instance) {
    ReverbEngine& engine = instance.engine;
    const bool on = !engine.freeze;
    engine.freeze = on;
    // A frozen tail must not be put to sleep by the silence counters.
    if (on) {
        engine.quietBlocks = 0;
        engine.silentSamples = 0;
    }
    // Runs after the flag and counters are written, so the update works from the new freeze state.
    engine.updateCoefficients();
    instance.needsRepaint.store(1, std::memory_order_relaxed);
}

void toggleLockMix(PluginInstance& instance) {
    instance.engine.lockMix = !instance.engine.lockMix;
    instance.needsRepaint.store(1, std::memory_order_relaxed);
}

void chooseModelFromMenu(PluginInstance& instance, InputSurface& surface) {
    const std::optional<int32_t> model = chooseSpaceModel(surface, instance.engine.model);
    // An empty result leaves the model, the coefficients and the repaint flag as they were.
    if (model) setSpaceModel(instance, *model);
}

}  // namespace

WindowButtonPress pressWindowButton(PluginInstance& instance, InputSurface& surface, int x, int y) {
    if (!kWindowButtonRows.holds(y)) return WindowButtonPress::none;
    for (const WindowButtonRange& button : kWindowButtonRanges) {
        if (!button.x.holds(x)) continue;
        if (button.id == kBypassButton) {
            // Any non-zero value counts as bypassed and becomes 0; only 0 becomes 1.
            instance.bypassed.store(instance.bypassed.load(std::memory_order_relaxed) != 0 ? 0 : 1,
                                    std::memory_order_relaxed);
            instance.needsRepaint.store(1, std::memory_order_relaxed);
            return WindowButtonPress::toggled;
        }
        // Ids 1 and 0 both end here, since bypass has already returned.
        surface.hideHostFrame();
        return WindowButtonPress::hidden;
    }
    return WindowButtonPress::none;
}

std::optional<HeaderCommand> headerCommandAt(int x, int y) {
    if (!kHeaderStripRows.holds(y)) return std::nullopt;
    for (const HeaderCommandEntry& entry : kHeaderStripTable) {
        // Ranges do not overlap, so table order does not matter. Neighbours may touch, as with 418
        // for the previous program and 419 for the vault, or leave a gap: x = 818 matches no
        // entry.
        if (entry.x.holds(x)) return entry.command;
    }
    return std::nullopt;
}

void runHeaderCommand(PluginInstance& instance, InputSurface& surface, HeaderCommand command) {
    switch (command) {
        case HeaderCommand::spaceModelMenu: chooseModelFromMenu(instance, surface); return;
        case HeaderCommand::previousProgram: stepProgram(instance, ProgramStep::Previous); return;
        case HeaderCommand::toggleVault: toggleVault(instance.browser); return;
        case HeaderCommand::nextProgram: stepProgram(instance, ProgramStep::Next); return;
        case HeaderCommand::toggleFreeze: toggleFreeze(instance); return;
        case HeaderCommand::toggleLockMix: toggleLockMix(instance); return;
        case HeaderCommand::randomize: randomizeProgram(instance); return;
        // Handed to the surface because the command needs a window for its panel; a surface that
        // does not override it does nothing.
        case HeaderCommand::updateCommand: surface.runUpdateCommand(); return;
        case HeaderCommand::feedbackReport: runFeedbackReport(instance, surface); return;
    }
}

void setSpaceModel(PluginInstance& instance, int32_t model) {
    // Checked before anything is written, so a refused model neither recomputes coefficients nor
    // asks for a repaint.
    if (model < 0 || model >= kModelCount) return;
    instance.engine.model = model;
    instance.engine.updateCoefficients();
    instance.needsRepaint.store(1, std::memory_order_relaxed);
}

void stepSpaceModel(PluginInstance& instance, bool up) {
    const int32_t direction = up ? 1 : -1;
    // A stored model outside 0..15 (never made by the parameter model) still wraps into range.
    const int32_t current = instance.engine.model;
    // C++ keeps the sign of the dividend in %, so 16 is added before the second %. Down from 0: -1
    // % 16 is -1, plus 16 is 15. Up from 15: 16 % 16 is 0, plus 16 is 16, and the last % gives 0.
    setSpaceModel(instance, ((current + direction) % kModelCount + kModelCount) % kModelCount);
}

bool wheelHeader(PluginInstance& instance, int x, int y, bool up) {
    // The two wheel areas share their rows but not their columns, so at most one can match.
    if (kModelSelectorWheel.holds(x, y)) {
        stepSpaceModel(instance, up);
        return true;
    }
    if (kProgramAreaWheel.holds(x, y)) {
        stepProgram(instance, up ? ProgramStep::Next : ProgramStep::Previous);
        return true;
    }
    return false;
}

}  // namespace editor::input
