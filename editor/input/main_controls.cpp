/*
 * Turns pointer positions into stored indices in EditorInteractionState. The press functions
 * record which parameter a drag moves and which control was touched last. The hover functions
 * compare fresh hit-test results with the stored ones and report a difference, so the caller can
 * limit repainting to real changes.
 */
#include "editor/input/main_controls.h"

#include "editor/input/control_hits.h"
#include "editor/input/input_tables.h"

namespace editor::input {

namespace {

template <class T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

void startDrag(EditorInteractionState& in, int32_t parameter) {
    in.lastControl = parameter;
    in.dragTarget = parameter;
}

}  // namespace

bool pressMainKnob(EditorInteractionState& interaction, int x, int y) {
    const int32_t knob = mainKnobAt(x, y, kMainKnobPressMargin);
    if (knob < 0) return false;
    startDrag(interaction, knob);
    return true;
}

bool pressFooterSlider(EditorInteractionState& interaction, int x, int y) {
    const int32_t slider = footerSliderInBand(x, y);
    if (slider < 0) return false;
    startDrag(interaction, slider);
    return true;
}

bool updateHeaderHover(EditorInteractionState& interaction, int x, int y) {
    bool changed = assign(interaction.hoverHeaderButton, windowButtonAt(x, y));
    // The assignment stands left of `||` so that it runs even when an earlier field changed; the
    // other way round, short-circuiting would leave this hover flag stale.
    changed = assign<uint8_t>(interaction.hoverReportButton, kReportButtonHover.holds(x, y) ? 1 : 0) || changed;
    changed = assign<uint8_t>(interaction.hoverUpdateBadge, kUpdateBadgeHover.holds(x, y) ? 1 : 0) || changed;
    return changed;
}

bool updateMainControlHover(EditorInteractionState& interaction, int x, int y) {
    const int32_t knob = mainKnobAt(x, y, kMainKnobPressMargin);
    // A knob wins where both could match, so at most one of the two hover indices is non-negative.
    const int32_t slider = knob >= 0 ? -1 : footerSliderInBand(x, y);
    bool changed = assign(interaction.hoverMainKnob, knob);
    changed = assign(interaction.hoverFooterSlider, slider) || changed;
    return changed;
}

}  // namespace editor::input
