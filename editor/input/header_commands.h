#pragma once
// The header strip: the window buttons, the model menu, program stepping, the preset vault's
// switch, FREEZE, LOCK, RND, FEEDBACK and the update badge, and the wheel over the model selector
// and the program name. Editor thread, under the control lock.

#include <optional>

#include "editor/input/input_tables.h"

struct PluginInstance;

namespace editor {
class InputSurface;
}

namespace editor::input {

/// What a window button press did.
enum class WindowButtonPress {
    none,     ///< no window button there
    toggled,  ///< the bypass flag changed; repaint
    hidden,   ///< the host's frame was hidden; nothing to repaint
};

/// Left press on a window button: 2 toggles `bypassed`, 1 and 0 hide the host's frame.
WindowButtonPress pressWindowButton(PluginInstance& instance, InputSurface& surface, int x, int y);

/// The header command at (x, y), or nothing (outside the strip, or between its controls).
std::optional<HeaderCommand> headerCommandAt(int x, int y);

/// Runs a header command.
void runHeaderCommand(PluginInstance& instance, InputSurface& surface, HeaderCommand command);

/// Sets the space model directly in the engine (no host notification) and re-runs the
/// coefficient update; a model outside 0..15 changes nothing.
void setSpaceModel(PluginInstance& instance, int32_t model);

/// One model up or down, wrapping 15 → 0 and 0 → 15.
void stepSpaceModel(PluginInstance& instance, bool up);

/// One wheel notch over the header: the model selector steps the model (wrapping 15 → 0 and
/// 0 → 15), the program area steps the program. True when one of them was under the pointer.
bool wheelHeader(PluginInstance& instance, int x, int y, bool up);

}  // namespace editor::input
