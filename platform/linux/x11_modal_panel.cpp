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
#include "platform/linux/x11_dialog_window.h"
#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_keymap.h"
#include "platform/linux/x11_rounded_shape.h"
#include "platform/modal_panel.h"

namespace platform {

namespace {

// FocusChangeMask only brings events that takeEvent() swallows in its default case.
// StructureNotifyMask is what delivers the MapNotify and ConfigureNotify handled there. Close
// requests come as ClientMessage, which needs no mask.
constexpr long kPanelEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                              LeaveWindowMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The first desktop's work area from _NET_WORKAREA; false when no window manager sets it.
bool readWorkArea(Display* display, Window root, int& width, int& height) {
    // The read asks for four 32-bit items from offset 0: x, y, width and height of the first
    // desktop. Further desktops follow in the property and are not fetched.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, atom(display, "_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items >= 4) {
        // Xlib hands out format-32 data as an array of long, even where long has 64 bits, so
        // reading it as int32_t would pick the wrong values.
        const auto* area = reinterpret_cast<const long*>(data);
        width = static_cast<int>(area[2]);
        height = static_cast<int>(area[3]);
        found = width > 0 && height > 0;
    }
    // Freed outside the check, because the call can return data even when its type or length is
    // not the one wanted.
    if (data != nullptr) XFree(data);
    return found;
}

// Xft.dpi from the server's resource string (what desktop settings write there); 0 when unset.
double resourceDpi(Display* display) {
    // The string belongs to Xlib and must not be freed.
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return 0;
    constexpr const char* kKey = "Xft.dpi:";
    // Each pass looks at the start of one line, so the key is not found in the middle of another
    // entry. strtod skips the white space after the colon and stops at the line's end:
    // "Xft.dpi:\t144" gives 144. A value that is no number gives 0, the same as unset.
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

    ModalPanel(const ModalPanel&) = delete;
    ModalPanel& operator=(const ModalPanel&) = delete;

    // Paints before mapping, so the back buffer already holds the picture when the first Expose
    // asks for it. The graphics need the dialog's surface, hence create() comes first; if it
    // fails, nothing else is touched and graphics_ stays null.
    bool open(std::string_view title, int cornerDiameter) {
        if (!dialog_.create(title, "nimbraverb-update", width_, height_, kPanelEvents, false)) return false;
        left_ = dialog_.left();
        top_ = dialog_.top();
        linux_impl::applyRoundedShape(owner_.display, dialog_.window(), width_, height_, cornerDiameter);
        graphics_ = std::make_unique<linux_impl::CairoRasterContext>(dialog_.surface());
        redraw();
        dialog_.map();
        return true;
    }

    // Returns true for events the panel has used up and false for those of other windows. The two
    // checks on the editor's window must come before the filter on the panel's own window, or they
    // would never be reached.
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
        if (event.xany.window != dialog_.window()) return false;
        switch (event.type) {
            case Expose:
                // The count says how many Expose events are still to follow; waiting for the last
                // copies the back buffer once, without asking the content to paint.
                if (event.xexpose.count == 0) dialog_.present();
                return true;
            case MapNotify:
                // X refuses the input focus to a window that is not viewable, so this waits for
                // the mapping instead of happening in open().
                takeFocus();
                return true;
            case MotionNotify:
                // While the panel is dragged the content hears of no pointer moves, so its hover
                // state stays as it was.
                if (dragging_) {
                    moveBy(event.xmotion.x_root, event.xmotion.y_root);
                } else if (content_.pointerMoved(event.xmotion.x, event.xmotion.y)) {
                    redraw();
                }
                return true;
            case LeaveNotify:
                // The point (-1, -1) lies outside the panel, which lets the content drop its hover
                // state.
                if (!dragging_ && content_.pointerMoved(-1, -1)) redraw();
                return true;
            case ButtonPress:
                if (event.xbutton.button != Button1) return true;
                takeFocus();
                if (content_.leftPressed(event.xbutton.x, event.xbutton.y) == ModalPanelContent::Press::drag) {
                    dragging_ = true;
                    // Root coordinates, because those relative to the window shift as the window
                    // itself moves.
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
                // The window is not closed here: the content is told, and the loop in
                // showModalPanel() ends once the content says it is finished.
                if (linux_impl::isCloseRequest(owner_.display, event.xclient)) {
                    content_.dismissed();
                }
                return true;
            default:
                return true;
        }
    }

private:
    void takeFocus() { linux_impl::focusDialogWindow(owner_.display, owner_.errors, dialog_.window()); }

    void key(const XKeyEvent& event) {
        // XLookupKeysym takes a non-const pointer, hence the copy. Index 0 is the key without
        // Shift, index 1 with it; a key that maps to 0 is dropped.
        XKeyEvent copy = event;
        const int virtualKey =
            linux_impl::virtualKeyFor(XLookupKeysym(&copy, 0), XLookupKeysym(&copy, 1), false);
        if (virtualKey != 0) content_.keyPressed(virtualKey);
    }

    // Adds the distance since the last motion event and then moves the anchor along. With left_ at
    // 100 and the pointer going from 500 to 507, left_ becomes 107 and the next step counts from
    // 507.
    void moveBy(int rootX, int rootY) {
        left_ += rootX - dragX_;
        top_ += rootY - dragY_;
        dragX_ = rootX;
        dragY_ = rootY;
        linux_impl::X11ErrorScope scope(owner_.display, owner_.errors);
        XMoveWindow(owner_.display, dialog_.window(), left_, top_);
        scope.succeeded();
    }

    // The graphics object lives across paints, so a clip or transform left by the last paint is
    // cleared first. The flush makes Cairo finish its drawing before the surface's pixels are
    // copied to the window.
    void redraw() {
        graphics_->resetClip();
        graphics_->resetWorldTransform();
        content_.paint(*graphics_);
        cairo_surface_flush(dialog_.surface());
        dialog_.present();
    }

    EditorWindow::Impl& owner_;
    ModalPanelContent& content_;
    const int width_;
    const int height_;
    linux_impl::X11DialogWindow dialog_{owner_};
    std::unique_ptr<linux_impl::CairoRasterContext> graphics_;  // after the window: released before it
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
    // readWorkArea() may have written sizes of zero or less before it returned false, so the
    // fallback sets both.
    if (!readWorkArea(display, RootWindow(display, number), screen.workWidth, screen.workHeight)) {
        screen.workWidth = DisplayWidth(display, number);
        screen.workHeight = DisplayHeight(display, number);
    }
    screen.resourceDpi = resourceDpi(display);
    const int widthMm = DisplayWidthMM(display, number);
    // Pixels per inch from the physical width: 1920 pixels over 508 mm give 1920 * 25.4 / 508 =
    // 96. A server that reports no width leaves the field at its default.
    if (widthMm > 0) screen.screenDpi = DisplayWidth(display, number) * 25.4 / widthMm;
    return screen;
}

// Blocks until the panel is done. False means that no panel was shown; true says only that it was
// shown, and the outcome is for the content to keep.
bool showModalPanel(EditorWindow& editor, std::string_view title, int width, int height, int cornerDiameter,
                    ModalPanelContent& content) {
    EditorWindow::Impl& s = editor.impl();
    // There is one eventClient slot, so a panel cannot open while a menu or another panel is being
    // served.
    if (!s.windowAlive || s.eventClient != nullptr || s.quit.load(std::memory_order_relaxed)) return false;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return false;
    {
        ModalPanel panel(s, content, width, height);
        if (!panel.open(title, cornerDiameter)) return false;
        s.eventClient = &panel;
        s.runLoop([&s, &content] { return content.finished() || !s.windowAlive || s.quit.load(std::memory_order_relaxed); });
        // Cleared while the panel still exists, so the loop is not left with a pointer to a
        // destroyed object.
        s.eventClient = nullptr;
        // The loop can also end because the editor quits or its window goes; the content then
        // still gets its dismissal.
        if (!content.finished()) content.dismissed();
    }
    s.clicks.reset();
    // Runs after the block above has destroyed the panel and its window, and only if there is
    // still an editor to focus.
    if (s.windowAlive && !s.quit.load(std::memory_order_relaxed)) editor.focus();
    return true;
}

}  // namespace platform
