// The clipboard of a real editor window under Xvfb, read back by a second X client, and handed
// to a clipboard manager stand-in when the editor closes.

#include "platform/clipboard.h"

#include "tests/platform/editor_thread_fixture.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "platform/message_box.h"
#include "tests/platform/selection_reader.h"

namespace {

using editor_thread_fixture::EditorThreadTest;
using editor_thread_fixture::waitUntil;
using selection_reader::atom;

const std::string kText = "Grüße ✓ — line one\nline two";

class ClipboardTest : public EditorThreadTest {
protected:
    // Copies on the editor thread and waits for the outcome.
    bool copy(const std::string& text) {
        // -1 means the editor thread has not run the call yet, 0 that the copy failed and 1 that
        // it worked. If the wait gives up first, the value is still -1 and copy() returns false,
        // just as for a failed copy.
        std::atomic<int> outcome{-1};
        events_.post(
            [&](platform::EditorWindow& window) { outcome = platform::copyTextToClipboard(window, text) ? 1 : 0; });
        waitUntil([&] { return outcome.load() >= 0; });
        return outcome.load() == 1;
    }
};

TEST_F(ClipboardTest, IsServedAsEveryTextTargetTheEditorOffers) {
    ASSERT_TRUE(copy(kText));
    const Atom clipboard = atom(display_, "CLIPBOARD");
    const auto targets = selection_reader::convert(display_, clipboard, atom(display_, "TARGETS"));
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->type, XA_ATOM);
    const std::vector<Atom> offered = selection_reader::atomsOf(*targets);
    for (const char* name : {"TARGETS", "UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8"}) {
        EXPECT_NE(std::find(offered.begin(), offered.end(), atom(display_, name)), offered.end()) << name;
    }
    // The type is kept apart from the target because TEXT lets the owner choose the encoding:
    // asked for TEXT, the editor must answer with data typed UTF8_STRING.
    struct Case {
        const char* target;
        const char* type;
        std::string bytes;
    };
    // In the STRING row, ü and ß become the single Latin-1 bytes FC and DF, while ✓ and — have no
    // Latin-1 form and turn into one '?' each, not one per UTF-8 byte. The literal is split after
    // \xDF because the following 'e' is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"UTF8_STRING", "UTF8_STRING", kText},
        {"TEXT", "UTF8_STRING", kText},
        {"text/plain;charset=utf-8", "text/plain;charset=utf-8", kText},
        {"STRING", "STRING", "Gr\xFC\xDF" "e ? ? line one\nline two"},  // Latin-1: what it lacks reads '?'
    };
    for (const Case& c : cases) {
        const auto value = selection_reader::convert(display_, clipboard, atom(display_, c.target));
        ASSERT_TRUE(value) << c.target;
        EXPECT_EQ(value->type, atom(display_, c.type)) << c.target;
        EXPECT_EQ(value->bytes, c.bytes) << c.target;
    }
    EXPECT_FALSE(selection_reader::convert(display_, clipboard, atom(display_, "image/png"))) << "refused";

    // Another program takes the clipboard; copying again takes it back.
    const Window other = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, clipboard, other, CurrentTime);
    // The test and the editor talk to the server over different connections. Without this round
    // trip the copy below could reach the server first and then lose the clipboard to the earlier
    // request.
    XSync(display_, False);
    ASSERT_TRUE(copy("second"));
    EXPECT_EQ(selection_reader::clipboardText(display_), "second");
    XDestroyWindow(display_, other);
}

TEST_F(ClipboardTest, IsServedWhileAMessageBoxIsOpen) {
    std::atomic<bool> answered{false};
    // This posts directly instead of using copy(), because the call stays inside showMessageBox
    // until the box is answered. The clipboard therefore has to be served from within the box's
    // own wait.
    events_.post([&](platform::EditorWindow& window) {
        platform::copyTextToClipboard(window, kText);
        platform::showMessageBox(window, "Title", "Paste me", platform::MessageBoxButtons::yesNo);
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(display_, atom(display_, "CLIPBOARD")) != 0; }));
    EXPECT_EQ(selection_reader::clipboardText(display_), kText);
    EXPECT_FALSE(answered);
    // Closing has to end the open box and let the posted call run to its last line before it
    // returns, since `answered` is read straight afterwards and is captured by reference.
    window_->close();
    EXPECT_TRUE(answered);
}

/// A clipboard manager: owns CLIPBOARD_MANAGER and, asked to save, fetches the text through
/// MULTIPLE before it answers (or never answers, when told so).
class ClipboardManagerStandIn {
public:
    // Ownership is taken and synced before the constructor returns, so an editor closed later is
    // sure to find a manager. From the thread's start until the join, display_ is used by that
    // thread alone.
    explicit ClipboardManagerStandIn(bool answers) : answers_(answers) {
        display_ = XOpenDisplay(nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, atom(display_, "CLIPBOARD_MANAGER"), window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    // The thread must be joined before the window and connection go away, since run() and save()
    // use both. run() looks at stop_ between events, so a save in progress is finished first.
    ~ClipboardManagerStandIn() {
        stop_ = true;
        thread_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    std::atomic<bool> asked{false};
    // Empty until save() has fetched the text and seen the unknown target refused. The lock is
    // needed because the manager's thread writes the value while the test's thread reads it.
    std::optional<std::string> saved() {
        std::lock_guard lock(mutex_);
        return saved_;
    }

private:
    void run() {
        while (!stop_) {
            XEvent event;
            // The check does not block, unlike XNextEvent, so the loop comes round to stop_ even
            // if no request ever arrives.
            if (!XCheckTypedWindowEvent(display_, window_, SelectionRequest, &event)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const XSelectionRequestEvent request = event.xselectionrequest;
            if (request.target != atom(display_, "SAVE_TARGETS")) continue;
            // Set before answers_ is looked at, so a silent manager still records that the editor
            // asked it.
            asked = true;
            if (!answers_) continue;
            // The text is fetched before the reply goes out, because the reply tells the editor
            // that it need not serve the clipboard any longer.
            save();
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.property = request.property;
            reply.time = request.time;
            XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(display_);
        }
    }

    void save() {
        // MULTIPLE takes pairs of target and destination property. The first pair asks for the
        // text, the second for a target that the editor does not offer, to see that one refusal
        // leaves the other conversion intact.
        const Atom pairs[] = {atom(display_, "UTF8_STRING"), atom(display_, "MANAGER_UTF8"),
                              atom(display_, "image/png"), atom(display_, "MANAGER_PNG")};
        const Atom request = atom(display_, "MANAGER_MULTIPLE");
        // Xlib takes format 32 data as an array of longs, which is what Atom is, so the array can
        // be passed as it stands. The count of 4 is in atoms, not in pairs or bytes.
        XChangeProperty(display_, window_, request, atom(display_, "ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs), 4);
        XConvertSelection(display_, atom(display_, "CLIPBOARD"), atom(display_, "MULTIPLE"), request, window_,
                          CurrentTime);
        XFlush(display_);
        XEvent event;
        // No answer in time, or an answer without a property, means the whole request failed.
        // saved_ then stays empty, though run() still replies.
        if (!waitUntil([&] { return XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event) == True; }) ||
            event.xselection.property == None) {
            return;
        }
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window_, request, 0, 16, False, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        // The owner marks a failed conversion by replacing its property in the pair list with
        // None. Index 3 is the property of the second pair, so None there means image/png was
        // refused. Format 32 items come back as longs, hence the cast.
        const bool pngRefused = data != nullptr && count == 4 && reinterpret_cast<long*>(data)[3] == None;
        if (data != nullptr) XFree(data);
        // The length is counted in units of four bytes, so 1 << 16 allows 256 KiB of text.
        XGetWindowProperty(display_, window_, atom(display_, "MANAGER_UTF8"), 0, 1 << 16, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        std::lock_guard lock(mutex_);
        if (data != nullptr && pngRefused) saved_ = std::string(reinterpret_cast<char*>(data), count);
        if (data != nullptr) XFree(data);
    }

    const bool answers_;
    Display* display_ = nullptr;
    Window window_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::optional<std::string> saved_;
};

TEST_F(ClipboardTest, ClosingTheEditorHandsTheTextToAClipboardManager) {
    ClipboardManagerStandIn manager(true);
    ASSERT_TRUE(copy(kText));
    // The hand-over takes place inside close(), so its result can be checked as soon as the call
    // returns.
    window_->close();
    EXPECT_TRUE(manager.asked);
    EXPECT_EQ(manager.saved(), kText) << "fetched through MULTIPLE, the unknown target refused";
}

TEST_F(ClipboardTest, AManagerThatNeverAnswersDoesNotHoldTheCloseUp) {
    ClipboardManagerStandIn manager(false);
    ASSERT_TRUE(copy(kText));
    window_->close();  // returns after the hand-over's limit
    EXPECT_TRUE(manager.asked);
    EXPECT_TRUE(events_.destroyed);
}

}  // namespace
