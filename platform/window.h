#pragma once
// The editor window: a fixed-size child of a window the host provides, served by the editor
// thread, which runs the window's event loop, a 16 ms frame timer and every paint, and turns what
// happens into messages delivered one at a time to EditorWindowEvents::handle.
//
// The editor thread is the platform's: on X11 a thread of our own with its own connection, made
// by open() and joined by close(); on Windows the host's GUI thread, the one that calls open(),
// whose message loop serves the window (the host's editor calls and the window's messages then
// run on the same thread, and the host may close the editor from inside a nested modal loop).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

class EditorWindow;
class VectorCanvas;

/// What a message reports.
enum class WindowMessageKind {
    paint,        ///< draw the whole frame into the canvas given with the message
    timer,        ///< the 16 ms frame tick
    mouseDown,    ///< left button pressed
    mouseMove,    ///< pointer moved (also outside the window while a button is held)
    mouseUp,      ///< left button released
    doubleClick,  ///< left button pressed again within 500 ms and 4 pixels; replaces that press
    rightDown,    ///< right button pressed
    wheel,        ///< one wheel notch: wheelDelta +120 up, -120 down
    keyDown,      ///< key pressed or auto-repeated: `key` is a Windows virtual-key number
    keyUp,        ///< key released
    character,    ///< text typed: `ch` is a UTF-32 character, after the keyDown that made it
    focusIn,      ///< the window got the keyboard focus
    focusOut,     ///< the window lost the keyboard focus
    destroy,      ///< the window is going away (closed, or destroyed by the host); the last message
};

/// One message. Pointer positions are window pixels (negative or beyond the size while a drag
/// runs outside). `shift` is the Shift state before the event.
struct WindowMessage {
    WindowMessageKind kind = WindowMessageKind::timer;
    int x = 0;
    int y = 0;
    int button = 0;      ///< 1 left, 3 right; 0 for messages without a button
    int wheelDelta = 0;  ///< wheel
    int key = 0;         ///< keyDown, keyUp
    char32_t ch = 0;     ///< character
    bool shift = false;
};

/// The receiver of a window's messages: the editor. Every message goes through handle(), the
/// single point where a caller can wrap each message (fault guard, control lock) the same way.
class EditorWindowEvents {
public:
    /// Editor thread. `canvas` is the frame's canvas for paint messages and null otherwise; it is
    /// valid only during the call.
    virtual void handle(EditorWindow& window, const WindowMessage& message, VectorCanvas* canvas) = 0;

    /// Editor thread, once, only after close() was called from inside one of this window's own
    /// messages (a host closing the editor from a nested loop): that message and every one around
    /// it have now returned and nothing of the window is in use any more, so the receiver may
    /// free the window (and what the messages used) in this call. The platform touches nothing
    /// of the window after it.
    virtual void unwoundAfterClose(EditorWindow& window) { (void)window; }

protected:
    ~EditorWindowEvents() = default;
};

/// One entry of a popup menu: a command, or a separator line.
struct MenuItem {
    int id = 0;
    std::string text;  ///< UTF-8
    bool checked = false;
    bool separator = false;
};

/// An open editor window and the thread that serves it. Destroying it closes it.
class EditorWindow {
public:
    /// Host thread. Creates a width × height child (1..8192 each way, corners rounded) of the given
    /// parent window (an X window id, an HWND). On X11 it starts the editor thread, which connects
    /// to the X server of $DISPLAY, and returns once the child is mapped; on Windows the calling
    /// thread becomes the editor thread. Null, leaving no thread behind, when there is no display,
    /// the parent does not exist or the window cannot be made. Messages begin only after that, on
    /// the editor thread.
    static std::unique_ptr<EditorWindow> open(uintptr_t parentWindow, int width, int height,
                                              EditorWindowEvents& events);

    /// Host thread; the same as close().
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    /// Host thread. Stops the loop (also a nested one), delivers the destroy message when the host
    /// has not already destroyed the window, destroys it, joins the editor thread and closes the
    /// connection. The caller must not hold a lock that handle() takes. Later calls do nothing.
    /// On Windows the host thread is the editor thread: called from inside the window's own
    /// messages (a nested loop), it ends the loops and destroys the window at once, the messages
    /// return normally and EditorWindowEvents::unwoundAfterClose follows; the EditorWindow must
    /// stay alive until then. Called from another thread, it runs on the editor thread.
    void close();

    /// Any thread, no system call: the next turn of the loop paints the frame.
    void invalidate();
    /// Any thread: wakes the loop at once (a write to its wake-up descriptor, an event set).
    void wake();
    /// Editor thread: gives the window the keyboard focus.
    void focus();
    /// Editor thread: hides the host's top-level window (the ancestor the window manager knows), or
    /// this window when it has no such ancestor.
    void hideHostFrame();
    /// Editor thread: shows a modal popup menu with its top-left corner at the window point
    /// (clientX, clientY) and returns the chosen item's id, or nothing when it was dismissed
    /// (Escape, a click outside, close()). Messages, frame ticks and paints go on meanwhile, from
    /// inside this call: a caller that wraps messages in a lock releases it around the call.
    std::optional<int> popupMenu(int clientX, int clientY, std::span<const MenuItem> items);

    /// Editor thread, during a paint message: the frame changed inside the rectangle from (left,
    /// top) to (right, bottom), window pixels. Each call adds its rectangle (an empty one adds
    /// nothing); once the paint has called it, only those rectangles are put on the screen, none
    /// at all when every one was empty. Without the call the whole frame is. An implementation may
    /// put more than asked (the rectangles' bounding box, or the whole frame), never less: the
    /// frame it holds is always complete.
    void limitPresent(int left, int top, int right, int bottom);

    /// Any thread: the native handle of the editor window (an X window id, an HWND).
    uintptr_t nativeWindowId() const;
    int width() const;
    int height() const;

    struct Impl;
    /// For the platform implementations of the dialogs and the clipboard, which work on the
    /// window's connection (or handle) and loop; an incomplete type everywhere else.
    Impl& impl() { return *impl_; }

private:
    explicit EditorWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
