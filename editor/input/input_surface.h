#pragma once
// What the input handling asks of the window it serves: a repaint, the keyboard focus, hiding the
// host's frame and the modal popup menu. The open window provides all of it on the editor
// thread; keys the host forwards arrive on its own thread, where only a repaint request is safe.

#include <optional>
#include <span>

#include "platform/window.h"

struct PluginInstance;

namespace editor {

/// The window side of input handling.
class InputSurface {
public:
    /// Paints the whole window again.
    virtual void invalidate() = 0;
    /// Gives the window the keyboard focus.
    virtual void focus() = 0;
    /// Hides the host's top-level window (or the editor itself when it has none).
    virtual void hideHostFrame() = 0;
    /// A modal popup menu at the window point (x, y): the chosen item's id, or nothing.
    virtual std::optional<int> popupMenu(int x, int y, std::span<const platform::MenuItem> items) = 0;
    /// The update command with its panel; only a window can show it.
    virtual void runUpdateCommand() {}
    /// The open window, for the work that needs it whole (the diagnostic report); null when
    /// there is none at hand.
    virtual platform::EditorWindow* window() { return nullptr; }

protected:
    ~InputSurface() = default;
};

/// The open editor window. Editor thread, inside a message that holds the control lock.
class WindowInputSurface final : public InputSurface {
public:
    WindowInputSurface(PluginInstance& instance, platform::EditorWindow& window) : instance_(instance), window_(window) {}
    void invalidate() override { window_.invalidate(); }
    void focus() override { window_.focus(); }
    void hideHostFrame() override { window_.hideHostFrame(); }
    /// Releases the control lock while the menu's nested loop runs: that loop delivers messages
    /// (which take the lock again on this thread) and the host's threads must not wait for a
    /// person choosing from a menu.
    std::optional<int> popupMenu(int x, int y, std::span<const platform::MenuItem> items) override;
    /// Releases the control lock for the whole command: the check and a download block this
    /// thread, and the panel's loop delivers messages; neither may hold up the host's threads.
    void runUpdateCommand() override;
    platform::EditorWindow* window() override { return &window_; }

private:
    PluginInstance& instance_;
    platform::EditorWindow& window_;
};

/// No window at hand: a key forwarded on the host's thread. A repaint becomes a request the
/// editor's frame tick takes; the rest does nothing. Any thread.
class RepaintRequestSurface final : public InputSurface {
public:
    explicit RepaintRequestSurface(PluginInstance& instance) : instance_(instance) {}
    void invalidate() override;
    void focus() override {}
    void hideHostFrame() override {}
    std::optional<int> popupMenu(int, int, std::span<const platform::MenuItem>) override { return std::nullopt; }

private:
    PluginInstance& instance_;
};

}  // namespace editor
