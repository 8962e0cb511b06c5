// The Windows editor window itself, without the plug-in: a recorder receives its messages inside
// a host window of the test, and runs the window's modal loops from inside them as the editor does.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/editor_wait.h"
#include "platform/frame_capture.h"
#include "platform/message_box.h"
#include "platform/raster_context.h"
#include "platform/vector_canvas.h"
#include "platform/window.h"
#include "tests/windows/gui/editor_host.h"

namespace windows_gui_test {

namespace {

using platform::EditorWindow;
using platform::WindowMessage;
using platform::WindowMessageKind;

// Stands in for the editor's message handler. It records each message kind in arrival order, then
// lets the running test react from inside the handler, which is where the editor itself would open
// a menu or a box.
class Recorder final : public platform::EditorWindowEvents {
public:
    // The kind is recorded before `onMessage` runs, so the press that opens a modal is already
    // counted while the modal is up. Messages dispatched by the modal's loop enter this function
    // again, on top of the call that has not returned yet.
    void handle(EditorWindow& window, const WindowMessage& message, platform::VectorCanvas* canvas) override {
        kinds.push_back(message.kind);
        if (message.kind == WindowMessageKind::mouseDown) lastPress = message;
        // A handler may clear or replace the function it runs in.
        if (const auto run = onMessage) run(window, message, canvas);
    }
    // Copies `inside` at the moment of the report. If the report came while the modal call was
    // still on the stack, `stillInside` would be left true.
    void unwoundAfterClose(EditorWindow&) override {
        ++unwound;
        stillInside = inside;
    }
    int count(WindowMessageKind kind) const {
        int n = 0;
        for (WindowMessageKind k : kinds) n += k == kind ? 1 : 0;
        return n;
    }

    std::vector<WindowMessageKind> kinds;
    // Overwritten by each press, so it describes the latest one only and holds default values
    // until the first.
    WindowMessage lastPress;
    std::function<void(EditorWindow&, const WindowMessage&, platform::VectorCanvas*)> onMessage;
    int unwound = 0;
    bool inside = false;  ///< a modal the recorder opened has not returned yet
    bool stillInside = false;
};

// Opens a fresh editor window in a fresh host for each test. The helpers let a test open a modal
// from inside a message and act on it while its loop is running.
class Win32EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = EditorWindow::open(reinterpret_cast<uintptr_t>(host_.handle()), kEditorWidth, kEditorHeight, recorder_);
        ASSERT_TRUE(window_);
    }
    // The functions capture locals of the test body by reference, and those are gone by now. They
    // are cleared before the window goes, so that a late tick or a message sent during its
    // destruction cannot run them.
    void TearDown() override {
        host_.onTick = nullptr;
        recorder_.onMessage = nullptr;
        window_.reset();
    }
    HWND child() const { return reinterpret_cast<HWND>(window_->nativeWindowId()); }

    /// Runs `modal` from inside the next left press, and `whileUp` from the host's timer once
    /// `up` holds (inside the modal's loop).
    void pressIntoModal(const std::function<void(EditorWindow&)>& modal, const std::function<bool()>& up,
                        const std::function<void()>& whileUp) {
        // Set only after `modal` has returned, so the `pumpUntil` below outlasts the nested loop
        // that runs inside one of its dispatched messages.
        bool done = false;
        recorder_.onMessage = [&](EditorWindow& window, const WindowMessage& message, platform::VectorCanvas*) {
            if (message.kind != WindowMessageKind::mouseDown) return;
            // Cleared first, so that another press arriving in the modal's loop does not open a
            // second modal. The closure running here survives this because `handle` calls a copy
            // of it.
            recorder_.onMessage = nullptr;
            recorder_.inside = true;
            modal(window);
            recorder_.inside = false;
            done = true;
        };
        bool acted = false;
        host_.onTick = [&] {
            // The timer can tick before the menu or box exists, so `up` is asked on every tick
            // until it holds. `acted` is set before `whileUp` runs, because `whileUp` may itself
            // cause messages and ticks, and the action must happen once.
            if (acted || !up()) return;
            acted = true;
            whileUp();
        };
        postClick(child(), 300, 200);
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        host_.onTick = nullptr;
    }

    // Members are destroyed in reverse order, so the window goes before the recorder and the host
    // it was opened with. Keep `window_` last.
    HostWindow host_;
    Recorder recorder_;
    std::unique_ptr<EditorWindow> window_;
};

TEST_F(Win32EditorWindow, PostedInputArrivesAsMessagesAndThePaintedFrameIsCaptured) {
    auto bitmap = platform::RasterBitmap::create(kEditorWidth, kEditorHeight);
    ASSERT_TRUE(bitmap);
    bitmap->graphics().clear(0xFF336699u);
    recorder_.onMessage = [&](EditorWindow&, const WindowMessage& message, platform::VectorCanvas* canvas) {
        if (message.kind == WindowMessageKind::paint && canvas != nullptr) {
            canvas->copyFromRaster(*bitmap, platform::RasterRect{0, 0, kEditorWidth, kEditorHeight});
        }
    };
    // Polled, because there may be no frame to capture yet, or one from before the first paint.
    // The captured pixel is compared without alpha: 0xFF336699 was drawn and 0x336699 is expected.
    EXPECT_TRUE(pumpUntil([&] {
        const std::optional<platform::FramePixels> frame = platform::captureFramePixels(*window_);
        return frame && frame->width == kEditorWidth && frame->at(600, 400) == 0x336699u;
    }));
    // Three messages rather than one, to show that the timer repeats.
    EXPECT_TRUE(pumpUntil([&] { return recorder_.count(WindowMessageKind::timer) >= 3; })) << "the 16 ms timer";

    postClick(child(), 40, 50);
    ASSERT_TRUE(pumpUntil([&] { return recorder_.count(WindowMessageKind::mouseUp) == 1; }));
    EXPECT_EQ(recorder_.lastPress.x, 40);
    EXPECT_EQ(recorder_.lastPress.y, 50);
    EXPECT_EQ(recorder_.lastPress.button, 1);
    EXPECT_EQ(GetFocus(), child()) << "a press takes the keyboard focus";
    EXPECT_GE(recorder_.count(WindowMessageKind::focusIn), 1);
    EXPECT_EQ(GetCapture(), nullptr) << "the release gives the pointer back";

    // The host's window is a top-level one, so hiding the host's frame hides the editor itself.
    const HWND shown = child();
    window_->hideHostFrame();
    EXPECT_FALSE(IsWindowVisible(shown));
    EXPECT_TRUE(IsWindowVisible(host_.handle()));

    window_->close();
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_EQ(recorder_.count(WindowMessageKind::destroy), 1);
    EXPECT_EQ(recorder_.unwound, 0) << "closed from outside its messages";
}

// Each modal loop, ended by the window closing from inside it (the host's posted work running in
// the loop): the modal answers as dismissed, the window is destroyed at once, and the unwind is
// reported once the message that opened the modal has returned.
TEST_F(Win32EditorWindow, ClosingFromInsideEachModalEndsItAndReportsTheUnwindAfterwards) {
    // `modalWasDismissed` opens the modal, blocks until it ends and says whether it gave its
    // dismissed answer. `up` tells the host's timer that the modal's loop has started.
    struct Case {
        const char* what;
        std::function<bool(EditorWindow&)> modalWasDismissed;
        std::function<bool()> up;
    };
    // The wait shows no window that could be looked up by class, so this flag is its sign of being
    // up. It is set just before the wait, and the host's timer can see it only once the loop
    // dispatches messages.
    bool waiting = false;
    const platform::MenuItem items[] = {{701, "One"}, {0, "", false, true}, {702, "Two"}};
    const Case cases[] = {
        {"popup menu", [&](EditorWindow& w) { return !w.popupMenu(10, 10, items).has_value(); },
         [] { return threadWindowOfClass(L"#32768") != nullptr; }},
        {"message box",
         [](EditorWindow& w) {
             return platform::showMessageBox(w, "Title", "Text", platform::MessageBoxButtons::yesNoCancel) ==
                    platform::MessageBoxAnswer::cancel;
         },
         [] { return threadWindowOfClass(L"#32770") != nullptr; }},
        {"wait in the loop",
         [&](EditorWindow& w) {
             waiting = true;
             // The condition never becomes true, so closing the window is the only way out, and
             // the wait must then return false.
             return !platform::waitInEditorLoop(w, [] { return false; });
         },
         [&] { return waiting; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the window from `SetUp`. Each later case needs a new one, because
        // the loop ends by resetting `window_`.
        if (!window_) window_ = EditorWindow::open(reinterpret_cast<uintptr_t>(host_.handle()), kEditorWidth,
                                                   kEditorHeight, recorder_);
        ASSERT_TRUE(window_);
        // Assigned in place, so the window just opened keeps reporting to the same object. Without
        // it the `destroy` of the previous case would still be counted, and the second case would
        // find 2 instead of 1.
        recorder_ = Recorder{};
        waiting = false;
        bool dismissed = false;
        // Read before the modal runs, since the window is closed inside it and the check
        // afterwards needs the old handle.
        const HWND opened = child();
        pressIntoModal([&](EditorWindow& w) { dismissed = c.modalWasDismissed(w); }, c.up, [&] { window_->close(); });
        EXPECT_TRUE(dismissed);
        EXPECT_FALSE(IsWindow(opened));
        EXPECT_EQ(recorder_.count(WindowMessageKind::destroy), 1);
        EXPECT_EQ(recorder_.unwound, 1);
        EXPECT_FALSE(recorder_.stillInside) << "reported only after the modal returned";
        window_.reset();
    }
}

TEST_F(Win32EditorWindow, TheHostDestroyingItsWindowEndsAnOpenMessageBox) {
    // The editor inside a container of the host; the box belongs to the host's top-level window
    // and so outlives the container.
    HWND container = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, kEditorWidth, kEditorHeight,
                                     host_.handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(container, nullptr);
    // The window from `SetUp` sits directly in the host, so it is replaced by one inside the
    // container. The recorder is cleared in between, to keep the first window's `destroy` out of
    // the count below.
    window_.reset();
    recorder_ = Recorder{};
    window_ = EditorWindow::open(reinterpret_cast<uintptr_t>(container), kEditorWidth, kEditorHeight, recorder_);
    ASSERT_TRUE(window_);
    std::optional<platform::MessageBoxAnswer> answer;
    pressIntoModal(
        [&](EditorWindow& w) {
            answer = platform::showMessageBox(w, "Title", "Text", platform::MessageBoxButtons::yesNo);
        },
        [] { return threadWindowOfClass(L"#32770") != nullptr; }, [&] { DestroyWindow(container); });
    // A Yes/No box has no Cancel to report, so its dismissal comes back as `no`. The optional
    // would still be empty if the call had never returned.
    EXPECT_EQ(answer, platform::MessageBoxAnswer::no);
    EXPECT_EQ(threadWindowOfClass(L"#32770"), nullptr);
    EXPECT_EQ(recorder_.count(WindowMessageKind::destroy), 1);
    EXPECT_EQ(recorder_.unwound, 0) << "nothing was closed from inside";
}

TEST_F(Win32EditorWindow, MenuAndMessageBoxAnswerKeys) {
    const platform::MenuItem items[] = {{701, "One"}, {0, "", false, true}, {702, "Two"}};
    std::optional<int> chosen;
    pressIntoModal([&](EditorWindow& w) { chosen = w.popupMenu(10, 10, items); },
                   [] { return threadWindowOfClass(L"#32768") != nullptr; },
                   [&] {
                       // Down to the first item, over the separator to the second, then Return.
                       for (UINT key : {UINT{VK_DOWN}, UINT{VK_DOWN}, UINT{VK_RETURN}}) postKey(child(), key);
                   });
    EXPECT_EQ(chosen, std::optional<int>(702));

    struct BoxCase {
        platform::MessageBoxButtons buttons;
        UINT key;
        platform::MessageBoxAnswer expected;
    };
    // Covers Escape in a box without Cancel, which answers `no`, a letter key for each kind of
    // box, and Return, which takes the default button, Yes.
    const BoxCase boxes[] = {
        {platform::MessageBoxButtons::yesNo, VK_ESCAPE, platform::MessageBoxAnswer::no},
        {platform::MessageBoxButtons::yesNo, 'Y', platform::MessageBoxAnswer::yes},
        {platform::MessageBoxButtons::yesNoCancel, 'C', platform::MessageBoxAnswer::cancel},
        {platform::MessageBoxButtons::yesNoCancel, VK_RETURN, platform::MessageBoxAnswer::yes},
    };
    for (const BoxCase& box : boxes) {
        SCOPED_TRACE(box.key);
        std::optional<platform::MessageBoxAnswer> answer;
        // The key goes to the control that has the focus, as a typed key would, or to the box
        // itself while nothing has it.
        pressIntoModal([&](EditorWindow& w) { answer = platform::showMessageBox(w, "Title", "Text", box.buttons); },
                       [] { return threadWindowOfClass(L"#32770") != nullptr; },
                       [&] { postKey(GetFocus() != nullptr ? GetFocus() : threadWindowOfClass(L"#32770"), box.key); });
        EXPECT_EQ(answer, box.expected);
    }
    EXPECT_EQ(recorder_.unwound, 0);
}

TEST_F(Win32EditorWindow, WaitingEndsWhenAnotherThreadFinishesAndWakesTheLoop) {
    std::atomic<bool> finished{false};
    bool returned = false;
    // The host's timer does nothing here, so the worker alone has to end the wait.
    pressIntoModal(
        [&](EditorWindow& w) {
            std::thread worker([&] {
                // Stored before the wake, because the woken loop looks at the condition again. In
                // the other order it could still find false and go back to waiting with no further
                // wake to come.
                finished.store(true);
                w.wake();
            });
            returned = platform::waitInEditorLoop(w, [&] { return finished.load(); });
            // The worker uses `w` and `finished` by reference, and destroying a thread that was
            // not joined ends the process.
            worker.join();
        },
        [] { return true; }, [] {});
    EXPECT_TRUE(returned);
}

TEST_F(Win32EditorWindow, TheClipboardHoldsTheTextAsUnicodeAndAs8BitText) {
    // Holds UTF-8 sequences of two, three and four bytes; the last needs a surrogate pair in
    // UTF-16. The literal is split before the `e`, which would otherwise be read as another digit
    // of the hex escape.
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x8E\xB5 ###";
    ASSERT_TRUE(platform::copyTextToClipboard(*window_, text));
    EXPECT_EQ(clipboardText(), text);
    const std::string narrow = clipboardNarrowText();
    // Only the ASCII ends are compared, because what the characters between them become depends on
    // the system's code page.
    EXPECT_EQ(narrow.substr(0, 2), "Gr");
    EXPECT_EQ(narrow.substr(narrow.size() - 3), "###");
    window_.reset();
    EXPECT_EQ(clipboardText(), text) << "the text outlives the editor";
}

}  // namespace

}  // namespace windows_gui_test
