#pragma once
// The editor's input dispatch: which region, control or overlay receives each pointer and key
// message, tried in a fixed order (window buttons, header strip, the open vault, footer, main
// knobs, the open advanced panel, the EQ display), and whether the window repaints after it.
// While the raster frame is on screen, pointer messages use its own layout (editor/gdiplus).

#include "platform/window.h"
#include "plugin/editor_link.h"

struct PluginInstance;

namespace editor {

class InputSurface;

/// Handles one input message (press, move, release, double-click, right press, wheel, key down,
/// character); other kinds are ignored. Editor thread, under the control lock and the guard.
void handleInputMessage(PluginInstance& instance, InputSurface& surface, const platform::WindowMessage& message);

/// A key the host forwarded (effEditKeyDown), handled as the window's own key messages are, with
/// no window at hand: a repaint becomes a request. The host's thread, under the control lock.
void handleForwardedKey(PluginInstance& instance, const EditorKeyMessage& message);

}  // namespace editor
