// The editor window embedded in a real X window under Xvfb, driven with real input (XTest).

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <dirent.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/x11_editor_window.h"
#include "platform/linux/x11_keymap.h"
#include "platform/vector_canvas.h"
#include "platform/window.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"

namespace {

using platform::EditorWindow;
using platform::MenuItem;
using platform::VectorCanvas;
using platform::WindowMessage;
using Kind = platform::WindowMessageKind;

constexpr int kWidth = 1180;
constexpr int kHeight = 740;
constexpr int kParentX = 100;  // the test's top-level sits here on the screen, so drags can leave it
constexpr int kParentY = 100;
using testing_support::kPatience;
using testing_support::waitUntil;

// Xlib ignores the returned value. Its default handler would end the process on the first protocol
// error.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The count includes the "." and ".." entries and the descriptor that opendir itself holds. That
// offset is the same on each call, so compare two counts and do not read one as an absolute
// number.
size_t openDescriptors() {
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

// Linux lists one entry per thread here; "." and ".." are counted too, so this number also serves
// for comparison alone.
size_t threadsOfProcess() {
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

std::string describe(const std::vector<WindowMessage>& messages) {
    std::string text;
    for (const WindowMessage& m : messages) {
        text += "{kind " + std::to_string(static_cast<int>(m.kind)) + " key " + std::to_string(m.key) + " ch " +
                std::to_string(static_cast<uint32_t>(m.ch)) + "} ";
    }
    return text;
}

// Separates what the pointer and keyboard cause from timer, paint and other messages, which arrive
// at times a test cannot predict and would spoil an exact comparison of sequences.
bool isInput(Kind kind) {
    switch (kind) {
        case Kind::mouseDown:
        case Kind::mouseMove:
        case Kind::mouseUp:
        case Kind::doubleClick:
        case Kind::rightDown:
        case Kind::wheel:
        case Kind::keyDown:
        case Kind::keyUp:
        case Kind::character:
            return true;
        default:
            return false;
    }
}

/// The editor's side: records every message, paints a solid colour, and does what a test asks
/// from inside the messages.
class Recorder final : public platform::EditorWindowEvents {
public:
    // Called by the editor while the test's thread waits or asks for results. The order matters: a
    // paint is drawn before it is recorded, and a press is recorded before its requested action
    // runs. A test that has seen the press in the list must therefore still wait for the action's
    // effect.
    void handle(EditorWindow& window, const WindowMessage& message, VectorCanvas* canvas) override {
        if (message.kind == Kind::paint && canvas != nullptr) {
            const uint32_t rgb = paintRgb.load();
            canvas->clear(platform::colour255((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            // presentRects() returns a copy, so the mutex is free again while the window is
            // called.
            for (const std::array<int, 4>& r : presentRects()) window.limitPresent(r[0], r[1], r[2], r[3]);
        }
        // exchange(false) takes the request, so one request leads to one invalidation. The kind is
        // tested first, so that other messages do not use the request up.
        if (message.kind == Kind::timer && invalidateOnTick.exchange(false)) {
            window.invalidate();
        }
        {
            // The lock ends with this block, before the actions below. popupMenu() does not return
            // until the menu closes, and timer messages keep arriving here meanwhile; with the
            // mutex still held, recording them would block.
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        changed_.notify_all();
        if (message.kind == Kind::rightDown && hideOnRightPress.exchange(false)) {
            window.hideHostFrame();
        }
        if (message.kind == Kind::mouseDown && popupOnPress.exchange(false)) {
            std::vector<MenuItem> items = {{701, "Plate", false, false},
                                           {0, "", false, true},
                                           {702, "Chamber", true, false},
                                           {703, "Hall", false, false}};
            const std::optional<int> chosen = window.popupMenu(214, 36, items);
            // popupDone_ is set even when nothing was chosen, since an empty popupResult_ alone
            // could not tell a dismissed menu from one still open.
            std::lock_guard lock(mutex_);
            popupResult_ = chosen;
            popupDone_ = true;
        }
    }

    // Returns a copy, so a test can walk through the list while the editor goes on recording.
    std::vector<WindowMessage> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    std::vector<WindowMessage> inputMessages() {
        std::vector<WindowMessage> input;
        for (const WindowMessage& m : messages()) {
            if (isInput(m.kind)) {
                input.push_back(m);
            }
        }
        return input;
    }

    size_t count(Kind kind) {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const WindowMessage& m : messages_) {
            n += m.kind == kind ? 1 : 0;
        }
        return n;
    }

    // Drops the messages alone. popupDone_ and popupResult_ stay, so after a first menu
    // popupOutcome() keeps reporting that result until another menu ends.
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

    /// Waits until the recorded messages satisfy the condition.
    bool waitFor(const std::function<bool(const std::vector<WindowMessage>&)>& condition) {
        // The condition runs with the mutex held, at the start and after each wake-up, so it must
        // work on the list it is given. Calling count() or messages() from it would lock the same
        // mutex twice. On a timeout the result is the condition's last value.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return condition(messages_); });
    }

    bool waitForCount(Kind kind, size_t atLeast) {
        return waitFor([&](const std::vector<WindowMessage>& all) {
            size_t n = 0;
            for (const WindowMessage& m : all) {
                n += m.kind == kind ? 1 : 0;
            }
            return n >= atLeast;
        });
    }

    /// The rectangles (left, top, right, bottom) each paint names to limitPresent; none: no call.
    void setPresentRects(std::vector<std::array<int, 4>> rects) {
        std::lock_guard lock(mutex_);
        presentRects_ = std::move(rects);
    }
    std::vector<std::array<int, 4>> presentRects() {
        std::lock_guard lock(mutex_);
        return presentRects_;
    }

    // The outer optional is empty until a menu has ended; the inner one holds the chosen id or
    // nothing if the menu was dismissed. Choosing item 703 gives an outer value that holds 703,
    // Escape an outer value that holds nothing.
    std::optional<std::optional<int>> popupOutcome() {
        std::lock_guard lock(mutex_);
        return popupDone_ ? std::optional<std::optional<int>>(popupResult_) : std::nullopt;
    }

    // These requests are written by the test and read inside handle(), hence atomics. Set them
    // before the input or invalidation that should use them.
    std::atomic<uint32_t> paintRgb{0x102030};
    std::atomic<bool> invalidateOnTick{false};
    std::atomic<bool> popupOnPress{false};
    std::atomic<bool> hideOnRightPress{false};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<WindowMessage> messages_;
    std::vector<std::array<int, 4>> presentRects_;
    bool popupDone_ = false;
    std::optional<int> popupResult_;
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One server serves all tests of a suite. PopupMenuTest inherits this function and runs it
        // again for its own suite, which is why the tear-down sets the pointer back to null.
        server_ = new test_support::XvfbDisplay();
        // Errors of the test's own connection (probing destroyed windows) must not end the test;
        // set before any editor window so the window's handler passes them here.
        XSetErrorHandler(ignoreXErrors);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_->available()) {
            // Leaves SetUp at once with display_ still null. TearDown runs all the same and tests
            // for that.
            GTEST_SKIP() << server_->skipReason();
        }
        // The test's own connection, separate from the editor's. What the editor does shows here
        // once the server has handled it, so many checks have to poll.
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        parent_ = makeTopLevel();
    }

    void TearDown() override {
        // The editor window goes first, while its parent still exists.
        window_.reset();
        if (display_ != nullptr) {
            XDestroyWindow(display_, parent_);
            XCloseDisplay(display_);
        }
    }

    Window makeTopLevel() {
        const int screen = DefaultScreen(display_);
        Window w = XCreateSimpleWindow(display_, RootWindow(display_, screen), kParentX, kParentY, kWidth, kHeight, 0,
                                       BlackPixel(display_, screen), BlackPixel(display_, screen));
        // Selected before the window is mapped; otherwise MapNotify might not be sent to this
        // client and the loop below would wait for ever.
        XSelectInput(display_, w, StructureNotifyMask);
        XMapWindow(display_, w);
        XEvent event;
        do {
            // XNextEvent also sends the buffered requests, so the map request needs no flush of
            // its own. Other events are dropped until the window is really on the screen and can
            // take input.
            XNextEvent(display_, &event);
        } while (event.type != MapNotify);
        return w;
    }

    void openWindow() {
        window_ = EditorWindow::open(parent_, kWidth, kHeight, recorder_);
        // A fatal failure in a helper returns from the helper alone, so callers wrap openWindow()
        // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(window_, nullptr);
    }

    std::vector<Window> childrenOf(Window w) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> out;
        // For a window that no longer exists the query fails and the list stays empty. On success
        // the array belongs to the caller and has to be freed.
        if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
            out.assign(children, children + count);
            XFree(children);
        }
        return out;
    }

    bool hasTestExtension() {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        return XTestQueryExtension(display_, &event, &error, &major, &minor);
    }

    // Real input: pointer positions are editor-window pixels.
    void movePointer(int x, int y) {
        // The editor fills its parent from (0, 0), so adding the parent's position gives screen
        // coordinates: (100, 200) becomes (200, 300), and x -40 is still on the screen at 60.
        XTestFakeMotionEvent(display_, DefaultScreen(display_), kParentX + x, kParentY + y, CurrentTime);
        // XSync returns when the server has processed the request, which keeps the inputs in
        // order. The editor may not have read the event yet, so tests wait on the recorder as
        // well.
        XSync(display_, False);
    }
    void button(unsigned int which, bool press) {
        XTestFakeButtonEvent(display_, which, press ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void click(unsigned int which) {
        button(which, true);
        button(which, false);
    }
    /// Left clicks at one point, sent as one batch: the server stamps them together, within the
    /// double-click interval however loaded the machine is.
    void clicksInOneBatch(int x, int y, int count) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), kParentX + x, kParentY + y, CurrentTime);
        for (int i = 0; i < count; ++i) {
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        }
        XSync(display_, False);
    }
    void key(KeySym keysym, bool press) {
        // A key symbol is turned into a physical key and its shift level is lost: XK_a types "A"
        // while Shift is held down.
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), press ? True : False, CurrentTime);
        XSync(display_, False);
    }
    void tap(KeySym keysym) {
        key(keysym, true);
        key(keysym, false);
    }

    uint32_t windowPixel(int x, int y) {
        // Reads what the server shows, not the editor's own buffer, so it proves that a frame was
        // presented. window_ must be open.
        XImage* image = XGetImage(display_, window_->nativeWindowId(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            // Cannot be taken for a colour, because real pixels are masked to 24 bits.
            return 0xFFFFFFFF;
        }
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    bool waitForPixel(int x, int y, uint32_t rgb) {
        return waitUntil([&] { return windowPixel(x, y) == rgb; });
    }

    // The override-redirect window a popup menu maps on the root, or 0.
    Window findPopup() {
        // The test's own top-levels are children of the root too, but they are not
        // override-redirect, which tells the menu apart from them.
        for (Window w : childrenOf(DefaultRootWindow(display_))) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, w, &attributes) && attributes.override_redirect &&
                attributes.map_state == IsViewable) {
                return w;
            }
        }
        return 0;
    }

    Window waitForPopup() {
        Window popup = 0;
        // Keeps the last value found, so the result is 0 when the time runs out.
        waitUntil([&] { return (popup = findPopup()) != 0; });
        return popup;
    }

    std::optional<std::optional<int>> waitForPopupOutcome() {
        std::optional<std::optional<int>> outcome;
        waitUntil([&] { return (outcome = recorder_.popupOutcome()).has_value(); });
        return outcome;
    }

    static test_support::XvfbDisplay* server_;
    Display* display_ = nullptr;
    Window parent_ = 0;
    // Declared before window_ and so destroyed after it; the window sends its messages to this
    // object until it is closed.
    Recorder recorder_;
    std::unique_ptr<EditorWindow> window_;
};

test_support::XvfbDisplay* WindowTest::server_ = nullptr;

TEST_F(WindowTest, OpensAMappedRoundedChildOfItsParentAndCloseRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const Window child = window_->nativeWindowId();
    ASSERT_NE(child, 0u);
    const std::vector<Window> children = childrenOf(parent_);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], child);

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, child, &attributes));
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.map_state, IsViewable);

    // The corners are cut away by the window's shape; the edges between them are not.
    int count = 0;
    int ordering = 0;
    XRectangle* shape = XShapeGetRectangles(display_, child, ShapeBounding, &count, &ordering);
    // The shape is a list of rectangles, and a point is inside the window if one of them holds it,
    // right and bottom edges excluded. If no list came back, count is 0 and no point is covered.
    auto covered = [&](int x, int y) {
        for (int i = 0; i < count; ++i) {
            if (x >= shape[i].x && x < shape[i].x + shape[i].width && y >= shape[i].y &&
                y < shape[i].y + shape[i].height) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(covered(0, 0));
    EXPECT_FALSE(covered(kWidth - 1, kHeight - 1));
    // Six pixels along the edge the window has to be whole again, which bounds the size of the cut
    // corner from above.
    EXPECT_TRUE(covered(6, 0));
    EXPECT_TRUE(covered(0, 6));
    EXPECT_TRUE(covered(kWidth / 2, kHeight / 2));
    if (shape != nullptr) {
        XFree(shape);
    }

    // close() has to finish its work before it returns: the checks that follow read the window
    // tree and the messages at once, without waiting.
    window_->close();
    EXPECT_TRUE(childrenOf(parent_).empty());
    const std::vector<WindowMessage> messages = recorder_.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().kind, Kind::destroy) << "destroy is the last message";
    EXPECT_EQ(recorder_.count(Kind::destroy), 1u);
    window_->close();  // a second close does nothing
}

TEST_F(WindowTest, OpenFailsCleanlyWithoutAParentOrADisplay) {
    const size_t threads = threadsOfProcess();
    Window gone = makeTopLevel();
    XDestroyWindow(display_, gone);
    // The editor opens a connection of its own, so the destruction must have reached the server
    // before open() looks at the id.
    XSync(display_, False);
    EXPECT_EQ(EditorWindow::open(gone, kWidth, kHeight, recorder_), nullptr);
    EXPECT_EQ(EditorWindow::open(0, kWidth, kHeight, recorder_), nullptr);
    EXPECT_EQ(EditorWindow::open(parent_, 0, kHeight, recorder_), nullptr);

    const std::string saved = std::getenv("DISPLAY");
    // A display number at which no server is expected, so connecting fails while the parent id is
    // still good. The variable is put back before the last openWindow(), which needs it.
    setenv("DISPLAY", ":4095", 1);
    EXPECT_EQ(EditorWindow::open(parent_, kWidth, kHeight, recorder_), nullptr);
    setenv("DISPLAY", saved.c_str(), 1);

    // Compared without waiting, so a failed open() has to have ended its thread by the time it
    // returns null.
    EXPECT_EQ(threadsOfProcess(), threads) << "no editor thread left behind";
    EXPECT_TRUE(recorder_.messages().empty());
    ASSERT_NO_FATAL_FAILURE(openWindow());  // and a good parent still works
}

TEST_F(WindowTest, TicksArriveAndPaintsFollowInvalidation) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(recorder_.waitForCount(Kind::paint, 1)) << "the first frame is painted unasked";
    ASSERT_TRUE(waitForPixel(600, 400, 0x102030)) << "and presented";

    // Ten ticks give late first paints time to arrive before the paint count is taken; the five
    // ticks after it then have to pass without a new one.
    ASSERT_TRUE(recorder_.waitForCount(Kind::timer, 10));
    const size_t paints = recorder_.count(Kind::paint);
    const size_t ticks = recorder_.count(Kind::timer);
    ASSERT_TRUE(recorder_.waitForCount(Kind::timer, ticks + 5));
    EXPECT_EQ(recorder_.count(Kind::paint), paints) << "no paint without invalidation";

    // The colour is set before the request. The other way round, the tick could paint the old
    // colour and use up the single invalidation.
    recorder_.paintRgb = 0xC08040;
    recorder_.invalidateOnTick = true;
    ASSERT_TRUE(recorder_.waitForCount(Kind::paint, paints + 1));
    EXPECT_TRUE(waitForPixel(600, 400, 0xC08040));
    EXPECT_TRUE(waitForPixel(kWidth - 1, kHeight / 2, 0xC08040)) << "the whole window is presented";

    // An invalidation from another thread is picked up too.
    recorder_.paintRgb = 0x00FF00;
    window_->invalidate();
    EXPECT_TRUE(waitForPixel(10, 10, 0x00FF00));
}

TEST_F(WindowTest, APaintThatNamesTheRectanglesItChangedPutsOnlyThoseOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(waitForPixel(600, 400, 0x102030));
    // Right and bottom are excluded: (999, 699) is the last pixel of the third rectangle, and (60,
    // 40) the first beyond the first one. The empty rectangle in the middle must neither add to
    // the area nor stand for the whole window.
    recorder_.setPresentRects({{10, 10, 60, 40}, {0, 0, 0, 0}, {900, 600, 1000, 700}});
    recorder_.paintRgb = 0xC08040;
    window_->invalidate();
    EXPECT_TRUE(waitForPixel(20, 20, 0xC08040));
    EXPECT_TRUE(waitForPixel(999, 699, 0xC08040));
    // Read without polling, since the two waits above have shown that the new frame is already on
    // the screen.
    EXPECT_EQ(windowPixel(600, 400), 0x102030u) << "outside them the last frame stays on the screen";
    EXPECT_EQ(windowPixel(60, 40), 0x102030u) << "right and bottom edges excluded";
    EXPECT_EQ(windowPixel(1000, 650), 0x102030u);
}

TEST_F(WindowTest, PointerInputArrivesAsMessagesWithWindowCoordinates) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    movePointer(100, 200);
    ASSERT_TRUE(recorder_.waitForCount(Kind::mouseMove, 1));
    button(1, true);
    // While a button is down, X keeps sending the motion to the window where it was pressed, with
    // coordinates relative to that window, hence a negative x.
    movePointer(-40, 250);  // a drag leaving the window keeps reporting
    button(1, false);
    movePointer(300, 310);
    // X reports the wheel as buttons 4 and 5, up and down. One click of either must give one
    // message of 120 or -120 and nothing for its release.
    click(4);
    click(5);
    click(3);
    // The right press is the last message expected, so once it is there the list is complete and
    // can be compared by its exact length.
    ASSERT_TRUE(recorder_.waitForCount(Kind::rightDown, 1));

    struct Expected {
        Kind kind;
        int x, y, button, wheelDelta;
    };
    const Expected expected[] = {
        {Kind::mouseMove, 100, 200, 0, 0}, {Kind::mouseDown, 100, 200, 1, 0}, {Kind::mouseMove, -40, 250, 0, 0},
        {Kind::mouseUp, -40, 250, 1, 0},   {Kind::mouseMove, 300, 310, 0, 0}, {Kind::wheel, 300, 310, 0, 120},
        {Kind::wheel, 300, 310, 0, -120},  {Kind::rightDown, 300, 310, 3, 0},
    };
    const std::vector<WindowMessage> got = recorder_.inputMessages();
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << "message " << i;
        EXPECT_EQ(got[i].x, expected[i].x) << "message " << i;
        EXPECT_EQ(got[i].y, expected[i].y) << "message " << i;
        EXPECT_EQ(got[i].button, expected[i].button) << "message " << i;
        EXPECT_EQ(got[i].wheelDelta, expected[i].wheelDelta) << "message " << i;
        EXPECT_FALSE(got[i].shift) << "message " << i;
    }
}

TEST_F(WindowTest, SecondClickInPlaceIsADoubleClickAndTheThirdAPressAgain) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    clicksInOneBatch(500, 500, 3);
    movePointer(520, 500);  // too far from the last press
    click(1);
    // Four clicks end in four releases, and the one after a double-click counts too. Waiting for
    // the last makes sure that no press is still missing.
    ASSERT_TRUE(recorder_.waitFor([](const std::vector<WindowMessage>& all) {
        size_t ups = 0;
        for (const WindowMessage& m : all) {
            ups += m.kind == Kind::mouseUp ? 1 : 0;
        }
        return ups >= 4;
    }));
    std::vector<Kind> presses;
    for (const WindowMessage& m : recorder_.inputMessages()) {
        if (m.kind == Kind::mouseDown || m.kind == Kind::doubleClick) {
            presses.push_back(m.kind);
        }
    }
    EXPECT_EQ(presses, (std::vector<Kind>{Kind::mouseDown, Kind::doubleClick, Kind::mouseDown, Kind::mouseDown}));
}

// One tracker takes the presses in order, so each row depends on those before it. After the
// double-click at 1500 the press at 1600 starts a new pair although it comes just 100 ms later;
// 2101 is then 501 ms after it and too late. Across the wrap, 0x10 - 0xFFFFFF00 is 0x110 in 32
// bits, or 272 ms. Time can be a 64-bit type, so the difference has to be taken in 32 bits.
TEST(DoubleClickTrackerTest, NeedsTheSameSpotWithinHalfASecond) {
    struct Press {
        Time time;
        int x, y;
        bool isDouble;
    };
    const Press presses[] = {
        {1000, 10, 10, false}, {1500, 14, 6, true},    // 500 ms and 4 pixels: still a double-click
        {1600, 14, 6, false},  {2101, 14, 6, false},   // 501 ms
        {2200, 19, 6, false},                          // 5 pixels away
        {0xFFFFFF00u, 0, 0, false}, {0x00000010u, 0, 0, true},  // across the time stamp's wrap
    };
    platform::linux_impl::DoubleClickTracker tracker;
    for (const Press& p : presses) {
        EXPECT_EQ(tracker.press(p.time, p.x, p.y), p.isDouble) << "press at " << p.time;
    }
}

TEST_F(WindowTest, KeysArriveAsVirtualKeysAndCharactersWithShiftState) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    movePointer(50, 50);
    click(1);  // gives the window the keyboard focus
    // The click's last message has to be in before clear(), or it would turn up among the key
    // messages.
    ASSERT_TRUE(recorder_.waitForCount(Kind::mouseUp, 1));
    recorder_.clear();

    tap(XK_a);
    key(XK_Shift_L, true);
    tap(XK_a);
    key(XK_Shift_L, false);
    tap(XK_5);
    tap(XK_minus);
    tap(XK_period);
    tap(XK_Return);
    tap(XK_BackSpace);
    tap(XK_Escape);
    tap(XK_Delete);
    tap(XK_F5);
    tap(XK_Left);
    // 0x25 is the virtual key of the left arrow, the last key tapped, so its release closes the
    // sequence.
    ASSERT_TRUE(recorder_.waitFor([](const std::vector<WindowMessage>& all) {
        for (const WindowMessage& m : all) {
            if (m.kind == Kind::keyUp && m.key == 0x25) {
                return true;
            }
        }
        return false;
    })) << describe(recorder_.inputMessages());

    struct Expected {
        Kind kind;
        int key;
        char32_t ch;
        bool shift;
    };
    // A key that types something gives three messages: down, character, up. Delete, F5 and the
    // arrow give no character, while Return, Backspace and Escape give their control codes. X
    // reports the modifiers as they were before the event, so Shift's own press shows shift as
    // false and its release as true.
    const Expected expected[] = {
        {Kind::keyDown, 0x41, 0, false},   {Kind::character, 0, U'a', false}, {Kind::keyUp, 0x41, 0, false},
        {Kind::keyDown, 0x10, 0, false},   // the state is the one before the event
        {Kind::keyDown, 0x41, 0, true},    {Kind::character, 0, U'A', true},  {Kind::keyUp, 0x41, 0, true},
        {Kind::keyUp, 0x10, 0, true},      {Kind::keyDown, 0x35, 0, false},   {Kind::character, 0, U'5', false},
        {Kind::keyUp, 0x35, 0, false},     {Kind::keyDown, 0xBD, 0, false},   {Kind::character, 0, U'-', false},
        {Kind::keyUp, 0xBD, 0, false},     {Kind::keyDown, 0xBE, 0, false},   {Kind::character, 0, U'.', false},
        {Kind::keyUp, 0xBE, 0, false},     {Kind::keyDown, 0x0D, 0, false},   {Kind::character, 0, U'\r', false},
        {Kind::keyUp, 0x0D, 0, false},     {Kind::keyDown, 0x08, 0, false},   {Kind::character, 0, U'\b', false},
        {Kind::keyUp, 0x08, 0, false},     {Kind::keyDown, 0x1B, 0, false},   {Kind::character, 0, 0x1B, false},
        {Kind::keyUp, 0x1B, 0, false},     {Kind::keyDown, 0x2E, 0, false},   {Kind::keyUp, 0x2E, 0, false},
        {Kind::keyDown, 0x74, 0, false},   {Kind::keyUp, 0x74, 0, false},     {Kind::keyDown, 0x25, 0, false},
        {Kind::keyUp, 0x25, 0, false},
    };
    const std::vector<WindowMessage> got = recorder_.inputMessages();
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << "message " << i;
        EXPECT_EQ(got[i].key, expected[i].key) << "message " << i;
        EXPECT_EQ(got[i].ch, expected[i].ch) << "message " << i;
        EXPECT_EQ(got[i].shift, expected[i].shift) << "message " << i;
    }
}

TEST(VirtualKeyTest, KeySymbolsMapToWindowsVirtualKeys) {
    struct Case {
        KeySym unshifted;
        KeySym numLockLevel;
        bool numLock;
        int virtualKey;
    };
    // Keypad digits depend on Num Lock: the key with XK_KP_End and XK_KP_1 is 0x61 with it and
    // 0x23, the End key, without. Other keys go by their unshifted symbol, so "=" and "+" share
    // 0xBB. Symbols with no virtual key give 0.
    const Case cases[] = {
        {XK_a, XK_A, false, 0x41},         {XK_z, XK_Z, false, 0x5A},
        {XK_0, XK_parenright, false, 0x30}, {XK_9, XK_parenleft, false, 0x39},
        {XK_KP_End, XK_KP_1, true, 0x61},  {XK_KP_End, XK_KP_1, false, 0x23},
        {XK_KP_Insert, XK_KP_0, true, 0x60}, {XK_KP_Delete, XK_KP_Decimal, true, 0x6E},
        {XK_KP_Delete, XK_KP_Decimal, false, 0x2E}, {XK_KP_Subtract, XK_KP_Subtract, false, 0x6D},
        {XK_KP_Add, XK_KP_Add, true, 0x6B}, {XK_KP_Multiply, XK_KP_Multiply, false, 0x6A},
        {XK_KP_Divide, XK_KP_Divide, false, 0x6F}, {XK_KP_Enter, XK_KP_Enter, false, 0x0D},
        {XK_F1, XK_F1, false, 0x70},       {XK_F12, XK_F12, false, 0x7B},
        {XK_Prior, XK_Prior, false, 0x21}, {XK_Next, XK_Next, false, 0x22},
        {XK_Home, XK_Home, false, 0x24},   {XK_Down, XK_Down, false, 0x28},
        {XK_Tab, XK_ISO_Left_Tab, false, 0x09}, {XK_space, XK_space, false, 0x20},
        {XK_Shift_R, XK_Shift_R, false, 0x10}, {XK_equal, XK_plus, false, 0xBB},
        {XK_comma, XK_less, false, 0xBC},  {XK_minus, XK_underscore, false, 0xBD},
        {XK_period, XK_greater, false, 0xBE}, {XK_Delete, XK_Delete, false, 0x2E},
        {XK_dead_acute, XK_dead_acute, false, 0}, {NoSymbol, NoSymbol, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::linux_impl::virtualKeyFor(c.unshifted, c.numLockLevel, c.numLock), c.virtualKey)
            << XKeysymToString(c.unshifted);
    }
}

TEST_F(WindowTest, HidingTheHostFrameUnmapsTheTopLevel) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    recorder_.hideOnRightPress = true;
    movePointer(1140, 20);
    click(3);
    ASSERT_TRUE(recorder_.waitForCount(Kind::rightDown, 1));
    XWindowAttributes attributes{};
    // Polled, because the recorder stores the press before it calls hideHostFrame().
    waitUntil([&] { return XGetWindowAttributes(display_, parent_, &attributes) && attributes.map_state == IsUnmapped; });
    EXPECT_EQ(attributes.map_state, IsUnmapped);
}

TEST_F(WindowTest, BackBufferReachesTheWindowWithAndWithoutSharedMemory) {
    platform::linux_impl::X11ErrorSink errors;
    // From here on, errors on the test's connection are counted in the sink, which the check at
    // the end relies on. The registration points at a local object and has to be removed before
    // that object goes.
    platform::linux_impl::registerX11Connection(display_, &errors);
    XVisualInfo info{};
    ASSERT_TRUE(XMatchVisualInfo(display_, DefaultScreen(display_), 24, TrueColor, &info));
    for (const bool allowShared : {true, false}) {
        XSetWindowAttributes attributes{};
        // X refuses to create a window whose visual differs from its parent's unless it gets a
        // colormap for that visual and a border pixel of its own.
        attributes.colormap = XCreateColormap(display_, DefaultRootWindow(display_), info.visual, AllocNone);
        attributes.border_pixel = 0;
        const Window target = XCreateWindow(display_, parent_, 0, 0, 64, 32, 0, info.depth, InputOutput, info.visual,
                                            CWColormap | CWBorderPixel, &attributes);
        XMapWindow(display_, target);
        GC gc = XCreateGC(display_, target, 0, nullptr);
        {
            // The inner block ends the canvas first and then the presenter whose surface it draws
            // on, both before the window and the graphics context are freed.
            platform::linux_impl::X11Presenter presenter;
            ASSERT_TRUE(presenter.create(display_, info.visual, info.depth, 64, 32, errors, allowShared));
            EXPECT_EQ(presenter.sharedMemory(), allowShared) << "Xvfb offers MIT-SHM to local clients";
            platform::linux_impl::CairoCanvas canvas(presenter.surface(), nullptr);
            canvas.clear(platform::colour255(0x12, 0x34, 0x56));
            // A second colour in the right half shows that position and row length are right too;
            // a single colour would look the same if rows were shifted.
            canvas.fillRect({32, 0, 64, 32}, platform::colour255(0xFE, 0xDC, 0xBA));
            presenter.present(target, gc);
            // Sent on the connection that presented the image, so the server handles it after the
            // drawing and no polling is needed.
            XImage* image = XGetImage(display_, target, 0, 0, 64, 32, AllPlanes, ZPixmap);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(XGetPixel(image, 5, 5) & 0xFFFFFF, 0x123456u) << "shared " << allowShared;
            EXPECT_EQ(XGetPixel(image, 40, 20) & 0xFFFFFF, 0xFEDCBAu) << "shared " << allowShared;
            XDestroyImage(image);
        }
        XFreeGC(display_, gc);
        XDestroyWindow(display_, target);
        XFreeColormap(display_, attributes.colormap);
    }
    EXPECT_EQ(errors.count, 0);
    platform::linux_impl::unregisterX11Connection(display_);
}

TEST_F(WindowTest, SurvivesTheHostDestroyingItsContainerFirst) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(recorder_.waitForCount(Kind::paint, 1));
    // The server destroys the children along with the parent, so the editor loses its window
    // without having closed it.
    XDestroyWindow(display_, parent_);
    XSync(display_, False);
    ASSERT_TRUE(recorder_.waitForCount(Kind::destroy, 1));
    // Painting and focusing a window that is gone must not hurt.
    window_->invalidate();
    recorder_.invalidateOnTick = true;
    const size_t ticks = recorder_.count(Kind::timer);
    // Absence can only be shown over time: several timer periods in which no tick may arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder_.count(Kind::timer), ticks) << "no ticks for a destroyed window";
    window_->close();
    // The destroy message came when the host removed the parent; close() must not send it a second
    // time.
    EXPECT_EQ(recorder_.count(Kind::destroy), 1u);
    window_.reset();

    // Replaces the destroyed id, so that TearDown destroys a window that exists.
    parent_ = makeTopLevel();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // The recorder still holds the first window's paint, so the second one belongs to the new
    // window.
    EXPECT_TRUE(recorder_.waitForCount(Kind::paint, 2)) << "a new window after that works";
}

TEST_F(WindowTest, OpenCloseCyclesLeaveNoDescriptorsOrThreads) {
    // One full cycle before counting lets the libraries start what they keep for the life of the
    // process, so that it is part of the baseline.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    window_->close();
    window_.reset();
    const size_t descriptors = openDescriptors();
    const size_t threads = threadsOfProcess();
    for (int i = 0; i < 100; ++i) {
        ASSERT_NO_FATAL_FAILURE(openWindow());
        if (i % 10 == 0) {
            // Every tenth window has to paint before it is closed: i = 0 asks for 1 paint, i = 90
            // for 10. The others are closed straight away, possibly while they are still starting.
            ASSERT_TRUE(recorder_.waitForCount(Kind::paint, static_cast<size_t>(i / 10 + 1)));
        }
        // No close() first, so the destructor has to release everything by itself.
        window_.reset();
    }
    // Pango and GLib start a worker or a descriptor of their own once in a while; a leak per
    // window would show as a hundred.
    EXPECT_LE(openDescriptors(), descriptors + 2);
    EXPECT_LE(threadsOfProcess(), threads + 2);
    EXPECT_TRUE(childrenOf(parent_).empty());
}

class PopupMenuTest : public WindowTest {
protected:
    // Presses the model selector of the recorder's editor, which opens the menu, and waits for it.
    Window openMenu() {
        // Set before the press, which takes the request. The release is sent after the menu has
        // appeared, so that it arrives while the menu is open.
        recorder_.popupOnPress = true;
        movePointer(220, 20);
        button(1, true);
        Window menu = waitForPopup();
        button(1, false);  // the release of the opening press chooses nothing
        return menu;
    }
};

TEST_F(PopupMenuTest, ClickOnAnItemReturnsItsId) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const Window menu = openMenu();
    ASSERT_NE(menu, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, menu, &attributes));
    EXPECT_EQ(attributes.x, kParentX + 214) << "placed at the window point on the screen";
    EXPECT_EQ(attributes.y, kParentY + 36);
    const size_t ticks = recorder_.count(Kind::timer);
    // popupMenu() has not returned to handle() yet, so further ticks show that it goes on
    // processing messages while it waits.
    ASSERT_TRUE(recorder_.waitForCount(Kind::timer, ticks + 3)) << "frames go on under the menu";
    EXPECT_FALSE(recorder_.popupOutcome().has_value());

    // Items: 4 px padding, "Plate" 24 px, a 9 px separator, "Chamber", "Hall".
    movePointer(214 + 40, 36 + 4 + 24 + 9 + 24 + 12);
    click(1);
    // The pointer was at y 36 + 4 + 24 + 9 + 24 + 12 = 109. "Hall" takes the 24 pixels from 97 to
    // 121, so the click hit its middle; with another item height or padding it would choose a
    // different row.
    const auto outcome = waitForPopupOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, std::optional<int>(703));
    EXPECT_EQ(findPopup(), 0u) << "the menu window is gone";
}

TEST_F(PopupMenuTest, EscapeOrAClickOutsideDismissesIt) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NE(openMenu(), 0u);
    tap(XK_Escape);
    auto outcome = waitForPopupOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->has_value());

    // Also needed for the count below, which may hold the press that opens the second menu and no
    // other.
    recorder_.clear();
    ASSERT_NE(openMenu(), 0u);
    movePointer(900, 600);
    click(1);
    // Watches the menu window, because popupOutcome() still holds the first menu's result and
    // would answer at once.
    EXPECT_TRUE(waitUntil([&] { return findPopup() == 0; }));
    EXPECT_EQ(recorder_.count(Kind::mouseDown), 1u) << "the dismissing click reaches no control";
}

TEST_F(PopupMenuTest, KeysChooseAndCloseEndsAnOpenMenu) {
    if (!hasTestExtension()) {
        GTEST_SKIP() << "the X server has no XTEST extension";
    }
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NE(openMenu(), 0u);
    // The first Down selects "Plate"; the second passes over the separator to "Chamber", which has
    // id 702.
    tap(XK_Down);
    tap(XK_Down);  // skips the separator
    tap(XK_Return);
    const auto outcome = waitForPopupOutcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, std::optional<int>(702));

    // Declared before its window and so destroyed after it. The new top-level is mapped at the
    // same place above the first, so the same pointer coordinates now reach this editor.
    Recorder second;
    Window parent = makeTopLevel();
    auto window = EditorWindow::open(parent, kWidth, kHeight, second);
    ASSERT_NE(window, nullptr);
    second.popupOnPress = true;
    movePointer(220, 20);
    button(1, true);
    ASSERT_NE(waitForPopup(), 0u);
    // close() has to end the menu and let handle() finish before it returns, because the outcome
    // is read below without waiting.
    window->close();  // from the host thread, while the menu runs
    // Sent even though the window is gone; otherwise the server would keep the button pressed for
    // whatever follows.
    button(1, false);
    ASSERT_TRUE(second.popupOutcome().has_value());
    EXPECT_FALSE(second.popupOutcome()->has_value());
    EXPECT_EQ(findPopup(), 0u);
    // TearDown knows parent_ alone, so this second top-level is removed here.
    XDestroyWindow(display_, parent);
}

}  // namespace
