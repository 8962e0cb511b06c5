// The update panel on a real editor window under Xvfb, answered with real clicks and keys.

#include "update/update_panel.h"

#include "tests/platform/editor_thread_fixture.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <cmath>
#include <optional>

#include "platform/modal_panel.h"
#include "tests/support/x_server_suite.h"
#include "update/update_command.h"
#include "update/update_panel_model.h"

namespace {

using editor_thread_fixture::EditorThreadTest;
using editor_thread_fixture::waitUntil;
using namespace NimbraUpdateShield;

// Two threads take part. show() posts the panel to the editor's thread, where it stays open until
// answered, while the test's own thread finds the window through X, sends it clicks and keys and
// waits for the result.
class UpdatePanelWindow : public EditorThreadTest {
protected:
    void show(int32_t state) {
        ClientSnapshot client;
        client.pluginName = "NimbraVerb";
        client.installedVersion = "3.6.0";
        client.installedBuild = 20261219;
        client.latestVersion = "3.7.0";
        client.latestBuild = 20270101;
        events_.post([this, client, state](platform::EditorWindow& window) {
            const platform::ModalPanelScreen screen = platform::modalPanelScreen(window);
            const double sources[] = {screen.resourceDpi, screen.screenDpi};
            {
                // Stored before the panel opens, so a test that has found the panel can rely on
                // scale_. The lock must be gone before showUpdatePanel, which returns only once
                // the panel is answered; held until then, it would block pointAt() and result().
                std::lock_guard lock(mutex_);
                scale_ = panelScale({screen.workWidth, screen.workHeight, sources});
            }
            const int32_t result = showUpdatePanel(window, client, state);
            std::lock_guard lock(mutex_);
            result_ = result;
        });
    }
    std::optional<int32_t> result() {
        std::lock_guard lock(mutex_);
        return result_;
    }
    // If the wait runs out the result is still empty, so the caller's comparison fails instead of
    // hanging.
    std::optional<int32_t> waitForResult() {
        waitUntil([this] { return result().has_value(); });
        return result();
    }
    Window findPanel() { return test_support::findMappedTransientFor(display_, parent_); }
    // The panel once it has the keys (it takes them itself when it maps).
    Window waitForPanel() {
        Window panel = 0;
        // Being mapped is not enough: keys sent before the panel has the focus would go to another
        // window.
        waitUntil([&] { return (panel = findPanel()) != 0 && focusedWindow() == panel; });
        return panel;
    }
    XWindowAttributes attributesOf(Window w) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, w, &attributes);
        return attributes;
    }
    // Moves the pointer to a logical point of the panel.
    void pointAt(Window panel, float x, float y) {
        const XWindowAttributes a = attributesOf(panel);
        float scale = 1;
        {
            std::lock_guard lock(mutex_);
            scale = scale_;
        }
        // Logical units are scaled and rounded down, then added to the panel's corner. At scale
        // 1.15 the point (430, 288) lies 494 pixels right and 331 down.
        moveTo(a.x + static_cast<int>(std::floor(x * scale)), a.y + static_cast<int>(std::floor(y * scale)));
    }
    uint32_t pixelAt(Window panel, int x, int y) {
        XImage* image = XGetImage(display_, panel, x, y, 1, 1, AllPlanes, ZPixmap);
        // Black matches none of the colours the tests look for, so a failed read counts as not
        // painted yet.
        if (image == nullptr) return 0;
        const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }

    // Guards scale_ and result_, which the editor's thread writes and the test's thread reads.
    std::mutex mutex_;
    float scale_ = 1;
    std::optional<int32_t> result_;
};

TEST_F(UpdatePanelWindow, IsAScaledDialogOfTheHostWindowPaintedForItsState) {
    show(3);
    const Window panel = waitForPanel();
    ASSERT_NE(panel, 0u);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(display_, panel, &name));
    EXPECT_STREQ(name, "Nimbra Audio Suite Update Control");
    XFree(name);
    const XWindowAttributes a = attributesOf(panel);
    float scale = 0;
    {
        std::lock_guard lock(mutex_);
        scale = scale_;
    }
    EXPECT_EQ(a.width, panelPixelWidth(scale));
    EXPECT_EQ(a.height, panelPixelHeight(scale));
    // Halving whole numbers can lose a pixel, hence the tolerance of 1.
    EXPECT_NEAR(a.x + a.width / 2, editor_thread_fixture::kParentX + editor_thread_fixture::kWidth / 2, 1);

    // The title bar's fill and the amber status dot of an available update.
    const auto device = [&](float logical) { return static_cast<int>(std::lround(logical * scale)); };
    // The panel can have the focus before its first paint, so the title bar's colour is waited
    // for. After that the dot can be read directly.
    EXPECT_TRUE(waitUntil([&] { return pixelAt(panel, device(300), device(40)) == 0x10141B; }));
    EXPECT_EQ(pixelAt(panel, device(23), device(22)), 0xEAB308u);

    const int ticks = events_.ticks.load();
    EXPECT_TRUE(waitUntil([&] { return events_.ticks.load() >= ticks + 3; })) << "the editor ticks under the panel";
    // Skipped this late so that size, place, colours and ticks are checked even without XTEST.
    if (!hasTest_) GTEST_SKIP() << "the X server has no XTEST extension";
    // Had this press closed the panel, the result below would not be kPanelYes.
    pointAt(panel, 381, 290);  // between two buttons: nothing
    click();
    pointAt(panel, 21, 271);
    click();
    EXPECT_EQ(waitForResult(), kPanelYes);
    EXPECT_TRUE(waitUntil([&] { return findPanel() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return focusedWindow() == window_->nativeWindowId(); }));
}

TEST_F(UpdatePanelWindow, KeysAnswerWhateverThePointerRestsOn) {
    if (!hasTest_) GTEST_SKIP() << "the X server has no XTEST extension";
    struct Case {
        KeySym key;
        int32_t expected;
    } cases[] = {{XK_Return, kPanelYes}, {XK_Escape, kPanelCancel}};
    for (const Case& c : cases) {
        {
            std::lock_guard lock(mutex_);
            // Without this the second pass would find the first key's answer at once and not wait
            // for its own.
            result_.reset();
        }
        show(2);
        const Window panel = waitForPanel();
        ASSERT_NE(panel, 0u);
        pointAt(panel, 430, 288);  // over CLOSE
        tap(c.key);
        EXPECT_EQ(waitForResult(), c.expected);
        // The old panel must be gone before the next pass, or waitForPanel could pick it up.
        ASSERT_TRUE(waitUntil([&] { return findPanel() == 0; }));
    }
}

TEST_F(UpdatePanelWindow, TheTitleBarDragsItAndTheCloseBoxCancels) {
    if (!hasTest_) GTEST_SKIP() << "the X server has no XTEST extension";
    show(2);
    const Window panel = waitForPanel();
    ASSERT_NE(panel, 0u);
    const XWindowAttributes before = attributesOf(panel);
    pointAt(panel, 200, 20);
    // Press and release are sent separately, because the pointer has to move while the button is
    // down.
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    // These offsets are plain pixels, while the press was scaled. At scale 1 the pointer moves 60
    // right and 40 down, at 1.15 it moves 30 and 37, so the test asks just that both coordinates
    // change.
    moveTo(before.x + 200 + 60, before.y + 20 + 40);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(waitUntil([&] {
        const XWindowAttributes now = attributesOf(panel);
        return now.x != before.x && now.y != before.y;
    }));
    EXPECT_FALSE(result().has_value());
    // pointAt reads the panel's position afresh, so it finds the close box where the drag left it.
    pointAt(panel, 476, 22);
    click();
    EXPECT_EQ(waitForResult(), kPanelCancel);
}

TEST_F(UpdatePanelWindow, ClosingTheEditorAnswersCancel) {
    show(3);
    ASSERT_NE(waitForPanel(), 0u);
    window_->close();
    // Read without waiting: close() must not return until the open panel has been cancelled and
    // its result stored.
    EXPECT_EQ(result(), kPanelCancel);
    EXPECT_EQ(findPanel(), 0u);
}

TEST_F(UpdatePanelWindow, NetworkWorkRunsWhileTheEditorGoesOnTicking) {
    std::atomic<bool> release{false};
    std::atomic<bool> workDone{false};
    std::atomic<bool> returned{false};
    events_.post([&](platform::EditorWindow& window) {
        NimbraUpdateShield::EditorUpdateDialogs dialogs(window);
        dialogs.runWork([&] {
            // Holds the work open until the test lets go. If runWork ran it on the editor's own
            // thread, the ticks counted below would stop.
            waitUntil([&] { return release.load(); });
            workDone = true;
        });
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return events_.ticks.load() > 0; }));
    const int ticks = events_.ticks.load();
    EXPECT_TRUE(waitUntil([&] { return events_.ticks.load() >= ticks + 5; })) << "frames go on under the work";
    // Though frames go on, runWork must not return to its caller before the work has ended.
    EXPECT_FALSE(returned.load());
    release = true;
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
    // The flag is set as the work's last step, so a caller may use what the work produced once
    // runWork returns.
    EXPECT_TRUE(workDone.load());
}

}  // namespace
