/*
 * Lets a test thread drive an editor that lives on another thread. Functions go into a locked
 * queue, and a timer message takes out the oldest and calls it with the window; counters and flags
 * are atomic so that the test can poll them meanwhile. SetUp connects to the server, maps a parent
 * window and opens the editor inside it, and TearDown undoes this with the editor first. The input
 * helpers use the test's own connection, so their events reach the editor through the server.
 */
#pragma once
// An open editor window under Xvfb whose editor thread runs what a test posts to it (from inside
// its frame ticks, as the editor's own work runs), with real input through XTest.

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/window.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_server_suite.h"

namespace editor_thread_fixture {

inline constexpr int kWidth = 1180;
inline constexpr int kHeight = 740;
// Offsets to add when turning a point in the parent into root pixels: 10 pixels in from its left
// edge is root x 110.
inline constexpr int kParentX = 100;
inline constexpr int kParentY = 100;
using testing_support::waitUntil;

/// The editor side: runs posted calls, one per frame tick, and counts ticks and paints.
class PostedCallEvents final : public platform::EditorWindowEvents {
public:
    void handle(platform::EditorWindow& window, const platform::WindowMessage& message,
                platform::VectorCanvas*) override {
        using Kind = platform::WindowMessageKind;
        if (message.kind == Kind::paint) paints.fetch_add(1);
        if (message.kind == Kind::destroy) destroyed = true;
        // Posted calls run on timer messages alone, so a paint or input message never starts one.
        // A tick is counted even if the queue is empty.
        if (message.kind != Kind::timer) return;
        ticks.fetch_add(1);
        std::function<void(platform::EditorWindow&)> call;
        {
            // The lock covers only the removal from the queue. If it were held during the call, a
            // call that posts another would deadlock, and the test's thread could not post while a
            // long call runs.
            std::lock_guard lock(mutex_);
            if (calls_.empty()) return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call(window);
    }

    // Returns before the call has run, so anything captured by reference must live until then.
    // Calls run in the order they were posted.
    void post(std::function<void(platform::EditorWindow&)> call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    std::atomic<int> ticks{0};
    std::atomic<int> paints{0};
    std::atomic<bool> destroyed{false};

private:
    std::mutex mutex_;
    std::deque<std::function<void(platform::EditorWindow&)>> calls_;
};

class EditorThreadTest : public test_support::XServerSuite {
protected:
    void SetUp() override {
        // A skip or a failed assertion leaves SetUp early, but GoogleTest still runs TearDown,
        // which is why display_ is checked for null there.
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        hasTest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
        parent_ = makeTopLevel();
        window_ = platform::EditorWindow::open(parent_, kWidth, kHeight, events_);
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override {
        // The editor goes before its parent, because destroying an X window also destroys its
        // children, and the editor would lose its window while still running.
        window_.reset();
        if (display_ != nullptr) {
            XDestroyWindow(display_, parent_);
            XCloseDisplay(display_);
        }
    }

    Window makeTopLevel() {
        const int screen = DefaultScreen(display_);
        Window w = XCreateSimpleWindow(display_, RootWindow(display_, screen), kParentX, kParentY, kWidth, kHeight,
                                       0, BlackPixel(display_, screen), BlackPixel(display_, screen));
        // Must come before XMapWindow: without this mask the server sends no MapNotify and the
        // loop below would wait forever.
        XSelectInput(display_, w, StructureNotifyMask);
        XMapWindow(display_, w);
        XEvent event;
        do {
            XNextEvent(display_, &event);
        } while (event.type != MapNotify);
        return w;
    }

    // Real input; pointer positions are root-window pixels.
    void moveTo(int rootX, int rootY) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
        // XSync returns once the server has processed the input, not once the editor has handled
        // it, so a test still has to wait for the effect.
        XSync(display_, False);
    }
    void click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }
    void tap(KeySym keysym) {
        // The key is sent without modifiers, so a keysym that needs Shift would arrive as the
        // key's unshifted symbol.
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    Window focusedWindow() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus;
    }

    Display* display_ = nullptr;
    bool hasTest_ = false;
    Window parent_ = 0;
    PostedCallEvents events_;
    std::unique_ptr<platform::EditorWindow> window_;
};

}  // namespace editor_thread_fixture
