// The modal panel: a borderless, rounded top-level window transient for the host's frame, painted
// by its content through the raster context and served by the editor's loop, re-entered until the
// content is finished or the editor ends.

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/cairo_raster_context.h"
#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_host_frame.h"
#include "platform/linux/x11_keymap.h"
#include "platform/linux/x11_rounded_shape.h"
#include "platform/modal_panel.h"

namespace platform {

namespace {

constexpr long kPanelEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                              LeaveWindowMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The first desktop's work area from _NET_WORKAREA; false when no window manager sets it.
bool readWorkArea(Display* display, Window root, int& width, int& height) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, atom(display, "_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items >= 4) {
        const auto* area = reinterpret_cast<const long*>(data);
        width = static_cast<int>(area[2]);
        height = static_cast<int>(area[3]);
        found = width > 0 && height > 0;
    }
    if (data != nullptr) XFree(data);
    return found;
}

// Xft.dpi from the server's resource string (what desktop settings write there); 0 when unset.
double resourceDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return 0;
    constexpr const char* kKey = "Xft.dpi:";
    for (const char* line = resources; line != nullptr && *line != '\0';) {
        if (std::strncmp(line, kKey, std::strlen(kKey)) == 0) return std::strtod(line + std::strlen(kKey), nullptr);
        line = std::strchr(line, '\n');
        if (line != nullptr) ++line;
    }
    return 0;
}

/// One showing of a panel: its window, back buffer and graphics.
class ModalPanel final : public linux_impl::X11EventClient {
public:
    ModalPanel(EditorWindow::Impl& owner, ModalPanelContent& content, int width, int height)
        : owner_(owner), content_(content), width_(width), height_(height) {}

    ~ModalPanel() {
        graphics_.reset();
        presenter_.release();
        if (window_ == 0) return;
        linux_impl::X11ErrorScope scope(owner_.display, owner_.errors);
        if (gc_ != nullptr) XFreeGC(owner_.display, gc_);
        XDestroyWindow(owner_.display, window_);
        scope.succeeded();
    }
    ModalPanel(const ModalPanel&) = delete;
    ModalPanel& operator=(const ModalPanel&) = delete;

    bool open(std::string_view title, int cornerDiameter) {
        Display* display = owner_.display;
        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        linux_impl::X11ErrorScope scope(display, owner_.errors);
        const linux_impl::HostFrame frame = linux_impl::findHostFrame(display, owner_.window);
        const Window transientFor = frame.best() != 0 ? frame.best() : owner_.window;

        // Centred on the editor, kept on the screen.
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, owner_.window, root, owner_.width / 2, owner_.height / 2, &x, &y, &child);
        x = std::clamp(x - width_ / 2, 0, std::max(0, DisplayWidth(display, screen) - width_));
        y = std::clamp(y - height_ / 2, 0, std::max(0, DisplayHeight(display, screen) - height_));

        XSetWindowAttributes attributes{};
        attributes.colormap = owner_.colormap;
        attributes.border_pixel = 0;
        attributes.background_pixmap = None;
        attributes.event_mask = kPanelEvents;
        window_ = XCreateWindow(display, root, x, y, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                                owner_.depth, InputOutput, owner_.visual,
                                CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
        if (!scope.succeeded() || window_ == 0) {
            window_ = 0;
            return false;
        }
        describe(title, transientFor, x, y);
        linux_impl::applyRoundedShape(display, window_, width_, height_, cornerDiameter);
        if (!presenter_.create(display, owner_.visual, owner_.depth, width_, height_, owner_.errors)) return false;
        graphics_ = std::make_unique<linux_impl::CairoRasterContext>(presenter_.surface());
        gc_ = XCreateGC(display, window_, 0, nullptr);
        redraw();
        XMapRaised(display, window_);
        return scope.succeeded();
    }

    bool takeEvent(const XEvent& event) override {
        // Keys typed while the focus is still on the editor go to the panel too.
        if (event.type == KeyPress && event.xkey.window == owner_.window) {
            key(event.xkey);
            return true;
        }
        if (event.type == DestroyNotify && event.xdestroywindow.window == owner_.window) {
            content_.dismissed();  // the editor is gone: so is the panel
            return false;
        }
        if (event.xany.window != window_) return false;
        switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0) presenter_.present(window_, gc_);
                return true;
            case MapNotify:
                takeFocus();
                return true;
            case MotionNotify:
                if (dragging_) {
                    moveBy(event.xmotion.x_root, event.xmotion.y_root);
                } else if (content_.pointerMoved(event.xmotion.x, event.xmotion.y)) {
                    redraw();
                }
                return true;
            case LeaveNotify:
                if (!dragging_ && content_.pointerMoved(-1, -1)) redraw();
                return true;
            case ButtonPress:
                if (event.xbutton.button != Button1) return true;
                takeFocus();
                if (content_.leftPressed(event.xbutton.x, event.xbutton.y) == ModalPanelContent::Press::drag) {
                    dragging_ = true;
                    dragX_ = event.xbutton.x_root;
                    dragY_ = event.xbutton.y_root;
                }
                redraw();
                return true;
            case ButtonRelease:
                if (event.xbutton.button == Button1) dragging_ = false;
                return true;
            case ConfigureNotify:
                left_ = event.xconfigure.x;
                top_ = event.xconfigure.y;
                return true;
            case KeyPress:
                key(event.xkey);
                return true;
            case ClientMessage:
                if (event.xclient.message_type == atom(owner_.display, "WM_PROTOCOLS") &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atom(owner_.display, "WM_DELETE_WINDOW")) {
                    content_.dismissed();
                }
                return true;
            default:
                return true;
        }
    }

private:
    void describe(std::string_view title, Window transientFor, int x, int y) {
        Display* display = owner_.display;
        left_ = x;
        top_ = y;
        const std::string name(title);
        XStoreName(display, window_, name.c_str());
        XChangeProperty(display, window_, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                        static_cast<int>(name.size()));
        std::string resName = "nimbraverb-update";
        std::string resClass = "NimbraVerb";
        XClassHint classHint{resName.data(), resClass.data()};
        XSetClassHint(display, window_, &classHint);
        XSetTransientForHint(display, window_, transientFor);

        const Atom type = atom(display, "_NET_WM_WINDOW_TYPE_DIALOG");
        XChangeProperty(display, window_, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        const Atom states[] = {atom(display, "_NET_WM_STATE_MODAL"), atom(display, "_NET_WM_STATE_ABOVE")};
        XChangeProperty(display, window_, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 2);
        // No decorations: flags MWM_HINTS_DECORATIONS, decorations none.
        const long motif[5] = {2, 0, 0, 0, 0};
        const Atom motifAtom = atom(display, "_MOTIF_WM_HINTS");
        XChangeProperty(display, window_, motifAtom, motifAtom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
        Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
        XSetWMProtocols(display, window_, &deleteWindow, 1);

        XSizeHints* size = XAllocSizeHints();
        if (size != nullptr) {
            size->flags = PPosition | USPosition | PMinSize | PMaxSize;
            size->x = x;
            size->y = y;
            size->min_width = size->max_width = width_;
            size->min_height = size->max_height = height_;
            XSetWMNormalHints(display, window_, size);
            XFree(size);
        }
        XWMHints* hints = XAllocWMHints();
        if (hints != nullptr) {
            hints->flags = InputHint | StateHint;
            hints->input = True;
            hints->initial_state = NormalState;
            XSetWMHints(display, window_, hints);
            XFree(hints);
        }
    }

    void takeFocus() {
        linux_impl::X11ErrorScope scope(owner_.display, owner_.errors);
        XSetInputFocus(owner_.display, window_, RevertToParent, CurrentTime);
        scope.succeeded();
    }

    void key(const XKeyEvent& event) {
        XKeyEvent copy = event;
        const int virtualKey =
            linux_impl::virtualKeyFor(XLookupKeysym(&copy, 0), XLookupKeysym(&copy, 1), false);
        if (virtualKey != 0) content_.keyPressed(virtualKey);
    }

    void moveBy(int rootX, int rootY) {
        left_ += rootX - dragX_;
        top_ += rootY - dragY_;
        dragX_ = rootX;
        dragY_ = rootY;
        linux_impl::X11ErrorScope scope(owner_.display, owner_.errors);
        XMoveWindow(owner_.display, window_, left_, top_);
        scope.succeeded();
    }

    void redraw() {
        graphics_->resetClip();
        graphics_->resetWorldTransform();
        content_.paint(*graphics_);
        cairo_surface_flush(presenter_.surface());
        presenter_.present(window_, gc_);
    }

    EditorWindow::Impl& owner_;
    ModalPanelContent& content_;
    const int width_;
    const int height_;
    Window window_ = 0;
    GC gc_ = nullptr;
    linux_impl::X11Presenter presenter_;
    std::unique_ptr<linux_impl::CairoRasterContext> graphics_;
    bool dragging_ = false;
    int dragX_ = 0;
    int dragY_ = 0;
    int left_ = 0;
    int top_ = 0;
};

}  // namespace

ModalPanelScreen modalPanelScreen(EditorWindow& editor) {
    EditorWindow::Impl& s = editor.impl();
    ModalPanelScreen screen;
    Display* display = s.display;
    const int number = DefaultScreen(display);
    if (!readWorkArea(display, RootWindow(display, number), screen.workWidth, screen.workHeight)) {
        screen.workWidth = DisplayWidth(display, number);
        screen.workHeight = DisplayHeight(display, number);
    }
    screen.resourceDpi = resourceDpi(display);
    const int widthMm = DisplayWidthMM(display, number);
    if (widthMm > 0) screen.screenDpi = DisplayWidth(display, number) * 25.4 / widthMm;
    return screen;
}

bool showModalPanel(EditorWindow& editor, std::string_view title, int width, int height, int cornerDiameter,
                    ModalPanelContent& content) {
    EditorWindow::Impl& s = editor.impl();
    if (!s.windowAlive || s.eventClient != nullptr || s.quit.load(std::memory_order_relaxed)) return false;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return false;
    {
        ModalPanel panel(s, content, width, height);
        if (!panel.open(title, cornerDiameter)) return false;
        s.eventClient = &panel;
        s.runLoop([&s, &content] { return content.finished() || !s.windowAlive || s.quit.load(std::memory_order_relaxed); });
        s.eventClient = nullptr;
        if (!content.finished()) content.dismissed();
    }
    s.clicks.reset();
    if (s.windowAlive && !s.quit.load(std::memory_order_relaxed)) editor.focus();
    return true;
}

}  // namespace platform
