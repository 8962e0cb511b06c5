#pragma once
// The editor's keys: typed value entry (digits, minus and period open it for the last touched
// control; Return commits, Escape cancels, Backspace edits), the open vault's Escape, Up and
// Down, and Delete or Backspace on a selected added EQ band. The same handler serves the
// window's own key messages and the keys the host forwards. Under the control lock.

#include <cstdint>

struct PluginInstance;

namespace editor {
class InputSurface;
}

namespace editor::input {

/// True for a key that opens a typed value entry: a digit of the top row or the keypad, minus or
/// period (either form).
bool opensValueEntry(int32_t virtualKey);

/// Key down (a Windows virtual key). True when something changed and the window is to repaint.
bool handleKeyDown(PluginInstance& instance, InputSurface& surface, int32_t virtualKey);

/// A typed character (after the key down that made it). True when the window is to repaint.
bool handleCharacter(PluginInstance& instance, char32_t character);

}  // namespace editor::input
