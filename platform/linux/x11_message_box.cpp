// The modal message box: a top-level window transient for the host's frame, drawn with the
// canvas and served by the editor's loop, re-entered until an answer or the editor's end.

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <optional>
#include <string>

#include "platform/linux/x11_dialog_window.h"
#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_popup_colours.h"
#include "platform/linux/x11_message_box_layout.h"
#include "platform/message_box.h"

namespace platform {

namespace {

constexpr Colour kButtonBar = colour255(11, 16, 26, 1.0f);
constexpr Colour kButton = colour255(28, 42, 62, 1.0f);
constexpr Colour kButtonHover = colour255(38, 72, 110, 1.0f);
constexpr Colour kButtonPressed = colour255(22, 50, 82, 1.0f);
constexpr Colour kIcon = colour255(52, 132, 228, 1.0f);
constexpr Colour kIconGlyph = colour255(255, 255, 255, 1.0f);
constexpr TextFormat kIconText{FontFamily::sans, 700, 20.0f, TextAlign::centred};

constexpr long kDialogEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               LeaveWindowMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;

/// One open message box: its window, back buffer, layout and the answer once given.
class MessageBox final : public linux_impl::X11EventClient {
public:
    // The layout is computed first, because its width and height decide the size of the window
    // that open makes.
    MessageBox(EditorWindow::Impl& owner, std::string_view text, MessageBoxButtons buttons)
        : owner_(owner),
          buttons_(buttons),
          layout_(linux_impl::layOutMessageBox(*owner.text, text, buttons)) {}

    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    // Draws the first frame into the back buffer before mapping, so that the first Expose has
    // something to copy. The canvas draws on the dialog's surface, so it can only be made once
    // create has succeeded.
    bool open(std::string_view title) {
        if (!dialog_.create(title, "nimbraverb-dialog", layout_.width, layout_.height, kDialogEvents, true)) {
            return false;
        }
        canvas_ = std::make_unique<linux_impl::CairoCanvas>(dialog_.surface(), owner_.text);
        redraw();
        dialog_.map();
        return true;
    }

    bool finished() const { return answer_.has_value(); }
    // Falls back to the dismissal answer when the loop ended without a choice, for instance
    // because the editor is closing.
    MessageBoxAnswer answer() const { return answer_.value_or(linux_impl::dismissalAnswer(buttons_)); }

    // Called for events of the nested loop; setting answer_ makes finished true, which ends that
    // loop. False means the event was not the dialog's.
    bool takeEvent(const XEvent& event) override {
        // Keys typed while the focus is still on the editor answer the dialog too.
        if (event.type == KeyPress && event.xkey.window == owner_.window) {
            // XLookupKeysym takes a pointer to a mutable event, hence the copy.
            XKeyEvent copy = event.xkey;
            key(copy);
            return true;
        }
        if (event.type == DestroyNotify && event.xdestroywindow.window == owner_.window) {
            answer_ = linux_impl::dismissalAnswer(buttons_);  // the editor is gone: so is the dialog
            return false;
        }
        if (event.xany.window != dialog_.window()) return false;
        switch (event.type) {
            case Expose:
                // The count tells how many Expose events still follow, so the back buffer is
                // copied once, at the last of them.
                if (event.xexpose.count == 0) dialog_.present();
                return true;
            case MapNotify:
                // Without a window manager nobody else gives the new window the keys.
                linux_impl::focusDialogWindow(owner_.display, owner_.errors, dialog_.window());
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
                    // Press and release must hit the same button: pressing Yes (0) and releasing
                    // over No (1) answers nothing. The test against 0 rules out a press and
                    // release both beside the buttons, where -1 equals -1.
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
                if (linux_impl::isCloseRequest(owner_.display, event.xclient)) {
                    answer_ = linux_impl::dismissalAnswer(buttons_);
                }
                return true;
            default:
                return true;
        }
    }

private:
    // Looks at the key's unshifted symbol, so that Shift and Caps Lock make no difference to the
    // letters. C counts only when there is a Cancel button; keys not listed leave the dialog open.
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
            // Right and bottom edges are outside, so a rectangle from 122 to 210 takes x 122 to
            // 209.
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
        }
        return -1;
    }

    void setHover(int index) {
        // Motion events come in streams; only a change of button is worth a redraw.
        if (index == hover_) return;
        hover_ = index;
        redraw();
    }

    // Paints the whole dialog from layout_, hover_ and pressed_ into the back buffer, then copies
    // it to the window. Later shapes cover earlier ones, so the background and the button bar come
    // first.
    void redraw() {
        VectorCanvas& canvas = *canvas_;
        canvas_->reset();
        const auto width = static_cast<float>(layout_.width);
        const auto height = static_cast<float>(layout_.height);
        canvas.clear(linux_impl::kPopupBackground);
        canvas.fillRect({0, layout_.buttonBarTop, width, height}, kButtonBar);
        // The half-pixel inset centres the one-pixel line on the outermost pixels, so none of it
        // is cut off.
        canvas.strokeRoundedRect({0.5f, 0.5f, width - 0.5f, height - 0.5f}, 0, linux_impl::kPopupBorder, 1, StrokeStyle::flat);

        canvas.fillEllipse(layout_.iconCentre, layout_.iconRadius, layout_.iconRadius, kIcon);
        const Point c = layout_.iconCentre;
        const float r = layout_.iconRadius;
        canvas.drawText("i", {c.x - r, c.y - r, c.x + r, c.y + r}, kIconText, kIconGlyph);

        for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
            canvas.drawText(layout_.lines[i], layout_.lineRects[i], linux_impl::kMessageBoxText, linux_impl::kPopupText);
        }
        for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
            const linux_impl::MessageBoxButton& button = layout_.buttons[i];
            const int index = static_cast<int>(i);
            // Pressed wins over hover, and the pressed colour stays while the pointer is dragged
            // off, until the release.
            const Colour fill = index == pressed_ ? kButtonPressed : index == hover_ ? kButtonHover : kButton;
            canvas.fillRoundedRect(button.rect, 4, fill);
            // Yes is the default: Enter answers it.
            canvas.strokeRoundedRect(button.rect, 4, button.answer == MessageBoxAnswer::yes ? linux_impl::kPopupAccent : linux_impl::kPopupBorder,
                                     1);
            canvas.drawText(button.label, button.rect, linux_impl::kMessageBoxButtonText, linux_impl::kPopupText);
        }
        canvas_->reset();
        dialog_.present();
    }

    EditorWindow::Impl& owner_;
    const MessageBoxButtons buttons_;
    const linux_impl::MessageBoxLayout layout_;
    linux_impl::X11DialogWindow dialog_{owner_};
    std::unique_ptr<linux_impl::CairoCanvas> canvas_;  // after the window: released before it
    int hover_ = -1;
    int pressed_ = -1;
    std::optional<MessageBoxAnswer> answer_;
};

}  // namespace

// Blocks the caller while a nested run of the editor's loop serves the dialog. With the editor's
// window gone, another event client active or the editor quitting, it returns the dismissal answer
// at once, as it does when the dialog's window cannot be made.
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
        // Cleared before the block ends, as the loop must not keep a pointer to a destroyed box;
        // the answer is read inside the block for the same reason.
        s.eventClient = nullptr;
        answer = box.answer();
    }
    // Forgets a click made before the dialog, so that it cannot pair with the next one into a
    // double-click.
    s.clicks.reset();
    // The box has been destroyed by now, so the focus can go back to the editor, provided its
    // window still exists.
    if (s.windowAlive && !s.quit.load(std::memory_order_relaxed)) editor.focus();
    return answer;
}

}  // namespace platform
