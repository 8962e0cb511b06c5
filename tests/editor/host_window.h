#pragma once
// A host's top-level X window for the editor to embed into, with the probes the window tests use.
// GoogleTest must be included before this header: Xlib's macros would break its templates.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/wait_until.h"

namespace editor_test {

/// A mapped 1180 × 740 top-level window on $DISPLAY with its own connection.
class HostWindow {
public:
    HostWindow() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 1180, 740, 0,
                                      BlackPixel(display_, screen), BlackPixel(display_, screen));
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        XEvent event;
        do {
            XNextEvent(display_, &event);
        } while (event.type != MapNotify);
    }
    ~HostWindow() {
        if (display_ == nullptr) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool ready() const { return display_ != nullptr; }
    Window id() const { return window_; }
    void* handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }
    Display* display() const { return display_; }

    std::vector<Window> children() const {
        XSync(display_, False);
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned count = 0;
        std::vector<Window> out;
        if (XQueryTree(display_, window_, &root, &parent, &list, &count) != 0) {
            out.assign(list, list + count);
            if (list != nullptr) XFree(list);
        }
        return out;
    }

    /// The host window's pixel as 0xRRGGBB (children included, as on screen).
    uint32_t pixel(int x, int y) const {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFFu;
        const uint32_t value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return value;
    }

    /// Polls until the condition holds, within the suite's patience.
    static bool waitFor(const std::function<bool()>& condition) { return testing_support::waitUntil(condition); }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

}  // namespace editor_test
