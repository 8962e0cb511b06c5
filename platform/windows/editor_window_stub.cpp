// The editor window of the Windows build is not there yet: `open` fails, so effEditOpen answers
// 0 and the host shows its own parameter view, while audio, programs and chunks work as usual.
// Everything that needs an open window is unreachable and fails cleanly.
#include <exception>

#include "platform/clipboard.h"
#include "platform/editor_wait.h"
#include "platform/frame_capture.h"
#include "platform/message_box.h"
#include "platform/modal_panel.h"
#include "platform/window.h"

namespace platform {

struct EditorWindow::Impl {};

std::unique_ptr<EditorWindow> EditorWindow::open(uintptr_t, int, int, EditorWindowEvents&) { return nullptr; }

EditorWindow::EditorWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EditorWindow::~EditorWindow() = default;
void EditorWindow::close() {}
void EditorWindow::invalidate() {}
void EditorWindow::wake() {}
void EditorWindow::focus() {}
void EditorWindow::hideHostFrame() {}
std::optional<int> EditorWindow::popupMenu(int, int, std::span<const MenuItem>) { return std::nullopt; }
void EditorWindow::limitPresent(int, int, int, int) {}
uintptr_t EditorWindow::nativeWindowId() const { return 0; }
int EditorWindow::width() const { return 0; }
int EditorWindow::height() const { return 0; }

bool copyTextToClipboard(EditorWindow&, std::string_view) { return false; }

bool waitInEditorLoop(EditorWindow&, const std::function<bool()>&) { return false; }

std::optional<FramePixels> captureFramePixels(EditorWindow&) { return std::nullopt; }

MessageBoxAnswer showMessageBox(EditorWindow&, std::string_view, std::string_view, MessageBoxButtons) {
    return MessageBoxAnswer::cancel;
}

ModalPanelScreen modalPanelScreen(EditorWindow&) { return ModalPanelScreen{}; }

bool showModalPanel(EditorWindow&, std::string_view, int, int, int, ModalPanelContent&) { return false; }

}  // namespace platform
