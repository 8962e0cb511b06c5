#pragma once
// The editor window's state and event loop, shared by the window and its popup menu.

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/cairo_canvas.h"
#include "platform/linux/pango_text.h"
#include "platform/linux/x11_clipboard.h"
#include "platform/linux/x11_error_trap.h"
#include "platform/linux/x11_presenter.h"
#include "platform/window.h"

namespace platform {

namespace linux_impl {

/// A window that takes the loop's events while it is up (the popup menu).
class X11EventClient {
public:
    /// Editor thread: true when the event was this client's.
    virtual bool takeEvent(const XEvent& event) = 0;

protected:
    ~X11EventClient() = default;
};

/// Left presses close enough in time and place to make a double-click (server time stamps).
class DoubleClickTracker {
public:
    static constexpr Time kIntervalMs = 500;
    static constexpr int kDistancePx = 4;

    /// True when this left press completes a double-click; the press after one starts afresh.
    bool press(Time time, int x, int y);
    void reset() { armed_ = false; }

private:
    bool armed_ = false;
    Time time_ = 0;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace linux_impl

/// What EditorWindow hides: fields are the host thread's, the editor thread's, or shared atomics.
struct EditorWindow::Impl {
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFramePeriod{16};

    Impl(EditorWindowEvents& events, unsigned long parentId, int width, int height)
        : events(events), parentId(parentId), width(width), height(height) {}

    // Set before the thread starts, read-only after.
    EditorWindowEvents& events;
    EditorWindow* owner = nullptr;
    const unsigned long parentId;
    const int width;
    const int height;
    int wakeFd = -1;

    // Start-up hand-shake between open() and the editor thread.
    enum class Start { pending, ready, failed };
    std::mutex startMutex;
    std::condition_variable startChanged;
    Start start = Start::pending;
    bool released = false;  ///< open() has returned the window: messages may flow

    // Shared.
    std::atomic<bool> quit{false};
    std::atomic<bool> invalidated{true};
    std::atomic<unsigned long> windowId{0};

    // Host thread.
    std::thread thread;

    // Editor thread.
    Display* display = nullptr;
    linux_impl::X11ErrorSink errors;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    Cursor cursor = 0;
    GC gc = nullptr;
    unsigned int numLockMask = 0;
    bool windowAlive = false;  ///< false once destroyed, by us or with the host's container
    bool connectionLost = false;
    bool mapped = false;
    bool destroyDelivered = false;
    bool framePresented = false;
    std::shared_ptr<linux_impl::TextEngine> text;
    linux_impl::X11Presenter presenter;
    std::unique_ptr<linux_impl::CairoCanvas> frameCanvas;
    linux_impl::DoubleClickTracker clicks;
    linux_impl::X11EventClient* eventClient = nullptr;
    std::unique_ptr<linux_impl::X11Clipboard> clipboard;  ///< made by the first copy
    Clock::time_point nextTick;
    bool paintedThisPeriod = false;  ///< a frame was painted since the last tick
    bool presentLimited = false;           ///< the paint message named the parts it changed
    linux_impl::PresentAreas presentAreas;  ///< those parts

    void threadMain();
    bool setUp();
    void tearDown();
    /// Runs the loop until `done`: drains X events before every wait, ticks every 16 ms, paints
    /// when invalidated, waits in poll on the connection and the wake-up descriptor.
    void runLoop(const std::function<bool()>& done);
    void drainEvents();
    void dispatch(XEvent& event);
    void deliver(const WindowMessage& message, VectorCanvas* canvas = nullptr);
    void deliverDestroy();
    void paint();
    void translateButtonPress(const XButtonEvent& event);
    void translateKey(XKeyEvent& event, bool pressed);
    std::optional<int> runPopupMenu(int clientX, int clientY, std::span<const MenuItem> items);
};

}  // namespace platform
