#include "platform/editor_wait.h"

#include "platform/linux/x11_editor_window.h"

namespace platform {

namespace {

// Holds the loop's event client so that the editor's input is not delivered; takes nothing.
class InputPause final : public linux_impl::X11EventClient {
public:
    bool takeEvent(const XEvent&) override { return false; }
};

}  // namespace

bool waitInEditorLoop(EditorWindow& editor, const std::function<bool()>& finished) {
    EditorWindow::Impl& s = editor.impl();
    const auto closing = [&s] { return !s.windowAlive || s.quit.load(std::memory_order_relaxed); };
    if (closing() || s.eventClient != nullptr) return false;
    InputPause pause;
    s.eventClient = &pause;
    s.runLoop([&] { return finished() || closing(); });
    s.eventClient = nullptr;
    s.clicks.reset();
    return !closing();
}

}  // namespace platform
