/*
 * Decides who gets a key: the value entry first, then the vault, then the EQ's delete rule. A
 * key-down may open the entry, and the characters that follow arrive through handleCharacter,
 * which edits, commits or closes it. The returned bool says whether the key was used.
 */
#include "editor/input/keyboard.h"

#include "editor/input/input_surface.h"
#include "editor/input/instance_rule_contexts.h"
#include "editor/input/value_entry.h"
#include "plugin/key_forwarding.h"
#include "plugin/plugin_instance.h"

namespace editor::input {

namespace {

constexpr char32_t kReturnCharacter = 13;
constexpr char32_t kEscapeCharacter = 27;
constexpr char32_t kBackspaceCharacter = 8;

// Return commits, Escape cancels; true when the key was one of them.
bool finishValueEntry(PluginInstance& instance, int32_t virtualKey) {
    if (virtualKey == vk::kReturn) {
        commitValueEntry(instance);
        return true;
    }
    if (virtualKey == vk::kEscape) {
        closeValueEntry(instance.interaction);
        return true;
    }
    return false;
}

// The value boxes of the main knobs are part of the cached knob row.
bool changedKnobRow(PluginInstance& instance) {
    instance.needsRepaint.store(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

bool opensValueEntry(int32_t key) {
    // Minus and period count as well as digits, because a typed number can begin with either.
    return (key >= vk::kDigit0 && key <= vk::kDigit9) || (key >= vk::kNumpad0 && key <= vk::kNumpad9) ||
           key == vk::kOemMinus || key == vk::kOemPeriod || key == vk::kSubtract || key == vk::kDecimal;
}

bool handleKeyDown(PluginInstance& instance, InputSurface& surface, int32_t virtualKey) {
    EditorInteractionState& in = instance.interaction;
    // If no entry can be opened for the last control, the key is reported as unused and the vault
    // and EQ rules are not asked.
    if (!valueEntryOpen(in) && opensValueEntry(virtualKey)) {
        // The character itself follows as its own message.
        if (!openValueEntry(in, in.lastControl)) return false;
        surface.focus();
        return changedKnobRow(instance);
    }
    // With an entry open, keys other than Return and Escape fall through to the rules below.
    if (valueEntryOpen(in) && finishValueEntry(instance, virtualKey)) return changedKnobRow(instance);

    InstanceRuleContexts rules(instance);
    // Set so that the vault rule judges keys by the same open test as the steps above.
    rules.vault.valueEntryOpen = valueEntryOpen(in);
    // The vault has first claim; the EQ rule sees only keys it declines.
    if (vaultKey(rules.vault, virtualKey)) return true;
    return eqDeleteKey(rules.eq, virtualKey);
}

bool handleCharacter(PluginInstance& instance, char32_t character) {
    EditorInteractionState& in = instance.interaction;
    // Raised before the open test, so a character that nothing uses still asks for a repaint.
    instance.needsRepaint.store(1, std::memory_order_relaxed);
    if (!valueEntryOpen(in)) return false;
    switch (character) {
        case kReturnCharacter: commitValueEntry(instance); return true;
        case kEscapeCharacter: closeValueEntry(in); return true;
        case kBackspaceCharacter: removeLastValueEntryCharacter(in); return true;
        // Reported as used whatever the append does with the character, so an open entry claims
        // all character input.
        default: appendValueEntryCharacter(in, character); return true;
    }
}

}  // namespace editor::input
