#pragma once
// The main knob row and the footer sliders: starting their drags and tracking the pointer over
// them and over the header's buttons. Editor thread, under the control lock.

#include "plugin/editor_state.h"

namespace editor::input {

/// Left press: a main knob within its radius + 8 starts its drag (`lastControl` and `dragTarget`
/// become its parameter). True when one was hit.
bool pressMainKnob(EditorInteractionState& interaction, int x, int y);

/// Left press in the footer band on a slider's x range starts that slider's drag. True when hit.
bool pressFooterSlider(EditorInteractionState& interaction, int x, int y);

/// Hover of the three window buttons, FEEDBACK and the update badge. True when any changed.
bool updateHeaderHover(EditorInteractionState& interaction, int x, int y);

/// Hover of the main knobs and the footer sliders. True when either changed.
bool updateMainControlHover(EditorInteractionState& interaction, int x, int y);

}  // namespace editor::input
