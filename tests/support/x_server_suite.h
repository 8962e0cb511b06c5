#pragma once
// For GUI test suites: one X server for the whole suite, and a probe for the dialogs an editor
// opens. GoogleTest must be included before this header: Xlib's macros would break its templates.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/xvfb.h"

namespace test_support {

/// A test suite whose tests share one X server ($DISPLAY's, or a private Xvfb) and ignore X
/// errors of their own connections (windows the plug-in destroys under them).
class XServerSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new XvfbDisplay();
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static inline XvfbDisplay* server_ = nullptr;
};

/// The mapped top-level window transient for `owner` (a dialog or panel over it), or 0.
inline Window findMappedTransientFor(Display* display, Window owner) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            Window transientFor = 0;
            XWindowAttributes attributes{};
            if (XGetTransientForHint(display, children[i], &transientFor) && transientFor == owner &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        XFree(children);
    }
    return found;
}

}  // namespace test_support
