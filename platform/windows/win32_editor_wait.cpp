#include "platform/editor_wait.h"
#include "platform/windows/win32_editor_window.h"

namespace platform {

bool waitInEditorLoop(EditorWindow& editor, const std::function<bool()>& finished) {
    EditorWindow::Impl& s = editor.impl();
    if (s.closing() || s.modals > 0) return false;
    ModalScope modal(s, [] {});  // the loop sees the editor closing by itself
    s.runNestedLoop(finished);
    return !s.closing();
}

}  // namespace platform
