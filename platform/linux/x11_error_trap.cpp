#include "platform/linux/x11_error_trap.h"

#include <mutex>
#include <unordered_map>

namespace platform::linux_impl {

namespace {

/// Process-wide: the handler found installed before ours and our connections. The handler stays
/// installed once set: another library may have chained to it since, and the code is never
/// unloaded (the plug-in is linked with -z nodelete).
struct X11ErrorRoute {
    std::mutex mutex;
    bool installed = false;
    XErrorHandler previous = nullptr;
    std::unordered_map<Display*, X11ErrorSink*> sinks;
};

X11ErrorRoute& route() {
    static X11ErrorRoute instance;
    return instance;
}

int handleX11Error(Display* display, XErrorEvent* event) {
    X11ErrorRoute& r = route();
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(r.mutex);
        if (auto found = r.sinks.find(display); found != r.sinks.end()) {
            found->second->count += 1;
            found->second->lastCode = event->error_code;
            found->second->lastResource = event->resourceid;
            return 0;
        }
        previous = r.previous;
    }
    return previous != nullptr ? previous(display, event) : 0;
}

}  // namespace

void registerX11Connection(Display* display, X11ErrorSink* sink) {
    X11ErrorRoute& r = route();
    std::lock_guard lock(r.mutex);
    r.sinks[display] = sink;
    if (!r.installed) {
        r.previous = XSetErrorHandler(handleX11Error);
        r.installed = true;
    }
}

void unregisterX11Connection(Display* display) {
    X11ErrorRoute& r = route();
    std::lock_guard lock(r.mutex);
    r.sinks.erase(display);
}

}  // namespace platform::linux_impl
