#pragma once
// How the editor changes parameters: as the host's setParameter does, through the engine's own
// setters during a main-control drag, and the host's automation notification. Editor thread (or
// a forwarded key's thread), under the control lock.

#include <cstdint>

struct PluginInstance;

namespace editor::input {

/// Stores a normalized value exactly as the descriptor's setParameter does (limited, mapped, the
/// coefficient update when the parameter shapes the sound) and marks the editor stale.
void setParameterFromEditor(PluginInstance& instance, int32_t index, float normalized);

/// Tells the host that parameter `index` now has the normalized `value` (audioMasterAutomate),
/// when the host gave a callback.
void notifyHostAutomate(PluginInstance& instance, int32_t index, float value);

/// setParameterFromEditor, then the notification with the same value.
void setParameterAndNotify(PluginInstance& instance, int32_t index, float normalized);

/// Right press: parameter `index` back to its normalized default, and the host told.
void resetParameterToDefault(PluginInstance& instance, int32_t index);

/// One wheel notch (`up` or down) on the knob or slider of parameter `index`: its normalized
/// value ± 0.03 (± 0.01 with Shift), limited to 0..1, set and notified.
void stepParameterByWheel(PluginInstance& instance, int32_t index, bool up, bool fine);

/// One pointer move of a drag, `dy` pixels upwards (already limited to ±80). Targets 0..9 (a main
/// knob or footer slider) move the engine value directly by dy·step·k in engine units; targets
/// 100..119 (an advanced knob) move the normalized value by dy·step through setParameter. Both
/// notify the host with the normalized value afterwards. False for any other target.
bool dragControl(PluginInstance& instance, int32_t dragTarget, int dy, bool fine);

}  // namespace editor::input
