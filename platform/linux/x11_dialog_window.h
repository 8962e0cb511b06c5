#pragma once
// What the modal dialogs (message box, panels) tell a window manager about their top-level
// window, and how they take the keyboard focus without one.

#include <X11/Xlib.h>

#include <string_view>

#include "platform/linux/x11_error_trap.h"
#include "platform/linux/x11_presenter.h"
#include "platform/window.h"

namespace platform::linux_impl {

/// A dialog's window-manager description.
struct DialogDescription {
    std::string_view title;    ///< UTF-8
    const char* resourceName;  ///< WM_CLASS instance name; the class is "NimbraVerb"
    Window transientFor;       ///< the host's top-level window
    int x, y, width, height;   ///< where it goes (root coordinates) and its fixed size
    bool decorated = true;     ///< false asks for no title bar or border (the Motif hint)
};

/// Sets the title (WM_NAME and _NET_WM_NAME), the class, WM_TRANSIENT_FOR, the dialog type, the
/// modal and above states, WM_DELETE_WINDOW, a fixed size at the given place and the input hint.
void describeDialogWindow(Display* display, Window window, const DialogDescription& description);

/// True for the window manager's request to close the window (WM_DELETE_WINDOW).
bool isCloseRequest(Display* display, const XClientMessageEvent& message);

/// Gives the window the keyboard focus (nobody else does when no window manager runs); an error
/// (the window not viewable yet) is trapped.
void focusDialogWindow(Display* display, X11ErrorSink& errors, Window window);

/// A modal dialog's top-level window on the editor's connection, with its back buffer: made
/// centred on the editor (kept on the screen) and transient for the host's frame, destroyed with
/// the object. Thread: the editor's.
class X11DialogWindow {
public:
    explicit X11DialogWindow(EditorWindow::Impl& owner) : owner_(owner) {}
    ~X11DialogWindow();
    X11DialogWindow(const X11DialogWindow&) = delete;
    X11DialogWindow& operator=(const X11DialogWindow&) = delete;

    /// Makes and describes the window, not yet mapped, and its back buffer; false when either
    /// cannot be made.
    bool create(std::string_view title, const char* resourceName, int width, int height, long eventMask,
                bool decorated);
    /// Shows it above the others.
    void map();
    /// Copies the back buffer to the window.
    void present() { presenter_.present(window_, gc_); }

    Window window() const { return window_; }
    cairo_surface_t* surface() const { return presenter_.surface(); }
    int left() const { return left_; }
    int top() const { return top_; }

private:
    EditorWindow::Impl& owner_;
    Window window_ = 0;
    GC gc_ = nullptr;
    X11Presenter presenter_;
    int left_ = 0;
    int top_ = 0;
};

}  // namespace platform::linux_impl
