#pragma once
// The host's top-level window above an embedded window: what the window manager manages, or what
// sits on the root when no window manager runs.

#include <X11/Xlib.h>

namespace platform::linux_impl {

/// The ancestors of a window that stand for the host's frame.
struct HostFrame {
    Window managed = 0;   ///< the first ancestor carrying WM_STATE (managed by a window manager), or 0
    Window topLevel = 0;  ///< the ancestor whose parent is the root, or 0 when the window itself is one

    /// The window that best stands for the host's frame: the managed one, else the top level.
    Window best() const { return managed != 0 ? managed : topLevel; }
};

/// Walks up from `window`. Errors (a window destroyed meanwhile) end the walk early; the caller
/// traps them. Thread: the connection's.
HostFrame findHostFrame(Display* display, Window window);

}  // namespace platform::linux_impl
