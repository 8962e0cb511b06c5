// Pointer input while the raster frame is on screen: its controls act where the raster layout
// draws them, with the vector frame's actions, and the vector layout's places do nothing there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/gdiplus/raster_hit_table.h"
#include "editor/vector/eq_maps.h"
#include "editor/vector/eq_node_layout.h"
#include "plugin/parameter_table.h"
#include "tests/editor/input_fixture.h"

namespace {

class RasterInput : public editor_test::EditorInputTest {
protected:
    RasterInput() { instance.editorCaches.rasterOnScreen = 1; }
    float normalized(int32_t index) const { return getParameterNormalized(instance.engine, index); }
};

TEST_F(RasterInput, ModelButtonsSetTheirModelWhereTheyAreDrawn) {
    struct Case {
        int x, y;
        int32_t model;
    } cases[] = {{320, 50, 0}, {596, 61, 3}, {680, 72, 4}, {1137, 60, 9}};
    for (const Case& c : cases) {
        press(c.x, c.y);
        release(c.x, c.y);
        EXPECT_EQ(instance.engine.model, c.model) << c.x;
    }
    instance.engine.model = 12;
    press(290, 20);  // the vector frame's model menu: nothing drawn there in this frame
    EXPECT_EQ(surface.menusShown, 0);
    EXPECT_EQ(instance.engine.model, 12);
}

TEST_F(RasterInput, ThePresetSelectorStepsProgramsAndItsNameOpensTheVault) {
    press(50, 60);
    EXPECT_EQ(instance.currentProgram, 111);
    press(280, 60);
    press(280, 60);
    EXPECT_EQ(instance.currentProgram, 1);
    press(160, 60);
    EXPECT_EQ(instance.browser.vaultOpen, 1);
    // A row of the open vault applies its program: row 3 of all programs.
    press(600, 106 + 34 * 3 + 10);
    EXPECT_EQ(instance.currentProgram, 3);
    press(960, 66);  // CLOSE
    EXPECT_EQ(instance.browser.vaultOpen, 0);
}

TEST_F(RasterInput, FooterButtonsAndChipsToggleWhatTheyShow) {
    press(530, 698);
    EXPECT_TRUE(instance.engine.freeze);
    press(640, 698);
    EXPECT_TRUE(instance.engine.lockMix);
    press(900, 96);
    EXPECT_EQ(instance.browser.showDecayCurve, 0);
    press(1000, 96);
    EXPECT_EQ(instance.browser.showPostCurve, 0);
    press(1100, 96);
    EXPECT_EQ(instance.browser.showSpectrum, 0);
    const uint32_t theme = static_cast<uint32_t>(instance.browser.theme);
    press(100, 710);  // the vector frame's theme button
    EXPECT_EQ(static_cast<uint32_t>(instance.browser.theme), theme);
}

TEST_F(RasterInput, KnobsDragResetTakeWheelStepsAndTypedValues) {
    const float predelay = instance.engine.predelayMs;
    drag(185, 600, 40);  // PRE-DELAY: 40 pixels up, 250 ms per unit of travel
    EXPECT_NEAR(instance.engine.predelayMs, std::min(predelay + 40 * 0.006f * 250.0f, 500.0f), 0.01f);
    ASSERT_FALSE(editor_test::recordedAutomation().empty());
    EXPECT_EQ(editor_test::recordedAutomation().back().index, 2);

    rightPress(530 + 20, 595);  // SPACE
    EXPECT_NEAR(normalized(0), 0.45f, 1e-6f);

    const float mix = normalized(9);
    wheel(650, 595 + 44, true);  // DRY / WET, within radius + 10
    EXPECT_NEAR(normalized(9), std::min(mix + 0.03f, 1.0f), 1e-5f);

    doubleClick(1095, 600);  // WIDTH
    EXPECT_EQ(instance.interaction.valueEntryTarget, 8);
    type(U"75");  // percent of the whole range 0..2
    keyDown(0x0D);
    EXPECT_NEAR(instance.engine.width, 1.5f, 1e-5f);

    const float bright = instance.engine.bright;
    drag(114, 118, 40);  // the vector frame's BRIGHTNESS knob
    EXPECT_EQ(instance.engine.bright, bright);
}

TEST_F(RasterInput, EqNodesDragOnTheDisplaysMapsAndTheTypeSelectorIsWhereItIsDrawn) {
    const float fx = editor::vector::freqToX(instance.engine.decayBandFrequency(2));
    const float fy = editor::vector::multToY(instance.engine.decayBandMultiplier(2));
    const int x = static_cast<int>(std::lround(fx));
    const int y = static_cast<int>(std::lround(fy));
    press(x, y);
    EXPECT_EQ(instance.interaction.dragTarget, 12);
    move(x, 300);
    release(x, 300);
    EXPECT_NEAR(instance.engine.decayBandMultiplier(2), editor::vector::yToMult(300.0f), 0.01f);

    // The raster frame draws band 0's type selector 48 pixels above a lower node.
    instance.browser.showDecayCurve = 0;
    instance.interaction.selectedBand = 0;
    instance.engine.setEqBandType(0, 0);
    instance.engine.setEqBandGain(0, 0.0f);
    const platform::Point node =
        editor::vector::postNodeCentre(instance.engine.eqBandFrequency(0), 0.0f, 0, instance.engine.eqBandQ(0));
    const float left = std::clamp(node.x - 78.0f, 22.0f, 1003.0f);
    const int top = static_cast<int>(node.y - 48.0f);
    press(static_cast<int>(left + 26.0f * 4 + 12.0f), top);  // the fifth button: high shelf
    EXPECT_EQ(instance.engine.eqBandType(0), 3);
}

TEST_F(RasterInput, TheCrosshairFollowsThePointerOverTheDisplayEvenWithTheAdvancedPanelSet) {
    instance.browser.advancedOpen = 1;  // set in the vector frame; the raster frame draws no panel
    move(600, 500);
    EXPECT_EQ(instance.interaction.crosshairActive, 1);
    EXPECT_EQ(instance.interaction.crosshairX, 600);
    move(600, 700);
    EXPECT_EQ(instance.interaction.crosshairActive, 0);
}

TEST_F(RasterInput, TheUpdateBadgeRunsTheUpdateCommandWhereItIsDrawn) {
    press(1013, 33);  // inside the drawn badge, outside the vector frame's update button
    EXPECT_EQ(surface.updateCommands, 1);
    press(1099, 10);  // the vector frame's update button only
    EXPECT_EQ(surface.updateCommands, 1);

    // While an update is available the banner lies over the header's second row and runs it too.
    press(596, 50);
    EXPECT_EQ(instance.engine.model, 3) << "no banner: the HALL button";
    instance.updateClient.state.store(static_cast<int32_t>(NimbraUpdateShield::UpdateState::UpdateAvailable));
    instance.engine.model = 0;
    move(596, 50);
    EXPECT_EQ(instance.interaction.hoverUpdateBadge, 1) << "the banner shares the badge's hover";
    press(596, 50);
    EXPECT_EQ(surface.updateCommands, 2);
    EXPECT_EQ(instance.engine.model, 0);
}

TEST_F(RasterInput, TheReportButtonAndTheUpdateBadgeHoverWhereTheyAreDrawn) {
    move(925, 20);
    EXPECT_EQ(instance.interaction.hoverReportButton, 1);
    move(1090, 30);
    EXPECT_EQ(instance.interaction.hoverReportButton, 0);
    EXPECT_EQ(instance.interaction.hoverUpdateBadge, 1);
    move(1140, 20);
    EXPECT_EQ(instance.interaction.hoverUpdateBadge, 0);
    EXPECT_EQ(instance.interaction.hoverHeaderButton, 1);
}

}  // namespace
