// The preset vault's input rules, with the program operations observed, and Up/Down on a real
// instance.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "editor/vault_input.h"
#include "editor/vector/vault_layout.h"
#include "plugin/key_forwarding.h"
#include "plugin/plugin_instance.h"
#include "presets/factory_preset.h"

namespace {

using editor::VaultInputContext;

// Stands in for the program operations and only notes each call in order, so a test can check
// which program was asked for, and also that a press asked for none, without loading anything.
class RecordingPrograms final : public editor::VaultPrograms {
public:
    std::vector<int32_t> applied;
    std::vector<ProgramStep> steps;
    void applyProgram(int32_t index) override { applied.push_back(index); }
    void stepProgram(ProgramStep step) override { steps.push_back(step); }
};

// Every test starts with the vault open. The context works on this browser state and this
// recorder, so a test changes browser directly and the next vault call sees it; both must be
// declared before context, which is built from them.
class VaultInput : public ::testing::Test {
protected:
    VaultInput() : context{browser, programs} { browser.vaultOpen = 1; }
    // A point ten pixels below the top of category row c, where rows are 38 pixels high from y =
    // 104: row 3 gives 104 + 114 + 10 = 228.
    static int categoryRowY(int c) { return 104 + 38 * c + 10; }
    // The same for the program list, whose rows are 34 pixels high from y = 106: row 2 gives 106 +
    // 68 + 10 = 184.
    static int listRowY(int r) { return 106 + 34 * r + 10; }

    EditorBrowserState browser;
    RecordingPrograms programs;
    VaultInputContext context;
};

TEST_F(VaultInput, CategoryRowsSelectTheirCategoryAndScrollToTheTop) {
    browser.vaultScroll = 40;
    EXPECT_TRUE(editor::vaultPress(context, 200, categoryRowY(3)));
    EXPECT_EQ(browser.vaultCategory, 3);
    EXPECT_EQ(browser.vaultScroll, 0);
    EXPECT_TRUE(editor::vaultPress(context, 200, 100)) << "(100 - 104)/38 truncates to row 0";
    EXPECT_EQ(browser.vaultCategory, 0);
    editor::vaultPress(context, 200, 570);  // (570 - 104)/38 = 12: no such row
    EXPECT_EQ(browser.vaultCategory, 0);
    EXPECT_TRUE(browser.vaultOpen);
    EXPECT_TRUE(programs.applied.empty());
}

TEST_F(VaultInput, ProgramRowsApplyTheFilteredProgramAndKeepTheVaultOpen) {
    // The pressed row is relative to the scroll: 10 + row 2 is list position 12, and in category 0
    // a list position is the program index itself.
    browser.vaultScroll = 10;
    EXPECT_TRUE(editor::vaultPress(context, 600, listRowY(2)));
    EXPECT_EQ(programs.applied, std::vector<int32_t>{12});
    EXPECT_TRUE(browser.vaultOpen);

    browser.vaultScroll = 500;  // held inside the list when used
    // The list holds 112 programs and shows 13 rows, so the furthest scroll is 112 - 13 = 99, and
    // row 0 then shows program 99.
    editor::vaultPress(context, 600, listRowY(0));
    EXPECT_EQ(programs.applied.back(), 99);

    std::array<int, kPresetFilterCapacity> rows{};
    // Must stop the test on failure, because rows[4] is read below as the last of the five
    // programs in this category.
    ASSERT_EQ(filterPresetsByCategory(5, rows), 5);
    browser.vaultCategory = 5;
    browser.vaultScroll = 0;
    editor::vaultPress(context, 600, listRowY(4));
    EXPECT_EQ(programs.applied.back(), rows[4]);
    // Emptied first, so the check below sees only what the press on row 7 does.
    programs.applied.clear();
    EXPECT_TRUE(editor::vaultPress(context, 600, listRowY(7))) << "an empty row is still the vault's";
    EXPECT_TRUE(programs.applied.empty());
}

TEST_F(VaultInput, CloseAndPressesOutsideThePanelCloseItAndAreNotPassedOn) {
    EXPECT_TRUE(editor::vaultPress(context, 950, 60));
    EXPECT_FALSE(browser.vaultOpen);

    browser.vaultOpen = 1;
    EXPECT_TRUE(editor::vaultPress(context, 100, 300)) << "taken, so the control beneath never sees it";
    EXPECT_FALSE(browser.vaultOpen);
    EXPECT_FALSE(editor::vaultPress(context, 100, 300)) << "closed: the press goes on";

    browser.vaultOpen = 1;
    // y = 42 lies above the panel's top edge at 48. Unlike the press at x = 100 beside the panel,
    // this one is neither taken nor closes the vault.
    EXPECT_FALSE(editor::vaultPress(context, 500, 42)) << "the header strip stays usable";
    EXPECT_TRUE(browser.vaultOpen);
    // The 13 list rows end at 106 + 13 * 34 = 548, so y = 585 is below them but still within the
    // panel.
    EXPECT_TRUE(editor::vaultPress(context, 600, 585)) << "inside the panel, on nothing";
    EXPECT_TRUE(browser.vaultOpen);
}

TEST_F(VaultInput, WheelScrollsThreeRowsHeldInsideTheList) {
    // A positive delta scrolls towards the top, where the position is already 0 and stays there.
    EXPECT_TRUE(editor::vaultWheel(browser, 600, 300, 120));
    EXPECT_EQ(browser.vaultScroll, 0);
    editor::vaultWheel(browser, 600, 300, -120);
    EXPECT_EQ(browser.vaultScroll, 3);
    browser.vaultScroll = 98;
    // 98 + 3 would be 101, so the last step is cut short at 99.
    editor::vaultWheel(browser, 600, 300, -120);
    EXPECT_EQ(browser.vaultScroll, 99);
    // Five programs fit in the 13 visible rows, so the limit for this category is 0 and the old
    // position of 99 falls back to it.
    browser.vaultCategory = 5;
    editor::vaultWheel(browser, 600, 300, -120);
    EXPECT_EQ(browser.vaultScroll, 0);
    EXPECT_FALSE(editor::vaultWheel(browser, 100, 300, -120)) << "outside the panel";
    browser.vaultOpen = 0;
    EXPECT_FALSE(editor::vaultWheel(browser, 600, 300, -120));
}

TEST_F(VaultInput, KeysAuditionAllProgramsAndEscCloses) {
    EXPECT_TRUE(editor::vaultKey(context, vk::kUp));
    EXPECT_TRUE(editor::vaultKey(context, vk::kDown));
    EXPECT_EQ(programs.steps, (std::vector<ProgramStep>{ProgramStep::Previous, ProgramStep::Next}));
    EXPECT_FALSE(editor::vaultKey(context, vk::kLeft));

    context.valueEntryOpen = true;
    EXPECT_FALSE(editor::vaultKey(context, vk::kEscape)) << "Esc ends the value entry first";
    EXPECT_TRUE(browser.vaultOpen);
    context.valueEntryOpen = false;
    EXPECT_TRUE(editor::vaultKey(context, vk::kEscape));
    EXPECT_FALSE(browser.vaultOpen);
    EXPECT_FALSE(editor::vaultKey(context, vk::kUp)) << "closed";
    // Still two: the Up key sent to the closed vault made no step.
    EXPECT_EQ(programs.steps.size(), 2u);
}

TEST_F(VaultInput, UpOnProgram0Loads111WhateverTheCategory) {
    PluginInstance instance(nullptr, nullptr);
    ASSERT_EQ(instance.currentProgram, 0);
    instance.browser.vaultOpen = 1;
    instance.browser.vaultCategory = 3;
    // Here the operations reach a real instance, so the wrap from 0 to 111 and back is observed in
    // currentProgram. Category 3 is selected to show that stepping runs through all programs and
    // not just the listed ones.
    editor::InstanceVaultPrograms real(instance);
    VaultInputContext onInstance{instance.browser, real};
    EXPECT_TRUE(editor::vaultKey(onInstance, vk::kUp));
    EXPECT_EQ(instance.currentProgram, 111);
    EXPECT_TRUE(instance.browser.curvesDirty);
    editor::vaultKey(onInstance, vk::kDown);
    EXPECT_EQ(instance.currentProgram, 0);

    instance.browser.vaultCategory = 0;
    editor::vaultPress(onInstance, 600, listRowY(5));
    EXPECT_EQ(instance.currentProgram, 5);
    EXPECT_FLOAT_EQ(instance.engine.mix, factoryPreset(5).mix);
}

TEST_F(VaultInput, TogglingResetsTheHoversAndHoldsTheScroll) {
    browser.vaultOpen = 0;
    browser.vaultCategory = 5;
    // Position 40 is out of range for a category of five programs, so opening has to bring it to 0
    // while keeping the category.
    browser.vaultScroll = 40;
    browser.hoverVaultRow = 4;
    browser.hoverVaultCategory = 2;
    EXPECT_TRUE(editor::toggleVault(browser));
    EXPECT_TRUE(browser.vaultOpen);
    EXPECT_EQ(browser.vaultCategory, 5);
    EXPECT_EQ(browser.vaultScroll, 0);
    EXPECT_EQ(browser.hoverVaultRow, -1);
    EXPECT_EQ(browser.hoverVaultCategory, -1);
    editor::toggleVault(browser);
    EXPECT_FALSE(browser.vaultOpen);
}

TEST_F(VaultInput, HoverFollowsThePointerAndReportsOnlyChanges) {
    EXPECT_TRUE(editor::vaultPointerMove(browser, 200, categoryRowY(4)));
    EXPECT_EQ(browser.hoverVaultCategory, 4);
    // The pointer moved but stayed in the same row, so nothing changed and the result is false.
    EXPECT_FALSE(editor::vaultPointerMove(browser, 210, categoryRowY(4)));
    EXPECT_TRUE(editor::vaultPointerMove(browser, 600, listRowY(12)));
    EXPECT_EQ(browser.hoverVaultCategory, -1);
    EXPECT_EQ(browser.hoverVaultRow, 12);
    EXPECT_TRUE(editor::vaultPointerMove(browser, 600, 576)) << "(576 - 106)/34 = 13: no row";
    EXPECT_EQ(browser.hoverVaultRow, -1);
    EXPECT_TRUE(editor::vaultPointerMove(browser, 1000, 70));
    EXPECT_TRUE(browser.hoverVaultClose);
}

TEST_F(VaultInput, DoubleAndRightClicksInsideThePanelBelongToTheVault) {
    // These two points are opposite corners that still count as inside; one pixel further right,
    // at 1031, is outside.
    EXPECT_TRUE(editor::vaultOwnsPointer(browser, 150, 48));
    EXPECT_TRUE(editor::vaultOwnsPointer(browser, 1030, 588));
    EXPECT_FALSE(editor::vaultOwnsPointer(browser, 1031, 300));
    browser.vaultOpen = 0;
    EXPECT_FALSE(editor::vaultOwnsPointer(browser, 600, 300));
}

}  // namespace
