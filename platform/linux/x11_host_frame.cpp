/*
 * Climbs from an embedded window towards the root, noting the first managed ancestor on the way
 * and going on past it, because the top level is known only where the parent is the root.
 */
#include "platform/linux/x11_host_frame.h"

namespace platform::linux_impl {

HostFrame findHostFrame(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    HostFrame frame;
    Window current = window;
    while (true) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count)) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == 0 || parent == root) {
            frame.topLevel = current == window ? 0 : current;
            break;
        }
        // Moving up before the test leaves the starting window itself out.
        current = parent;
        if (frame.managed == 0) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // The call succeeds for an absent property too; a type of None tells that it is
            // missing.
            if (XGetWindowProperty(display, current, wmState, 0, 2, False, AnyPropertyType, &type, &format, &items,
                                   &after, &data) == Success &&
                type != None) {
                frame.managed = current;
            }
            if (data != nullptr) {
                XFree(data);
            }
        }
    }
    return frame;
}

}  // namespace platform::linux_impl
