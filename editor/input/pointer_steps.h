#pragma once
// The steps every frame's pointer handling shares: noting where the pointer is, its travel since
// the last move, ending a drag and opening a typed value box. Editor thread, under the control
// lock.

#include <cstdint>
#include <optional>

struct PluginInstance;

namespace editor {
class InputSurface;
}

namespace editor::input {

/// Marks the static drawing stale (`needsRepaint`).
void markStatic(PluginInstance& instance);

/// A press, double-click or right press at (x, y): the editor is active again and `lastPointer`
/// holds the position.
void notePointer(PluginInstance& instance, int x, int y);

/// The pointer's travel since `lastPointer`, each way limited to kMaxMovePixels: dx to the right,
/// dy upwards.
struct PointerTravel {
    int dx = 0;
    int dy = 0;
};

/// A move to (x, y): the editor is active again, the travel is taken and `lastPointer` moves on.
PointerTravel trackPointer(PluginInstance& instance, int x, int y);

/// The start of every left press at (x, y): the window takes the keyboard focus, the editor is
/// active again and the position is noted; then the three window buttons, which both frames draw
/// at the same place. Whether the window repaints when a window button took the press, else
/// nothing.
std::optional<bool> startPress(PluginInstance& instance, InputSurface& surface, int x, int y);

/// Left release: ends a running drag. True when one ran (the window repaints).
bool endDrag(PluginInstance& instance);

/// Double-click on a knob or slider of parameter `control`: opens its value box and gives the
/// window the keyboard focus.
void openValueEntryFor(PluginInstance& instance, InputSurface& surface, int32_t control);

}  // namespace editor::input
