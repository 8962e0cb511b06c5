// The static layer's header strip and panel, drawn off-screen from chosen states.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/vector/header_strip.h"
#include "editor/vector/main_panel.h"

namespace {

using editor::vector::FrameModel;

struct Rgb {
    int r, g, b;
};

// Drops the top byte, so colours compared through this ignore alpha; the test that cares about
// transparency reads the raw pixel instead.
Rgb rgbOf(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

/// colour at opacity alpha over the header band (8, 11, 18).
Rgb overBand(Rgb c, double alpha) {
    // Linear blend rounded to the nearest integer: red 39 at alpha 0.35 over the band's 8 gives 8
    // + 31 * 0.35 = 18.85, hence 19.
    auto mixed = [alpha](int top, int below) { return static_cast<int>(std::lround(below + (top - below) * alpha)); };
    return {mixed(c.r, 8), mixed(c.g, 11), mixed(c.b, 18)};
}

::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 2) {
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not near (" << e.r << ", "
                                         << e.g << ", " << e.b << ")";
}

class MainPanel : public ::testing::Test {
protected:
    // Each call replaces the image, so later reads through the member see only the model drawn
    // last; extra pixels must be read before the next draw. The returned colour is a copy and
    // stays valid afterwards.
    Rgb draw(const FrameModel& model, int x, int y) {
        image = platform::OffscreenImage::create(1180, 258);
        editor::vector::drawMainPanelLayer(image->canvas(), model);
        return rgbOf(image->pixel(x, y));
    }
    std::unique_ptr<platform::OffscreenImage> image;
};

TEST(ModelSelector, ShowsTheFullNameOfTheLimitedModel) {
    EXPECT_EQ(editor::vector::modelSelectorText(0), "Natural Room  ▾");
    EXPECT_EQ(editor::vector::modelSelectorText(8), "Subterranean Cavern  ▾");
    EXPECT_EQ(editor::vector::modelSelectorText(16), "Abyssal Void  ▾");
    // An index below the range gets the same name as index 0.
    EXPECT_EQ(editor::vector::modelSelectorText(-3), "Natural Room  ▾");
}

TEST_F(MainPanel, HoveringAWindowButtonHaloesThatButtonAndNoOther) {
    FrameModel model;
    const Rgb plain = draw(model, 1127, 21);  // 7 px right of the bypass button: inside the halo only
    EXPECT_TRUE(near(plain, {8, 11, 18}, 0));
    model.hoverHeaderButton = 2;
    EXPECT_TRUE(near(draw(model, 1127, 21), overBand({39, 201, 63}, 0.35)));
    // Reads the image left by the draw just above, so both probes belong to the same hover state.
    EXPECT_TRUE(near(rgbOf(image->pixel(1148, 21)), {8, 11, 18}, 0)) << "the middle button has none";
    model.hoverHeaderButton = 0;
    EXPECT_TRUE(near(draw(model, 1167, 21), overBand({255, 95, 86}, 0.35)));
    // Moving the hover to button 0 must also take the halo off the bypass button, hence the zero
    // tolerance against the bare band.
    EXPECT_TRUE(near(rgbOf(image->pixel(1128, 21)), {8, 11, 18}, 0));
}

TEST_F(MainPanel, TheBypassButtonGreysWhileBypassed) {
    FrameModel model;
    model.bypassed = true;
    EXPECT_TRUE(near(draw(model, 1120, 21), {110, 116, 126}, 1));
}

TEST_F(MainPanel, FreezeAndLockShowTheirOnColours) {
    FrameModel model;
    const Rgb freezeOff = draw(model, 756, 12);
    EXPECT_TRUE(near(freezeOff, overBand({15, 21, 32}, 0.95)));
    // Both flags go on before a single draw, which then serves both probes. Red should come out as
    // 8 + 10 * 0.96 = 17.6, so 18, for freeze and 8 + 60 * 0.96 = 65.6, so 66, for lock.
    model.freeze = true;
    model.lockMix = true;
    EXPECT_TRUE(near(draw(model, 756, 12), overBand({18, 66, 98}, 0.96)));
    EXPECT_TRUE(near(rgbOf(image->pixel(826, 12)), overBand({68, 50, 16}, 0.96)));
}

TEST_F(MainPanel, AnAvailableUpdateReadsInAmberWhateverTheHover) {
    FrameModel model;
    EXPECT_TRUE(near(draw(model, 1028, 14), overBand({14, 24, 26}, 0.95)));
    model.hoverUpdateBadge = true;
    EXPECT_TRUE(near(draw(model, 1028, 14), overBand({24, 42, 36}, 0.96)));
    // The hover is still on here and goes off below, so the two amber checks cover both hover
    // states.
    model.updateAvailable = true;
    EXPECT_TRUE(near(draw(model, 1028, 14), overBand({76, 52, 14}, 0.96)));
    model.hoverUpdateBadge = false;
    EXPECT_TRUE(near(draw(model, 1028, 14), overBand({76, 52, 14}, 0.96)));
}

TEST_F(MainPanel, ThePanelHangsATabUnderTheSpaceKnobAndLeavesTheRestClear) {
    FrameModel model;
    // Called only to fill the image; the returned colour is not used because the checks below look
    // at the alpha byte.
    draw(model, 0, 0);
    EXPECT_EQ(image->pixel(590, 240) >> 24, 0xFFu) << "inside the tab";
    EXPECT_EQ(image->pixel(200, 240) >> 24, 0u) << "beside the tab the layer stays transparent";
    EXPECT_EQ(image->pixel(200, 230) >> 24, 0u);
}

}  // namespace
