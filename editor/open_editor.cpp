/*
 * Ties an editor window to its plugin instance and forwards each window message to the frame code.
 * It tracks nested messages so a close arriving from within one can be recognised. Such a close
 * only shuts the window; the object deletes itself later, in unwoundAfterClose.
 */
#include "editor/open_editor.h"

#include <atomic>

#include "editor/editor_message.h"
#include "plugin/plugin_instance.h"

namespace editor {

std::unique_ptr<OpenEditor> OpenEditor::open(PluginInstance& instance, uintptr_t parentWindow) {
    // The constructor is private, so std::make_unique could not call it.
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

// Outside messages the stored id is the default one, which equals no running thread's.
bool OpenEditor::insideItsMessages() const { return messageThread_.load() == std::this_thread::get_id(); }

void OpenEditor::closeFromInside() {
    // Set before closing because unwoundAfterClose does nothing without it.
    closedFromInside_ = true;
    if (window_) window_->close();
}

void OpenEditor::handle(platform::EditorWindow& window, const platform::WindowMessage& message,
                           platform::VectorCanvas* canvas) {
    // Messages can nest, so only the outermost one sets the id, and only its return clears it.
    if (messageDepth_++ == 0) messageThread_.store(std::this_thread::get_id());
    runEditorMessage(instance_, [&] { handleEditorMessage(instance_, resources_, window, message, canvas); });
    if (--messageDepth_ == 0) messageThread_.store(std::thread::id{});
}

void OpenEditor::unwoundAfterClose(platform::EditorWindow&) {
    if (!closedFromInside_) return;
    // Everything needed after `delete this` moves into locals first, since the members are gone by
    // then.
    PluginInstance& instance = instance_;
    const std::function<void()> release = std::move(afterUnwind_);
    if (instance.editorWindow.unwinding == this) instance.editorWindow.unwinding = nullptr;
    delete this;
    if (release) release();
}

}  // namespace editor
