// The editor window's life under an X server: embedded in a host's window, painted, closed and
// opened again, first straight through the editor's opcode handlers, then through the built
// plug-in's descriptor as a host drives it.
#include <gtest/gtest.h>

#include "tests/editor/host_window.h"

#include "editor/editor_lifecycle.h"
#include "plugin/plugin_instance.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/xvfb.h"

namespace {

using editor_test::HostWindow;

constexpr uint32_t kHeaderBand = 0x080B12;  // (8, 11, 18)

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

class EditorWindowLife : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new test_support::XvfbDisplay();
        XSetErrorHandler(ignoreXErrors);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->available()) GTEST_SKIP() << server_->skipReason();
        host_ = std::make_unique<HostWindow>();
        ASSERT_TRUE(host_->ready());
    }

    /// The one child is the editor: 1180 × 740, mapped, and its header band painted.
    void expectEmbeddedEditor() {
        const std::vector<Window> children = host_->children();
        ASSERT_EQ(children.size(), 1u);
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(host_->display(), children[0], &attributes), 0);
        EXPECT_EQ(attributes.width, 1180);
        EXPECT_EQ(attributes.height, 740);
        EXPECT_EQ(attributes.map_state, IsViewable);
        EXPECT_TRUE(HostWindow::waitFor([&] { return host_->pixel(600, 38) == kHeaderBand; }))
            << std::hex << host_->pixel(600, 38);
    }

    static test_support::XvfbDisplay* server_;
    std::unique_ptr<HostWindow> host_;
};

test_support::XvfbDisplay* EditorWindowLife::server_ = nullptr;

TEST_F(EditorWindowLife, OpensPaintsClosesAndOpensAgain) {
    PluginInstance instance(nullptr, nullptr);
    ASSERT_TRUE(editor::openEditor(instance, host_->handle()));
    EXPECT_TRUE(editor::editorIsOpen(instance));
    EXPECT_EQ(instance.editorWindow.timer, 1u);
    expectEmbeddedEditor();
    EXPECT_TRUE(editor::openEditor(instance, host_->handle())) << "already open";
    EXPECT_EQ(host_->children().size(), 1u);

    EXPECT_TRUE(editor::closeEditor(instance));
    EXPECT_TRUE(host_->children().empty());
    EXPECT_EQ(instance.editorWindow.window, nullptr);
    EXPECT_EQ(instance.editorWindow.timer, 0u);
    EXPECT_FALSE(editor::closeEditor(instance)) << "nothing left to close";

    instance.browser.theme = 2;  // editor state outlives the window
    ASSERT_TRUE(editor::openEditor(instance, host_->handle()));
    expectEmbeddedEditor();
    EXPECT_EQ(instance.browser.theme, 2);
    EXPECT_TRUE(editor::closeEditor(instance));
}

TEST_F(EditorWindowLife, SurvivesTheHostDestroyingItsWindowFirst) {
    PluginInstance instance(nullptr, nullptr);
    ASSERT_TRUE(editor::openEditor(instance, host_->handle()));
    expectEmbeddedEditor();
    host_.reset();  // the host tears its container down before effEditClose
    EXPECT_TRUE(editor::closeEditor(instance));
    host_ = std::make_unique<HostWindow>();
    ASSERT_TRUE(editor::openEditor(instance, host_->handle()));
    expectEmbeddedEditor();
    editor::releaseEditorResources(instance);
    EXPECT_FALSE(editor::editorIsOpen(instance));
    EXPECT_TRUE(host_->children().empty());
}

TEST_F(EditorWindowLife, RefusesAParentThatIsNoWindow) {
    PluginInstance instance(nullptr, nullptr);
    EXPECT_FALSE(editor::openEditor(instance, nullptr));
    EXPECT_FALSE(editor::openEditor(instance, reinterpret_cast<void*>(uintptr_t{0x1FFFFFF0})));
    EXPECT_FALSE(editor::openEditor(instance, reinterpret_cast<void*>(~uintptr_t{0})));
    EXPECT_FALSE(editor::editorIsOpen(instance));
    EXPECT_FALSE(editor::closeEditor(instance));
}

TEST_F(EditorWindowLife, ARepaintRequestFromAnotherThreadShowsTheChange) {
    PluginInstance instance(nullptr, nullptr);
    ASSERT_TRUE(editor::openEditor(instance, host_->handle()));
    expectEmbeddedEditor();
    const int framesAfterOpen = [&] {
        std::lock_guard lock(instance.controlLock);
        return instance.editorCaches.animationFrame;
    }();
    // The Brightness value arc reaches 0° on its track once the static layer is redrawn. The
    // pixel is read before the change: the editor thread may show it at any moment after.
    const uint32_t before = host_->pixel(114 + 38, 118);
    EXPECT_LT(before & 0xFF, 150u) << std::hex << before;
    {
        std::lock_guard lock(instance.controlLock);
        instance.engine.setBright(1.0f);
    }
    instance.requestRepaint();
    EXPECT_TRUE(HostWindow::waitFor([&] { return (host_->pixel(114 + 38, 118) & 0xFF) > 200; }))
        << std::hex << host_->pixel(114 + 38, 118);
    // The request counts as activity on the next tick (a trailing idle frame may have shown the
    // change first).
    EXPECT_TRUE(HostWindow::waitFor([&] {
        std::lock_guard lock(instance.controlLock);
        return instance.editorCaches.animationFrame > framesAfterOpen;
    }));
    EXPECT_TRUE(editor::closeEditor(instance));
}

TEST_F(EditorWindowLife, AHostDrivesTheEditorThroughTheDescriptor) {
    auto plugin = testing_support::loadPlugin();
    ASSERT_TRUE(plugin);
    plugin->start(48000.0f, 512);

    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 740);
    EXPECT_EQ(rect->right, 1180);

    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host_->handle()), 1);
    expectEmbeddedEditor();
    EXPECT_EQ(plugin->dispatch(effEditIdle), 1);
    EXPECT_EQ(plugin->dispatch(effEditClose), 1);
    EXPECT_TRUE(host_->children().empty());
    EXPECT_EQ(plugin->dispatch(effEditClose), 0);

    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host_->handle()), 1);
    expectEmbeddedEditor();
    plugin->close();  // effClose with the editor still open
    EXPECT_TRUE(host_->children().empty());
}

}  // namespace
