#pragma once
#include <cstdint>
#include <memory>

#include "editor/editor_view.h"
#include "platform/window.h"

struct PluginInstance;

namespace editor {

/// One open editor: the window with its thread and the resources its frames use. Made by
/// effEditOpen, destroyed by effEditClose or effClose.
class OpenEditor final : public platform::EditorWindowEvents {
public:
    /// Host thread. Opens the window as a child of the host's window; null when it cannot be made.
    static std::unique_ptr<OpenEditor> open(PluginInstance& instance, uintptr_t parentWindow);

    /// Host thread: closes the window and joins its thread (see close()).
    ~OpenEditor();
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    /// Host thread: destroys the window, which releases its resources on the editor thread, and
    /// joins the thread. The caller must not hold the instance's control lock.
    void close();

    /// Editor thread: every message, guarded and under the control lock.
    void handle(platform::EditorWindow& window, const platform::WindowMessage& message,
                platform::VectorCanvas* canvas) override;

private:
    explicit OpenEditor(PluginInstance& instance) : instance_(instance) {}

    PluginInstance& instance_;
    EditorResources resources_;  // editor thread
    std::unique_ptr<platform::EditorWindow> window_;
};

}  // namespace editor
