#pragma once
// Waiting on the editor thread for work done elsewhere, with the editor kept alive meanwhile.

#include <functional>

namespace platform {

class EditorWindow;

/// Editor thread. Runs the editor's loop (frame ticks, paints, the host's destroy) until
/// `finished` returns true or the editor closes; the editor's own pointer and key input is
/// dropped meanwhile, as under a modal dialog. Whoever makes `finished` true should call
/// EditorWindow::wake(). A caller that wraps messages in a lock releases it around the call.
/// Returns false when the editor closed first, or at once when another modal is open.
bool waitInEditorLoop(EditorWindow& window, const std::function<bool()>& finished);

}  // namespace platform
