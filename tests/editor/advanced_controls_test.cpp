// The advanced panel, the theme button and the ADVANCED button: what presses do and what is drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/advanced_input.h"
#include "editor/vector/advanced_panel.h"
#include "plugin/plugin_instance.h"

namespace {

using editor::vector::FrameModel;

struct Rgb {
    double r, g, b;
};

Rgb over(Rgb top, double alpha, Rgb below) {
    return {below.r + (top.r - below.r) * alpha, below.g + (top.g - below.g) * alpha, below.b + (top.b - below.b) * alpha};
}

::testing::AssertionResult near(uint32_t argb, Rgb e, double tolerance = 2.0) {
    const Rgb a{static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
                static_cast<double>(argb & 0xFF)};
    if (std::fabs(a.r - e.r) <= tolerance && std::fabs(a.g - e.g) <= tolerance && std::fabs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not near (" << e.r << ", "
                                         << e.g << ", " << e.b << ")";
}

TEST(AdvancedControlPresses, TheThemeButtonCyclesTheThemesAndMarksBothLayersStale) {
    PluginInstance instance(nullptr, nullptr);
    for (int expected : {1, 2, 0, 1}) {
        instance.needsRepaint.store(0);
        instance.editorCaches.displayLayerDirty = 0;
        ASSERT_TRUE(editor::pressAdvancedControls(instance, 16, 698));  // the band's corner counts
        EXPECT_EQ(instance.browser.theme, expected);
        EXPECT_EQ(instance.needsRepaint.load(), 1);
        EXPECT_EQ(instance.editorCaches.displayLayerDirty, 1);
    }
}

TEST(AdvancedControlPresses, AdvancedOpensThePanelWhichThenTakesEveryPressInside) {
    PluginInstance instance(nullptr, nullptr);
    EXPECT_FALSE(editor::pressAdvancedControls(instance, 600, 500)) << "closed: the EQ display's press";
    ASSERT_TRUE(editor::pressAdvancedControls(instance, 682, 732));
    EXPECT_EQ(instance.browser.advancedOpen, 1);
    EXPECT_TRUE(editor::pressAdvancedControls(instance, 600, 500)) << "open: between the knobs, nothing happens";
    EXPECT_EQ(instance.browser.advancedOpen, 1);
    EXPECT_TRUE(editor::pressAdvancedControls(instance, 1066, 386));  // CLOSE
    EXPECT_EQ(instance.browser.advancedOpen, 0);
    ASSERT_TRUE(editor::pressAdvancedControls(instance, 600, 720));
    ASSERT_TRUE(editor::pressAdvancedControls(instance, 600, 720));
    EXPECT_EQ(instance.browser.advancedOpen, 0) << "the button toggles";
}

TEST(AdvancedControlPresses, NothingIsTakenWhileTheVaultIsOpenOrOutsideTheButtons) {
    PluginInstance instance(nullptr, nullptr);
    instance.browser.vaultOpen = 1;
    EXPECT_FALSE(editor::pressAdvancedControls(instance, 96, 717));
    EXPECT_EQ(instance.browser.theme, 0);
    instance.browser.vaultOpen = 0;
    EXPECT_FALSE(editor::pressAdvancedControls(instance, 177, 717)) << "just right of the theme button";
    EXPECT_FALSE(editor::pressAdvancedControls(instance, 600, 700)) << "above the ADVANCED button";
}

TEST(AdvancedControlHover, HoverChangesMarkTheStaticLayerStale) {
    PluginInstance instance(nullptr, nullptr);
    instance.needsRepaint.store(0);
    EXPECT_TRUE(editor::hoverAdvancedControls(instance, 20, 700));
    EXPECT_EQ(instance.interaction.hoverThemeButton, 1);
    EXPECT_EQ(instance.needsRepaint.load(), 1);
    instance.needsRepaint.store(0);
    EXPECT_FALSE(editor::hoverAdvancedControls(instance, 30, 710)) << "still over it: no change";
    EXPECT_EQ(instance.needsRepaint.load(), 0);
    EXPECT_TRUE(editor::hoverAdvancedControls(instance, 600, 710));
    EXPECT_EQ(instance.interaction.hoverThemeButton, 0);
    EXPECT_EQ(instance.interaction.hoverAdvancedButton, 1);
    EXPECT_TRUE(editor::hoverAdvancedControls(instance, 600, 300));
    EXPECT_FALSE(editor::hoverAdvancedControls(instance, 1100, 400)) << "CLOSE is only there while the panel is";
    instance.browser.advancedOpen = 1;
    EXPECT_TRUE(editor::hoverAdvancedControls(instance, 1100, 400));
    EXPECT_EQ(instance.interaction.hoverAdvancedClose, 1);
}

class AdvancedPanelDrawing : public ::testing::Test {
protected:
    uint32_t draw(const FrameModel& model, int x, int y) {
        image = platform::OffscreenImage::create(1180, 740);
        image->canvas().clear(platform::colour255(0, 0, 0));
        editor::vector::drawAdvancedPanel(image->canvas(), model);
        return image->pixel(x, y);
    }
    // The panel's own fill over its shadow on black.
    const Rgb panel = over({9, 13, 22}, 0.94, {0, 0, 0});
    std::unique_ptr<platform::OffscreenImage> image;
};

TEST_F(AdvancedPanelDrawing, TheSelectedSpaceButtonIsTheOneOfTheCurrentModel) {
    FrameModel model;
    model.model = 9;  // "Tiled Booth", button 3 in the first row
    EXPECT_TRUE(near(draw(model, 455, 417), over({20, 34, 48}, 0.98, panel)));
    EXPECT_TRUE(near(image->pixel(41, 417), over({14, 20, 32}, 0.92, panel))) << "Natural Room, not selected";
    model.model = 20;  // limited to 15: "Abyssal Void", the last of the second row
    EXPECT_TRUE(near(draw(model, 1007, 443), over({42, 32, 16}, 0.98, panel)));
    model.hoverSpaceButton = 0;
    EXPECT_TRUE(near(draw(model, 41, 417), over({22, 32, 50}, 0.96, panel))) << "hovered";
}

TEST_F(AdvancedPanelDrawing, TheSyncSelectorLightsWhileATempoDivisionIsSet) {
    FrameModel model;
    EXPECT_TRUE(near(draw(model, 46, 630), over({14, 20, 32}, 0.94, panel)));
    model.preSync = 6;
    EXPECT_TRUE(near(draw(model, 46, 630), over({48, 34, 14}, 0.96, panel)));
}

TEST_F(AdvancedPanelDrawing, CloseLightsWhenHovered) {
    FrameModel model;
    EXPECT_TRUE(near(draw(model, 1070, 390), over({24, 18, 24}, 0.92, panel)));
    model.hoverAdvancedClose = true;
    EXPECT_TRUE(near(draw(model, 1070, 390), over({58, 24, 28}, 0.96, panel)));
}

}  // namespace
