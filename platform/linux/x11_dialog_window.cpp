/*
 * Makes a modal dialog's window in root coordinates and tells the window manager about it through
 * properties. The create method makes the window, describes it and sets up its back buffer; map
 * comes afterwards, so that type, state and placement are in place when the window manager first
 * handles the window. Creating, mapping, focusing and destroying run inside an X11ErrorScope,
 * whose XSync collects late protocol errors.
 */
#include "platform/linux/x11_dialog_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_host_frame.h"

namespace platform::linux_impl {

namespace {

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

void describeDialogWindow(Display* display, Window window, const DialogDescription& d) {
    const std::string name(d.title);
    XStoreName(display, window, name.c_str());
    // XStoreName marks its bytes as STRING, which is Latin-1, so a title beyond ASCII needs this
    // UTF-8 property.
    XChangeProperty(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                    static_cast<int>(name.size()));
    std::string resName = d.resourceName;
    std::string resClass = "NimbraVerb";
    XClassHint classHint{resName.data(), resClass.data()};
    XSetClassHint(display, window, &classHint);
    XSetTransientForHint(display, window, d.transientFor);

    // Format 32 data is passed to Xlib as an array of long, which Atom matches, even where long
    // has 64 bits.
    const Atom type = atom(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    const Atom states[] = {atom(display, "_NET_WM_STATE_MODAL"), atom(display, "_NET_WM_STATE_ABOVE")};
    XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 2);
    if (!d.decorated) {
        // Flags MWM_HINTS_DECORATIONS, decorations none.
        const long motif[5] = {2, 0, 0, 0, 0};
        const Atom motifAtom = atom(display, "_MOTIF_WM_HINTS");
        XChangeProperty(display, window, motifAtom, motifAtom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
    }
    // Without this protocol a window manager may close the dialog by killing the client, which
    // would take down the editor's connection too.
    Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);

    if (XSizeHints* size = XAllocSizeHints()) {
        size->flags = PPosition | USPosition | PMinSize | PMaxSize;
        size->x = d.x;
        size->y = d.y;
        size->min_width = size->max_width = d.width;
        size->min_height = size->max_height = d.height;
        XSetWMNormalHints(display, window, size);
        XFree(size);
    }
    if (XWMHints* hints = XAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, window, hints);
        XFree(hints);
    }
}

bool isCloseRequest(Display* display, const XClientMessageEvent& message) {
    return message.message_type == atom(display, "WM_PROTOCOLS") &&
           static_cast<Atom>(message.data.l[0]) == atom(display, "WM_DELETE_WINDOW");
}

// Copes with a create that stopped halfway: the window may be 0 and the GC null. The last call is
// there for its XSync, so that errors from these requests do not count in a later scope.
X11DialogWindow::~X11DialogWindow() {
    presenter_.release();
    if (window_ == 0) return;
    X11ErrorScope scope(owner_.display, owner_.errors);
    if (gc_ != nullptr) XFreeGC(owner_.display, gc_);
    XDestroyWindow(owner_.display, window_);
    scope.succeeded();
}

bool X11DialogWindow::create(std::string_view title, const char* resourceName, int width, int height, long eventMask,
                             bool decorated) {
    Display* display = owner_.display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    X11ErrorScope scope(display, owner_.errors);
    const HostFrame frame = findHostFrame(display, owner_.window);
    // No ancestor stands for the host when the editor itself is a top-level window, so the editor
    // takes that role.
    const Window transientFor = frame.best() != 0 ? frame.best() : owner_.window;

    Window child = 0;
    XTranslateCoordinates(display, owner_.window, root, owner_.width / 2, owner_.height / 2, &left_, &top_, &child);
    // The translated point is the editor's centre: with x 500, a dialog 400 wide goes to 300, and
    // a screen 1920 wide limits it to 0 to 1520. The inner max keeps the range valid for a dialog
    // larger than the screen.
    left_ = std::clamp(left_ - width / 2, 0, std::max(0, DisplayWidth(display, screen) - width));
    top_ = std::clamp(top_ - height / 2, 0, std::max(0, DisplayHeight(display, screen) - height));

    XSetWindowAttributes attributes{};
    // The visual may differ from the root's, and then the server rejects a window without its own
    // colormap and border pixel.
    attributes.colormap = owner_.colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.event_mask = eventMask;
    window_ = XCreateWindow(display, root, left_, top_, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            owner_.depth, InputOutput, owner_.visual,
                            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    if (!scope.succeeded() || window_ == 0) {
        // Xlib hands out an ID even when the server refuses the window, so it is cleared to keep
        // the destructor from using it.
        window_ = 0;
        return false;
    }
    describeDialogWindow(display, window_, {title, resourceName, transientFor, left_, top_, width, height, decorated});
    // On failure window_ stays set, and the destructor destroys the window.
    if (!presenter_.create(display, owner_.visual, owner_.depth, width, height, owner_.errors)) return false;
    gc_ = XCreateGC(display, window_, 0, nullptr);
    return scope.succeeded();
}

void X11DialogWindow::map() {
    X11ErrorScope scope(owner_.display, owner_.errors);
    XMapRaised(owner_.display, window_);
    scope.succeeded();
}

void focusDialogWindow(Display* display, X11ErrorSink& errors, Window window) {
    X11ErrorScope scope(display, errors);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    scope.succeeded();
}

}  // namespace platform::linux_impl
