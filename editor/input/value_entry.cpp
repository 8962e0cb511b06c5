/*
 * Keeps the state of the one typed value box inside EditorInteractionState: a target parameter, a
 * zero-terminated text buffer and its length. Opening sets the target and clears the text, typing
 * and deleting edit the end of it, and committing passes it through parsing and conversion to the
 * engine before closing. A target of -1 means no box is open.
 */
#include "editor/input/value_entry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "editor/input/parameter_changes.h"
#include "editor/input/typed_value.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_instance.h"

namespace editor::input {

namespace {

bool isTypedCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U':';
}

// The held length, whatever the stored field says.
int32_t heldLength(const EditorInteractionState& in) {
    // The length is used as a buffer index below, so limiting it here keeps the accesses inside
    // the array.
    return std::clamp(in.valueEntryLength, 0, kMaxTypedCharacters);
}

}  // namespace

bool valueEntryOpen(const EditorInteractionState& interaction) { return interaction.valueEntryTarget >= 0; }

bool openValueEntry(EditorInteractionState& interaction, int32_t index) {
    if (!isParameterIndex(index)) return false;
    interaction.valueEntryTarget = index;
    // Typing without choosing a control again then acts on the same parameter.
    interaction.lastControl = index;
    interaction.valueEntryText.fill(0);
    interaction.valueEntryLength = 0;
    return true;
}

void closeValueEntry(EditorInteractionState& interaction) {
    interaction.valueEntryTarget = -1;
    interaction.valueEntryText.fill(0);
    interaction.valueEntryLength = 0;
}

bool appendValueEntryCharacter(EditorInteractionState& interaction, char32_t character) {
    const int32_t length = heldLength(interaction);
    if (!isTypedCharacter(character) || length >= kMaxTypedCharacters) return false;
    interaction.valueEntryText[static_cast<size_t>(length)] = static_cast<char16_t>(character);
    // The limit is one less than the buffer's capacity, so after the last permitted character the
    // terminator still fits in the final slot.
    interaction.valueEntryText[static_cast<size_t>(length) + 1] = 0;
    interaction.valueEntryLength = length + 1;
    return true;
}

bool removeLastValueEntryCharacter(EditorInteractionState& interaction) {
    const int32_t length = heldLength(interaction);
    if (length == 0) return false;
    interaction.valueEntryText[static_cast<size_t>(length) - 1] = 0;
    interaction.valueEntryLength = length - 1;
    return true;
}

void commitValueEntry(PluginInstance& instance) {
    EditorInteractionState& in = instance.interaction;
    const int32_t target = in.valueEntryTarget;
    // The view points into the box's own buffer, so it has to be parsed before closeValueEntry
    // clears that buffer.
    const std::u16string_view text(in.valueEntryText.data(), static_cast<size_t>(heldLength(in)));
    const std::optional<double> typed = parseTypedNumber(text);
    if (isParameterIndex(target) && typed) {
        const double normalized = typedValueToNormalized(target, *typed, instance.engine.decay);
        // This test must come before the limiting, because std::clamp passes NaN through. An
        // infinite result is dropped too, not taken as a limit.
        if (std::isfinite(normalized)) {
            // Out-of-range entries settle on the nearest end: 150 on a percentage parameter
            // converts to 1.5 and is stored as 1.0.
            setParameterFromEditor(instance, target, static_cast<float>(std::clamp(normalized, 0.0, 1.0)));
        }
    }
    // Runs on every path, so a text that could not be read also closes the box.
    closeValueEntry(in);
}

}  // namespace editor::input
