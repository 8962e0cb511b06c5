#include "editor/open_editor.h"

#include "editor/editor_message.h"
#include "plugin/plugin_instance.h"

namespace editor {

std::unique_ptr<OpenEditor> OpenEditor::open(PluginInstance& instance, uintptr_t parentWindow) {
    std::unique_ptr<OpenEditor> editor(new OpenEditor(instance));
    editor->window_ = platform::EditorWindow::open(parentWindow, kEditorWidth, kEditorHeight, *editor);
    if (!editor->window_) return nullptr;
    return editor;
}

OpenEditor::~OpenEditor() { close(); }

void OpenEditor::close() {
    if (window_) window_->close();
    window_.reset();
}

void OpenEditor::handle(platform::EditorWindow& window, const platform::WindowMessage& message,
                           platform::VectorCanvas* canvas) {
    runEditorMessage(instance_, [&] { handleEditorMessage(instance_, resources_, window, message, canvas); });
}

}  // namespace editor
