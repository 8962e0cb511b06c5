#pragma once
// Pointer input of the footer's theme and ADVANCED buttons and of the advanced panel: its CLOSE
// button, the sixteen space buttons, the tempo-sync selector and the eight compact knobs.

struct PluginInstance;

namespace editor {

/// A left press at window pixel (x, y) below the header strip with the vault closed: the theme
/// button advances the theme (both layers go stale), ADVANCED toggles the advanced panel; inside
/// the open panel CLOSE closes it, a space button selects its model and SYNC advances the tempo
/// division (each set as the host's setParameter does and notified), and a knob starts its drag.
/// True when the press was taken (any press inside the open panel is); presses elsewhere are left
/// to the other controls. Editor thread, under the control lock.
bool pressAdvancedControls(PluginInstance& instance, int x, int y);

/// Pointer moved to (x, y): updates the hover state of those controls; true (and the static
/// layer marked stale) when any changed. Editor thread, under the control lock.
bool hoverAdvancedControls(PluginInstance& instance, int x, int y);

}  // namespace editor
