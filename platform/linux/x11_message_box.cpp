// The modal message box: a top-level window transient for the host's frame, drawn with the
// canvas and served by the editor's loop, re-entered until an answer or the editor's end.

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_host_frame.h"
#include "platform/linux/x11_message_box_layout.h"
#include "platform/message_box.h"

namespace platform {

namespace {

constexpr Colour kBackground = colour255(16, 23, 36, 1.0f);
constexpr Colour kButtonBar = colour255(11, 16, 26, 1.0f);
constexpr Colour kBorder = colour255(66, 94, 128, 1.0f);
constexpr Colour kText = colour255(226, 236, 248, 1.0f);
constexpr Colour kButton = colour255(28, 42, 62, 1.0f);
constexpr Colour kButtonHover = colour255(38, 72, 110, 1.0f);
constexpr Colour kButtonPressed = colour255(22, 50, 82, 1.0f);
constexpr Colour kDefaultOutline = colour255(246, 184, 72, 1.0f);
constexpr Colour kIcon = colour255(52, 132, 228, 1.0f);
constexpr Colour kIconGlyph = colour255(255, 255, 255, 1.0f);
constexpr TextFormat kIconText{FontFamily::sans, 700, 20.0f, TextAlign::centred};

constexpr long kDialogEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               LeaveWindowMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

/// One open message box: its window, back buffer, layout and the answer once given.
class MessageBox final : public linux_impl::X11EventClient {
public:
    MessageBox(EditorWindow::Impl& owner, std::string_view text, MessageBoxButtons buttons)
        : owner_(owner),
          buttons_(buttons),
          layout_(linux_impl::layOutMessageBox(*owner.text, text, buttons)) {}

    ~MessageBox() {
        canvas_.reset();
        presenter_.release();
        if (window_ == 0) return;
        linux_impl::X11ErrorScope scope(owner_.display, owner_.errors);
        if (gc_ != nullptr) XFreeGC(owner_.display, gc_);
        XDestroyWindow(owner_.display, window_);
        scope.succeeded();
    }

    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    bool open(std::string_view title) {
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
        x = std::clamp(x - layout_.width / 2, 0, std::max(0, DisplayWidth(display, screen) - layout_.width));
        y = std::clamp(y - layout_.height / 2, 0, std::max(0, DisplayHeight(display, screen) - layout_.height));

        XSetWindowAttributes attributes{};
        attributes.colormap = owner_.colormap;
        attributes.border_pixel = 0;
        attributes.background_pixmap = None;
        attributes.event_mask = kDialogEvents;
        window_ = XCreateWindow(display, root, x, y, static_cast<unsigned>(layout_.width),
                                static_cast<unsigned>(layout_.height), 0, owner_.depth, InputOutput, owner_.visual,
                                CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
        if (!scope.succeeded() || window_ == 0) {
            window_ = 0;
            return false;
        }
        describe(title, transientFor, x, y);
        if (!presenter_.create(display, owner_.visual, owner_.depth, layout_.width, layout_.height, owner_.errors)) {
            return false;
        }
        canvas_ = std::make_unique<linux_impl::CairoCanvas>(presenter_.surface(), owner_.text);
        gc_ = XCreateGC(display, window_, 0, nullptr);
        redraw();
        XMapRaised(display, window_);
        return scope.succeeded();
    }

    bool finished() const { return answer_.has_value(); }
    MessageBoxAnswer answer() const { return answer_.value_or(linux_impl::dismissalAnswer(buttons_)); }

    bool takeEvent(const XEvent& event) override {
        // Keys typed while the focus is still on the editor answer the dialog too.
        if (event.type == KeyPress && event.xkey.window == owner_.window) {
            XKeyEvent copy = event.xkey;
            key(copy);
            return true;
        }
        if (event.type == DestroyNotify && event.xdestroywindow.window == owner_.window) {
            answer_ = linux_impl::dismissalAnswer(buttons_);  // the editor is gone: so is the dialog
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
                setHover(buttonAt(event.xmotion.x, event.xmotion.y));
                return true;
            case LeaveNotify:
                setHover(-1);
                return true;
            case ButtonPress:
                if (event.xbutton.button == Button1) {
                    pressed_ = buttonAt(event.xbutton.x, event.xbutton.y);
                    redraw();
                }
                return true;
            case ButtonRelease:
                if (event.xbutton.button == Button1) {
                    const int released = buttonAt(event.xbutton.x, event.xbutton.y);
                    if (released >= 0 && released == pressed_) {
                        answer_ = layout_.buttons[static_cast<std::size_t>(released)].answer;
                    }
                    pressed_ = -1;
                    redraw();
                }
                return true;
            case KeyPress: {
                XKeyEvent copy = event.xkey;
                key(copy);
                return true;
            }
            case ClientMessage:
                if (event.xclient.message_type == atom(owner_.display, "WM_PROTOCOLS") &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atom(owner_.display, "WM_DELETE_WINDOW")) {
                    answer_ = linux_impl::dismissalAnswer(buttons_);
                }
                return true;
            default:
                return true;
        }
    }

private:
    // Title, class, the transient and modal hints, a fixed size and the position we chose.
    void describe(std::string_view title, Window transientFor, int x, int y) {
        Display* display = owner_.display;
        const std::string name(title);
        XStoreName(display, window_, name.c_str());
        XChangeProperty(display, window_, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                        static_cast<int>(name.size()));
        std::string resName = "nimbraverb-dialog";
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
        Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
        XSetWMProtocols(display, window_, &deleteWindow, 1);

        XSizeHints* size = XAllocSizeHints();
        if (size != nullptr) {
            size->flags = PPosition | USPosition | PMinSize | PMaxSize;
            size->x = x;
            size->y = y;
            size->min_width = size->max_width = layout_.width;
            size->min_height = size->max_height = layout_.height;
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

    // Without a window manager nobody else gives the new window the keys.
    void takeFocus() {
        linux_impl::X11ErrorScope scope(owner_.display, owner_.errors);
        XSetInputFocus(owner_.display, window_, RevertToParent, CurrentTime);
        scope.succeeded();
    }

    void key(XKeyEvent& event) {
        switch (XLookupKeysym(&event, 0)) {
            case XK_Return:
            case XK_KP_Enter:
            case XK_y:
                answer_ = MessageBoxAnswer::yes;
                return;
            case XK_n:
                answer_ = MessageBoxAnswer::no;
                return;
            case XK_Escape:
                answer_ = linux_impl::dismissalAnswer(buttons_);
                return;
            case XK_c:
                if (buttons_ == MessageBoxButtons::yesNoCancel) answer_ = MessageBoxAnswer::cancel;
                return;
            default:
                return;
        }
    }

    int buttonAt(int x, int y) const {
        for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
            const Rect& r = layout_.buttons[i].rect;
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
        }
        return -1;
    }

    void setHover(int index) {
        if (index == hover_) return;
        hover_ = index;
        redraw();
    }

    void redraw() {
        VectorCanvas& canvas = *canvas_;
        canvas_->reset();
        const auto width = static_cast<float>(layout_.width);
        const auto height = static_cast<float>(layout_.height);
        canvas.clear(kBackground);
        canvas.fillRect({0, layout_.buttonBarTop, width, height}, kButtonBar);
        canvas.strokeRoundedRect({0.5f, 0.5f, width - 0.5f, height - 0.5f}, 0, kBorder, 1, StrokeStyle::flat);

        canvas.fillEllipse(layout_.iconCentre, layout_.iconRadius, layout_.iconRadius, kIcon);
        const Point c = layout_.iconCentre;
        const float r = layout_.iconRadius;
        canvas.drawText("i", {c.x - r, c.y - r, c.x + r, c.y + r}, kIconText, kIconGlyph);

        for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
            canvas.drawText(layout_.lines[i], layout_.lineRects[i], linux_impl::kMessageBoxText, kText);
        }
        for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
            const linux_impl::MessageBoxButton& button = layout_.buttons[i];
            const int index = static_cast<int>(i);
            const Colour fill = index == pressed_ ? kButtonPressed : index == hover_ ? kButtonHover : kButton;
            canvas.fillRoundedRect(button.rect, 4, fill);
            // Yes is the default: Enter answers it.
            canvas.strokeRoundedRect(button.rect, 4, button.answer == MessageBoxAnswer::yes ? kDefaultOutline : kBorder,
                                     1);
            canvas.drawText(button.label, button.rect, linux_impl::kMessageBoxButtonText, kText);
        }
        canvas_->reset();
        presenter_.present(window_, gc_);
    }

    EditorWindow::Impl& owner_;
    const MessageBoxButtons buttons_;
    const linux_impl::MessageBoxLayout layout_;
    Window window_ = 0;
    GC gc_ = nullptr;
    linux_impl::X11Presenter presenter_;
    std::unique_ptr<linux_impl::CairoCanvas> canvas_;
    int hover_ = -1;
    int pressed_ = -1;
    std::optional<MessageBoxAnswer> answer_;
};

}  // namespace

MessageBoxAnswer showMessageBox(EditorWindow& editor, std::string_view title, std::string_view text,
                                MessageBoxButtons buttons) {
    EditorWindow::Impl& s = editor.impl();
    const MessageBoxAnswer dismissed = linux_impl::dismissalAnswer(buttons);
    if (!s.windowAlive || s.eventClient != nullptr || s.quit.load(std::memory_order_relaxed)) return dismissed;
    MessageBoxAnswer answer = dismissed;
    {
        MessageBox box(s, text, buttons);
        if (!box.open(title)) return dismissed;
        s.eventClient = &box;
        s.runLoop([&s, &box] { return box.finished() || !s.windowAlive || s.quit.load(std::memory_order_relaxed); });
        s.eventClient = nullptr;
        answer = box.answer();
    }
    s.clicks.reset();
    if (s.windowAlive && !s.quit.load(std::memory_order_relaxed)) editor.focus();
    return answer;
}

}  // namespace platform
