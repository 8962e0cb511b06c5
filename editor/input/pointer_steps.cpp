/*
 * Holds the bookkeeping around a pointer gesture. A press takes the focus, notes the position and
 * offers itself to the window buttons; moves then measure travel from the noted position, and the
 * release clears the drag target. Because travel is relative to the last noted point, each handled
 * event has to update it.
 */
#include "editor/input/pointer_steps.h"

#include <algorithm>

#include "editor/input/header_commands.h"
#include "editor/input/input_surface.h"
#include "editor/input/input_tables.h"
#include "editor/input/value_entry.h"
#include "plugin/plugin_instance.h"

namespace editor::input {

void markStatic(PluginInstance& instance) { instance.needsRepaint.store(1, std::memory_order_relaxed); }

void notePointer(PluginInstance& instance, int x, int y) {
    instance.editorCaches.idleFrames = 0;
    instance.interaction.lastPointerX = x;
    instance.interaction.lastPointerY = y;
}

PointerTravel trackPointer(PluginInstance& instance, int x, int y) {
    EditorInteractionState& interaction = instance.interaction;
    // The y subtraction is reversed because window y grows downwards: from y 100 to y 90 gives dy
    // = 10, an upward move.
    const PointerTravel travel{std::clamp(x - interaction.lastPointerX, -kMaxMovePixels, kMaxMovePixels),
                               std::clamp(interaction.lastPointerY - y, -kMaxMovePixels, kMaxMovePixels)};
    // Must follow the travel calculation, which needs the previous position; noting first would
    // make the travel zero.
    notePointer(instance, x, y);
    return travel;
}

std::optional<bool> startPress(PluginInstance& instance, InputSurface& surface, int x, int y) {
    surface.focus();
    markStatic(instance);
    notePointer(instance, x, y);
    switch (pressWindowButton(instance, surface, x, y)) {
        case WindowButtonPress::toggled: return true;
        // An engaged optional holding false still means the press was taken; callers must test for
        // nullopt, not for the contained value alone.
        case WindowButtonPress::hidden: return false;
        case WindowButtonPress::none: break;
    }
    return std::nullopt;
}

bool endDrag(PluginInstance& instance) {
    // The idle value is -1 because 0 is a valid target.
    if (instance.interaction.dragTarget == -1) return false;
    instance.interaction.dragTarget = -1;
    markStatic(instance);
    return true;
}

void openValueEntryFor(PluginInstance& instance, InputSurface& surface, int32_t control) {
    openValueEntry(instance.interaction, control);
    markStatic(instance);
    surface.focus();
}

}  // namespace editor::input
