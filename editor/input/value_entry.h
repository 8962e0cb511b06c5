#pragma once
// The typed value box of a knob or slider: opening it, typing into it, cancelling and
// committing it. Editor thread (or a forwarded key's thread), under the control lock.

#include <cstdint>

#include "plugin/editor_state.h"

struct PluginInstance;

namespace editor::input {

/// Characters the box holds at most.
inline constexpr int32_t kMaxTypedCharacters = kValueEntryCapacity - 1;

/// True while a box is open.
bool valueEntryOpen(const EditorInteractionState& interaction);

/// Opens an empty box for parameter `index` (which also becomes the last control); false, with
/// nothing changed, for an index that names no parameter.
bool openValueEntry(EditorInteractionState& interaction, int32_t index);

/// Closes the box and empties its text.
void closeValueEntry(EditorInteractionState& interaction);

/// Appends one of "+-.0123456789:" while fewer than 15 characters are held; true when appended.
bool appendValueEntryCharacter(EditorInteractionState& interaction, char32_t character);

/// Removes the last typed character; true when there was one.
bool removeLastValueEntryCharacter(EditorInteractionState& interaction);

/// Return: reads the text as the parameter's value and sets it (as setParameter does, without
/// telling the host), then closes the box. A text that is empty or not a number changes nothing.
void commitValueEntry(PluginInstance& instance);

}  // namespace editor::input
