// The header strip: window buttons, the model menu, program stepping, FREEZE, LOCK and RND, and
// the wheel over the model selector and the program name.
#include <gtest/gtest.h>

#include "editor/input/model_menu.h"
#include "plugin/parameter_table.h"
#include "tests/editor/input_fixture.h"

namespace {

using editor_test::EditorInputTest;
using editor_test::recordedAutomation;

// Plays presses and wheel steps at fixed header coordinates and reads the outcome from the engine
// and program state, the recording surface's counters and the recorded automation list. The model
// menu is answered in advance, because the surface returns `menuAnswer` as soon as a popup is
// requested. Model, freeze, lock and randomize changes made here must leave the automation list
// empty. ModelMenu calls the menu helpers directly, without an instance.
class HeaderStrip : public EditorInputTest {};

TEST_F(HeaderStrip, WindowButtonsToggleBypassAndHideTheHostFrame) {
    EXPECT_EQ(invalidationsOf([&] { press(1120, 21); }), 1);
    EXPECT_EQ(instance.bypassed.load(), 1);
    press(1112, 10);
    EXPECT_EQ(instance.bypassed.load(), 0);
    // Two x values near the ends of each of two buttons. A press asks the surface to hide the host
    // frame and repaints nothing, so the four give a count of 4.
    for (const int x : {1132, 1148, 1152, 1168}) {
        EXPECT_EQ(invalidationsOf([&] { press(x, 21); }), 0) << x;
    }
    EXPECT_EQ(surface.hideRequests, 4);
    press(1150, 21);  // between two buttons
    press(1140, 33);  // below them
    EXPECT_EQ(surface.hideRequests, 4);
}

TEST_F(HeaderStrip, TheModelMenuListsEveryModelAndSetsTheChosenOneWithoutTellingTheHost) {
    // A model's normalized value is its index / 15, so 5/15 is model 5, the item expected to be
    // checked. Answer 703 then picks 703 - 700 = model 3.
    setParameterNormalized(instance.engine, kParamModel, 5.0f / 15.0f);
    surface.menuAnswer = 703;
    press(300, 21);
    ASSERT_EQ(surface.menusShown, 1);
    EXPECT_EQ(surface.menuX, 214);
    EXPECT_EQ(surface.menuY, 36);
    // 16 models plus the separator at index 10. Items after it sit one place later than their
    // model: item 11 carries id 710, model 10.
    ASSERT_EQ(surface.menuItems.size(), 17u);
    EXPECT_EQ(surface.menuItems[0].text, "Natural Room");
    EXPECT_EQ(surface.menuItems[0].id, 700);
    EXPECT_TRUE(surface.menuItems[5].checked);
    EXPECT_EQ(surface.menuItems[5].text, "Vintage 80s");
    EXPECT_TRUE(surface.menuItems[10].separator);
    EXPECT_EQ(surface.menuItems[11].text, "Symphony Hall");
    EXPECT_EQ(surface.menuItems[11].id, 710);
    EXPECT_EQ(surface.menuItems[16].text, "Abyssal Void");
    int checked = 0;
    for (const auto& item : surface.menuItems) checked += item.checked ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(instance.engine.model, 3);
    EXPECT_TRUE(recordedAutomation().empty());

    // A menu closed without an answer, and the ids just outside 700..715, must leave model 3 in
    // place.
    for (const std::optional<int> answer : {std::optional<int>{}, std::optional<int>{699}, std::optional<int>{716}}) {
        surface.menuAnswer = answer;
        press(220, 10);
        EXPECT_EQ(instance.engine.model, 3);
    }
}

TEST_F(HeaderStrip, ProgramButtonsStepAndWrapAndTheNameTogglesTheVault) {
    // Stepping back from program 0 wraps to 111; the next two presses go 111 → 0 → 1.
    press(400, 21);
    EXPECT_EQ(instance.currentProgram, 111);
    press(720, 21);
    press(736, 6);
    EXPECT_EQ(instance.currentProgram, 1);
    press(419, 36);
    EXPECT_EQ(instance.browser.vaultOpen, 1);
    press(707, 30);
    EXPECT_EQ(instance.browser.vaultOpen, 0);
}

TEST_F(HeaderStrip, FreezeLockAndRandomizeChangeTheEngineAndKeepTheProgram) {
    // Nonzero idle counters make their reset by FREEZE visible.
    instance.engine.quietBlocks = 40;
    instance.engine.silentSamples = 900;
    press(780, 21);
    EXPECT_TRUE(instance.engine.freeze);
    EXPECT_EQ(instance.engine.quietBlocks, 0) << "a frozen tail must not fall asleep";
    EXPECT_EQ(instance.engine.silentSamples, 0);
    press(790, 21);
    EXPECT_FALSE(instance.engine.freeze);
    press(850, 21);
    EXPECT_TRUE(instance.engine.lockMix);

    const float mix = instance.engine.mix;
    const float space = instance.engine.space;
    press(900, 21);
    EXPECT_EQ(instance.currentProgram, 0);
    EXPECT_EQ(instance.engine.mix, mix) << "LockMix holds the mix";
    EXPECT_NE(instance.engine.space, space);
    EXPECT_TRUE(recordedAutomation().empty());
}

TEST_F(HeaderStrip, TheWheelStepsTheModelAroundAndThePrograms) {
    // 1.0 is model 15, so a step up wraps to 0 and a step down returns to 15.
    setParameterNormalized(instance.engine, kParamModel, 1.0f);
    wheel(290, 21, true);
    EXPECT_EQ(instance.engine.model, 0);
    wheel(290, 21, false);
    EXPECT_EQ(instance.engine.model, 15);
    EXPECT_TRUE(recordedAutomation().empty());
    wheel(560, 21, false);
    EXPECT_EQ(instance.currentProgram, 111);
    wheel(390, 6, true);
    EXPECT_EQ(instance.currentProgram, 0);
}

TEST(ModelMenu, OnlyTheSixteenModelCommandsChooseAModel) {
    EXPECT_EQ(editor::input::modelOfMenuCommand(700), 0);
    EXPECT_EQ(editor::input::modelOfMenuCommand(715), 15);
    EXPECT_EQ(editor::input::modelOfMenuCommand(699), std::nullopt);
    EXPECT_EQ(editor::input::modelOfMenuCommand(716), std::nullopt);
    EXPECT_EQ(editor::input::modelOfMenuCommand(0), std::nullopt);
    // 42 is no model index, so no item may be checked.
    const auto items = editor::input::spaceModelMenuItems(42);
    for (const auto& item : items) EXPECT_FALSE(item.checked) << item.text;
}

}  // namespace
