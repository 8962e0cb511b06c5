// The editor's vector frame through Direct2D: whole frames off-screen and into a window's back
// buffer without a failure, and a paint of only the damage leaving the frame a whole paint makes.
#include <gtest/gtest.h>

#include "editor/editor_view.h"
#include "platform/windows/dib_canvas.h"
#include "plugin/plugin_instance.h"
#include "tests/windows/canvas/dib_section.h"

namespace {

constexpr int kWidth = 1180;
constexpr int kHeight = 740;

// Drops the top byte, so comparisons look at colour alone: 0xFF080B12 and 0x00080B12 both become
// 0x080B12.
uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

struct EditorState {
    const char* name;
    int theme;
    bool vaultOpen;
    bool advancedOpen;
};

constexpr EditorState kStates[] = {
    {"default", 0, false, false},
    {"second theme with the vault", 1, true, false},
    {"third theme with the advanced panel", 2, false, true},
};

TEST(VectorFrame, PaintsWholeFramesOffScreenInEveryStateWithoutFailing) {
    for (const EditorState& state : kStates) {
        SCOPED_TRACE(state.name);
        // Instance and resources are new for each state, so nothing cached under one theme carries
        // over to the next.
        PluginInstance instance(nullptr, nullptr);
        editor::EditorResources resources;
        instance.browser.theme = state.theme;
        instance.browser.vaultOpen = state.vaultOpen ? 1 : 0;
        instance.browser.advancedOpen = state.advancedOpen ? 1 : 0;
        auto image = platform::OffscreenImage::create(kWidth, kHeight);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->canvas().ready()) << "Direct2D draws nothing here (under Wine it needs a display)";
        // The second round paints with the caches and resources the first one left behind, so both
        // a cold and a warm frame are checked.
        for (int frame = 0; frame < 2; ++frame) {
            editor::paintFrame(instance, resources, image->canvas());
            EXPECT_FALSE(image->canvas().failed());
            EXPECT_EQ(instance.editorCaches.rasterOnScreen, 0) << "the vector frame, not the raster one";
        }
        EXPECT_EQ(rgb(image->pixel(600, 38)), 0x080B12u) << "the header band";
    }
}

TEST(VectorFrame, APaintOfTheDamageInTheBackBufferEqualsAWholeFrame) {
    PluginInstance instance(nullptr, nullptr);
    editor::EditorResources windowResources;
    canvas_test::DibSection backBuffer(kWidth, kHeight);
    auto window = platform::windows_impl::createDibCanvas(backBuffer.dc(), backBuffer.pixels(), kWidth, kHeight);
    ASSERT_TRUE(window && window->ready());
    // Every window paint is bracketed by beginPaint and endPaint, and passes lastFrame because the
    // back buffer keeps its pixels between paints.
    auto paint = [&] {
        window->beginPaint();
        editor::paintFrame(instance, windowResources, *window, editor::CanvasContent::lastFrame);
        EXPECT_FALSE(window->failed());
        EXPECT_TRUE(window->endPaint());
    };
    // This paint fills the back buffer and the caches; the one after the knob change then has an
    // earlier frame to build on.
    paint();
    instance.engine.setBright(1.0f);  // one knob changes
    instance.requestRepaint();
    paint();

    // The reference is painted from the same instance, so it has the changed knob too, but with
    // resources and a canvas of its own that hold nothing from the window's paints.
    editor::EditorResources wholeResources;
    auto whole = platform::OffscreenImage::create(kWidth, kHeight);
    ASSERT_NE(whole, nullptr);
    editor::paintFrame(instance, wholeResources, whole->canvas());
    const std::vector<uint32_t> expected = whole->pixels();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Rows are packed without padding: (600, 38) is element 38 * 1180 + 600 = 45440.
            // Mismatches are counted rather than asserted one by one, so a bad frame gives a
            // single failure with its extent.
            if (rgb(backBuffer.at(x, y)) != rgb(expected[static_cast<size_t>(y) * kWidth + x])) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(rgb(backBuffer.at(600, 38)), 0x080B12u);
}

}  // namespace
