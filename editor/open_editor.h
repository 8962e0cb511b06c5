#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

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

    /// True when the calling thread is inside one of this editor's messages: a host closing the
    /// editor from a nested modal loop of it, or from a notification the editor sent.
    bool insideItsMessages() const;
    /// Closes the window from inside its messages; the editor frees itself once they have all
    /// returned, then runs `afterUnwind` (set meanwhile by setAfterUnwind).
    void closeFromInside();
    void setAfterUnwind(std::function<void()> release) { afterUnwind_ = std::move(release); }

    /// Editor thread: every message, guarded and under the control lock.
    void handle(platform::EditorWindow& window, const platform::WindowMessage& message,
                platform::VectorCanvas* canvas) override;
    void unwoundAfterClose(platform::EditorWindow& window) override;

private:
    explicit OpenEditor(PluginInstance& instance) : instance_(instance) {}

    PluginInstance& instance_;
    int messageDepth_ = 0;  // editor thread
    std::atomic<std::thread::id> messageThread_{};
    bool closedFromInside_ = false;
    std::function<void()> afterUnwind_;
    EditorResources resources_;  // editor thread
    std::unique_ptr<platform::EditorWindow> window_;
};

}  // namespace editor
