#pragma once
// Pointer input of the footer's theme and ADVANCED buttons and the advanced panel's CLOSE button.

struct PluginInstance;

namespace editor {

/// A left press at window pixel (x, y): the theme button advances the theme (both layers go
/// stale), ADVANCED toggles the advanced panel, the open panel's CLOSE closes it. True when the
/// press was taken (any press inside the open panel is); presses elsewhere are left to the other
/// controls. Editor thread, under the control lock.
bool pressAdvancedControls(PluginInstance& instance, int x, int y);

/// Pointer moved to (x, y): updates the hover flags of those three buttons; true (and the static
/// layer marked stale) when one changed. Editor thread, under the control lock.
bool hoverAdvancedControls(PluginInstance& instance, int x, int y);

}  // namespace editor
