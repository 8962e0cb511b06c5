// The modal popup menu: an override-redirect window with the pointer and keyboard grabbed, drawn
// with the canvas and served by the editor's loop, re-entered until a choice or a dismissal.

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_popup_colours.h"

namespace platform {

namespace {

constexpr int kItemHeight = 24;
constexpr int kSeparatorHeight = 9;
constexpr int kPadding = 4;          // above the first and below the last item
constexpr int kTextLeft = 30;        // room for the check mark
constexpr int kTextRightMargin = 24;
constexpr int kMinimumWidth = 140;
constexpr int kMaximumWidth = 800;
constexpr int kGrabAttempts = 50;    // another client may hold a grab for a moment
constexpr TextFormat kMenuText{FontFamily::sans, 400, 12.0f, TextAlign::leading};

constexpr Colour kHighlight = colour255(32, 62, 96, 1.0f);
constexpr Colour kHighlightText = colour255(255, 255, 255, 1.0f);
constexpr Colour kSeparator = colour255(56, 76, 104, 0.8f);

// Points into the caller's items, which must therefore outlive the menu. The top is in pixels from
// the window's upper edge.
struct PlacedItem {
    const MenuItem* item;
    int top;
    int height;
};

/// One open menu: its window, back buffer, layout and what the user did.
class PopupMenu final : public linux_impl::X11EventClient {
public:
    // Lays out the whole menu before any window exists, since open() needs the size. An item, a
    // separator and an item get the tops 4, 28 and 37; y ends at 61 and the height is 65.
    PopupMenu(EditorWindow::Impl& owner, std::span<const MenuItem> items) : owner_(owner) {
        int y = kPadding;
        for (const MenuItem& item : items) {
            const int h = item.separator ? kSeparatorHeight : kItemHeight;
            placed_.push_back(PlacedItem{&item, y, h});
            y += h;
        }
        height_ = y + kPadding;
        int widest = 0;
        for (const MenuItem& item : items) {
            if (!item.separator) {
                // Rounded up, so that a fraction of a pixel does not cost the last letter its
                // room.
                widest = std::max(widest, static_cast<int>(std::ceil(owner_.text->measure(item.text, kMenuText).width)));
            }
        }
        // A widest text of 100 gives 30 + 100 + 24 = 154, one of 50 gives 104 and is raised to
        // 140.
        width_ = std::clamp(kTextLeft + widest + kTextRightMargin, kMinimumWidth, kMaximumWidth);
    }

    // Also cleans up after an open() that stopped half way, hence the checks. The canvas goes
    // first because it draws on the presenter's surface. The final sync sends the requests out at
    // once, so the menu does not linger on the screen and the grabs do not outlast it.
    ~PopupMenu() {
        canvas_.reset();
        presenter_.release();
        if (gc_ != nullptr) {
            XFreeGC(owner_.display, gc_);
        }
        if (window_ != 0) {
            XUngrabPointer(owner_.display, CurrentTime);
            XUngrabKeyboard(owner_.display, CurrentTime);
            XDestroyWindow(owner_.display, window_);
            XSync(owner_.display, False);
        }
    }

    // Returns false when the menu cannot be shown; what was made until then is left to the
    // destructor. The steps depend on each other: the presenter supplies the canvas's surface, and
    // the window must be mapped before it can be grabbed.
    bool open(int clientX, int clientY) {
        Display* display = owner_.display;
        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, owner_.window, root, clientX, clientY, &x, &y, &child)) {
            return false;
        }
        // Keep the menu on the screen.
        x = std::clamp(x, 0, std::max(0, DisplayWidth(display, screen) - width_));
        // The inner max keeps the upper bound from falling below 0, so a menu taller than the
        // screen starts at its top edge. On a screen 1080 high, a menu of 65 asked for at 1050
        // opens at 1015.
        y = std::clamp(y, 0, std::max(0, DisplayHeight(display, screen) - height_));

        linux_impl::X11ErrorScope scope(display, owner_.errors);
        XSetWindowAttributes attributes{};
        // The window manager neither places nor decorates such a window, and does not give it the
        // focus either, which is why the keyboard is grabbed.
        attributes.override_redirect = True;
        attributes.save_under = True;
        // The editor's visual and depth may differ from the root's. The colormap and border pixel
        // must then be given explicitly, or the server rejects the window with BadMatch.
        attributes.colormap = owner_.colormap;
        attributes.border_pixel = 0;
        // With no background the server paints nothing of its own before the first present, so
        // there is no flash of another colour.
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        window_ = XCreateWindow(display, root, x, y, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                                owner_.depth, InputOutput, owner_.visual,
                                CWOverrideRedirect | CWSaveUnder | CWColormap | CWBorderPixel | CWBackPixmap |
                                    CWEventMask,
                                &attributes);
        if (!scope.succeeded() || window_ == 0) {
            // XCreateWindow returns an id even when the server turns the request down. Clearing it
            // keeps the destructor from destroying a window that was never made.
            window_ = 0;
            return false;
        }
        if (!presenter_.create(display, owner_.visual, owner_.depth, width_, height_, owner_.errors)) {
            return false;
        }
        canvas_ = std::make_unique<linux_impl::CairoCanvas>(presenter_.surface(), owner_.text);
        gc_ = XCreateGC(display, window_, 0, nullptr);
        XMapRaised(display, window_);
        // Sends the mapping to the server before the grabs, which fail on a window that is not
        // viewable.
        XSync(display, False);
        redraw();
        grab();
        return scope.succeeded();
    }

    bool finished() const { return finished_; }
    std::optional<int> choice() const { return choice_; }

    // Pointer events are taken whatever window they name, since itemAt() and inside() convert
    // their positions. Returning false leaves the event to others.
    bool takeEvent(const XEvent& event) override {
        switch (event.type) {
            case Expose:
                if (event.xexpose.window != window_) {
                    return false;
                }
                if (event.xexpose.count == 0) {
                    presenter_.present(window_, gc_);
                }
                return true;
            case MotionNotify:
                setHover(itemAt(event.xmotion.x, event.xmotion.y, event.xmotion.window));
                return true;
            case ButtonPress:
                if (event.xbutton.button == Button1 || event.xbutton.button == Button3) {
                    // A press on a separator or in the padding hits no item but is still inside,
                    // so the menu stays open.
                    if (itemAt(event.xbutton.x, event.xbutton.y, event.xbutton.window) < 0 &&
                        !inside(event.xbutton.x, event.xbutton.y, event.xbutton.window)) {
                        finished_ = true;  // a click outside dismisses
                    }
                }
                return true;
            case ButtonRelease:
                if (event.xbutton.button == Button1 || event.xbutton.button == Button3) {
                    // Choosing happens on the release, so press, drag and release picks an item and
                    // the release of the press that opened the menu picks nothing.
                    choose(itemAt(event.xbutton.x, event.xbutton.y, event.xbutton.window));
                }
                return true;
            case KeyPress:
                key(event.xkey);
                return true;
            case KeyRelease:
                return true;
            case DestroyNotify:
                if (event.xdestroywindow.window == owner_.window) {
                    finished_ = true;  // the editor window is gone: so is the menu
                }
                return false;
            default:
                return false;
        }
    }

private:
    void grab() {
        Display* display = owner_.display;
        // Waits 2 ms after each refusal, so each of the two grabs is given about 100 ms at most.
        for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
            // With owner_events False, pointer events are reported to the menu in its own
            // coordinates even when they happen elsewhere. That is how a click outside reaches
            // takeEvent().
            if (XGrabPointer(display, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
                break;
            }
            usleep(2000);
        }
        for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
            if (XGrabKeyboard(display, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
                break;
            }
            usleep(2000);
        }
    }

    // Event positions are relative to the window the event names: the menu's under our grab, the
    // editor's for events queued before it.
    bool toMenu(int& x, int& y, Window from) const {
        if (from == window_) {
            return true;
        }
        Window child = 0;
        // Rewrites x and y in place. The call fails when the two windows are on different screens,
        // and the callers then treat the point as outside.
        return XTranslateCoordinates(owner_.display, from, window_, x, y, &x, &y, &child);
    }

    bool inside(int x, int y, Window from) const {
        return toMenu(x, y, from) && x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    // Returns an index into placed_, or -1 for separators, padding and points outside. The lower
    // edge of an item is excluded, so neighbours do not overlap: with the first item at 4 to 28, y
    // = 28 already belongs to the next.
    int itemAt(int x, int y, Window from) const {
        if (!toMenu(x, y, from) || x < 0 || x >= width_) {
            return -1;
        }
        for (size_t i = 0; i < placed_.size(); ++i) {
            const PlacedItem& p = placed_[i];
            if (!p.item->separator && y >= p.top && y < p.top + p.height) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void setHover(int index) {
        // Motion events come in numbers while the pointer stays on one item; only a change is
        // worth a repaint.
        if (index != hover_) {
            hover_ = index;
            redraw();
        }
    }

    void choose(int index) {
        // An index of -1 changes nothing and leaves the menu open. The choice is the item's id,
        // not its position.
        if (index >= 0) {
            choice_ = placed_[static_cast<size_t>(index)].item->id;
            finished_ = true;
        }
    }

    // Moves the highlight to the next item that is no separator, wrapping at both ends. Adding
    // count keeps the remainder from going negative: with three entries, up from 0 gives (0 - 1 +
    // 3) % 3 = 2. With nothing highlighted it starts at the first or last entry. The bound on
    // tries ends the search in a menu made only of separators.
    void step(int direction) {
        const int count = static_cast<int>(placed_.size());
        int index = hover_;
        for (int tries = 0; tries < count; ++tries) {
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (!placed_[static_cast<size_t>(index)].item->separator) {
                setHover(index);
                return;
            }
        }
    }

    // Taken by value because XLookupKeysym wants a non-const pointer. Index 0 ignores Shift.
    void key(XKeyEvent event) {
        switch (XLookupKeysym(&event, 0)) {
            case XK_Escape:
                // Finished with choice_ still empty, which is how a dismissal differs from a
                // choice.
                finished_ = true;
                return;
            case XK_Up:
            case XK_KP_Up:
                step(-1);
                return;
            case XK_Down:
            case XK_KP_Down:
                step(+1);
                return;
            case XK_Return:
            case XK_KP_Enter:
            case XK_space:
                choose(hover_);
                return;
            default:
                return;
        }
    }

    // Repaints the whole menu into the back buffer, then copies it to the window, so no half-drawn
    // state shows. Rectangles are given as left, top, right and bottom.
    void redraw() {
        VectorCanvas& canvas = *canvas_;
        canvas_->reset();
        canvas.clear(linux_impl::kPopupBackground);
        canvas.fillRect({0, 0, static_cast<float>(width_), 1}, linux_impl::kPopupBorder);
        canvas.fillRect({0, static_cast<float>(height_ - 1), static_cast<float>(width_), static_cast<float>(height_)},
                        linux_impl::kPopupBorder);
        canvas.fillRect({0, 0, 1, static_cast<float>(height_)}, linux_impl::kPopupBorder);
        canvas.fillRect({static_cast<float>(width_ - 1), 0, static_cast<float>(width_), static_cast<float>(height_)},
                        linux_impl::kPopupBorder);
        for (size_t i = 0; i < placed_.size(); ++i) {
            const PlacedItem& p = placed_[i];
            const auto top = static_cast<float>(p.top);
            const auto bottom = static_cast<float>(p.top + p.height);
            if (p.item->separator) {
                // The integer half of 9 is 4, and the extra 0.5 puts the line on the centre of a
                // pixel row. A separator at top 28 gets y = 32.5, so a line one pixel wide fills
                // row 32 instead of blurring over two.
                const float y = top + p.height / 2 + 0.5f;
                canvas.strokeLine({8, y}, {static_cast<float>(width_ - 8), y}, kSeparator, 1, StrokeStyle::flat);
                continue;
            }
            const bool hovered = static_cast<int>(i) == hover_;
            if (hovered) {
                // Painted before the check mark and the text, which would otherwise be covered.
                // The inset of 3 keeps it off the border.
                canvas.fillRoundedRect({3, top, static_cast<float>(width_ - 3), bottom}, 3, kHighlight);
            }
            if (p.item->checked) {
                canvas.drawText("✓", {6, top, static_cast<float>(kTextLeft - 4), bottom}, kMenuText, linux_impl::kPopupAccent,
                                TextAlign::centred);
            }
            canvas.drawText(p.item->text,
                            {static_cast<float>(kTextLeft), top, static_cast<float>(width_ - 8), bottom}, kMenuText,
                            hovered ? kHighlightText : linux_impl::kPopupText, TextAlign::leading);
        }
        canvas_->reset();
        presenter_.present(window_, gc_);
    }

    EditorWindow::Impl& owner_;
    std::vector<PlacedItem> placed_;
    int width_ = 0;
    int height_ = 0;
    // Index into placed_ of the highlighted entry, shared by pointer and keyboard; -1 for none.
    int hover_ = -1;
    Window window_ = 0;
    GC gc_ = nullptr;
    linux_impl::X11Presenter presenter_;
    std::unique_ptr<linux_impl::CairoCanvas> canvas_;
    bool finished_ = false;
    std::optional<int> choice_;
};

}  // namespace

// Blocks until the menu closes and returns the chosen item's id. An empty result stands for a
// dismissal as well as for a menu that could not be shown. The items must stay valid for the whole
// call, as the menu points into them.
std::optional<int> EditorWindow::Impl::runPopupMenu(int clientX, int clientY, std::span<const MenuItem> items) {
    if (!windowAlive || items.empty() || eventClient != nullptr || quit.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    PopupMenu menu(*this, items);
    if (!menu.open(clientX, clientY)) {
        return std::nullopt;
    }
    eventClient = &menu;
    runLoop([this, &menu] { return menu.finished() || !windowAlive || quit.load(std::memory_order_relaxed); });
    // Cleared before the menu goes out of scope, so the loop keeps no pointer to it.
    eventClient = nullptr;
    clicks.reset();
    // The loop may have ended for other reasons than the user, such as the editor quitting; no
    // choice is reported then.
    return menu.finished() && windowAlive ? menu.choice() : std::nullopt;
}

}  // namespace platform
