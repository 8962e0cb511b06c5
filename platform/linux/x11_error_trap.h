#pragma once
// X protocol errors of our own connections. Xlib's error handler is one per process: ours keeps
// the errors of the connections registered here and passes every other error on to the handler
// that was installed before it.

#include <X11/Xlib.h>

namespace platform::linux_impl {

/// The errors seen on one connection. Thread: the connection's thread (the handler runs there).
struct X11ErrorSink {
    int count = 0;
    unsigned char lastCode = 0;
    XID lastResource = 0;
};

/// Any thread: errors on `display` go to `sink` from now on (installs the handler on first use).
void registerX11Connection(Display* display, X11ErrorSink* sink);
/// Any thread: forgets the connection; call after XCloseDisplay.
void unregisterX11Connection(Display* display);

/// Counts the errors of one stretch of requests: XSync, then compare.
class X11ErrorScope {
public:
    X11ErrorScope(Display* display, X11ErrorSink& sink) : display_(display), sink_(sink), before_(sink.count) {}
    /// Waits for the server to answer every request so far; true when none of them failed.
    bool succeeded() {
        XSync(display_, False);
        return sink_.count == before_;
    }

private:
    Display* display_;
    X11ErrorSink& sink_;
    int before_;
};

}  // namespace platform::linux_impl
