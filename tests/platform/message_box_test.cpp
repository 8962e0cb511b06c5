// The message box on a real editor window under Xvfb, answered with real keys and clicks.

#include "platform/message_box.h"

#include "tests/platform/editor_thread_fixture.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/x11_message_box_layout.h"

namespace {

using editor_thread_fixture::EditorThreadTest;
using editor_thread_fixture::waitUntil;
using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

constexpr const char* kTitle = "Nimbra Feedback Shield";
constexpr const char* kText = "NIMBRA AUDIO // A TITLE LINE\n\n✓ Something happened\n• Saved to:  ~/some/place.json";

// The dialog runs on the editor's thread, while the test's thread watches it from outside: window
// state is read through display_, and the answer through answer_, which mutex_ guards because both
// threads touch it.
class MessageBoxTest : public EditorThreadTest {
protected:
    // Posts a message box to the editor thread; its answer lands in answer().
    void show(MessageBoxButtons buttons, std::string text = kText) {
        // The task captures the buttons and text by value because show() returns before the dialog
        // has been answered.
        events_.post([this, buttons, text](platform::EditorWindow& window) {
            const MessageBoxAnswer answer = platform::showMessageBox(window, kTitle, text, buttons);
            // The lock is taken after showMessageBox has returned. Held during the call, it would
            // block answer(), and a test could not check that an open dialog has no answer yet.
            std::lock_guard lock(mutex_);
            answer_ = answer;
        });
    }

    std::optional<MessageBoxAnswer> answer() {
        std::lock_guard lock(mutex_);
        return answer_;
    }

    // The result of the wait is ignored on purpose: on a timeout the optional is still empty,
    // which compares unequal to any expected answer and so fails the caller's check.
    std::optional<MessageBoxAnswer> waitForAnswer() {
        waitUntil([this] { return answer().has_value(); });
        return answer();
    }

    // The mapped top-level transient for the test's host window: the dialog, or 0.
    Window findDialog() { return test_support::findMappedTransientFor(display_, parent_); }

    Window waitForDialog() {
        Window dialog = 0;
        // The predicate stores what it finds, so the last look decides the result. After a timeout
        // dialog is 0, which callers must rule out before using it as a window.
        waitUntil([&] { return (dialog = findDialog()) != 0; });
        return dialog;
    }

    std::vector<Atom> atomsOf(Window w, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> atoms;
        // The length counts 32-bit units, so up to 32 atoms are read. A property that is missing
        // or of another type also returns Success, but with zero items, and the vector stays
        // empty.
        if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 32, False, XA_ATOM, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands out format-32 data as an array of longs, whatever the width on the wire,
            // so it can be read as Atom values directly.
            const auto* values = reinterpret_cast<const Atom*>(data);
            atoms.assign(values, values + items);
        }
        if (data != nullptr) XFree(data);
        return atoms;
    }

    std::string utf8Property(Window w, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        // The limit of 1024 units is 4096 bytes. With 8-bit data the item count is the length in
        // bytes, so the text needs no terminator.
        if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 1024, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data != nullptr) XFree(data);
        return text;
    }

    std::mutex mutex_;
    std::optional<MessageBoxAnswer> answer_;
};

TEST_F(MessageBoxTest, IsAModalDialogOfTheHostWindowThatTakesTheFocusWhileFramesGoOn) {
    show(MessageBoxButtons::yesNo);
    const Window dialog = waitForDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(utf8Property(dialog, "_NET_WM_NAME"), kTitle);
    char* name = nullptr;
    // The title is checked in the older WM_NAME property too, which is stored separately from
    // _NET_WM_NAME. The returned string belongs to the caller and must go back through XFree.
    ASSERT_TRUE(XFetchName(display_, dialog, &name));
    EXPECT_STREQ(name, kTitle);
    XFree(name);
    const std::vector<Atom> states = atomsOf(dialog, "_NET_WM_STATE");
    EXPECT_NE(std::find(states.begin(), states.end(), XInternAtom(display_, "_NET_WM_STATE_MODAL", False)),
              states.end());
    // Comparing the whole list demands exactly one type; a fallback type after the dialog type
    // would fail here.
    EXPECT_EQ(atomsOf(dialog, "_NET_WM_WINDOW_TYPE"),
              std::vector<Atom>{XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False)});
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == dialog; })) << "no window manager gives it the keys";

    // Centred on the editor, drawn (the icon's blue at its left edge).
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, dialog, &attributes));
    // Halving odd sizes in integers can move either centre by half a pixel, hence the tolerance of
    // 1.
    EXPECT_NEAR(attributes.x + attributes.width / 2,
                editor_thread_fixture::kParentX + editor_thread_fixture::kWidth / 2, 1);
    EXPECT_NEAR(attributes.y + attributes.height / 2,
                editor_thread_fixture::kParentY + editor_thread_fixture::kHeight / 2, 1);
    // A mapped window may not be painted yet, so the pixel at (24, 36) is polled, and a failed
    // XGetImage counts as not yet. The mask drops the top byte, which carries no colour.
    EXPECT_TRUE(waitUntil([&] {
        XImage* image = XGetImage(display_, dialog, 20 + 4, 20 + 16, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel == 0x3484E4;
    }));

    // The count is taken with the dialog already open, so three further ticks must come from the
    // loop that runs beneath it.
    const int ticks = events_.ticks.load();
    EXPECT_TRUE(waitUntil([&] { return events_.ticks.load() >= ticks + 3; })) << "the editor ticks under the dialog";
    EXPECT_FALSE(answer().has_value());
    // The skip comes this late so that the checks above, which need no synthetic input, still run
    // on a server without XTEST.
    if (!hasTest_) GTEST_SKIP() << "the X server has no XTEST extension";
    tap(XK_Return);
    EXPECT_EQ(waitForAnswer(), MessageBoxAnswer::yes);
    EXPECT_TRUE(waitUntil([&] { return findDialog() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == window_->nativeWindowId(); }))
        << "the editor has the keys again";
}

TEST_F(MessageBoxTest, KeysAnswerPerButtonSet) {
    if (!hasTest_) GTEST_SKIP() << "the X server has no XTEST extension";
    struct Case {
        MessageBoxButtons buttons;
        KeySym key;
        MessageBoxAnswer expected;
    };
    // Escape depends on the set: it gives no where there is no Cancel button, and cancel where
    // there is one.
    const Case cases[] = {
        {MessageBoxButtons::yesNo, XK_y, MessageBoxAnswer::yes},
        {MessageBoxButtons::yesNo, XK_n, MessageBoxAnswer::no},
        {MessageBoxButtons::yesNo, XK_Escape, MessageBoxAnswer::no},
        {MessageBoxButtons::yesNo, XK_c, MessageBoxAnswer::no},  // no Cancel here: C does nothing, Escape ends it
        {MessageBoxButtons::yesNoCancel, XK_KP_Enter, MessageBoxAnswer::yes},
        {MessageBoxButtons::yesNoCancel, XK_n, MessageBoxAnswer::no},
        {MessageBoxButtons::yesNoCancel, XK_Escape, MessageBoxAnswer::cancel},
        {MessageBoxButtons::yesNoCancel, XK_c, MessageBoxAnswer::cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.key));
        {
            // Without this reset waitForAnswer() would return at once with the answer of the
            // previous case.
            std::lock_guard lock(mutex_);
            answer_.reset();
        }
        show(c.buttons);
        const Window dialog = waitForDialog();
        ASSERT_NE(dialog, 0u);
        // A synthetic key goes to whichever window has the focus, so tapping before the dialog has
        // it would send the key elsewhere.
        ASSERT_TRUE(waitUntil([&] { return focusedWindow() == dialog; }));
        tap(c.key);
        if (c.key == XK_c && c.buttons == MessageBoxButtons::yesNo) {
            tap(XK_Escape);
        }
        EXPECT_EQ(waitForAnswer(), c.expected);
        // The old dialog has to be gone before the next round, or waitForDialog() could return the
        // closing one.
        ASSERT_TRUE(waitUntil([&] { return findDialog() == 0; }));
    }
}

TEST_F(MessageBoxTest, AClickOnAButtonAnswersIt) {
    if (!hasTest_) GTEST_SKIP() << "the X server has no XTEST extension";
    // The same layout the dialog makes for the text, here on the test's thread.
    platform::linux_impl::TextEngine text;
    // The layout must use the same text and buttons that show() passes below, since its rectangles
    // tell the test where to click. The width check in the loop catches a dialog laid out
    // differently.
    const auto layout = platform::linux_impl::layOutMessageBox(text, kText, MessageBoxButtons::yesNoCancel);
    ASSERT_EQ(layout.buttons.size(), 3u);
    for (const std::size_t index : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
        {
            std::lock_guard lock(mutex_);
            answer_.reset();
        }
        show(MessageBoxButtons::yesNoCancel);
        const Window dialog = waitForDialog();
        ASSERT_NE(dialog, 0u);
        ASSERT_TRUE(waitUntil([&] { return focusedWindow() == dialog; }));
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(display_, dialog, &attributes));
        EXPECT_EQ(attributes.width, layout.width);
        // Button rectangles are relative to the dialog, so its position is added to the button's
        // centre to get the point to click.
        const platform::Rect& r = layout.buttons[index].rect;
        moveTo(attributes.x + static_cast<int>((r.left + r.right) / 2),
               attributes.y + static_cast<int>((r.top + r.bottom) / 2));
        click();
        EXPECT_EQ(waitForAnswer(), layout.buttons[index].answer);
        ASSERT_TRUE(waitUntil([&] { return findDialog() == 0; }));
    }
}

TEST_F(MessageBoxTest, EndsWhenTheEditorClosesOrItsHostWindowGoes) {
    show(MessageBoxButtons::yesNoCancel);
    ASSERT_NE(waitForDialog(), 0u);
    window_->close();  // from the host thread, while the dialog runs
    // The answer is read without waiting: close() must not return until the dialog has ended and
    // the editor's thread has stored its answer. The set has a Cancel, so that is the answer; the
    // yesNo dialog below ends with no instead.
    EXPECT_EQ(answer(), MessageBoxAnswer::cancel);
    EXPECT_EQ(findDialog(), 0u);
    EXPECT_TRUE(events_.destroyed);
    window_.reset();

    // The host destroys its window under an open dialog.
    answer_.reset();
    window_ =
        platform::EditorWindow::open(parent_, editor_thread_fixture::kWidth, editor_thread_fixture::kHeight, events_);
    ASSERT_NE(window_, nullptr);
    show(MessageBoxButtons::yesNo);
    ASSERT_NE(waitForDialog(), 0u);
    XDestroyWindow(display_, parent_);
    // The sync makes sure the server has carried out the destruction before the wait for the
    // answer begins.
    XSync(display_, False);
    EXPECT_EQ(waitForAnswer(), MessageBoxAnswer::no);
    window_->close();
    // The old window is gone, so parent_ gets a new one and names a live window again.
    parent_ = makeTopLevel();
}

TEST_F(MessageBoxTest, WrapsLongLinesAtSpacesAndKeepsParagraphs) {
    platform::linux_impl::TextEngine text;
    const std::string longLine =
        "• Remote Telemetry Cooldown: Active (1 ping / 12h per machine — next auto-send in 11h 59m) "
        "and a good deal more text that cannot possibly fit on one line of the dialog at all";
    const std::string message = "First\n\n" + longLine + "\n• Saved to:  ~/x.json";
    const auto layout = platform::linux_impl::layOutMessageBox(text, message, MessageBoxButtons::yesNo);
    // Five is the least that can come out: "First", the blank line, two pieces of the long line,
    // and the last line.
    ASSERT_GE(layout.lines.size(), 5u);
    EXPECT_EQ(layout.lines.front(), "First");
    EXPECT_EQ(layout.lines[1], "");
    EXPECT_EQ(layout.lines.back(), "• Saved to:  ~/x.json") << "spacing inside a line is kept";
    std::string rejoined;
    // The loop covers the pieces of the long line alone, from index 2 up to the one before the
    // last. A break consumes the space it falls on, so joining the pieces with single spaces must
    // give the long line back.
    for (std::size_t i = 2; i + 1 < layout.lines.size(); ++i) {
        rejoined += (rejoined.empty() ? "" : " ") + layout.lines[i];
        EXPECT_LE(text.measure(layout.lines[i], platform::linux_impl::kMessageBoxText).width,
                  layout.lineRects[i].width());
    }
    EXPECT_EQ(rejoined, longLine);
    EXPECT_LE(layout.buttons.back().rect.right, static_cast<float>(layout.width));
    EXPECT_LE(layout.lineRects.back().bottom, layout.buttonBarTop);
}

}  // namespace
